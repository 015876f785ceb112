#pragma once
// The game's sound on a mixer rendered into memory: fresh saved settings in a scratch
// folder, the trace collected, and helpers to raise events and render what they play.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../audio/AudioMeasure.h"
#include "economy/GameTrace.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "match/MatchEvents.h"
#include "support/ScratchPrefs.h"
#include "ui/SoundManager.h"

namespace pf::soundtest {

using Json = nlohmann::json;
using audiotest::Peak;
using audiotest::RenderSeconds;
using audiotest::Rms;

class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(test::OpenScratchPrefs(dir));
        Time::Reset();
        MatchEvents::SetSink([this](const Json& e) { events.push_back(e); });
        GameTrace::SetSink([this](const Json& e) { events.push_back(e); });
    }
    void TearDown() override {
        sound.reset();
        MatchEvents::SetSink(nullptr);
        GameTrace::SetSink(nullptr);
        Time::Reset();
        test::CloseScratchPrefs(dir);
    }
    // A fresh mixer and sound manager, as a new run makes them.
    void Make() {
        sound.reset();
        mixer = std::make_shared<audio::Mixer>();
        sound = std::make_unique<SoundManager>(mixer);
    }
    // One frame's end: what the frame hook does.
    void EndOfFrame() { sound->EndOfFrame(scene); }
    std::vector<float> Render(double seconds) { return RenderSeconds(*mixer, seconds); }
    std::vector<Json> Sounds() const {
        std::vector<Json> out;
        for (const Json& e : events)
            if (e.value("ev", "") == "sound") out.push_back(e);
        return out;
    }

    std::filesystem::path dir;
    Scene scene;
    std::shared_ptr<audio::Mixer> mixer;
    std::unique_ptr<SoundManager> sound;
    std::vector<Json> events;
};

}  // namespace pf::soundtest

/*
 * Gives each economy test its own managers on top of settings kept in a scratch folder. SetUp
 * opens the settings, loads defaults and tables, and then fills both components from those tables,
 * so tests start from authored values and override what they need. Tests act through the two
 * component pointers and can step the scene in time.
 */
#pragma once
// A scratch saved-settings folder with the authored defaults loaded, a scene holding the
// economy's objects, and the trace's `pay` events collected.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "economy/AuthoredDefaultsContent.h"
#include "economy/DataHandler.h"
#include "economy/EconomyContent.h"
#include "economy/GameTrace.h"
#include "economy/ScoreManager.h"
#include "economy/pointsManager.h"
#include "engine/content/ContentDir.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "support/ScratchPrefs.h"

namespace pf::test {

class EconomyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(test::OpenScratchPrefs(dir));
        Time::Reset();
        ContentDir content(PAWNFALL_CONTENT_DIR);
        LoadAuthoredDefaults(content);
        tables = EconomyContent::Load(content);
        // The sink captures this fixture, so TearDown has to remove it before the fixture goes
        // away.
        GameTrace::SetSink([this](const nlohmann::json& e) { events.push_back(e); });
        GameObject* g = scene.Create("Economy");
        score = g->AddComponent<ScoreManager>();
        points = g->AddComponent<pointsManager>();
        tables.ApplyTo(*score);
        tables.ApplyTo(*points);
    }
    void TearDown() override {
        GameTrace::SetSink(nullptr);
        test::CloseScratchPrefs(dir);
    }
    // Opens the same folder again, so a test can check what survives a close.
    void Reopen() {
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(dir));
    }
    void RunSeconds(float seconds) {
        // One extra frame makes up for the truncation: 0.5 s runs 31 frames.
        for (int i = 0; i < int(seconds * 60) + 1; ++i) scene.Frame(1 / 60.f);
    }
    // Sum of the amounts of the `pay` events.
    int Paid() const {
        int sum = 0;
        for (const auto& e : events)
            if (e["ev"] == "pay") sum += e["amount"].get<int>();
        return sum;
    }

    std::filesystem::path dir;
    EconomyContent tables;
    Scene scene;
    // Both components belong to the object in the scene; these pointers do not own them.
    ScoreManager* score = nullptr;
    pointsManager* points = nullptr;
    std::vector<nlohmann::json> events;
};

}  // namespace pf::test

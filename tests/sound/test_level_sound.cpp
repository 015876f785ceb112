// A whole level played by the bots with its sound rendered into memory, frame by frame:
// there is sound right where the trace has hits, splashes and the round's result, and
// silence where nothing happens.

#include <algorithm>
#include <set>

#include "SoundFixture.h"
#include "app/GameScene.h"
#include "app/LevelRunner.h"
#include "economy/SaveKeys.h"
#include "engine/content/ContentDir.h"
#include "engine/core/Random.h"
#include "match/Globals.h"

namespace pf::soundtest {
namespace {

constexpr float kFrame = 1.f / 60.f;

TEST_F(SoundTest, ARenderedLevelSoundsWhereTheTraceHasEventsAndIsSilentElsewhere) {
    // Music off: what is left is the effects, which only events start.
    save::isMusicOn.Set(0);
    save::CurrentLevel.Set(2);  // past the first level's introduction: home, the walk, rounds
    save::isHomeTuteOne.Set(2);
    ResetGlobals();
    Random::InitState(5);
    ContentDir data(PAWNFALL_CONTENT_DIR);
    GameContent content = GameContent::Load(data);
    Scene level;
    mixer = std::make_shared<audio::Mixer>();
    SoundManager& s = SoundManager::Attach(level, mixer);
    LevelRunnerOptions o;
    o.levels = 1;
    LevelRunner runner(level, content, o);
    runner.Begin();

    // Each frame's events, and the sound rendered after it.
    const size_t block = size_t(std::lround(kFrame * mixer->sampleRate()));
    std::vector<std::vector<Json>> frameEvents;
    std::vector<float> out;
    for (int f = 0; f < 20000 && !runner.done(); ++f) {
        const size_t before = events.size();
        runner.BeforeFrame();
        level.Frame(kFrame);
        runner.AfterFrame();
        frameEvents.emplace_back(events.begin() + long(before), events.end());
        out.resize(out.size() + block * 2);
        mixer->Render(out.data() + out.size() - block * 2, int(block));
    }
    ASSERT_TRUE(runner.done());
    const size_t frames = frameEvents.size();
    auto peakOf = [&](size_t from, size_t count) {
        return Peak(out, from * block * 2, std::min(frames, from + count) * block * 2);
    };
    auto has = [](const std::vector<Json>& list, const char* ev, const char* name = nullptr) {
        for (const Json& e : list)
            if (e.value("ev", "") == ev && (!name || e.value("name", "") == name)) return true;
        return false;
    };

    // Sound where the trace has the moments a player hears: each of them plays a sound in
    // its frame, and the next few frames carry it.
    std::set<std::string> heard;
    for (size_t f = 0; f < frames; ++f) {
        const std::vector<Json>& here = frameEvents[f];
        for (const Json& e : here) {
            const std::string ev = e.value("ev", "");
            const bool strongHit = ev == "hit" && SoundManager::HitGain(e.value("impulse", 0.0)) >= 0.05f;
            if (!strongHit && ev != "splash" && ev != "round") continue;
            SCOPED_TRACE(e.dump());
            const char* name = ev == "hit" ? "hit" : ev == "splash" ? "splash" : nullptr;
            EXPECT_TRUE(name ? has(here, "sound", name)
                             : has(here, "sound", "roundwin") || has(here, "sound", "roundloss"));
            EXPECT_GT(peakOf(f, 6), 0.01f) << "frame " << f;
            heard.insert(ev);
        }
    }
    EXPECT_EQ(heard, (std::set<std::string>{"hit", "splash", "round"}));

    // Silence where nothing happens: a frame with no sound started within the longest
    // effect before it, and no pull held, is exactly silent.
    const size_t ring = size_t(std::ceil((s.sounds()->longest() + 0.05) / kFrame));
    size_t lastSound = 0;
    bool everSounded = false, pulling = false;
    size_t quiet = 0;
    for (size_t f = 0; f < frames; ++f) {
        for (const Json& e : frameEvents[f]) {
            if (e.value("ev", "") == "sound") {
                lastSound = f;
                everSounded = true;
                if (e.value("name", "") == "pull") pulling = true;
            }
            if (e.value("ev", "") == "pullend") {
                pulling = false;
                lastSound = f;  // its release fade
            }
        }
        if (pulling || (everSounded && f - lastSound <= ring)) continue;
        EXPECT_EQ(peakOf(f, 1), 0.f) << "frame " << f;
        ++quiet;
    }
    EXPECT_GT(quiet, 60u) << "the level has quiet stretches to check";
}

}  // namespace
}  // namespace pf::soundtest

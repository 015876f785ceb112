// What the game's events sound like: hits by their impulse, slow motion's lower pitch,
// the settings' toggles, and the music's change of scene.

#include <algorithm>
#include <cmath>

#include "SoundFixture.h"
#include "economy/SaveKeys.h"

namespace pf::soundtest {
namespace {

Json Hit(double impulse, double sizeA = 1, double sizeB = 1) {
    return {{"a", 1}, {"b", 2}, {"impulse", impulse}, {"size", {sizeA, sizeB}}, {"at", {0, 0, 0}}};
}

// Upward zero crossings a second of the left channel: falls with pitch, for noise too.
double CrossingRate(const std::vector<float>& s, int rate) {
    int n = 0;
    for (size_t i = 2; i < s.size(); i += 2)
        if (s[i - 2] < 0 && s[i] >= 0) ++n;
    return double(n) / (double(s.size() / 2) / rate);
}

TEST_F(SoundTest, AHitGrowsLouderWithItsImpulseAndARestingTouchIsSilent) {
    Make();
    double lastPeak = 0, lastGain = 0;
    for (double impulse : {0.5, 1.5, 4.0, 9.0}) {
        SCOPED_TRACE(impulse);
        events.clear();
        MatchEvents::Emit("hit", Hit(impulse));
        const float peak = Peak(Render(0.3));
        ASSERT_EQ(Sounds().size(), 1u);
        const double gain = Sounds()[0]["gain"].get<double>();
        EXPECT_GT(gain, lastGain);
        EXPECT_GT(peak, lastPeak * 1.2);
        lastGain = gain;
        lastPeak = peak;
    }
    events.clear();
    MatchEvents::Emit("hit", Hit(0.05));
    EXPECT_EQ(Peak(Render(0.3)), 0.f);
    EXPECT_TRUE(Sounds().empty());
    // The same push between bigger pieces rings lower.
    EXPECT_LT(SoundManager::HitPitch(2, 2), SoundManager::HitPitch(1, 1));
}

TEST_F(SoundTest, SlowMotionLowersThePitchOfWhatPlaysInIt) {
    Make();
    MatchEvents::Emit("hit", Hit(6));
    const double normal = CrossingRate(Render(0.12), mixer->sampleRate());

    Time::timeScale = 0.5f;
    EndOfFrame();
    Render(1.0);  // slow motion's own announcement plays out
    ASSERT_EQ(Sounds().back()["name"], "slowmo");
    MatchEvents::Emit("hit", Hit(6));
    const double slow = CrossingRate(Render(0.24), mixer->sampleRate());
    EXPECT_NEAR(slow / normal, 0.5, 0.08);

    // A pause stops it where it is; time going on lets it finish.
    MatchEvents::Emit("hit", Hit(6));
    Render(0.02);
    Time::timeScale = 0;
    EndOfFrame();
    Render(0.02);
    EXPECT_EQ(Peak(Render(0.3)), 0.f);
    Time::timeScale = 1;
    EndOfFrame();
    EXPECT_GT(Peak(Render(0.1)), 0.01f);
}

TEST_F(SoundTest, TheTogglesSilenceTheirBusAtOnceAndAreSaved) {
    struct Case {
        const char* name;
        void (*set)(bool);
        bool (*get)();
        const save::IntKey* key;
        bool music;  // what is playing: the music, or the pull's held tension
    };
    const Case cases[] = {
        {"music", &SoundManager::SetMusicOn, &SoundManager::isMusicOn, &save::isMusicOn, true},
        {"sound", &SoundManager::SetSoundOn, &SoundManager::isSoundOn, &save::isSoundOn, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make();
        EXPECT_TRUE(c.get()) << "on by default";
        auto start = [&] {
            if (c.music)
                sound->PlayMusic(Music::Home);
            else
                MatchEvents::Emit("pull", {{"piece", 1}, {"amount", 0}});
        };
        start();
        Render(1.6);
        EXPECT_GT(Rms(Render(0.2)), 0.005);
        c.set(false);
        Render(0.01);
        EXPECT_EQ(Peak(Render(0.3)), 0.f) << "silent within ten milliseconds";
        EXPECT_EQ(c.key->Get(), 0);

        // A restart keeps it off.
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(dir));
        Make();
        EXPECT_FALSE(c.get());
        start();
        EXPECT_EQ(Peak(Render(1.0)), 0.f);
        c.set(true);
        EXPECT_EQ(c.key->Get(), 1);
        if (!c.music) start();  // the pull pressed while off never sounded
        Render(1.6);
        EXPECT_GT(Rms(Render(0.2)), 0.005);
        sound->PlayMusic(Music::None);
        MatchEvents::Emit("pullend", {{"piece", 1}, {"launched", false}});
    }
    // With no sound manager (a settings screen on its own) the toggles still save.
    sound.reset();
    SoundManager::SetSoundOn(false);
    EXPECT_EQ(save::isSoundOn.Get(), 0);
    EXPECT_FALSE(SoundManager::isSoundOn());
}

TEST_F(SoundTest, TheMusicCrossfadesAtTheChangeOfSceneWithoutAGapOrAJump) {
    Make();
    MatchEvents::Emit("home", {{"balance", 0}});
    Render(2.0);
    const double home = Rms(Render(3.0));
    MatchEvents::Emit("march", {{"to", 0}, {"speed", 1}});
    EXPECT_EQ(sound->music(), Music::Match);
    std::vector<double> windows;
    for (int i = 0; i < 20; ++i) windows.push_back(Rms(Render(0.1)));
    Render(1.0);
    const double match = Rms(Render(3.0));
    // Between the two loops' own levels all the way: a cut would dip, two loops at full
    // level would jump.
    for (double w : windows) {
        EXPECT_GT(w, std::min(home, match) * 0.4);
        EXPECT_LT(w, std::max(home, match) * 1.6);
    }
}

TEST_F(SoundTest, StingersDuckTheMusic) {
    Make();
    // The music alone, then under the round's stinger with the stinger itself muted by
    // level: its duck is what the music shows.
    sound->PlayMusic(Music::Match);
    Render(2.0);
    const double before = Rms(Render(1.0));
    mixer->SetBusGain(audio::Bus::Effects, 0, 0);
    MatchEvents::Emit("round", {{"result", "win"}});
    Render(0.2);
    const double under = Rms(Render(0.5));
    Render(2.5);
    const double after = Rms(Render(1.0));
    EXPECT_LT(under, before * 0.45);
    EXPECT_GT(after, before * 0.6);
}

}  // namespace
}  // namespace pf::soundtest

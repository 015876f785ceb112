// The mixer: full scale is never passed, the voice limit drops the quietest voice, game
// time bends pitch and pauses, and every change is ramped so nothing clicks.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AudioMeasure.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Synth.h"

namespace pf::audiotest {
namespace {

using namespace pf::audio;

constexpr int kRate = 48000;

std::shared_ptr<AudioClip> SineClip(float hz, double seconds, float amplitude = 1.f, bool loop = true) {
    auto c = std::make_shared<AudioClip>(kRate, seconds);
    for (size_t i = 0; i < c->frames(); ++i)
        (*c)[i] = amplitude * std::sin(6.2831853f * hz * float(i) / kRate);
    c->loopable = loop;
    c->Finish();
    return c;
}

TEST(Mixer, ThirtyTwoLoudVoicesStayUnderFullScale) {
    Mixer m;
    // Square waves at full scale, some in phase: summed raw they reach 32.
    for (int v = 0; v < 32; ++v) {
        auto c = std::make_shared<AudioClip>(kRate, 0.5);
        AddTone(*c, 0,
                {.wave = Wave::Square,
                 .pitch = {110.f * float(1 + v % 4), 110.f * float(1 + v % 4), 0},
                 .env = Envelope::Note(0.0005f, 0.5f, 0.001f, 1.f)});
        c->Finish();
        m.Play(c, {.gain = 1.f, .pan = v % 2 ? 0.5f : -0.5f, .loop = true});
    }
    const std::vector<float> out = RenderSeconds(m, 1.0);
    EXPECT_EQ(m.sounding(), 32);
    // Under the limiter's ceiling, not merely cut at full scale by the last guard.
    EXPECT_LE(Peak(out), 0.98f + 1e-5f);
    EXPECT_GT(Rms(out), 0.4) << "the limiter must not simply mute the mix";
}

TEST(Mixer, TheLimiterLeavesAQuietMixAlone) {
    Mixer m;
    m.Play(SineClip(440, 1.0, 0.5f), {.gain = 1.f, .loop = true});
    const std::vector<float> out = RenderSeconds(m, 0.5);
    // Equal-power centre: each side carries cos(45 degrees) of the voice.
    EXPECT_NEAR(Peak(out, 4800), 0.5f * std::sqrt(0.5f), 2e-3f);
}

TEST(Mixer, TheVoiceLimitDropsTheQuietestVoice) {
    struct Case {
        const char* name;
        float gains[4];  // the four playing; a negative gain is a struck sound 0.6 s into its fall
        float newGain;
        int dropped;  // which of the four, or 4 for the newcomer itself
    };
    const Case cases[] = {
        {"a louder newcomer takes the quietest one's place", {0.2f, 0.8f, 0.5f, 0.6f}, 0.7f, 0},
        {"a newcomer quieter than all is not heard", {0.2f, 0.8f, 0.5f, 0.6f}, 0.1f, 4},
        {"a loud sound far into its fall counts as quiet", {0.2f, 0.8f, 0.5f, -1.f}, 0.3f, 3},
    };
    auto struck = std::make_shared<AudioClip>(kRate, 2.0);
    AddTone(*struck, 0, {.pitch = {300, 300, 0}, .env = Envelope::Hit(0.001f, 0.5f)});
    struck->Finish();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer m({.voiceLimit = 4});
        VoiceId ids[5] = {};
        for (int i = 0; i < 4; ++i)
            ids[i] = c.gains[i] < 0
                         ? m.Play(struck, {.gain = -c.gains[i]})
                         : m.Play(SineClip(200.f + 50.f * float(i), 1.0), {.gain = c.gains[i], .loop = true});
        RenderSeconds(m, 0.6);
        ids[4] = m.Play(SineClip(450, 1.0), {.gain = c.newGain, .loop = true});
        RenderSeconds(m, 0.05);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(m.IsSounding(ids[i]), i != c.dropped) << "voice " << i;
        EXPECT_EQ(m.sounding(), 4);
        EXPECT_EQ(m.dropped(), 1);
    }
}

TEST(Mixer, SlowMotionLowersThePitchOfGameVoicesAndAPauseHoldsThem) {
    Mixer m;
    auto clip = SineClip(1000, 1.0);
    VoiceId game = m.Play(clip, {.gain = 1.f, .pan = -1.f, .loop = true, .time = TimeFollow::Game});
    EXPECT_NEAR(LeftFrequency(RenderSeconds(m, 0.2), kRate), 1000, 10);

    m.SetGameTimeScale(0.5f);
    RenderSeconds(m, 0.05);  // the glide down
    EXPECT_NEAR(LeftFrequency(RenderSeconds(m, 0.2), kRate), 500, 10);

    m.SetGameTimeScale(0);
    RenderSeconds(m, 0.05);
    EXPECT_LT(Peak(RenderSeconds(m, 0.2)), 1e-4f) << "frozen game time is silent";
    EXPECT_TRUE(m.IsSounding(game)) << "and holds the voice where it was";
    m.SetGameTimeScale(1);
    RenderSeconds(m, 0.05);
    EXPECT_NEAR(LeftFrequency(RenderSeconds(m, 0.2), kRate), 1000, 10);

    // A real-time voice (a menu tap) keeps its pitch through slow motion.
    Mixer menu;
    menu.Play(clip, {.gain = 1.f, .pan = -1.f, .loop = true, .time = TimeFollow::Real});
    menu.SetGameTimeScale(0.5f);
    RenderSeconds(menu, 0.05);
    EXPECT_NEAR(LeftFrequency(RenderSeconds(menu, 0.2), kRate), 1000, 10);
}

TEST(Mixer, ChangesAreRampedSoNothingClicks) {
    // A 220 Hz sine at 0.5 moves at most 0.0145 a sample; a hard cut would jump 0.35.
    struct Case {
        const char* name;
        void (*change)(Mixer&, VoiceId);
    };
    const Case cases[] = {
        {"stop", [](Mixer& m, VoiceId v) { m.Stop(v); }},
        {"gain to nothing", [](Mixer& m, VoiceId v) { m.SetGain(v, 0); }},
        {"bus muted", [](Mixer& m, VoiceId) { m.SetBusGain(Bus::Effects, 0); }},
        {"master muted", [](Mixer& m, VoiceId) { m.SetMasterGain(0); }},
        {"game frozen", [](Mixer& m, VoiceId) { m.SetGameTimeScale(0); }},
        {"ducked", [](Mixer& m, VoiceId) { m.Duck(Bus::Effects, 0.1f, 0.005f, 0.01f, 0.02f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer m;
        VoiceId v = m.Play(SineClip(220, 1.0, 0.5f), {.pan = -1.f, .loop = true});
        RenderSeconds(m, 0.0131);  // stop somewhere inside a cycle
        c.change(m, v);
        EXPECT_LT(LargestStep(RenderSeconds(m, 0.1)), 0.02f);
    }
}

TEST(Mixer, ABusMutedIsSilentWithinMillisecondsAndTheOtherPlaysOn) {
    Mixer m;
    m.Play(SineClip(300, 1.0),
           {.gain = 0.5f, .pan = -1.f, .bus = Bus::Music, .loop = true, .time = TimeFollow::Real});
    m.Play(SineClip(700, 1.0), {.gain = 0.5f, .pan = 1.f, .bus = Bus::Effects, .loop = true});
    RenderSeconds(m, 0.1);
    m.SetBusGain(Bus::Music, 0);
    const std::vector<float> out = RenderSeconds(m, 0.1);
    std::vector<float> left, right;
    for (size_t i = 0; i < out.size(); i += 2) {
        left.push_back(out[i]);
        right.push_back(out[i + 1]);
    }
    EXPECT_LT(Peak(left, size_t(0.01 * kRate)), 1e-5f);
    EXPECT_GT(Peak(right, size_t(0.01 * kRate)), 0.4f);
}

TEST(Mixer, ADuckLowersItsBusThenBringsItBack) {
    Mixer m;
    m.Play(SineClip(300, 1.0), {.gain = 0.5f, .bus = Bus::Music, .loop = true, .time = TimeFollow::Real});
    RenderSeconds(m, 0.05);
    m.Duck(Bus::Music, 0.25f, 0.02f, 0.2f, 0.1f);
    RenderSeconds(m, 0.05);
    const double ducked = Rms(RenderSeconds(m, 0.1));
    RenderSeconds(m, 0.3);
    const double back = Rms(RenderSeconds(m, 0.1));
    EXPECT_NEAR(ducked / back, 0.25, 0.02);
}

TEST(Synth, TonesAndNoiseSoundWhereTheySay) {
    AudioClip c(kRate, 0.5);
    AddTone(c, 0.1,
            {.wave = Wave::Saw, .pitch = {440, 440, 0}, .env = Envelope::Note(0.005f, 0.2f, 0.02f, 1.f)});
    AddNoise(c, 0.35, {.env = Envelope::Hit(0.001f, 0.05f), .gain = 0.5f});
    c.Finish();
    std::vector<float> s(c.data(), c.data() + c.frames());
    EXPECT_EQ(Peak(s, 0, size_t(0.1 * kRate)), 0.f) << "nothing before the tone starts";
    EXPECT_GT(Rms(s, size_t(0.15 * kRate), size_t(0.3 * kRate)), 0.3);
    EXPECT_LT(Peak(s, size_t(0.33 * kRate), size_t(0.35 * kRate)), 1e-3f) << "the tone has been released";
    EXPECT_GT(Peak(s, size_t(0.35 * kRate), size_t(0.36 * kRate)), 0.05f);
    // The saw's pitch from its crossings of zero, counted on a copy laid out as stereo.
    std::vector<float> stereo;
    for (size_t i = size_t(0.12 * kRate); i < size_t(0.29 * kRate); ++i)
        stereo.insert(stereo.end(), {s[i], s[i]});
    EXPECT_NEAR(LeftFrequency(stereo, kRate), 440, 5);
}

TEST(Synth, AClipMadeAtHalfRateComesUpWithoutImages) {
    // A 3 kHz tone made at 24 kHz: played resampled it would also ring at 21 kHz; brought
    // up through the half-band filter it is the 48 kHz tone itself.
    AudioClip half(24000, 0.2);
    for (size_t i = 0; i < half.frames(); ++i)
        half[i] = 0.5f * std::sin(6.2831853f * 3000.f * float(i) / 24000.f);
    half.Finish();
    const AudioClip full = Upsample2x(half);
    ASSERT_EQ(full.sampleRate(), 48000);
    ASSERT_EQ(full.frames(), half.frames() * 2);
    double error = 0;
    size_t n = 0;
    for (size_t i = 200; i + 200 < full.frames(); ++i, ++n) {
        const double ideal = 0.5 * std::sin(6.283185307 * 3000.0 * double(i) / 48000.0);
        error += (full[i] - ideal) * (full[i] - ideal);
    }
    EXPECT_LT(std::sqrt(error / double(n)), 0.5 * 1e-3) << "within -66 dB of the tone";
}

}  // namespace
}  // namespace pf::audiotest

// The recipes: each sound is a few tones and noise bursts added together, then normalised
// so the mix levels in SoundManager are the only loudness decisions.

#include "ui/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <utility>
#include <vector>

#include "engine/audio/Synth.h"

namespace pf {

using namespace audio;

namespace {

float Midi(float note) {
    return 440.f * std::exp2((note - 69.f) / 12.f);
}

Sweep Fixed(float hz) {
    return {hz, hz, 0};
}

std::shared_ptr<const AudioClip> Done(AudioClip c, float peak = 0.9f) {
    FadeEnds(c);
    c.Normalize(peak);
    return std::make_shared<const AudioClip>(std::move(c));
}

// A sound made at half rate, brought to the full rate.
std::shared_ptr<const AudioClip> Full(const std::shared_ptr<const AudioClip>& half) {
    return std::make_shared<const AudioClip>(Upsample2x(*half));
}

// [SECTION] The flick

std::shared_ptr<const AudioClip> Pull(int rate) {
    // A stretched band: a low saw through a resonant band, with a slow wobble; 0.5 s
    // loops exactly (110 Hz and 6 Hz fit whole cycles), and the mixer's pitch follows the
    // tension.
    AudioClip src(rate, 0.56);
    AddTone(src, 0,
            {.wave = Wave::Saw,
             .pitch = Fixed(110),
             .env = Envelope::Note(0.001f, 0.56f, 0.001f, 1.f),
             .gain = 0.5f,
             .vibratoHz = 6,
             .vibratoCents = 18,
             .lowPassHz = 900});
    AddTone(src, 0,
            {.wave = Wave::Triangle,
             .pitch = Fixed(220),
             .env = Envelope::Note(0.001f, 0.56f, 0.001f, 1.f),
             .gain = 0.25f,
             .vibratoHz = 6,
             .vibratoCents = 18});
    AddNoise(src, 0,
             {.color = NoiseColor::Pink,
              .cutoff = Fixed(1400),
              .q = 2,
              .env = Envelope::Note(0.001f, 0.56f, 0.001f, 1.f),
              .gain = 0.2f,
              .seed = 7});
    AudioClip loop = MakeLoop(src, 0.5, 0.05);
    loop.Normalize(0.8f);
    return std::make_shared<const AudioClip>(std::move(loop));
}

std::shared_ptr<const AudioClip> PullTick(int rate) {
    AudioClip c(rate, 0.05);
    AddTone(c, 0,
            {.wave = Wave::Triangle, .pitch = {1500, 1100, 0.01f}, .env = Envelope::Hit(0.0005f, 0.03f)});
    AddNoise(c, 0,
             {.cutoff = Fixed(4000), .q = 3, .env = Envelope::Hit(0.0003f, 0.01f), .gain = 0.5f, .seed = 3});
    return Done(std::move(c), 0.7f);
}

std::shared_ptr<const AudioClip> Release(int rate) {
    // A whoosh (a noise band sweeping up and away) over a quick rising thwip.
    AudioClip c(rate, 0.35);
    AddNoise(c, 0,
             {.color = NoiseColor::Pink,
              .cutoff = {600, 3200, 0.12f},
              .q = 1.5f,
              .env = {0.02f, 0.03f, 0.25f, 0, -1, 0},
              .gain = 0.8f,
              .seed = 11});
    AddTone(
        c, 0,
        {.wave = Wave::Sine, .pitch = {260, 900, 0.06f}, .env = Envelope::Hit(0.002f, 0.09f), .gain = 0.6f});
    return Done(std::move(c));
}

// [SECTION] Contacts

std::shared_ptr<const AudioClip> Hit(int rate, int variant) {
    // A hard clack: a body tone dropping into its pitch, an inharmonic overtone that dies
    // first, and a click of filtered noise. Variants move the tone a little.
    const float f = 620.f * (1.f + 0.05f * float(variant - 1));
    AudioClip c(rate, 0.2);
    AddTone(c, 0,
            {.wave = Wave::Triangle, .pitch = {f * 1.5f, f, 0.012f}, .env = Envelope::Hit(0.0008f, 0.12f)});
    AddTone(
        c, 0,
        {.wave = Wave::Sine, .pitch = Fixed(f * 2.76f), .env = Envelope::Hit(0.0005f, 0.05f), .gain = 0.5f});
    AddNoise(c, 0,
             {.cutoff = {5000, 2200, 0.02f},
              .q = 2.5f,
              .env = Envelope::Hit(0.0003f, 0.035f),
              .gain = 0.9f,
              .seed = uint32_t(17 + variant)});
    return Done(std::move(c));
}

std::shared_ptr<const AudioClip> Barrier(int rate) {
    // A dull knock on something heavier than a piece.
    AudioClip c(rate, 0.3);
    AddTone(c, 0, {.wave = Wave::Sine, .pitch = {190, 95, 0.05f}, .env = Envelope::Hit(0.001f, 0.22f)});
    AddNoise(c, 0,
             {.color = NoiseColor::Brown,
              .mode = FilterMode::LowPass,
              .cutoff = {1800, 500, 0.04f},
              .q = 0.9f,
              .env = Envelope::Hit(0.0005f, 0.08f),
              .gain = 0.8f,
              .seed = 23});
    AddNoise(c, 0,
             {.cutoff = Fixed(2600), .q = 4, .env = Envelope::Hit(0.0003f, 0.02f), .gain = 0.3f, .seed = 29});
    return Done(std::move(c));
}

std::shared_ptr<const AudioClip> Rim(int rate) {
    // A scrape over the edge, then the tumble's thump.
    AudioClip c(rate, 0.45);
    AddNoise(c, 0,
             {.color = NoiseColor::Pink,
              .cutoff = {1600, 350, 0.3f},
              .q = 1.8f,
              .env = {0.01f, 0.05f, 0.3f, 0, -1, 0},
              .gain = 0.7f,
              .seed = 31});
    AddTone(
        c, 0.12,
        {.wave = Wave::Sine, .pitch = {140, 70, 0.08f}, .env = Envelope::Hit(0.002f, 0.2f), .gain = 0.6f});
    return Done(std::move(c), 0.8f);
}

std::shared_ptr<const AudioClip> Splash(int rate) {
    // A burst of water falling dark, the bloop of the body going under, and droplets.
    AudioClip c(rate, 0.9);
    AddNoise(c, 0,
             {.color = NoiseColor::White,
              .mode = FilterMode::LowPass,
              .cutoff = {7000, 500, 0.5f},
              .q = 0.8f,
              .env = {0.004f, 0.02f, 0.6f, 0, -1, 0},
              .gain = 0.9f,
              .seed = 37});
    AddTone(
        c, 0.01,
        {.wave = Wave::Sine, .pitch = {420, 110, 0.14f}, .env = Envelope::Hit(0.003f, 0.2f), .gain = 0.7f});
    const float drops[][2] = {{0.09f, 1200}, {0.16f, 1700}, {0.24f, 1400}, {0.33f, 2100}, {0.45f, 1600}};
    for (auto [at, hz] : drops)
        AddTone(c, at,
                {.wave = Wave::Sine,
                 .pitch = {hz, hz * 1.6f, 0.03f},
                 .env = Envelope::Hit(0.001f, 0.05f),
                 .gain = 0.25f});
    return Done(std::move(c));
}

// [SECTION] Growth, coins and powers

std::shared_ptr<const AudioClip> LevelUp(int rate) {
    // A quick rising arpeggio of bells.
    AudioClip c(rate, 0.8);
    const float notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        AddTone(c, 0.055 * i,
                {.wave = Wave::Sine,
                 .pitch = Fixed(Midi(notes[i])),
                 .env = Envelope::Hit(0.002f, 0.45f),
                 .gain = 0.6f,
                 .fmRatio = 2.f,
                 .fmIndex = 1.2f});
    return Done(std::move(c));
}

std::shared_ptr<const AudioClip> SizeUp(int rate) {
    // A swelling whomp that opens up as it rises.
    AudioClip c(rate, 0.6);
    AddTone(c, 0,
            {.wave = Wave::Saw,
             .pitch = {98, 196, 0.3f},
             .env = {0.05f, 0.1f, 0.35f, 0, -1, 0},
             .gain = 0.6f,
             .lowPassHz = 1500});
    AddTone(c, 0.05,
            {.wave = Wave::Sine, .pitch = {392, 784, 0.3f}, .env = Envelope::Hit(0.03f, 0.4f), .gain = 0.3f});
    return Done(std::move(c));
}

std::shared_ptr<const AudioClip> Coin(int rate) {
    // Two bright bell notes a fourth apart, the second held.
    AudioClip c(rate, 0.35);
    AddTone(c, 0,
            {.wave = Wave::Square,
             .pitch = Fixed(Midi(83)),
             .env = Envelope::Note(0.001f, 0.06f, 0.01f, 0.8f),
             .gain = 0.35f,
             .lowPassHz = 5000});
    AddTone(c, 0.06,
            {.wave = Wave::Sine,
             .pitch = Fixed(Midi(88)),
             .env = Envelope::Hit(0.001f, 0.25f),
             .gain = 0.8f,
             .fmRatio = 3.f,
             .fmIndex = 0.8f});
    return Done(std::move(c), 0.8f);
}

std::shared_ptr<const AudioClip> Sword(int rate) {
    // A blade drawn: a metallic ring rising a little, over a thin hiss.
    AudioClip c(rate, 0.9);
    AddTone(c, 0,
            {.wave = Wave::Sine,
             .pitch = {1700, 2000, 0.3f},
             .env = Envelope::Hit(0.004f, 0.8f),
             .gain = 0.6f,
             .fmRatio = 3.5f,
             .fmIndex = 1.5f});
    AddNoise(c, 0,
             {.mode = FilterMode::HighPass,
              .cutoff = {3000, 7000, 0.25f},
              .q = 0.7f,
              .env = {0.03f, 0, 0.3f, 0, -1, 0},
              .gain = 0.4f,
              .seed = 41});
    return Done(std::move(c));
}

std::shared_ptr<const AudioClip> Shield(int rate) {
    // A warm field rising up around the pieces.
    AudioClip c(rate, 1.0);
    for (float n : {57.f, 64.f, 69.f})
        AddTone(c, 0,
                {.wave = Wave::Triangle,
                 .pitch = {Midi(n) * 0.75f, Midi(n), 0.25f},
                 .env = Envelope::Note(0.08f, 0.5f, 0.4f, 0.8f, 0.6f),
                 .gain = 0.4f,
                 .vibratoHz = 7,
                 .vibratoCents = 12});
    return Done(std::move(c));
}

std::shared_ptr<const AudioClip> SlowMo(int rate) {
    // Time stretching: a tone and a rush of air falling in pitch together.
    AudioClip c(rate, 0.9);
    AddTone(c, 0,
            {.wave = Wave::Saw,
             .pitch = {520, 70, 0.7f},
             .env = {0.01f, 0.2f, 0.6f, 0, -1, 0},
             .gain = 0.5f,
             .lowPassHz = 1800});
    AddNoise(c, 0,
             {.color = NoiseColor::Pink,
              .cutoff = {4000, 300, 0.7f},
              .q = 1.2f,
              .env = {0.01f, 0.1f, 0.7f, 0, -1, 0},
              .gain = 0.6f,
              .seed = 43});
    return Done(std::move(c));
}

// [SECTION] Stingers

// Notes struck one after another, `gap` apart, the last held; a chord under the end.
std::shared_ptr<const AudioClip> Stinger(int rate, double seconds, std::initializer_list<float> run,
                                         float gap, std::initializer_list<float> chord, Wave wave,
                                         float brightness) {
    AudioClip c(rate, seconds);
    int i = 0;
    for (float n : run)
        AddTone(c, gap * i++,
                {.wave = Wave::Sine,
                 .pitch = Fixed(Midi(n)),
                 .env = Envelope::Hit(0.003f, 0.6f),
                 .gain = 0.5f,
                 .fmRatio = 2.f,
                 .fmIndex = brightness});
    const double chordAt = gap * double(run.size());
    const float hold = float(seconds - chordAt) * 0.55f;
    for (float n : chord)
        AddTone(c, chordAt,
                {.wave = wave,
                 .pitch = Fixed(Midi(n)),
                 .env = Envelope::Note(0.01f, hold, hold * 0.8f, 0.7f),
                 .gain = 0.3f});
    return Done(std::move(c));
}

std::shared_ptr<const AudioClip> LevelLoss(int rate) {
    // A slide down and a low, dark chord.
    AudioClip c(rate, 1.9);
    AddTone(c, 0,
            {.wave = Wave::Triangle,
             .pitch = {Midi(67), Midi(55), 0.6f},
             .env = Envelope::Note(0.01f, 0.6f, 0.2f, 0.9f),
             .gain = 0.5f,
             .vibratoHz = 6,
             .vibratoCents = 25});
    for (float n : {43.f, 50.f, 55.f, 58.f})
        AddTone(c, 0.65,
                {.wave = Wave::Saw,
                 .pitch = Fixed(Midi(n)),
                 .env = Envelope::Note(0.03f, 0.5f, 0.6f, 0.7f),
                 .gain = 0.25f,
                 .lowPassHz = 900});
    return Done(std::move(c));
}

// [SECTION] Screens and the walk

std::shared_ptr<const AudioClip> Tap(int rate) {
    AudioClip c(rate, 0.06);
    AddTone(c, 0, {.wave = Wave::Sine, .pitch = {1500, 1100, 0.015f}, .env = Envelope::Hit(0.0005f, 0.04f)});
    AddNoise(
        c, 0,
        {.cutoff = Fixed(6000), .q = 2, .env = Envelope::Hit(0.0002f, 0.008f), .gain = 0.4f, .seed = 47});
    return Done(std::move(c), 0.7f);
}

std::shared_ptr<const AudioClip> Popup(int rate) {
    AudioClip c(rate, 0.4);
    AddTone(
        c, 0,
        {.wave = Wave::Sine, .pitch = {480, 960, 0.08f}, .env = Envelope::Hit(0.003f, 0.15f), .gain = 0.7f});
    AddTone(c, 0.07,
            {.wave = Wave::Sine,
             .pitch = Fixed(Midi(84)),
             .env = Envelope::Hit(0.002f, 0.3f),
             .gain = 0.4f,
             .fmRatio = 2.f,
             .fmIndex = 0.6f});
    return Done(std::move(c), 0.8f);
}

std::shared_ptr<const AudioClip> Tick(int rate) {
    // A wood block.
    AudioClip c(rate, 0.06);
    AddTone(c, 0, {.wave = Wave::Sine, .pitch = Fixed(1850), .env = Envelope::Hit(0.0004f, 0.035f)});
    AddNoise(c, 0,
             {.cutoff = Fixed(3000), .q = 6, .env = Envelope::Hit(0.0002f, 0.02f), .gain = 0.6f, .seed = 53});
    return Done(std::move(c), 0.7f);
}

std::shared_ptr<const AudioClip> Step(int rate, int variant) {
    // A soft footfall on planks.
    AudioClip c(rate, 0.12);
    AddNoise(c, 0,
             {.color = NoiseColor::Brown,
              .mode = FilterMode::LowPass,
              .cutoff = Fixed(variant ? 380 : 320),
              .q = 1,
              .env = Envelope::Hit(0.002f, 0.07f),
              .seed = uint32_t(59 + variant)});
    AddTone(c, 0,
            {.wave = Wave::Sine,
             .pitch = {variant ? 150.f : 130.f, 90, 0.03f},
             .env = Envelope::Hit(0.001f, 0.06f),
             .gain = 0.5f});
    AddNoise(c, 0,
             {.cutoff = Fixed(2500),
              .q = 3,
              .env = Envelope::Hit(0.0002f, 0.01f),
              .gain = 0.15f,
              .seed = uint32_t(61 + variant)});
    return Done(std::move(c), 0.8f);
}

}  // namespace

GameSounds GameSounds::Make(int rate) {
    GameSounds g;
    // Tones without sharp attacks or bright tops are made at half the rate (half the work,
    // nothing lost under 10 kHz) and brought to the full rate, on two more threads while
    // this one makes the struck and noisy sounds.
    const int tonal = rate / 2;
    auto put = [&g](Sfx s, std::shared_ptr<const AudioClip> c) {
        g.clips_[size_t(s)].push_back(std::move(c));
    };
    using Made = std::vector<std::pair<Sfx, std::shared_ptr<const AudioClip>>>;
    auto first = std::async(std::launch::async, [tonal] {
        return Made{{Sfx::RoundWin,
                     Full(Stinger(tonal, 1.3, {72, 76, 79}, 0.09f, {72, 76, 79, 84}, Wave::Triangle, 1.2f))},
                    {Sfx::RoundLoss,
                     Full(Stinger(tonal, 1.3, {67, 63, 60}, 0.12f, {48, 55, 60, 63}, Wave::Triangle, 0.5f))},
                    {Sfx::LevelUp, Full(LevelUp(tonal))},
                    {Sfx::SizeUp, Full(SizeUp(tonal))},
                    {Sfx::Popup, Full(Popup(tonal))}};
    });
    auto second = std::async(std::launch::async, [tonal] {
        return Made{{Sfx::LevelWin, Full(Stinger(tonal, 2.1, {67, 72, 76, 79, 84}, 0.08f,
                                                 {60, 67, 72, 76, 79}, Wave::Triangle, 1.6f))},
                    {Sfx::LevelLoss, Full(LevelLoss(tonal))},
                    {Sfx::Shield, Full(Shield(tonal))},
                    {Sfx::SlowMo, Full(SlowMo(tonal))}};
    });
    put(Sfx::Pull, Pull(rate));
    put(Sfx::PullTick, PullTick(rate));
    put(Sfx::Release, Release(rate));
    for (int v = 0; v < 3; ++v) put(Sfx::Hit, Hit(rate, v));
    put(Sfx::Barrier, Barrier(rate));
    put(Sfx::Rim, Rim(rate));
    put(Sfx::Splash, Splash(rate));
    put(Sfx::Coin, Coin(rate));
    put(Sfx::Sword, Sword(rate));
    put(Sfx::Tap, Tap(rate));
    put(Sfx::Tick, Tick(rate));
    for (int v = 0; v < 2; ++v) put(Sfx::Step, Step(rate, v));
    for (auto& [sfx, clip] : first.get()) put(sfx, std::move(clip));
    for (auto& [sfx, clip] : second.get()) put(sfx, std::move(clip));
    return g;
}

const char* GameSounds::Name(Sfx s) {
    static const char* names[kSfxCount] = {
        "pull",      "pulltick", "release",   "hit",   "barrier", "rim",    "splash",
        "levelup",   "sizeup",   "coin",      "sword", "shield",  "slowmo", "roundwin",
        "roundloss", "levelwin", "levelloss", "tap",   "popup",   "tick",   "step"};
    return s < Sfx::Count ? names[int(s)] : "";
}

const std::shared_ptr<const AudioClip>& GameSounds::Get(Sfx s, int v) const {
    const auto& list = clips_[size_t(s)];
    return list[size_t(std::max(0, v)) % list.size()];
}

double GameSounds::longest() const {
    double l = 0;
    for (const auto& list : clips_)
        for (const auto& c : list)
            if (!c->loopable) l = std::max(l, c->seconds());
    return l;
}

}  // namespace pf

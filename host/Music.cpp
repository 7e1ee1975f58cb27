/*
 * Mixes notes and noise into a silent stereo buffer, step by step. Each step gets a lead note and
 * a snare or hi-hat; every fourth also starts a bass note and a kick. AddNote builds tones from
 * harmonics, while snare and hi-hat are noise, but both go through Mix, which shapes loudness and
 * pan. The noise comes from one generator, so the order of the steps is part of the result.
 */
#include "host/Music.h"

#include <complex>
#include <numbers>
#include <random>

namespace host
{
namespace
{
constexpr int kSampleRate = 44100;
constexpr int kStepFrames = kSampleRate / 4; ///< Half a beat.
constexpr int kEdgeFrames = 100;

/// Semitones from the A of 220 Hz: the melody's for each step, the bass line's for every four.
constexpr int kMelody[] = {0, 3, 7, 12, 10, 7, 3, 5, 8, 5, 0, 3, 2, 7, 11, 7};
// Four notes of four steps last as long as the melody's 16, so both repeat every 4 seconds.
constexpr int kBassLine[] = {-12, -9, -16, -17};

struct TVoice
{
    float gain;
    float pan; ///< 0 is left and 1 right.
    double decaySeconds;
    int harmonics;
};

constexpr TVoice kLead{0.36f, 0.35f, 0.5, 8};
constexpr TVoice kBass{0.22f, 0.5f, 0.9, 3};
constexpr TVoice kKick{0.5f, 0.5f, 0.05, 1};
constexpr TVoice kSnare{0.4f, 0.55f, 0.04, 0};
constexpr TVoice kHiHat{0.12f, 0.8f, 0.01, 0};
constexpr int kKickSemitones = -22;

/// Mixes `frames` samples of `next()` in, with the voice's decay and with soft edges.
template <typename TNext>
void Mix(TAudio& audio, int64_t start, int frames, const TVoice& voice, TNext next)
{
    // The factor per sample: after decaySeconds the level is down to 1/e, about 37 percent.
    const double decay = std::exp(-1.0 / (voice.decaySeconds * kSampleRate));
    double level = voice.gain;
    for (int i = 0; i < frames && start + i < audio.Frames(); ++i, level *= decay)
    {
        // Fades in and out over 100 frames: 0 at i = 0, 0.5 at 50, and 0.01 at the last frame.
        const double edge = std::min({i, frames - i, kEdgeFrames}) / static_cast<double>(kEdgeFrames);
        const auto sample = static_cast<float>(level * edge * next());
        const auto left = static_cast<size_t>(2 * (start + i));
        audio.samples[left] += sample * (1.0f - voice.pan);
        audio.samples[left + 1] += sample * voice.pan;
    }
}

void AddNote(TAudio& audio, int64_t start, int frames, const TVoice& voice, int semitones)
{
    // 12 semitones double the 220 Hz to 440; -12 gives 110.
    const double angle = 2 * std::numbers::pi * 220.0 * std::exp2(semitones / 12.0) / kSampleRate;
    for (int harmonic = 1; harmonic <= voice.harmonics; ++harmonic)
    {
        // One complex multiplication per sample turns the phasor by the harmonic's angle; its
        // imaginary part is a sine of amplitude 1 / harmonic.
        const std::complex<double> turn = std::polar(1.0, harmonic * angle);
        std::complex<double> phasor = 1.0 / harmonic;
        Mix(audio, start, frames, voice, [&] { return (phasor *= turn).imag(); });
    }
}
} // namespace

TAudio MakeMusic(double seconds)
{
    // Doubled after the cast, so the sample count is even and the last frame is whole.
    TAudio audio{std::vector<float>(2 * static_cast<size_t>(seconds * kSampleRate)), 2, kSampleRate};
    std::minstd_rand random;
    // Mix takes a copy of this, but the captured reference keeps the copies on the same generator,
    // whose default seed makes each run alike.
    const auto noise = [&random] { return 2.0 * random() / std::minstd_rand::max() - 1.0; };

    size_t step = 0;
    for (int64_t start = 0; start < audio.Frames(); start += kStepFrames, ++step)
    {
        AddNote(audio, start, kStepFrames, kLead, kMelody[step % std::size(kMelody)]);
        Mix(audio, start, kStepFrames, step % 4 == 2 ? kSnare : kHiHat, noise);
        if (step % 4 != 0)
            continue;

        AddNote(audio, start, 4 * kStepFrames, kBass, kBassLine[step / 4 % std::size(kBassLine)]);
        AddNote(audio, start, kStepFrames, kKick, kKickSemitones);
    }
    return audio;
}
} // namespace host

/*
 * Small helpers for rounding, naming notes, mapping values to an integer scale and resampling.
 * They keep no state, and `LinearResampleSimple` relies on the tolerant floor of `RoundToInt` for
 * its length. Input that can't be used gives 0 or an empty name in the rounding, naming and
 * resampling functions, while the two range conversions check nothing.
 */
#include "TempoPitch/Signal/Extras/MoreUtilities.h"

#include "Base/Samples.h"

#include <algorithm>
#include <climits>
#include <cmath>

int RoundToInt(double value, Rounding mode)
{
    constexpr double kTolerance = 1e-6;
    if (std::isnan(value))
        return 0;

    // The conversion truncates toward zero, so each mode is a push away from zero.
    double push = 0.5;
    // Floor pushes 2.3 to 2.300001 and so to 2, but -2.3 to -3.299999 and so to -3. The tolerance
    // lets 2.9999995 count as 3.
    if (mode != Rounding::Nearest)
        push = (mode == Rounding::Floor) == (value >= 0) ? kTolerance : 1 - kTolerance;
    // Clamped first, because converting a double beyond the range of int is undefined.
    return static_cast<int>(std::clamp<double>(value >= 0 ? value + push : value - push, INT_MIN, INT_MAX));
}

std::string NoteNameFromRatio(float frequency, float reference, bool withCents, float* cents)
{
    constexpr const char* kNames[] = {" A", "A#", " B", " C", "C#", " D", "D#", " E", " F", "F#", " G", "G#"};
    constexpr int kLowestNote = -144;
    constexpr int kFirstOfOctave = 3;
    const float semitones = 12 * std::log2(frequency / reference);
    // Two negative frequencies have a positive ratio and finite semitones, so the signs need their
    // own test.
    if (frequency <= 0 || reference <= 0 || !std::isfinite(semitones))
        return {};

    const auto note = static_cast<int>(std::floor(semitones + 0.5));
    // In hundredths of a semitone from the nearest note: 450 against 440 is 0.389 semitones, so
    // note 0 and 39 cents.
    const auto deviation = static_cast<int>(std::floor((semitones - static_cast<float>(note)) * 100 + 0.5));
    if (cents)
        *cents = static_cast<float>(deviation);

    // The offset is a multiple of 12, so it keeps the index and makes it non-negative for notes
    // down to -144.
    const int index = (note - kLowestNote) % 12;
    // Octaves change at C, not at A. The reference itself is A3; note 3 is C4, and note -9 gives
    // -1 + 3 + 1, so C3.
    const int octave = static_cast<int>(std::floor(note / 12.0)) + 3 + (index >= kFirstOfOctave);
    const std::string name = (index >= 0 ? kNames[index] : "") + std::to_string(octave);
    return withCents ? name + " " + std::to_string(deviation) : name;
}

double ValueToShortRange(float value, float low, float high)
{
    // The middle of the range maps to 0, and 0.75 in a range of 0 to 1 to floor(8192.25) = 8192.
    // `low` and `high` must differ.
    return std::floor(((value - low) / (high - low) - 0.5) * INT16_MAX + 0.5);
}

double ShortRangeToValue(float scaled, float low, float high)
{
    return (static_cast<double>(scaled) / kShortScale + 0.5) * (high - low) + low;
}

int LinearResampleSimple(int start, std::span<const float> input, std::span<float> output, int channels, float ratio)
{
    // What a stereo sample of 0 is read as.
    constexpr float kAlmostSilent = 1e-13f;
    if (channels < 1 || start < 0 || !(ratio > 0))
        return 0;

    const int inputFrames = static_cast<int>(input.size()) / channels;
    const auto sampleAt = [&](int frame, int channel) {
        // Repeats the last frame past the end, where the right neighbour of the final frame would
        // lie.
        const float sample = input[std::min(frame, inputFrames - 1) * channels + channel];
        return sample == 0 && channels == 2 ? kAlmostSilent : sample;
    };
    const int total = RoundToInt(inputFrames * static_cast<double>(ratio), Rounding::Floor);
    // `start` counts output frames, so a long result can be made in pieces. It is 0 frames once
    // `start` reaches the total, and also for empty input, which keeps `sampleAt` from being
    // called without a frame to read.
    const int frames = std::clamp(total - start, 0, static_cast<int>(output.size()) / channels);
    for (int frame = 0; frame < frames; ++frame)
    {
        // With a ratio of 2, output frame 3 lies at 1.5, halfway between input frames 1 and 2.
        const double time = (start + frame) / static_cast<double>(ratio);
        const auto before = static_cast<int>(time);
        for (int channel = 0; channel < channels; ++channel)
            output[frame * channels + channel] =
                std::lerp(sampleAt(before, channel), sampleAt(before + 1, channel), static_cast<float>(time - before));
    }
    return frames;
}

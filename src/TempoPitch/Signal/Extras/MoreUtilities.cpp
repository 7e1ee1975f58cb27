#include "TempoPitch/Signal/Extras/MoreUtilities.h"

#include "TempoPitch/Signal/Utilities.h"

#include <cmath>

namespace
{
template <typename TSample>
bool RingWrite(std::span<const TSample> samples, std::span<TSample> ring, int& cursor)
{
    return WalkRing(samples.size(), ring, cursor, [samples](size_t done, std::span<TSample> piece) {
        std::ranges::copy(samples.subspan(done, piece.size()), piece.begin());
    });
}

int FindEarliestPeak(std::span<const float> correlation)
{
    constexpr float kWeakest = 10;
    constexpr float kNearShare = 0.95f;
    const int highest = static_cast<int>(std::ranges::max_element(correlation) - correlation.begin());
    int best = highest;
    for (int lag = highest - 1; lag >= 1; --lag)
    {
        const float value = correlation[lag];
        if (value > correlation[lag - 1] && value > correlation[lag + 1] && value > kNearShare * correlation[highest])
            best = lag;
    }
    return correlation[best] > kWeakest ? best : 0;
}
} // namespace

bool RingReadShort(std::span<int16_t> samples, std::span<const int16_t> ring, int& cursor)
{
    return WalkRing(samples.size(), ring, cursor,
                    [samples](size_t done, auto piece) { std::ranges::copy(piece, samples.begin() + done); });
}

bool RingWriteFloat(std::span<const float> samples, std::span<float> ring, int& cursor)
{
    return RingWrite(samples, ring, cursor);
}

bool RingWriteShort(std::span<const int16_t> samples, std::span<int16_t> ring, int& cursor)
{
    return RingWrite(samples, ring, cursor);
}

std::string NoteNameFromRatio(float frequency, float reference, bool withCents, float* cents)
{
    constexpr const char* kNames[] = {" A", "A#", " B", " C", "C#", " D", "D#", " E", " F", "F#", " G", "G#"};
    constexpr int kLowestNote = -144;
    constexpr int kFirstOfOctave = 3;
    const float semitones = 12 * std::log2(frequency / reference);
    if (frequency <= 0 || reference <= 0 || !std::isfinite(semitones))
        return {};

    const auto note = static_cast<int>(std::floor(semitones + 0.5));
    const auto deviation = static_cast<int>(std::floor((semitones - static_cast<float>(note)) * 100 + 0.5));
    if (cents)
        *cents = static_cast<float>(deviation);

    const int index = (note - kLowestNote) % 12;
    const int octave = static_cast<int>(std::floor(note / 12.0)) + 3 + (index >= kFirstOfOctave);
    const std::string name = (index >= 0 ? kNames[index] : "") + std::to_string(octave);
    return withCents ? name + " " + std::to_string(deviation) : name;
}

double ValueToShortRange(float value, float low, float high)
{
    return std::floor(((value - low) / (high - low) - 0.5) * 32767 + 0.5);
}

double ShortRangeToValue(float scaled, float low, float high)
{
    return (scaled / 32768.0 + 0.5) * (high - low) + low;
}

int CorrelateStereoEarliestPeak(std::span<float> first, std::span<float> second, const TCorrelation& correlation,
                                int range)
{
    if (range < 1 || !(correlation.lagScale > 0) || !CorrelateCircularly(first, second, correlation.size))
        return 0;
    const int lag = FindEarliestPeak(second.first(std::min(range, correlation.size)));
    return RoundToInt(lag / correlation.lagScale, Rounding::Floor);
}

int CorrelateStereoEarliestPeak(std::span<const float> source, int firstFrame, int secondFrame,
                                const TCorrelation& correlation, int range)
{
    TFoldedWindows windows;
    if (!windows.Fold(source, firstFrame, secondFrame, correlation))
        return 0;
    return CorrelateStereoEarliestPeak(windows.first, windows.second, correlation, range);
}

int LinearResampleSimple(int start, std::span<const float> input, std::span<float> output, int channels, float ratio)
{
    // What a stereo sample of 0 is read as.
    constexpr float kAlmostSilent = 1e-13f;
    if (channels < 1 || start < 0 || !(ratio > 0))
        return 0;

    const int inputFrames = static_cast<int>(input.size()) / channels;
    const auto sampleAt = [&](int frame, int channel) {
        const float sample = input[std::min(frame, inputFrames - 1) * channels + channel];
        return sample == 0 && channels == 2 ? kAlmostSilent : sample;
    };
    const int total = RoundToInt(inputFrames * static_cast<double>(ratio), Rounding::Floor);
    const int frames = std::clamp(total - start, 0, static_cast<int>(output.size()) / channels);
    for (int frame = 0; frame < frames; ++frame)
    {
        const double time = (start + frame) / static_cast<double>(ratio);
        const auto before = static_cast<int>(time);
        for (int channel = 0; channel < channels; ++channel)
            output[frame * channels + channel] =
                std::lerp(sampleAt(before, channel), sampleAt(before + 1, channel), static_cast<float>(time - before));
    }
    return frames;
}

/*
 * Makes interleaved stereo signals and measures what comes back. Tones and bursts are written to
 * both channels frame by frame; Channel cuts one of them out as mono, and the measurements of
 * pitch, level, steps and onsets work on such mono spans. Nothing is kept between calls, so the
 * same arguments give the same result.
 */
#include "Support/Stereo.h"

#include "Support/Signals.h"

#include <algorithm>
#include <cmath>

TStereo StereoTones(double leftHertz, double rightHertz, double seconds, int rate)
{
    const auto frames = static_cast<size_t>(seconds * rate);
    TStereo samples(2 * frames);
    for (size_t i = 0; i < frames; ++i)
    {
        samples[2 * i] = static_cast<float>(0.5 * SineAt(leftHertz / rate, static_cast<double>(i)));
        samples[2 * i + 1] = static_cast<float>(0.5 * SineAt(rightHertz / rate, static_cast<double>(i)));
    }
    return samples;
}

TStereo StereoBursts(std::span<const int64_t> starts, int64_t frames, const TBurst& burst)
{
    constexpr int kClickFrames = 8;
    // One value for each frame of each burst. The click frames take none, so the iterator cannot
    // run past the end.
    const std::vector<float> noise = WhiteNoise(starts.size() * burst.length);
    // The lambda keeps its place in the noise from burst to burst, so each burst gets noise of its
    // own.
    auto wave = [&, next = noise.begin()](int frame) mutable {
        if (burst.frequency > 0)
            return static_cast<float>(SineAt(burst.frequency, frame));
        return frame < kClickFrames ? 1.0f : *next++;
    };

    TStereo samples(static_cast<size_t>(2 * frames));
    for (const int64_t start : starts)
        for (int i = 0; i < burst.length && start + i < frames; ++i)
        {
            const auto index = static_cast<size_t>(2 * (start + i));
            // Assigns rather than adds: where two bursts overlap, the one later in the list
            // replaces the other.
            samples[index] = samples[index + 1] = burst.peak * std::exp(-i / burst.decay) * wave(i);
        }
    return samples;
}

std::vector<float> Channel(std::span<const float> stereo, int channel, double from, double to, int rate)
{
    std::vector<float> mono;
    const size_t end = std::min(static_cast<size_t>(to * rate), stereo.size() / 2);
    for (auto frame = static_cast<size_t>(from * rate); frame < end; ++frame)
        mono.push_back(stereo[2 * frame + channel]);
    return mono;
}

double ToneFrequency(std::span<const float> mono, int rate)
{
    std::vector<double> crossings;
    for (size_t i = 1; i < mono.size(); ++i)
        if (mono[i - 1] < 0.0f && mono[i] >= 0.0f)
            crossings.push_back(static_cast<double>(i) - mono[i] / (mono[i] - mono[i - 1]));
    if (crossings.size() < 2)
        return 0.0;
    // N crossings enclose N - 1 whole periods, so a part of a period at either end does no harm.
    return static_cast<double>(crossings.size() - 1) * rate / (crossings.back() - crossings.front());
}

double Cents(double frequency, double reference)
{
    return 1200.0 * std::log2(frequency / reference);
}

double LevelDb(std::span<const float> mono)
{
    // The mean square of a sine with peak 0.5 is 0.5 * 0.5 / 2.
    constexpr double kHalfScaleSinePower = 0.125;
    // Keeps the logarithm finite for silence.
    double energy = 1e-30;
    for (const float sample : mono)
        energy += sample * sample;
    return 10.0 * std::log10(energy / static_cast<double>(mono.size()) / kHalfScaleSinePower);
}

double LowestLevelDb(std::span<const float> mono, int window)
{
    double lowest = INFINITY;
    // Windows overlap by three quarters. A window below 4 would make the step 0, and a signal
    // shorter than the window leaves the result infinite.
    for (int start = 0; start + window <= std::ssize(mono); start += window / 4)
        lowest = std::min(lowest, LevelDb(mono.subspan(start, window)));
    return lowest;
}

float LargestStep(std::span<const float> mono)
{
    float largest = 0.0f;
    for (size_t i = 1; i < mono.size(); ++i)
        largest = std::max(largest, std::abs(mono[i] - mono[i - 1]));
    return largest;
}

std::vector<int64_t> FindOnsets(std::span<const float> mono, float threshold, int quiet)
{
    std::vector<int64_t> onsets;
    // Lets a loud sample at index 0 count as an onset.
    int64_t lastLoud = -quiet - 1;
    for (size_t i = 0; i < mono.size(); ++i)
    {
        if (std::abs(mono[i]) <= threshold)
            continue;
        const auto position = static_cast<int64_t>(i);
        if (position - lastLoud > quiet)
            onsets.push_back(position);
        // Each loud sample restarts the wait: with quiet at 100, loud samples at 10, 60 and 200
        // give onsets at 10 and 200.
        lastLoud = position;
    }
    return onsets;
}

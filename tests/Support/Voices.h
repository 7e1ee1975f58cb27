/*
 * Renders a voice from a pitch curve: each sample sums the partials at the current phase, the
 * curve then moves the phase on, and a last pass scales the whole to the wanted peak.
 */
#pragma once

/// Mono test signals with a known pitch.

#include <cmath>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

/// The pitch in hertz at a time in seconds.
using TPitchCurve = std::function<double(double)>;

inline TPitchCurve SteadyPitch(double hertz)
{
    return [hertz](double) { return hertz; };
}

struct TVoice
{
    TPitchCurve pitch;
    int firstPartial = 1;
    int lastPartial = 1; ///< Partials fall off as those of a sawtooth do.
    double peak = 0.5;
    int sampleRate = 44100;

    std::vector<float> Render(double seconds) const
    {
        std::vector<float> samples(static_cast<size_t>(seconds * sampleRate));
        double phase = 0;
        double highest = 0;
        for (size_t i = 0; i < samples.size(); ++i)
        {
            // From sin((n + 1)x) = 2 cos(x) sin(nx) - sin((n - 1)x), so that each further partial
            // costs one multiplication and one subtraction.
            const double twiceCosine = 2 * std::cos(phase);
            double below = 0;
            double sine = std::sin(phase);
            double sum = 0;
            for (int partial = 1; partial <= lastPartial; ++partial)
            {
                // Partials under the first are left out of the sum but still computed, as the next
                // ones build on them.
                sum += partial >= firstPartial ? sine / partial : 0;
                below = std::exchange(sine, twiceCosine * sine - below);
            }
            samples[i] = static_cast<float>(sum);
            highest = std::max(highest, std::abs(sum));
            // Adding up the phase keeps the wave unbroken when the pitch changes.
            phase += 2 * std::numbers::pi * pitch(static_cast<double>(i) / sampleRate) / sampleRate;
        }
        for (float& sample : samples)
            sample *= static_cast<float>(peak / highest);
        return samples;
    }
};

/*
 * Turns each spectrum into phases by way of the tracker, and their differences into one frequency
 * per sample. Frames queue up newest first, and the median is taken across them at each sample
 * position.
 */
#include "TempoPitch/Pitch/Extras/FrequencyHistory.h"

#include <cmath>
#include <functional>
#include <numbers>

bool CFrequencyHistory::Init(int length, int depth, double sampleRate)
{
    m_length = length;
    m_depth = std::max(depth, 1);
    m_sampleRate = sampleRate;
    m_frames.clear();
    return length >= 4 && m_tracker.Init(length, sampleRate);
}

float CFrequencyHistory::Analyse(std::span<float> spectrum, std::array<int, 2> tag)
{
    if (std::ssize(m_frames) == m_depth)
        m_frames.pop_back();
    m_frames.push_front({std::vector<float>(m_length), tag});

    std::vector<float>& hertz = m_frames.front().hertz;
    const std::span<const float> phases = m_tracker.MeasurePhases(spectrum, 0, m_length);
    for (int i = 1; i < m_length; ++i)
    {
        // The remainder removes the jump where the phase wraps: from 3.0 to -3.0 is -0.955 turns,
        // which becomes 0.045. Results lie within half the sample rate either way, so they can be
        // negative.
        const double turns = (phases[i] - phases[i - 1]) / (2 * std::numbers::pi);
        hertz[i - 1] = static_cast<float>(std::remainder(turns, 1.0) * m_sampleRate);
    }

    // The phase is least reliable at the frame's ends, so each end repeats its neighbour.
    hertz.back() = hertz[m_length - 2];
    return hertz.front() = hertz[1];
}

std::vector<float> CFrequencyHistory::Median() const
{
    std::vector<float> medians;
    for (int i = 0; i < m_length; ++i)
    {
        std::vector<float> positive;
        for (const TFrame& frame : m_frames)
            if (frame.hertz[i] > 0)
                positive.push_back(frame.hertz[i]);

        std::ranges::sort(positive, std::greater());
        // In descending order the middle index picks the lower of two: 400, 300, 200, 100 gives
        // 200.
        medians.push_back(positive.empty() ? 0 : positive[positive.size() / 2]);
    }
    return medians;
}

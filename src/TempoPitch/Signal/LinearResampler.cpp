#include "TempoPitch/Signal/Resampler.h"

#include <algorithm>
#include <cmath>

template <typename TStep>
TResampled CLinearResampler::Interpolate(std::span<const float> input, std::span<float> output, TStep stepAfter)
{
    const int inputFrames = static_cast<int>(input.size() / 2);
    const int outputFrames = static_cast<int>(output.size() / 2);
    double time = m_time;
    int produced = 0;
    for (; produced < outputFrames && time <= inputFrames - 1; time += stepAfter(produced++))
    {
        const auto truncated = static_cast<int>(time);
        const int frame = truncated + (truncated < time);
        const auto back = static_cast<float>(frame - time);
        const float* current = input.data() + 2 * frame;
        const float* previous = frame > 0 ? current - 2 : m_previous.data();
        const float left = current[0] + back * (previous[0] - current[0]);
        const float right = current[1] + back * (previous[1] - current[1]);
        output[2 * produced] = left;
        output[2 * produced + 1] = right;
    }

    const auto consumed = static_cast<int>(std::clamp<double>(std::ceil(time), 0, inputFrames));
    if (consumed > 0)
        m_previous = {input[2 * consumed - 2], input[2 * consumed - 1]};
    m_time = time - consumed;
    return {consumed, produced};
}

TResampled CLinearResampler::Process(std::span<const float> input, std::span<float> output, double ratio)
{
    if (!(ratio >= kMinResampleRatio))
        return {};
    return Interpolate(input, output, [step = 1 / ratio](int) { return step; });
}

TResampled CLinearResampler::Process(std::span<const float> input, std::span<float> output,
                                     std::span<const float> ratios)
{
    return Interpolate(input, output.first(std::min(output.size(), 2 * ratios.size())),
                       [ratios](int frame) { return ratios[frame] >= kMinResampleRatio ? 1.0 / ratios[frame] : 1.0; });
}

void CLinearResampler::Resume(std::span<const float> history, double time)
{
    std::ranges::copy(history.last(2), m_previous.begin());
    m_time = time;
}

int CLinearResampler::InputNeeded(int outputFrames, double ratio) const
{
    return InputUpTo(m_time, outputFrames, ratio) + 1;
}

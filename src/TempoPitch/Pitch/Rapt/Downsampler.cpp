/*
 * Reduces the sample rate of overlapping blocks with a symmetric low-pass filter. Init builds the
 * filter from one half; DecimateFir then evaluates it only at the samples that are kept, and saves
 * the history that the next block needs, so blocks must come in order.
 */
#include "TempoPitch/Pitch/Rapt/Downsampler.h"

#include "TempoPitch/Signal/Vector.h"

#include <cmath>
#include <numbers>

void DesignLowPass(float cutoff, std::span<float> halfTaps)
{
    using std::numbers::pi;
    const int count = static_cast<int>(halfTaps.size());
    for (int i = 0; i < count; ++i)
    {
        // The centre takes the limit of the sinc, where the quotient would be 0 / 0.
        const double sinc = i == 0 ? 2 * cutoff : std::sin(2 * pi * cutoff * i) / (pi * i);
        const double window = 0.5 - 0.5 * std::cos(2 * pi * (count - i - 0.5) / (2 * count - 1));
        halfTaps[i] = static_cast<float>(sinc * window);
    }
}

bool CDownsampler::Init(double sampleRate, int decimation, int blockLength)
{
    constexpr int kTrailingZeros = 254;
    // Five milliseconds, made odd so that there is a centre tap: 221 at 44.1 kHz.
    const int taps = static_cast<int>(0.005 * sampleRate) | 1;
    m_decimation = decimation;
    // Testing the decimation first keeps a 0 from reaching the division below.
    if (decimation < 1 || !m_taps.Allocate(taps) || !m_line.Allocate(blockLength + taps) ||
        !m_output.Allocate(blockLength / decimation + kTrailingZeros))
        return false;

    const std::span<float> half = std::span(m_taps).subspan(taps / 2);
    DesignLowPass(0.5f / decimation, half);
    std::reverse_copy(half.begin() + 1, half.end(), m_taps.begin());
    return true;
}

std::span<const float> CDownsampler::Downsample(std::span<const float> block, int blockStep, int count, bool lastBlock)
{
    if (m_decimation == 1)
        return block;

    const int length = static_cast<int>(block.size());
    const int available = (length + m_decimation - 1) / m_decimation;
    if (count < 1 || count > available || blockStep > length || length > m_line.Count() - m_taps.Count())
        return {};

    DecimateFir(block, blockStep, std::span(m_output).first(lastBlock ? available : count));
    return m_output;
}

void CDownsampler::DecimateFir(std::span<const float> block, int blockStep, std::span<float> output)
{
    const int reach = m_taps.Count() / 2;
    std::fill(std::ranges::copy(block, m_line.begin() + reach).out, m_line.end(), 0.0f);

    for (size_t i = 0; i < output.size(); ++i)
    {
        // The block lies `reach` into the line, so the centre tap falls on block sample i *
        // m_decimation, and no delay arises.
        const float sum = SigDot(m_taps, std::span(m_line).subspan(i * m_decimation));
        output[i] = sum >= 0 ? sum + 0.5f : sum - 0.5f;
    }
    // Keeps the `reach` samples that precede the next block's start.
    std::copy_n(m_line.begin() + blockStep, reach, m_line.begin());
}

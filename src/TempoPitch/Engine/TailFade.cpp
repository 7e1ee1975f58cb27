/*
 * Ramps from a kept tail of 400 interleaved samples into the audio that follows, with weights for
 * the new audio from 0 to 0.995. The count of samples mixed outlives a block, so the next block
 * takes up the ramp where the last one stopped.
 */
#include "TempoPitch/Engine/TailFade.h"

#include "Base/Samples.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

void CTailFade::Start(const TTail& tail)
{
    TTail from = tail;
    // With 100 of the 200 frames mixed, the first 100 frames blend the old tail into the new from
    // weight 0.5 on; the rest are the new tail alone.
    for (size_t i = 0; m_mixed + i < m_tail.size(); ++i)
        from[i] = std::lerp(m_tail[m_mixed + i], tail[i], Weight(m_mixed + i));
    m_tail = from;
    m_mixed = 0;
}

void CTailFade::Apply(std::span<float> samples)
{
    Mix(samples);
}

void CTailFade::Apply(std::span<uint8_t> block, bool shortSamples)
{
    if (m_mixed >= m_tail.size())
        return;
    if (shortSamples)
        Mix(std::span(reinterpret_cast<int16_t*>(block.data()), block.size() / sizeof(int16_t)));
    else
        Mix(std::span(reinterpret_cast<float*>(block.data()), block.size() / sizeof(float)));
}

template <typename TSample>
void CTailFade::Mix(std::span<TSample> samples)
{
    constexpr float kScale = std::is_same_v<TSample, int16_t> ? kShortScale : 1.0f;
    for (size_t i = 0; i < samples.size() && m_mixed < m_tail.size(); ++i, ++m_mixed)
    {
        const float faded = std::lerp(m_tail[m_mixed] * kScale, static_cast<float>(samples[i]), Weight(m_mixed));
        if constexpr (std::is_same_v<TSample, int16_t>)
            samples[i] = static_cast<int16_t>(std::lrint(std::clamp<float>(faded, -INT16_MAX, INT16_MAX)));
        else
            samples[i] = faded;
    }
}

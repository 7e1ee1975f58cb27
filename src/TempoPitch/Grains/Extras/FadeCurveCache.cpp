/*
 * Computes gain curves ahead of time and multiplies them onto the two ends of a block of samples.
 * A build fills one direction and leaves the other's curves alone. Applying looks a curve up by
 * the exact frame count of each span, so a length that was not built is refused rather than
 * approximated.
 */
#include "TempoPitch/Grains/Extras/FadeCurveCache.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
std::vector<float> MakeCurve(int frames, FadeDirection direction)
{
    // A fade of one frame leaves it as it is.
    std::vector<float> curve(std::max(frames, 0), 1.0f);
    // Five frames give 0, 0.146, 0.5, 0.854 and 1. The last frame keeps its initial 1, which also
    // spares a single frame the division by zero.
    for (int i = 0; i < frames - 1; ++i)
        curve[i] = static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / (frames - 1)));
    if (direction == FadeDirection::Out)
        std::ranges::reverse(curve);
    return curve;
}

template <typename TSample>
void Multiply(std::span<TSample> samples, std::span<const float> curve, int channels)
{
    const float rounding = std::is_integral_v<TSample> ? 0.5f : 0.0f;
    for (size_t i = 0; i < curve.size() * channels; ++i)
        samples[i] = static_cast<TSample>(samples[i] * curve[i / channels] + rounding);
}
} // namespace

bool TFadeCurveCache::Build(std::span<const int> lengths, int key, FadeDirection direction)
{
    // Returns before anything is cleared, so the old curves and key stay.
    if (lengths.empty())
        return false;

    std::vector<TCurve>& curves = m_curves[static_cast<int>(direction)];
    curves.clear();
    for (const int frames : lengths)
        curves.push_back(MakeCurve(frames, direction));
    // Both directions share the key, so it tells only of the later build.
    m_key = key;
    return true;
}

int TFadeCurveCache::FindLength(int frames, FadeDirection direction) const
{
    const std::vector<TCurve>& curves = Curves(direction);
    const auto curve = std::ranges::find(curves, frames, std::ranges::ssize);
    return curve != curves.end() ? static_cast<int>(curve - curves.begin()) : -1;
}

template <typename TSample>
bool TFadeCurveCache::Apply(std::span<TSample> head, std::span<TSample> tail, int channels) const
{
    const int fadeIn = FindLength(static_cast<int>(head.size()) / channels, FadeDirection::In);
    const int fadeOut = FindLength(static_cast<int>(tail.size()) / channels, FadeDirection::Out);
    // Both lookups are settled before a sample changes; otherwise a missing fade-out would leave
    // the head already faded.
    if ((!head.empty() && fadeIn < 0) || (!tail.empty() && fadeOut < 0))
        return false;

    if (!head.empty())
        Multiply(head, Curves(FadeDirection::In)[fadeIn], channels);
    if (!tail.empty())
        Multiply(tail, Curves(FadeDirection::Out)[fadeOut], channels);
    return true;
}

bool TFadeCurveCache::ApplyFloat(std::span<float> head, std::span<float> tail, int channels) const
{
    return Apply(head, tail, channels);
}

bool TFadeCurveCache::ApplyShort(std::span<int16_t> head, std::span<int16_t> tail, int channels) const
{
    return Apply(head, tail, channels);
}

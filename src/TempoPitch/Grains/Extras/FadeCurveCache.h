#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

enum class FadeDirection
{
    In,
    Out,
};

/// Raised-cosine fades of chosen lengths, computed once. One curve serves any number of interleaved channels.
class TFadeCurveCache
{
public:
    /// Replaces the curves of one direction. False without lengths.
    bool Build(std::span<const int> lengths, int key, FadeDirection direction);
    /// Frees the curves and keeps the key.
    void Release() { m_curves = {}; }

    /// That of the last `Build`; -1 before.
    int Key() const { return m_key; }
    /// The number of the first curve of that length; -1 for none.
    int FindLength(int frames, FadeDirection direction) const;

    /// Fade `head` in and `tail` out; either may be empty. False, and no change, when a curve is missing.
    bool ApplyFloat(std::span<float> head, std::span<float> tail, int channels) const;
    bool ApplyShort(std::span<int16_t> head, std::span<int16_t> tail, int channels) const;

private:
    using TCurve = std::vector<float>;

    const std::vector<TCurve>& Curves(FadeDirection direction) const { return m_curves[static_cast<int>(direction)]; }
    template <typename TSample>
    bool Apply(std::span<TSample> head, std::span<TSample> tail, int channels) const;

    int m_key = -1;
    std::array<std::vector<TCurve>, 2> m_curves;
};

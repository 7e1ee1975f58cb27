#include "TempoPitch/Beat/MarkerStore.h"

#include <bit>
#include <cmath>

using namespace MarkerFlag;

namespace
{
/// How long a beat masks a weaker one, in frames at 44.1 kHz.
constexpr int kMaskingFrames = 2000;

float LimitShare(float share)
{
    return std::clamp(share, 0.1f, 1.0f);
}

bool IsFavoured(FavouredSound favoured, int zeroClass)
{
    // The classes count from bright to dark.
    return favoured == FavouredSound::Any || zeroClass == 4 - static_cast<int>(favoured);
}
} // namespace

TMarkerNode* CMarkerStore::NextNonGrid(const TMarkerNode* marker)
{
    return NextMatching(marker, ~Grid, Grid);
}

float CMarkerStore::GetWeight(const TMarkerNode& marker) const
{
    float weight = 0.0f;
    if (marker.Has(Grid))
        weight = -1.0f;
    else if (marker.Has(Transient))
        weight = LimitShare(static_cast<float>(std::popcount(marker.bands)) / kTransientBands);
    if (!marker.Has(Beat))
        return weight;

    weight = std::max(weight, 0.0f);
    if (m_mode != MarkerMode::Measured)
        return LimitShare(weight + 0.2f * static_cast<float>(marker.sound.level + marker.sound.zeroClass));

    weight += 0.01f * static_cast<float>(marker.sound.level);
    if (!IsFavoured(m_favoured, marker.sound.zeroClass))
        weight *= 0.1f;
    return std::clamp(WeightAfterLastEmitted(marker, weight), 0.01f, 0.999f);
}

/// Close behind a stronger beat, a beat weighs no more than its share of that one's rise.
float CMarkerStore::WeightAfterLastEmitted(const TMarkerNode& marker, float weight) const
{
    if (!(m_lastEmitted.kindBits & Beat) || m_lastEmitted.rise <= marker.rise)
        return weight;

    const float distance =
        static_cast<float>(marker.position - m_lastEmitted.position) / static_cast<float>(Scaled(kMaskingFrames));
    const float share = m_lastEmitted.rise > 0.0f ? LimitShare(marker.rise / m_lastEmitted.rise) : 1.0f;
    return std::min(std::lerp(weight, share, std::exp(-distance * distance)), weight);
}

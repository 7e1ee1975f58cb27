/*
 * Looks up the owner's output channels and measures peak levels for a channel set.
 */
#include <TempoPitch/ChannelSet.h>
#include <TempoPitch/IAudioEffect.h>

#include <algorithm>
#include <cmath>
#include <span>

namespace
{

// This lies above kLowestDb, so a silent channel reads -140 but a missing one -100.
constexpr float kNoChannelDb = -100.0f;
constexpr float kLowestDb = -140.0f;
constexpr float kHighestDb = 20.0f;
constexpr float kShortFullScale = 32767.0f;

template <typename TSample>
float Peak(const uint8_t* data, int bytes)
{
    float peak = 0.0f;
    for (const TSample sample : std::span(reinterpret_cast<const TSample*>(data), bytes / sizeof(TSample)))
        peak = std::max(peak, std::abs(static_cast<float>(sample)));
    return peak;
}

} // namespace

bool CAEChannelSet::GetOwnerChannels(uint8_t** out, int size) const
{
    if (!out || size < 0)
        return false;

    std::fill_n(out, size, nullptr);
    const CAEChannelSet* table = owner ? owner->GetOutputBuffers(false) : nullptr;
    if (!table)
        return false;

    uint8_t** end = std::copy_n(table->channels, std::min(size, count), out);
    // True only if all `count` channels were copied and none is null. With room for 2 of 6, two
    // are copied and the answer is false.
    return std::count_if(out, end, [](const uint8_t* channel) { return channel != nullptr; }) == count;
}

float CAEChannelSet::GetPeakLevelDb(bool isFloat, int channel) const
{
    // -1 survives only if no channel was measured. A peak of 0 gives minus infinity, which is
    // clamped to -140; a short peak of 16384 gives about -6 dB.
    float peak = -1.0f;
    for (int index = 0; index < count; ++index)
    {
        const uint8_t* data = GetChannel(index);
        if (!data || (channel != -1 && channel != index))
            continue;

        peak = std::max(peak, isFloat ? Peak<float>(data, bytesPerChannel)
                                      : Peak<int16_t>(data, bytesPerChannel) / kShortFullScale);
    }
    return peak < 0.0f ? kNoChannelDb : std::clamp(20.0f * std::log10(peak), kLowestDb, kHighestDb);
}

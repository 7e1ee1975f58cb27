/*
 * Lays out a single memory block that holds a table, its channel pointers and the channels with
 * their samples. Setup works out the size, grows the block, then builds under the block's lock;
 * the other functions rely on the channel count in the header.
 */
#include "AudioEffects/Core/Extras/PlanarChannels.h"

#include <TempoPitch/IAudioEffect.h>

#include <new>

namespace
{
TPlanarChannel** ChannelPointers(TPlanarTable& table)
{
    return reinterpret_cast<TPlanarChannel**>(&table + 1);
}

int64_t ChannelBytes(int frames)
{
    constexpr int64_t kAlignment = alignof(TPlanarChannel);
    // Rounds up so that the next channel starts aligned: with a 32-byte struct and alignment 8, 3
    // frames need 44 bytes and take 48.
    return (sizeof(TPlanarChannel) + frames * int64_t{sizeof(float)} + kAlignment - 1) / kAlignment * kAlignment;
}

void BuildTable(TPlanarTable& table, int channels, int frames)
{
    table.header.channelCount = channels;
    table.header.frameCount = frames;

    auto* place = reinterpret_cast<uint8_t*>(ChannelPointers(table) + channels + 1);
    for (TPlanarChannel*& channel : std::span(ChannelPointers(table), channels))
    {
        auto* start = reinterpret_cast<float*>(place + sizeof(TPlanarChannel));
        channel = new (place) TPlanarChannel{start, start + frames, start, start};
        place += ChannelBytes(frames);
    }
    // Needs the count and the pointers set above.
    ResetPlanarChannels(table);
}
} // namespace

bool SetupPlanarChannels(IAudioEffect& effect, int channels, int frames)
{
    const int size = effect.GetParameterBufferSize(kMemoryBlockId);
    if (size < 0 || channels < 0 || frames < 0)
        return false;

    // In double, huge counts cannot overflow; a need above INT_MAX skips the growth and fails the
    // check below.
    const double pointerBytes = (channels + 1.0) * sizeof(TPlanarChannel*);
    const double needed = sizeof(TPlanarTable) + pointerBytes + static_cast<double>(ChannelBytes(frames)) * channels;
    if (needed > size && needed <= INT_MAX)
        effect.GrowParameterBuffer(kMemoryBlockId, static_cast<int>(needed) - size);

    auto* table = static_cast<TPlanarTable*>(effect.LockMemoryBlock(/*tryOnly*/ false));
    // The size is asked for again because the growth may have failed.
    const bool fits = table && effect.GetParameterBufferSize(kMemoryBlockId) >= needed;
    // Too small a block gets a channel count of 0, so GetPlanarChannel answers null for every
    // index.
    if (fits)
        BuildTable(*table, channels, frames);
    else if (table)
        table->header = {0, 0, {}, {}, table->header.buffer};
    effect.UnlockMemoryBlock(table);
    return fits;
}

TPlanarChannel* GetPlanarChannel(TPlanarTable& table, int index)
{
    return index >= 0 && index < table.header.channelCount ? ChannelPointers(table)[index] : nullptr;
}

void ResetPlanarChannels(TPlanarTable& table)
{
    for (TPlanarChannel* channel : std::span(ChannelPointers(table), table.header.channelCount))
        channel->read = channel->write = channel->start;
    std::ranges::fill(table.header.positions, 0);
}

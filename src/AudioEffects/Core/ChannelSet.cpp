/*
 * Keeps a set of channel pointers that share one length, where each channel lies either in the
 * caller's memory or in a block that the set owns. `AddChannel` fills the set and fixes the
 * length, and the zeroing and copying methods then work from the current pointers. `Advance` and
 * `Rewind` move all pointers, the length and the offset together, so that the set can stand for
 * the rest of a block for a while. Owned blocks outlive `Clear` and `RemoveChannel` and are used
 * again, until `FreeOwnedBlocks` gives them up.
 */
#include "Base/Memory.h"

#include <TempoPitch/ChannelSet.h>
#include <TempoPitch/Status.h>

#include <algorithm>
#include <utility>

namespace
{

bool IsIndex(int index)
{
    return index >= 0 && index < CAEChannelSet::kMaxChannels;
}

void Free(CAEChannelSet::TOwnedBlock& block)
{
    MyFree(block.data);
    block = {};
}

/// Makes `block` at least `bytes` long and all zeros.
bool Prepare(CAEChannelSet::TOwnedBlock& block, int bytes)
{
    // A block that is long enough is kept, so blocks only grow. The old contents need no copy,
    // because the whole block is zeroed below.
    if (block.size < bytes)
    {
        Free(block);
        block.data = static_cast<uint8_t*>(MyAlloc(bytes, MemoryKind::Data));
        block.size = block.data ? bytes : 0;
    }
    if (block.data)
        MyMemZero(block.data, block.size);
    return block.data != nullptr;
}

void CopyChannel(uint8_t* destination, const uint8_t* source, int bytes)
{
    if (destination && source)
        MyMemCopy(destination, source, bytes);
}

// `other` takes precedence over plain memory, and the count must fit both sides: 300 bytes between
// channels of 400 and 256 are refused, not shortened.
bool CanCopy(const CAEChannelSet& set, const CAEChannelSet* other, const uint8_t* data, int dataBytes, int bytes)
{
    const int otherBytes = other ? other->bytesPerChannel : dataBytes;
    return (other || data) && bytes > 0 && bytes <= std::min(set.bytesPerChannel, otherBytes);
}

// A negative count moves back. The sum of length and offset stays the same: 1000 bytes moved by
// 200 become 800 at offset 200.
void MovePointers(CAEChannelSet& set, int bytes)
{
    for (uint8_t*& channel : set.channels)
    {
        if (channel)
            channel += bytes;
    }
    set.bytesPerChannel -= bytes;
    set.offset += bytes;
}

} // namespace

// Only forgets the channels. Owned blocks stay allocated for the next `AddChannel`.
bool CAEChannelSet::Clear()
{
    std::ranges::fill(channels, nullptr);
    std::ranges::fill(channelFlags, 0);
    count = bytesPerChannel = offset = marker = 0;
    return true;
}

// The channel pointers are left alone, so channels that lie in owned blocks must be cleared or
// added anew before they are used.
void CAEChannelSet::FreeOwnedBlocks()
{
    std::ranges::for_each(ownedBlocks, Free);
}

bool CAEChannelSet::AddChannel(int index, uint8_t* data, int bytes)
{
    if (!IsIndex(index) || channels[index] || bytes < 0)
        return false;

    // An own block in the first channel decides the length anew.
    const bool setsLength = bytesPerChannel == 0 || (!data && index == 0);
    // The caller's memory may be longer than the set, but an own block must match exactly. At a
    // length of 512, given data of 600 bytes pass and 500 are refused.
    if (!setsLength && (data ? bytes < bytesPerChannel : bytes != bytesPerChannel))
        return false;
    // Comes before the length, the pointer and the count change, so a failed allocation adds no
    // half-made channel.
    if (!data && !Prepare(ownedBlocks[index], bytes))
        return false;

    if (setsLength)
        bytesPerChannel = bytes;
    channels[index] = data ? data : ownedBlocks[index].data;
    ++count;
    return true;
}

uint8_t* CAEChannelSet::RemoveChannel(int index)
{
    if (!GetChannel(index))
        return nullptr;

    // With the last channel gone the length is open again, and the next `AddChannel` decides it.
    if (--count == 0)
        bytesPerChannel = 0;
    return std::exchange(channels[index], nullptr);
}

uint8_t* CAEChannelSet::GetChannel(int index, int minBytes) const
{
    if (!IsIndex(index))
        return nullptr;

    const TOwnedBlock& block = ownedBlocks[index];
    // A channel at the start of its own block may use all of it, even beyond the set's length.
    // With a block of 1024 and a length of 512, a request for 800 succeeds; after `Advance(100)`
    // only 412 are available.
    const int available = block.data == channels[index] ? block.size : bytesPerChannel;
    return minBytes > 0 && minBytes > available ? nullptr : channels[index];
}

int CAEChannelSet::CountChannels(uint32_t flags) const
{
    int matches = 0;
    for (int index = 0; index < kMaxChannels; ++index)
        matches += channels[index] && HasChannelFlags(index, flags);
    return flags & kFirstMatchOnly ? std::min(matches, 1) : matches;
}

void CAEChannelSet::ZeroChannel(int index)
{
    if (!IsIndex(index))
        return;

    // The own block is cleared in full even when the channel is absent or points elsewhere.
    if (ownedBlocks[index].data)
        MyMemZero(ownedBlocks[index].data, ownedBlocks[index].size);
    if (channels[index] && channels[index] != ownedBlocks[index].data)
        MyMemZero(channels[index], bytesPerChannel);
}

void CAEChannelSet::ZeroAll()
{
    for (int index = 0; index < kMaxChannels; ++index)
        ZeroChannel(index);
}

void CAEChannelSet::ZeroFirstBytes(int bytes)
{
    const int length = std::min(bytes, bytesPerChannel);
    for (uint8_t* channel : channels)
    {
        if (channel && length > 0)
            MyMemZero(channel, length);
    }
}

bool CAEChannelSet::Advance(int bytes)
{
    // Moves only from the start, so repeating a call does not move twice: after `Advance(100)`,
    // another `Advance(100)` answers true and `Advance(50)` false.
    if (offset == 0 && bytes > 0 && bytes <= bytesPerChannel)
        MovePointers(*this, bytes);
    return offset == bytes;
}

bool CAEChannelSet::Rewind()
{
    MovePointers(*this, -offset);
    return true;
}

int CAEChannelSet::CopyInto(const CAEChannelSet* source, const uint8_t* data, int dataBytes, int bytes)
{
    if (!CanCopy(*this, source, data, dataBytes, bytes))
        return AE_ERR_MISSING;

    // Plain memory goes into the first channel only. Channels that either side lacks are skipped
    // without an error.
    for (int index = 0; index < (source ? kMaxChannels : 1); ++index)
        CopyChannel(channels[index], source ? source->channels[index] : data, bytes);
    return AE_OK;
}

int CAEChannelSet::CopyOut(CAEChannelSet* destination, uint8_t* data, int dataBytes, int bytes) const
{
    if (!CanCopy(*this, destination, data, dataBytes, bytes))
        return AE_ERR_MISSING;

    for (int index = 0; index < (destination ? kMaxChannels : 1); ++index)
        CopyChannel(destination ? destination->channels[index] : data, channels[index], bytes);
    return AE_OK;
}

bool CAEChannelSet::HasChannelFlags(int index, uint32_t bits) const
{
    // All of `bits` must be set, so 0 matches any valid index.
    return IsIndex(index) && (channelFlags[index] & bits) == bits;
}

void CAEChannelSet::SetChannelFlags(int index, uint32_t value)
{
    if (IsIndex(index))
        channelFlags[index] = value;
}

uint32_t CAEChannelSet::GetChannelFlags(int index) const
{
    return IsIndex(index) ? channelFlags[index] : 0;
}

int CAEChannelSet::TakeMarker(bool clear)
{
    return clear ? std::exchange(marker, 0) : marker;
}

#pragma once

#include <TempoPitch/Abi.h>

class IAudioEffect;

/// Planar audio: up to 32 channel pointers that share one length. It belongs to one calculation at a time.
///
/// The host reads and fills the fields; the operations are the module's. An index out of range is ignored, or answers
/// null, 0 or false.
struct CAEChannelSet
{
    static constexpr int kMaxChannels = 32;
    /// Among the flags of `CountChannels`: stop at the first channel that matches.
    static constexpr uint32_t kFirstMatchOnly = 0x2;

    struct TOwnedBlock
    {
        uint8_t* data;
        int32_t size;
    };

    uint8_t* channels[kMaxChannels] = {};
    int32_t count = 0; ///< Channels that are not null.
    int32_t bytesPerChannel = 0;
    int32_t offset = 0; ///< Bytes by which `Advance` has moved every pointer.
    uint32_t channelFlags[kMaxChannels] = {};
    TOwnedBlock ownedBlocks[kMaxChannels] = {};
    int32_t marker = 0; ///< A value that the set's users may park here.
    IAudioEffect* owner = nullptr;

    /// Detaches every channel. The set keeps its own blocks and its owner.
    bool Clear();
    /// Releases the blocks that `AddChannel` allocated; nothing else does.
    void FreeOwnedBlocks();

    /// Fills an empty index with `data`, or with a zeroed block of the set's own when that is null.
    /// False when the index is taken or `bytes` does not suit the set's length.
    bool AddChannel(int index, uint8_t* data, int bytes);
    /// Detaches a channel and answers its pointer.
    uint8_t* RemoveChannel(int index);
    /// The channel's samples; null when there are none or fewer than `minBytes`.
    uint8_t* GetChannel(int index, int minBytes = 0) const;
    /// The number of channels that carry all of `flags`.
    int CountChannels(uint32_t flags = 0) const;

    void ZeroChannel(int index);
    void ZeroAll();
    void ZeroFirstBytes(int bytes);

    /// Moves every pointer forward, once. False when the set is already advanced by another amount, or is too short.
    bool Advance(int bytes);
    /// Undoes `Advance`.
    bool Rewind();
    int GetOffset() const { return offset; }

    /// Copies `bytes` bytes of each channel from `source`, or without one into channel 0 from `data`. Answers a status.
    int CopyInto(const CAEChannelSet* source, const uint8_t* data, int dataBytes, int bytes);
    /// `CopyInto` in the other direction.
    int CopyOut(CAEChannelSet* destination, uint8_t* data, int dataBytes, int bytes) const;

    void AddChannelFlags(int index, uint32_t bits) { SetChannelFlags(index, GetChannelFlags(index) | bits); }
    void ClearChannelFlags(int index, uint32_t bits) { SetChannelFlags(index, GetChannelFlags(index) & ~bits); }
    bool HasChannelFlags(int index, uint32_t bits) const;
    void SetChannelFlags(int index, uint32_t value);
    uint32_t GetChannelFlags(int index) const;

    void SetMarker(int value) { marker = value; }
    int TakeMarker(bool clear);
    void SetOwner(IAudioEffect* effect) { owner = effect; }
    IAudioEffect* GetOwner() const { return owner; }

    /// Copies up to `size` pointers of the owner's output channels. True when there is one for each channel here.
    bool GetOwnerChannels(uint8_t** out, int size) const;
    /// The peak of one channel, or of all for -1, between -140 and 20 dB; -100 when there is no such channel.
    float GetPeakLevelDb(bool isFloat, int channel) const;
};

AE_CHECK_SIZE(CAEChannelSet, 532);
AE_CHECK_OFFSET(CAEChannelSet, count, 128);
AE_CHECK_OFFSET(CAEChannelSet, channelFlags, 140);
AE_CHECK_OFFSET(CAEChannelSet, ownedBlocks, 268);
AE_CHECK_OFFSET(CAEChannelSet, marker, 524);
AE_CHECK_OFFSET(CAEChannelSet, owner, 528);

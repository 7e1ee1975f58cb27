// The host's block call, for the format classes in which it pushes the input.

#include "AudioEffects/Core/AudioEffect.h"
#include "AudioEffects/Core/ScopedValue.h"

namespace
{
/// The tag of input that came without a channel set.
constexpr uint32_t kPlainBufferTag = 1;

void CopyChannels(const TBlock& from, const TBlock& to, int bytes)
{
    for (int index = 0; index < CAEChannelSet::kMaxChannels && bytes > 0; ++index)
    {
        if (from.Channel(index) && to.Channel(index))
            MyMemCopy(to.Channel(index), from.Channel(index), bytes);
    }
}
} // namespace

/// Where a block stands relative to the latency at the start of a stream.
struct CAudioEffect::TBlockSplit
{
    int skipBytes = 0;    ///< The head, for which nothing is calculated yet.
    int tailBytes = 0;    ///< What follows it: calculated, but still within the latency.
    bool silenced = true; ///< Both are silence; after a restart in mid-stream they carry the input.
};

int CAudioEffect::Calc(uint8_t* buffer, int bytes, int requested, const TFillSource* source, CAEChannelSet* channels,
                       CAEChannelSet* scratch)
{
    const CStreamClaim stream = EnterStream();
    if (!stream)
        return GetState() == EffectState::Calc ? AE_ERR_MISSING : AE_ERR_NOT_OPENED;

    // An effect that has never been switched on passes nothing. Once it has cleared up, it has nothing more to do.
    if (!IsEnabled() && HasState(StateFlag::NeverEnabled))
    {
        if (GetLatencyBytes(false, false) != kUnknownLatency || m_format.threadSlot != 0)
        {
            ResetLatency(/*force*/ false);
            EmptyDataBuffers();
            m_format.threadSlot = 0;
        }
        return 0;
    }

    TakeRestartRequests();
    m_format.threadSlot = HostGetThreadSlot();

    const TBlock given{channels ? nullptr : buffer, channels ? channels->bytesPerChannel : bytes, channels};
    if (given.ChannelCount() == 0 || given.bytes < TBlock::kMinBytes)
        return AE_ERR_NULL_ARGUMENT;
    if (requested > given.bytes)
        return AE_ERR_BAD_ARGUMENT;
    if (GetEffectType() == EffectType::Virtual)
        return AE_ERR_FAILED;

    // The data buffers take whole frames only, or every later sample would be read across a boundary.
    const int frameBytes = CallersFrameBytes();
    const CWholeFrames wholeFrames(given, frameBytes);
    const TBlock& block = wholeFrames.block;
    if (block.bytes < TBlock::kMinBytes)
        return AE_ERR_NULL_ARGUMENT;

    const int wholeRequested = requested < 0 ? block.bytes : CWholeFrames::Whole(requested, frameBytes);
    const CScopedValue currentSource(m_input.source, source ? source : m_input.source);
    return CalcByClass(block, wholeRequested, scratch);
}

void CAudioEffect::TakeRestartRequests()
{
    constexpr uint32_t kRequests = StateFlag::RestartRequested | StateFlag::ReconfigureRequested;
    if (!HasState(kRequests))
        return;

    if (m_stateWord.fetch_and(~kRequests) & StateFlag::ReconfigureRequested)
        AddPendingChangesA(ConfigChange::Restart);
    SetStateFlags(StateFlag::RestartPending);
}

int CAudioEffect::CalcByClass(const TBlock& block, int requested, CAEChannelSet* scratch)
{
    if (GetState() != EffectState::Opened)
        return GetState() == EffectState::CalcAsynch ? AE_ERR_NOT_OPENED : AE_ERR_MISSING;
    if (!HasState(StateFlag::GlobalPlaying))
        return AE_ERR_NOT_READY;
    if (!HasState(StateFlag::LocalPlaying))
        LocalPlayStart();
    if (!HasState(StateFlag::LocalPlaying))
        return 0;

    CreateDataBuffers(block.ChannelCount(), block.bytes, Layout::Unset, /*allocate*/ false);
    if (IsFormatClass(FormatFlag::Buffered))
        return CalcBuffered(block, requested, scratch);
    if (IsFormatClass(FormatFlag::InPlace))
        return CalcInPlace(block, requested);
    return IsFormatClass(FormatFlag::Collect) ? CalcCollected(block, requested) : AE_ERR_BAD_FORMAT;
}

int CAudioEffect::CalcBuffered(const TBlock& block, int requested, CAEChannelSet* scratch)
{
    if (HasState(StateFlag::RestartPending) && !HasState(StateFlag::Exclusive))
        RestartStream();

    const TBlockSplit split = SplitBlock(block.bytes);
    if (const int status = AppendToDataBuffers(block, requested); status < 0)
        return status;
    m_positions.bytesTaken += requested;

    const bool keepsDry = !split.silenced && scratch && scratch->bytesPerChannel >= split.tailBytes;
    const int status = CalcBehind(block, split.skipBytes, keepsDry ? split.tailBytes : 0, scratch);

    const int silentBytes = split.silenced ? std::min(block.bytes, split.skipBytes + split.tailBytes) : 0;
    if (block.channels)
        block.channels->ZeroFirstBytes(silentBytes);
    else
        MyMemZero(block.buffer, silentBytes);

    if (status == AE_ERR_UNDERRUN && !HasState(StateFlag::RestartPending))
    {
        SetStateFlags(StateFlag::RestartPending);
        m_positions.bytesTaken -= requested;
    }
    return status < 0 ? status : block.bytes;
}

void CAudioEffect::RestartStream()
{
    ClearStateFlags(StateFlag::RestartPending);
    if (m_positions.bytesTaken > 0)
        SetStateFlags(StateFlag::RestartMidStream);

    EmptyDataBuffers();
    DoLocalPlayStart();
    m_positions = {.startFrame = 0};
    if (m_input.context)
        m_input.context->startPosition = 0;
    UpdateLatency(/*force*/ false);
}

CAudioEffect::TBlockSplit CAudioEffect::SplitBlock(int bytes)
{
    const int64_t taken = m_positions.bytesTaken;
    const int latency = std::max(GetLatencyBytes(/*withoutExtra*/ true, /*withoutPost*/ false), 0);
    const int maxLatency = std::max(GetMaxLatencyBytes(/*withoutExtra*/ false), 0);
    const auto within = [](int64_t count, int limit) { return static_cast<int>(std::clamp<int64_t>(count, 0, limit)); };

    TBlockSplit split;
    if (HasState(StateFlag::RestartMidStream))
    {
        split.silenced = taken >= std::max(latency, maxLatency);
        if (split.silenced)
            ClearStateFlags(StateFlag::RestartMidStream);
    }

    if (m_latency.rangeFlag && latency <= maxLatency && maxLatency % bytes == 0)
    {
        split.skipBytes = within(maxLatency - taken - bytes, bytes);
        return split;
    }
    split.skipBytes = within(maxLatency - taken, bytes);
    split.tailBytes = within(latency - std::max<int64_t>(maxLatency, taken), bytes - split.skipBytes);
    return split;
}

int CAudioEffect::AppendToDataBuffers(const TBlock& block, int bytes)
{
    if (m_dataBuffers.empty())
        return AE_ERR_NOT_READY;

    int status = AE_OK;
    for (int index = 0; index < m_dataBuffers.Count() && status == AE_OK; ++index)
    {
        const uint32_t tag = block.channels ? block.channels->GetChannelFlags(index) : kPlainBufferTag;
        status = m_dataBuffers[index].Write(block.Channel(index), bytes, tag);
    }
    return status;
}

// Calculates the block from `skipBytes` on; the first `dryBytes` of that part keep the input.
int CAudioEffect::CalcBehind(const TBlock& block, int skipBytes, int dryBytes, CAEChannelSet* scratch)
{
    if (skipBytes >= block.bytes)
        return AE_OK;

    const CBlockTail tail(block, skipBytes);
    const TBlock saved{nullptr, dryBytes, scratch};
    CopyChannels(tail.block, saved, dryBytes);
    const int status = CalcAsynch(tail.block.buffer, tail.block.bytes, m_input.source, tail.block.channels);
    CopyChannels(saved, tail.block, dryBytes);
    return status;
}

int CAudioEffect::CalcInPlace(const TBlock& block, int requested)
{
    if (!CanProcess())
        return 0;
    if (requested == 0 && TestEffectFlags(EffectFlag::CalcInPlace))
        return AE_ERR_NULL_ARGUMENT;

    const CScopedValue calculating(m_calculating, true);
    const int status = RunDoCalc(block.buffer, requested, block.channels);
    return status == AE_OK ? requested : std::min(status, 0);
}

int CAudioEffect::CalcCollected(const TBlock& block, int requested)
{
    if (const int status = AppendToDataBuffers(block, requested); status < 0)
        return status;

    const int latency = GetLatencyBytes(/*withoutExtra*/ false, /*withoutPost*/ false);
    if (std::ranges::any_of(m_dataBuffers, [latency](const auto& buffer) { return buffer.GetReadable() < latency; }))
        return 0;

    const int status = CalcAsynch(nullptr, 0, m_input.source, block.channels);
    return status < 0 ? status : block.bytes;
}

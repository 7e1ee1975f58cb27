// The calculation of one block from the effect's own input.

#include "AudioEffects/Core/AudioEffect.h"
#include "AudioEffects/Core/OwningChannelSet.h"
#include "AudioEffects/Core/SampleLayout.h"
#include "AudioEffects/Core/ScopedValue.h"

namespace
{
/// Other threads learn what the data buffers hold once a block has left them, not while it works on them.
class CDeferredOwnBytes
{
public:
    explicit CDeferredOwnBytes(CDataBufferList& dataBuffers) : m_dataBuffers(dataBuffers) { Defer(true); }
    CDeferredOwnBytes(const CDeferredOwnBytes&) = delete;
    CDeferredOwnBytes& operator=(const CDeferredOwnBytes&) = delete;
    ~CDeferredOwnBytes() { Defer(false); }

private:
    void Defer(bool deferred)
    {
        for (CAEDataBuffer& dataBuffer : m_dataBuffers)
            dataBuffer.DeferOwnBytes(deferred);
    }

    CDataBufferList& m_dataBuffers;
};
} // namespace

int CAudioEffect::CalcAsynch(uint8_t* buffer, int bytes, const TFillSource* source, CAEChannelSet* channels)
{
    const TBlock given{buffer, channels ? channels->bytesPerChannel : bytes, channels};
    if (given.bytes == 0)
        return AE_EMPTY_BLOCK;
    const CWholeFrames wholeFrames(given, CallersFrameBytes());
    const TBlock& block = wholeFrames.block;
    if (block.ChannelCount() == 0 || (block.bytes < TBlock::kMinBytes && block.bytes != TBlock::kUnknownLength))
        return AE_ERR_NULL_ARGUMENT;
    if (!TestEffectFlags(EffectFlag::CalcAsynch) || GetEffectType() == EffectType::Virtual)
        return AE_ERR_FAILED;

    const CStreamClaim stream = EnterStream();
    if (!stream)
        return AE_ERR_NOT_READY;

    const CScopedValue calculating(m_calculating, true);
    const CScopedValue currentSource(m_input.source, source ? source : m_input.source);
    m_format.threadSlot = HostGetThreadSlot();
    if (const int status = CheckReadyToCalculate(); status < 0)
        return status;

    if (IsFormatClass(FormatFlag::Pull))
        CreateDataBuffers(block.ChannelCount(), block.bytes, Layout::Unset, /*allocate*/ false);
    OnBeforeBlock();
    return CalcClaimed(block);
}

int CAudioEffect::CallersFrameBytes() const
{
    return Layout::IsValid(m_layouts.dataBuffer) ? Layout::FrameBytes(m_layouts.dataBuffer) : 0;
}

int CAudioEffect::CheckReadyToCalculate()
{
    const bool pulls = IsFormatClass(FormatFlag::Pull);
    if (!GetSourceDescriptor() || !HasState(StateFlag::LocalPlaying) || GetState() != EffectState::Opened ||
        (pulls && !HasState(StateFlag::HasFillFunc)))
        return AE_ERR_NOT_READY;
    return pulls || IsFormatClass(FormatFlag::Collect | FormatFlag::Buffered) ? AE_OK : AE_ERR_BAD_FORMAT;
}

int CAudioEffect::CalcClaimed(const TBlock& block)
{
    // Whoever else is counted as busy is waiting for the exclusive section.
    bool process = ++m_updates.busyCount == 1 && CanProcess() && !HasState(StateFlag::Parked | StateFlag::SkipBlock);

    // An effect that has nothing to do passes dry. Once it is running it carries on, bypassed, to keep its delay.
    bool bypassForNow = false;
    if (process && GetEffectType() != EffectType::Chain)
    {
        const bool bypassed = IsBypassed();
        const bool active = IsActive();
        if (HasState(StateFlag::LocalStartDone))
            bypassForNow = !active && !bypassed;
        else
            process = active && !bypassed;
    }

    if (bypassForNow)
        SetBypassed(true);
    const CDeferredOwnBytes deferred(m_dataBuffers);
    const int status = CalcOrPass(block, process);
    if (bypassForNow)
        SetBypassed(false);

    --m_updates.busyCount;
    return status;
}

int CAudioEffect::CalcOrPass(const TBlock& block, bool process)
{
    if (block.bytes == TBlock::kUnknownLength)
        return process ? ProcessBlock(block, block.bytes) : AE_OK;

    // The caller's block is worked on in place, so the effect's own samples must fit into it.
    const TSampleLayout output = m_layouts.output;
    const TSampleLayout callers = m_layouts.dataBuffer;
    if (!CanWiden(output, callers))
        return AE_ERR_FAILED;

    const EffectType type = GetEffectType();
    const bool membersConvert = process && type == EffectType::Chain;
    // A chain or a wrapper counts the frames that it plays in the caller's layout, whether it calculates or passes dry.
    const bool countsWholeBlock = type == EffectType::Chain || type == EffectType::Wrapper;
    const bool takesWholeBlock = process && countsWholeBlock;
    const int inputBytes = takesWholeBlock ? block.bytes : ConvertByteCount(block.bytes, output, callers);
    if (inputBytes == 0)
        return AE_ERR_FAILED;

    const CScopedValue length(m_positions.blockInputBytes, inputBytes);
    const int status = process ? ProcessBlock(block, inputBytes)
                               : PassDry(block, inputBytes, countsWholeBlock ? block.bytes : inputBytes);
    if (!process && block.buffer && status >= 0)
        OnDryBlock({block.buffer, static_cast<size_t>(inputBytes)});
    if (membersConvert || output == callers)
        return status;
    // A block that failed holds silence, or what the effect made of it, in the effect's own layout: widened, it fills
    // the caller's block, which would else keep what an earlier block left in it.
    const int converted = block.channels ? ConvertChannelSetLayout(block.channels, block.bytes, output, callers)
                                         : ConvertLayoutInPlace(block.buffer, block.bytes, output, callers);
    return status < 0 ? status : converted;
}

int CAudioEffect::ProcessBlock(const TBlock& block, int inputBytes)
{
    if (!HasState(StateFlag::GlobalStartDone))
        OnGlobalPlayStart();
    if (!HasState(StateFlag::LocalStartDone))
        OnLocalPlayStart();

    SetState(EffectState::CalcAsynch);
    for (CAEDataBuffer& dataBuffer : m_dataBuffers)
        dataBuffer.StartPositionTracking();

    TCalcInfo info{.effectId = GetEffectID()};
    int status = CalcBuffer(block.buffer, inputBytes, info, block.channels);
    if (m_meters.afterEffect)
        MeterBlock(block);

    for (int index = 0; index < m_dataBuffers.Count(); ++index)
        status = SettleDataBuffer(index, info, status);
    if (m_input.context)
    {
        m_input.context->fillBuffer = nullptr;
        m_input.context->fillBytes = 0;
    }

    m_positions.bytesConsumed += std::max(inputBytes, 0);
    SetState(HasState(StateFlag::Parked) ? EffectState::Closed : EffectState::Opened);
    return status;
}

// At factor 1 a data buffer drops exactly one block for each block calculated. What the effect has read ahead stays as
// history, so that a dry pass can take over without a jump.
int CAudioEffect::SettleDataBuffer(int index, const TCalcInfo& info, int status)
{
    CAEDataBuffer& dataBuffer = m_dataBuffers[index];
    const bool wasFed = dataBuffer.GetPosition() > 0;
    dataBuffer.StopPositionTracking();

    // An engine reads in a rhythm of its own. When the tempo has just become 1 there is no history to even that out,
    // and dropping a whole block would lose input that it has yet to read.
    const int inputBytes = m_positions.blockInputBytes;
    const bool engineLags =
        m_input.context && m_input.context->enginesAllocated && dataBuffer.GetHistoryBytes() < inputBytes;
    if (!IsNear(info.factor, 1.0) || info.factorVaries || engineLags)
    {
        dataBuffer.ConsumeRead(CAEDataBuffer::kAllHistory);
        return status;
    }

    const bool pulls = IsFormatClass(FormatFlag::Pull);
    if (inputBytes == 0 || (pulls && m_input.bypassesDataBuffers))
        return status;
    if (!pulls && dataBuffer.HasUnderrun())
        return AE_ERR_UNDERRUN;

    if (status < 0)
        return status;

    // The source stays in step even when the effect took nothing from it.
    const TConsumeScale inFrames{.unit = Layout::FrameBytes(m_layouts.output)};
    const int pulled = pulls && !wasFed ? PullIntoDataBuffer(index, inputBytes, 0) : AE_OK;
    if (pulled >= 0)
    {
        dataBuffer.ConsumeRead(inputBytes, inFrames);
        return status;
    }

    // A block that read all of its input is complete although the source has nothing more to give: it has been
    // played, and must not come again. One that found less played silence, and keeps its input for a later try.
    if (dataBuffer.GetHistoryBytes() < inputBytes)
        return pulled;
    dataBuffer.ConsumeRead(inputBytes, inFrames);
    return status;
}

int CAudioEffect::PassDry(const TBlock& block, int inputBytes, int countedBytes)
{
    if (HasState(StateFlag::LocalStartDone) && !HasState(StateFlag::Exclusive))
        OnLocalPlayStop();
    else if (!HasState(StateFlag::Exclusive) && KeepsReadAheadForNextBlock())
        OnDryPassUnstarted();
    RewindDataBuffers();
    if (m_dataBuffers.Count() != block.ChannelCount() || HasUnevenDataBuffers())
        return AE_OK;

    // Input that was read ahead comes first, then the source.
    const int held = m_dataBuffers[0].GetReadable();
    const int copied = std::min(held, inputBytes);
    if (copied > 0)
        ReadDataBuffers({block.buffer, copied, block.channels});

    // What was read ahead was taken in when it came, and the fill counts what the source delivers now.
    const int status = [&] {
        const CBlockTail rest({block.buffer, inputBytes, block.channels}, copied);
        return FetchInput(rest.block);
    }();
    m_positions.bytesConsumed += countedBytes;
    if (copied == 0)
        return status;

    // A fill that fails takes none of what was read ahead either: the block is the silence of a failed fill, and that
    // input is still the next to play once the source delivers again.
    for (CAEDataBuffer& dataBuffer : m_dataBuffers)
    {
        if (status >= 0)
            dataBuffer.ConsumeRead(copied);
        else
            dataBuffer.DropUnread();
    }
    if (status < 0 && block.buffer)
        MyMemZero(block.buffer, copied);
    if (status < 0 && block.channels)
        block.channels->ZeroFirstBytes(copied);
    return status;
}

// The framework has no meter of its own to feed.
int CAudioEffect::MeterBlock(const TBlock& block) const
{
    if (!block.buffer || block.bytes == 0)
        return AE_ERR_BAD_VALUE;
    return m_meters.afterEffect ? AE_ERR_NOT_READY : AE_OK;
}

int CAudioEffect::CalcBuffer(uint8_t* buffer, int bytes, TCalcInfo&, CAEChannelSet* channels)
{
    const int status = PrepareCalcBuffer(buffer, bytes, channels);
    return status < 0 ? status : RunDoCalc(buffer, bytes, channels);
}

int CAudioEffect::RunDoCalc(uint8_t* buffer, int bytes, CAEChannelSet* channels)
{
    if (!TestEffectFlags(EffectFlag::CalcInPlace))
        return AE_ERR_FAILED;

    const EffectState before = GetState();
    SetState(EffectState::Calc);
    const int status = DoCalc(buffer, bytes, channels);
    SetState(HasState(StateFlag::Parked) ? EffectState::Closed : before);
    return status;
}

int CAudioEffect::CheckCalcArguments(const uint8_t* buffer, int bytes, const CAEChannelSet* channels)
{
    if (!channels)
        return buffer && bytes > 0 ? AE_OK : AE_ERR_BAD_ARGUMENT;

    const EffectType type = GetEffectType();
    if ((type == EffectType::Plain || type == EffectType::CompoundChain) &&
        !TestEffectFlags(EffectFlag::AcceptsChannelSets))
        return AE_ERR_FAILED;
    return channels->CountChannels() > 0 && bytes > 0 && bytes <= channels->bytesPerChannel ? AE_OK
                                                                                            : AE_ERR_BAD_ARGUMENT;
}

int CAudioEffect::PrepareCalcBuffer(uint8_t* buffer, int bytes, CAEChannelSet* channels)
{
    if (const int status = CheckCalcArguments(buffer, bytes, channels); status < 0)
        return status;
    if (IsFormatClass(FormatFlag::Pull))
        return FillInput(buffer, bytes);
    if (!IsFormatClass(FormatFlag::Collect | FormatFlag::Buffered))
        return AE_ERR_MISSING;

    if (channels)
    {
        COwningChannelSet input;
        ReadInput(bytes, /*rewind*/ false, &input);
        channels->CopyInto(&input, nullptr, 0, bytes);
        return AE_OK;
    }

    const uint8_t* input = ReadInput(bytes);
    if (input)
        MyMemCopy(buffer, input, bytes);
    return input ? AE_OK : AE_ERR_MISSING;
}

// Latency and play positions.

#include "AudioEffects/Core/AudioEffect.h"
#include "AudioEffects/Core/EffectOperations.h"
#include "AudioEffects/Core/SampleLayout.h"

namespace
{
int FramesOf(int bytes, TSampleLayout layout)
{
    // Rounds down, so a block shorter than one frame counts as 0 frames. The check also keeps an
    // invalid layout out of the division.
    return Layout::IsValid(layout) ? bytes / Layout::FrameBytes(layout) : 0;
}

/// Leaves an unknown latency unknown.
int LatencyBytes(int frames, TSampleLayout layout)
{
    if (frames < 0 || layout == Layout::Unset)
        return kUnknownLatency;
    // Multiplied in 64 bits and capped at half the int range, which leaves headroom for the extra
    // or post latency added later.
    return static_cast<int>(std::min<int64_t>(int64_t{frames} * Layout::FrameBytes(layout), INT_MAX / 2));
}

int OrZero(int latency)
{
    return std::max(latency, 0);
}

// A member whose latency is unknown adds 0, so it cannot reduce the sum of the others.
template <typename TAsk>
int SumOverMembers(IAudioEffect& effect, TAsk ask)
{
    int sum = 0;
    ForEachMember(effect, [&](IAudioEffect& member) { sum += OrZero(ask(member)); });
    return sum;
}
} // namespace

// Fills the query from the given format or, without one, from m_format. The flags and context kind
// are set even on failure, which also covers a missing context kind and a playing effect without a
// usable block length.
int CAudioEffect::BuildLatencyQuery(TLatencyQuery& query, TAudioFormat* format)
{
    TAudioFormat& block = format ? *format : m_format;
    TSampleLayout layout = block.layout;
    // An unset layout is replaced by the OutputLayout property, which already allows for folding;
    // a set one has its stereo bit removed here.
    if (layout == Layout::Unset)
        layout = ReadProperty(*this, Property::OutputLayout);
    else if (FoldsToMono(block))
        layout &= ~Layout::StereoBit;

    query.buffered = block.flags & FormatFlag::Buffered;
    query.contextKind = block.contextKind;
    if (layout == Layout::Unset)
        return AE_ERR_MISSING;

    if (block.blockBytes > 0)
        query.blockFrames = FramesOf(block.blockBytes, layout);
    else
        block.blockBytes = -1;
    if (block.minBlockBytes >= 0)
        query.minBlockFrames = FramesOf(block.minBlockBytes, layout);
    else
        block.minBlockBytes = -1;

    // Before playback a missing block length is tolerated; during playback it makes the query
    // fail.
    const bool lacksBlockLength = query.blockFrames <= 0 && HasState(StateFlag::LocalPlaying);
    return query.contextKind == ContextKind::None || lacksBlockLength ? AE_ERR_MISSING : AE_OK;
}

int CAudioEffect::OnGetLatency(TLatencyQuery& query)
{
    query.frames = query.maxFrames = 0;
    return 0;
}

// Returns the effect's own latency in frames and remembers it. A negative result means either that
// no query could be built or that OnGetLatency answered so.
int CAudioEffect::QueryLatency(TLatencyInfo* info)
{
    if (info)
        *info = {};

    TLatencyQuery query;
    if (BuildLatencyQuery(query) < 0)
        return AE_ERR_NOT_READY;

    const int frames = m_latency.ownFrames = OnGetLatency(query);
    if (info)
        *info = {frames, query.maxFrames, query.rangeFlag};
    return frames;
}

// Recalculates the stored latency, including that of the members for a chain. An effect that is
// neither forced, nor processing, nor tracking its latency gets the default values instead.
int CAudioEffect::UpdateLatency(bool force)
{
    const bool processes = CanProcess() && (HasState(StateFlag::LocalStartDone) || (!IsBypassed() && IsActive()));
    const bool asks = force || processes || HasSwitchBits(Switch::TracksLatency);
    const EffectType type = GetEffectType();

    TLatencyInfo info;
    if (asks && QueryLatency(&info) >= 0)
    {
        // Each member updates its own stored latency while it is being summed, so one call on a
        // chain refreshes all the members it visits.
        if (type == EffectType::Chain)
            info.frames += SumOverMembers(*this, [](auto& member) { return member.UpdateLatency(false); });
        // Types other than Chain and Virtual replace an unknown maximum: a wrapper by 0, the rest
        // by their current latency.
        if (info.maxFrames == kUnknownLatency && type != EffectType::Chain && type != EffectType::Virtual)
            info.maxFrames = type == EffectType::Wrapper ? 0 : info.frames;
        m_latency.boundFrames = info.frames;
    }
    else
    {
        // QueryLatency may have filled info before answering with a negative latency, so it has to
        // be reset here.
        info = {};
    }

    const int bytes = LatencyBytes(info.frames, m_layouts.dataBuffer);
    // The extra latency was set for the previous values. It is dropped when the frames change, and
    // also when only the layout changes and the same frames take up a different number of bytes.
    if (info.frames != m_latency.frames || bytes != m_latency.bytes)
        m_latency.extraBytes = kUnknownLatency;
    m_latency.frames = info.frames;
    m_latency.bytes = bytes;
    m_latency.maxFrames = info.maxFrames;
    m_latency.maxBytes = LatencyBytes(info.maxFrames, m_layouts.dataBuffer);
    m_latency.rangeFlag = info.rangeFlag;
    return info.frames;
}

// Stores the larger of the summed current latency and the effect's own maximum. With 256 frames of
// its own, 512 from members and a maximum of 600, the bound is 768. CompoundChain and Wrapper
// leave the members out.
int CAudioEffect::UpdateLatencyBound()
{
    TLatencyInfo info;
    if (QueryLatency(&info) < 0)
        return m_latency.boundFrames = kUnknownLatency;

    const EffectType type = GetEffectType();
    if (type != EffectType::CompoundChain && type != EffectType::Wrapper)
        info.frames += SumOverMembers(*this, [](auto& member) { return member.UpdateLatencyBound(); });
    return m_latency.boundFrames = std::max(info.frames, info.maxFrames);
}

int CAudioEffect::ResetLatency(bool force)
{
    // The effect's own latency and the bound survive; the other fields return to their defaults.
    // During playback this needs force or an effect that was never enabled.
    if (force || !HasState(StateFlag::LocalPlaying) || HasState(StateFlag::NeverEnabled))
        m_latency = {.ownFrames = m_latency.ownFrames, .boundFrames = m_latency.boundFrames};
    return m_latency.frames;
}

int CAudioEffect::GetLatency(bool update, bool raw)
{
    if (update)
        UpdateLatency(/*force*/ false);
    // Raw lets the caller tell an unknown latency from a real 0; otherwise both read as 0.
    return raw ? m_latency.frames : OrZero(m_latency.frames);
}

int CAudioEffect::GetOwnLatency(bool raw)
{
    return raw ? m_latency.ownFrames : OrZero(m_latency.ownFrames);
}

// The base value goes in as stored, even if unknown, while unknown extra or post parts count as 0.
// TopUpDataBuffer absorbs a negative sum by taking a maximum with the requested bytes.
int CAudioEffect::GetLatencyBytes(bool withoutExtra, bool withoutPost)
{
    return m_latency.bytes + (withoutExtra ? 0 : OrZero(m_latency.extraBytes)) +
           (withoutPost ? 0 : OrZero(m_latency.postBytes));
}

int CAudioEffect::GetMaxLatencyBytes(bool withoutExtra) const
{
    return m_latency.maxBytes + (withoutExtra ? 0 : OrZero(m_latency.extraBytes));
}

int CAudioEffect::SetExtraLatency(int bytes)
{
    // Anything lower becomes the one unknown value, which the sums above count as 0.
    return m_latency.extraBytes = std::max(bytes, kUnknownLatency);
}

int CAudioEffect::GetBufferedBytes(int index)
{
    if (index < 0 || index >= m_dataBuffers.Count())
        return 0;
    // Input handed back by another path plays with the output; the effect delays nothing by it. The audio thread may
    // be changing the buffer meanwhile, so the count is the one that it left after its last change.
    return ConvertByteCount(m_dataBuffers[index].GetOwnBytes(), m_layouts.input, m_layouts.output);
}

int CAudioEffect::GetLatencyFrames()
{
    // GetBufferedBytes has already converted its count to the input layout, so the same layout
    // must be used for the division.
    return FramesOf(GetBufferedBytes(0), m_layouts.input);
}

int64_t CAudioEffect::GetPlayPosition(PlayPosition which)
{
    // Without a start frame the position is -1 and no division takes place. With a start at 100,
    // 800 bytes consumed and 8-byte frames, it is 200.
    const auto frame = [this](TSampleLayout layout) -> int64_t {
        const int64_t start = m_positions.startFrame;
        return start < 0 ? -1 : start + m_positions.bytesConsumed / Layout::FrameBytes(layout);
    };

    switch (which)
    {
    case PlayPosition::BytesTaken:
        return m_positions.bytesTaken;
    case PlayPosition::BytesConsumed:
        return m_positions.bytesConsumed;
    case PlayPosition::StartFrame:
        return m_positions.startFrame;
    case PlayPosition::OutputFrame:
        return frame(m_layouts.dataBuffer);
    case PlayPosition::InputFrame:
        return frame(m_layouts.input);
    }
    return -1;
}

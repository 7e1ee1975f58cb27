// Starting and stopping play, and preparing the engine.

#include "AudioEffects/Core/AudioEffect.h"
#include "AudioEffects/Core/EffectOperations.h"

namespace
{
constexpr uint32_t kStreamFlags = StateFlag::MembersSwitched | StateFlag::RestartRequested | StateFlag::RestartPending |
                                  StateFlag::ReconfigureRequested | StateFlag::HostMark | StateFlag::RestartMidStream;

/// The one effect of the family whose queued changes are applied when its stream ends.
constexpr TEffectID kAppliesChangesAtStop = 240;
} // namespace

int CAudioEffect::GlobalPlayStart(TAudioFormat* format)
{
    const CEffectLockGuard lock(*this, LockOperation::GlobalPlayStart);
    if (GetState() != EffectState::Opened)
        return HasState(StateFlag::Parked) ? AE_OK : AE_ERR_NOT_OPENED;
    if (HasState(StateFlag::GlobalPlaying))
        return AE_OK;
    if (!format || TakeOverFormat(*format) < 0)
        return AE_ERR_BAD_FORMAT;

    SetStateFlags(StateFlag::GlobalPlaying);
    const int status = OnGlobalPlayStart();
    if (status < 0)
    {
        ClearStateFlags(StateFlag::GlobalPlaying);
        return status;
    }
    return m_format.createDataBuffers && CreateBuffersAtStart() > 0 && IsEnabled() ? Prepare() : status;
}

int CAudioEffect::TakeOverFormat(TAudioFormat& format)
{
    const TAudioFormat before = m_format;
    format.blockBytes = std::max(format.blockBytes, format.minBlockBytes);
    SetFormat(&format);

    m_format.flags |= before.flags & FormatFlag::MadeByEffect;
    if ((m_format.flags & FormatFlag::KeepBufferCount) && TestEffectFlags(EffectFlag::KeepsBufferCount) &&
        GetEffectType() != EffectType::Wrapper)
        m_format.dataBufferCount = before.dataBufferCount;

    if (format.sampleRate > 0 && format.sampleRate != m_sampleRate)
    {
        m_sampleRate = format.sampleRate;
        RequestConfigurationUpdate(ConfigChange::SampleRate);
    }
    if (format.sampleRate > 0 && format.sampleRate != ReadProperty(*this, Property::SampleRate))
        SetProperty(Property::SampleRate, format.sampleRate);

    return CheckSampleFormat(m_format.flags, /*asGiven*/ true) ? AE_OK : AE_ERR_BAD_FORMAT;
}

int CAudioEffect::CreateBuffersAtStart()
{
    if (UpdateLatencyBound() < 0)
        return 0;

    if (m_format.layout != Layout::Unset)
        SetProperty(Property::InputLayout, m_format.layout);
    return CreateDataBuffers(m_format.dataBufferCount, m_format.blockBytes, m_format.layout, /*allocate*/ true);
}

int CAudioEffect::OnGlobalPlayStart()
{
    if (HasState(StateFlag::GlobalStartDone))
        return AE_OK;

    const int status = DoGlobalPlayStart();
    if (status < 0)
        return status;

    SetStateFlags(StateFlag::GlobalStartDone);
    ApplyPendingChanges();
    if (m_format.contextKind != ContextKind::Mono || GetEffectType() != EffectType::Wrapper)
    {
        const int count = m_format.dataBufferCount;
        SetupDataBuffers(count >= 1 && count <= CDataBufferList::kMaxCount ? count : 1, m_format.blockBytes, false);
    }
    return status;
}

int CAudioEffect::GlobalPlayStop()
{
    const CStreamClaim claim = ClaimStream();
    if (!claim)
        return AE_ERR_NOT_OPENED;

    const CEffectLockGuard lock(*this, LockOperation::GlobalPlayStop);
    if (HasState(StateFlag::LocalPlaying))
        LocalPlayStop();

    const int status = HasState(StateFlag::GlobalPlaying) ? OnGlobalPlayStop() : AE_OK;
    ClearStateFlags(StateFlag::GlobalPlaying);
    FreeDataBuffers();
    ResetLatency(/*force*/ true);
    m_latency.boundFrames = kUnknownLatency;
    m_format.threadSlot = 0;
    return status;
}

int CAudioEffect::OnGlobalPlayStop()
{
    if (!HasState(StateFlag::GlobalStartDone))
        return AE_OK;

    const int status = StopOwnGlobalPlay();
    ForEachMember(*this, [](IAudioEffect& member) { member.OnGlobalPlayStop(); });
    return status;
}

int CAudioEffect::StopOwnGlobalPlay()
{
    if (!HasState(StateFlag::GlobalStartDone))
        return AE_OK;

    const int status = DoGlobalPlayStop();
    ClearStateFlags(StateFlag::GlobalStartDone);
    return status;
}

int CAudioEffect::LocalPlayStart(uint32_t flags)
{
    const CStreamClaim claim = ClaimStream();
    if (!claim)
        return HasState(StateFlag::LocalPlaying) ? AE_OK : AE_ERR_NOT_OPENED;

    const CEffectLockGuard lock(*this, LockOperation::LocalPlayStart);
    const int status = StartStream(flags);
    ResetPositions();
    ClearStateFlags(kStreamFlags);
    return status;
}

int CAudioEffect::StartStream(uint32_t flags)
{
    if (!HasState(StateFlag::GlobalPlaying))
        return AE_ERR_NOT_READY;
    if (HasState(StateFlag::LocalPlaying))
        return AE_OK;
    // Input that cannot be widened still leaves the latency known to the host.
    const int layoutStatus = CheckLayouts();
    if (layoutStatus < 0 && layoutStatus != AE_ERR_MISSING)
        return layoutStatus;

    if (!(flags & PlayFlag::KeepLatency))
    {
        UpdateLatency(/*force*/ false);
        if (m_latency.boundFrames == kUnknownLatency)
            UpdateLatencyBound();
    }
    if (layoutStatus < 0)
        return layoutStatus;
    if (m_format.createDataBuffers && IsEnabled() && !HasState(StateFlag::Prepared))
        Prepare();

    SetStateFlags(StateFlag::LocalPlaying);
    const int status = IsEnabled() && !IsBypassed() && IsActive() ? OnLocalPlayStart() : AE_OK;
    if (status < 0)
        ClearStateFlags(StateFlag::LocalPlaying);
    return std::min(status, AE_OK);
}

int CAudioEffect::CheckLayouts()
{
    const TSampleLayout input = ReadProperty(*this, Property::InputLayout);
    const TSampleLayout block = ReadProperty(*this, Property::DataBufferLayout);
    if ((IsFormatClass(FormatFlag::InPlace) && input != block) || (Layout::IsFloat(input) && !Layout::IsFloat(block)))
        return AE_ERR_FAILED;
    if (input == Layout::Unset || block == Layout::Unset)
        return AE_ERR_BAD_ARGUMENT;

    // Only input that is pulled can be widened on its way in.
    return HasState(StateFlag::HasFillFunc) || UpdateOutputLayout(input) == input ? AE_OK : AE_ERR_MISSING;
}

void CAudioEffect::ResetPositions()
{
    m_positions = {.startFrame = m_positions.startFrame};
}

int CAudioEffect::OnLocalPlayStart()
{
    if (HasState(StateFlag::LocalStartDone))
        return AE_OK;

    if (!HasState(StateFlag::Prepared))
    {
        if (Prepare() < 0)
            return AE_ERR_NOT_READY;
        SetStateFlags(StateFlag::FreshlyPrepared);
    }

    const int status = DoLocalPlayStart();
    ClearStateFlags(StateFlag::FreshlyPrepared);
    if (status >= 0)
        SetStateFlags(StateFlag::LocalStartDone);
    return status;
}

int CAudioEffect::LocalPlayStop()
{
    const CStreamClaim claim = ClaimStream();
    if (!claim)
        return AE_ERR_NOT_OPENED;

    const CEffectLockGuard lock(*this, LockOperation::LocalPlayStop);
    if (!HasState(StateFlag::LocalPlaying))
        return AE_OK;

    if (GetEffectID() == kAppliesChangesAtStop)
        ApplyPendingChanges();
    OnLocalPlayStop();
    ClearStateFlags(StateFlag::LocalPlaying);

    // The engine lives in the fill context, so it goes before the source does.
    if (HasState(StateFlag::Prepared))
        Unprepare();
    const int status = RemoveInputSource();

    for (CAEDataBuffer& dataBuffer : m_dataBuffers)
        dataBuffer.Free();
    m_layouts.input = m_layouts.dataBuffer = Layout::Unset;
    m_format.threadSlot = 0;
    return status;
}

int CAudioEffect::OnLocalPlayStop()
{
    if (!HasState(StateFlag::LocalStartDone))
        return AE_OK;

    const int status = StopOwnLocalPlay();
    ForEachMember(*this, [](IAudioEffect& member) { member.OnLocalPlayStop(); });
    return status;
}

int CAudioEffect::StopOwnLocalPlay()
{
    if (!HasState(StateFlag::LocalStartDone))
        return AE_OK;

    const int status = DoLocalPlayStop();
    RewindDataBuffers();
    ClearStateFlags(StateFlag::LocalStartDone | StateFlag::RestartPending | StateFlag::ReconfigureRequested);
    return status;
}

int CAudioEffect::Prepare()
{
    if (OnValidate() < 0)
        return AE_ERR_NOT_READY;

    SetStateFlags(StateFlag::Exclusive);
    const bool prepared = HasState(StateFlag::Prepared) || OnPrepare() >= 0;
    if (prepared)
        SetStateFlags(StateFlag::Prepared);
    EndPreparationStep();
    return prepared ? AE_PREPARED : AE_ERR_NOT_READY;
}

int CAudioEffect::Unprepare()
{
    SetStateFlags(StateFlag::Exclusive);
    const int status = OnUnprepare();
    EndPreparationStep();
    if (status >= 0)
        ClearStateFlags(StateFlag::Prepared);
    return status;
}

// A preparation shares its flag with the exclusive section, which may be open around it.
void CAudioEffect::EndPreparationStep()
{
    if (m_updates.exclusiveCount == 0)
        ClearStateFlags(StateFlag::Exclusive);
}

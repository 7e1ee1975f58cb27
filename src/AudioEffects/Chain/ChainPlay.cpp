#include "AudioEffects/Chain/AudioEffChain.h"
#include "AudioEffects/Core/FillSource.h"

#include <bit>
#include <ranges>

namespace
{
/// Format flags that are meant for the chain alone.
constexpr uint32_t kChainOnlyFlags = 0xE;
constexpr uint32_t kQueuedClasses = FormatFlag::Collect | FormatFlag::Buffered;

/// Stops every member that is playing, and answers the first failure.
int StopMembers(const CMRList<IAudioEffect>& members, uint32_t playing, int (AE_CALL IAudioEffect::*stop)())
{
    int status = AE_OK;
    for (IAudioEffect* member : members.Walk())
    {
        if (!member->CheckStateFlag(playing))
            continue;

        const int answer = (member->*stop)();
        if (status >= 0)
            status = answer;
    }
    return status;
}
} // namespace

int CAudioEffChain::GlobalPlayStart(TAudioFormat* format)
{
    const CStreamClaim claim = ClaimStream();
    const CEffectLockGuard lock(*this, LockOperation::ChainGlobalPlayStart);

    TAudioFormat memberFormat = format ? *format : TAudioFormat();
    int status = format ? PrepareMemberFormat(memberFormat, true) : AE_OK;
    if (memberFormat.contextKind != ContextKind::None)
        PropagateLayouts(true, Layout::Unset, Layout::Unset);
    if (GetEffectType() == EffectType::Wrapper)
        OnKind4GlobalPlayStart();

    for (IAudioEffect* member : m_members.Walk())
    {
        if (status >= 0)
            status = member->GlobalPlayStart(format ? &memberFormat : nullptr);
    }
    if (status >= 0)
        status = CAudioEffect::GlobalPlayStart(format);

    if (status < 0)
    {
        StopMembers(m_members, StateFlag::GlobalPlaying, &IAudioEffect::GlobalPlayStop);
        CAudioEffect::GlobalPlayStop();
    }
    return status;
}

int CAudioEffChain::GlobalPlayStop()
{
    const CStreamClaim claim = ClaimStream();
    if (!claim)
        return AE_ERR_NOT_OPENED;

    // What a block was to wind down, the stop does.
    m_relayMember = nullptr;
    {
        const std::scoped_lock lock(m_windDownLock);
        m_pendingWindDown = 0;
        m_sparedFromWindDown.clear();
    }
    const int membersStatus = StopMembers(m_members, StateFlag::GlobalPlaying, &IAudioEffect::GlobalPlayStop);
    const int ownStatus = CAudioEffect::GlobalPlayStop();
    const int status = membersStatus < 0 ? membersStatus : ownStatus;
    if (status >= 0)
        ProcessDeferredDeletes();
    return status;
}

int CAudioEffChain::LocalPlayStart(uint32_t flags)
{
    const CStreamClaim claim = ClaimStream();
    const CEffectLockGuard lock(*this, LockOperation::ChainLocalPlayStart);
    PropagateLayouts(false, Layout::Unset, Layout::Unset);

    int status = CAudioEffect::LocalPlayStart(flags);
    if (status >= 0)
        status = StartMemberStreams(flags);
    if (status < 0)
        CAudioEffect::LocalPlayStop();

    MarkFillContext();
    return status;
}

// All members start, or none.
int CAudioEffChain::StartMemberStreams(uint32_t flags)
{
    const std::vector<IAudioEffect*> members = ListMembers();
    for (size_t index = 0; index < members.size(); ++index)
    {
        IAudioEffect& member = *members[index];
        TEffectSource link{this, &member};
        const TFillSource source{.type = SourceType::Effect, .data = &link, .dataBytes = sizeof link};

        int status = AE_OK;
        if (FeedsMembers())
            status = member.SetAsynchFillFunc(&source, m_positions.startFrame, EffectSourceFillCallback);
        if (status >= 0)
            status = member.LocalPlayStart(flags);
        if (status >= 0)
            continue;

        while (index > 0)
            members[--index]->LocalPlayStop();
        return status;
    }
    return AE_OK;
}

int CAudioEffChain::LocalPlayStop()
{
    const CStreamClaim claim = ClaimStream();
    if (!claim)
        return AE_ERR_NOT_OPENED;

    const int status = StopMembers(m_members, StateFlag::LocalPlaying, &IAudioEffect::LocalPlayStop);
    return status < 0 ? status : CAudioEffect::LocalPlayStop();
}

int CAudioEffChain::PropagateLayouts(bool wire, TSampleLayout input, TSampleLayout output)
{
    const auto settle = [this](Property key, TSampleLayout given, TSampleLayout own) {
        if (given != Layout::Unset && own == Layout::Unset)
            SetProperty(key, given);
        return given != Layout::Unset ? given : own;
    };
    input = settle(Property::InputLayout, input, m_layouts.input);
    output = settle(Property::DataBufferLayout, output, m_layouts.dataBuffer);
    if (input == Layout::Unset || output == Layout::Unset)
        return AE_ERR_NOT_READY;

    const CEffectLockGuard lock(*this, LockOperation::ChainLocalPlayStart);
    const bool feeds = FeedsMembers(wire);
    TSampleLayout layout = input;
    for (IAudioEffect* member : m_members.Walk())
    {
        const TSampleLayout taken = layout;
        if (feeds)
            layout = member == m_members.Back() ? output : member->GetSupportedLayout(taken);
        member->SetProperty(Property::InputLayout, taken);
        member->SetProperty(Property::DataBufferLayout, layout);
    }
    return AE_OK;
}

// Turns a chain's format into its members'. Unless `anyClass`, only the classes of the chain's own format count.
int CAudioEffChain::PrepareMemberFormat(TAudioFormat& format, bool anyClass) const
{
    format.flags &= ~kChainOnlyFlags;
    const uint32_t classes = format.flags & FormatFlag::ClassMask;
    if (!std::has_single_bit(anyClass ? classes : classes & m_format.flags))
        return AE_ERR_FORMAT_CLASS;
    return (classes & kQueuedClasses) && (classes & ~kQueuedClasses) ? AE_ERR_BAD_FORMAT : AE_OK;
}

// Whether the members pull their input from the chain, as opposed to working on its block in place.
bool CAudioEffChain::FeedsMembers(bool assumeSource) const
{
    return (IsFormatClass(FormatFlag::Pull) && (assumeSource || HasState(StateFlag::HasFillFunc))) ||
           std::has_single_bit(m_format.flags & kQueuedClasses);
}

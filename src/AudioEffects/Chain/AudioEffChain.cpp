#include "AudioEffects/Chain/AudioEffChain.h"

#include "AudioEffects/Core/EffectFactory.h"
#include "AudioEffects/Core/FillSource.h"
#include "AudioEffects/Core/ScopedValue.h"

namespace
{
/// Longer than a block should take, and short enough for a user not to notice.
constexpr int kEditWaitMilliseconds = 100;
} // namespace

CEffectRef ReferenceRealEffect(IAudioEffect* effect)
{
    if (!effect)
        return nullptr;
    return CEffectRef(effect->GetEffectType() == EffectType::Virtual ? effect->GetRealEffect() : effect->Duplicate(0));
}

thread_local CAudioEffChain::CEditSession* CAudioEffChain::CEditSession::s_innermost = nullptr;

CAudioEffChain::CEditSession* CAudioEffChain::CEditSession::Outermost()
{
    CEditSession* session = s_innermost;
    while (session && session->m_outer)
        session = session->m_outer;
    return session;
}

bool CAudioEffChain::CEditSession::HasWaitedInVain()
{
    const CEditSession* outermost = Outermost();
    return outermost && outermost->m_waitedInVain;
}

void CAudioEffChain::CEditSession::NoteWaitInVain()
{
    if (CEditSession* outermost = Outermost())
        outermost->m_waitedInVain = true;
}

CAudioEffChain::CEdit::CEdit(CAudioEffChain& chain, int operation, bool lock)
    : m_chain(chain), m_claim(ClaimBetweenBlocks(chain))
{
    if (lock)
        m_lock.emplace(chain, operation);
}

CAudioEffChain::CEdit::~CEdit() = default;

CAudioEffect::CStreamClaim CAudioEffChain::CEdit::ClaimBetweenBlocks(CAudioEffChain& chain)
{
    // One look is enough to see whether the block that was waited for has ended since.
    CStreamClaim claim = chain.ClaimStream(CEditSession::HasWaitedInVain() ? 0 : kEditWaitMilliseconds);
    if (!claim)
        CEditSession::NoteWaitInVain();
    return claim;
}

void CAudioEffChain::CEdit::WindDown(bool global) const
{
    if (!IsBetweenBlocks())
    {
        const std::scoped_lock lock(m_chain.m_windDownLock);
        if (!m_chain.m_pendingWindDown)
            m_chain.m_sparedFromWindDown.clear();
        m_chain.m_pendingWindDown |= global ? LocalWindDown | GlobalWindDown : LocalWindDown;
        return;
    }

    {
        const CScopedValue editing(m_chain.m_windsDownForEdit, true);
        m_chain.OnLocalPlayStop();
    }
    if (global)
        m_chain.OnGlobalPlayStop();
}

void CAudioEffChain::CEdit::LetGo(IAudioEffect& member) const
{
    IAudioEffect* relay = &member;
    m_chain.m_relayMember.compare_exchange_strong(relay, nullptr);

    // A chain that feeds this one looks at the members in the course of its own blocks, too.
    const CAsynchFillContext* context = m_chain.m_input.context;
    if (!IsBetweenBlocks() ||
        (m_chain.HasState(StateFlag::LocalPlaying) && context && GetEffectSource(context->source)))
        m_chain.m_lingering.AddTail(member.Duplicate(0));
}

CAudioEffChain::CAudioEffChain(const TAudioFormat* format)
    : CAudioEffChain(0, EffectFlag::CalcAsynch | EffectFlag::CalcInPlace, format)
{
}

CAudioEffChain::CAudioEffChain(uint32_t switchMask, uint32_t effectFlags, const TAudioFormat* format)
    : CAudioEffect(switchMask, effectFlags, format), m_members(ListCursors::PerThread, GetHost())
{
}

CAudioEffChain::~CAudioEffChain()
{
    // There is no later run to leave anything to, so the host is not asked whether this thread may delete.
    m_members.SetProvider(nullptr);
    DiscardMembers(ListMembers());
    ProcessDeferredDeletes();

    // No block runs through a chain that is being destroyed, so nothing can stand on what is left.
    ReleaseLingering();
    for (IAudioEffect* member : m_members.GetParked())
    {
        // Those that others hold go with their last release. One that nobody holds has no later release to go with;
        // it refuses only while a block that began before it left is still calculating it, and must then be left.
        if (!IsUnused(*member))
            Unpark(*member);
        else if (m_members.TakeFromGraveyard(member))
            DeleteParked(*member);
    }
}

int CAudioEffChain::Release(bool force)
{
    if (force || (!HasState(StateFlag::Parked) && GetRefCount() == 1))
    {
        // A release that is refused because a block is running must leave the members alone.
        const CEdit edit(*this, LockOperation::ChainRelease);
        if (edit.IsBetweenBlocks() && (HasState(StateFlag::Parked) || GetState() == EffectState::Opened))
            RemoveAllEffects(false);
    }
    return CAudioEffect::Release(force);
}

uint32_t CAudioEffChain::Reset()
{
    for (IAudioEffect* member : m_members.Walk())
        member->Reset();
    return SetStateFlags(StateFlag::Changed);
}

void CAudioEffChain::SetHost(IAudioEffectHost* host)
{
    const uint32_t flags = GetEffectType() == EffectType::Wrapper ? FindFlag::InsideWrappers : 0;
    ForEachMatch(*this, EffectId::Any, flags | FindFlag::ExistingOnly,
                 [host](IAudioEffect& effect) { effect.SetHost(host); });
    StoreHost(host);
    m_members.SetProvider(host);
}

int CAudioEffChain::CloseDialog(IAudioEffect* chain)
{
    int closed = 0;
    for (IAudioEffect* member : m_members.Walk())
        closed += member->CloseDialog(chain);
    return closed;
}

std::vector<IAudioEffect*> CAudioEffChain::ListMembers() const
{
    std::vector<IAudioEffect*> members;
    for (IAudioEffect* member : m_members.Walk())
        members.push_back(member);
    return members;
}

IAudioEffect* CAudioEffChain::CreateMember(TEffectID id)
{
    TAudioFormat format = m_format;
    return CreateAudioEffect(id, &format, 0, GetHost());
}

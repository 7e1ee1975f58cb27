#include "AudioEffects/Chain/AudioEffChain.h"

#include "AudioEffects/Core/EffectFactory.h"
#include "AudioEffects/Core/FillSource.h"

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

thread_local const CAudioEffChain::CEdit* CAudioEffChain::CEdit::s_innermost = nullptr;

CAudioEffChain::CEdit::CEdit(CAudioEffChain& chain, int operation, bool lock)
    : m_chain(chain), m_outer(s_innermost), m_claim(chain.ClaimStream(Patience(chain, s_innermost)))
{
    if (lock)
        m_lock.emplace(chain, operation);
    s_innermost = this;
}

CAudioEffChain::CEdit::~CEdit()
{
    s_innermost = m_outer;
}

int CAudioEffChain::CEdit::Patience(const CAudioEffChain& chain, const CEdit* outer)
{
    for (; outer; outer = outer->m_outer)
    {
        // One look is enough to see whether that block has ended since.
        if (&outer->m_chain == &chain && !outer->IsBetweenBlocks())
            return 0;
    }
    return kEditWaitMilliseconds;
}

void CAudioEffChain::CEdit::WindDown(bool global) const
{
    if (!IsBetweenBlocks())
    {
        m_chain.m_pendingWindDown |= global ? LocalWindDown | GlobalWindDown : LocalWindDown;
        return;
    }

    m_chain.OnLocalPlayStop();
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

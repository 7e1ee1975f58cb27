#include "AudioEffects/Chain/AudioEffChain.h"
#include "AudioEffects/Core/EffectOperations.h"

namespace
{
void TakeLayouts(IAudioEffect& source, IAudioEffect& target)
{
    for (const Property key : {Property::InputLayout, Property::DataBufferLayout})
        target.SetProperty(key, ReadProperty(source, key));
}

bool IsInside(IAudioEffect& chain, IAudioEffect& effect)
{
    bool found = false;
    ForEachMatch(chain, effect.GetEffectID(), FindFlag::ExistingOnly,
                 [&](IAudioEffect& match) { found |= &match == &effect; });
    return found;
}

bool CanBeSwapped(IAudioEffect& member)
{
    const EffectType type = member.GetEffectType();
    return type == EffectType::Plain || type == EffectType::CompoundChain;
}
} // namespace

IAudioEffect* CAudioEffChain::ReplaceEffect(IAudioEffect* member, IAudioEffect* replacement, bool release, bool defer)
{
    if (!member || !replacement)
        return nullptr;

    const CEdit edit(*this, LockOperation::ReplaceMember);
    edit.WindDown();
    SetStateFlags(StateFlag::Changed);
    if (!m_members.Holds(member))
        return ReplaceInNestedChain(*member, *replacement, release, defer);

    Unpark(*replacement);
    if (!m_members.Holds(replacement))
        SpareFromWindDown(*replacement);
    StartInPlaceOf(*member, *replacement);
    m_members.Replace(member, replacement);
    if (!m_members.Holds(member))
    {
        if (defer)
            Park(*member);
        else if (release && edit.IsBetweenBlocks() && member->CheckStateFlag(StateFlag::LocalPlaying))
            member->LocalPlayStop();
        edit.LetGo(*member);
    }

    if (release)
        member->Release();
    return replacement;
}

IAudioEffect* CAudioEffChain::ReplaceEffectByID(IAudioEffect* member, TEffectID id, bool release, bool defer)
{
    CEffectRef replacement(member ? CreateMember(id) : nullptr);
    IAudioEffect* result = ReplaceEffect(member, replacement.get(), release, defer);
    if (result)
        replacement.release();
    return result;
}

IAudioEffect* CAudioEffChain::ReplaceEffectAt(int index, TEffectID id, bool release, bool defer)
{
    const CEdit edit(*this, LockOperation::ReplaceMember);
    return ReplaceEffectByID(GetEffectAt(index), id, release, defer);
}

int CAudioEffChain::SwapEffects(IAudioEffect* first, IAudioEffect* second)
{
    if (!first || !second)
        return AE_ERR_MISSING;
    if (IsCompound())
        return AE_ERR_FAILED;

    const CEffectRef realFirst = ReferenceRealEffect(first);
    const CEffectRef realSecond = ReferenceRealEffect(second);
    const CEdit edit(*this, LockOperation::SwapMembers);
    edit.WindDown();

    // An effect named twice changes places with the next one that can be swapped.
    IAudioEffect* earlier = nullptr;
    for (IAudioEffect* member : m_members.Walk())
    {
        const bool named = member == realFirst.get() || member == realSecond.get();
        if (!CanBeSwapped(*member) || !(named || (earlier && realFirst == realSecond)))
            continue;

        if (earlier)
        {
            SetStateFlags(StateFlag::Changed);
            return m_members.Swap(earlier, member) ? AE_OK : AE_ERR_MISSING;
        }
        earlier = member;
    }
    return AE_ERR_MISSING;
}

IAudioEffect* CAudioEffChain::ReplaceInNestedChain(IAudioEffect& member, IAudioEffect& replacement, bool release,
                                                   bool defer)
{
    for (IAudioEffect* nested : m_members.Walk())
    {
        if (nested->GetEffectType() != EffectType::Chain || !IsInside(*nested, member))
            continue;
        if (IAudioEffect* result = nested->ReplaceEffect(&member, &replacement, release, defer))
            return result;
    }
    return nullptr;
}

void CAudioEffChain::StartInPlaceOf(IAudioEffect& member, IAudioEffect& replacement)
{
    if (HasState(StateFlag::GlobalPlaying) && replacement.GetEffectType() != EffectType::Virtual &&
        !replacement.CheckStateFlag(StateFlag::GlobalPlaying))
    {
        TAudioFormat format = m_format;
        TakeLayouts(member, replacement);
        replacement.GlobalPlayStart(&format);
    }

    if (HasState(StateFlag::LocalPlaying) && !replacement.CheckStateFlag(StateFlag::LocalPlaying))
    {
        if (FeedsMembers())
            replacement.ConnectSource(this);
        TakeLayouts(member, replacement);
        replacement.LocalPlayStart();
    }
}

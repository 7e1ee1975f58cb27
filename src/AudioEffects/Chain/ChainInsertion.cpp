#include "AudioEffects/Chain/AudioEffChain.h"
#include "AudioEffects/Core/EffectFactory.h"
#include "AudioEffects/Core/EffectOperations.h"

namespace
{
/// Tells the host that the position it passed no longer counts, because the member was started in mid-stream.
constexpr int kIndexStartedInPlay = -100;

void SetLayoutIfUnset(IAudioEffect& effect, Property key, TSampleLayout layout)
{
    if (ReadProperty(effect, key) == Layout::Unset)
        effect.SetProperty(key, layout);
}

/// The play states that an insertion may start.
struct TPlaying
{
    bool global;
    bool local;

    static TPlaying Of(IAudioEffect& effect)
    {
        return {effect.CheckStateFlag(StateFlag::GlobalPlaying), effect.CheckStateFlag(StateFlag::LocalPlaying)};
    }
};

/// An effect that the chain started and then could not take is told that play stopped before it is let go, so that it
/// keeps no link to the chain and frees what play holds.
void StopWhatWasStarted(IAudioEffect& effect, TPlaying before)
{
    const TPlaying now = TPlaying::Of(effect);
    if (now.local && !before.local)
        effect.LocalPlayStop();
    if (now.global && !before.global)
        effect.GlobalPlayStop();
}
} // namespace

int CAudioEffChain::AddEffect(IAudioEffect* effect)
{
    return InsertEffect(effect, nullptr, true, nullptr, false);
}

int CAudioEffChain::InsertEffectByID(TEffectID id, IAudioEffect* neighbour, bool after, int* index, bool validate)
{
    TAudioFormat format = m_format;
    if (GetEffectType() == EffectType::Chain && TestEffectFlags(EffectFlag::KeepsBufferCount))
        format.flags |= FormatFlag::KeepBufferCount;
    return InsertEffect(CreateAudioEffect(id, &format, 0, nullptr), neighbour, after, index, validate);
}

int CAudioEffChain::InsertEffect(IAudioEffect* effect, IAudioEffect* neighbour, bool after, int* index, bool validate)
{
    if (!effect)
        return AE_ERR_MISSING;

    CEffectRef newcomer(effect);
    const CEffectRef realNeighbour = ReferenceRealEffect(neighbour);
    const TPlace place{realNeighbour.get(), after};
    const EffectType type = effect->GetEffectType();

    const CEdit edit(*this, LockOperation::InsertMember, HostTestThreadSlotC(HostGetThreadSlot()));
    edit.WindDown();
    int status = Admit(*effect);
    const TPlaying before = TPlaying::Of(*effect);
    if (status >= 0 && type != EffectType::Virtual)
        status = StartMember(*effect, place, index);
    if (validate && type != EffectType::Wrapper)
        effect->ExtendedCommand(ExtendedCode::Validate);
    // Spared before it is placed, since a block may begin beside an edit that could not wait for the last one.
    if (status >= 0)
        SpareFromWindDown(*effect);
    if (const int placed = status >= 0 ? Place(newcomer, place) : status; placed < 0)
    {
        // A chain inside that took the effect and refused it has let it go already.
        ForgetSpared(effect);
        if (newcomer)
            StopWhatWasStarted(*newcomer, before);
        status = placed;
    }

    SetStateFlags(StateFlag::Changed);
    return status;
}

int CAudioEffChain::Admit(IAudioEffect& effect)
{
    Unpark(effect);
    const EffectType type = effect.GetEffectType();
    if (!IsCompound() && (type == EffectType::Plain || type == EffectType::CompoundChain))
        return GetChainWidth() > 1 && !effect.TestEffectFlags(EffectFlag::AcceptsChannelSets) ? AE_ERR_FAILED : AE_OK;

    // Such an effect is moved when it is a member already.
    if (m_members.Holds(&effect))
        RemoveEffect(&effect, effect.GetRefCount() > 1);
    return AE_OK;
}

// Brings an effect that is not linked yet into the chain's state of play.
int CAudioEffChain::StartMember(IAudioEffect& effect, TPlace place, int* index)
{
    TAudioFormat format = m_format;
    PrepareMemberFormat(format, false);
    if (HasState(StateFlag::GlobalPlaying))
    {
        SetLayoutIfUnset(effect, Property::InputLayout, m_layouts.input);
        SetLayoutIfUnset(effect, Property::DataBufferLayout, m_layouts.dataBuffer);
        effect.GlobalPlayStart(&format);
    }
    else
    {
        effect.UpdateFormat(&format);
    }

    if (!HasState(StateFlag::LocalPlaying))
        return AE_OK;

    ConnectMember(effect, place);
    if (index && *index >= 0)
        *index = kIndexStartedInPlay;
    return effect.LocalPlayStart();
}

// The newcomer takes what its predecessor gives and gives what its successor takes.
void CAudioEffChain::ConnectMember(IAudioEffect& effect, TPlace place)
{
    const bool feeds = FeedsMembers();
    IAudioEffect* previous = nullptr;
    IAudioEffect* next = nullptr;
    if (feeds && !place.neighbour)
    {
        previous = place.after ? m_members.Back() : nullptr;
        next = place.after ? nullptr : m_members.Front();
    }
    else if (feeds && m_members.Holds(place.neighbour))
    {
        previous = place.after ? place.neighbour : m_members.Before(place.neighbour);
        next = place.after ? m_members.After(place.neighbour) : place.neighbour;
    }

    effect.SetProperty(Property::InputLayout,
                       previous ? ReadProperty(*previous, Property::DataBufferLayout) : m_layouts.input);
    effect.SetProperty(Property::DataBufferLayout,
                       next ? ReadProperty(*next, Property::InputLayout) : m_layouts.dataBuffer);
    if (feeds)
        effect.ConnectSource(this);
}

int CAudioEffChain::Place(CEffectRef& effect, TPlace place)
{
    const EffectType type = effect->GetEffectType();
    const auto decides = [&](IAudioEffect* member) {
        if (member == place.neighbour)
            return Accepts(*member, type);
        return type == EffectType::Virtual && member->GetEffectType() == EffectType::CompoundChain;
    };

    if (IAudioEffect* member = place.neighbour ? m_members.FindIf(decides) : nullptr)
    {
        // A virtual effect belongs in the first compound that stands before its neighbour.
        if (member != place.neighbour)
            return member->InsertEffect(effect.release(), place.neighbour, place.after, nullptr, false);
        if (!IsCompound() && type == EffectType::Wrapper)
            return AE_ERR_MISSING;

        const bool goesBeside = IsCompound() == (type == EffectType::Virtual);
        if (goesBeside && m_members.InsertBeside(member, place.after, effect.get()))
        {
            effect.release();
            return AE_OK;
        }
    }

    if (place.after)
        m_members.AddTail(effect.release());
    else
        m_members.AddHead(effect.release());
    return AE_OK;
}

bool CAudioEffChain::Accepts(IAudioEffect& neighbour, EffectType newcomer)
{
    using enum EffectType;
    const EffectType type = neighbour.GetEffectType();
    return (type == Virtual && IsCompound()) || (type == Plain && (!IsCompound() || newcomer == CompoundChain)) ||
           (type == CompoundChain && newcomer != Virtual && newcomer != Wrapper) ||
           (newcomer == Plain && neighbour.GetEffectID() == EffectId::Container);
}

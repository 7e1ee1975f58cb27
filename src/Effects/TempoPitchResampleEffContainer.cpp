#include "Effects/TempoPitchResampleEffContainer.h"

#include "AudioEffects/Core/EffectOperations.h"
#include "Base/Semitones.h"
#include "DspDllSpecials/HostAccess.h"
#include "Editor/TempoPitchModule.h"
#include "Effects/HostAnswer.h"
#include "Effects/TempoPitchEff.h"
#include "Effects/TimeEffect.h"

#include <TempoPitch/TimeParameters.h>

#include <array>
#include <cmath>

namespace
{
constexpr TEffectID kMemberOrder[] = {EffectId::TempoPitch, EffectId::UniversalHq, EffectId::Resynthesis,
                                      EffectId::Resample};
constexpr int kSharedParameters[] = {ParameterId::Tempo, ParameterId::Pitch, ParameterId::Algorithm,
                                     ParameterId::ByAutoPatcher, ParameterId::PatchedMarkers};

constexpr int kHostModeInUse = 2;
constexpr int kHostModeUnused = 3;

// The first word of a fallback message, in the host's numbering.
constexpr int kFallbackGeneral = 5;
constexpr int kFallbackFromResynthesis = 10;

CHostAnswer g_hidesInactive;
CHostAnswer g_ignoresAllParametersNotice;
CHostAnswer g_defersUpdates;
CHostAnswer g_syncsPitch;

// These two hold from global play start to stop.
CHostAnswer g_rendering;
CHostAnswer g_rendersWithResynthesis;

float ValueOf(IAudioEffect& effect, int id)
{
    return static_cast<float>(effect.GetParameterValueByID(id));
}

int AlgorithmOf(IAudioEffect& effect)
{
    const float value = ValueOf(effect, ParameterId::Algorithm);
    return std::abs(value) < AlgorithmId::Count ? static_cast<int>(value) : AlgorithmId::None;
}

int AlgorithmOverrideOf(IAudioEffect& effect)
{
    int algorithm = AlgorithmId::None;
    effect.Command(TempoPitchCommand::GetAlgorithmOverride, &algorithm);
    return algorithm;
}

void CopyParameter(IAudioEffect& source, IAudioEffect& target, int id)
{
    const float value = ValueOf(source, id);
    if (std::abs(ValueOf(target, id) - value) >= kValueTolerance)
        target.SetParameterValueByID(id, value, true);
}

bool IsHidden(IAudioEffect& effect)
{
    return effect.TestEffectFlags(EffectFlag::Hidden);
}

/// The member as one of the module's time effects; null for any other effect.
CTimeEffect* TimeEffectOf(IAudioEffect* member)
{
    return dynamic_cast<CTimeEffect*>(CAudioEffect::From(member));
}

/// How often the member was switched on or off; 0 for one that does not count it.
uint32_t EnableCallsOf(IAudioEffect& member)
{
    const CTimeEffect* effect = TimeEffectOf(&member);
    return effect ? effect->EnableCalls() : 0;
}

/// How often the member was bypassed or its bypass ended, and what the last of those calls gave; 0 and the bypass as it
/// stands for one that does not count them.
std::pair<uint32_t, bool> BypassCallsOf(IAudioEffect& member)
{
    const CTimeEffect* effect = TimeEffectOf(&member);
    return effect ? std::pair(effect->BypassCalls(), effect->BypassGiven()) : std::pair(0u, member.IsBypassed());
}

/// How often the member was given a tempo; 0 for one that does not count it.
uint32_t TempoSetsOf(IAudioEffect& member)
{
    const CTimeEffect* effect = TimeEffectOf(&member);
    return effect ? effect->TempoSets() : 0;
}

/// A switch that the container makes by itself takes only the switch for its own, and leaves the host's bypass and
/// tempo standing.
constexpr THostChanges kRecordsSwitchOnly = {.switched = false, .bypassed = true, .tempo = true};

bool IsOn(IAudioEffect* effect)
{
    return effect && effect->IsEnabled();
}

/// What the member that takes over inherits from the one that is switched off.
struct THandOver
{
    float factor = 1.0f;
    bool enabled = false;
    bool bypassed = false;
};

THandOver SwitchOff(IAudioEffect& member)
{
    const THandOver handOver{ValueOf(member, ParameterId::Tempo), member.IsEnabled(), member.IsBypassed()};
    member.SetEnabled(false);
    if (g_hidesInactive.IsYes())
        member.AddEffectFlags(EffectFlag::Hidden);
    return handOver;
}

/// How often the host had given the chosen member a tempo, switched it and bypassed it when a switch began: what it
/// does from then on, from any thread, stands against the hand-over too.
struct THostCalls
{
    uint32_t tempoSets = 0;
    uint32_t enableCalls = 0;
    uint32_t bypassCalls = 0;
};

THostCalls HostCallsOf(IAudioEffect& member)
{
    const CTimeEffect* effect = TimeEffectOf(&member);
    return effect ? THostCalls{effect->TempoSets(), effect->EnableCalls(), effect->BypassCalls()} : THostCalls();
}

/// The hand-over's factor for the member, unless the host gives it a tempo since the count was `tempoSets`, also while
/// this is set. Answers whether the factor was set.
bool HandTempo(IAudioEffect& member, float factor, uint32_t tempoSets)
{
    if (CTimeEffect* effect = TimeEffectOf(&member))
        return effect->HandTempo(factor, tempoSets);
    member.SetParameterValueByID(ParameterId::Tempo, factor, true);
    return true;
}

/// The same for the member's switch.
bool HandEnabled(IAudioEffect& member, bool on, uint32_t calls)
{
    if (CTimeEffect* effect = TimeEffectOf(&member))
        return effect->HandEnabled(on, calls);
    member.SetEnabled(on);
    return true;
}

/// The same for the member's bypass.
bool HandBypassed(IAudioEffect& member, bool bypass, uint32_t calls)
{
    if (CTimeEffect* effect = TimeEffectOf(&member))
        return effect->HandBypassed(bypass, calls);
    member.SetBypassed(bypass);
    return true;
}

/// What the host set on the member since the container last set it stands, and what it sets meanwhile. A switch of the
/// host's brings its bypass. Answers what the host changed.
THostChanges TakeOver(IAudioEffect& member, const THandOver& handOver, bool pitchFollows, THostChanges changed,
                      const THostCalls& calls)
{
    changed.tempo = changed.tempo || !HandTempo(member, handOver.factor, calls.tempoSets);
    if (!changed.tempo && pitchFollows && member.GetParameterRangeByID(ParameterId::Pitch, nullptr, nullptr, nullptr))
        member.SetParameterValueByID(ParameterId::Pitch, static_cast<float>(FactorToSemitones(handOver.factor)), true);

    const bool wasHidden = g_hidesInactive.IsYes();
    if (!changed.switched)
        changed.switched = !HandEnabled(member, wasHidden ? member.IsActive() : handOver.enabled, calls.enableCalls);
    if (!changed.switched && !changed.bypassed)
        changed.bypassed = !HandBypassed(member, !wasHidden && handOver.bypassed, calls.bypassCalls);
    if (wasHidden)
        member.ClearEffectFlags(EffectFlag::Hidden);
    return changed;
}

/// The algorithm of the next block: the one that a fallback left, or else the user's.
int AlgorithmInForce(IAudioEffect& tempoPitch, bool hasResynthesis)
{
    if (const int fallback = AlgorithmOverrideOf(tempoPitch); fallback != AlgorithmId::None)
        return fallback;

    const int algorithm = AlgorithmOf(tempoPitch);
    const bool rendersWithResynthesis = hasResynthesis && g_rendering.IsYes() && g_rendersWithResynthesis.IsYes();
    return algorithm == AlgorithmId::UniversalHq && rendersWithResynthesis ? AlgorithmId::Resynthesis : algorithm;
}

/// Has the specialist calculate the next block in the tempo-pitch effect's place, or keeps it out of the way.
void Employ(IAudioEffect& specialist, bool employed, IAudioEffect& tempoPitch, int algorithm)
{
    specialist.SetEnabled(employed);
    specialist.SetBypassed(!employed);
    if (!employed)
        return;

    tempoPitch.SetStateFlags(StateFlag::SkipBlock);
    if (AlgorithmOf(specialist) != algorithm)
        specialist.SetParameterValueByID(ParameterId::Algorithm, static_cast<float>(algorithm), true);
    CopyParameter(tempoPitch, specialist, ParameterId::Tempo);
    CopyParameter(tempoPitch, specialist, ParameterId::Pitch);
}
} // namespace

CTempoPitchResampleEffContainer::CTempoPitchResampleEffContainer(const TAudioFormat* format) : CAudioEffChain(format)
{
    AddEffectFlags(EffectFlag::NoBypass);
    g_hidesInactive.Ask(GetHost(), HOST_FLAG_HIDES_INACTIVE_SUBEFFECT);
    g_ignoresAllParametersNotice.Ask(GetHost(), HOST_FLAG_IGNORE_ALL_PARAMS_NOTIFY);
    g_defersUpdates.Ask(GetHost(), HOST_FLAG_DEFERRED_UPDATES);
    g_syncsPitch.Ask(GetHost(), HOST_FLAG_SYNC_PITCH_ON_SWITCH);
    InitParameters();
}

int CTempoPitchResampleEffContainer::InitParameters()
{
    // The container counts as off while both members are, and the selection must still switch one of them on.
    AddParameter(
        {ParameterId::EffectSelection, "effect selection", 0.0f, 1.0f, 0.0f, ParameterFlag::AnnouncedWhileOff});
    SetOrderTable(kMemberOrder, std::size(kMemberOrder));
    return AE_OK;
}

int CTempoPitchResampleEffContainer::OnParameterChanged(int id)
{
    if (id == ParameterId::EffectSelection || (id == kAllParameters && !g_ignoresAllParametersNotice.IsYes()))
    {
        // What the member had before the host chose it is the container's to hand over; what the host sets on it
        // from now until the switch is made stands, also through further notices before that switch: one that
        // repeats the selection, or a flurry that comes back to this member.
        const TSelection selection = GetSelection();
        if (IAudioEffect* chosen = selection.chosen)
        {
            const bool switchWaits = TakePendingChanges(false).b & ContainerUpdate::SwitchSelection;
            RecordOwnSettings(*chosen, switchWaits ? ChangedByHost(*chosen) : THostChanges());
            if (m_selectionInForce != static_cast<int>(selection.resamples))
                m_chosenAway = chosen;
            // What the host set on the member in force until now goes with the switch: should the host come back to
            // that member before the switch is made, only what it set on it from now on stands against what it set on
            // the other one meanwhile.
            if (selection.other && m_selectionInForce == static_cast<int>(!selection.resamples))
                RecordOwnSettings(*selection.other);
        }
        UpdateBetweenBlocks(*this, ContainerUpdate::SwitchSelection);
        // A host that wants the switch at once gets it when the block cannot overlap it, else with the next block.
        if (g_defersUpdates.IsNo() && HasState(StateFlag::LocalPlaying))
        {
            if (const CStreamClaim claim = ClaimBetweenOwnBlocks())
            {
                const CEffectLockGuard lock(*this, LockOperation::ApplyChanges);
                ApplyPendingChanges();
            }
        }
    }
    return CAudioEffect::OnParameterChanged(id);
}

int CTempoPitchResampleEffContainer::SetProperty(Property key, int value)
{
    if (IsCallersLayout(key))
        ForEachMember(*this, [&](IAudioEffect& member) { member.SetProperty(key, value); });
    return CAudioEffect::SetProperty(key, value);
}

int CTempoPitchResampleEffContainer::PruneInactiveEffects(bool)
{
    const std::vector<IAudioEffect*> members = ListMembers();
    if (std::ranges::any_of(members, [](IAudioEffect* member) { return member->GetEffectType() != EffectType::Plain; }))
        return AE_ERR_FAILED;

    const auto works = [](IAudioEffect* member) { return member->IsEnabled(false) && member->IsActive(1); };
    if (std::ranges::none_of(members, works))
        DiscardMembers(members);
    return GetEffectCount();
}

int CTempoPitchResampleEffContainer::Command(int command, void*)
{
    constexpr uint32_t kUpdates[] = {ContainerUpdate::SwitchSelection, ContainerUpdate::SyncSubEffects,
                                     ContainerUpdate::HiddenFlags};
    return command >= 1 && command <= std::ssize(kUpdates) ? ApplyBetweenBlocks(kUpdates[command - 1])
                                                           : AE_ERR_UNKNOWN_COMMAND;
}

int CTempoPitchResampleEffContainer::ValidateSubEffects(bool repair)
{
    const auto [chosen, other, resamples] = GetSelection();
    if (IsOn(chosen) && IsOn(other))
        return AE_ERR_SELECTION_CONFLICT;
    if (!IsEnabled(false))
        return AE_OK;

    const auto shouldBeOn = [this, chosen] {
        return chosen && !chosen->IsEnabled() && chosen->IsActive() && !HostSwitchedOffShown(*chosen);
    };
    if (repair && IsOn(other))
    {
        other->SetEnabled(false);
        RecordOwnSettings(*other, kRecordsSwitchOnly);
    }
    if (repair && shouldBeOn())
    {
        chosen->SetEnabled(true);
        RecordOwnSettings(*chosen, kRecordsSwitchOnly);
    }
    return IsOn(other) || shouldBeOn() ? AE_ERR_SELECTION_CONFLICT : AE_OK;
}

int CTempoPitchResampleEffContainer::OnUpdate(uint32_t, uint32_t maskB)
{
    if (maskB & ContainerUpdate::SwitchSelection)
        SwitchSelection();

    const int status = maskB & ContainerUpdate::SyncSubEffects ? SyncSubEffects() : AE_OK;
    return maskB & ContainerUpdate::HiddenFlags ? UpdateHiddenFlags() : status;
}

int CTempoPitchResampleEffContainer::DoGlobalPlayStart()
{
    g_rendering.Ask(GetHost(), HOST_FLAG_RENDERING);
    if (GetHost() && !g_rendersWithResynthesis.IsKnown())
        g_rendersWithResynthesis.Set(HostGetFlag(HOST_SETTINGS_GROUP_GLOBAL_OPTIONS, HOST_OPTION_RENDER_WITH_RESYNTH));

    // What the host set before play is where the container's own settings start from.
    const TMembers members = FindMembers();
    for (IAudioEffect* member : {members.tempoPitch, members.resample})
    {
        if (!member)
            continue;
        OwnSettingsSlot(*member).member = nullptr;
        RecordOwnSettings(*member);
    }
    const TSelection selection = GetSelection();
    if (IsOn(selection.chosen) && !IsOn(selection.other))
        m_selectionInForce = static_cast<int>(selection.resamples);
    SyncSubEffects();
    return AE_OK;
}

int CTempoPitchResampleEffContainer::DoGlobalPlayStop()
{
    m_fade.Stop();
    m_fadesFromInput = false;
    m_leftPassingDry = nullptr;
    m_membersWereOff = false;
    ForgetLeftTails();
    g_rendering.Forget();
    g_rendersWithResynthesis.Forget();
    return AE_OK;
}

// Play goes on from another place, where what was heard before has nothing to fade from. After an edit it goes on from
// where it stood, and a fade under way or due goes on with it.
int CTempoPitchResampleEffContainer::DoLocalPlayStop()
{
    if (WindsDownForEdit())
        return AE_OK;
    m_fade.Stop();
    m_fadesFromInput = false;
    m_leftPassingDry = nullptr;
    ForgetLeftTails();
    return AE_OK;
}

int CTempoPitchResampleEffContainer::CalcBuffer(uint8_t* buffer, int bytes, TCalcInfo& info, CAEChannelSet* channels)
{
    // The changes of path that came since the last block, from whichever thread.
    m_blockThread = std::this_thread::get_id();
    ApplyPendingChanges();
    const bool woken = WakeMemberLeftNeutral();
    // A member that the host switched on after a block with none on starts from the input that passed through.
    const bool membersOn = m_members.FindIf([](IAudioEffect* member) { return IsOn(member); });
    const bool switchedOnAfterThrough = m_membersWereOff && membersOn;
    const bool fadesFromInput = m_fadesFromInput.exchange(false) || switchedOnAfterThrough;
    auto* const leftPassingDry = TimeEffectOf(m_leftPassingDry.exchange(nullptr));
    // The member that left last was heard last, whatever was switched after it before this block.
    if (const std::optional<TEngineTail> left = TakeLeftTail(FirstMember()))
        FadeFrom(*left);
    else if (fadesFromInput || woken)
        FadeFromInput(leftPassingDry);

    const TMembers members = FindMembers();
    if (const std::optional<TEngineTail> tail = LeaveWithMembersOff())
        m_fade.Start(*tail);
    IAudioEffect* specialist = ChooseSpecialist(members);
    const int status = CAudioEffChain::CalcBuffer(buffer, bytes, info, channels);
    // A member that another thread switched on during the block may have played in it already, fading in itself, and
    // may have been switched off again since: its start is still done.
    m_membersWereOff = !membersOn && !m_members.FindIf([](IAudioEffect* member) {
        return IsOn(member) || member->CheckStateFlag(StateFlag::LocalStartDone);
    });
    const TSampleLayout layout = ReadProperty(*this, Property::DataBufferLayout);
    if (buffer && Layout::IsStereo(layout))
        m_fade.Apply({buffer, static_cast<size_t>(std::max(bytes, 0))}, !Layout::IsFloat(layout));
    if (status == AE_ERR_ALGORITHM_FALLBACK)
        ReportFallback(members.tempoPitch, specialist);
    if (members.tempoPitch)
        members.tempoPitch->ClearStateFlags(StateFlag::SkipBlock);
    return status;
}

void CTempoPitchResampleEffContainer::OnDryBlock(std::span<uint8_t> block)
{
    if (Layout::IsStereo(m_layouts.output))
        m_fade.Apply(block, !Layout::IsFloat(m_layouts.output));
    m_fadesFromInput = true;
}

// Passing dry would play the host's input, which lies as far ahead of what is heard as the members have read, and
// would leave a switch that waits for a block waiting for good. A member that the host switched off may still hold
// what its engine read ahead: a block gives it back before the input passes on. A fade from what played before has
// to end in the blocks of the container too, or its rest would be cut off where the chain goes on without it.
bool CTempoPitchResampleEffContainer::CanProcess()
{
    // The members first: one that is on is found there. One found off may be switched on before the checks below,
    // which therefore do not read the switches again: else a member found off there and on here would hold its input
    // ahead through a dry pass of the container that plays the host's.
    if (CAudioEffChain::CanProcess())
        return true;
    const bool switches = m_switching || (TakePendingChanges(false).b & ContainerUpdate::SwitchSelection);
    const bool wakes = MemberLeftNeutralHasWork();
    const bool busy = switches || wakes || m_fade.IsUnderWay() || MemberHoldsEngineInput();
    return busy ? CAudioEffect::CanProcess() : CAudioEffChain::CanProcess();
}

// A host that hides the other member shows this one as the one in force, and a new tempo or pitch must be heard. Only a
// switch that is made moves the selection in force: one that another thread made and undid before the next block, or
// one that waits for it, leaves the member as it was, and the block that makes the switch forgets it.
bool CTempoPitchResampleEffContainer::MemberLeftNeutralHasWork()
{
    IAudioEffect* member = m_leftNeutral;
    if (!member)
        return false;
    const TMembers members = FindMembers();
    IAudioEffect* inForce = m_selectionInForce == 1 ? members.resample : members.tempoPitch;
    if (member != inForce || IsHidden(*member) || member->IsEnabled() || ChangedByHost(*member).switched)
    {
        m_leftNeutral.compare_exchange_strong(member, nullptr);
        return false;
    }
    return member->IsActive();
}

// Until then it passed the input through as it came, so that it goes on from the input that comes next.
bool CTempoPitchResampleEffContainer::WakeMemberLeftNeutral()
{
    IAudioEffect* member = m_leftNeutral;
    if (!MemberLeftNeutralHasWork() || !m_leftNeutral.compare_exchange_strong(member, nullptr))
        return false;
    member->SetEnabled(true);
    RecordOwnSettings(*member, kRecordsSwitchOnly);
    return true;
}

bool CTempoPitchResampleEffContainer::MemberHoldsEngineInput()
{
    return m_members.FindIf([](IAudioEffect* member) {
        auto* effect = TimeEffectOf(member);
        return effect && effect->HoldsInputAhead();
    });
}

int CTempoPitchResampleEffContainer::SwapEffects(IAudioEffect* first, IAudioEffect* second)
{
    const CStreamClaim claim = ClaimStream();
    // The swap winds the members down first. A member that gives back what its engine read ahead then moves its count
    // back with it, and the ring that it gave up is tied to that count: the counts are taken after it, or the ring
    // would take up again where the engine had read to, with the read-ahead as its history.
    const CEdit edit(*this, LockOperation::SwapMembers);
    edit.WindDown();
    CAudioEffect* formerFirst = FirstMember();
    CTimeEffect* const members[] = {TimeEffectOf(first), TimeEffectOf(second)};
    // What the second member took from the first and holds unread lies behind the first member's count. The swap
    // gathers it in front of the new first member's next frame, so that each count, before the swap as after it,
    // stands for the frame that play reads next.
    std::array<int64_t, 2> entries{};
    for (size_t index = 0; index < entries.size(); ++index)
        entries[index] = members[index] ? members[index]->EntryInputFrame() : 0;
    for (size_t index = 0; index < entries.size(); ++index)
        if (members[index] && members[index] == formerFirst && members[1 - index])
            entries[index] -= members[1 - index]->UnreadInputFrames();
    const int status = CAudioEffChain::SwapEffects(first, second);
    CAudioEffect* newFirst = FirstMember();
    if (status < 0 || !claim || !formerFirst || !newFirst || newFirst == formerFirst)
        return status;

    // Play goes on through the swap: the new first member now takes the chain's input, in the layout that the host
    // gives, and the other one takes the first one's. Each member counts the input at the first member's, whose own
    // count starts elsewhere: where a member's ring goes on after a trip must not move with it.
    GatherInput(*formerFirst, *newFirst);
    PropagateLayouts(false, Layout::Unset, Layout::Unset);
    for (size_t index = 0; index < entries.size(); ++index)
        if (members[index])
            members[index]->RecountEntry(members[index]->EntryInputFrame() - entries[index]);
    return status;
}

// Only the thread that calculates the blocks knows that none begins while it changes the path.
CAudioEffect::CStreamClaim CTempoPitchResampleEffContainer::ClaimBetweenOwnBlocks()
{
    return CalculatesBlocksHere() ? ClaimStream(0) : CStreamClaim();
}

// During play a change of path waits for the next block, unless this is the thread of the blocks and none runs.
int CTempoPitchResampleEffContainer::ApplyBetweenBlocks(uint32_t updates)
{
    if (!HasState(StateFlag::LocalPlaying))
        return OnUpdate(0, updates);

    const CStreamClaim claim = ClaimBetweenOwnBlocks();
    if (!claim)
        return AddPendingChanges(0, updates);

    const CEffectLockGuard lock(*this, LockOperation::ApplyChanges);
    return OnUpdate(0, updates);
}

int CTempoPitchResampleEffContainer::GetHostMode(const THostSetup* setup)
{
    auto* registry = GetHostService<IHostStreamRegistry>(GetHost());
    return registry && registry->IsEffectActiveInHost(this, setup) ? kHostModeInUse : kHostModeUnused;
}

int CTempoPitchResampleEffContainer::ApplyChainBlock(const uint32_t* block, int depth)
{
    const int status = CAudioEffChain::ApplyChainBlock(block, depth);
    if (status == AE_OK)
        SelectSwitchedOnMember();
    return status;
}

// Never creates a member: that would load a sibling module, or report its absence, on the audio thread.
CTempoPitchResampleEffContainer::TMembers CTempoPitchResampleEffContainer::FindMembers() const
{
    TMembers members;
    for (IAudioEffect* member : m_members.Walk())
    {
        const TEffectID id = member->GetEffectID();
        const auto fill = [&](IAudioEffect*& role, TEffectID roleId) {
            if (!role && id == roleId)
                role = member;
        };
        fill(members.tempoPitch, EffectId::TempoPitch);
        fill(members.universal, EffectId::UniversalHq);
        fill(members.resynthesis, EffectId::Resynthesis);
        fill(members.resample, EffectId::Resample);
    }
    return members;
}

CTempoPitchResampleEffContainer::TSelection CTempoPitchResampleEffContainer::GetSelection()
{
    const TMembers members = FindMembers();
    if (IsNear(Value(ParameterId::EffectSelection), 0.0))
        return {members.tempoPitch, members.resample, false};
    return {members.resample, members.tempoPitch, true};
}

void CTempoPitchResampleEffContainer::SwitchSelection()
{
    const auto [chosen, other, resamples] = GetSelection();
    // What the host sets on the chosen member from now on stands against the hand-over too.
    const THostCalls calls = chosen ? HostCallsOf(*chosen) : THostCalls();
    const THostChanges changed = chosen ? ChangedByHost(*chosen) : THostChanges();
    const bool hostSwitchedOffShown = chosen && HostSwitchedOffShown(*chosen);
    // Without hidden flags, the switches tell which member is in force, unless the host switched that one off too:
    // then the last switch made does. With hidden flags, the flags tell, and the chosen member may be off by the
    // user's switch. A notice that repeats the selection finds them as it says; the other member's factor and switches
    // are stale then, and would silence the chosen one or undo its tempo. The specialists follow the tempo-pitch
    // member all the same.
    const bool shownAlone = chosen && !IsHidden(*chosen) && (!other || IsHidden(*other));
    // A member that the host switched on itself since it chose it was not in force for being on.
    const bool chosenInForce = (IsOn(chosen) && !changed.switched) || m_selectionInForce == static_cast<int>(resamples);
    // Only a switch that a block made moves the selection in force: back at that member before one did, with the
    // other one still off, the other's factor is stale. A host that hides the other member may have hidden this one
    // as it chose the other, which brings the switch here all the same.
    const bool comesBackUnswitched = m_selectionInForce == static_cast<int>(resamples) && !IsOn(other);
    m_selectionInForce = static_cast<int>(resamples);
    // A notice chose the other member before this one came back to the member in force: the host, which saw both
    // switches made, hands what it set on the other one meanwhile back to this one with the second, as at any switch.
    // What it set on this one itself since stands.
    const THostChanges away =
        chosen && other && other == m_chosenAway.exchange(nullptr) ? ChangedByHost(*other) : THostChanges();
    const bool handsBack = away.switched || away.bypassed || away.tempo;
    const THandOver handBack{handsBack ? ValueOf(*other, ParameterId::Tempo) : 1.0f,
                             away.switched ? other->IsEnabled() : IsOn(chosen),
                             away.bypassed ? other->IsBypassed() : chosen && chosen->IsBypassed()};
    const auto takeBack = [&, chosen = chosen, resamples = resamples] {
        // A switch that the host left as it was is handed as it is, and brings the bypass.
        const bool hides = g_hidesInactive.IsYes();
        const THostChanges stands{.switched = changed.switched || hides,
                                  .bypassed = changed.bypassed || !away.bypassed || hides,
                                  .tempo = changed.tempo || !away.tempo};
        RecordOwnSettings(*chosen, TakeOver(*chosen, handBack, resamples || !g_syncsPitch.IsNo(), stands, calls));
    };
    if (!IsOn(other) && (g_hidesInactive.IsNo() ? chosenInForce : g_hidesInactive.IsYes() && shownAlone))
    {
        if (handsBack)
            takeBack();
        SyncSubEffects();
        return;
    }

    m_switching = true;
    // Before it is switched off: the framework's stop of a member would make what it read ahead readable again.
    const bool passedThrough = PassedThrough(other) || PassesDry(other, IsOn(other));
    const std::optional<TEngineTail> tail = Leave(other);
    if (tail)
        FadeFrom(*tail);
    // Between blocks the input that a member passed through cannot be read on: the next block fades from it.
    m_fadesFromInput = !tail && passedThrough && HasState(StateFlag::LocalPlaying);
    m_leftPassingDry = m_fadesFromInput ? other : nullptr;
    const THandOver handOver = other ? SwitchOff(*other) : THandOver();
    if (other)
        RecordOwnSettings(*other);
    // A hidden member is one that a switch put aside; one that is neither hidden nor on was never switched on, and one
    // that the host switched on itself since it chose it still takes the rest of the hand-over. The one that a host
    // hiding the other shows, and switched off itself, stays off with its own tempo.
    m_leftNeutral = nullptr;
    const bool takesOver =
        chosen && (g_hidesInactive.IsNo() || IsHidden(*chosen) || !chosen->IsEnabled() || changed.switched);
    if (takesOver && !hostSwitchedOffShown)
    {
        // The member in force keeps its tempo and bypass then, unless the host set them on the other one meanwhile,
        // which come back with the second notice as at any switch.
        const THostChanges stands{changed.switched, changed.bypassed || (comesBackUnswitched && !away.bypassed),
                                  changed.tempo || (comesBackUnswitched && !away.tempo)};
        const THostChanges kept = TakeOver(*chosen, handOver, resamples || !g_syncsPitch.IsNo(), stands, calls);
        RecordOwnSettings(*chosen, kept);
        if (g_hidesInactive.IsYes() && !chosen->IsEnabled() && !kept.switched)
            m_leftNeutral = chosen;
    }
    else if (handsBack && !hostSwitchedOffShown)
        takeBack();
    m_switching = false;
    SyncSubEffects();

    if (IAudioEffect* chain = g_defersUpdates.IsYes() ? GetSourceChain(SourceType::Object) : nullptr)
        chain->SetStateFlags(StateFlag::MembersSwitched);
}

// During play the switch waits for the next block, and the host may switch a member on or off, bypass it or give it a
// tempo before that, or between two switches: what it changed since the container last set the member stands.
CTempoPitchResampleEffContainer::TOwnSettings& CTempoPitchResampleEffContainer::OwnSettingsSlot(IAudioEffect& member)
{
    return m_ownSettings[member.GetEffectID() == EffectId::Resample ? 1 : 0];
}

THostChanges CTempoPitchResampleEffContainer::ChangedByHost(IAudioEffect& member)
{
    const TOwnSettings& own = OwnSettingsSlot(member);
    if (own.member != &member)
        return {};
    // A call from another thread is counted before its bypass is stored: a switch that looks meanwhile finds the old
    // bypass, and would hand the other member's over the host's.
    const auto [bypassCalls, bypassGiven] = BypassCallsOf(member);
    const bool bypassed =
        member.IsBypassed() != own.bypassed || (bypassCalls != own.bypassCalls && bypassGiven != own.bypassed);
    return {EnableCallsOf(member) != own.calls, bypassed,
            ValueOf(member, ParameterId::Tempo) != own.tempo || TempoSetsOf(member) != own.tempoSets};
}

void CTempoPitchResampleEffContainer::RecordOwnSettings(IAudioEffect& member, THostChanges kept)
{
    TOwnSettings& own = OwnSettingsSlot(member);
    const bool known = own.member == &member;
    if (!known || !kept.switched)
        own.calls = EnableCallsOf(member);
    if (!known || !kept.bypassed)
    {
        // The count first: a call counted after it stored its bypass is seen by that.
        own.bypassCalls = BypassCallsOf(member).first;
        own.bypassed = member.IsBypassed();
    }
    if (!known || !kept.tempo)
    {
        own.tempo = ValueOf(member, ParameterId::Tempo);
        own.tempoSets = TempoSetsOf(member);
    }
    own.member = &member;
}

// A host that hides the other member switches the one that it shows itself.
bool CTempoPitchResampleEffContainer::HostSwitchedOffShown(IAudioEffect& member)
{
    return g_hidesInactive.IsYes() && !IsHidden(member) && !member.IsEnabled() && ChangedByHost(member).switched;
}

// A settings block holds the members' switches but not the selection, which must name the member that it switched on.
// Without notice: a switch would hand the other member's switches over to that one.
void CTempoPitchResampleEffContainer::SelectSwitchedOnMember()
{
    const TMembers members = FindMembers();
    const bool resamples = IsOn(members.resample);
    if (IsOn(members.tempoPitch) != resamples)
        SetParameterValueByID(ParameterId::EffectSelection, resamples ? 1.0f : 0.0f, /*notify*/ false);
}

int CTempoPitchResampleEffContainer::SyncSubEffects()
{
    const auto [tempoPitch, universal, resynthesis, resample] = FindMembers();
    if (!tempoPitch)
        return AE_ERR_MISSING;

    for (IAudioEffect* specialist : {universal, resynthesis})
    {
        if (!specialist)
            continue;

        if (IsHidden(*specialist) != IsHidden(*tempoPitch))
            specialist->AddEffectFlags(EffectFlag::Hidden);
        for (const int id : kSharedParameters)
            CopyParameter(*tempoPitch, *specialist, id);
    }
    return AE_OK;
}

int CTempoPitchResampleEffContainer::UpdateHiddenFlags()
{
    if (!g_hidesInactive.IsYes())
        return AE_OK;

    const auto [chosen, other, resamples] = GetSelection();
    const bool shows = chosen && IsHidden(*chosen);
    const bool hides = other && !IsHidden(*other);
    if (shows)
        chosen->ClearEffectFlags(EffectFlag::Hidden);
    if (hides)
        other->AddEffectFlags(EffectFlag::Hidden);
    return shows || hides ? AE_CHANGED : AE_OK;
}

// The member that is switched off goes on from the source frame that it played last: what it read ahead goes back to
// the member that the chain's input reaches first, whichever that is. Answers what the member would have played next,
// for the chain's output to fade from: a fade of its own that is under way is part of that.
std::optional<TEngineTail> CTempoPitchResampleEffContainer::Leave(IAudioEffect* member)
{
    auto* leaving = TimeEffectOf(member);
    CAudioEffect* first = FirstMember();
    std::optional<TEngineTail> tail = leaving && first ? leaving->LeaveChain(*first) : std::nullopt;
    if (tail)
        leaving->EndFadeInto(*tail);
    return tail;
}

bool CTempoPitchResampleEffContainer::PassedThrough(IAudioEffect* member)
{
    const auto* tempoPitch = dynamic_cast<const CTempoPitchEff*>(CAudioEffect::From(member));
    return tempoPitch && tempoPitch->PassedThrough();
}

// Until it starts, the framework passes the input of a member that is on but has nothing to do, or is bypassed, as it
// comes, so that what it would have played next is the input that follows; a member that starts an engine there must
// fade in from that. `on` is the member's switch as the caller read it once.
bool CTempoPitchResampleEffContainer::PassesDry(IAudioEffect* member, bool on)
{
    auto* effect = TimeEffectOf(member);
    return on && effect && !effect->HasState(StateFlag::LocalStartDone) && effect->PassesDryOnRestart(on);
}

// What the member passed through would have played next is the input that the chain's first member reads next.
void CTempoPitchResampleEffContainer::FadeFromInput(CTimeEffect* left)
{
    // A member that its own block switched off gave what its engine read ahead back to its own input, and plays that
    // before what the first member reads next, whether it runs or passes dry: its switch, which another thread may
    // flip during the block, does not change what comes next.
    auto* reader = dynamic_cast<CTimeEffect*>(FirstMember());
    for (IAudioEffect* member : m_members.Walk())
        if (CTimeEffect* effect = TimeEffectOf(member);
            effect && effect->UnreadInputFrames() >= CStretchEngine::kHandOverFrames)
            reader = effect;
    if (std::optional<TEngineTail> tail = reader ? reader->NextInputTail() : std::nullopt)
    {
        // A member that passed dry after handing its engine over faded from what the engine would have played next.
        if (left)
            left->EndFadeInto(*tail);
        FadeFrom(*tail);
        return;
    }
    // The host's fill failed: a member whose engine starts now fades in from the input that it pulls.
    const TMembers members = FindMembers();
    for (IAudioEffect* member : {members.tempoPitch, members.resample})
        if (CTimeEffect* timeEffect = TimeEffectOf(member))
            timeEffect->FadeInAtEngineStart();
}

// What a member passed dry before it played went on to the member that played, or was that member's input: the fade
// from what played covers it, and a second fade of the member's own, from its input, would not keep to the first. While
// an engine that starts waits for its input, its blocks are silence that the chain does not pass on, and what is left
// of such a fade would then step in with the engine.
void CTempoPitchResampleEffContainer::FadeFrom(const TEngineTail& tail)
{
    m_fade.Start(tail);
    for (IAudioEffect* member : m_members.Walk())
        if (CTimeEffect* effect = TimeEffectOf(member))
            effect->ForgetDryPass();
}

// What a member that left between blocks would have played next, which it could not work out then.
std::optional<TEngineTail> CTempoPitchResampleEffContainer::TakeLeftTail(CAudioEffect* first)
{
    std::optional<TEngineTail> tail;
    for (IAudioEffect* member : m_members.Walk())
    {
        auto* effect = TimeEffectOf(member);
        if (std::optional<TEngineTail> left = effect ? effect->TakeLeftTail(first) : std::nullopt)
            tail = left;
    }
    return tail;
}

// A member may also be switched off otherwise than by the selection. One that is on passes dry as well once its local
// play has stopped, when it is bypassed or left neutral: it does not start again, but its engine still holds what it
// read ahead. Each switch is read once: one found on, and off a moment later, would be neither left here nor stopped
// by its own block, which stops only a member whose play has started.
std::optional<TEngineTail> CTempoPitchResampleEffContainer::LeaveWithMembersOff()
{
    std::optional<TEngineTail> tail;
    for (IAudioEffect* member : m_members.Walk())
    {
        if (const bool on = member->IsEnabled(); on && !PassesDry(member, on))
            continue;
        if (std::optional<TEngineTail> left = Leave(member))
            tail = left;
    }
    return tail;
}

// In the new order the input reaches the new first member before the former one, and that one's input came next.
void CTempoPitchResampleEffContainer::GatherInput(CAudioEffect& formerFirst, CAudioEffect& first)
{
    auto* former = dynamic_cast<CTimeEffect*>(&formerFirst);
    auto* gatherer = dynamic_cast<CTimeEffect*>(&first);
    if (former && gatherer && gatherer->ReturnUnreadInput(formerFirst))
        former->ReturnUnreadInput(first);
}

// Answers the specialist that calculates the next block; null when the tempo-pitch effect does that itself.
IAudioEffect* CTempoPitchResampleEffContainer::ChooseSpecialist(const TMembers& members)
{
    const auto [tempoPitch, universal, resynthesis, resample] = members;
    if (!tempoPitch || (!universal && !resynthesis))
        return nullptr;

    const int algorithm = AlgorithmInForce(*tempoPitch, resynthesis != nullptr);
    IAudioEffect* chosen = nullptr;
    if (tempoPitch->IsEnabled() && !tempoPitch->IsBypassed())
    {
        if (algorithm == AlgorithmId::UniversalHq)
            chosen = universal;
        else if (algorithm == AlgorithmId::Resynthesis)
            chosen = resynthesis;
    }

    for (IAudioEffect* specialist : {universal, resynthesis})
    {
        if (specialist)
            Employ(*specialist, specialist == chosen, *tempoPitch, algorithm);
    }
    return chosen;
}

// The algorithm that a specialist fell back on becomes the tempo-pitch effect's.
void CTempoPitchResampleEffContainer::ReportFallback(IAudioEffect* tempoPitch, IAudioEffect* specialist)
{
    int algorithm = specialist ? AlgorithmOverrideOf(*specialist) : AlgorithmId::None;
    if (algorithm != AlgorithmId::None)
        tempoPitch->Command(TempoPitchCommand::SetAlgorithmOverride, &algorithm);

    const bool fromResynthesis = specialist && specialist->GetEffectID() == EffectId::Resynthesis;
    const int data[] = {fromResynthesis ? kFallbackFromResynthesis : kFallbackGeneral, 0};
    const HostMessageId id = g_rendering.IsYes() ? HOST_MSG_ALGORITHM_FALLBACK_RENDER : HOST_MSG_ALGORITHM_FALLBACK;
    if (IAudioEffectHost* host = GetHost())
        host->SendHostMessage(id, data, nullptr, nullptr, 0);
}

IAudioFXModule* CTempoPitchResampleEffContainer::CreateFXModule()
{
    return CreateTempoPitchModule();
}

#pragma once

#include "AudioEffects/Chain/AudioEffChain.h"
#include "Effects/TimeEffect.h"

#include <array>
#include <thread>

/// What the host changed on a member since the container last set it: that stands against the container's hand-over.
struct THostChanges
{
    bool switched = false; ///< On or off.
    bool bypassed = false;
    bool tempo = false;
};

/// The module's time processing as one effect: a chain in which either the tempo-pitch or the resample effect runs.
/// For two of its algorithms the tempo-pitch effect has a sibling module's effect, a specialist, calculate in its
/// place, if that is a member too. A member is made when the host first searches for it.
class CTempoPitchResampleEffContainer : public CAudioEffChain
{
public:
    explicit CTempoPitchResampleEffContainer(const TAudioFormat* format);

    const char* AE_CALL GetEffectName() override { return "Tempo-Pitch/Resample"; }
    TEffectID AE_CALL GetEffectID(int = 0) override { return EffectId::Container; }
    int AE_CALL OnParameterChanged(int id) override;
    int AE_CALL SetProperty(Property key, int value) override;
    /// Removes all members when none of them does anything, and else none.
    int AE_CALL PruneInactiveEffects(bool convertersOnly) override;
    int AE_CALL Command(int command, void* data) override;
    int AE_CALL ValidateSubEffects(bool repair) override;
    int AE_CALL OnUpdate(uint32_t maskA, uint32_t maskB) override;
    IAudioFXModule* AE_CALL CreateFXModule() override;
    /// Also while a switch of member is under way or waits for the next block, for that block to make it.
    bool AE_CALL CanProcess() override;
    /// The input that the members hold unread goes with the order, to the member that the input reaches first.
    int AE_CALL SwapEffects(IAudioEffect* first, IAudioEffect* second) override;

    /// The member that the container's input reaches first; null when there is none, or when it is another module's.
    CAudioEffect* FirstMember() const { return CAudioEffect::From(m_members.Front()); }
    /// Whether another member follows `member`, which then passes on what `member` plays.
    bool IsFollowed(const IAudioEffect* member) const { return m_members.Back() != member; }
    /// The block under way fades in from `tail`, what a member that another follows would have let hear: for a member
    /// whose block answers a failure, which the one that follows it passes on as silence.
    void FadeFromFailedMember(const TEngineTail& tail) { m_fade.Start(tail); }
    /// Whether the calling thread is the one that calculated the last block, and so knows whether one runs.
    bool CalculatesBlocksHere() const { return m_blockThread.load() == std::this_thread::get_id(); }

protected:
    int InitParameters() override;
    int DoGlobalPlayStart() override;
    int DoGlobalPlayStop() override;
    int DoLocalPlayStop() override;
    int CalcBuffer(uint8_t* buffer, int bytes, TCalcInfo& info, CAEChannelSet* channels) override;
    /// A dry pass goes on with the fade under way, and the next block that a member plays fades in from it.
    void OnDryBlock(std::span<uint8_t> block) override;
    int GetHostMode(const THostSetup* setup) override;
    /// Also selects the member that the block switches on, since the block holds no word for the selection.
    int ApplyChainBlock(const uint32_t* block, int depth) override;

private:
    /// The first member of each ID. Any may be missing.
    struct TMembers
    {
        IAudioEffect* tempoPitch = nullptr;
        IAudioEffect* universal = nullptr;
        IAudioEffect* resynthesis = nullptr;
        IAudioEffect* resample = nullptr;
    };

    /// The two members between which the selection chooses. Either may be missing.
    struct TSelection
    {
        IAudioEffect* chosen;
        IAudioEffect* other;
        bool resamples;
    };

    TMembers FindMembers() const;
    TSelection GetSelection();

    CStreamClaim ClaimBetweenOwnBlocks();
    int ApplyBetweenBlocks(uint32_t updates);
    void SwitchSelection();
    /// What the host changed on the member since the container last set it; nothing for one that it never set.
    THostChanges ChangedByHost(IAudioEffect& member);
    /// Takes the member's switch, bypass and tempo for the container's own, but for what the host changed and kept.
    void RecordOwnSettings(IAudioEffect& member, THostChanges kept = {});
    /// Whether the member is the one that a host hiding the other shows, and the host switched it off itself.
    bool HostSwitchedOffShown(IAudioEffect& member);
    void SelectSwitchedOnMember();
    int SyncSubEffects();
    int UpdateHiddenFlags();

    std::optional<TEngineTail> Leave(IAudioEffect* member);
    std::optional<TEngineTail> LeaveWithMembersOff();
    bool MemberHoldsEngineInput();
    bool MemberLeftNeutralHasWork();
    bool WakeMemberLeftNeutral();
    static bool PassedThrough(IAudioEffect* member);
    static bool PassesDry(IAudioEffect* member, bool on);
    /// From the input that the first member reads next, with what is left of the fade of `left`, a member that passed
    /// dry until the switch, if any.
    void FadeFromInput(CTimeEffect* left);
    /// The next block fades in from `tail`, what was heard: the members' own fades from what they passed dry are left.
    void FadeFrom(const TEngineTail& tail);
    /// What a member that left between blocks would have played next, worked out from `first`'s input; with `first`
    /// null, forgotten.
    std::optional<TEngineTail> TakeLeftTail(CAudioEffect* first);
    void ForgetLeftTails() { TakeLeftTail(nullptr); }
    void GatherInput(CAudioEffect& formerFirst, CAudioEffect& first);
    IAudioEffect* ChooseSpecialist(const TMembers& members);
    void ReportFallback(IAudioEffect* tempoPitch, IAudioEffect* specialist);

    CTailFade m_fade;                           ///< From the member that played before.
    std::atomic<bool> m_switching = false;      ///< One member may be off, and the other not yet on.
    std::atomic<bool> m_fadesFromInput = false; ///< The next block fades in from the input that comes.
    /// The member that a switch left while it passed dry: a fade of its own that is under way is part of what it let
    /// hear.
    std::atomic<IAudioEffect*> m_leftPassingDry = nullptr;
    bool m_membersWereOff = false;              ///< No member was on in the last block: it passed the input through.
    std::atomic<std::thread::id> m_blockThread; ///< The one that calculated the last block.
    /// The selection that the last switch made: 1 for the resample member, 0 for the other, -1 before any.
    std::atomic<int> m_selectionInForce = -1;
    /// The member that a notice chose in place of the one in force since the last switch; null when none did.
    std::atomic<IAudioEffect*> m_chosenAway = nullptr;
    /// The member that a switch left off since it had nothing to do; it is switched on once it has.
    std::atomic<IAudioEffect*> m_leftNeutral = nullptr;
    /// What the container itself last set on a member: its counts of switch, bypass and tempo calls then, its bypass
    /// and its tempo.
    struct TOwnSettings
    {
        std::atomic<IAudioEffect*> member = nullptr;
        std::atomic<uint32_t> calls = 0;
        std::atomic<bool> bypassed = false;
        std::atomic<uint32_t> bypassCalls = 0;
        std::atomic<float> tempo = 0.0f;
        std::atomic<uint32_t> tempoSets = 0;
    };
    /// One for the tempo-pitch member and one for the resample member.
    std::array<TOwnSettings, 2> m_ownSettings;
    TOwnSettings& OwnSettingsSlot(IAudioEffect& member);
};

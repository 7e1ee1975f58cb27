#pragma once

#include "AudioEffects/Core/AudioEffect.h"
#include "AudioEffects/Core/OwningChannelSet.h"

#include <optional>

struct TChainSnapshot;

namespace LockOperation
{
inline constexpr int ChainRelease = 101;
inline constexpr int ChainDuplicate = 102;
inline constexpr int ChainGlobalPlayStart = 103;
inline constexpr int ChainLocalPlayStart = 105;
inline constexpr int ChainDoCalc = 107;
inline constexpr int InsertMember = 110;
inline constexpr int RemoveMember = 111;
inline constexpr int FindMember = 112;
inline constexpr int FindNextMember = 113;
inline constexpr int RemoveAllMembers = 114;
inline constexpr int ChainSetSwitchMask = 118;
inline constexpr int EnableMembers = 119;
inline constexpr int BypassMembers = 120;
inline constexpr int MembersChanged = 123;
inline constexpr int RestoreMembersEnabled = 126;
inline constexpr int RestoreMembersBypassed = 127;
inline constexpr int GetMemberAt = 128;
inline constexpr int ReplaceMember = 129;
inline constexpr int SwapMembers = 130;
} // namespace LockOperation

/// An effect that passes its audio through a list of member effects. It asks the last member for each block, and every
/// member pulls its input from the one before it through `AsynchFill`. The definitions are in Chain<Topic>.cpp.
///
/// The chain holds one reference to each member. Members may be other modules' effects, so only their host-facing
/// slots are used. They may be changed during play: a change waits briefly for the end of the running block, and a
/// member that leaves is kept alive until global play stops, in case another thread is still using it.
class CAudioEffChain : public CAudioEffect
{
public:
    explicit CAudioEffChain(const TAudioFormat* format);
    CAudioEffChain(uint32_t switchMask, uint32_t effectFlags, const TAudioFormat* format);
    ~CAudioEffChain() override;

    // Life and identity.
    int AE_CALL Release(bool force = false) override;
    uint32_t AE_CALL Reset() override;
    void AE_CALL SetHost(IAudioEffectHost* host) override;
    TEffectID AE_CALL GetEffectID(int = 0) override { return EffectId::Chain; }
    EffectType AE_CALL GetEffectType() override { return EffectType::Chain; }
    int AE_CALL CloseDialog(IAudioEffect* chain) override;
    size_t GetObjectSize() const override { return sizeof(CAudioEffChain); }

    // Switches and questions, which involve the members.
    bool AE_CALL SetEnabled(bool on, bool self = false, bool automatic = false) override;
    bool AE_CALL RestoreEnabled() override;
    bool AE_CALL IsEnabled(bool members = true) override;
    bool AE_CALL SetBypassed(bool bypass, bool self = false, bool automatic = false) override;
    bool AE_CALL RestoreBypassed() override;
    bool AE_CALL IsBypassed(bool members = true) override;
    uint32_t AE_CALL SetSwitchMask(uint32_t mask, bool notify) override;
    int AE_CALL SwitchOn(int flag) override;
    bool AE_CALL WasChanged(bool clear, bool members = false) override;
    bool AE_CALL CanProcess() override;
    bool AE_CALL IsActive(uint32_t flags = 0) override;
    int AE_CALL GetProcessingWeight() override;

    // Parameters: the chain's own for an `effectId` of 0, else a member's. A member is always notified, never clamped.
    int AE_CALL GetParameterCount(TEffectID effectId = 0, int instance = 0) override;
    const char* AE_CALL GetParameterNameByID(int id, TEffectID effectId = 0, int instance = 0) override;
    const char* AE_CALL GetParameterName(int index, TEffectID effectId = 0, int instance = 0) override;
    bool AE_CALL GetParameterRangeByID(int id, float* minimum, float* maximum, float* defaultValue,
                                       TEffectID effectId = 0, int instance = 0) override;
    bool AE_CALL GetParameterRange(int index, float* minimum, float* maximum, float* defaultValue,
                                   TEffectID effectId = 0, int instance = 0) override;
    double AE_CALL GetParameterValueByID(int id, TAutomationQuery* query = nullptr, TEffectID effectId = 0,
                                         int instance = 0) override;
    double AE_CALL GetParameterValue(int index, TAutomationQuery* query = nullptr, TEffectID effectId = 0,
                                     int instance = 0) override;
    void AE_CALL SetParameterValueByID(int id, float value, bool notify, bool clamp = false, TEffectID effectId = 0,
                                       int instance = 0) override;
    void AE_CALL SetParameterValue(int index, float value, bool notify, bool clamp = false, TEffectID effectId = 0,
                                   int instance = 0) override;

    // Insertion takes the caller's reference over even when it fails.
    int AE_CALL AddEffect(IAudioEffect* effect) override;
    int AE_CALL InsertEffectByID(TEffectID id, IAudioEffect* neighbour, bool after, int* index, bool validate) override;
    int AE_CALL InsertEffect(IAudioEffect* effect, IAudioEffect* neighbour, bool after, int* index,
                             bool validate) override;

    // Removal and replacement.
    int AE_CALL RemoveEffect(IAudioEffect* effect, bool release) override;
    int AE_CALL RemoveEffectsByID(const TEffectID* ids, int count, bool release) override;
    int AE_CALL RemoveAllEffects(bool keepTimeEffects) override;
    int AE_CALL PruneEffects(const TEffectID* ids, int count) override;
    int AE_CALL PruneInactiveEffects(bool convertersOnly) override;
    IAudioEffect* AE_CALL ReplaceEffect(IAudioEffect* member, IAudioEffect* replacement, bool release,
                                        bool defer) override;
    IAudioEffect* AE_CALL ReplaceEffectByID(IAudioEffect* member, TEffectID id, bool release, bool defer) override;
    IAudioEffect* AE_CALL ReplaceEffectAt(int index, TEffectID id, bool release, bool defer) override;
    int AE_CALL SwapEffects(IAudioEffect* first, IAudioEffect* second) override;
    int AE_CALL GetPendingDeleteCount() override;
    /// Deletes the parked members that nobody uses any more, and answers how many stay.
    int ProcessDeferredDeletes();

    // Search and order.
    void AE_CALL BeginEffectIteration() override { m_members.BeginIteration(); }
    void AE_CALL EndEffectIteration() override { m_members.EndIteration(); }
    int AE_CALL GetEffectCount() override;
    IAudioEffect* AE_CALL GetEffectAt(int index) override;
    IAudioEffect* AE_CALL FindEffect(TEffectID id, uint32_t flags) override;
    IAudioEffect* AE_CALL FindNextEffect(TEffectID id, uint32_t flags) override;
    int AE_CALL SetOrderTable(const TEffectID* ids, int count) override;
    int AE_CALL GetOrderTable(TEffectID* ids, int size) override;
    int AE_CALL ApplyOrderTable(IAudioEffect* restChain, bool moveRest) override;
    /// The first entry of the order table that the ID matches; -1 for none.
    int FindOrderIndex(TEffectID id) const;

    // Copies and settings.
    IAudioEffect* AE_CALL Duplicate(uint32_t flags) override;
    int AE_CALL CopyFrom(IAudioEffect* source, uint32_t flags) override;
    uint32_t* AE_CALL GetSettingsBlock(int* words) override;
    /// Appends the block's members to those that the chain has.
    int AE_CALL ApplySettingsBlock(const uint32_t* block) override;

    // Play.
    int AE_CALL GlobalPlayStart(TAudioFormat* format) override;
    int AE_CALL GlobalPlayStop() override;
    int AE_CALL LocalPlayStart(uint32_t flags = 0) override;
    int AE_CALL LocalPlayStop() override;
    int AE_CALL PropagateLayouts(bool wire, TSampleLayout input, TSampleLayout output) override;
    int AE_CALL AsynchFill(CAsynchFillContext* context) override;
    /// Whether the local stop under way is the wind-down of an edit, after which play goes on from where it stood.
    bool WindsDownForEdit() const { return m_windsDownForEdit; }

    // For the host: its fill service and its channel sets.
    void AE_CALL MarkFillContext() override;
    double AE_CALL GetFillServiceTime(TAutomationQuery* query) override;
    int AE_CALL DeliverToFillService(TAutomationQuery* query) override;
    int AE_CALL QueryFillService(int a, int b) override;
    int AE_CALL RequestFillService(int controlId, int enable, int extra) override;
    CAEChannelSet* AE_CALL GetOutputBuffers(bool reset) override;
    CAEChannelSet* AE_CALL GetWorkBuffers(int channels, int bytes) override;

    // Defined in Extras/.

    /// Records the members' IDs, switches and values. False, and nothing changed, unless the snapshot was empty.
    bool TakeSnapshot(TChainSnapshot& snapshot);
    /// Replaces the members by new ones, which are not started. One that cannot be created becomes a placeholder.
    void RestoreSnapshot(const TChainSnapshot& snapshot);
    /// Replaces each member by a copy of its counterpart in another chain. Answers a status.
    int ReplaceMembersFromChain(IAudioEffect* source);
    /// An entry of the order table; the placeholder's ID when there is no such entry.
    TEffectID GetOrderEntry(int index) const;

protected:
    int CalcBuffer(uint8_t* buffer, int bytes, TCalcInfo& info, CAEChannelSet* channels) override;
    int DoCalc(uint8_t* buffer, int bytes, CAEChannelSet* channels) override;
    void OnBeforeBlock() override;
    void CompleteRiffHeader(TRiffEffectHeader& header) override;
    bool WriteMemberRecords(HMMIO file, bool pending, uint32_t versionStamp) override;
    void ReadMemberRecord(HMMIO file, const MMCKINFO& record, const TAudioFormat* format, int depth) override;
    /// Runs at the global play start of a chain of `EffectType::Wrapper`.
    virtual int OnKind4GlobalPlayStart() { return AE_ERR_NOT_SUPPORTED; }
    /// Applies a chain's settings block; `depth` is the number of chain blocks that this one lies inside.
    virtual int ApplyChainBlock(const uint32_t* block, int depth);

    /// The members as they are at this moment.
    std::vector<IAudioEffect*> ListMembers() const;
    /// Removes and releases members without parking them.
    void DiscardMembers(std::span<IAudioEffect* const> members);
    /// Whether the property is one of the two layouts that a caller sets.
    static bool IsCallersLayout(Property key)
    {
        return key == Property::InputLayout || key == Property::DataBufferLayout;
    }

    CMRList<IAudioEffect> m_members;

    /// One call from outside that may edit this chain and the chains inside it. Once an edit in it has waited in vain
    /// for a running block, the others only look whether it has ended, so that the call waits at most once.
    class CEditSession
    {
    public:
        CEditSession() : m_outer(s_innermost) { s_innermost = this; }
        CEditSession(const CEditSession&) = delete;
        CEditSession& operator=(const CEditSession&) = delete;
        ~CEditSession() { s_innermost = m_outer; }

        /// Whether this thread's outermost session has waited in vain already.
        static bool HasWaitedInVain();
        static void NoteWaitInVain();

    private:
        static CEditSession* Outermost();

        static thread_local CEditSession* s_innermost;

        CEditSession* m_outer;
        bool m_waitedInVain = false;
    };

    /// A change of the members. While it lives no block begins, unless one was running and did not end in time. It is
    /// a session of its own, so the edits inside it do not wait again for a block that it gave up on.
    class CEdit
    {
    public:
        CEdit(CAudioEffChain& chain, int operation, bool lock = true);
        CEdit(const CEdit&) = delete;
        CEdit& operator=(const CEdit&) = delete;
        ~CEdit();

        /// Has the members begin their streams anew with the next block; with `global`, their play as well.
        void WindDown(bool global = false) const;
        /// To be called for a member that has left the list, before it is released.
        void LetGo(IAudioEffect& member) const;
        bool IsBetweenBlocks() const { return m_claim.owns_lock(); }

    private:
        /// Claims the chain's stream, waiting for the running block to end unless the session waited in vain already.
        static CStreamClaim ClaimBetweenBlocks(CAudioEffChain& chain);

        const CEditSession m_session;
        CAudioEffChain& m_chain;
        CStreamClaim m_claim;
        std::optional<CEffectLockGuard> m_lock;
    };

private:
    /// What a block has to wind down before it runs, because an edit could not do so while another block ran.
    enum WindDownPart : uint32_t
    {
        LocalWindDown = 0x1,
        GlobalWindDown = 0x2,
    };

    /// Where a member is to go: beside a neighbour or, without one, at the end (`after`) or the front.
    struct TPlace
    {
        IAudioEffect* neighbour;
        bool after;
    };

    bool IsCompound() { return GetEffectType() == EffectType::CompoundChain; }
    bool Counts(IAudioEffect& member);
    IAudioEffect* FindInstance(TEffectID effectId, int instance);
    IAudioEffect* CreateMember(TEffectID id);

    int Admit(IAudioEffect& effect);
    int StartMember(IAudioEffect& effect, TPlace place, int* index);
    void ConnectMember(IAudioEffect& effect, TPlace place);
    /// Links the effect in, and takes over the reference unless it answers a failure.
    int Place(CEffectRef& effect, TPlace place);
    bool Accepts(IAudioEffect& neighbour, EffectType newcomer);

    void Park(IAudioEffect& member);
    void Unpark(IAudioEffect& effect);
    /// Whether nobody but the graveyard holds the parked member.
    static bool IsUnused(IAudioEffect& member);
    /// Deletes a parked member that was taken from the graveyard; false, and it stays parked, when it refuses.
    static bool DeleteParked(IAudioEffect& member);
    void ReleaseLingering();
    IAudioEffect* ReplaceInNestedChain(IAudioEffect& member, IAudioEffect& replacement, bool release, bool defer);
    void StartInPlaceOf(IAudioEffect& member, IAudioEffect& replacement);

    std::vector<TEffectID> CopyOrderTable() const;
    int BeginSearch(TEffectID id, uint32_t& flags) const;
    IAudioEffect* CreateListedMember(TEffectID id, int orderIndex, uint32_t flags);

    void CopyMembersTo(IAudioEffect& instance, uint32_t flags);
    void CopyOwnParameters(IAudioEffect& source);
    bool MergeCounterparts(IAudioEffect& copy, uint32_t flags);
    void KeepOwnMembers(IAudioEffect& copy, IAudioEffect& source);
    int ApplyMemberBlock(std::span<const uint32_t> block, int depth);

    int PrepareMemberFormat(TAudioFormat& format, bool anyClass) const;
    bool FeedsMembers(bool assumeSource = false) const;
    int StartMemberStreams(uint32_t flags);

    /// Winds down what an edit during the last block could not, as the edit would have between blocks: the chain
    /// itself, and the members that were there at the edit.
    void ApplyPendingWindDown();
    /// Keeps a member that comes while a wind-down is queued out of it.
    void SpareFromWindDown(IAudioEffect& newcomer);
    /// Takes an effect that was spared and then not placed off that list, since another may come at its address.
    void ForgetSpared(const IAudioEffect* effect);
    void MeasureTempo(TCalcInfo& info);
    int CalcMember(IAudioEffect& member, uint8_t* buffer, int bytes, CAEChannelSet* channels);
    void ForceBypass(IAudioEffect& effect);
    int ServeRequest(const CAsynchFillContext& request, IAudioEffect* requester);
    int ForwardEmptyRequest(const CAsynchFillContext& request);
    void HandOverMarkers(CAsynchFillContext& request, IAudioEffect* requester);
    bool IsRelaying() const;

    mutable CCriticalSection m_orderLock;
    std::vector<TEffectID> m_orderTable;

    CMRList<IAudioEffect> m_lingering;           ///< A reference to each member that left while a block may use it.
    std::atomic<uint32_t> m_pendingWindDown = 0; ///< `WindDownPart` bits.
    bool m_windsDownForEdit = false;             ///< On the thread that winds down, while it does.
    CCriticalSection m_windDownLock;             ///< Guards the pending wind-down together with the members it spares.
    std::vector<IAudioEffect*> m_sparedFromWindDown;    ///< Members that came after the wind-down was queued.
    std::atomic<IAudioEffect*> m_relayMember = nullptr; ///< The member for whose request markers are being passed on.
    std::vector<CEffectRef> m_forcedBypass;             ///< A stack of the effects bypassed for the running block.

    std::unique_ptr<COwningChannelSet> m_outputChannels;
    std::unique_ptr<COwningChannelSet> m_workChannels;
};

/// A reference to the effect or, for a virtual one, to the effect that it stands for. Null for null.
CEffectRef ReferenceRealEffect(IAudioEffect* effect);

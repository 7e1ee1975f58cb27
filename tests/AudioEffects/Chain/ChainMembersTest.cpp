#include "AudioEffects/Chain/AudioEffChain.h"
#include "AudioEffects/Chain/Extras/ChainSnapshot.h"
#include "Base/EffectIds.h"
#include "ChainFixture.h"
#include "Support/Windows/HeapUse.h"

using ChainMembers = CChainFixture;
using namespace EffectId;

namespace
{
/// A member whose end a test sees. A careless one frees itself at its last release even when it is parked, as an effect
/// of the host's or of another module may; it only notes that it did, so that a later call is caught.
class CTracedMember : public CAudioEffect
{
public:
    CTracedMember(IAudioEffectHost& host, bool careless, bool* deleted = nullptr)
        : CAudioEffect(0, 0, nullptr), m_careless(careless), m_deleted(deleted)
    {
        SetHost(&host);
    }
    ~CTracedMember() override
    {
        if (m_deleted)
            *m_deleted = true;
    }

    bool released = false;
    int busyCount = 0;

    int AE_CALL GetRefCount() override
    {
        EXPECT_FALSE(released) << "called after its last release";
        return CAudioEffect::GetRefCount();
    }
    int AE_CALL Release(bool force) override
    {
        EXPECT_FALSE(released) << "released after its last release";
        if (!m_careless || CAudioEffect::GetRefCount() > 1)
            return CAudioEffect::Release(force);
        released = true;
        return 0;
    }
    int AE_CALL GetBusyCount() override { return busyCount; }

private:
    bool m_careless;
    bool* m_deleted;
};

/// An effect that wraps others, as a rack does. Only a compound chain takes one beside a member.
class CWrapper : public CAudioEffect
{
public:
    explicit CWrapper(IAudioEffectHost& host) : CAudioEffect(0, EffectFlag::CalcAsynch, nullptr) { SetHost(&host); }
    EffectType AE_CALL GetEffectType() override { return EffectType::Wrapper; }
};
} // namespace

TEST_F(ChainMembers, GoBesideTheirNeighbourOrToAnEnd)
{
    IAudioEffect* first = Add(Resample);
    const host::TEffectPtr stranger = Create(Placeholder);
    chain->InsertEffectByID(TempoPitch, first, false, nullptr, false);
    chain->InsertEffectByID(MonoToStereo, stranger.get(), true, nullptr, false);
    chain->InsertEffectByID(Container, first, true, nullptr, false);
    chain->InsertEffectByID(ShortToFloat, nullptr, false, nullptr, false);
    EXPECT_EQ(Ids(*chain), (TIds{ShortToFloat, TempoPitch, Resample, Container, MonoToStereo}));

    EXPECT_EQ(chain->SwapEffects(first, first), AE_OK);
    EXPECT_EQ(chain->SwapEffects(first, stranger.get()), AE_ERR_MISSING);
    chain->RemoveAllEffects(true);
    EXPECT_EQ(Ids(*chain), (TIds{ShortToFloat, TempoPitch, Container, Resample}));
}

TEST_F(ChainMembers, ARefusedEffectIsReleased)
{
    const host::TEffectPtr effect = Create(Resample);
    chain->SetChainWidth(2);
    EXPECT_EQ(chain->AddEffect(effect->Duplicate(0)), AE_ERR_FAILED);
    EXPECT_EQ(effect->GetRefCount(), 1);
    EXPECT_EQ(chain->GetEffectCount(), 0);
}

// A playing chain starts a newcomer before it places it. One that it then refuses must not go on playing, linked to the
// chain as its source.
TEST_F(ChainMembers, ARefusedEffectThatThePlayingChainStartedIsStoppedFirst)
{
    IAudioEffect* neighbour = Add(Resample);
    host::CSource source = Ramp(4096);
    host::CPlayback playback(*chain, source);
    playback.Render(512);

    auto* wrapper = new CWrapper(standIn);
    const host::TEffectPtr held(wrapper->Duplicate(0));
    EXPECT_EQ(chain->InsertEffect(wrapper, neighbour, true, nullptr, false), AE_ERR_MISSING);
    EXPECT_EQ(held->GetRefCount(), 1);
    EXPECT_FALSE(held->CheckStateFlag(StateFlag::LocalPlaying));
    EXPECT_FALSE(held->CheckStateFlag(StateFlag::GlobalPlaying));
    EXPECT_EQ(held->GetPlayPosition(PlayPosition::StartFrame), -1) << "the frame where its source began";
    EXPECT_EQ(chain->GetEffectCount(), 1);
    playback.Render(512);
}

TEST_F(ChainMembers, StayParkedUntilPlayStopsAndNobodyHoldsThem)
{
    chain->RemoveEffect(Add(Resample), true);
    host::TEffectPtr held(Add(Resample)->Duplicate(0));
    chain->ReplaceEffectAt(0, Placeholder, true, true);
    EXPECT_EQ(chain->GetPendingDeleteCount(), 2);
    chain->GlobalPlayStop();
    EXPECT_EQ(chain->GetPendingDeleteCount(), 1);

    // One that comes back is an ordinary member again.
    chain->AddEffect(held->Duplicate(0));
    EXPECT_EQ(chain->GetPendingDeleteCount(), 0);
    EXPECT_FALSE(held->CheckStateFlag(StateFlag::Parked));
}

TEST_F(ChainMembers, OfOtherModulesStayAliveWhileParked)
{
    for (const bool replaced : {false, true})
    {
        CTracedMember careless(standIn, /*careless*/ true);
        chain->AddEffect(&careless);
        if (replaced)
            chain->ReplaceEffectByID(&careless, Placeholder, true, true);
        else
            chain->RemoveEffect(&careless, true);
        EXPECT_FALSE(careless.released) << replaced;
        EXPECT_EQ(chain->GetPendingDeleteCount(), 1);

        // A stop or the end of the chain lets it go.
        if (replaced)
            chain = Create(Chain);
        else
            chain->GlobalPlayStop();
        EXPECT_TRUE(careless.released) << replaced;
        EXPECT_EQ(chain->GetPendingDeleteCount(), 0);
    }
}

TEST_F(ChainMembers, ThatNobodyHoldsGoWithTheChainEvenWhenTheyLookBusy)
{
    bool deleted = false;
    {
        const TAudioFormat format = host::MakeFormat(standIn);
        CAudioEffChain local(&format);
        auto* member = new CTracedMember(standIn, /*careless*/ false, &deleted);
        local.AddEffect(member);
        local.RemoveEffect(member, true);
        member->SetStateFlags(StateFlag::LocalPlaying);
        member->busyCount = 1;
    }
    EXPECT_TRUE(deleted);
}

TEST_F(ChainMembers, AreFoundAndReplacedInsideNestedChains)
{
    IAudioEffect* container = Add(Container);
    IAudioEffect* outer = AddResampler(2.0f);
    IAudioEffect* inner = container->FindEffect(Resample, 0);
    EXPECT_EQ(chain->FindEffect(Resample, 0), inner);
    EXPECT_EQ(chain->FindNextEffect(Resample, 0), outer);
    EXPECT_EQ(chain->FindNextEffect(Resample, 0), nullptr);
    EXPECT_EQ(chain->GetParameterValueByID(ParameterId::Tempo, nullptr, Resample, 1), 2.0);
    EXPECT_EQ(chain->GetParameterValueByID(ParameterId::Tempo, nullptr, Resample, 2), 0.0);
    EXPECT_EQ(Ids(*container), TIds{Resample});

    EXPECT_NE(chain->ReplaceEffectByID(inner, TempoPitch, true, false), nullptr);
    EXPECT_EQ(Ids(*container), TIds{TempoPitch});
}

TEST_F(ChainMembers, FollowTheOrderTable)
{
    const TIds table{ShortToFloat, MonoToStereo, TimeCategory};
    EXPECT_EQ(chain->ApplyOrderTable(nullptr, false), AE_ERR_BAD_VALUE);
    chain->SetOrderTable(table.data(), 3);
    Add(Placeholder);
    Add(TempoPitch);
    Add(ShortToFloat);

    // Members are sorted without being admitted anew.
    chain->SetChainWidth(2);
    EXPECT_EQ(chain->ApplyOrderTable(nullptr, false), AE_CHANGED);
    chain->SetChainWidth(1);
    EXPECT_EQ(chain->FindEffect(MonoToStereo, FindFlag::ExistingOnly), nullptr);
    EXPECT_NE(chain->FindEffect(MonoToStereo, 0), nullptr);
    EXPECT_EQ(Ids(*chain), (TIds{ShortToFloat, MonoToStereo, TempoPitch, Placeholder}));

    const host::TEffectPtr rest = Create(Chain);
    EXPECT_EQ(chain->ApplyOrderTable(rest.get(), true), AE_CHANGED);
    EXPECT_EQ(Ids(*rest), TIds{Placeholder});
    EXPECT_EQ(chain->ApplyOrderTable(nullptr, false), AE_OK);
}

TEST_F(ChainMembers, ArePrunedByListOrForDoingNothing)
{
    Add(ShortToFloat);
    Add(Chain)->InsertEffectByID(MonoToStereo, nullptr, true, nullptr, false);
    Add(Container)->FindEffect(TempoPitch, 0);
    Add(TempoPitch)->Reset();
    AddResampler(2.0f);
    EXPECT_EQ(chain->PruneEffects(nullptr, 0), 0);
    EXPECT_EQ(chain->PruneEffects(&TimeCategory, 1), 2);
    EXPECT_EQ(chain->PruneInactiveEffects(true), 2);
    EXPECT_EQ(chain->PruneInactiveEffects(false), 1);
    EXPECT_EQ(Tempos(*chain), TValues{2.0});
}

TEST_F(ChainMembers, OfOneIdSurviveTheSettingsBlockAndDuplication)
{
    AddResampler(2.0f);
    AddResampler(0.5f);
    for (int i = 0; i < 6; ++i)
        Add(Placeholder);

    int words = 0;
    const host::TEffectPtr restored = Create(Chain);
    EXPECT_EQ(restored->ApplySettingsBlock(chain->GetSettingsBlock(&words)), AE_OK);
    const host::TEffectPtr duplicate(chain->Duplicate(DuplicateFlag::NewInstance));
    for (IAudioEffect* copy : {restored.get(), duplicate.get()})
    {
        EXPECT_EQ(Ids(*copy), Ids(*chain));
        EXPECT_EQ(Tempos(*copy), (TValues{2.0, 0.5, 0, 0, 0, 0, 0, 0}));
        EXPECT_TRUE(copy->GetEffectAt(1)->IsEnabled());
        EXPECT_EQ(copy->GetEffectAt(1)->GetHost(), &standIn);
    }
}

TEST_F(ChainMembers, OfOneIdSurviveASnapshot)
{
    const TAudioFormat format = host::MakeFormat(standIn);
    CAudioEffChain local(&format);
    for (const float factor : {2.0f, 0.5f})
        local.AddEffect(AddResampler(factor)->Duplicate(0));
    for (int i = 0; i < 6; ++i)
        local.InsertEffectByID(Placeholder, nullptr, true, nullptr, false);

    TChainSnapshot snapshot;
    EXPECT_TRUE(local.TakeSnapshot(snapshot));
    EXPECT_FALSE(local.TakeSnapshot(snapshot));
    snapshot.records.push_back({.index = 8, .effectId = GetCompoundPartA(203), .switchMask = 0, .parameters = {}});
    local.RestoreSnapshot(snapshot);
    EXPECT_EQ(Tempos(local), (TValues{2.0, 0.5, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_NE(local.GetEffectAt(0), chain->GetEffectAt(0));
    EXPECT_EQ(Ids(local).back(), Placeholder);
}

TEST_F(ChainMembers, AreNotMadeFromAMalformedSettingsBlock)
{
    // Chains inside chains, deeper than any stack.
    std::vector<uint32_t> nested;
    for (uint32_t length = 6 * 100000 + 5; length > 5; length -= 6)
        nested.insert(nested.end(), {length, Chain, 0, 1, length - 6, 0});
    nested.insert(nested.end(), {5, Chain, 0, 0, 0});

    const std::vector<uint32_t> blocks[] = {
        nested,
        {3, Chain, 0},
        {4, Chain, 0, 1},
        {5, Resample, 0, 0, 0},
        {6, Chain, 0, 1, 5, 0},
        {11, Chain, 0, 1, 5, 0, 6, Placeholder, 0, 0, 0},
        {11, Chain, 0, 1, 5, 0, 0xFFFFFFFB, Placeholder, 0, 0, 0},
        {11, Chain, 0, 1, 5, 0, 0, Placeholder, 0, 0, 0},
    };
    for (const auto& block : blocks)
        EXPECT_EQ(chain->ApplySettingsBlock(block.data()), AE_ERR_MISSING) << &block - blocks;
    EXPECT_EQ(chain->GetEffectCount(), 0);
}

TEST_F(ChainMembers, AreMergedByCopyFrom)
{
    const struct
    {
        uint32_t flags;
        TIds ids;
        double tempo;
    } cases[] = {
        {0, {Placeholder, TempoPitch, ShortToFloat, Resample}, 2.0},
        {CopyFlag::DropOwnMembers, {Placeholder, TempoPitch, Resample}, 2.0},
        {CopyFlag::NoNewMembers, {ShortToFloat, Resample}, 2.0},
        {CopyFlag::ChangedOnly | CopyFlag::NoTimeEffects, {ShortToFloat, Resample}, 0.5},
    };
    Add(Placeholder);
    Add(TempoPitch);
    AddResampler(2.0f);
    const host::TEffectPtr source = std::move(chain);

    for (const auto& [flags, ids, tempo] : cases)
    {
        chain = Create(Chain);
        Add(ShortToFloat);
        AddResampler(0.5f);
        EXPECT_EQ(chain->CopyFrom(source.get(), flags), AE_OK);
        EXPECT_EQ(Ids(*chain), ids) << flags;
        EXPECT_EQ(Tempos(*chain).back(), tempo) << flags;
    }
}

TEST_F(ChainMembers, GoWithTheChainOrWithTheirLastHolder)
{
    const auto round = [&] {
        chain = Create(Chain);
        Add(Container)->FindEffect(Resample, 0);
        const host::TEffectPtr held(Add(Resample)->Duplicate(0));
        chain->ReplaceEffectByID(held.get(), TempoPitch, true, true);
        EXPECT_EQ(chain->ReplaceEffectByID(held.get(), TempoPitch, true, true), nullptr);
        chain->GetWorkBuffers(2, 4096);
        chain.reset();
    };
    round();
    const int64_t before = HeapBytesInUse();
    round();
    EXPECT_EQ(HeapGrowthSince(before), 0);
}

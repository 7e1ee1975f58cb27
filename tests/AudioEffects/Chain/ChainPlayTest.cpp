#include "AudioEffects/Chain/AudioEffChain.h"
#include "AudioEffects/Core/AudioEffect.h"
#include "ChainFixture.h"
#include "Support/Windows/HeapUse.h"

#include <array>
#include <chrono>
#include <functional>
#include <random>
#include <thread>

namespace
{
/// Passes its input on, and lets a test act in the middle of a block.
class CProbe : public CAudioEffect
{
public:
    explicit CProbe(IAudioEffectHost& host, uint32_t flags = 0)
        : CAudioEffect(0, EffectFlag::CalcAsynch | EffectFlag::CalcInPlace | flags, nullptr)
    {
        SetHost(&host);
    }
    ~CProbe() override
    {
        if (deleted)
            *deleted = true;
    }

    std::function<void()> beforePull = [] {};
    std::function<void(CAEChannelSet*)> afterPull = [](CAEChannelSet*) {};
    int globalStartStatus = AE_OK;
    int localStartStatus = AE_OK;
    int globalStarts = 0;
    int globalStops = 0;
    bool* deleted = nullptr;

    int AE_CALL LocalPlayStart(uint32_t flags) override
    {
        return localStartStatus < 0 ? localStartStatus : CAudioEffect::LocalPlayStart(flags);
    }

private:
    int DoGlobalPlayStart() override
    {
        ++globalStarts;
        return globalStartStatus;
    }
    int DoGlobalPlayStop() override
    {
        ++globalStops;
        return AE_OK;
    }
    void OnBeforeInputFill() override { beforePull(); }
    int DoCalc(uint8_t*, int, CAEChannelSet* channels) override
    {
        afterPull(channels);
        return AE_OK;
    }
};

/// A chain that counts its own starts and stops.
class CCountingChain : public CAudioEffChain
{
public:
    explicit CCountingChain(IAudioEffectHost& host) : CAudioEffChain(nullptr) { SetHost(&host); }

    /// Global and local starts, then the stops.
    std::array<int, 4> counts{};

private:
    int DoGlobalPlayStart() override { return ++counts[0], AE_OK; }
    int DoLocalPlayStart() override { return ++counts[1], AE_OK; }
    int DoGlobalPlayStop() override { return ++counts[2], AE_OK; }
    int DoLocalPlayStop() override { return ++counts[3], AE_OK; }
};

/// A time effect that never asks for input.
class CUnfedTimeEffect : public CAudioEffect
{
public:
    explicit CUnfedTimeEffect(IAudioEffectHost& host) : CAudioEffect(0, EffectFlag::CalcAsynch, nullptr)
    {
        SetHost(&host);
        SetEffectID(EffectId::TempoPitch, 0);
        AddParameter({ParameterId::Tempo, "tempo", 0.0f, 10.0f, 1.0f});
    }

private:
    int CalcBuffer(uint8_t*, int, TCalcInfo& info, CAEChannelSet*) override
    {
        info.factorVaries = true;
        return AE_OK;
    }
};

class ChainPlay : public CChainFixture
{
protected:
    CProbe& AddProbe(uint32_t flags = 0)
    {
        auto* probe = new CProbe(standIn, flags);
        chain->AddEffect(probe);
        return *probe;
    }

    void ExpectRampFrom(float start)
    {
        source.position = 0;
        const host::TAudio output = host::CPlayback(*chain, source).Render(2000, 333);
        for (size_t i = 0; i < output.samples.size(); ++i)
            ASSERT_EQ(output.samples[i], start + static_cast<float>(i / 2)) << i;
    }

    host::CSource source = Ramp(8000);
};

using ChainPlaySlow = ChainPlay;
} // namespace

TEST_F(ChainPlay, PullsTheAudioThroughTheMembersInOrder)
{
    ExpectRampFrom(0.0f);
    IAudioEffect* faster = AddResampler(2.0f);
    IAudioEffect* slower = AddResampler(0.5f);
    ExpectRampFrom(3.0f);
    EXPECT_EQ(chain->SwapEffects(faster, slower), AE_OK);
    ExpectRampFrom(1.5f);
    chain->SetEnabled(false, true);
    ExpectRampFrom(0.0f);
}

TEST_F(ChainPlay, KeepsAnUnreadSourceInStepOnlyAtTempoOne)
{
    chain->AddEffect(new CUnfedTimeEffect(standIn));
    for (const auto& [tempo, framesRead] : {std::pair{2.0f, 0}, {1.0f, 1024}})
    {
        chain->SetParameterValueByID(ParameterId::Tempo, tempo, true, false, EffectId::TempoPitch);
        host::CPlayback(*chain, source).Render(1024);
        EXPECT_EQ(source.position, framesRead) << tempo;
    }
}

TEST_F(ChainPlay, WidensTheLayoutAlongTheMembers)
{
    Add(EffectId::ShortToFloat);
    Add(EffectId::MonoToStereo);
    source = host::CSource({{-1.0f, 0.5f, 0.25f}, 1});
    host::CPlayback playback(*chain, source, {.input = Layout::ShortMono});
    EXPECT_EQ(playback.Render(3, 1).samples, (std::vector{-1.0f, -1.0f, 0.5f, 0.5f, 0.25f, 0.25f}));
}

// A chain whose members are all off passes its input dry, and counts the frames that it played as it does when it
// calculates, whatever the layout of its input: one that follows the host's jumps takes no block for one, which would
// stop its members at every block.
TEST_F(ChainPlay, CountsTheFramesOfADryPassOfNarrowerInput)
{
    chain->AddEffectFlags(EffectFlag::FollowsJumps);
    Add(EffectId::Resample);
    for (const TSampleLayout input : {Layout::FloatStereo, Layout::FloatMono, Layout::ShortMono})
    {
        SCOPED_TRACE(testing::Message() << "input " << input);
        host::CPlayback playback(*chain, source, {.input = input, .output = Layout::FloatStereo});
        playback.Render(4 * 512);
        EXPECT_EQ(chain->GetPlayPosition(PlayPosition::OutputFrame), 4 * 512);
    }
}

TEST_F(ChainPlay, MarkersReachTheMemberThatAsksForThem)
{
    Add(EffectId::Placeholder);
    CProbe& asking = AddProbe();
    CProbe& other = AddProbe();
    source.markers = {{100}, {600}, {700}};

    std::vector<int> counts;
    asking.beforePull = [&] { asking.GetFillContext()->flags |= ContextFlag::RelayMarkers; };
    asking.afterPull = [&](auto) { counts.push_back(asking.GetFillContext()->pendingMarkerCount); };
    other.afterPull = [&](auto) { EXPECT_EQ(other.GetFillContext()->pendingMarkerCount, 0); };
    host::CPlayback(*chain, source).Render(3 * 512);
    EXPECT_EQ(counts, (std::vector{1, 2, 0}));
}

TEST_F(ChainPlay, ABypassLeavesTheSwitchesOfNestedMembersAsTheyWere)
{
    IAudioEffect* nested = Add(EffectId::Chain);
    IAudioEffect* bypassed = AddResampler(2.0f);
    IAudioEffect* working = AddResampler(2.0f);
    for (IAudioEffect* effect : {bypassed, working})
    {
        chain->RemoveEffect(effect, false);
        nested->AddEffect(effect);
    }
    bypassed->SetBypassed(true);
    chain->SetBypassed(true, true);

    const host::TAudio output = host::CPlayback(*chain, source).Render(1024);
    EXPECT_EQ(output.samples[2000] - output.samples[1000], 500.0f);
    EXPECT_TRUE(bypassed->IsBypassed());
    EXPECT_FALSE(working->IsBypassed());
}

TEST_F(ChainPlay, AFailedStartLeavesNothingPlaying)
{
    IAudioEffect* first = AddResampler(2.0f);
    CProbe& failing = AddProbe();
    failing.globalStartStatus = failing.localStartStatus = AE_ERR_NOT_READY;
    TAudioFormat format = host::MakeFormat(standIn);
    EXPECT_EQ(chain->GlobalPlayStart(&format), AE_ERR_NOT_READY);
    EXPECT_FALSE((chain->GetStateFlags() | first->GetStateFlags()) & StateFlag::GlobalPlaying);

    failing.globalStartStatus = AE_OK;
    host::CPlayback playback(*chain, source);
    EXPECT_THROW(playback.Render(512), std::runtime_error);
    EXPECT_FALSE((chain->GetStateFlags() | first->GetStateFlags()) & StateFlag::LocalPlaying);

    chain->RemoveEffect(&failing, false);
    playback.Render(512);
    EXPECT_EQ(chain->InsertEffect(&failing, first, true, nullptr, false), AE_ERR_NOT_READY);
    EXPECT_EQ(chain->GetEffectCount(), 1);
}

TEST_F(ChainPlay, InPlaceMembersGetTheChannelSet)
{
    CAEChannelSet* seen = nullptr;
    AddProbe(EffectFlag::AcceptsChannelSets).afterPull = [&](CAEChannelSet* channels) { seen = channels; };
    TAudioFormat format = host::MakeFormat(standIn);
    format.flags = FormatFlag::InPlace;
    chain->GlobalPlayStart(&format);
    chain->PropagateLayouts(false, Layout::FloatMono, Layout::FloatMono);

    CAEChannelSet* channels = chain->GetWorkBuffers(2, 256);
    EXPECT_EQ(chain->Calc(nullptr, 0, -1, nullptr, channels), 256);
    EXPECT_EQ(seen, channels);
}

TEST_F(ChainPlay, NoWorkBufferIsShorterThanItsSet)
{
    const CAEChannelSet* set = nullptr;
    for (const auto& [channels, bytes] : {std::pair{2, 1024}, {1, 4096}, {3, 512}})
        set = chain->GetWorkBuffers(channels, bytes);

    EXPECT_EQ(set->count, 3);
    EXPECT_EQ(set->bytesPerChannel, 4096);
    for (int index = 0; index < set->count; ++index)
        EXPECT_EQ(set->ownedBlocks[index].size, 4096) << index;
}

TEST_F(ChainPlay, MembersThatLeaveInTheMiddleOfABlockOutliveIt)
{
    CProbe& probe = AddProbe();
    IAudioEffect* last = AddResampler(2.0f);
    probe.beforePull = [&] {
        EXPECT_EQ(chain->Release(), AE_ERR_FAILED);
        if (chain->RemoveEffect(last, false) == AE_OK)
        {
            EXPECT_EQ(last->Release(), 1);
        }
    };
    EXPECT_EQ(host::CPlayback(*chain, source).Render(1024).samples[1022], 1024.0f);
    EXPECT_EQ(chain->GetEffectCount(), 1);
}

TEST_F(ChainPlay, MembersThatOutliveTheRemovalOfAllStartAfreshAlsoWhenItCameInABlock)
{
    for (const bool inBlock : {false, true})
    {
        chain = Create(EffectId::Chain);
        CProbe& kept = AddProbe();
        kept.SetEffectID(EffectId::TempoPitch, 0);
        bool removing = false;
        kept.beforePull = [&] {
            if (std::exchange(removing, false))
                chain->RemoveAllEffects(/*keepTimeEffects*/ true);
        };

        host::CPlayback playback(*chain, source);
        playback.Render(512);
        removing = inBlock;
        playback.Render(512);
        if (!inBlock)
            chain->RemoveAllEffects(true);

        // One that comes after the removal has nothing to wind down.
        const CProbe& newcomer = AddProbe();
        playback.Render(512);
        EXPECT_EQ(kept.globalStops, 1) << inBlock;
        EXPECT_EQ(kept.globalStarts, 2) << inBlock;
        EXPECT_EQ(newcomer.globalStops, 0) << inBlock;
        EXPECT_EQ(newcomer.globalStarts, 1) << inBlock;
        ASSERT_EQ(chain->GetEffectCount(), 2);
    }
}

// An edit that comes while a block runs leaves the wind-down to the next block, which must do all that the edit would
// have done between blocks: the chain's own stops as well as its members'.
TEST_F(ChainPlay, AWindDownLeftToTheNextBlockStopsTheChainItselfToo)
{
    struct TCase
    {
        const char* edit;
        bool global;
    } const cases[] = {{"inserting", false}, {"removing all", true}};
    for (const TCase& edit : cases)
        for (const bool inBlock : {false, true})
        {
            SCOPED_TRACE(testing::Message() << edit.edit << (inBlock ? " in a block" : " between blocks"));
            auto* counting = new CCountingChain(standIn);
            chain.reset(counting);
            CProbe& kept = AddProbe();
            kept.SetEffectID(EffectId::TempoPitch, 0);
            const auto run = [&] {
                if (edit.global)
                    chain->RemoveAllEffects(/*keepTimeEffects*/ true);
                else
                    AddProbe();
            };
            bool editing = false;
            kept.beforePull = [&] {
                if (std::exchange(editing, false))
                    run();
            };

            host::CPlayback playback(*chain, source);
            playback.Render(512);
            editing = inBlock;
            playback.Render(512);
            if (!inBlock)
                run();
            playback.Render(512);
            const int globalAgain = edit.global ? 1 : 0;
            EXPECT_EQ(counting->counts, (std::array{1 + globalAgain, 2, globalAgain, 1}));
        }
}

TEST_F(ChainPlay, MembersThatABlockClosedWhileTheyWereParkedAreFreed)
{
    // One that nobody holds goes when play stops; one that is held goes with its holder's release.
    for (const bool held : {false, true})
    {
        chain = Create(EffectId::Chain);
        bool deleted = false;
        CProbe& probe = AddProbe();
        probe.deleted = &deleted;
        host::TEffectPtr holder;
        bool leaving = true;
        probe.beforePull = [&] {
            if (!std::exchange(leaving, false))
                return;
            if (held)
            {
                holder.reset(probe.Duplicate(0));
                chain->ReplaceEffectByID(&probe, EffectId::Placeholder, true, /*defer*/ true);
            }
            else
            {
                chain->RemoveEffect(&probe, true);
            }
        };

        host::CPlayback(*chain, source).Render(512);
        EXPECT_EQ(deleted, !held) << (held ? "held" : "not held");
        EXPECT_EQ(chain->GetPendingDeleteCount(), held ? 1 : 0) << (held ? "held" : "not held");
        chain.reset();
        EXPECT_EQ(deleted, !held) << (held ? "held" : "not held");
        if (holder)
        {
            EXPECT_EQ(holder.release()->Release(), 0);
        }
        EXPECT_TRUE(deleted) << (held ? "held" : "not held");
    }
}

TEST_F(ChainPlay, AnEditThatMeetsALongBlockWaitsForItOnce)
{
    // A block holds the chain and every chain inside it until the edit is over. The edit waits for it 0.1 s by the
    // clock. Once more for each nested chain would be 0.9 s; an edit with nothing to remove waits not at all.
    constexpr int kNestedChains = 8;
    constexpr double kBoundSeconds = 0.5;
    struct TCase
    {
        const char* edit;
        std::function<void()> run;
        int membersLeft;
        int nestedMembersLeft;
    } const cases[] = {
        {"removing all", [&] { chain->RemoveAllEffects(false); }, 0, 0},
        {"pruning by ID", [&] { chain->PruneEffects(&EffectId::Resample, 1); }, kNestedChains, 2},
        {"pruning the inactive twice",
         [&] {
             chain->PruneInactiveEffects(false);
             chain->PruneInactiveEffects(false);
         },
         1 + kNestedChains, 1},
    };
    for (const TCase& edit : cases)
    {
        SCOPED_TRACE(edit.edit);
        chain = Create(EffectId::Chain);
        std::atomic<bool> blockRuns = false;
        std::atomic<bool> blockMayEnd = false;
        AddProbe().beforePull = [&] {
            blockRuns = true;
            for (int round = 0; round < 5000 && !blockMayEnd; ++round)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        for (int i = 0; i < kNestedChains; ++i)
        {
            IAudioEffect* nested = Add(EffectId::Chain);
            nested->InsertEffectByID(EffectId::Resample, nullptr, true, nullptr, false);
            nested->GetEffectAt(0)->SetEnabled(true);
            nested->InsertEffectByID(EffectId::Resample, nullptr, true, nullptr, false);
        }

        host::CPlayback playback(*chain, source);
        std::jthread block([&] { playback.Render(512); });
        while (!blockRuns)
            std::this_thread::yield();

        const auto start = std::chrono::steady_clock::now();
        edit.run();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        blockMayEnd = true;
        block.join();

        EXPECT_LT(took.count(), kBoundSeconds) << "seconds that the edit took";
        EXPECT_EQ(chain->GetEffectCount(), edit.membersLeft);
        for (int index = std::max(edit.membersLeft - kNestedChains, 0); index < edit.membersLeft; ++index)
            EXPECT_EQ(chain->GetEffectAt(index)->GetEffectCount(), edit.nestedMembersLeft) << "nested chain " << index;
    }
}

TEST_F(ChainPlaySlow, MembersMayChangeWhileAnotherThreadCalculates)
{
    const auto edit = [&](std::mt19937& random) {
        const int count = chain->GetEffectCount();
        const auto anyMember = [&] { return chain->GetEffectAt(static_cast<int>(random() % 4)); };
        const bool option = random() % 2;
        IAudioEffect* changed = nullptr;
        switch (random() % 4)
        {
        case 0:
            if (count < 4)
                chain->InsertEffectByID(EffectId::Resample, anyMember(), option, nullptr, false);
            changed = anyMember();
            break;
        case 1:
            changed = chain->ReplaceEffectByID(anyMember(), EffectId::Resample, true, option);
            break;
        case 2:
            chain->SwapEffects(anyMember(), anyMember());
            break;
        default:
            if (IAudioEffect* member = anyMember(); chain->RemoveEffect(member, option) == AE_OK && !option)
                member->Release();
        }
        if (changed)
        {
            changed->SetParameterValueByID(ParameterId::Tempo, option ? 1.25f : 0.8f, true);
            changed->SetEnabled(true);
        }
    };

    const auto run = [&](int blocks, bool nested) {
        chain = Create(EffectId::Chain);
        const host::TEffectPtr outer = Create(EffectId::Chain);
        if (nested)
            outer->AddEffect(chain->Duplicate(0));
        {
            host::CPlayback playback(nested ? *outer : *chain, source);
            std::atomic<int> edits = 0;
            std::jthread editor([&](std::stop_token stop) {
                for (std::mt19937 random(5); !stop.stop_requested(); ++edits)
                    edit(random);
            });

            std::vector<uint8_t> block(4096);
            int failures = 0;
            for (int done = 0; done < blocks; ++done)
            {
                // Neither thread may get so far ahead that they no longer meet.
                while (edits < done / 10)
                    std::this_thread::yield();
                failures += playback.Calculate(block) < 0;
            }
            // An edit that gives up waiting for the end of a block may cost that block.
            EXPECT_LT(failures, blocks / 100 + 1);
        }
        EXPECT_EQ(chain->GetPendingDeleteCount(), 0);
        chain.reset();
    };

    source.looped = true;
    run(100, false);
    const int64_t before = HeapBytesInUse();
    run(10000, false);
    run(10000, true);
    EXPECT_LT(HeapGrowthSince(before), 1024);
}

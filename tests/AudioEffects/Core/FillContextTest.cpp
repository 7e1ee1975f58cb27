/*
 * Follows a fill context, the record through which an effect draws audio from its source, from
 * creation by a host to its return. The first test logs the host's callbacks to fix their order,
 * the second pulls audio and markers from inside a calculate callback, and the third looks at the
 * buffer a context allocates itself. The last routes parameter automation through a chain that
 * plays as the effect's source.
 */
#include "Base/List.h"
#include "EffectFixture.h"
#include "host/Markers.h"

namespace
{
/// Makes the fill contexts, and keeps a diary of what comes back.
class CContextKeeper final : public IHostStreamRegistry, public IHostFillService
{
public:
    IAudioEffectHost* host = nullptr;
    int contextSize = sizeof(CAsynchFillContext);
    std::string diary;

    // The keeper owns the context and lends out a plain pointer. A second call destroys the
    // previous context, so one must be returned before the next is made.
    CAsynchFillContext* AE_CALL CreateFillContext(int) override
    {
        m_context = std::make_unique<CAsynchFillContext>();
        m_context->Init(false);
        // A test can change contextSize to make the context report a size that the effect refuses.
        m_context->size = contextSize;
        m_context->host = host;
        return m_context.get();
    }

    void AE_CALL UnregisterFillContext(CAsynchFillContext** context) override
    {
        // Clears the caller's pointer. The memory itself stays until the next context is made or
        // the keeper goes.
        EXPECT_EQ(std::exchange(*context, nullptr), m_context.get());
        diary += "freed ";
    }

    void AE_CALL RegisterFillContext(CAsynchFillContext*) override { diary += "returned "; }
    void AE_CALL OnItemDropped(TListNode*) override { diary += "dropped "; }
    void AE_CALL OnItemDone(TListNode*) override { diary += "done "; }
    void AE_CALL OnItemMoved(TListNode*, void*) override { diary += "moved "; }

    void AE_CALL NotifyObjectChanged(int, uint32_t) override {}
    void AE_CALL NotifyTrackChanged(int, uint32_t) override {}
    bool AE_CALL IsEffectActiveInHost(IAudioEffect*, const void*) override { return true; }
    int AE_CALL Request(int, int, int, CAsynchFillContext*, IAudioEffect*) override { return -1; }
    int AE_CALL Query(int, int, CAsynchFillContext*) override { return 0; }
    double AE_CALL GetTime(TAutomationQuery*, CAsynchFillContext*) override { return 0.0; }
    int AE_CALL Deliver(TListHead*, int, TAutomationQuery*) override { return 0; }
    int AE_CALL GetControlId(int index) override { return index; }

private:
    std::unique_ptr<CAsynchFillContext> m_context;
};

/// Plays a chain that an object of the host's feeds, and answers its automation with the query's maximum.
class CFedChain final : public CTestEffect
{
public:
    EffectType AE_CALL GetEffectType() override { return EffectType::Chain; }
    double AE_CALL GetFillServiceTime(TAutomationQuery* query) override { return query->maximum + query->controlId; }
    int AE_CALL RequestFillService(int controlId, int, int) override { return controlId; }
};

using FillContext = CEffectFixture;

TEST_F(FillContext, GoesBackToTheHostThatMadeItWithItsPendingItems)
{
    CContextKeeper keeper;
    keeper.host = &standIn;
    standIn.Offer<IHostStreamRegistry>(&keeper);
    standIn.Offer<IHostFillService>(&keeper);
    Start();
    EXPECT_EQ(Pull(4), Ramp(1, 4));

    TListNode items[2];
    CAsynchFillContext& context = *effect.GetFillContext();
    ListPushBack(&context.serviceItems, &items[0], &context.serviceItemCount);
    ListPushBack(&context.movedItems, &items[1], &context.movedItemCount);
    effect.LocalPlayStop();
    // Pending items go back before the context that lists them, and the context is returned before
    // it is freed. Taking the diary with exchange empties it for the second half.
    EXPECT_EQ(std::exchange(keeper.diary, ""), "dropped done moved returned freed ");

    keeper.contextSize = 400;
    // The refused context is still handed back in full, and the effect keeps no pointer to it.
    EXPECT_EQ(effect.SetAsynchFillFunc(&descriptor, 0, host::CSource::Fill), AE_ERR_NULL_ARGUMENT);
    EXPECT_EQ(keeper.diary, "returned freed ");
    EXPECT_EQ(effect.GetFillContext(), nullptr);
}

TEST_F(FillContext, PullBringsTheMarkersOfItsAudioAndSilenceOnFailure)
{
    host::CMarkerService markers;
    standIn.Offer<IHostMarkerSource>(&markers);
    source.markers = {{3}, {25}, {45}};
    // 40 bytes are ten float samples, the size of the blocks pulled below.
    format.blockBytes = 40;

    std::vector<int64_t> frames;
    TSamples pulled(30);
    effect.calculate = [&](uint8_t*, int, TCalcInfo& info) {
        // The context is fetched anew in each call and aimed at a local buffer of 30 samples, so
        // every ten-sample block draws three times as much audio.
        CAsynchFillContext& context = *effect.GetFillContext();
        context.fillBuffer = Bytes(pulled);
        context.fillBytes = ByteCount(pulled);
        context.PullFromSource();
        for (void* marker = markers.FirstMarker(&context); marker; marker = markers.NextMarker(marker))
            frames.push_back(markers.GetMarkerPosition(marker));
        info.factor = 3;
        return AE_OK;
    };
    Start();
    Pull(10);
    Pull(10);
    EXPECT_EQ(pulled, Ramp(31, 30));
    // Positions count from the start of each pull. The first covers frames 0 to 29 and finds 3 and
    // 25; the second starts at frame 30, so the marker at 45 is reported as 15.
    EXPECT_EQ(frames, (std::vector<int64_t>{3, 25, 15}));

    source.failing = true;
    Pull(10);
    // A failing source must leave zeros, not the samples of the pull before.
    EXPECT_EQ(pulled, TSamples(30));
    effect.GlobalPlayStop();
}

TEST_F(FillContext, OwnsTheBufferOfItsResampleMode)
{
    CAsynchFillContext context;
    context.engineMode = EngineMode::Resample;
    context.tempo = 2;
    // Without a countCallback the size of the buffer is unknown, so allocation fails.
    EXPECT_FALSE(context.Init(/*allocate*/ true));

    context.countCallback = [] { return 256; };
    ASSERT_TRUE(context.Init(/*allocate*/ true));
    // For a count of 256 at tempo 2 the buffer takes 1024 bytes.
    EXPECT_EQ(context.fillBufferEnd - context.fillBuffer, 1024);

    // Once the tempo is back at 1, Reset drops both the owned buffer and the mode.
    context.tempo = 1;
    context.Reset();
    EXPECT_EQ(context.ownFillBuffer, nullptr);
    EXPECT_EQ(context.engineMode, EngineMode::None);
}

TEST_F(FillContext, LeadsAutomationToTheChainThatTheHostFeeds)
{
    CFedChain chain;
    effect.SetParameterLink(CTestEffect::kGain, 10);
    effect.ConnectSource(&chain);
    TAutomationQuery query{.component = SourceType::Object};

    chain.calculate = [&](uint8_t*, int, TCalcInfo&) {
        // The effect fills in the query: the gain's maximum of 4 and the linked control 10. The
        // chain adds them up to 14.
        EXPECT_EQ(effect.GetParameterValueByID(CTestEffect::kGain, &query), 14);
        EXPECT_EQ(effect.GetAutomationValue(&query), 14);
        EXPECT_TRUE(effect.EnableModuleControl(3, 0, SourceType::Object, 1));
        // The chain is fed by an object, so a request for a track finds nothing to control.
        EXPECT_FALSE(effect.EnableModuleControl(3, 0, SourceType::Track, 1));
        return AE_OK;
    };
    TSamples block(4);
    // Only the chain plays; effect is never started and is asked from within the chain's block.
    chain.GlobalPlayStart(&format);
    EXPECT_EQ(chain.CalcFromSource(Bytes(block), 16, &descriptor, 0, Layout::FloatMono, Layout::FloatMono,
                                   host::CSource::Fill),
              AE_OK);
    EXPECT_EQ(query.controlId, 10);
    // The link still exists, but outside a block the parameter falls back on its own value of 1.
    EXPECT_EQ(effect.GetParameterValueByID(CTestEffect::kGain, &query), 1) << "between blocks there is no source";
}
} // namespace

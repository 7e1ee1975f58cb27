#include "Support/Windows/StretchFixture.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <thread>

namespace
{
constexpr int kRate = 44100;
constexpr int kBlockFrames = 512;
constexpr float kTempo = 0.8f;

/// The source frame that the last frame of a block lets hear.
double HeardFrame(std::span<const float> block, int rate = kRate)
{
    return HeardSeconds(block) * rate;
}

/// What a host learns of an effect's delay.
using TLatencyAnswers = std::array<int, 3>;

TLatencyAnswers LatencyAnswers(IAudioEffect& effect)
{
    return {effect.GetLatency(/*update*/ true, /*raw*/ false), effect.GetMaxLatency(), effect.GetBufferedBytes(0)};
}

class MultiSync : public CStretchFixture
{
protected:
    /// A chain that stretches in the container's tempo-pitch effect, placed in a host object.
    host::CTimeChain MakeObject()
    {
        host::CTimeChain chain(module, standIn, host::FindAlgorithm("standard"), ContextKind::Object);
        chain.Set(ParameterId::Tempo, kTempo);
        return chain;
    }

    /// Plays blocks of `frames` for `seconds`, and answers the frame heard at the end of each.
    static std::vector<double> HeardFrames(host::CPlayback& playback, double seconds, int frames = kBlockFrames)
    {
        std::vector<double> heard;
        host::TAudio output = playback.EmptyOutput();
        for (int block = 0; block < seconds * kRate / frames; ++block)
        {
            output.samples.clear();
            playback.RenderBlock(output, frames);
            heard.push_back(HeardFrame(output.samples));
        }
        return heard;
    }
};
} // namespace

TEST_F(MultiSync, KeepsTheLatencyAnswersOfEveryEffectWhenTheEngineHandsItsReadAheadBack)
{
    for (const int rate : {48000, 96000})
    {
        SCOPED_TRACE(testing::Message() << rate << " Hz");
        const host::CTimeChain chain = MakeObject();
        host::CSource source = ClockSource(rate);
        host::CPlayback playback(chain.Chain(), source);
        playback.Render(rate);
        const TLatencyAnswers member = LatencyAnswers(chain.Active());
        const TLatencyAnswers whole = LatencyAnswers(chain.Chain());

        // On for 4 s, then off again for 2 s.
        for (int second = 0; second < 6; ++second)
        {
            chain.Set(ParameterId::MultiSync, second < 4 ? 1.0f : 0.0f);
            playback.Render(rate);
            EXPECT_EQ(LatencyAnswers(chain.Active()), member) << "second " << second;
            EXPECT_EQ(LatencyAnswers(chain.Chain()), whole) << "second " << second;
        }

        const host::CTimeChain other = MakeObject();
        host::CSource otherSource = ClockSource(rate);
        host::CPlayback otherPlayback(other.Chain(), otherSource);
        otherPlayback.Render(rate);
        EXPECT_EQ(LatencyAnswers(other.Active()), member);
        EXPECT_EQ(LatencyAnswers(other.Chain()), whole);
    }
}

// Blocks that are served from the engine's returned read-ahead are complete while the host's fills fail. None of them
// may come again when the effect next rewinds its input, as a dry pass does.
TEST_F(MultiSync, PlaysTheBlocksOfFailingFillsOnceAndAnswersSuccessForThem)
{
    for (const int frames : {17, 64, 512, 4096})
    {
        SCOPED_TRACE(testing::Message() << "blocks of " << frames);
        const host::CTimeChain chain = MakeObject();
        host::CSource source = ClockSource();
        host::CPlayback playback(chain.Chain(), source, {.blockFrames = frames});
        playback.Render(kRate);
        chain.Set(ParameterId::MultiSync, 1);
        playback.Render(kRate / 10, frames);
        std::vector<double> heard = HeardFrames(playback, 0.1, frames);

        // Fewer failing blocks than the engine had read ahead.
        source.failing = true;
        std::vector<uint8_t> block(static_cast<size_t>(frames) * Layout::FrameBytes(Layout::FloatStereo));
        for (int count = 0; count < kRate / 2 / frames; ++count)
        {
            EXPECT_GE(playback.Calculate(block), 0) << "block " << count;
            const std::span samples(reinterpret_cast<const float*>(block.data()), block.size() / sizeof(float));
            heard.push_back(HeardFrame(samples));
        }
        source.failing = false;

        chain.Active().SetEnabled(false);
        const std::vector<double> dry = HeardFrames(playback, 0.3, frames);
        heard.insert(heard.end(), dry.begin(), dry.end());
        for (size_t i = 1; i < heard.size(); ++i)
            ASSERT_NEAR(heard[i] - heard[i - 1], frames, 2) << "block " << i;
    }
}

// A block that is not a whole number of frames must not leave the stream reading across the samples' boundaries.
TEST_F(MultiSync, StaysAlignedAfterABlockThatIsNotWholeFrames)
{
    for (const TSampleLayout layout : {Layout::FloatStereo, Layout::ShortStereo})
        for (const float multiSync : {1.0f, 0.0f})
        {
            SCOPED_TRACE(testing::Message() << "layout " << layout << ", multi-sync " << multiSync);
            const host::CTimeChain chain = MakeObject();
            chain.Set(ParameterId::MultiSync, multiSync);
            host::CSource source = ClockSource();
            host::CPlayback playback(chain.Chain(), source, {layout, layout, kBlockFrames});
            playback.Render(kRate / 2);

            std::vector<uint8_t> odd(6, 0x7F);
            EXPECT_LE(playback.Calculate(odd), 1);

            host::TAudio output = playback.EmptyOutput();
            for (int block = 0; block < 2 * kRate / kBlockFrames; ++block)
                playback.RenderBlock(output, kBlockFrames);
            EXPECT_TRUE(std::ranges::all_of(output.samples, [](float sample) { return std::abs(sample) <= 1.0f; }));
            if (multiSync > 0.5f)
            {
                // 16-bit samples tell the frame to within about 80.
                const std::span samples(output.samples);
                const double tolerance = Layout::IsFloat(layout) ? 2 : 100;
                EXPECT_NEAR(HeardFrame(samples.last(2)) - HeardFrame(samples.first(2)), output.Frames() - 1, tolerance);
            }
        }
}

// A host that counts what it delivered finds the same count in the chain, in the container and in its member, whether
// the member stretches or passes its input through, and however many fills failed on the way.
TEST_F(MultiSync, EveryEffectCountsAsTakenOnlyWhatTheSourceDelivered)
{
    constexpr int kFailingEvery = 20;
    for (const float multiSync : {0.0f, 1.0f})
    {
        SCOPED_TRACE(testing::Message() << "multi-sync " << multiSync);
        const host::CTimeChain chain = MakeObject();
        chain.Set(ParameterId::MultiSync, multiSync);
        host::CSource source = ClockSource();
        host::CPlayback playback(chain.Chain(), source);
        std::vector<uint8_t> block(kBlockFrames * Layout::FrameBytes(Layout::FloatStereo));
        for (int count = 0; count < 100; ++count)
        {
            source.failing = count % kFailingEvery == kFailingEvery / 2;
            playback.Calculate(block);
        }

        const int64_t delivered = source.position * Layout::FrameBytes(Layout::FloatStereo);
        for (IAudioEffect* effect : {&chain.Chain(), &chain.Container(), &chain.Active()})
            EXPECT_EQ(effect->GetPlayPosition(PlayPosition::BytesTaken), delivered) << effect->GetEffectName();
    }
}

// The host's fill fails once. The block that it left without input is silence and says so, and the next one goes on
// with the input that it would have played.
TEST_F(MultiSync, ABlockWithoutInputIsASilentFailureAndSkipsNothing)
{
    for (const int frames : {64, 512})
    {
        SCOPED_TRACE(testing::Message() << "blocks of " << frames);
        const host::CTimeChain chain = MakeObject();
        chain.Set(ParameterId::MultiSync, 1);
        host::CSource source = ClockSource();
        host::CPlayback playback(chain.Chain(), source, {.blockFrames = frames});
        playback.Render(3 * kRate, frames); // Past what the engine had read ahead.
        const double before = HeardFrames(playback, 0.01, frames).back();

        bool failed = false;
        source.beforePull = [&] { source.failing = !std::exchange(failed, true); };
        std::vector<uint8_t> block(static_cast<size_t>(frames) * Layout::FrameBytes(Layout::FloatStereo), 0x55);
        EXPECT_LT(playback.Calculate(block), 0);
        EXPECT_TRUE(std::ranges::all_of(block, [](uint8_t byte) { return byte == 0; }));

        source.beforePull = nullptr;
        source.failing = false;
        EXPECT_NEAR(HeardFrames(playback, 0.01, frames).front() - before, frames, 2);
    }
}

// A host asks from another thread how much input each effect holds, while the audio thread plays blocks of odd lengths
// and switches multi-sync on and off. Every answer is one that the effect's data buffers held at some moment.
TEST_F(MultiSync, AnswersAnotherThreadWithWhatItHoldsWhilePlaying)
{
    constexpr int kToggleBlocks = 10;
    const host::CTimeChain chain = MakeObject();
    const std::array<IAudioEffect*, 3> effects = {&chain.Chain(), &chain.Container(), &chain.Active()};
    host::CSource source = ClockSource();
    host::CPlayback playback(chain.Chain(), source, {.blockFrames = 0});

    // What each effect held between blocks and changes: the moments that another thread may learn of.
    std::array<int, 3> largestHeld{};
    const auto noteHeld = [&] {
        for (size_t index = 0; index < effects.size(); ++index)
            largestHeld[index] = std::max(largestHeld[index], effects[index]->GetBufferedBytes(0));
    };

    std::array<std::atomic<int>, 3> lowest{};
    std::array<std::atomic<int>, 3> highest{};
    std::atomic<int> answers = 0;
    std::vector<uint8_t> block;
    {
        const std::jthread asker([&](const std::stop_token& stop) {
            while (!stop.stop_requested())
            {
                for (size_t index = 0; index < effects.size(); ++index)
                {
                    const int held = effects[index]->GetBufferedBytes(0);
                    lowest[index] = std::min(lowest[index].load(), held);
                    highest[index] = std::max(highest[index].load(), held);
                }
                ++answers;
            }
        });
        for (int count = 0; count < 1000; ++count)
        {
            if (count % kToggleBlocks == 0)
            {
                chain.Set(ParameterId::MultiSync, count / kToggleBlocks % 2 == 1 ? 1.0f : 0.0f);
                noteHeld();
            }
            const int frames = 333 + count * 97 % 583;
            block.resize(static_cast<size_t>(frames) * Layout::FrameBytes(Layout::FloatStereo));
            playback.Calculate(block);
            noteHeld();
        }
    }

    EXPECT_GT(answers, 100);
    for (size_t index = 0; index < effects.size(); ++index)
    {
        SCOPED_TRACE(effects[index]->GetEffectName());
        EXPECT_GE(lowest[index], 0);
        EXPECT_LE(highest[index], largestHeld[index]);
    }
}

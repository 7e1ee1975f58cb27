// Play goes on from another place while the effect holds input that it read ahead from the old one: a host that moves
// its position has the chain follow its jumps.

#include "Support/Windows/StretchFixture.h"

#include <TempoPitch/EffectFlags.h>

#include <cmath>
#include <tuple>

namespace
{
constexpr int kRate = 44100;
constexpr int kBlock = 512;
constexpr double kBefore = 2.0; ///< Seconds of output before the host goes on from elsewhere.
constexpr double kTarget = 6.0; ///< The source second that it goes on from.
/// After the new place, the path may fade from what it played before, and an engine starts from silence.
constexpr double kSettle = 0.1;

class Reposition : public CStretchFixture
{
};
} // namespace

TEST_F(Reposition, GoesOnFromTheNewPlaceAtOnce)
{
    /// What the host does to the active member a second before it goes on from elsewhere.
    enum class Before
    {
        Nothing,
        Bypass,
        TempoOne, ///< The member is left with nothing to do.
    };
    struct TCase
    {
        TStretch stretch;
        Before before = Before::Nothing;
        bool resampleFirst = false; ///< The members stop one after the other, the tempo-pitch one last.
    };
    const TCase cases[] = {
        {{"standard", 0.8f}},
        {{"standard", 1.25f, 5}},
        {{"resample", 0.8f}},
        {{"resample-hq", 0.8f}},
        {{"resample-hq", 1.25f}},
        {{"standard", 0.8f, 0, Layout::FloatStereo, {{ParameterId::MultiSync, 1}}}},
        {{"standard", 0.8f}, Before::Bypass, true},
        {{"standard", 0.8f}, Before::TempoOne, true},
        {{"standard", 0.8f}, Before::TempoOne},
    };
    for (const auto& [stretch, before, resampleFirst] : cases)
    {
        SCOPED_TRACE(testing::Message() << stretch << (before == Before::Bypass ? ", bypassed" : "")
                                        << (before == Before::TempoOne ? ", then tempo 1" : "")
                                        << (resampleFirst ? ", resample member first" : ""));
        const host::CTimeChain chain = MakeChain(stretch);
        chain.Chain().AddEffectFlags(EffectFlag::FollowsJumps);
        if (resampleFirst)
            PutResampleFirst(chain.Container());
        host::CSource clock = ClockSource();
        host::CPlayback playback(chain.Chain(), clock, {stretch.layout, stretch.layout, kBlock});
        const double changeAt = before == Before::Nothing ? kBefore : kBefore - 1;
        playback.Render(std::llround(changeAt * kRate));
        if (before == Before::Bypass)
            chain.Active().SetBypassed(true);
        if (before == Before::TempoOne)
            chain.Active().SetParameterValueByID(ParameterId::Tempo, 1, true, true);
        playback.Render(std::llround((kBefore - changeAt) * kRate));

        clock.position = std::llround(kTarget * kRate);
        ASSERT_GE(playback.GoOnFrom(clock.position), AE_OK);
        const host::TAudio after = playback.Render(std::llround(kRate));
        const bool dry = chain.Active().GetParameterValueByID(ParameterId::MultiSync) != 0 || before != Before::Nothing;
        const double pace = dry ? 1.0 : stretch.tempo;

        // Each block lets hear the new place, from where the fades are over on.
        double worst = 0;
        int worstBlock = -1;
        for (int block = static_cast<int>(kSettle * kRate / kBlock); (block + 1) * kBlock <= after.Frames(); ++block)
        {
            const double expected = kTarget + pace * (block + 1) * kBlock / kRate;
            const double error =
                std::abs(HeardSeconds(std::span(after.samples).subspan(2 * kBlock * block, 2 * kBlock)) - expected);
            if (!(error <= worst))
                std::tie(worst, worstBlock) = std::pair(error, block);
        }
        EXPECT_LT(worst, 0.05) << "seconds away from the new place, in block " << worstBlock << " after it";
    }
}

// Mono input is widened on its way to the members. When fills fail, the silence that stands in for them fills the
// whole block, as it does for stereo input, and nothing of an earlier block is heard again.
TEST_F(Reposition, FailingFillsOfMonoInputSoundAsThoseOfStereoInput)
{
    for (const int blockFrames : {16, 333, 512})
        for (const bool switchedOff : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "blocks of " << blockFrames << (switchedOff ? ", switched off" : ""));
            std::vector<float> heard[2];
            for (const bool mono : {false, true})
            {
                const TSampleLayout layout = mono ? Layout::FloatMono : Layout::FloatStereo;
                const host::CTimeChain chain = MakeChain({"resample-hq", 0.8f});
                host::CSource source({StereoTones(440, 440, 10)});
                int failing = 0;
                source.beforePull = [&] {
                    source.failing = failing > 0;
                    failing -= source.failing ? 1 : 0;
                };
                host::CPlayback playback(chain.Chain(), source, {layout, Layout::FloatStereo, blockFrames});
                std::vector<uint8_t> block(static_cast<size_t>(blockFrames) * Layout::FrameBytes(Layout::FloatStereo));
                for (int64_t frames = 0; frames < 4 * kRate; frames += blockFrames)
                {
                    if (EndsBeforeBlockAt(frames, 2, blockFrames))
                        chain.Active().SetEnabled(!switchedOff);
                    if (EndsBeforeBlockAt(frames, 3, blockFrames))
                        failing = 4;
                    playback.Calculate(block); // A block whose fill fails may answer a failure; it plays all the same.
                    const auto* samples = reinterpret_cast<const float*>(block.data());
                    heard[mono].insert(heard[mono].end(), samples, samples + block.size() / sizeof(float));
                }
            }
            size_t differ = 0;
            while (differ < heard[0].size() && std::abs(heard[0][differ] - heard[1][differ]) < 1e-5f)
                ++differ;
            EXPECT_EQ(differ, heard[0].size()) << "first sample that differs, at " << differ / 2.0 / kRate << " s";
        }
}

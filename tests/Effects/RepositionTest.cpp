// Play goes on with another piece of the source: from another place, or after fills that failed.

#include "Support/Windows/StretchFixture.h"

#include <cmath>

namespace
{
constexpr int kRate = 44100;
constexpr int kBlock = 512;

class Reposition : public CStretchFixture
{
};
} // namespace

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

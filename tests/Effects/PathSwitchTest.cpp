#include "Support/Windows/StretchFixture.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr int kRate = 44100;
constexpr int kBlock = 512;
constexpr float kTempo = 0.8f;

/// Where it is changed: on the active member, or the container's choice of member.
enum class Target
{
    Member,
    Container,
};

/// A change that moves the audio between the engine and a path that reads the input directly, and back.
struct TPathSwitch
{
    const char* algorithm;
    Target target;
    int parameter;
    float rateWhileOn;   ///< Source seconds a second while the change holds; the tempo before and after it.
    double highestHertz; ///< Of a tone of 440 Hz on either path.
};

const TPathSwitch kSwitches[] = {
    {"standard", Target::Container, ParameterId::EffectSelection, kTempo, 440},
    {"resample", Target::Container, ParameterId::EffectSelection, kTempo, 440},
    {"resample-hq", Target::Container, ParameterId::EffectSelection, kTempo, 440},
    {"standard", Target::Member, ParameterId::MultiSync, 1, 440},
    {"resample", Target::Member, ParameterId::HqGrainResampling, kTempo, 440 * kTempo},
    {"resample-hq", Target::Member, ParameterId::Automation, kTempo, 440 * kTempo},
};

std::ostream& operator<<(std::ostream& stream, const TPathSwitch& change)
{
    return stream << change.algorithm << (change.target == Target::Container ? ", container " : ", member ")
                  << change.parameter;
}

/// The left channel is constant, and the right one rises to meet it in 30 s.
host::CSource ClockSource()
{
    host::CSource source({});
    for (int i = 0; i < 30 * kRate; ++i)
        source.audio.samples.insert(source.audio.samples.end(), {0.5f, static_cast<float>(i / (60.0 * kRate))});
    return source;
}

/// The time in `ClockSource` that the last frame of a block lets hear, whatever the gain.
double HeardSeconds(std::span<const float> block)
{
    return 30.0 * block.back() / block[block.size() - 2];
}

class PathSwitch : public CStretchFixture
{
protected:
    /// The change is made after 3 s and taken back 4 s later. Answers the output and, for each block, whether the
    /// change held for it.
    std::pair<TStereo, std::vector<bool>> PlaySwitching(host::CSource source, const TPathSwitch& change,
                                                        TSampleLayout layout)
    {
        const host::CTimeChain chain = MakeChain({change.algorithm, kTempo, 0, layout});
        IAudioEffect& target = change.target == Target::Container ? chain.Container() : chain.Active();
        const double first = target.GetParameterValueByID(change.parameter);

        host::CPlayback playback(chain.Chain(), source, {layout, layout, kBlock});
        host::TAudio output = playback.EmptyOutput();
        std::vector<bool> on;
        for (int block = 0; block < 10 * kRate / kBlock; ++block)
        {
            const bool wanted = block >= 3 * kRate / kBlock && block < 7 * kRate / kBlock;
            if (!on.empty() && wanted != on.back())
                target.SetParameterValueByID(change.parameter, static_cast<float>(wanted ? 1 - first : first), true);
            on.push_back(wanted);
            playback.RenderBlock(output, kBlock);
        }
        return {std::move(output.samples), std::move(on)};
    }
};
} // namespace

TEST_F(PathSwitch, GoesOnFromTheSourceFrameLastPlayed)
{
    for (const TPathSwitch& change : kSwitches)
        for (const TSampleLayout layout : {Layout::FloatStereo, Layout::ShortStereo})
        {
            SCOPED_TRACE(testing::Message() << change << ", layout " << layout);
            const auto [output, on] = PlaySwitching(ClockSource(), change, layout);
            const auto heard = [&output](size_t block) {
                return HeardSeconds(std::span(output).subspan(2 * kBlock * block, 2 * kBlock));
            };
            for (size_t block = kRate / kBlock; block < on.size(); ++block)
            {
                const double rate = on[block] ? change.rateWhileOn : kTempo;
                EXPECT_NEAR(heard(block) - heard(block - 1), rate * kBlock / kRate, 0.05) << "block " << block;
            }
        }
}

TEST_F(PathSwitch, DoesNotClick)
{
    for (const TPathSwitch& change : kSwitches)
        for (const TSampleLayout layout : {Layout::FloatStereo, Layout::ShortStereo})
        {
            SCOPED_TRACE(testing::Message() << change << ", layout " << layout);
            const auto [output, on] = PlaySwitching(host::CSource({StereoTones(440, 0, 12)}), change, layout);

            // A sine at half scale moves by up to half of its angle a frame.
            const double ownStep = 0.5 * 2 * std::numbers::pi * change.highestHertz / kRate;
            const float step = LargestStep(Channel(output, 0, 0.5, 10));
            EXPECT_LT(step, 1.5 * ownStep);
        }
}

// Excursions: the audio leaves the engine for a path that reads the input directly, and comes back to it.

#include "Support/Windows/StretchFixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>

namespace
{
constexpr int kRate = 44100;
constexpr float kTempo = 0.8f;
constexpr double kBeforeFirst = 3.0; ///< Seconds of output before the first excursion.
constexpr double kBetween = 1.5;     ///< Seconds of the engine between two excursions.

/// The path that plays while the audio is away from the engine.
enum class Way
{
    MultiSync,     ///< The tempo-pitch effect passes its input on.
    Resample,      ///< The container plays its resample effect, which interpolates.
    Interpolation, ///< The resample effect interpolates in place of its high-quality engine.
    TempoPitch,    ///< The container plays its tempo-pitch effect in place of the high-quality resampling.
    ResampleFirst, ///< As `Resample`, with the resample effect before the tempo-pitch effect in the container.
};

/// How a way is chosen: the parameter, on the active member or on the container, and its value while away.
struct TWayChoice
{
    const char* name;
    bool onContainer;
    int parameter;
    float away;
};

constexpr TWayChoice kWays[] = {
    {"multi-sync", false, ParameterId::MultiSync, 1},
    {"resample member", true, ParameterId::EffectSelection, 1},
    {"interpolation", false, ParameterId::HqGrainResampling, 0},
    {"tempo-pitch member", true, ParameterId::EffectSelection, 0},
    {"resample member, put first", true, ParameterId::EffectSelection, 1},
};

struct TExcursion
{
    Way way;
    double seconds;
    int count;
    double between = kBetween;   ///< Seconds of the engine after each.
    double first = kBeforeFirst; ///< Seconds of output before the first.
};

const TWayChoice& ChoiceOf(Way way)
{
    return kWays[static_cast<int>(way)];
}

std::ostream& operator<<(std::ostream& stream, const TExcursion& excursion)
{
    return stream << ChoiceOf(excursion.way).name << " for " << excursion.seconds << " s, " << excursion.count
                  << " times";
}

struct TPlayed
{
    TStereo output;
    int64_t lastReturn = 0; ///< The output frame at which the engine took over for the last time.
    int64_t awayFrames = 0; ///< Output frames played by the other way.
};

/// How much earlier than without excursions a source frame after them is heard, in output frames: the other way plays
/// the source at a pace of its own.
double EarlierAfter(const TExcursion& excursion, const TPlayed& played)
{
    const double awayPace = excursion.way == Way::MultiSync ? 1.0 : kTempo;
    return (awayPace - kTempo) * static_cast<double>(played.awayFrames) / kTempo;
}

std::vector<int64_t> RisingZeroCrossings(std::span<const float> mono)
{
    std::vector<int64_t> crossings;
    for (size_t i = 1; i < mono.size(); ++i)
        if (mono[i - 1] < 0 && mono[i] >= 0)
            crossings.push_back(static_cast<int64_t>(i));
    return crossings;
}

class Excursion : public CStretchFixture
{
protected:
    /// Plays with the excursions and `after` seconds after the last. A block length of 0 takes random ones.
    TPlayed PlayWithExcursions(host::CSource source, const TStretch& stretch, const TExcursion& excursion, double after)
    {
        const host::CTimeChain chain = MakeChain(stretch);
        if (excursion.way == Way::ResampleFirst)
            PutResampleFirst(chain.Container());
        const TWayChoice& choice = ChoiceOf(excursion.way);
        IAudioEffect& target = choice.onContainer ? chain.Container() : chain.Active();

        std::vector<int64_t> switches;
        for (int i = 0; i < excursion.count; ++i)
        {
            const double away = excursion.first + i * (excursion.seconds + excursion.between);
            switches.push_back(std::llround(away * kRate));
            switches.push_back(std::llround((away + excursion.seconds) * kRate));
        }

        const int announced = stretch.blockFrames > 0 ? stretch.blockFrames : 0;
        host::CPlayback playback(chain.Chain(), source, {stretch.layout, stretch.layout, announced});
        host::TAudio output = playback.EmptyOutput();
        std::mt19937 random(18);
        const int64_t end =
            (switches.empty() ? std::llround(excursion.first * kRate) : switches.back()) + std::llround(after * kRate);
        TPlayed played;
        for (size_t next = 0; output.Frames() < end;)
        {
            if (next < switches.size() && output.Frames() >= switches[next])
            {
                const bool away = next++ % 2 == 0;
                target.SetParameterValueByID(choice.parameter, away ? choice.away : 1 - choice.away, true);
                played.awayFrames += away ? -output.Frames() : output.Frames();
                played.lastReturn = output.Frames();
            }
            playback.RenderBlock(output, announced > 0 ? announced : std::uniform_int_distribution(16, 4096)(random));
        }
        played.output = std::move(output.samples);
        return played;
    }
};

/// Bursts every half second, each with a host marker.
host::CSource MarkedBursts(double seconds)
{
    std::vector<int64_t> beats;
    for (int64_t beat = kRate / 4; beat < std::llround((seconds - 1) * kRate); beat += kRate / 2)
        beats.push_back(beat);
    host::CSource source({StereoBursts(beats, std::llround(seconds * kRate))});
    for (const int64_t beat : beats)
        source.markers.push_back({beat});
    return source;
}

/// The first output frame after `from` from which a tone of 440 Hz sounds an octave up.
int64_t HeardOctaveStep(const TStereo& output, int64_t from)
{
    const std::vector<float> left = Channel(output, 0, static_cast<double>(from) / kRate, 1000);
    const std::vector<int64_t> crossings = RisingZeroCrossings(left);
    constexpr int64_t kBetweenPeriods = 75; // Frames: a period of 440 Hz is 100, one of 880 Hz is 50.
    for (size_t i = 2; i < crossings.size(); ++i)
        if (crossings[i] - crossings[i - 1] < kBetweenPeriods && crossings[i - 1] - crossings[i - 2] < kBetweenPeriods)
            return from + crossings[i - 2];
    return -1;
}
} // namespace

TEST_F(Excursion, HostMarkersKeepTheirPlaceAfterTheAudioComesBack)
{
    const struct
    {
        const char* algorithm;
        double milliseconds;
    } algorithms[] = {{"slicing", 1}, {"automatic", 5}, {"stretching", 5}};
    const TExcursion excursions[] = {{Way::MultiSync, 0.3, 1},     {Way::MultiSync, 0.3, 10},
                                     {Way::MultiSync, 2.6, 1},     {Way::MultiSync, 2.6, 10},
                                     {Way::Resample, 0.3, 1},      {Way::Resample, 0.3, 10},
                                     {Way::ResampleFirst, 0.3, 1}, {Way::ResampleFirst, 0.3, 10}};
    constexpr double kAfter = 6.0;
    constexpr double kSpacing = kRate / 2 / kTempo; // Of the bursts, once stretched.
    constexpr int64_t kFade = kRate / 20;           // Bursts are not measured while the engine fades in.

    int round = 0;
    for (const auto& [algorithm, milliseconds] : algorithms)
        for (const TExcursion& excursion : excursions)
        {
            const int blockFrames = std::array{512, 64, 0, 333}[round++ % 4];
            const TStretch stretch{algorithm,
                                   kTempo,
                                   0,
                                   round % 2 ? Layout::ShortStereo : Layout::FloatStereo,
                                   {{ParameterId::PatchedMarkers, 1}},
                                   blockFrames};
            SCOPED_TRACE(testing::Message() << stretch << ", " << excursion);
            const double seconds = kBeforeFirst + excursion.count * (excursion.seconds + kBetween) + kAfter + 1;
            const TPlayed played = PlayWithExcursions(MarkedBursts(seconds), stretch, excursion, kAfter);

            std::vector<int64_t> heard = FindOnsets(Channel(played.output, 0, 0, 1000), 0.15f, 400);
            std::erase_if(heard, [&](int64_t onset) { return onset < played.lastReturn + kFade; });
            ASSERT_GE(heard.size(), 8u);

            // Each burst lies on the grid of the stretched beats that the others lie on, and none is lost or doubled.
            std::vector<double> offsets;
            for (const int64_t onset : heard)
            {
                const double distance = static_cast<double>(onset - heard.back());
                offsets.push_back(distance - std::round(distance / kSpacing) * kSpacing);
            }
            std::vector<double> sorted = offsets;
            std::ranges::nth_element(sorted, sorted.begin() + std::ssize(sorted) / 2);
            const double middle = sorted[sorted.size() / 2];
            double worst = 0.0;
            for (size_t i = 0; i < heard.size(); ++i)
            {
                worst = std::max(worst, std::abs(offsets[i] - middle) * 1000 / kRate);
                if (i > 0)
                {
                    EXPECT_EQ(std::lround(static_cast<double>(heard[i] - heard[i - 1]) / kSpacing), 1) << "burst " << i;
                }
            }
            EXPECT_LT(worst, milliseconds) << "milliseconds off the others' grid";
        }
}

TEST_F(Excursion, PitchAutomationStaysWithTheSourceAfterTheAudioComesBack)
{
    // The first row has none: it tells where the step is heard without an excursion. In those that go away at once the
    // engine starts only when the audio comes back.
    const TExcursion excursions[] = {
        {Way::MultiSync, 0.0, 0},     {Way::MultiSync, 0.3, 1},      {Way::MultiSync, 0.3, 10},
        {Way::Resample, 0.3, 1},      {Way::Resample, 0.3, 10},      {Way::Resample, 1.0, 1, kBetween, 0.0},
        {Way::ResampleFirst, 0.3, 1}, {Way::ResampleFirst, 0.3, 10}, {Way::ResampleFirst, 1.0, 1, kBetween, 0.0}};
    constexpr double kAfter = 3; // Seconds of output after the step, without excursions.
    // Well after the last return of the longest run, where the source has come to about 18 s.
    constexpr int64_t kStep = 20 * kRate;
    standIn.automation.curves[0] = {{kStep - 1, 0.0f}, {kStep, 12.0f}};

    std::optional<double> heardWithout;
    int round = 0;
    for (const TExcursion& excursion : excursions)
    {
        const TStretch stretch{"standard",
                               kTempo,
                               0,
                               round % 2 ? Layout::ShortStereo : Layout::FloatStereo,
                               {{ParameterId::Automation, 1}},
                               std::array{512, 64, 0}[round % 3]};
        ++round;
        SCOPED_TRACE(testing::Message() << stretch << ", " << excursion);

        const double lastSwitch =
            excursion.first + excursion.count * (excursion.seconds + kBetween) - (excursion.count > 0 ? kBetween : 0.0);
        const double after = static_cast<double>(kStep) / kTempo / kRate + kAfter - lastSwitch;
        const TPlayed played = PlayWithExcursions(host::CSource({StereoTones(440, 0, 30)}), stretch, excursion, after);
        const int64_t heard = HeardOctaveStep(played.output, played.lastReturn + kRate / 2);
        ASSERT_GT(heard, 0);

        const double shifted = static_cast<double>(heard) + EarlierAfter(excursion, played);
        if (!heardWithout)
            heardWithout = shifted;
        const double late = (shifted - *heardWithout) * 1000 / kRate;
        EXPECT_NEAR(late, 0, 10) << "milliseconds later than without an excursion";
    }
}

TEST_F(Excursion, HighQualityResamplingGoesOnFromTheFrameHeard)
{
    const double block = 512.0 / kRate;
    const TExcursion excursions[] = {
        {Way::Interpolation, 0.2, 38, 0.2}, {Way::Interpolation, block, 200, block}, {Way::TempoPitch, 0.2, 38, 0.2}};
    for (const TExcursion& excursion : excursions)
    {
        const TStretch stretch{"resample-hq", kTempo};
        SCOPED_TRACE(testing::Message() << stretch << ", " << excursion);
        constexpr double kAfter = 0.5;
        const double seconds = excursion.count * (excursion.seconds + excursion.between) - excursion.between + kAfter;
        const double heard = HeardSeconds(PlayWithExcursions(ClockSource(), stretch, excursion, kAfter).output);
        const double heardWithout =
            HeardSeconds(PlayWithExcursions(ClockSource(), stretch, {excursion.way, 0, 0}, seconds).output);

        // Both ways play the source at the same pace, so any difference is source skipped or played twice.
        const double drift = (heard - heardWithout) * 1000;
        EXPECT_NEAR(drift, 0, 10) << "milliseconds of source skipped, or played twice when negative";
    }
}

TEST_F(Excursion, SilenceMadeUpForAFailedFillIsNotPlayedAsInput)
{
    // A few fills fail where the engine reads ahead at 1.5 s. It makes up silence for them, and takes the source up
    // again after it, where the host left off.
    host::CSource source({StereoTones(440, 0, 6)});
    int failures = 0;
    source.beforePull = [&] {
        source.failing = source.position >= 3 * kRate / 2 && failures < 3;
        failures += source.failing;
    };

    for (const TSampleLayout layout : {Layout::FloatStereo, Layout::ShortStereo})
    {
        SCOPED_TRACE(layout);
        source.position = failures = 0;
        const host::CTimeChain chain = MakeChain({"standard", kTempo});
        host::CPlayback playback(chain.Chain(), source, {layout, layout, 512});
        host::TAudio output = playback.EmptyOutput();
        constexpr int kSwitchBlock = kRate / 2 / 512;
        for (int block = 0; block < 4 * kRate / 512; ++block)
        {
            if (block == kSwitchBlock)
                chain.Active().SetParameterValueByID(ParameterId::MultiSync, 1, true);
            playback.RenderBlock(output, 512);
        }

        // The tone goes on without a gap where the made-up silence was, past 1.5 s of the source.
        const std::vector<float> left = Channel(output.samples, 0, 0.6, 3.5);
        EXPECT_GT(LowestLevelDb(left, kRate / 100), -1) << "dB in the quietest 10 ms";
    }
}

TEST_F(Excursion, NothingIsHeardAfterTheEndOfASourceWhoseFillsThenFail)
{
    // The host fails every fill from the end of the source on. The engine has read ahead past it by then.
    host::CSource source({StereoTones(440, 0, 2)});
    const int64_t length = source.audio.Frames();
    source.beforePull = [&source, length] { source.failing = source.position >= length; };
    constexpr double kEnd = 2 / kTempo;

    for (const bool switches : {false, true})
    {
        SCOPED_TRACE(switches ? "away and back after the end" : "without a switch");
        source.position = 0;
        const host::CTimeChain chain = MakeChain({"standard", kTempo});
        host::CPlayback playback(chain.Chain(), source);
        std::vector<uint8_t> block(512 * Layout::FrameBytes(Layout::FloatStereo));
        TStereo output;
        for (int i = 0; i < 4 * kRate / 512; ++i)
        {
            const double seconds = i * 512.0 / kRate;
            if (switches && std::abs(seconds - (kEnd + 0.2)) < 0.5 * 512 / kRate)
                chain.Active().SetParameterValueByID(ParameterId::MultiSync, 1, true);
            if (switches && std::abs(seconds - (kEnd + 0.4)) < 0.5 * 512 / kRate)
                chain.Active().SetParameterValueByID(ParameterId::MultiSync, 0, true);
            playback.Calculate(block); // A block whose fills fail may answer a failure; its audio counts all the same.
            const auto* samples = reinterpret_cast<const float*>(block.data());
            output.insert(output.end(), samples, samples + block.size() / sizeof(float));
        }

        const auto last = std::find_if(output.rbegin(), output.rend(), [](float x) { return std::abs(x) > 0.01f; });
        EXPECT_NEAR(static_cast<double>(output.rend() - last) / 2 / kRate, kEnd, 0.05) << "seconds with sound";
    }
}

TEST_F(Excursion, AtTempoOneTheResampleMemberHandsBackWhatItDidNotPlay)
{
    // At tempo 1 the resample member plays the source dry, and the data buffers keep what the engine read as history.
    constexpr double kAfter = 3;
    constexpr int kBlock = 512;
    // Put first, the resample member gets back what the tempo-pitch member's engine read, which that one's data
    // buffer holds still as history.
    for (const Way way : {Way::Resample, Way::ResampleFirst})
        for (const float pitch : {7.0f, -7.0f})
            for (const double seconds : {0.3, 1.0, 2.0})
            {
                const TStretch stretch{"standard", 1.0f, pitch};
                const TExcursion excursion{way, seconds, 1};
                SCOPED_TRACE(testing::Message() << stretch << ", " << excursion);

                const TPlayed clock = PlayWithExcursions(ClockSource(), stretch, excursion, kAfter);
                const TClockErrors errors = MeasureClock(clock.output, kBlock, 1.0, kBeforeFirst - 0.5);
                EXPECT_LT(std::abs(errors.largestJump), 0.05) << "seconds in one block";
                EXPECT_LT(std::abs(errors.drift), 0.05) << "seconds";

                // A sine at half scale moves by up to half of its angle a frame; the higher tone is the shifted one or
                // the dry one.
                const TPlayed tone =
                    PlayWithExcursions(host::CSource({StereoTones(440, 0, 12)}), stretch, excursion, kAfter);
                const double highest = 440 * std::max(1.0, std::exp2(pitch / 12.0));
                const double ownStep = 0.5 * 2 * std::numbers::pi * highest / kRate;
                const double end = static_cast<double>(tone.output.size()) / 2 / kRate;
                EXPECT_LT(LargestStep(Channel(tone.output, 0, kBeforeFirst - 0.5, end)), 1.5 * ownStep);
            }
}

TEST_F(Excursion, AtTempoOneAMemberSwitchedOffByTheHostHandsBackWhatItDidNotPlay)
{
    constexpr int kBlock = 512;
    for (const bool resampleFirst : {false, true})
    {
        SCOPED_TRACE(resampleFirst ? "resample member first" : "tempo-pitch member first");
        const host::CTimeChain chain = MakeChain({"standard", 1.0f, 7.0f});
        if (resampleFirst)
            PutResampleFirst(chain.Container());
        IAudioEffect& tempoPitch = chain.Active();
        IAudioEffect& resample = *chain.Container().FindEffect(EffectId::Resample, FindFlag::ExistingOnly);
        host::CSource source = ClockSource();
        host::CPlayback playback(chain.Chain(), source, {Layout::FloatStereo, Layout::FloatStereo, kBlock});
        host::TAudio output = playback.EmptyOutput();
        const auto at = [&](double seconds) { return EndsBeforeBlockAt(output.Frames(), seconds, kBlock); };
        while (output.Frames() < 7 * kRate)
        {
            if (at(3) || at(4))
            {
                tempoPitch.SetEnabled(at(4));
                resample.SetEnabled(at(3));
            }
            playback.RenderBlock(output, kBlock);
        }

        const TClockErrors errors = MeasureClock(output.samples, kBlock, 1.0, 2.5);
        EXPECT_LT(std::abs(errors.largestJump), 0.05) << "seconds in one block";
        EXPECT_LT(std::abs(errors.drift), 0.05) << "seconds";
    }
}

TEST_F(Excursion, SwappingTheMembersKeepsThePlace)
{
    // The input that the members hold unread must reach the member that comes first after the swap, and the engine
    // that goes on playing must not read again what it read before the swap.
    struct TCase
    {
        float tempo;
        float pitch;
        bool away; ///< The swaps come during an excursion to the resample member.
        bool resampleFirst;
        int swaps = 1;           ///< A fifth of a second apart.
        bool hqResample = false; ///< The resample member plays through its engine.
        const char* algorithm = "standard";
    };
    constexpr int kBlock = 512;
    constexpr double kRightHertz = 550;
    // From the second swap on, the member that plays may get back more input than it gave away. Monophone's first
    // grains on the way back reach into the history that its ring kept from before the excursion, which must meet
    // the input that comes after it.
    constexpr TCase kCases[] = {{kTempo, 0, true, false},
                                {kTempo, 0, true, true},
                                {kTempo, 0, true, false, 3, true},
                                {kTempo, 0, true, true, 2, true},
                                {1, 7, false, false},
                                {1, 7, false, true},
                                {0.5, 7, true, false, 1, true, "voice"}};
    for (const auto [tempo, pitch, away, resampleFirst, swaps, hqResample, algorithm] : kCases)
        for (const bool toneSource : {false, true})
        {
            SCOPED_TRACE(testing::Message()
                         << algorithm << ", tempo " << tempo << ", pitch " << pitch << (away ? ", away" : "")
                         << (resampleFirst ? ", resample member first" : "") << ", " << swaps << " swaps"
                         << (hqResample ? ", high quality" : "") << (toneSource ? ", tone" : ", clock"));
            const host::CTimeChain chain = MakeChain({algorithm, tempo, pitch});
            IAudioEffect& container = chain.Container();
            if (resampleFirst)
                PutResampleFirst(container);
            container.FindEffect(EffectId::Resample, FindFlag::ExistingOnly)
                ->SetParameterValueByID(ParameterId::HqGrainResampling, hqResample ? 1.0f : 0.0f, true);
            host::CSource source = toneSource ? host::CSource({StereoTones(440, kRightHertz, 12)}) : ClockSource();
            host::CPlayback playback(chain.Chain(), source, {Layout::FloatStereo, Layout::FloatStereo, kBlock});
            host::TAudio output = playback.EmptyOutput();
            const auto at = [&](double seconds) { return EndsBeforeBlockAt(output.Frames(), seconds, kBlock); };
            while (output.Frames() < 8 * kRate)
            {
                if (away && (at(3) || at(4.5)))
                    container.SetParameterValueByID(ParameterId::EffectSelection, at(3) ? 1.0f : 0.0f, true);
                for (int swap = 0; swap < swaps; ++swap)
                {
                    if (at(3.7 + 0.2 * swap))
                    {
                        ASSERT_GE(container.SwapEffects(container.GetEffectAt(0), container.GetEffectAt(1)), AE_OK);
                    }
                }
                playback.RenderBlock(output, kBlock);
            }

            if (toneSource)
            {
                for (const auto& [channel, hertz] : {std::pair(0, 440.0), std::pair(1, kRightHertz)})
                {
                    const double highest = hertz * std::max(1.0, std::exp2(pitch / 12.0));
                    const double ownStep = 0.5 * 2 * std::numbers::pi * highest / kRate;
                    EXPECT_LT(LargestStep(Channel(output.samples, channel, 2.5, 8)), 1.5 * ownStep)
                        << "channel " << channel;
                }
                continue;
            }
            const TClockErrors errors = MeasureClock(output.samples, kBlock, tempo, 2.5);
            EXPECT_LT(std::abs(errors.largestJump), 0.05) << "seconds in one block";
            EXPECT_LT(std::abs(errors.drift), 0.05) << "seconds";
        }
}

// A member that the host bypassed passes its input on at a pace of 1, from the frame heard; a swap of the members
// leaves it there, whichever member comes first.
TEST_F(Excursion, SwappingTheMembersKeepsThePlaceOfABypassedMember)
{
    constexpr int kBlock = 512;
    struct TCase
    {
        const char* algorithm;
        bool resampleFirst;
    };
    for (const auto [algorithm, resampleFirst] :
         {TCase{"standard", false}, TCase{"resample", false}, TCase{"resample", true}, TCase{"resample-hq", false},
          TCase{"resample-hq", true}})
    {
        SCOPED_TRACE(testing::Message() << algorithm << (resampleFirst ? ", resample member first" : ""));
        const host::CTimeChain chain = MakeChain({algorithm, kTempo});
        IAudioEffect& container = chain.Container();
        if (resampleFirst)
            PutResampleFirst(container);
        host::CSource source = ClockSource();
        host::CPlayback playback(chain.Chain(), source, {Layout::FloatStereo, Layout::FloatStereo, kBlock});
        host::TAudio output = playback.EmptyOutput();
        const auto at = [&](double seconds) { return EndsBeforeBlockAt(output.Frames(), seconds, kBlock); };
        while (output.Frames() < 7 * kRate)
        {
            if (at(3))
                chain.Active().SetBypassed(true);
            if (at(3.7) || at(5))
            {
                ASSERT_GE(container.SwapEffects(container.GetEffectAt(0), container.GetEffectAt(1)), AE_OK);
            }
            playback.RenderBlock(output, kBlock);
        }

        const TClockErrors errors = MeasureClock(std::span(output.samples).subspan(2 * 3 * kRate), kBlock, 1.0, 0.2);
        EXPECT_LT(std::abs(errors.largestJump), 0.05) << "seconds in one block";
        EXPECT_LT(std::abs(errors.drift), 0.05) << "seconds";
    }
}

TEST_F(Excursion, AMemberThatPassesDryAfterAnEditGivesBackWhatItsEngineReadAhead)
{
    // An edit of the chain during play stops the local play of its members between blocks. A member left neutral at
    // tempo 1, or bypassed, then passes its input dry instead of starting again, and its engine had read seconds
    // ahead.
    enum class Holder
    {
        Alone,     ///< The member is the host chain's own.
        Container, ///< It is the container's chosen member.
    };
    enum class Edit
    {
        Insert, ///< The host inserts an effect into its chain.
        Swap,   ///< The host swaps the container's members.
    };
    struct TCase
    {
        Holder holder;
        const char* algorithm;
        bool bypass; ///< Else the tempo goes to 1.
        Edit edit;
    };
    constexpr TCase kCases[] = {
        {Holder::Alone, "standard", false, Edit::Insert},      {Holder::Alone, "standard", true, Edit::Insert},
        {Holder::Alone, "resample-hq", true, Edit::Insert},    {Holder::Container, "standard", false, Edit::Swap},
        {Holder::Container, "standard", true, Edit::Swap},     {Holder::Container, "standard", false, Edit::Insert},
        {Holder::Container, "smoothed", false, Edit::Swap},    {Holder::Container, "voice", false, Edit::Swap},
        {Holder::Container, "resample-hq", false, Edit::Swap}, {Holder::Container, "resample-hq", true, Edit::Insert},
    };
    constexpr int kBlock = 512;
    for (const auto& [holder, algorithm, bypass, edit] : kCases)
        for (const TSampleLayout layout : {Layout::FloatStereo, Layout::ShortStereo})
        {
            SCOPED_TRACE(testing::Message() << (holder == Holder::Alone ? "alone, " : "in the container, ") << algorithm
                                            << (bypass ? ", bypassed" : ", tempo 1")
                                            << (edit == Edit::Swap ? ", swap" : ", insert") << ", layout " << layout);
            const host::CTimeChain container = MakeChain({algorithm, kTempo});
            const host::TAlgorithm& chosen = host::FindAlgorithm(algorithm);
            host::TEffectPtr chain;
            IAudioEffect* lone = nullptr; // The chain holds it.
            if (holder == Holder::Alone)
            {
                chain = host::CreateEffect(module, EffectId::Chain, host::MakeFormat(standIn));
                lone = host::CreateEffect(module, chosen.effect, host::MakeFormat(standIn)).release();
                ASSERT_GE(chain->AddEffect(lone), AE_OK);
                lone->SetParameterValueByID(chosen.parameter, chosen.value, true, true);
                lone->SetParameterValueByID(ParameterId::Tempo, kTempo, true, true);
                lone->SetEnabled(true);
            }
            IAudioEffect& host = holder == Holder::Alone ? *chain : container.Chain();
            IAudioEffect& member = holder == Holder::Alone ? *lone : container.Active();

            host::CSource source = ClockSource();
            host::CPlayback playback(host, source, {layout, layout, kBlock});
            host::TAudio output = playback.EmptyOutput();
            const auto at = [&](double seconds) { return EndsBeforeBlockAt(output.Frames(), seconds, kBlock); };
            while (output.Frames() < 6 * kRate)
            {
                if (at(3) && bypass)
                    member.SetBypassed(true);
                if (at(3) && !bypass)
                    member.SetParameterValueByID(ParameterId::Tempo, 1, true, true);
                if (at(3.5) && edit == Edit::Swap)
                {
                    IAudioEffect& members = container.Container();
                    ASSERT_GE(members.SwapEffects(members.GetEffectAt(0), members.GetEffectAt(1)), AE_OK);
                }
                if (at(3.5) && edit == Edit::Insert)
                {
                    ASSERT_GE(host.AddEffect(
                                  host::CreateEffect(module, EffectId::Resample, host::MakeFormat(standIn)).release()),
                              AE_OK);
                }
                playback.RenderBlock(output, kBlock);
            }

            // The grains that the engine laid before the change still play at the old pace for a moment.
            const TClockErrors before = MeasureClock(std::span(output.samples).first(2 * 3 * kRate), kBlock, kTempo, 2);
            const TClockErrors after = MeasureClock(output.samples, kBlock, 1.0, 3.2);
            EXPECT_LT(std::abs(before.largestJump), 0.05) << "seconds in one block";
            EXPECT_LT(std::abs(after.largestJump), 0.05) << "seconds in one block";
            EXPECT_LT(std::abs(after.drift), 0.05) << "seconds";
        }
}

// Hand-backs: the engine leaves the audio to another way of playing, or to another engine, and takes it up again.

#include "Support/Windows/StretchFixture.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <random>

namespace
{
constexpr int kRate = 44100;
constexpr float kTempo = 0.8f;

/// How the audio is moved: a parameter of the active member or of the container, set to `away` and back to `back`.
struct TMove
{
    const char* name;
    bool onContainer;
    int parameter;
    float away;
    float back;
    double awayPace = 0.0; ///< Source seconds a second while away; 0 for the tempo.
};

const TMove kMultiSync{"multi-sync", false, ParameterId::MultiSync, 1, 0, 1.0};
const TMove kResampleMember{"resample member", true, ParameterId::EffectSelection, 1, 0, 0.0};

/// Blocks of a length and a layout.
struct TBlocks
{
    int frames;
    TSampleLayout layout;
};

std::ostream& operator<<(std::ostream& stream, const TBlocks& blocks)
{
    return stream << "blocks of " << blocks.frames << ", layout " << blocks.layout;
}

TStretch WithAlgorithm(int algorithm, float pitch = 0.0f, TBlocks blocks = {512, Layout::FloatStereo})
{
    return {"standard",   kTempo, pitch, blocks.layout, {{ParameterId::Algorithm, static_cast<float>(algorithm)}},
            blocks.frames};
}

/// What a run played, and the output frames at which the moves were made.
struct TMovedRun
{
    TStereo output;
    std::vector<int64_t> moves;
};

/// An act of the host between blocks: a parameter of the active member or of the container set to a value, at the
/// first block that starts at an output frame or after it.
struct TAct
{
    double at;
    bool onContainer;
    int parameter;
    float value;
};

/// The move made away, or back, at an output frame.
TAct Moved(const TMove& move, double at, bool away = true)
{
    return {at, move.onContainer, move.parameter, away ? move.away : move.back};
}

/// A change of tempo during play, made to the active member at an output frame.
TAct TempoChange(double at, float tempo)
{
    return {at, false, ParameterId::Tempo, tempo};
}

class HandBack : public CStretchFixture
{
protected:
    /// Plays `frames` of output in blocks of the stretch's length and makes the acts in turn, one a block at most; the
    /// frames at which they were made are the run's moves. Around each act the host's fills fail for `failingBlocks`
    /// blocks on either side.
    TMovedRun PlayActs(host::CSource source, const TStretch& stretch, std::span<const TAct> acts, double frames,
                       int failingBlocks = 0)
    {
        const host::CTimeChain chain = MakeChain(stretch);
        const int blockFrames = stretch.blockFrames;
        host::CPlayback playback(chain.Chain(), source, {stretch.layout, stretch.layout, blockFrames});
        std::vector<uint8_t> block(static_cast<size_t>(blockFrames) * Layout::FrameBytes(stretch.layout));
        TMovedRun run;
        for (int64_t played = 0; played < frames; played += blockFrames)
        {
            if (run.moves.size() < acts.size() && played >= acts[run.moves.size()].at)
            {
                const TAct& act = acts[run.moves.size()];
                IAudioEffect& target = act.onContainer ? chain.Container() : chain.Active();
                target.SetParameterValueByID(act.parameter, act.value, true);
                run.moves.push_back(played);
            }
            source.failing = std::ranges::any_of(acts, [&](const TAct& act) {
                return std::abs(static_cast<double>(played) + blockFrames / 2.0 - act.at) < failingBlocks * blockFrames;
            });

            // A block whose fills fail may answer a failure; its audio counts all the same.
            playback.Calculate(block);
            AppendBlock(run.output, block, stretch.layout);
        }
        return run;
    }

    /// Plays `seconds` of output and makes the move at the given output seconds, away and back in turn.
    TMovedRun Play(host::CSource source, const TStretch& stretch, const TMove& move, std::span<const double> at,
                   double seconds, int failingBlocks = 0)
    {
        std::vector<TAct> acts;
        for (size_t i = 0; i < at.size(); ++i)
            acts.push_back(Moved(move, at[i] * kRate, i % 2 == 0));
        return PlayActs(std::move(source), stretch, acts, seconds * kRate, failingBlocks);
    }

    static void AppendBlock(TStereo& output, std::span<const uint8_t> block, TSampleLayout layout)
    {
        if (Layout::IsFloat(layout))
        {
            const auto* samples = reinterpret_cast<const float*>(block.data());
            output.insert(output.end(), samples, samples + block.size() / sizeof(float));
            return;
        }
        for (const int16_t sample : std::span(reinterpret_cast<const int16_t*>(block.data()), block.size() / 2))
            output.push_back(sample / host::kShortScale);
    }
};

/// The second of the clock source that an output frame lets hear; nothing where it is silent.
std::optional<double> HeardAt(const TStereo& output, int64_t frame)
{
    const std::span<const float> one = std::span(output).subspan(static_cast<size_t>(2 * frame), 2);
    return one[0] > 0.01f ? std::optional(HeardSeconds(one)) : std::nullopt;
}

/// The source skipped at a move, in milliseconds, or played twice when below 0: the frame heard once the crossfade is
/// over, against the last one before the move, at the pace of the way that plays after it.
std::optional<double> JumpAt(const TStereo& output, int64_t move, double pace)
{
    constexpr int64_t kAfterFade = 400; // Twice the crossfade.
    const std::optional<double> before = HeardAt(output, move - 1);
    const std::optional<double> after = HeardAt(output, move + kAfterFade);
    if (!before || !after)
        return std::nullopt;
    return (*after - *before - pace * static_cast<double>(kAfterFade + 1) / kRate) * 1000;
}

/// Of a sine at half scale: it moves by up to half of its angle a frame.
double OwnStep(double hertz)
{
    return 0.5 * 2 * std::numbers::pi * hertz / kRate;
}

/// Every second move is a return to the engine, which must not click on a tone of 440 Hz at the pitch.
void ExpectNoClickAtTheReturns(const TMovedRun& run, float pitch)
{
    for (size_t i = 1; i < run.moves.size(); i += 2)
    {
        const double back = static_cast<double>(run.moves[i]) / kRate;
        const std::vector<float> left = Channel(run.output, 0, back - 0.02, back + 0.1);
        EXPECT_LT(LargestStep(left), 1.5 * OwnStep(440 * std::exp2(pitch / 12))) << "return " << i / 2;
    }
}

/// A way for the audio to leave Slicing, or to come to it, and back.
struct TSlicingMove
{
    const char* name;
    TStretch stretch;
    TMove move;
    bool slicesAfter; ///< Slicing plays after the move back.
};

const TMove kToStretching{"algorithm", false, ParameterId::Algorithm, AlgorithmId::Stretching, AlgorithmId::Slicing};
const TMove kToSlicing{"algorithm", false, ParameterId::Algorithm, AlgorithmId::Slicing, AlgorithmId::Stretching};

const TSlicingMove kSlicingMoves[] = {
    {"slicing, multi-sync", WithAlgorithm(AlgorithmId::Slicing), kMultiSync, true},
    {"slicing, resample member", WithAlgorithm(AlgorithmId::Slicing), kResampleMember, true},
    {"slicing at +5, multi-sync", WithAlgorithm(AlgorithmId::Slicing, 5), kMultiSync, true},
    {"slicing to stretching and back", WithAlgorithm(AlgorithmId::Slicing), kToStretching, true},
    {"slicing at +5 to stretching and back", WithAlgorithm(AlgorithmId::Slicing, 5), kToStretching, true},
    {"stretching to slicing and back", WithAlgorithm(AlgorithmId::Stretching), kToSlicing, false},
};
} // namespace

// Slicing and Monophone start their grains from silence, and grain resampling its filter; the input that was passed
// through last must fade into them, as it does into the others. Grains that reach back before the first frame must
// find the input that was passed through there, whatever the phase of the tone at the return. At a factor of 1 the
// resample member passes its input through as it comes, and the pitch shifted on the return makes a step plain.
TEST_F(HandBack, FadesFromTheInputPassedThroughIntoEveryAlgorithm)
{
    struct TPassingThrough
    {
        TMove move;
        float tempo;
        float pitch;
    };
    const TPassingThrough ways[] = {{kMultiSync, kTempo, 0}, {kResampleMember, 1, 5}};
    const int algorithms[] = {AlgorithmId::Standard,          AlgorithmId::Slicing,  AlgorithmId::Stretching,
                              AlgorithmId::Monophone,         AlgorithmId::Smoothed, AlgorithmId::GrainResampling,
                              AlgorithmId::StretchingSmoothed};
    const double trips[] = {1.5, 1.6, 2.0, 2.1, 2.6, 2.8, 3.131, 3.231, 3.6, 3.7, 4.057, 4.157, 4.5, 4.8, 5.031, 5.131};
    for (const auto& [move, tempo, pitch] : ways)
        for (const int algorithm : algorithms)
            for (const TBlocks blocks :
                 {TBlocks{512, Layout::FloatStereo}, {64, Layout::ShortStereo}, {333, Layout::FloatStereo}})
            {
                SCOPED_TRACE(testing::Message() << move.name << ", algorithm " << algorithm << ", " << blocks);
                TStretch stretch = WithAlgorithm(algorithm, pitch, blocks);
                stretch.tempo = tempo;
                const TMovedRun run = Play(host::CSource({StereoTones(440, 0, 6)}), stretch, move, trips, 5.5);
                ASSERT_EQ(run.moves.size(), std::size(trips));
                ExpectNoClickAtTheReturns(run, pitch);
            }
}

// Slicing plays each slice at the source's own speed, so that what is heard runs ahead of its time line within a
// slice, by up to a fifth of the slice at this tempo. Whatever takes over must start from what is heard.
TEST_F(HandBack, GoesOnFromTheFrameThatSlicingLetsHear)
{
    // Another algorithm's own grains lie within about 20 ms of its time line.
    constexpr double kToleratedJump = 25;
    for (const TSlicingMove& slicing : kSlicingMoves)
    {
        SCOPED_TRACE(slicing.name);
        // Moves at many places within the slices, which last about a second.
        std::vector<double> at;
        for (int move = 0; move < 28; ++move)
            at.push_back(1.5 + 0.37 * move);
        const TMovedRun run = Play(ClockSource(), slicing.stretch, slicing.move, at, 12);
        int measured = 0;
        for (size_t i = 0; i < run.moves.size(); ++i)
        {
            const double pace = i % 2 == 0 && slicing.move.awayPace > 0 ? slicing.move.awayPace : kTempo;
            // A move within a gap between slices, or into one, shows nothing.
            if (const std::optional<double> jump = JumpAt(run.output, run.moves[i], pace))
            {
                EXPECT_NEAR(*jump, 0, kToleratedJump) << "milliseconds at move " << i;
                ++measured;
            }
        }
        EXPECT_GE(measured, 10);
    }
}

// The phase vocoder hears each grain about its centre, which lies behind its time line when it shortens or lengthens
// the grains. The way that takes over starts from what is heard, and the vocoder that comes back, after a short trip
// that leaves it the input before the return or a long one that does not, goes on at its pace from the frame reached.
TEST_F(HandBack, GoesOnFromTheFrameThatThePhaseVocoderLetsHear)
{
    // Once the vocoder's first grains are whole: its opening plays the source as it is.
    constexpr int64_t kSettled = 4000;
    const double trips[] = {2.0, 2.3, 3.5, 5.5, 6.0, 6.1};
    for (const TMove& move : {kMultiSync, kResampleMember})
        for (const int algorithm : {AlgorithmId::Smoothed, AlgorithmId::StretchingSmoothed})
            for (const auto& [tempo, pitch] : {std::pair{2.0f, -5.0f}, {1.7f, 0.0f}, {kTempo, 5.0f}})
            {
                SCOPED_TRACE(testing::Message()
                             << move.name << ", algorithm " << algorithm << ", tempo " << tempo << ", pitch " << pitch);
                TStretch stretch = WithAlgorithm(algorithm, pitch);
                stretch.tempo = tempo;
                const TMovedRun run = Play(ClockSource(), stretch, move, trips, 7);
                ASSERT_EQ(run.moves.size(), std::size(trips));
                for (size_t i = 0; i < run.moves.size(); ++i)
                {
                    const double pace = i % 2 == 0 && move.awayPace > 0 ? move.awayPace : tempo;
                    const std::optional<double> before = HeardAt(run.output, run.moves[i] - 1);
                    const std::optional<double> after = HeardAt(run.output, run.moves[i] + kSettled);
                    ASSERT_TRUE(before && after);
                    const double jump = *after - *before - pace * static_cast<double>(kSettled + 1) / kRate;
                    EXPECT_NEAR(jump * 1000, 0, 5) << "milliseconds at move " << i;
                }
            }
}

// Slowing down, the phase vocoder lets hear its grains ahead of its time line. After a trip that outlasts what the
// ring held before the frame reached, its first grains cannot be read that far back: it must not read the input that
// is no longer there, which is silence. (Its place after such a return is held above, by the trips of 3.5 to 5.5 s.)
TEST_F(HandBack, APhaseVocoderThatSlowsDownComesBackAfterALongTripWithoutAClick)
{
    const double trips[] = {1.0, 3.6, 4.0, 6.5};
    for (const TMove& move : {kMultiSync, kResampleMember})
        for (const int algorithm : {AlgorithmId::Smoothed, AlgorithmId::StretchingSmoothed})
            for (const auto& [tempo, pitch] : {std::pair{0.5f, 0.0f}, {0.6f, -5.0f}})
            {
                SCOPED_TRACE(testing::Message()
                             << move.name << ", algorithm " << algorithm << ", tempo " << tempo << ", pitch " << pitch);
                TStretch stretch = WithAlgorithm(algorithm, pitch);
                stretch.tempo = tempo;
                const TMovedRun run = Play(host::CSource({StereoTones(440, 0, 12)}), stretch, move, trips, 7);
                ASSERT_EQ(run.moves.size(), std::size(trips));
                ExpectNoClickAtTheReturns(run, pitch);
            }
}

// The time line that Slicing left is the one that it takes up when it comes back, so that its slices keep their
// stretched time: the gap or the overlap before its next slice makes up for where the first one started. It takes up
// the slice that it left as well: had each return started a full slice, returns that come again before its end, as
// when a host toggles, would never reach the gap, and what each stay plays beyond the tempo would add up.
TEST_F(HandBack, SlicingKeepsItsSlicesInPlaceAfterComingBack)
{
    std::vector<double> everyFewTenths;
    for (int move = 0; move < 28; ++move)
        everyFewTenths.push_back(1.5 + 0.37 * move);
    std::vector<double> toggled;
    std::mt19937 random(7);
    for (double at = 1; toggled.size() < 60; at += std::uniform_real_distribution(0.05, 0.2)(random))
        toggled.push_back(at);
    const std::vector<double> schedules[] = {{3.0, 3.3, 5.1, 5.4, 7.8, 8.1}, everyFewTenths, toggled};

    for (const TSlicingMove& slicing : kSlicingMoves)
        for (const std::vector<double>& at : schedules)
        {
            if (!slicing.slicesAfter)
                continue;
            SCOPED_TRACE(testing::Message()
                         << slicing.name << ", " << at.size() << " moves up to " << at.back() << " s");
            const TMovedRun run = Play(ClockSource(), slicing.stretch, slicing.move, at, at.back() + 3);
            const TMove& move = slicing.move;
            double madeUp = 0; ///< Seconds of the source that the way away played beyond the tempo.
            for (size_t i = 0; move.awayPace > 0 && i < run.moves.size(); i += 2)
                madeUp += (move.awayPace - kTempo) * static_cast<double>(run.moves[i + 1] - run.moves[i]) / kRate;

            // The first slice that starts after a gap, well after the last move.
            const auto frames = std::ssize(run.output) / 2;
            int64_t frame = run.moves.back() + kRate / 2;
            while (frame < frames && HeardAt(run.output, frame))
                ++frame;
            while (frame < frames && !HeardAt(run.output, frame))
                ++frame;
            ASSERT_LT(frame, frames) << "no slice starts after a gap";
            const double due = kTempo * static_cast<double>(frame) / kRate + madeUp;
            EXPECT_NEAR((*HeardAt(run.output, frame) - due) * 1000, 0, 10) << "milliseconds from its time";
        }
}

// A fill that fails for a moment costs nothing while the engine has input in hand: the silence that stands in for it
// would be heard a second later, and the audio after it would come late by that much. Monophone, which starts its
// engine at the move back, reads far ahead at once for its pitch marks; neither may that read make silence up.
TEST_F(HandBack, AFillThatFailsAroundAMoveIsNotHeard)
{
    const double trips[] = {3.0, 3.3, 5.0, 6.0};
    struct TCase
    {
        int algorithm;
        TBlocks blocks;
        bool laysNothingWhileFillsFail = false;
    };
    // Monophone's detector needs input well past the frames that it plays, which fills that fail after an engine
    // started with little in hand leave it without: it lays nothing then, and its grains must not repeat an edge of
    // silence made up for frames that were not yet due.
    const TCase cases[] = {{AlgorithmId::Standard, {512, Layout::FloatStereo}},
                           {AlgorithmId::Standard, {512, Layout::ShortStereo}},
                           {AlgorithmId::Standard, {64, Layout::FloatStereo}},
                           {AlgorithmId::Standard, {4096, Layout::FloatStereo}},
                           {AlgorithmId::Monophone, {4096, Layout::FloatStereo}, true},
                           {AlgorithmId::Monophone, {512, Layout::FloatStereo}, true}};
    for (const TMove& move : {kMultiSync, kResampleMember})
        for (const auto& [algorithm, blocks, laysNothing] : cases)
        {
            SCOPED_TRACE(testing::Message() << move.name << ", algorithm " << algorithm << ", " << blocks);
            const TStretch stretch = WithAlgorithm(algorithm, 0, blocks);
            const TMovedRun tone = Play(host::CSource({StereoTones(440, 0, 10)}), stretch, move, trips, 9, 3);
            const std::vector<float> left = Channel(tone.output, 0, 0.6, 9);
            // A crossfade at a move may dip by a dB or so; made-up silence is far below.
            if (!laysNothing)
            {
                EXPECT_GT(LowestLevelDb(left, kRate / 100), -3) << "dB in the quietest 10 ms";
            }
            EXPECT_LT(LargestStep(left), 1.5 * OwnStep(440));
            if (laysNothing)
                continue;

            // Where the fills fail, the same source frames are heard as where they do not.
            const TMovedRun failing = Play(ClockSource(), stretch, move, trips, 9, 3);
            const TMovedRun delivered = Play(ClockSource(), stretch, move, trips, 9);
            for (int64_t frame = kRate / 2; frame < 9 * kRate; frame += kRate / 100)
                ASSERT_NEAR(HeardSeconds(std::span(failing.output).subspan(2 * frame, 2)),
                            HeardSeconds(std::span(delivered.output).subspan(2 * frame, 2)), 0.005)
                    << "seconds at output frame " << frame;
        }
}

namespace
{
/// The second of the clock that a run lets hear, on average over a span of output seconds from an output frame on,
/// taken back to that frame at the pace of the span: Standard's splices let it wobble about its time line.
std::optional<double> MeanPlace(const TStereo& output, int64_t at, double from, double to, double pace)
{
    double sum = 0;
    int64_t count = 0;
    for (int64_t frame = at + std::llround(from * kRate); frame < at + std::llround(to * kRate); ++frame)
        if (const std::optional<double> heard = HeardAt(output, frame))
        {
            sum += *heard - pace * static_cast<double>(frame - at) / kRate;
            ++count;
        }
    return count > 0 ? std::optional(sum / static_cast<double>(count)) : std::nullopt;
}

/// A change of pitch during play, there and back, and how far the place heard may move at it, in seconds.
struct TPitchChange
{
    float away;
    float back;
    double tolerated;
};
} // namespace

// Grains laid ahead for one pitch and resampled at another would play at another pace until they are used up, and the
// place heard would stay behind or ahead by that for good. Across the change from lengthening to shortening grains
// Standard's splices move from ahead of the time line to behind it, which a listener hears as a small step.
TEST_F(HandBack, APitchChangeKeepsThePlaceHeard)
{
    const int algorithms[] = {AlgorithmId::Standard, AlgorithmId::Stretching,      AlgorithmId::Monophone,
                              AlgorithmId::Smoothed, AlgorithmId::GrainResampling, AlgorithmId::StretchingSmoothed};
    const TPitchChange changes[] = {{5, 0.5f, 0.008}, {7, -6, 0.04}};
    const double at[] = {2.0, 4.0, 6.0, 8.0};
    for (const TPitchChange& change : changes)
        for (const int algorithm : algorithms)
        {
            SCOPED_TRACE(testing::Message()
                         << "algorithm " << algorithm << ", pitch " << change.away << " and " << change.back);
            const TMove move{"pitch", false, ParameterId::Pitch, change.away, change.back};
            const TMovedRun run = Play(ClockSource(), WithAlgorithm(algorithm), move, at, 10);
            ASSERT_EQ(run.moves.size(), std::size(at));
            for (size_t i = 0; i < run.moves.size(); ++i)
            {
                const std::optional<double> before = MeanPlace(run.output, run.moves[i], -0.6, 0, kTempo);
                const std::optional<double> after = MeanPlace(run.output, run.moves[i], 0.3, 0.9, kTempo);
                ASSERT_TRUE(before && after);
                EXPECT_NEAR(*after, *before, change.tolerated) << "seconds at change " << i;
            }
        }
}

// Grains are laid some way ahead of what is heard, at the tempo of their block. After a change of tempo those laid
// before it still play at the old one, so that the frame heard lies where they put it until they are used up; a way
// that takes over in that time must go on from there, not from where the new tempo would have put it.
TEST_F(HandBack, AMoveSoonAfterATempoChangeGoesOnFromTheFrameHeard)
{
    struct TTempoChange
    {
        int algorithm;
        float from;
        float to;
        double tolerated; ///< Milliseconds: Standard's splices and the vocoder's frames spread about the time line.
    };
    const TTempoChange changes[] = {{AlgorithmId::Standard, 1.25f, 0.8f, 25},
                                    {AlgorithmId::Stretching, 1.25f, 0.8f, 25},
                                    {AlgorithmId::Stretching, 0.8f, 1.6f, 25},
                                    {AlgorithmId::Monophone, 1.25f, 0.8f, 10},
                                    {AlgorithmId::Monophone, 2, 0.5f, 10}};
    constexpr int kFrames = 512;
    constexpr int64_t kChange = 2 * kRate / kFrames * kFrames;
    for (const auto& [algorithm, from, to, tolerated] : changes)
        for (const double after : {0.012, 0.035, 0.07})
        {
            SCOPED_TRACE(testing::Message() << "algorithm " << algorithm << ", tempo " << from << " to " << to
                                            << ", multi-sync " << after << " s after");
            TStretch stretch = WithAlgorithm(algorithm);
            stretch.tempo = from;
            const TAct acts[] = {TempoChange(kChange, to), Moved(kMultiSync, kChange + after * kRate)};
            const TMovedRun run = PlayActs(ClockSource(), stretch, acts, 3 * kRate);
            ASSERT_EQ(run.moves.size(), std::size(acts));
            const std::optional<double> jump = JumpAt(run.output, run.moves[1], kMultiSync.awayPace);
            ASSERT_TRUE(jump);
            EXPECT_NEAR(*jump, 0, tolerated) << "milliseconds";
        }
}

// Standard's grains laid before a change of tempo are heard about the mean place of the old ratio, its splices as far
// behind the time line or ahead of it as they were, until they are used up. A way that takes over in that time goes on
// from that mean place: from the time line, it skipped or repeated the old mean lead, up to 21 ms at 44.1 kHz. So
// with a phase vocoder, whose frames heard were laid a centre ago, some of them at the old ratio: its lag taken at the
// new ratio alone went on 12 ms ahead.
TEST_F(HandBack, AMoveSoonAfterATempoChangeGoesOnFromTheMeanPlaceOfTheOldGrains)
{
    struct TTempoChange
    {
        int algorithm;
        float from;
        float to;
        float pitch;
    };
    const TTempoChange changes[] = {{AlgorithmId::Standard, 1.6f, 1, -0.5f},
                                    {AlgorithmId::Standard, 1.25f, 0.8f, 0},
                                    {AlgorithmId::Stretching, 0.8f, 1.25f, 0},
                                    {AlgorithmId::Standard, 0.625f, 1, 0.5f},
                                    {AlgorithmId::Smoothed, 0.8f, 1.6f, 3}};
    constexpr int kFrames = 333;
    constexpr int64_t kChange = 2 * kRate / kFrames * kFrames;
    for (const auto& [algorithm, from, to, pitch] : changes)
        for (const TMove& move : {kMultiSync, kResampleMember})
        {
            SCOPED_TRACE(testing::Message() << "algorithm " << algorithm << ", tempo " << from << " to " << to
                                            << ", pitch " << pitch << ", to the " << move.name);
            TStretch stretch = WithAlgorithm(algorithm, pitch, {kFrames, Layout::ShortStereo});
            stretch.tempo = from;
            const TAct acts[] = {TempoChange(kChange, to), Moved(move, kChange + kFrames)};
            const TStereo output = PlayActs(ClockSource(), stretch, acts, kChange + kRate).output;
            // The block between the change and the move plays the old grains at the old pace; the resample member plays
            // at the tempo that the container hands it, and multi-sync at the source's own pace.
            const std::optional<double> before = MeanPlace(output, kChange, -0.8, 0, from);
            const double pace = move.awayPace > 0 ? move.awayPace : to;
            const std::optional<double> after = MeanPlace(output, kChange + kFrames, 0.1, 0.6, pace);
            ASSERT_TRUE(before && after);
            EXPECT_NEAR((*after - *before - from * kFrames / kRate) * 1000, 0, 2) << "milliseconds";
        }
}

// A phase vocoder that takes over lays its time line its own lag ahead of the frame heard, whatever lead the engine
// before it passed on: Slicing that comes after it keeps its slices where the vocoder's time line puts them, not where
// both the vocoder's lag and that of a vocoder before it would.
TEST_F(HandBack, SlicingAfterTwoPhaseVocodersKeepsItsSlicesInPlace)
{
    for (const int vocoder : {AlgorithmId::Smoothed, AlgorithmId::StretchingSmoothed})
        for (const auto& [tempo, pitch] : {std::pair{kTempo, 5.0f}, {kTempo, 0.0f}, {0.5f, 0.0f}})
        {
            SCOPED_TRACE(testing::Message() << "algorithm " << vocoder << ", tempo " << tempo << ", pitch " << pitch);
            TStretch stretch = WithAlgorithm(vocoder, pitch);
            stretch.tempo = tempo;
            const host::CTimeChain chain = MakeChain(stretch);
            host::CSource source = ClockSource();
            host::CPlayback playback(chain.Chain(), source, {stretch.layout, stretch.layout, 512});
            std::vector<uint8_t> block(512 * Layout::FrameBytes(stretch.layout));
            const std::pair<double, int> moves[] = {
                {1.5, AlgorithmId::Standard}, {2.0, vocoder}, {3.0, AlgorithmId::Slicing}};
            TStereo output;
            size_t next = 0;
            for (int64_t frame = 0; frame < 7 * kRate; frame += 512)
            {
                if (next < std::size(moves) && frame >= moves[next].first * kRate)
                    chain.Active().SetParameterValueByID(ParameterId::Algorithm,
                                                         static_cast<float>(moves[next++].second), true);
                playback.Calculate(block);
                AppendBlock(output, block, stretch.layout);
            }

            // The first slice that starts after a gap, well after the move to Slicing.
            const auto frames = std::ssize(output) / 2;
            int64_t frame = 4 * kRate;
            while (frame < frames && HeardAt(output, frame))
                ++frame;
            while (frame < frames && !HeardAt(output, frame))
                ++frame;
            ASSERT_LT(frame, frames) << "no slice starts after a gap";
            const double due = tempo * static_cast<double>(frame) / kRate;
            EXPECT_NEAR((*HeardAt(output, frame) - due) * 1000, 0, 2) << "milliseconds from its time";
        }
}

// Standard lets hear the source about half a crossfade ahead of its time line when lengthening, and as far behind it
// when shortening. A trip away must go on from that mean place, and the way back start the time line that far from
// the frame heard, or a trip that leaves at one tempo and comes back at the other moves the place heard by a crossfade.
// A bypass keeps the engine going at the ratio 1, where the grains splice no more and play on at the lead that they had
// when it came, about the time line after a splice: a trip from there goes on from that lead.
TEST_F(HandBack, ATripAtAnotherTempoKeepsTheMeanPlaceOfStandard)
{
    struct TTrip
    {
        int algorithm;
        float from;    ///< The tempo on the way out.
        float to;      ///< The tempo set while away, and on the way back.
        bool bypassed; ///< From a second before the trip on.
    };
    const TTrip trips[] = {{AlgorithmId::Standard, 0.8f, 1.25f, false},   {AlgorithmId::Standard, 1.25f, 0.8f, false},
                           {AlgorithmId::Stretching, 0.8f, 1.25f, false}, {AlgorithmId::Stretching, 1.25f, 0.8f, false},
                           {AlgorithmId::Standard, 0.8f, 0.8f, true},     {AlgorithmId::Standard, 1.25f, 1.25f, true}};
    constexpr int kFrames = 512;
    constexpr int64_t kBypass = kRate / kFrames * kFrames;
    constexpr int64_t kOut = 2 * kRate / kFrames * kFrames;
    constexpr int64_t kChange = kOut + kRate / 4 / kFrames * kFrames;
    constexpr int64_t kBack = kOut + kRate / 2 / kFrames * kFrames;
    for (const auto& [algorithm, from, to, bypassed] : trips)
    {
        SCOPED_TRACE(testing::Message() << "algorithm " << algorithm << ", tempo " << from << " to " << to
                                        << (bypassed ? ", bypassed" : ""));
        TStretch stretch = WithAlgorithm(algorithm);
        stretch.tempo = from;
        const host::CTimeChain chain = MakeChain(stretch);
        host::CSource source = ClockSource();
        host::CPlayback playback(chain.Chain(), source, {stretch.layout, stretch.layout, kFrames});
        std::vector<uint8_t> block(kFrames * Layout::FrameBytes(stretch.layout));
        TStereo output;
        for (int64_t played = 0; played < 4 * kRate; played += kFrames)
        {
            if (bypassed && played == kBypass)
                chain.Active().SetBypassed(true);
            if (played == kOut || played == kBack)
                chain.Active().SetParameterValueByID(ParameterId::MultiSync, played == kOut ? 1 : 0, true);
            if (played == kChange)
                chain.Active().SetParameterValueByID(ParameterId::Tempo, to, true);
            playback.Calculate(block);
            AppendBlock(output, block, stretch.layout);
        }
        // Multi-sync plays the source at its own pace, and so does a bypass.
        const std::optional<double> before = MeanPlace(output, kOut, -0.8, 0, bypassed ? 1 : from);
        const std::optional<double> after = MeanPlace(output, kBack, 0.3, 1.1, bypassed ? 1 : to);
        ASSERT_TRUE(before && after);
        EXPECT_NEAR((*after - *before - static_cast<double>(kBack - kOut) / kRate) * 1000, 0, 3) << "milliseconds";
    }
}

// When Standard lengthens, its first splice after it takes over comes the sooner the further ahead of its time line it
// starts, and must still go back a whole crossfade past the frame that it took over at. A splice held short of that
// skipped ahead, and the next one went back by the difference as well: at tempo 1 with the pitch raised, a block
// jumped by twice what Standard's splices give without a switch. Each block after a return moves on as they do.
TEST_F(HandBack, TheFirstSplicesAfterAReturnToStandardGoBackNoFurtherThanWithoutASwitch)
{
    struct TLengthening
    {
        int algorithm;
        float tempo;
        float pitch;
    };
    const TLengthening cases[] = {{AlgorithmId::Standard, 1, 7},
                                  {AlgorithmId::Stretching, 1, 7},
                                  {AlgorithmId::Standard, kTempo, 0},
                                  {AlgorithmId::Stretching, kTempo, 5}};
    const double trips[] = {1.0, 1.3, 1.9, 2.05, 2.7, 3.2, 3.8, 3.9, 4.6, 5.5};
    constexpr int kFrames = 512;
    // The largest jump from one block to the next after each return, in seconds: back below 0.
    const auto largestJumps = [](const TMovedRun& run, double pace, std::span<const double> returns) {
        std::vector<double> largest;
        for (const double back : returns)
        {
            double jump = 0;
            const auto first = static_cast<int64_t>(back * kRate) / kFrames * kFrames;
            for (int64_t end = first + 2 * kFrames - 1; end < first + kRate / 2; end += kFrames)
            {
                const std::optional<double> before = HeardAt(run.output, end - kFrames);
                const std::optional<double> heard = HeardAt(run.output, end);
                if (before && heard)
                    jump = std::min(jump, *heard - *before - pace * kFrames / kRate);
            }
            largest.push_back(jump);
        }
        return largest;
    };
    std::vector<double> returns;
    for (size_t i = 1; i < std::size(trips); i += 2)
        returns.push_back(trips[i]);
    for (const auto& [algorithm, tempo, pitch] : cases)
        for (const TMove& move : {kMultiSync, kResampleMember})
        {
            SCOPED_TRACE(testing::Message()
                         << move.name << ", algorithm " << algorithm << ", tempo " << tempo << ", pitch " << pitch);
            TStretch stretch = WithAlgorithm(algorithm, pitch);
            stretch.tempo = tempo;
            const TMovedRun run = Play(ClockSource(), stretch, move, trips, 6.2);
            ASSERT_EQ(run.moves.size(), std::size(trips));
            const std::vector<double> still = largestJumps(Play(ClockSource(), stretch, move, {}, 6.2), tempo, returns);
            const double steady = *std::ranges::min_element(still);
            const std::vector<double> moved = largestJumps(run, tempo, returns);
            for (size_t i = 0; i < moved.size(); ++i)
                EXPECT_GT(moved[i] * 1000, steady * 1000 - 3) << "milliseconds after return " << i;
        }
}

// Standard lets hear each grain about its middle, half a crossfade and half of what the grain gains on its time line in
// a crossfade away from it. Grains come faster than a crossfade where they shorten to less than half, and several
// overlap, each still heard about its middle. A trip to multi-sync goes on from that mean place, at every rate and
// with the grains' own ratio across the resampler: reckoned as one crossfade at most, it went on 7 to 11 ms ahead.
TEST_F(HandBack, ATripToMultiSyncGoesOnFromTheMeanPlaceThatStandardLetsHear)
{
    struct TGrainRatio
    {
        float tempo;
        float pitch;
    };
    const TGrainRatio ratios[] = {{3, 0}, {2, 0}, {2, -5}, {1.25f, 0}, {0.8f, 0}, {0.8f, 7}, {0.5f, 0}, {0.333f, 0}};
    constexpr int kFrames = 512;
    for (const int algorithm : {AlgorithmId::Standard, AlgorithmId::Stretching})
        for (const int rate : {22050, 44100, 96000})
            for (const auto& [tempo, pitch] : ratios)
            {
                SCOPED_TRACE(testing::Message() << "algorithm " << algorithm << ", " << rate << " Hz, tempo " << tempo
                                                << ", pitch " << pitch);
                TStretch stretch = WithAlgorithm(algorithm, pitch);
                stretch.tempo = tempo;
                const int64_t move = 3 * rate / kFrames * kFrames;
                const TAct acts[] = {Moved(kMultiSync, move)};
                const TStereo output = PlayActs(ClockSource(rate), stretch, acts, move + rate / 4).output;

                // Source frames ahead of where the tempo alone puts an output frame.
                const auto ahead = [&](int64_t frame, double pace) {
                    const std::optional<double> heard = HeardAt(output, frame);
                    return heard ? std::optional(*heard * rate - tempo * static_cast<double>(move) -
                                                 pace * static_cast<double>(frame - move))
                                 : std::nullopt;
                };
                double sum = 0;
                int64_t count = 0;
                for (int64_t frame = move - 2 * rate; frame < move; ++frame)
                    if (const std::optional<double> heard = ahead(frame, tempo))
                    {
                        sum += *heard;
                        ++count;
                    }
                // Multi-sync plays the source at its own pace, once the fade from the grains is over.
                const std::optional<double> goesOn = ahead(move + rate / 20, 1);
                ASSERT_TRUE(count > 0 && goesOn);
                EXPECT_NEAR((*goesOn - sum / static_cast<double>(count)) * 1000 / rate, 0, 1) << "milliseconds";
            }
}

// Coming from the resample member, the phase vocoder's ring holds no input before the frame heard for whole grains
// about it: it opens on the source as it is with its time line its lag from that frame, and is in place only once its
// grains are whole, a centre later. A trip that ends sooner must go on from the place due, or the lead of that opening
// stays for good; slowing down, the engine's time line must start as far behind as the vocoder's does.
TEST_F(HandBack, AShortTripFromTheResampleMemberToThePhaseVocoderKeepsThePlace)
{
    struct TTrip
    {
        int algorithm;
        float tempo;
        int rate;
    };
    const TTrip trips[] = {{AlgorithmId::Smoothed, 2, 22050},    {AlgorithmId::StretchingSmoothed, 2, 22050},
                           {AlgorithmId::Smoothed, 1.5f, 44100}, {AlgorithmId::StretchingSmoothed, 1.5f, 44100},
                           {AlgorithmId::Smoothed, 0.7f, 22050}, {AlgorithmId::StretchingSmoothed, 0.7f, 44100}};
    constexpr int kFrames = 512;
    for (const auto& [algorithm, tempo, rate] : trips)
        for (const int away : {64, 256, 508, 1024, 4096})
        {
            SCOPED_TRACE(testing::Message() << "algorithm " << algorithm << ", tempo " << tempo << ", " << rate
                                            << " Hz, " << away << " frames away");
            TStretch stretch = WithAlgorithm(algorithm, 0, {kFrames, Layout::ShortStereo});
            stretch.tempo = tempo;
            const host::CTimeChain chain = MakeChain(stretch);
            host::CSource source = ClockSource(rate);
            host::CPlayback playback(chain.Chain(), source, {stretch.layout, stretch.layout, kFrames});
            TStereo output;
            const auto play = [&](int64_t frames) {
                for (int64_t done = 0; done < frames; done += kFrames)
                {
                    std::vector<uint8_t> block(static_cast<size_t>(std::min<int64_t>(kFrames, frames - done)) *
                                               Layout::FrameBytes(stretch.layout));
                    playback.Calculate(block);
                    AppendBlock(output, block, stretch.layout);
                }
            };
            const auto select = [&](float member) {
                chain.Container().SetParameterValueByID(ParameterId::EffectSelection, member, true);
            };
            play(rate / kFrames * kFrames);
            select(1);
            play(2 * rate / kFrames * kFrames);
            const auto out = std::ssize(output) / 2;
            select(0);
            play(away);
            const auto back = std::ssize(output) / 2;
            select(1);
            play(rate);

            // The resample member plays at the tempo, and so does the vocoder about its place.
            const int64_t settled = back + rate / 2;
            const std::optional<double> before = HeardAt(output, out - 1);
            const std::optional<double> after = HeardAt(output, settled);
            ASSERT_TRUE(before && after);
            const double jump = *after - *before - tempo * static_cast<double>(settled - out + 1) / rate;
            EXPECT_NEAR(jump * 1000, 0, 5) << "milliseconds";
        }
}

// Coming back from the resample member, the phase vocoder opens on the source as it is, at the source's own pace, which
// falls behind the time line by the vocoder's whole lag before its grains are whole: speeding up with the pitch
// lowered, 66 ms at tempo 2 a fourth down at 22.05 kHz, 81 ms a fifth down. Opened that far ahead, the place jumped by
// all of it at the switch; no switch may let the place heard lie as far from the place due as the largest jump it may
// make.
TEST_F(HandBack, TheOpeningOfAPhaseVocoderThatSpeedsUpStaysNearThePlaceDue)
{
    struct TReturn
    {
        int algorithm;
        float pitch;
    };
    constexpr TReturn kReturns[] = {{AlgorithmId::Smoothed, -5},
                                    {AlgorithmId::StretchingSmoothed, -5},
                                    {AlgorithmId::Smoothed, -7},
                                    {AlgorithmId::StretchingSmoothed, -7}};
    constexpr int kFrames = 333;
    constexpr int kLowRate = 22050;
    constexpr float kFast = 2;
    constexpr double kLargestJumpMs = 50;
    for (const auto& [algorithm, pitch] : kReturns)
    {
        SCOPED_TRACE(testing::Message() << "algorithm " << algorithm << ", pitch " << pitch);
        TStretch stretch = WithAlgorithm(algorithm, pitch, {kFrames, Layout::ShortStereo});
        stretch.tempo = kFast;
        const host::CTimeChain chain = MakeChain(stretch);
        host::CSource source = ClockSource(kLowRate);
        host::CPlayback playback(chain.Chain(), source, {stretch.layout, stretch.layout, kFrames});
        TStereo output;
        const auto play = [&](int64_t frames) {
            std::vector<uint8_t> block(static_cast<size_t>(kFrames) * Layout::FrameBytes(stretch.layout));
            for (int64_t done = 0; done < frames; done += kFrames)
            {
                playback.Calculate(block);
                AppendBlock(output, block, stretch.layout);
            }
        };
        const auto select = [&](float member) {
            chain.Container().SetParameterValueByID(ParameterId::EffectSelection, member, true);
        };
        select(1);
        play(kLowRate);
        const auto back = std::ssize(output) / 2;
        select(0);
        play(kLowRate / 2);

        const std::optional<double> before = HeardAt(output, back - 1);
        ASSERT_TRUE(before);
        double farthest = 0;
        for (int64_t frame = back; frame < back + kLowRate * 2 / 5; ++frame)
            if (const std::optional<double> heard = HeardAt(output, frame))
            {
                const double due = *before + kFast * static_cast<double>(frame - back + 1) / kLowRate;
                farthest = std::max(farthest, std::abs(*heard - due) * 1000);
            }
        EXPECT_LT(farthest, kLargestJumpMs) << "milliseconds";
    }
}

// A member switched off and stopped, as a host that jumps stops a chain, counts its input from the start again once it
// is switched on during play, though its input was heard dry up to there: Standard must start its time line its mean
// lead behind the frame heard as at any return, or the trip back to a way that plays the frame it reads repeats what
// that lead spans, 13 ms at tempo 1.25.
TEST_F(HandBack, AMemberSwitchedOnAfterAStopGoesOnFromTheMeanPlaceThatStandardLetsHear)
{
    constexpr int kFrames = 512;
    for (const int algorithm : {AlgorithmId::Standard, AlgorithmId::Stretching})
        for (const int rate : {44100, 48000})
            for (const float tempo : {1.25f, 2.0f, 0.8f, 0.5f})
            {
                SCOPED_TRACE(testing::Message() << "algorithm " << algorithm << ", " << rate << " Hz, tempo " << tempo);
                TStretch stretch = WithAlgorithm(algorithm);
                stretch.tempo = tempo;
                const host::CTimeChain chain = MakeChain(stretch);
                chain.Chain().AddEffectFlags(EffectFlag::FollowsJumps);
                host::CSource source = ClockSource(rate);
                host::CPlayback playback(chain.Chain(), source, {stretch.layout, stretch.layout, kFrames});
                std::vector<uint8_t> block(kFrames * Layout::FrameBytes(stretch.layout));
                TStereo output;
                const auto play = [&](int64_t frames) {
                    for (int64_t done = 0; done < frames; done += kFrames)
                    {
                        playback.Calculate(block);
                        AppendBlock(output, block, stretch.layout);
                    }
                };
                play(rate / 2);
                chain.Active().SetEnabled(false);
                play(rate / 4);
                chain.Chain().LocalPlayStop();
                source.position = 4 * rate;
                play(rate / 2);
                const auto on = std::ssize(output) / 2;
                chain.Active().SetEnabled(true);
                play(rate);
                const auto away = std::ssize(output) / 2;
                chain.Active().SetParameterValueByID(ParameterId::MultiSync, 1, true);
                play(rate / 4);

                // The dry pass and multi-sync play the source at its own pace, the engine at the tempo about its place.
                const int64_t settled = away + rate / 20;
                const std::optional<double> before = HeardAt(output, on - 1);
                const std::optional<double> after = HeardAt(output, settled);
                ASSERT_TRUE(before && after);
                const double moved =
                    (tempo * static_cast<double>(away - on + 1) + static_cast<double>(settled - away)) / rate;
                EXPECT_NEAR((*after - *before - moved) * 1000, 0, 3) << "milliseconds";
            }
}

// Grains laid before a change of tempo play at the old one, so that the place heard moves on from the change by what
// they stand for at the old pace against the new: runs that go the same way up to the change lay the same grains, and
// the place that each one hears after it lies off the new pace in proportion to its change of pace. Standard lets hear
// the source about half a crossfade behind its time line when shortening and as far ahead of it when lengthening: a
// change from one to the other that took up the new mean lead over the time line moved the place heard by about a
// crossfade more, 36 ms from tempo 1.25 to 0.8. Stretching splices in the same way between beats, and a source without
// beats is one segment, which never ends on a beat that puts the place back: it moved by 21 ms.
TEST_F(HandBack, AChangeOfTempoMovesTheMeanPlaceOfStandardAndStretchingByWhatTheirGrainsLaidAheadStandFor)
{
    struct TChange
    {
        int algorithm;
        float from;
        float alike;  ///< Shortens or lengthens as `from` does.
        float across; ///< Does the other.
    };
    constexpr int kFrames = 512;
    constexpr TChange kChanges[] = {{AlgorithmId::Standard, 1.25f, 1.1f, 0.8f},
                                    {AlgorithmId::Standard, 0.8f, 0.7f, 1.25f},
                                    {AlgorithmId::Stretching, 1.25f, 1.1f, 0.8f},
                                    {AlgorithmId::Stretching, 0.8f, 0.7f, 1.25f}};
    for (const auto& [algorithm, from, alike, across] : kChanges)
        for (const int rate : {22050, 44100, 96000})
        {
            SCOPED_TRACE(testing::Message() << "algorithm " << algorithm << ", " << rate << " Hz, tempo " << from
                                            << " to " << alike << " or " << across);
            const int64_t change = 2 * rate / kFrames * kFrames;
            // Source seconds by which a run lets hear the clock ahead of where the tempo puts it, on average over two
            // seconds long after the change.
            const auto ahead = [&](float to) {
                TStretch stretch = WithAlgorithm(algorithm);
                stretch.tempo = from;
                const TAct acts[] = {TempoChange(change, to)};
                const TStereo output = PlayActs(ClockSource(rate), stretch, acts, change + 4 * rate).output;
                double sum = 0;
                int64_t count = 0;
                for (int64_t frame = change + 2 * rate; frame < change + 4 * rate; ++frame)
                    if (const std::optional<double> heard = HeardAt(output, frame))
                    {
                        const auto due = from * static_cast<double>(change) + to * static_cast<double>(frame - change);
                        sum += *heard - due / rate;
                        ++count;
                    }
                return count > 0 ? std::optional(sum / static_cast<double>(count)) : std::nullopt;
            };
            const std::optional<double> still = ahead(from);
            const std::optional<double> movedAlike = ahead(alike);
            const std::optional<double> movedAcross = ahead(across);
            ASSERT_TRUE(still && movedAlike && movedAcross);
            const double due = (*movedAlike - *still) * (from - across) / (from - alike);
            EXPECT_NEAR((*movedAcross - *still - due) * 1000, 0, 4) << "milliseconds";
        }
}

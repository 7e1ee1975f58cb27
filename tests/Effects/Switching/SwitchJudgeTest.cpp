// The judge of the place heard, on clocks made up for it: a round that switches to a path and back, and plays the
// source in the path's own way.

#include "SwitchJudge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{
constexpr int kRate = 44100;
constexpr int kBlockFrames = 512;
constexpr double kStretchSeconds = 2;

/// Appends a frame of the clock that lets hear `heard` source seconds, its reference channel at `level`.
void AppendClock(TPlayedRound& played, double heard, float level = 0.5f)
{
    played.output.push_back(level);
    played.output.push_back(static_cast<float>(level * heard / kSwitchClockSeconds));
}

/// Appends a block and its frames of the clock: `heard` answers the source seconds that the output frame it is given
/// lets hear, and moves the round's own clock on to the next.
template <typename THeard>
void AppendBlock(TPlayedRound& played, TPlayedBlock block, THeard heard)
{
    const int frames = block.frames;
    played.blocks.push_back(std::move(block));
    for (int frame = 0; frame < frames; ++frame)
        AppendClock(played, heard(static_cast<int64_t>(played.output.size() / 2)));
}

/// Appends a block whose frames let hear the source from `source` on at one pace, and moves `source` on with them.
void AppendBlockAtPace(TPlayedRound& played, TPlayedBlock block, double& source, double pace)
{
    AppendBlock(played, std::move(block), [&](int64_t) {
        const double place = source;
        source += pace / kRate;
        return place;
    });
}

/// The linear resample member at a tempo, the path that the made-up rounds mostly play.
TPathState LinearResample(double tempo = 1)
{
    TPathState state;
    state.resamples = true;
    state.highQuality = false;
    state.tempo = static_cast<float>(tempo);
    return state;
}

/// The states that a flurry of switches from the window thread between two paths may play each block in: either path,
/// on or off.
std::vector<TPathState> FlurryStates(const TPathState& one, const TPathState& other)
{
    std::vector<TPathState> states;
    for (TPathState state : {one, other})
    {
        states.push_back(state);
        state.enabled = false;
        states.push_back(state);
    }
    return states;
}

/// How the stretch between the switches plays, at the pace of the source unless it holds the place in its dips.
struct TMiddle
{
    const char* name;
    float level;           ///< Of the dips, the last third of each 20 ms; 0 for silence.
    bool sourceMovesInDip; ///< Else the place heard stands still in the dip.
    double soundingPace;   ///< Source seconds a second outside the dips.
    bool fillsFail;        ///< From the stretch on, as when the silence is made up for failed fills.
    double skip;           ///< Seconds skipped at the switch back.
    bool faulty;           ///< Whether the judge is to find something.
    /// The dips are three slices at once around the place, as Slicing overlaps them at a high tempo, added up and
    /// clipped at full scale in 16-bit output.
    bool clipsThreeSlices = false;
};

constexpr double kSliceSpacing = 0.45; ///< Source seconds between the three slices that overlap.

TPlayedRound PlayMadeUp(const TMiddle& middle, const TPathState& exact, const TPathState& engine)
{
    TPlayedRound played;
    double source = 0;
    const auto blocks = static_cast<int>(kStretchSeconds * kRate / kBlockFrames);
    for (int stretch = 0; stretch < 3; ++stretch)
        for (int block = 0; block < blocks; ++block)
        {
            played.blocks.push_back({kBlockFrames, 0, {stretch == 1 ? engine : exact}, 0, stretch - 1});
            played.blocks.back().fillsFailed = middle.fillsFail && stretch >= 1;
            if (stretch == 2 && block == 0)
                source += middle.skip;
            for (int frame = 0; frame < kBlockFrames; ++frame)
            {
                const int64_t at = static_cast<int64_t>(played.output.size() / 2);
                const bool dips = stretch == 1 && at % (kRate / 50) >= kRate / 50 - kRate / 150;
                const float gain = dips ? middle.level / 0.5f : 1.0f;
                if (dips && middle.clipsThreeSlices)
                {
                    // Their mean is the place; the sum of the rising channels stays below full scale.
                    double sum = 0;
                    for (const double offset : {-kSliceSpacing, 0.0, kSliceSpacing})
                        sum += source + offset;
                    played.output.push_back(std::min(3 * 0.5f, kSwitchShortFullScale));
                    played.output.push_back(static_cast<float>(0.5 * sum / kSwitchClockSeconds));
                }
                else
                {
                    AppendClock(played, source, 0.5f * gain);
                }
                const double pace = stretch == 1 && !dips ? middle.soundingPace : 1.0;
                source += !dips || middle.sourceMovesInDip ? pace / kRate : 0.0;
            }
        }
    return played;
}

/// Judges a made-up round, with no wobble of its own allowed, and expects a finding exactly where a fault was put in.
void ExpectFindings(const TSwitchRound& round, const TPlayedRound& played, bool faulty)
{
    const std::vector<TFinding> findings = JudgeTime(round, played, [](const TPathState&) { return TWobble(); });
    std::string texts;
    for (const TFinding& finding : findings)
        texts += finding.text + "\n";
    EXPECT_EQ(!findings.empty(), faulty) << texts;
}
} // namespace

// Audio too low for its place to be read goes on at the pace, and so does the time line through silence: the place
// heard may stand still in a gap only to make up a lead, or while a failed fill holds up the source. So does 16-bit
// audio clipped at full scale, where the clock reads no place. A skip is found either way.
TEST(SwitchJudge, FollowsThePlaceThroughDipsAndSilence)
{
    TSwitchRound round;
    round.rate = kRate;
    TPathState exact = LinearResample();
    TPathState engine;
    engine.algorithm = 4;
    engine.pitch = -7;
    for (const TMiddle& middle : {
             TMiddle{"dips of the grains", 0.3f, true, 1, false, 0, false},
             TMiddle{"silence of failed fills", 0, false, 1, true, 0, false},
             TMiddle{"gaps in which the source goes on", 0, true, 1, false, 0, false},
             TMiddle{"gaps that make up the lead of slices played faster", 0, false, 1.5, false, 0, false},
             TMiddle{"the same gaps after a failed fill", 0, false, 1.5, true, 0, false},
             TMiddle{"the same gaps after a failed fill, and a skip", 0, false, 1.5, true, 0.1, true},
             TMiddle{"silence of failed fills, and a skip", 0, false, 1, true, 0.1, true},
             TMiddle{"gaps that hold the place with no lead and no failed fill", 0, false, 1, false, 0, true},
             TMiddle{"dips, and a skip", 0.3f, true, 1, false, 0.1, true},
             TMiddle{"three slices clipped", 0, true, 1, false, 0, false, true},
             TMiddle{"three slices clipped, and a skip", 0, true, 1, false, 0.1, true, true},
         })
    {
        SCOPED_TRACE(middle.name);
        round.frames = 0;
        round.floats = !middle.clipsThreeSlices;
        const TPlayedRound played = PlayMadeUp(middle, exact, engine);
        ExpectFindings(round, played, middle.faulty);
    }
}

// A path that plays the frame it reads, as the resample member and multi-sync do, plays no gap through the silence
// made up for a failed fill: its source waits there. One whose source went on through it skipped what it held back.
TEST(SwitchJudge, TakesNoGapOnAPathThatPlaysTheFrameItReads)
{
    TSwitchRound round;
    round.rate = kRate;
    TPathState exact = LinearResample();
    for (const TMiddle& middle : {
             TMiddle{"silence of failed fills in which the source waits", 0, false, 1, true, 0, false},
             TMiddle{"silence of failed fills over which the source goes on", 0, true, 1, true, 0, true},
         })
    {
        SCOPED_TRACE(middle.name);
        ExpectFindings(round, PlayMadeUp(middle, exact, exact), middle.faulty);
    }
}

// A host that cannot tell whether the member that it shows is on accepts either pace, block by block, until it switches
// the member itself. In blocks of 16 frames the 16-bit clock moves in steps larger than the two paces part in one
// block: the judge reads the pace over enough of them, and still finds a skip.
TEST(SwitchJudge, TellsTwoPossiblePacesApartInShortBlocksOfShortSamples)
{
    constexpr int kShortFrames = 16;
    constexpr float kTempo = 1.25f;
    TSwitchRound round;
    round.rate = kRate;
    TPathState on = LinearResample(kTempo);
    TPathState off = on;
    off.enabled = false;
    const auto quantised = [](double value) { return static_cast<float>(std::lround(value * 32768) / 32768.0); };

    for (const double skip : {0.0, 0.1})
    {
        SCOPED_TRACE(testing::Message() << "skip " << skip);
        TPlayedRound played;
        double source = 0;
        const int blocks = 3 * kRate / kShortFrames;
        for (int block = 0; block < blocks; ++block)
        {
            const int stretch = 3 * block / blocks;
            played.blocks.push_back(
                {kShortFrames, 0, stretch == 1 ? std::vector{on, off} : std::vector{on}, 0, stretch - 1});
            if (block == blocks / 2)
                source += skip;
            for (int frame = 0; frame < kShortFrames; ++frame)
            {
                played.output.push_back(quantised(0.5));
                played.output.push_back(quantised(0.5 * source / kSwitchClockSeconds));
                source += kTempo / kRate;
            }
        }
        ExpectFindings(round, played, skip > 0);
    }
}

// Standard at half speed plays each grain at the source's own speed, and its splice back holds the place for as long.
// Where the host cannot tell whether that member is on, its pace or the source's, the path plays one of them until
// the next act: the judge reads it at one pace throughout, where it would else take the source's where a grain runs
// and the engine's where a splice stands, and find a drift of 10 ms for every grain. It still finds a skip after it.
TEST(SwitchJudge, ReadsAMemberThatMayBeOnOrOffAtOnePaceUntilTheNextAct)
{
    constexpr int kGrainFrames = kRate / 25; ///< Half of it runs, half stands.
    TSwitchRound round;
    round.rate = kRate;
    round.floats = true;
    TPathState exact = LinearResample(0.5);
    TPathState on;
    on.tempo = 0.5f;
    TPathState off = on;
    off.enabled = false;
    for (const double skip : {0.0, 0.1})
    {
        SCOPED_TRACE(testing::Message() << "skip " << skip);
        TPlayedRound played;
        double source = 0;
        const auto blocks = static_cast<int>(kStretchSeconds * kRate / kBlockFrames);
        for (int stretch = 0; stretch < 3; ++stretch)
            for (int block = 0; block < blocks; ++block)
            {
                if (stretch == 2 && block == 0)
                    source += skip;
                AppendBlock(played,
                            {kBlockFrames, 0, stretch == 1 ? std::vector{on, off} : std::vector{exact}, 0, stretch - 1},
                            [&](int64_t at) {
                                const double heard = source;
                                const bool runs = at % kGrainFrames < kGrainFrames / 2;
                                source += (stretch != 1 ? exact.Pace() : runs ? 1.0 : 0.0) / kRate;
                                return heard;
                            });
            }
        ExpectFindings(round, played, skip > 0);
    }
}

// A host that hides the other member cannot tell whether the member that it shows next is on: until the next act the
// member is one or the other throughout, through toggles of its grain flag from the window thread too, and Standard's
// grains wobble about its place, running at the source's speed times the pitch and splicing back. Fitted with the
// freedom of a switch that may come in force at any block, or with the block of the call read apart from the blocks
// after it, that wobble passed for the dry pace over part of a span, and the place for a drift: 16 ms at tempo 0.8 and
// a fourth up, where what was heard kept its place within 2 ms. The judge finds no drift on the way back to the dry
// path, and still finds a skip there.
TEST(SwitchJudge, ReadsAMemberThatMayBeOnOrOffAtOnePaceFromTheBlockOfTheCall)
{
    constexpr int kFrames = 16;
    constexpr double kRun = 1.335;     ///< Source seconds a second while a grain of Standard plays.
    constexpr double kSplice = 0.0227; ///< Seconds that a splice goes back by.
    constexpr double kSkipSeconds = 0.03;
    constexpr int kToggles = 4; ///< Of the grain flag, from the window thread: the member stays on or off.
    TSwitchRound round;
    round.rate = kRate;
    round.floats = true;
    TPathState dry = LinearResample(0.8);
    dry.bypassed = true;
    TPathState on;
    on.tempo = 0.8f;
    on.pitch = 5;
    const auto onOrOff = [&](bool flag) {
        TPathState state = on;
        state.grainFlag = flag;
        TPathState off = state;
        off.enabled = false;
        return std::vector{state, off};
    };
    const int blocks = 3 * kRate / kFrames;
    const int selection = blocks / 3; // From the window thread, to the member that the host cannot tell on or off.
    const int toggleBlocks = kRate * 3 / 20 / kFrames;
    const int switchedOff = selection + (kToggles + 1) * toggleBlocks;
    for (const double skip : {0.0, kSkipSeconds})
        for (const double firstAhead : {0.0, 0.3, 0.7})
        {
            SCOPED_TRACE(testing::Message() << "skip " << skip << ", first grain " << firstAhead << " splice ahead");
            TPlayedRound played;
            double due = 0;
            double ahead = firstAhead * kSplice; // Of the grain heard, beyond its mean place.
            for (int block = 0; block < blocks; ++block)
            {
                const int act = block < selection ? -1 : std::min((block - selection) / toggleBlocks, kToggles + 1);
                const bool flag = act % 2 != 0;
                std::vector<TPathState> states = act < 0 ? std::vector{dry} : onOrOff(flag);
                if (block == selection)
                    states.insert(states.begin(), dry);
                else if (act > 0 && act <= kToggles && (block - selection) % toggleBlocks == 0)
                {
                    const std::vector<TPathState> before = onOrOff(!flag);
                    states.insert(states.begin(), before.begin(), before.end());
                }
                if (act > kToggles)
                    states = {onOrOff(flag)[1]};
                if (block == (switchedOff + blocks) / 2)
                    due += skip;
                const bool engine = block >= selection && block < switchedOff;
                AppendBlock(played, {kFrames, 0, states, 0, act}, [&](int64_t) {
                    const double heard = due + (engine ? ahead - kSplice / 2 : 0.0);
                    due += (engine ? on.Pace() : 1.0) / kRate;
                    if (engine && (ahead += (kRun - on.Pace()) / kRate) >= kSplice)
                        ahead -= kSplice;
                    return heard;
                });
            }
            ExpectFindings(round, played, skip > 0);
        }
}

// A switch from the window thread between two paths that play the frame they read, at different paces, comes in force
// at the start of a block: the block under way during the call plays whole at the old pace or at the new one, and the
// blocks after it at the new one. The judge, which reads such a block over the next ones, follows it at either pace
// from that block on, and still finds a skip after it.
TEST(SwitchJudge, FollowsASwitchFromTheWindowThreadThatComesInForceAtEitherBlock)
{
    constexpr int kFrames = 768; ///< Shorter than the clock needs to tell the paces apart, so read with the next one.
    constexpr double kSwitchSeconds = 1;
    constexpr double kSkipSeconds = 0.02;
    TSwitchRound round;
    round.rate = kRate;
    round.floats = true;
    TPathState resampled = LinearResample(2);
    TPathState passed = resampled;
    passed.resamples = false;
    passed.multiSync = true;
    for (const bool toPassed : {false, true})
        for (const bool blockOfCallIsNew : {false, true})
            for (const double skip : {0.0, kSkipSeconds})
            {
                const TPathState& old = toPassed ? resampled : passed;
                const TPathState& next = toPassed ? passed : resampled;
                SCOPED_TRACE(testing::Message()
                             << "to " << next << (blockOfCallIsNew ? ", in force at once" : "") << ", skip " << skip);
                TPlayedRound played;
                double source = 0;
                const int blocks = 3 * kRate / kFrames;
                const int call = static_cast<int>(kSwitchSeconds * kRate / kFrames);
                for (int block = 0; block < blocks; ++block)
                {
                    std::vector states{block < call ? old : next};
                    if (block == call)
                        states = {old, next};
                    if (block == call + 2)
                        source += skip;
                    const TPathState& heard = block < call || (block == call && !blockOfCallIsNew) ? old : next;
                    AppendBlockAtPace(played, {kFrames, 0, states, 0, block < call ? -1 : 0}, source, heard.Pace());
                }
                ExpectFindings(round, played, skip > 0);
            }
}

// A flurry of switches from the window thread between two paths that play the frame they read, at paces that part by
// less over a block than two steps of a 16-bit clock. Each switch comes in force at the start of a block, and the
// float clock reads the place exactly: the judge follows each switch where it came, finds no drift once the flurry is
// over, and still finds a skip after it.
TEST(SwitchJudge, FollowsAFlurryOfWindowSwitchesBetweenClosePacesInFloatOutput)
{
    constexpr int kFlurryBlocks = 130;
    constexpr int kToggleBlocks = 9; ///< Between two toggles.
    constexpr double kSkipSeconds = 0.02;
    TSwitchRound round;
    round.rate = kRate;
    round.floats = true;
    TPathState resampled = LinearResample(1.25);
    TPathState passed = resampled;
    passed.resamples = false;
    passed.multiSync = true;
    for (const double skip : {0.0, kSkipSeconds})
    {
        SCOPED_TRACE(testing::Message() << "skip " << skip);
        TPlayedRound played;
        double source = 0;
        const int blocks = 3 * kRate / kBlockFrames;
        const int flurry = kRate / kBlockFrames;
        for (int block = 0; block < blocks; ++block)
        {
            const bool inFlurry = block >= flurry && block < flurry + kFlurryBlocks;
            const int toggles = inFlurry ? (block - flurry) / kToggleBlocks : 0;
            const TPathState& heard = toggles % 2 != 0 ? passed : resampled;
            TPlayedBlock playedBlock{kBlockFrames, 0, {resampled}, 0, block < flurry ? -1 : 0};
            if (inFlurry)
                playedBlock.states = {resampled, passed};
            if (block == flurry + kFlurryBlocks + 2)
                source += skip;
            AppendBlockAtPace(played, playedBlock, source, heard.Pace());
        }
        ExpectFindings(round, played, skip > 0);
    }
}

// A flurry of switches from the window thread between the resample member and an engine, either of which may be on at
// the same pace or off at the source's own, both on. Each time that the engine takes over, it opens ahead of the place
// due and comes back to it within a grain, which over a short span of 16-frame blocks reads as the slower pace of a
// member that is off: the judge keeps the pace of the spans before it, finds no drift once the flurry is over, and
// still finds a skip in it.
TEST(SwitchJudge, KeepsThePaceOfAFlurryThroughTheReturnOfAnEngineThatTakesOver)
{
    constexpr int kFrames = 16;
    constexpr int kSpanBlocks = 56; ///< Of the shortest span that tells the paces apart.
    constexpr int kToggleBlocks = 4 * kSpanBlocks;
    constexpr int kFlurryBlocks = 6 * kToggleBlocks;
    constexpr double kOpening = 0.0035;
    constexpr double kPace = 1.25;
    TSwitchRound round;
    round.rate = kRate;
    round.floats = false;
    TPathState resampled = LinearResample(kPace);
    TPathState engine = resampled;
    engine.resamples = false;
    const std::vector<TPathState> flurryStates = FlurryStates(resampled, engine);
    for (const double skip : {0.0, 0.02})
    {
        SCOPED_TRACE(testing::Message() << "skip " << skip);
        TPlayedRound played;
        double source = 0;
        const int flurry = kRate / kFrames;
        const int blocks = flurry + kFlurryBlocks + kRate / kFrames;
        for (int block = 0; block < blocks; ++block)
        {
            const bool inFlurry = block >= flurry && block < flurry + kFlurryBlocks;
            const int into = block - flurry;
            played.blocks.push_back({kFrames, 0, {resampled}, 0, !inFlurry ? (block < flurry ? 0 : 2) : 1});
            if (inFlurry)
                played.blocks.back().states = flurryStates;
            // The engine takes over at every other toggle, and its return lasts a span.
            const bool takesOver = inFlurry && into % (2 * kToggleBlocks) == kToggleBlocks;
            const bool returns = inFlurry && into % (2 * kToggleBlocks) >= kToggleBlocks + kSpanBlocks &&
                                 into % (2 * kToggleBlocks) < kToggleBlocks + 2 * kSpanBlocks;
            source += takesOver ? kOpening : 0.0;
            if (inFlurry && into == kFlurryBlocks / 2 + kSpanBlocks / 2)
                source += skip;
            for (int frame = 0; frame < kFrames; ++frame)
            {
                const double level = 0.5 * std::round(32768 * source / kSwitchClockSeconds) / 32768;
                played.output.push_back(0.5f);
                played.output.push_back(static_cast<float>(level));
                source += (kPace - (returns ? kOpening * kRate / (kSpanBlocks * kFrames) : 0.0)) / kRate;
            }
        }
        ExpectFindings(round, played, skip > 0);
    }
}

// A flurry of switches from the window thread between the resample member and an engine a fifth up, either of which
// may be on at the same pace or off at the source's own, both on. Within each visit the engine's grains play at the
// pitch's pace, ahead of its time line, until a splice pulls the place back, and a visit may end on that run-up, where
// the hand-back returns to the place due. A span that ends on the run-up reads its lead as a jump, and the splice back
// in the next one could read as frames played at the slower pace: the judge gives that lead back, finds no drift once
// the flurry is over, and still finds a skip after it.
TEST(SwitchJudge, GivesBackTheLeadOfAGrainInAFlurryOfVisitsOfAnEngineThatRunsAheadOfItsTimeLine)
{
    constexpr double kPace = 1.25;
    constexpr double kGrainPace = 1.5;
    constexpr double kSwing = 0.013; ///< Of the place about the time line, within a grain.
    constexpr int kVisitBlocks = 6;  ///< Ends on a run-up.
    constexpr int kBetweenBlocks = 9;
    constexpr int kVisits = 3;
    TSwitchRound round;
    round.rate = kRate;
    round.floats = true;
    TPathState resampled = LinearResample(kPace);
    TPathState engine = resampled;
    engine.resamples = false;
    engine.pitch = 7;
    const std::vector<TPathState> flurryStates = FlurryStates(resampled, engine);
    for (const double skip : {0.0, 0.02})
    {
        SCOPED_TRACE(testing::Message() << "skip " << skip);
        TPlayedRound played;
        double line = 0; // The place due.
        const int flurry = kRate / kBlockFrames;
        const int flurryBlocks = kVisits * (kBetweenBlocks + kVisitBlocks) + kBetweenBlocks;
        const int blocks = flurry + flurryBlocks + 2 * kRate / kBlockFrames;
        for (int block = 0; block < blocks; ++block)
        {
            const bool inFlurry = block >= flurry && block < flurry + flurryBlocks;
            const int into = (block - flurry) % (kBetweenBlocks + kVisitBlocks);
            const bool visits = inFlurry && into >= kBetweenBlocks;
            const auto visitStart =
                static_cast<int64_t>(played.output.size() / 2) - (into - kBetweenBlocks) * int64_t{kBlockFrames};
            TPlayedBlock playedBlock{kBlockFrames, 0, {resampled}, 0, !inFlurry ? (block < flurry ? 0 : 2) : 1};
            if (inFlurry)
                playedBlock.states = flurryStates;
            if (block == flurry + flurryBlocks + 2)
                line += skip;
            AppendBlock(played, playedBlock, [&](int64_t frame) {
                double heard = line;
                if (visits)
                {
                    // The grains open on the place due, run ahead at the pitch's pace and splice back by the swing.
                    const double lead = (kGrainPace - kPace) * static_cast<double>(frame - visitStart) / kRate;
                    heard += std::fmod(lead + kSwing / 2, kSwing) - kSwing / 2;
                }
                line += kPace / kRate;
                return heard;
            });
        }
        ExpectFindings(round, played, skip > 0);
    }
}

// An engine switched on from the window thread starts with a grain that plays the source at its own speed, faster than
// both paces, and then stands until the time line has caught up with it. The clock cannot tell where the switch came
// in force there, but the blocks after the call may only play at the new pace: the judge keeps the old one to the
// block of the call, and on the way back to the dry path finds no drift, though it still finds a skip there.
TEST(SwitchJudge, KeepsTheOldPaceOfAWindowSwitchToTheBlockOfTheCall)
{
    constexpr int kFrames = 16;
    constexpr int kRunFrames = kRate / 50; ///< Of the first grain, at the source's own speed.
    constexpr double kSkipSeconds = 0.02;
    TSwitchRound round;
    round.rate = kRate;
    round.floats = true;
    TPathState on;
    on.tempo = 0.25f;
    TPathState off = on;
    off.enabled = false;
    for (const double skip : {0.0, kSkipSeconds})
    {
        SCOPED_TRACE(testing::Message() << "skip " << skip);
        TPlayedRound played;
        double source = 0;
        const int blocks = 3 * kRate / kFrames;
        const int call = blocks / 3;
        const int back = 2 * blocks / 3;
        const int64_t start = static_cast<int64_t>(call) * kFrames;
        for (int block = 0; block < blocks; ++block)
        {
            std::vector states{block < call || block >= back ? off : on};
            if (block == call)
                states = {off, on};
            if (block == back)
                source += skip;
            AppendBlock(played,
                        {kFrames, 0, states, 0,
                         block < call   ? -1
                         : block < back ? 0
                                        : 1},
                        [&](int64_t at) {
                            const double heard = source;
                            // The first grain gains on the time line, which then catches up with the place where it
                            // stands.
                            const double since = static_cast<double>(at - start);
                            double pace = off.Pace();
                            if (block >= call && block < back)
                                pace = since < kRunFrames ? 1.0 : since * on.Pace() < kRunFrames ? 0.0 : on.Pace();
                            source += pace / kRate;
                            return heard;
                        });
        }
        ExpectFindings(round, played, skip > 0);
    }
}

// Monophone's grains wobble about its pace, by more from one block to the next than an engine that splices seldom. An
// engine switched off from the window thread plays the block of the call whole, and the path goes on from its time
// line; read over that block alone, the wobble may pass for the dry pace, and the pace that it took from the engine
// for a drift. The judge reads the block on over the dry ones until the paces part by twice the wobble, finds no
// drift when the engine comes back, and still finds a skip on the dry path.
TEST(SwitchJudge, ReadsAWindowSwitchOffOfAWobblingEngineOverTheBlocksAfterIt)
{
    constexpr int kFrames = 2048;
    constexpr int kGrainFrames = 1200; ///< The wobble is ahead in the first half of each grain, behind in the second.
    constexpr double kWobble = 0.008;  ///< Seconds either way.
    constexpr double kSkipSeconds = 0.03;
    TSwitchRound round;
    round.rate = kRate;
    round.floats = true;
    TPathState engine;
    engine.algorithm = 4;
    engine.tempo = 1.6f;
    TPathState off = engine;
    off.enabled = false;
    const int blocks = 3 * kRate / kFrames;
    const int call = blocks / 3;
    const int back = 2 * blocks / 3;
    // From the last frame before the call on, the wobble is ahead: over the block of the call it goes behind.
    const auto wobble = [](int64_t frame) {
        const int64_t phase = ((frame - int64_t{call} * kFrames + 1) % kGrainFrames + kGrainFrames) % kGrainFrames;
        return phase < kGrainFrames / 2 ? kWobble : -kWobble;
    };
    const auto play = [&](bool switches, double skip) {
        TPlayedRound played;
        double timeLine = 0;
        for (int block = 0; block < blocks; ++block)
        {
            const bool dry = switches && block > call && block < back;
            std::vector states{dry ? off : engine};
            if (switches && block == call)
                states = {engine, off};
            const int act = !switches || block < call ? -1 : block < back ? 0 : 1;
            if (block == (call + back) / 2)
                timeLine += skip;
            AppendBlock(played, {kFrames, 0, states, 0, act}, [&](int64_t at) {
                const double heard = timeLine + (dry ? 0.0 : wobble(at));
                timeLine += (dry ? off : engine).Pace() / kRate;
                return heard;
            });
        }
        return played;
    };
    const TWobble engineWobble = MeasureWobble(round, play(false, 0));
    for (const double skip : {0.0, kSkipSeconds})
    {
        SCOPED_TRACE(testing::Message() << "skip " << skip);
        const std::vector<TFinding> findings = JudgeTime(round, play(true, skip), [&](const TPathState& state) {
            return state == engine ? engineWobble : TWobble();
        });
        std::string texts;
        for (const TFinding& finding : findings)
            texts += finding.text + "\n";
        EXPECT_EQ(!findings.empty(), skip > 0) << texts;
    }
}

// After a change of Slicing's pitch a slice of the old pitch plays on beside the new ones, and the clock reads the mean
// of the two places. That mean is no place of the new pitch's own: the drift is judged from where its slices play
// alone, and is still found there.
TEST(SwitchJudge, TakesNoPlaceOfANewPitchWhileASliceOfTheOldOnePlaysBeside)
{
    constexpr double kOldLag = 0.15; ///< Where the old pitch's slices play, behind the new pitch's.
    TSwitchRound round;
    round.rate = kRate;
    TPathState old;
    old.algorithm = 2;
    old.pitch = -7;
    TPathState shifted = old;
    shifted.pitch = 5;
    for (const double drift : {0.0, 0.1})
    {
        SCOPED_TRACE(testing::Message() << "drift " << drift);
        TPlayedRound played;
        const int blocks = 3 * kRate / kBlockFrames;
        for (int block = 0; block < blocks; ++block)
        {
            const double seconds = static_cast<double>(block) * kBlockFrames / kRate;
            // The pitch changes at 1 s, and the old slice fades out over the second after; the host acts on at 1.6 s,
            // during the overlap, and at 2.3 s, after it.
            TPlayedBlock playedBlock{kBlockFrames, 0, {seconds < 1 ? old : shifted}, 0, seconds < 1 ? -1 : 0};
            if (seconds >= 1.6)
                playedBlock.act = seconds < 2.3 ? 1 : 2;
            if (seconds >= 1 && seconds < 2)
                playedBlock.slicedAt = {old};
            AppendBlock(played, playedBlock, [&](int64_t frame) {
                const double at = static_cast<double>(frame) / kRate;
                const double oldShare = std::clamp(2 - at, 0.0, 1.0);
                const double lag = kOldLag * oldShare - (at > 2.5 ? drift * (at - 2.5) / 0.5 : 0.0);
                return at - lag;
            });
        }
        ExpectFindings(round, played, drift > 0);
    }
}

// A switch during that overlap goes on from the newer slice, and the older one ends with it, as it would a little later
// without the switch: the clock moves from the mean of the two to the newer place by no more than the old state's own
// wobble at an overlap of its slices, widened by the new pitch. The judge allows that much, and no more.
TEST(SwitchJudge, LetsASwitchGoOnFromTheNewerOfTwoSlices)
{
    constexpr double kMeanLag = 0.07; ///< Of the mean of the two slices, behind the newer one.
    constexpr double kOverlapWobble = 0.04;
    TSwitchRound round;
    round.rate = kRate;
    TPathState old;
    old.algorithm = 2;
    old.pitch = -7;
    TPathState shifted = old;
    shifted.pitch = 5;
    TPathState exact;
    exact.resamples = true;
    const auto wobble = [&](const TPathState& state) {
        return state == old ? TWobble{kOverlapWobble, kOverlapWobble} : TWobble();
    };
    for (const double skip : {0.0, 0.1})
    {
        SCOPED_TRACE(testing::Message() << "skip " << skip);
        TPlayedRound played;
        const int blocks = 3 * kRate / kBlockFrames;
        for (int block = 0; block < blocks; ++block)
        {
            const double seconds = static_cast<double>(block) * kBlockFrames / kRate;
            // The pitch changes at 1 s, and the old slice would play beside the new ones until 2 s; the host switches
            // to an exact path at 1.6 s.
            const int act = seconds < 1 ? -1 : seconds < 1.6 ? 0 : 1;
            TPlayedBlock playedBlock{kBlockFrames, 0, {act < 0 ? old : act == 0 ? shifted : exact}, 0, act};
            if (seconds >= 1 && seconds < 2)
                playedBlock.slicedAt = {old};
            AppendBlock(played, playedBlock, [&](int64_t frame) {
                const double at = static_cast<double>(frame) / kRate;
                return at < 1 ? at : at < 1.6 ? at - kMeanLag : at + skip;
            });
        }
        const std::vector<TFinding> findings = JudgeTime(round, played, wobble);
        EXPECT_EQ(!findings.empty(), skip > 0);
    }
}

// After a change of pace from the window thread, the engine plays out the grains that it had laid at the old pace, and
// a bypass keeps the engine going, so it does the same. The judge follows the old pace and then the new one over the
// span that may hear the grains, whichever pace the block of the change itself took, and still finds a skip in it that
// the grains cannot explain.
TEST(SwitchJudge, FollowsTheGrainsLaidAtTheOldPace)
{
    constexpr double kChangeSeconds = 1;
    constexpr double kLaidAheadSeconds = 0.3; ///< The span in which the grains laid before the change may play.
    constexpr double kOldPaceSeconds = 0.2;   ///< How long they play.
    constexpr double kSkipSeconds = 0.25;     ///< After the change.
    TSwitchRound round;
    round.rate = kRate;
    TPathState fast;
    fast.tempo = 2;
    TPathState slow = fast;
    slow.tempo = 0.5f;
    TPathState bypassed = fast;
    bypassed.bypassed = true;
    for (const TPathState& after : {slow, bypassed})
        for (const double skip : {0.0, 0.3})
        {
            SCOPED_TRACE(testing::Message() << after << ", skip " << skip);
            TPlayedRound played;
            double source = 0;
            const int blocks = 3 * kRate / kBlockFrames;
            for (int block = 0; block < blocks; ++block)
            {
                const double seconds = static_cast<double>(block) * kBlockFrames / kRate;
                const double end = static_cast<double>(block + 1) * kBlockFrames / kRate;
                const bool changes = seconds <= kChangeSeconds && kChangeSeconds < end;
                TPlayedBlock playedBlock{kBlockFrames, 0, {seconds < kChangeSeconds ? fast : after}, 0, -1};
                if (end > kChangeSeconds)
                    playedBlock.act = 0;
                if (changes)
                    playedBlock.states = {fast, after};
                if (end > kChangeSeconds && seconds < kChangeSeconds + kLaidAheadSeconds)
                    playedBlock.laidAhead = fast;
                if (seconds <= kChangeSeconds + kSkipSeconds && kChangeSeconds + kSkipSeconds < end)
                    source += skip;
                AppendBlock(played, playedBlock, [&](int64_t frame) {
                    const double heard = source;
                    const double at = static_cast<double>(frame) / kRate;
                    source += (at < kChangeSeconds + kOldPaceSeconds ? fast : after).Pace() / kRate;
                    return heard;
                });
            }
            ExpectFindings(round, played, skip > 0);
        }
}

// An engine that takes over from a path that plays the frame it reads opens on the source as it stands, ahead of the
// place due, and comes back to it within a grain. A change of pace in the block after it lays grains at the old pace
// over that return: the judge takes the return for no more of them, and finds no drift once a path that plays the frame
// it reads takes over again. A skip or a repeat put in at the take-over is still found there, where grains of the old
// pace cannot explain it: a skip where the old pace is the slower, a repeat where it is the faster.
TEST(SwitchJudge, TakesAnOpeningAheadOfThePlaceBeforeAChangeOfPaceForNoGrainsOfTheOldPace)
{
    constexpr double kTakeOverSeconds = 1;
    constexpr double kLeadSeconds = 0.026; ///< Of the opening, over the place due.
    constexpr int kReturnFrames = 2046;    ///< In which the opening comes back to the place due.
    constexpr int kOldPaceFrames = 500;    ///< That the grains laid before the change play.
    constexpr double kLaidAheadSeconds = 0.3;
    constexpr double kBackSeconds = 2;
    TSwitchRound round;
    round.rate = kRate;
    round.floats = true;
    TPathState exact = LinearResample(1.8384);
    TPathState engine;
    engine.algorithm = 5;
    engine.tempo = exact.tempo;
    struct TCase
    {
        float tempo; ///< After the change.
        double skip;
    };
    for (const auto [tempo, skip] : {TCase{2, 0}, TCase{2, 0.02}, TCase{1.6f, 0}, TCase{1.6f, -0.02}})
    {
        SCOPED_TRACE(testing::Message() << "tempo " << tempo << ", skip " << skip);
        TPathState faster = engine;
        faster.tempo = tempo;
        TPathState back = exact;
        back.tempo = tempo;
        TPlayedRound played;
        double due = 0;
        const int blocks = 3 * kRate / kBlockFrames;
        const auto takeOver = static_cast<int>(kTakeOverSeconds * kRate / kBlockFrames);
        const auto backAt = static_cast<int>(kBackSeconds * kRate / kBlockFrames);
        const int64_t change = int64_t{takeOver + 1} * kBlockFrames;
        for (int block = 0; block < blocks; ++block)
        {
            const int act = block < takeOver ? -1 : block == takeOver ? 0 : block < backAt ? 1 : 2;
            TPlayedBlock playedBlock{kBlockFrames,
                                     0,
                                     {act < 0    ? exact
                                      : act == 0 ? engine
                                      : act == 1 ? faster
                                                 : back},
                                     0,
                                     act};
            if (act == 1 && block * kBlockFrames < change + kLaidAheadSeconds * kRate)
                playedBlock.laidAhead = engine;
            AppendBlock(played, playedBlock, [&](int64_t at) {
                const int64_t since = at - int64_t{takeOver} * kBlockFrames;
                double heard = due;
                if (since >= 0)
                    heard += skip + kLeadSeconds * std::max(0.0, 1 - static_cast<double>(since) / kReturnFrames);
                due += (at < change + kOldPaceFrames ? engine : faster).Pace() / kRate;
                return heard;
            });
        }
        ExpectFindings(round, played, skip != 0);
    }
}

// A further act ends that span: a flurry of selections from the window thread, while the grains may still play, may
// bring in the other member at a pace beyond both, at which the blocks before the flurry could not play. The judge
// follows the flurry at that pace, and still finds a skip in it. A flurry may also come back to the member that laid
// the grains, at the start of any of its blocks: followed over one span at one pace after the grains, blocks of one
// member and then of the other read as a jump of 65 ms at blocks of 4096 frames, from tempo 0.5 to 2 and multi-sync.
TEST(SwitchJudge, EndsTheSpanOfTheGrainsLaidAtTheOldPaceAtTheNextAct)
{
    constexpr double kChangeSeconds = 1;
    constexpr double kLaidAheadSeconds = 0.3;
    constexpr double kOldPaceSeconds = 0.05;
    constexpr double kFlurrySeconds = 1.1;
    constexpr double kBackSeconds = 1.6;
    constexpr double kSkipSeconds = 1.4;
    struct TCase
    {
        float slow;   ///< The pace before the change.
        float faster; ///< After it.
        float other;  ///< Of the other member.
        int frames;   ///< Of each block.
        /// The blocks of the flurry that play the member which laid the grains, counted from its first; none for a
        /// flurry that plays the other member throughout.
        std::vector<int> laying;
        double skip;
    };
    const std::vector<int> others;
    const std::vector<int> comesBack = {0, 3, 5};
    for (const TCase& test :
         {TCase{0.5f, 0.8f, 1.25f, kBlockFrames, others, 0.0}, TCase{0.5f, 0.8f, 1.25f, kBlockFrames, others, 0.1},
          TCase{0.5f, 2.0f, 1.0f, 4096, comesBack, 0.0}, TCase{0.5f, 2.0f, 1.0f, 4096, comesBack, 0.1}})
    {
        SCOPED_TRACE(testing::Message() << "paces " << test.slow << ", " << test.faster << ", " << test.other
                                        << ", blocks of " << test.frames << ", skip " << test.skip);
        TSwitchRound round;
        round.rate = kRate;
        TPathState slow;
        slow.tempo = test.slow;
        TPathState faster = slow;
        faster.tempo = test.faster;
        TPathState other = LinearResample(test.other);
        TPlayedRound played;
        double source = 0;
        const int blocks = 3 * kRate / test.frames;
        int flurryBlock = 0;
        for (int block = 0; block < blocks; ++block)
        {
            const double seconds = static_cast<double>(block) * test.frames / kRate;
            const double end = static_cast<double>(block + 1) * test.frames / kRate;
            const bool flurry = seconds >= kFlurrySeconds && seconds < kBackSeconds;
            const bool lays = flurry && std::ranges::find(test.laying, flurryBlock) != test.laying.end();
            flurryBlock += flurry ? 1 : 0;
            TPlayedBlock playedBlock{test.frames, 0, {seconds < kChangeSeconds ? slow : faster}, 0, -1};
            if (end > kChangeSeconds)
                playedBlock.act = seconds < kFlurrySeconds ? 0 : seconds < kBackSeconds ? 1 : 2;
            if (seconds <= kChangeSeconds && kChangeSeconds < end)
                playedBlock.states = {slow, faster};
            if (flurry)
                playedBlock.states = {faster, other};
            if (end > kChangeSeconds && seconds < kChangeSeconds + kLaidAheadSeconds)
                playedBlock.laidAhead = slow;
            if (seconds <= kSkipSeconds && kSkipSeconds < end)
                source += test.skip;
            AppendBlock(played, playedBlock, [&](int64_t frame) {
                const double heard = source;
                const double at = static_cast<double>(frame) / kRate;
                const TPathState& inForce = flurry && !lays ? other : faster;
                source += (at < kChangeSeconds + kOldPaceSeconds ? slow : inForce).Pace() / kRate;
                return heard;
            });
        }
        ExpectFindings(round, played, test.skip > 0);
    }
}

// An act that leaves the blocks in their states, as a swap of the members while the chosen one plays, ends no such
// span: the blocks after it play the same grains on. Read apart, the block of the change held too little of Standard's
// wobble at the new pace for its mean, from a splice ahead of the place down to about the place, and the judge took
// that for the place: a resample member that went on from the place after it read as a drift of 11 ms, and a skip of
// 20 ms as one of 9. A skip or a repeat of 20 ms once the grains have played is found.
TEST(SwitchJudge, KeepsTheSpanOfTheGrainsLaidAtTheOldPaceOverAnActThatLeavesTheStates)
{
    constexpr int kRate48 = 48000;
    constexpr int kFrames = 4096;
    constexpr int kEngineBlock = 6;  ///< From which on the engine plays, at the old pace.
    constexpr int kChangeBlock = 12; ///< Of the change of pace; the act that changes nothing follows it.
    constexpr int kLaidBlocks = 4;   ///< Of the span in which the grains laid before the change may play.
    constexpr int kOldPaceFrames = 1596;
    constexpr int kSkipBlock = 26;
    constexpr int kExactBlock = 30; ///< From which on the resample member plays.
    constexpr int kBlocks = 42;
    /// Standard shortens a little: it plays the source at its own speed from a splice on, from a crossfade's lead
    /// over the place down to a crossfade behind it.
    constexpr int kSpliceFrames = 26000;
    constexpr double kWobbleSeconds = 0.0136;
    TSwitchRound round;
    round.rate = kRate48;
    TPathState exact = LinearResample(2);
    TPathState fast;
    fast.tempo = exact.tempo;
    TPathState slower = fast;
    slower.tempo = 1.05f;
    TPathState back = exact;
    back.tempo = slower.tempo;
    for (const double skip : {0.0, 0.02, -0.02})
    {
        SCOPED_TRACE(testing::Message() << "skip " << skip);
        TPlayedRound played;
        double due = 0;
        const int64_t change = int64_t{kChangeBlock} * kFrames + kOldPaceFrames;
        for (int block = 0; block < kBlocks; ++block)
        {
            const int act = block < kEngineBlock    ? -1
                            : block < kChangeBlock  ? 0
                            : block == kChangeBlock ? 1
                            : block < kExactBlock   ? 2
                                                    : 3;
            TPlayedBlock playedBlock{kFrames, 0, {act < 0 ? exact : act == 0 ? fast : act < 3 ? slower : back}, 0, act};
            if (act >= 1 && block < kChangeBlock + kLaidBlocks)
                playedBlock.laidAhead = fast;
            played.blocks.push_back(playedBlock);
            if (block == kSkipBlock)
                due += skip;
            for (int frame = 0; frame < kFrames; ++frame)
            {
                const int64_t since = int64_t{block} * kFrames + frame - change;
                double wobble = 0;
                if (since >= 0 && act < 3)
                    wobble = kWobbleSeconds * (1.0 - 2.0 * static_cast<double>(since % kSpliceFrames) / kSpliceFrames);
                AppendClock(played, due + wobble);
                due += (since < 0 ? fast : slower).Pace() / kRate48;
            }
        }
        ExpectFindings(round, played, skip != 0);
    }
}

// Standard at a high tempo wobbles about its place by a crossfade and more, from a grain's start to its splice. Over
// a change of tempo and back, the grains laid at the old pace play on for a while each time, and the place is where it
// was once they have played: the judge, free in how long they play, takes the place after them from the mean of what
// is heard, not from the reading where the span ends, which lies anywhere in the wobble and would be kept as the place
// from then on, 24 ms here, and hid a repeat of 20 ms. A skip or a repeat of 20 ms after the grains have played is
// still found.
TEST(SwitchJudge, TakesThePlaceAfterTheGrainsLaidAtTheOldPaceFromTheMeanOfAWobble)
{
    constexpr int kWobbleFrames = 2205;        ///< A grain's length: a window of the judge's holds a whole one.
    constexpr double kWobbleSeconds = 0.013;   ///< Either way of the place.
    constexpr int kChangeBlocks = 86;          ///< Between the changes.
    constexpr int kLaidBlocks = 26;            ///< Of the span in which the grains laid before a change may play.
    constexpr int kLaidFrames[] = {900, 1800}; ///< That the grains laid before each change play.
    constexpr int kSkipBlock = 2 * kChangeBlocks + 40;
    TSwitchRound round;
    round.rate = kRate;
    round.floats = true;
    TPathState slow;
    slow.tempo = 0.5f;
    TPathState fast = slow;
    fast.tempo = 1.25f;
    for (const double skip : {0.0, 0.02, -0.02})
    {
        SCOPED_TRACE(testing::Message() << "skip " << skip);
        TPlayedRound played;
        double due = 0;
        for (int block = 0; block < 4 * kChangeBlocks; ++block)
        {
            const int act = block / kChangeBlocks - 1;
            TPlayedBlock playedBlock{kBlockFrames, 0, {act == 0 ? fast : slow}, 0, std::min(act, 1)};
            if (act >= 0 && act <= 1 && block % kChangeBlocks < kLaidBlocks)
                playedBlock.laidAhead = act == 0 ? slow : fast;
            if (block == kSkipBlock)
                due += skip;
            AppendBlock(played, playedBlock, [&](int64_t at) {
                const double wobble =
                    kWobbleSeconds * (2.0 * static_cast<double>(at % kWobbleFrames) / kWobbleFrames - 1.0);
                const double heard = due + wobble;
                const int64_t since = at - int64_t{std::max(act, 0)} * kChangeBlocks * kBlockFrames;
                const bool oldPace = act >= 0 && act <= 1 && since < kLaidFrames[act];
                const TPathState& pace = act == 0 ? (oldPace ? slow : fast) : act == 1 && oldPace ? fast : slow;
                due += pace.Pace() / kRate;
                return heard;
            });
        }
        ExpectFindings(round, played, skip != 0);
    }
}

// A resampler after the engine interpolates across the edge of the silence made up for a failed fill, and spreads it
// over the frames that it lays between two of its input frames: the edge is no larger than in a single frame, which
// no switch made. A polyphase filter rings after it instead, by a small share of the edge. A click of the same size in
// the tone is still found, right after such an edge as well, and so is ringing beyond what a filter gives.
TEST(SwitchJudge, TakesAnEdgeOfMadeUpSilenceSpreadOverAFewFramesForOne)
{
    constexpr int kToneRate = 48000;
    constexpr int kFrames = kToneRate;
    constexpr int kSilenceFrames = 300;
    constexpr float kEdgeLevel = 0.43f;  ///< Where the tone stands at the edges, near its peak.
    constexpr float kFirstShare = 0.24f; ///< Of the level, in the first frame that an edge is spread over.
    constexpr int kRingFrames = 32;
    constexpr float kRingDecayFrames = 6;
    struct TCase
    {
        const char* name;
        int spread;      ///< Frames between the silence and the tone that lie on the edge.
        int64_t clickAt; ///< From the silence's end; 0 for none.
        bool faulty;
        /// Of the level: how far the first frame after the silence rings about the tone, at the filter's cutoff.
        float ringing = 0;
    };
    TSwitchRound round;
    round.rate = kToneRate;
    TPathState exact = LinearResample();
    const auto tone = [](int64_t frame) {
        return 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * kSwitchToneHertz * frame / kToneRate));
    };
    // Both edges lie where the tone stands at the level.
    const auto atLevel = [&](int64_t from) {
        while (std::abs(tone(from)) < kEdgeLevel)
            ++from;
        return from;
    };
    const int64_t silenceStart = atLevel(kFrames / 3);
    const int64_t silenceEnd = atLevel(silenceStart + kSilenceFrames);
    for (const TCase& test : {
             TCase{"an edge in one frame", 0, 0, false},
             TCase{"an edge spread over a frame", 1, 0, false},
             TCase{"an edge spread over two frames", 2, 0, false},
             TCase{"an edge spread over a frame, and a click in the tone", 1, kToneRate / 4, true},
             TCase{"an edge spread over a frame, and a click after it", 1, 2, true},
             TCase{"an edge in one frame, and a click after it", 0, 1, true},
             TCase{"an edge that a filter rings after", 0, 0, false, 0.08f},
             TCase{"an edge that rings further than a filter does", 0, 0, true, 0.3f},
         })
    {
        SCOPED_TRACE(test.name);
        TPlayedRound played;
        played.channels = 1;
        for (int64_t frame = 0; frame < kFrames; ++frame)
        {
            float sample = frame >= silenceStart && frame < silenceEnd ? 0.0f : tone(frame);
            // The frames that the interpolation lays from the tone to the silence and back.
            for (int ramp = 0; ramp < test.spread; ++ramp)
            {
                const float share = (kFirstShare + static_cast<float>(ramp)) / static_cast<float>(test.spread);
                if (frame == silenceStart - 1 - ramp || frame == silenceEnd + ramp)
                    sample *= share;
            }
            // A polyphase filter rings at its cutoff after the edge, dying out well within its half length.
            if (const int64_t after = frame - silenceEnd; test.ringing > 0 && after >= 0 && after < kRingFrames)
                sample += (after % 2 == 0 ? 1.0f : -1.0f) * test.ringing * kEdgeLevel *
                          std::exp(-static_cast<float>(after) / kRingDecayFrames);
            // A single frame displaced towards zero by the size of the edge's largest step.
            if (test.clickAt > 0 && frame == silenceEnd + test.spread + test.clickAt)
                sample -= std::copysign((1 - kFirstShare) * kEdgeLevel, sample);
            played.output.push_back(sample);
        }
        for (int64_t start = 0; start < kFrames; start += kBlockFrames)
        {
            played.blocks.push_back(
                {static_cast<int>(std::min<int64_t>(kBlockFrames, kFrames - start)), 0, {exact}, 0});
            played.blocks.back().fillsFailed = true;
        }
        const std::vector<TFinding> findings = JudgeSteps(round, played, [](const TPathState&) { return 0.0f; });
        std::string texts;
        for (const TFinding& finding : findings)
            texts += finding.text + "\n";
        EXPECT_EQ(!findings.empty(), test.faulty) << texts;
    }
}

// The input of a path that has just taken over runs out at a failed fill while it still fades in from the path before:
// the tail of that path plays on over the edge of the silence, fading out, and the edge is a step between two frames
// that are not silent. It is the silence's edge all the same, and only the fills' failing lets it pass.
TEST(SwitchJudge, TakesAnEdgeOfMadeUpSilenceUnderAFadeForOne)
{
    constexpr int kFrames = kRate / 2;
    constexpr int kFadeFrames = 200;
    constexpr int64_t kFadeStart = kFrames / 2;
    struct TCase
    {
        const char* name;
        int edgeInFade; ///< Frames from the fade's start to the silence's edge.
        bool fillsFail;
        int64_t clickAt; ///< From the edge; 0 for none.
        bool faulty;
    };
    TSwitchRound round;
    round.rate = kRate;
    TPathState exact = LinearResample();
    const auto tone = [](int64_t frame, double phase) {
        return 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * kSwitchToneHertz * frame / kRate + phase));
    };
    for (const TCase& test : {
             TCase{"an edge half way through the fade", kFadeFrames / 2, true, 0, false},
             TCase{"an edge late in the fade", kFadeFrames - 30, true, 0, false},
             TCase{"the same edge where every fill came", kFadeFrames / 2, false, 0, true},
             TCase{"an edge half way through the fade, and a click in the tail after it", kFadeFrames / 2, true, 40,
                   true},
         })
    {
        SCOPED_TRACE(test.name);
        TPlayedRound played;
        played.channels = 1;
        // The edge lies where the new path's tone stands near its peak.
        int64_t edge = kFadeStart + test.edgeInFade;
        while (std::abs(tone(edge, 0)) < 0.45f)
            ++edge;
        for (int64_t frame = 0; frame < kFrames; ++frame)
        {
            // The tail is the tone a half period on from the new path's, which stops at the edge.
            const float weight = std::clamp(static_cast<float>(frame - kFadeStart) / kFadeFrames, 0.0f, 1.0f);
            const float fresh = frame < edge ? tone(frame, 0) : 0.0f;
            float sample = frame < kFadeStart ? tone(frame, std::numbers::pi)
                                              : std::lerp(tone(frame, std::numbers::pi), fresh, weight);
            if (test.clickAt > 0 && frame == edge + test.clickAt)
                sample += 0.2f;
            played.output.push_back(sample);
        }
        for (int64_t start = 0; start < kFrames; start += kBlockFrames)
        {
            played.blocks.push_back(
                {static_cast<int>(std::min<int64_t>(kBlockFrames, kFrames - start)), 0, {exact}, 0});
            played.blocks.back().fillsFailed = test.fillsFail;
        }
        const std::vector<TFinding> findings = JudgeSteps(round, played, [](const TPathState&) { return 0.0f; });
        std::string texts;
        for (const TFinding& finding : findings)
            texts += finding.text + "\n";
        EXPECT_EQ(!findings.empty(), test.faulty) << texts;
    }
}

// A flurry that starts on a bypassed member at a tempo lets a block hear that member switched on once the toggles come
// back to it, where the host hides the other member; where it shows both, the bypass stays.
TEST(SwitchScript, AFlurryComesBackToTheMemberAsTheHostMayFindIt)
{
    TPathState bypassed = LinearResample(0.5);
    bypassed.multiSync = true;
    bypassed.bypassed = true;
    for (const bool hides : {false, true})
    {
        SCOPED_TRACE(testing::Message() << "hides " << hides);
        const std::vector<TPathState> states =
            FlurryStates({Act::Flurry, 5}, bypassed, {.hides = hides, .defers = true, .answersNothing = false});
        const bool heardOn = std::ranges::any_of(states, [](const TPathState& state) {
            return state.resamples && !state.PlaysDry() && state.Pace() == 0.5;
        });
        EXPECT_EQ(heardOn, hides);
        EXPECT_TRUE(
            std::ranges::any_of(states, [](const TPathState& state) { return state.resamples && state.bypassed; }));
        EXPECT_TRUE(std::ranges::any_of(states, [](const TPathState& state) { return !state.resamples; }));
    }
}

#include "SwitchJudge.h"

#include "TempoPitch/Engine/TailFade.h"
#include "TempoPitch/Signal/Resampler.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <span>
#include <sstream>

namespace
{
/// The clock's constant channel is at half scale. Below this its place cannot be read: the output is silence that a
/// failed fill made up, fades into it, or dips between an engine's grains.
constexpr float kReadableLevel = 0.4f;
/// Below this the output is silence. Audio that plays too low for its place to be read goes on at the pace: a pitch
/// shift of Monophone dips by several decibels. So does the time line through a gap of silence that a path plays,
/// but the place heard may stand still in it where it lay ahead of the time line: Slicing makes up the lead of a
/// slice in the gap after it. Only the silence made up for a failed fill holds the time line too, as the source waits.
constexpr float kSilentLevel = 1e-3f;

constexpr double kLargestJump = 0.05;
constexpr double kLargestDrift = 0.01;
/// A block that lets hear where the host's source stood, within this, is the host's input passed dry.
constexpr double kReadAheadTolerance = 0.002;

/// A block whose pace the host cannot tell is fitted over at least this, with the blocks after it.
constexpr double kShortestFit = 0.02;
/// Two steps of the clock at half scale, in seconds, in 16-bit and in float output: within them one pace fits a span as
/// well as any. A float clock reads its place within microseconds, where a 16-bit one steps by 1.8 ms, more than a
/// block of 512 frames gains at a pace 0.15 faster.
constexpr double kShortPaceFitSlack = 2 * kSwitchClockSeconds / (0.5 * 32768);
constexpr double kFloatPaceFitSlack = 2 * kSwitchClockSeconds / (0.5 * (1 << 24));
/// The error is averaged over this, for the grains' own wobble not to count as a jump.
constexpr double kWindowSeconds = 0.05;
/// After a switch, for the fades to end.
constexpr double kSettleSeconds = 0.1;

/// A step is judged against the highest tone that any state of this span before it let hear: a switch fades from
/// the path that played before.
constexpr double kStepMemorySeconds = 0.3;
/// The host's cut at a stop or a reposition is no switch of the module's.
constexpr double kCutSeconds = 0.05;
constexpr float kStepTolerance = 1.5f;
constexpr float kQuietSample = 1e-3f;
constexpr int kQuietRun = 16; ///< Quiet samples in a row that can only be silence, for any tone that is played.
/// The frames that a linear interpolation lays between two of its input frames, at most: two at a ratio of 2.
constexpr int kInterpolatedFrames = 2;
/// A polyphase filter that the edge of made-up silence passes through rings after it at its cutoff, within its half
/// length, by no more than the Gibbs overshoot of a band-limited step on either side of the tone: about 9% of the edge.
constexpr int kRingingFrames = CPolyphaseResampler::kHalfLength;
constexpr float kRingingShare = 2 * 0.09f;
/// A fade from the path that played before lasts this long. Silence made up for a failed fill that begins within one
/// has the rest of that path's tail fading out over it, so that its edge is a step between two frames that are not
/// silent.
constexpr int kTailFadeFrames = CTailFade::kFrames;

/// A run without a switch is measured from here on, after the engine's start. Slicing has no start of its own to skip:
/// its first slice plays at once, as at every switch to it, and the next ones at their time. At a high tempo they
/// overlap, and the clock that they add up clips, so that its place can be read only before the third one starts.
constexpr double kWobbleStartSeconds = 0.3;

constexpr double kNotRead = std::numeric_limits<double>::quiet_NaN();

std::string At(int64_t frame, int rate)
{
    std::ostringstream text;
    text.precision(3);
    text << std::fixed << static_cast<double>(frame) / rate << " s: ";
    return text.str();
}

std::string Describe(const std::vector<TPathState>& states)
{
    std::ostringstream text;
    for (size_t index = 0; index < states.size(); ++index)
        text << (index ? " or " : "") << states[index];
    return text.str();
}

/// The same key for states whose place in the source should be the same: each engine has an offset of its own.
std::string PlaceKey(const TPathState& state)
{
    std::ostringstream key;
    if (state.resamples && state.highQuality && !state.PlaysDry())
    {
        // The resample engine's filters may lie ahead of the frame that it reads by an amount of their own.
        key << "resample engine/" << state.tempo;
        return key.str();
    }
    if (state.IsExact())
        return "exact";
    // The tempo-pitch member may pass its input on as it stands when it has nothing to do.
    if (state.tempo == 1.0f && state.pitch == 0.0f)
        return "neutral";
    key << state.algorithm << "/" << state.tempo << "/" << state.pitch << "/" << state.grainFlag;
    return key.str();
}

/// Switches that follow each other too closely for the place between them to be read are judged as one.
struct TSwitchGroup
{
    int64_t start;   ///< The first frame that may hear the first of them.
    int64_t settled; ///< The first frame that hears the last of them for sure.
    int firstAct;
    int lastAct;
};

class CTimeJudge
{
public:
    CTimeJudge(const TSwitchRound& round, const TPlayedRound& clock, const TWobbleWithoutSwitches& withoutSwitches)
        : m_round(round), m_clock(clock), m_withoutSwitches(withoutSwitches)
    {
        const size_t frames = clock.output.size() / 2;
        m_heard.resize(frames);
        m_readable.resize(frames);
        m_sounding.resize(frames);
        m_holds.resize(frames);
        m_error.assign(frames, kNotRead);
        for (size_t frame = 0; frame < frames; ++frame)
        {
            const float constant = clock.output[2 * frame];
            // Slices that overlap add up: three at once take the constant channel beyond full scale, and 16-bit
            // output clips it there, so that the ratio of the two channels reads no place.
            const bool clipped = !round.floats && (constant >= kSwitchShortFullScale ||
                                                   std::abs(clock.output[2 * frame + 1]) >= kSwitchShortFullScale);
            m_readable[frame] = std::isfinite(constant) && constant >= kReadableLevel && !clipped;
            m_sounding[frame] = std::isfinite(constant) && std::abs(constant) >= kSilentLevel;
            m_heard[frame] =
                m_readable[frame] ? kSwitchClockSeconds * clock.output[2 * frame + 1] / constant : kNotRead;
        }
        int64_t start = 0;
        for (const TPlayedBlock& block : clock.blocks)
        {
            m_blockStart.push_back(start);
            // Silence made up for a failed fill is exact, on every channel.
            for (int64_t frame = start; block.fillsFailed && frame < start + block.frames; ++frame)
                m_holds[frame] = clock.output[2 * frame] == 0.0f && clock.output[2 * frame + 1] == 0.0f;
            start += block.frames;
        }
        m_blockStart.push_back(start);
    }

    /// Of a run without a switch, from the time on that the engine has started.
    TWobble MeasureWobble()
    {
        FollowBlocks();
        TWobble wobble;
        const bool slices = !m_clock.blocks.empty() && m_clock.blocks.front().states.front().Slices();
        const auto start = slices ? 0 : static_cast<int64_t>(kWobbleStartSeconds * m_round.rate);
        for (const auto& [from, jump] : m_blockJumps)
            if (from >= start)
                wobble.block = std::max(wobble.block, std::abs(jump));

        const auto window = static_cast<int64_t>(kWindowSeconds * m_round.rate);
        double lowest = std::numeric_limits<double>::max();
        double highest = std::numeric_limits<double>::lowest();
        for (int64_t from = start; from + window <= std::ssize(m_error); from += window / 2)
            if (const std::optional<double> mean = MeanError(from, from + window))
            {
                lowest = std::min(lowest, *mean);
                highest = std::max(highest, *mean);
            }
        wobble.window = highest > lowest ? highest - lowest : 0;

        return wobble;
    }

    std::vector<TFinding> Judge()
    {
        FollowBlocks();
        const std::vector<TSwitchGroup> groups = GroupSwitches();
        JudgeSwitches(groups);
        JudgeDrift(groups);
        return std::move(m_findings);
    }

private:
    void Report(int64_t frame, const std::string& text)
    {
        m_findings.push_back({frame, At(frame, m_round.rate) + text});
    }

    /// Follows the place heard from block to block, each at the pace of the state that fits it best among those it
    /// may have played in, and reports a block that jumps.
    void FollowBlocks()
    {
        const double rate = m_round.rate;
        for (size_t index = 0; index < m_clock.blocks.size(); ++index)
        {
            const TPlayedBlock& block = m_clock.blocks[index];
            const int64_t start = m_blockStart[index];
            if (block.segment != m_follow.segment)
                m_follow = {.segment = block.segment, .start = start};
            // Right after a stop or a reposition the module may still play out what it held, or fade: the place is
            // read from where that is over.
            if (start < m_follow.start + kSettleSeconds * rate)
                continue;

            // After a change of pace, an engine plays out the grains that it had laid: the span of blocks that may
            // hear them is followed as one, from the moment on that fits it best. A further act ends it: after a change
            // of pace the grains that follow were laid at the pace between the two, and after another switch the
            // blocks may play at a pace that the first ones could not, which the span's one pace would not follow. An
            // act that leaves the blocks in the states that they were in, as a swap of the members does, plays the
            // same grains on: read apart, the first blocks alone may hold too little of the wobble of the new pace for
            // its mean, and the place that they end on would stand for the place from then on. A flurry's switch may
            // come in force at the start of any of its blocks, at another of their paces, which the span's one pace
            // after the grains would not follow: each of those blocks is read on its own.
            size_t last = index;
            while (block.laidAhead && last + 1 < m_clock.blocks.size() &&
                   m_clock.blocks[last + 1].laidAhead == block.laidAhead &&
                   (m_clock.blocks[last + 1].act == block.act ||
                    m_clock.blocks[last + 1].states == m_clock.blocks[last].states) &&
                   !MaySwitchPaceAtStart(last + 1) && m_clock.blocks[last + 1].segment == block.segment)
                ++last;
            // A block that may play at either of two paces is fitted over enough blocks for the clock to tell them
            // apart: in a short one the 16-bit clock reads in steps larger than the paces' difference, and would
            // take it for the slower one until its next step.
            while (!block.laidAhead && HasPaces(index) && m_blockStart[last + 1] - start < kShortestFit * rate &&
                   last + 1 < m_clock.blocks.size() && !m_clock.blocks[last + 1].laidAhead &&
                   m_clock.blocks[last + 1].segment == block.segment)
                ++last;
            // So is a block of an engine whose grains wobble about its pace: over the block alone the wobble may read
            // as the other pace, and the span goes on, up to the next act, until the paces part by twice as much.
            const double apart = block.laidAhead ? 0 : FramesToTellPacesApart(index);
            while (static_cast<double>(m_blockStart[last + 1] - start) < apart && last + 1 < m_clock.blocks.size() &&
                   !m_clock.blocks[last + 1].laidAhead && m_clock.blocks[last + 1].act == block.act &&
                   m_clock.blocks[last + 1].segment == block.segment)
                ++last;
            // Where the host cannot tell whether the member is on, the path is in one of the two states until the
            // next act, and plays at its pace throughout: fitted span by span, the pace that an engine's grains run at
            // would be taken where they run, and the other where a splice stands still, which adds up to a drift. The
            // block of a call from the window thread that leaves it so is read with the blocks after it.
            const std::optional<std::vector<TPathState>> onOrOff =
                block.laidAhead ? std::nullopt : OnOrOffAfter(block.states);
            while (onOrOff && last + 1 < m_clock.blocks.size() && m_clock.blocks[last + 1].act == block.act &&
                   m_clock.blocks[last + 1].states == *onOrOff && !m_clock.blocks[last + 1].laidAhead &&
                   m_clock.blocks[last + 1].segment == block.segment)
                ++last;
            if (TakesOver(index) && m_follow.lastRead)
                m_follow.takeOver = TFollow::TTakeOver{block.act, start, *m_follow.lastRead, m_follow.expected};
            FollowSpan(index, last);
            index = last;
        }
    }

    /// Where the place of the clock was last read, in the segment under way.
    struct TFollow
    {
        int segment = -1;
        int64_t start = 0; ///< Of the segment.
        std::optional<int64_t> lastRead{};
        double expected = 0;
        /// The last act in which an engine took over from a path that plays the frame it reads, and where the place
        /// was read before it.
        struct TTakeOver
        {
            int act;
            int64_t start; ///< Of its first block.
            int64_t lastRead;
            double expected;
        };
        std::optional<TTakeOver> takeOver{};
        /// The spans of one act, whose blocks may each play at the same several paces, that were followed at one
        /// pace in a row, and the error at the reading before the first of them.
        struct TPaceRun
        {
            int act;
            std::vector<TPathState> states;
            double pace;
            double errorBefore;
        };
        std::optional<TPaceRun> paceRun{};
    };

    /// Whether an engine takes over in the block from a path that played the frame it read in the block before.
    bool TakesOver(size_t index) const
    {
        const TPlayedBlock& block = m_clock.blocks[index];
        if (index == 0 || block.act < 0 || block.laidAhead || m_clock.blocks[index - 1].act == block.act)
            return false;
        const auto engine = [](const TPathState& state) { return state.UsesEngine(); };
        const auto exact = [](const TPathState& state) { return state.IsExact(); };
        return std::ranges::all_of(block.states, engine) &&
               std::ranges::all_of(m_clock.blocks[index - 1].states, exact);
    }

    /// Whether the span of grains laid at the old pace from block `first` on follows right on an engine's take-over at
    /// that pace, within the time that its opening may stand ahead of the place due.
    bool FollowsTakeOver(size_t first) const
    {
        const std::optional<TPathState>& laid = m_clock.blocks[first].laidAhead;
        const std::optional<TFollow::TTakeOver>& over = m_follow.takeOver;
        if (!laid || !over || first == 0 || m_clock.blocks[first - 1].act != over->act ||
            m_blockStart[first] - over->start > kSettleSeconds * m_round.rate)
            return false;
        for (size_t index = BlockAt(over->start); index < first; ++index)
            if (std::ranges::any_of(StatesOf(index),
                                    [&](const TPathState& state) { return state.Pace() != laid->Pace(); }))
                return false;
        return true;
    }

    /// How the place moved from one reading to another: at which paces, and by how much beyond them.
    struct TFit
    {
        double pace;
        double laidPace;
        int64_t laidFrames;
        double jump;
        bool holdsWait; ///< The silence after a failed fill held the source.
    };

    /// The fit of the blocks from `first` to `last`, from the reading at `from` to the one at `to`, with the silence
    /// after a failed fill taken as holding the source or as a gap in which the time line goes on.
    TFit Fit(size_t first, size_t last, int64_t from, int64_t to, bool holdsWait,
             std::optional<double> only = std::nullopt) const
    {
        const double rate = m_round.rate;
        int64_t timed = 0; // The frames in which the time line goes on.
        int64_t gap = 0;   // Those of them that are silence.
        for (int64_t frame = from + 1; frame <= to; ++frame)
            if (!holdsWait || !m_holds[frame])
            {
                ++timed;
                gap += !m_sounding[frame];
            }
        const double advance = m_heard[to] - m_heard[from];
        // Within the gap the place heard may have stood still for as long as it had lain ahead of the time line.
        const auto madeUp = [&](double jump, double pace) {
            const double standing = pace * static_cast<double>(gap) / rate;
            const double lead = std::max(0.0, m_error[from] + jump + standing);
            return jump + std::clamp(-jump, 0.0, std::min(standing, lead));
        };
        // The frames that the grains laid before the change still play, at their pace, and then those of the pace
        // after it: of the paces that the blocks may play at, the one that follows what is heard best.
        const std::optional<TPathState>& laidAhead = m_clock.blocks[first].laidAhead;
        const auto fitAt = [&](double pace) {
            int64_t laidFrames = 0;
            const double laidPace = laidAhead ? laidAhead->Pace() : pace;
            if (laidAhead)
            {
                const double fitted = (advance - pace * timed / rate) / (laidPace - pace) * rate;
                laidFrames = std::clamp<int64_t>(std::llround(std::isfinite(fitted) ? fitted : 0.0), 0, timed);
                if (laidPace != pace)
                    laidFrames = LaidFramesByMeans(from, to, holdsWait, laidPace, pace, laidFrames, timed);
            }
            const double jump = madeUp(advance - (laidPace * laidFrames + pace * (timed - laidFrames)) / rate, pace);
            return TFit{pace, laidPace, laidFrames, jump, holdsWait};
        };
        std::optional<TFit> best;
        const auto consider = [&best](const TFit& fit) {
            if (!best || std::abs(fit.jump) < std::abs(best->jump))
                best = fit;
        };
        // One pace for the whole span is one that each of its blocks may play at: a span that reads a block of two
        // paces over the blocks after it would else let the old pace run on through blocks that play only the new
        // one, and keep what a new engine's first grain gains on the time line as the old pace's advance.
        const std::set<double> shared = PacesOfEvery(first, last);
        for (const double pace : only ? std::set<double>{*only} : shared.empty() ? PacesOfAny(first, last) : shared)
            consider(fitAt(pace));
        if (only || laidAhead || std::abs(best->jump) <= (m_round.floats ? kFloatPaceFitSlack : kShortPaceFitSlack))
            return *best;

        // A switch from the window thread comes in force at a block's start: the blocks before it play at a pace
        // that they may all play at, and those from it on at one of theirs. One pace that follows the place within
        // the clock's steps stands, or the freedom would take up their noise, span by span.
        int64_t before = 0; // The frames in which the time line goes on, up to the block that the switch starts.
        int64_t frame = from + 1;
        for (size_t change = first + 1; change <= last; ++change)
        {
            for (; frame < std::min(m_blockStart[change], to + 1); ++frame)
                before += !holdsWait || !m_holds[frame];
            // A member that may be on or off stays so between two blocks that may each play either: no switch comes
            // in force there.
            if (m_clock.blocks[change].states == m_clock.blocks[change - 1].states &&
                OnOrOff(m_clock.blocks[change].states))
                continue;
            for (const double old : PacesOfEvery(first, change - 1))
                for (const double next : PacesOfEvery(change, last))
                {
                    const double moved =
                        (old * static_cast<double>(before) + next * static_cast<double>(timed - before)) / rate;
                    consider({next, old, before, madeUp(advance - moved, next), holdsWait});
                }
        }
        return *best;
    }

    /// How many frames the grains laid at the old pace played, such that the place heard after them lies where it lay
    /// before the change on average, as the windows of the drift take it: an engine's grains wobble about their place,
    /// by a crossfade and more at a high tempo, and the two single readings that `laidFrames` fits would take the
    /// wobble where they fall for the place from then on. Without a window's readings on either side, `laidFrames`
    /// stands.
    int64_t LaidFramesByMeans(int64_t from, int64_t to, bool holdsWait, double laidPace, double pace,
                              int64_t laidFrames, int64_t timed) const
    {
        const double rate = m_round.rate;
        const auto window = static_cast<int64_t>(kWindowSeconds * m_round.rate);
        const std::optional<double> before = MeanError(from - window, from + 1);
        if (!before || std::isnan(m_error[from]))
            return laidFrames;
        const double expectedAtFrom = m_heard[from] - m_error[from];
        // The frames that the mean is taken over move with the laid frames: a few passes settle them.
        for (int pass = 0; pass < 3; ++pass)
        {
            // The mean of what is heard over the time line at the new pace, from the end of the laid frames on.
            double sum = 0;
            int64_t count = 0;
            int64_t counted = 0;
            for (int64_t frame = from + 1; frame <= to; ++frame)
            {
                if (!holdsWait || !m_holds[frame])
                    ++counted;
                if (counted > laidFrames && m_readable[frame])
                {
                    sum += m_heard[frame] - expectedAtFrom - pace * static_cast<double>(counted) / rate;
                    ++count;
                }
            }
            if (count < window)
                break;
            const double fitted = (sum / static_cast<double>(count) - *before) / (laidPace - pace) * rate;
            const int64_t next = std::clamp<int64_t>(std::llround(fitted), 0, timed);
            if (next == laidFrames)
                break;
            laidFrames = next;
        }
        return laidFrames;
    }

    /// The paces that some block from `first` to `last` may play at.
    std::set<double> PacesOfAny(size_t first, size_t last) const
    {
        std::set<double> paces;
        for (size_t index = first; index <= last; ++index)
            for (const TPathState& state : m_clock.blocks[index].states)
                paces.insert(state.Pace());
        return paces;
    }

    /// The paces that every block from `first` to `last` may play at.
    std::set<double> PacesOfEvery(size_t first, size_t last) const
    {
        std::set<double> paces = PacesOfAny(first, last);
        for (size_t index = first; index <= last; ++index)
            std::erase_if(paces, [&](double pace) {
                return std::ranges::none_of(m_clock.blocks[index].states,
                                            [pace](const TPathState& state) { return state.Pace() == pace; });
            });
        return paces;
    }

    /// Follows the place from its last reading to the last frame that can be read in the blocks from `first` to
    /// `last`, at one pace or, after a change of pace, at the old one and then at the new one.
    void FollowSpan(size_t first, size_t last)
    {
        const double rate = m_round.rate;
        const int64_t start = m_blockStart[first];
        const int64_t end = m_blockStart[last + 1];
        int64_t lastReadable = end - 1;
        while (lastReadable >= start && !m_readable[lastReadable])
            --lastReadable;
        if (lastReadable < start)
            return;

        if (!m_follow.lastRead)
        {
            m_follow.lastRead = lastReadable;
            m_follow.expected = m_heard[lastReadable];
            m_error[lastReadable] = 0;
            return;
        }

        // An engine that takes over from a path that plays the frame it reads opens on the source as it stands, ahead
        // of the place due, and comes back to it within a grain. Grains laid at the old pace right after it play over
        // that return, and their length, which the fit is free to choose, would take the return for more of them and
        // keep the opening's lead as the place from then on: such a span is followed from the reading before the
        // take-over.
        if (FollowsTakeOver(first))
        {
            m_follow.lastRead = m_follow.takeOver->lastRead;
            m_follow.expected = m_follow.takeOver->expected;
        }
        const int64_t from = *m_follow.lastRead;
        // Exact silence after a failed fill may be the silence made up for it, in which the source waits, or a gap
        // that the path plays, as Slicing does, whether or not the failed fill made up anything: what is heard after
        // it tells them apart. A path that plays the frame it reads plays no gap: its source waits.
        TFit fit = Fit(first, last, from, lastReadable, true);
        if (MayPlayGap(from + 1, lastReadable))
            if (const TFit gap = Fit(first, last, from, lastReadable, false); std::abs(gap.jump) < std::abs(fit.jump))
                fit = gap;
        // Within one act, blocks that may each play at the same paces play at one of them until a window thread's
        // switch comes in force. An engine that takes over there opens ahead of the place due and comes back within a
        // grain, and over a short span that return reads as a slower pace, which the place would then keep for good:
        // the pace of the spans before stands where it leaves the place nearer to where it was before them. So it does
        // where the span reads as the slower pace up to a switch and the run's after it: a span that ended on a
        // grain's run-up ahead of its place took that lead for a jump, and the splice back within the next one would
        // read as the frames played at the slower pace, which would never give that lead back.
        const bool sharesPaces = SharesPaces(first, last);
        const std::optional<TFollow::TPaceRun>& run = m_follow.paceRun;
        const bool slowerFirst = fit.laidFrames > 0 && fit.laidPace != fit.pace;
        if (sharesPaces && run && run->act == m_clock.blocks[first].act &&
            run->states == m_clock.blocks[first].states && (run->pace != fit.pace || slowerFirst) &&
            PacesOfEvery(first, last).contains(run->pace))
            if (const TFit kept = Fit(first, last, from, lastReadable, fit.holdsWait, run->pace);
                std::abs(m_error[from] + kept.jump - run->errorBefore) <
                std::max(std::abs(fit.jump), std::abs(m_error[from] + fit.jump - run->errorBefore)))
                fit = kept;
        const auto [pace, laidPace, laidFrames, jump, holdsWait] = fit;
        if (!sharesPaces)
            m_follow.paceRun.reset();
        else if (!run || run->act != m_clock.blocks[first].act || run->states != m_clock.blocks[first].states ||
                 run->pace != pace)
            m_follow.paceRun =
                TFollow::TPaceRun{m_clock.blocks[first].act, m_clock.blocks[first].states, pace, m_error[from]};
        m_blockJumps.emplace_back(from, jump);
        if (std::abs(jump) > kLargestJump)
        {
            // The reading before lies in the block before, whose state may wobble on its own: Slicing ends the
            // overlap of two slices, which the clock reads as the mean of both, as much at a switch as without one.
            std::vector<TPathState> states;
            for (size_t index = first > 0 ? first - 1 : first; index <= last; ++index)
            {
                const std::vector<TPathState> more = StatesOf(index);
                states.insert(states.end(), more.begin(), more.end());
            }
            if (std::abs(jump) >
                kLargestJump + std::max(Wobble(states).block, SliceOverlap(first, last, &TWobble::block)))
                ReportJump(first, lastReadable, jump);
        }

        int64_t counted = 0;
        for (int64_t frame = from + 1; frame <= lastReadable; ++frame)
        {
            if (!holdsWait || !m_holds[frame])
                m_follow.expected += (counted++ < laidFrames ? laidPace : pace) / rate;
            m_error[frame] = m_readable[frame] ? m_heard[frame] - m_follow.expected : kNotRead;
        }
        m_follow.lastRead = lastReadable;
    }

    /// Whether silence made up for a failed fill from one frame to another may be a gap that the path plays: it lies
    /// in a block that may have played grains, which go on along their time line.
    bool MayPlayGap(int64_t from, int64_t to) const
    {
        for (int64_t frame = from; frame <= to; ++frame)
            if (m_holds[frame] && std::ranges::any_of(m_clock.blocks[BlockAt(frame)].states,
                                                      [](const TPathState& state) { return !state.IsExact(); }))
                return true;
        return false;
    }

    /// Whether the states are the two that the host cannot tell apart, a member on and the same member off.
    static bool OnOrOff(const std::vector<TPathState>& states)
    {
        if (states.size() != 2 || !states[0].enabled || states[1].enabled)
            return false;
        TPathState on = states[1];
        on.enabled = true;
        return on == states[0];
    }

    /// The two states, on and off, that a block leaves the path in where the host cannot tell whether the member is
    /// on: those of the block, or the last two of the block of a call, which may still play in those before it.
    static std::optional<std::vector<TPathState>> OnOrOffAfter(const std::vector<TPathState>& states)
    {
        if (states.size() < 2)
            return std::nullopt;
        std::vector<TPathState> after(states.end() - 2, states.end());
        return OnOrOff(after) ? std::optional(std::move(after)) : std::nullopt;
    }

    /// The frames over which the paces that the block may have played at part by twice the most that any of its
    /// states wobbles from one block to the next; 0 where it has one pace.
    double FramesToTellPacesApart(size_t index) const
    {
        std::set<double> paces;
        for (const TPathState& state : m_clock.blocks[index].states)
            paces.insert(state.Pace());
        if (paces.size() < 2)
            return 0;
        double closest = std::numeric_limits<double>::max();
        for (auto pace = std::next(paces.begin()); pace != paces.end(); ++pace)
            closest = std::min(closest, *pace - *std::prev(pace));
        return 2 * Wobble(m_clock.blocks[index].states).block / closest * m_round.rate;
    }

    /// Whether the blocks from `first` to `last` belong to one act, lay no grains at an earlier pace, and may each play
    /// in the same states, of different paces.
    bool SharesPaces(size_t first, size_t last) const
    {
        for (size_t index = first; index <= last; ++index)
        {
            const TPlayedBlock& block = m_clock.blocks[index];
            if (block.laidAhead || block.act < 0 || block.act != m_clock.blocks[first].act ||
                block.states != m_clock.blocks[first].states)
                return false;
        }
        return HasPaces(first);
    }

    /// Whether a switch from the window thread may come in force at the block's start, at another pace than the block
    /// before played at: it may play at several paces, and not as a member that may be on or off, which stays so.
    bool MaySwitchPaceAtStart(size_t index) const { return HasPaces(index) && !OnOrOff(m_clock.blocks[index].states); }

    /// Whether the states that the block may have played in have different paces.
    bool HasPaces(size_t index) const
    {
        const std::vector<TPathState>& states = m_clock.blocks[index].states;
        return std::ranges::any_of(states, [&](const TPathState& state) { return state.Pace() != states[0].Pace(); });
    }

    /// Every state that the block may have played in.
    std::vector<TPathState> StatesOf(size_t index) const
    {
        std::vector<TPathState> states = m_clock.blocks[index].states;
        if (m_clock.blocks[index].laidAhead)
            states.push_back(*m_clock.blocks[index].laidAhead);
        return states;
    }

    /// The most that any of the states wobbles without a switch.
    TWobble Wobble(const std::vector<TPathState>& states) const
    {
        TWobble most;
        for (const TPathState& state : m_withoutSwitches ? states : std::vector<TPathState>())
        {
            const TWobble wobble = m_withoutSwitches(state);
            most = {std::max(most.block, wobble.block), std::max(most.window, wobble.window)};
        }
        return most;
    }

    /// A slice laid at an earlier pitch or tempo may overlap the slices of a new one, and the clock reads the mean of
    /// the two. Where the overlap begins, that moves by the old state's own wobble at an overlap of its slices: half
    /// the distance between the two places. Where it ends, or where a switch ends it by going on from the newer slice,
    /// it moves on to the new slice alone, which has widened that distance at its own pace instead of the old slice's.
    double SliceOverlap(size_t first, size_t last, double TWobble::*measure) const
    {
        double most = 0;
        for (size_t index = first; index <= last; ++index)
            for (const TPathState& laid : m_clock.blocks[index].slicedAt)
                for (const TPathState& state : m_clock.blocks[index].states)
                {
                    const double widening = std::max(1.0, state.FrequencyFactor() / laid.FrequencyFactor());
                    most = std::max(most, Wobble({laid}).*measure * widening);
                }
        return most;
    }

    void ReportJump(size_t index, int64_t last, double jump)
    {
        const TPlayedBlock& block = m_clock.blocks[index];
        const double hostAt = static_cast<double>(block.hostFrame + (last - m_blockStart[index])) / m_round.rate;
        std::ostringstream text;
        text << "block " << index << " of " << block.frames << " frames jumps " << std::lround(jump * 1000)
             << " ms, in " << Describe(block.states);
        if (std::abs(m_heard[last] - hostAt) < kReadAheadTolerance)
            text << "; it is the host's raw read-ahead";
        Report(m_blockStart[index], text.str());
    }

    std::vector<TSwitchGroup> GroupSwitches() const
    {
        const auto reach = static_cast<int64_t>((kSettleSeconds + kWindowSeconds) * m_round.rate);
        std::vector<TSwitchGroup> groups;
        for (size_t index = 0; index < m_clock.blocks.size(); ++index)
        {
            const int act = m_clock.blocks[index].act;
            if (act < 0 || (index > 0 && m_clock.blocks[index - 1].act == act))
                continue;

            // A block that may have played in either state heard the switch only perhaps.
            size_t sure = index;
            while (sure < m_clock.blocks.size() && m_clock.blocks[sure].act == act &&
                   m_clock.blocks[sure].states.size() > 1)
                ++sure;
            const int firstAct = index > 0 ? m_clock.blocks[index - 1].act + 1 : 0;
            const TSwitchGroup group{m_blockStart[index], m_blockStart[sure], firstAct, act};
            if (!groups.empty() && group.start < groups.back().settled + reach)
            {
                groups.back().settled = group.settled;
                groups.back().lastAct = act;
            }
            else
                groups.push_back(group);
        }
        return groups;
    }

    /// The mean error over the frames that can be read, when enough of them can and all lie in one segment.
    std::optional<double> MeanError(int64_t from, int64_t to) const
    {
        from = std::max<int64_t>(from, 0);
        to = std::min<int64_t>(to, std::ssize(m_error));
        if (to <= from || SegmentAt(from) != SegmentAt(to - 1))
            return std::nullopt;
        double sum = 0;
        int64_t count = 0;
        for (int64_t frame = from; frame < to; ++frame)
            if (!std::isnan(m_error[frame]))
            {
                sum += m_error[frame];
                ++count;
            }
        if (count < (to - from) / 2)
            return std::nullopt;
        return sum / static_cast<double>(count);
    }

    size_t BlockAt(int64_t frame) const
    {
        return static_cast<size_t>(std::ranges::upper_bound(m_blockStart, frame) - m_blockStart.begin() - 1);
    }

    int SegmentAt(int64_t frame) const { return m_clock.blocks[BlockAt(frame)].segment; }

    /// Every state that a block from one frame to another may have played in.
    std::vector<TPathState> StatesOver(int64_t from, int64_t to) const
    {
        std::vector<TPathState> states;
        for (size_t index = BlockAt(std::max<int64_t>(from, 0)); index <= BlockAt(to - 1); ++index)
        {
            const std::vector<TPathState> more = StatesOf(index);
            states.insert(states.end(), more.begin(), more.end());
        }
        return states;
    }

    /// The one state of every block from one frame to another, if there is one. A block that may still let hear a
    /// slice of an earlier pitch beside the slices of its own has two: the clock reads the mean of their places.
    std::optional<TPathState> StateOver(int64_t from, int64_t to) const
    {
        const TPlayedBlock& first = m_clock.blocks[BlockAt(from)];
        for (size_t index = BlockAt(from); index <= BlockAt(to - 1); ++index)
            if (StatesOf(index).size() != 1 || !m_clock.blocks[index].slicedAt.empty() ||
                m_clock.blocks[index].states[0] != first.states[0])
                return std::nullopt;
        return first.states[0];
    }

    void JudgeSwitches(const std::vector<TSwitchGroup>& groups)
    {
        const auto window = static_cast<int64_t>(kWindowSeconds * m_round.rate);
        const auto settle = static_cast<int64_t>(kSettleSeconds * m_round.rate);
        for (size_t index = 0; index < groups.size(); ++index)
        {
            const TSwitchGroup& group = groups[index];
            const int64_t next = index + 1 < groups.size() ? groups[index + 1].start : std::ssize(m_error);
            const std::optional<double> before = MeanError(group.start - window, group.start);
            const std::optional<double> after =
                MeanError(group.settled + settle, std::min(group.settled + settle + window, next));
            // Across a stop or a reposition there is nothing to compare: the windows lie in different segments.
            if (!before || !after || SegmentAt(group.start - 1) != SegmentAt(group.settled + settle))
                continue;
            const double jump = *after - *before;
            const int64_t afterEnd = std::min(group.settled + settle + window, next);
            // The window before may read the mean of two slices, of which the path after the switch goes on from the
            // newer one.
            const double overlap = SliceOverlap(BlockAt(std::max<int64_t>(group.start - window, 0)),
                                                BlockAt(group.start - 1), &TWobble::window);
            if (std::abs(jump) > kLargestJump &&
                std::abs(jump) >
                    kLargestJump + std::max({Wobble(StatesOver(group.start - window, group.start)).window,
                                             Wobble(StatesOver(group.settled + settle, afterEnd)).window, overlap}))
            {
                std::ostringstream text;
                text << "acts " << group.firstAct << " to " << group.lastAct << " jump " << std::lround(jump * 1000)
                     << " ms";
                Report(group.start, text.str());
            }
        }
    }

    /// Each time that a segment is in a state whose place it had been in before, it is there again.
    void JudgeDrift(const std::vector<TSwitchGroup>& groups)
    {
        const auto window = static_cast<int64_t>(kWindowSeconds * m_round.rate);
        const auto settle = static_cast<int64_t>(kSettleSeconds * m_round.rate);
        std::vector<int64_t> quietEnds; // The ends of windows before a switch, or at the end of a segment.
        int64_t settled = 0;
        for (const TSwitchGroup& group : groups)
        {
            if (group.start - window >= settled)
                quietEnds.push_back(group.start);
            settled = group.settled + settle;
        }
        for (size_t index = 1; index < m_blockStart.size(); ++index)
        {
            const bool segmentEnds =
                index == m_clock.blocks.size() || m_clock.blocks[index].segment != m_clock.blocks[index - 1].segment;
            if (segmentEnds && m_blockStart[index] - window >= settled)
                quietEnds.push_back(m_blockStart[index]);
        }
        std::ranges::sort(quietEnds);

        std::map<std::pair<int, std::string>, double> firstError;
        for (const int64_t end : quietEnds)
        {
            const std::optional<TPathState> state = StateOver(end - window, end);
            const std::optional<double> error = MeanError(end - window, end);
            if (!state || !error)
                continue;
            const auto [first, isFirst] = firstError.try_emplace({SegmentAt(end - 1), PlaceKey(*state)}, *error);
            const double drift = *error - first->second;
            if (!isFirst && std::abs(drift) > kLargestDrift &&
                std::abs(drift) > kLargestDrift + Wobble({*state}).window)
            {
                std::ostringstream text;
                text << "drifted " << std::lround(drift * 1000) << " ms since it was last in " << *state;
                Report(end - window, text.str());
            }
        }
    }

    const TSwitchRound& m_round;
    const TPlayedRound& m_clock;
    const TWobbleWithoutSwitches m_withoutSwitches; ///< Empty for a run that is itself without a switch.
    std::vector<double> m_heard;                    ///< Source seconds.
    std::vector<bool> m_readable;
    std::vector<bool> m_sounding;
    std::vector<bool> m_holds;   ///< Silence made up for a failed fill, in which the time line waits with the source.
    std::vector<double> m_error; ///< Heard less expected, in seconds; NaN where nothing is read.
    std::vector<int64_t> m_blockStart;
    /// Of each block but the first of a segment, with the last frame read before it.
    std::vector<std::pair<int64_t, double>> m_blockJumps;
    std::vector<TFinding> m_findings;
    TFollow m_follow;
};

/// The largest step between two samples of a sine of the frequency, at half scale.
double OwnStep(double hertz, int rate)
{
    return 2 * 0.5 * std::sin(std::numbers::pi * std::min(hertz / rate, 0.5));
}

/// The samples that lie in a run of silence.
std::vector<bool> QuietSamples(const std::vector<float>& mono)
{
    std::vector<bool> quiet(mono.size());
    size_t run = 0;
    for (size_t index = 0; index <= mono.size(); ++index)
    {
        if (index < mono.size() && std::abs(mono[index]) < kQuietSample)
        {
            ++run;
            continue;
        }
        if (run >= kQuietRun)
            std::fill(quiet.begin() + static_cast<ptrdiff_t>(index - run),
                      quiet.begin() + static_cast<ptrdiff_t>(index), true);
        run = 0;
    }
    return quiet;
}

/// Whether the step into `frame` lies on an edge of silence that an interpolation has spread over a few frames: each
/// frame between the silence and the step's far side lies on the way from one to the other. The whole of such an edge
/// is no larger than the same edge in a single frame.
bool OnSpreadEdge(const std::vector<float>& mono, const std::vector<bool>& silent, int64_t frame)
{
    // Each frame from the near side of the step back to the silence, by `way`, lies between it and the one after.
    const auto ramps = [&](int64_t near, int64_t way) {
        for (int64_t at = near, count = 0; at >= 0 && at < std::ssize(mono); at += way, ++count)
        {
            if (silent[static_cast<size_t>(at)])
                return count > 0;
            const float after = mono[static_cast<size_t>(at - way)];
            const float here = mono[static_cast<size_t>(at)];
            if (count == kInterpolatedFrames || here * after < 0 || std::abs(here) > std::abs(after))
                return false;
        }
        return false;
    };
    return ramps(frame - 1, -1) || ramps(frame, 1);
}

/// Whether the step into `frame` may be the ringing of a filter after the end of made-up silence: the silence ends
/// within the filter's half length before it, and the step is no larger than the filter's overshoot of the level that
/// the edge rose to, on top of the tone's own steps.
bool OnRingingEdge(const std::vector<float>& mono, const std::vector<bool>& madeUp, int64_t frame, double own)
{
    float edge = 0;
    for (int64_t at = frame - 1; at >= std::max<int64_t>(frame - kRingingFrames, 0); --at)
    {
        if (madeUp[static_cast<size_t>(at)])
        {
            const float here = std::abs(mono[static_cast<size_t>(frame)] - mono[static_cast<size_t>(frame - 1)]);
            return at < frame - 1 && here <= kStepTolerance * own + kRingingShare * edge;
        }
        edge = std::max(edge, std::abs(mono[static_cast<size_t>(at)]));
    }
    return false;
}

/// Whether the step into `frame` may be the edge of made-up silence under a fade: the silence begins within a fade's
/// length after it, and up to there the output moves by no more than the tone's own steps, as a tail that fades out
/// does.
bool OnFadedEdge(const std::vector<float>& mono, const std::vector<bool>& madeUp, int64_t frame, double own)
{
    const int64_t end = std::min<int64_t>(frame + kTailFadeFrames, std::ssize(mono));
    for (int64_t at = frame + 1; at < end; ++at)
    {
        if (madeUp[static_cast<size_t>(at)])
            return true;
        if (std::abs(mono[static_cast<size_t>(at)] - mono[static_cast<size_t>(at - 1)]) > kStepTolerance * own)
            return false;
    }
    return false;
}
} // namespace

std::vector<TFinding> JudgeTime(const TSwitchRound& round, const TPlayedRound& clock,
                                const TWobbleWithoutSwitches& withoutSwitches)
{
    return CTimeJudge(round, clock, withoutSwitches).Judge();
}

TWobble MeasureWobble(const TSwitchRound& round, const TPlayedRound& clock)
{
    return CTimeJudge(round, clock, {}).MeasureWobble();
}

std::vector<TFinding> JudgeSteps(const TSwitchRound& round, const TPlayedRound& tone,
                                 const TStepWithoutSwitches& withoutSwitches)
{
    std::vector<float> mono;
    for (size_t index = 0; index < tone.output.size(); index += tone.channels)
        mono.push_back(tone.output[index]);
    const std::vector<bool> quiet = QuietSamples(mono);
    // Silence made up for a failed fill is exact, on every channel, and may last a single frame: the rest of a block
    // that the input held up to its last frames. A tone's own quiet samples need a run to be told from it.
    std::vector<bool> madeUp(mono.size());
    for (size_t frame = 0; frame < mono.size(); ++frame)
    {
        const auto samples = std::span(tone.output).subspan(frame * tone.channels, tone.channels);
        madeUp[frame] = std::ranges::all_of(samples, [](float sample) { return sample == 0.0f; });
    }
    std::vector<bool> silent(mono.size());
    for (size_t frame = 0; frame < mono.size(); ++frame)
        silent[frame] = quiet[frame] || madeUp[frame];

    std::vector<TFinding> findings;
    int64_t start = 0;
    int64_t segmentStart = 0;
    for (size_t index = 0; index < tone.blocks.size(); start += tone.blocks[index++].frames)
    {
        const TPlayedBlock& block = tone.blocks[index];
        if (index > 0 && block.segment != tone.blocks[index - 1].segment)
            segmentStart = start;
        const int64_t end = start + block.frames;
        if (index > 0 && block.segment > 0 && start < segmentStart + kCutSeconds * round.rate)
            continue;

        std::vector<TPathState> states;
        int64_t from = start;
        for (size_t earlier = index + 1; earlier-- > 0 && from > start - kStepMemorySeconds * round.rate;)
        {
            const TPlayedBlock& other = tone.blocks[earlier];
            states.insert(states.end(), other.states.begin(), other.states.end());
            if (other.laidAhead)
                states.push_back(*other.laidAhead);
            from -= earlier > 0 ? tone.blocks[earlier - 1].frames : 0;
        }
        double highest = 0;
        for (const TPathState& state : states)
            highest = std::max(highest, state.FrequencyFactor() * kSwitchToneHertz);
        const double own = OwnStep(highest, round.rate);

        float step = 0;
        int64_t at = start;
        for (int64_t frame = std::max<int64_t>(start, 1); frame < end; ++frame)
        {
            const float here = std::abs(mono[frame] - mono[frame - 1]);
            if (here <= step)
                continue;
            // Silence made up for a failed fill has an edge that no switch made, in one frame, spread over the few
            // that a resampler after it interpolates across the edge, rung by a filter after it, or under the tail of
            // a fade that goes on over it.
            if (block.fillsFailed && (silent[frame] || silent[frame - 1] || OnSpreadEdge(mono, silent, frame) ||
                                      OnRingingEdge(mono, madeUp, frame, own) ||
                                      (here > kStepTolerance * own && OnFadedEdge(mono, madeUp, frame, own))))
                continue;
            std::tie(step, at) = std::pair(here, frame);
        }
        if (step <= kStepTolerance * own)
            continue;

        float without = 0;
        for (const TPathState& state : states)
            without = std::max(without, withoutSwitches(state));
        if (step <= kStepTolerance * std::max<double>(own, without))
            continue;

        std::ostringstream text;
        text.precision(3);
        text << "a step " << step / own << " times the tone's own, where " << without / own
             << " times come without a switch, in " << Describe(block.states);
        findings.push_back({at, At(at, round.rate) + text.str()});
    }
    return findings;
}

std::vector<TFinding> JudgeSamples(const TPlayedRound& played)
{
    std::vector<TFinding> findings;
    const auto bad = std::ranges::find_if(played.output, [](float sample) { return !std::isfinite(sample); });
    if (bad != played.output.end())
    {
        const auto frame = (bad - played.output.begin()) / played.channels;
        findings.push_back({frame, "frame " + std::to_string(frame) + " is not a number"});
    }
    // The first block that failed, and how many did.
    int64_t start = 0;
    int failed = 0;
    for (size_t index = 0; index < played.blocks.size(); start += played.blocks[index++].frames)
    {
        const TPlayedBlock& block = played.blocks[index];
        if (block.status >= 0 || block.fillsFailed || failed++ > 0)
            continue;
        findings.push_back(
            {start, "block " + std::to_string(index) + " failed with status " + std::to_string(block.status)});
    }
    if (failed > 1)
        findings.back().text += ", and " + std::to_string(failed - 1) + " more blocks failed";
    return findings;
}

// The acts of a round, and what the host expects after each.

#include "Support/Dice.h"
#include "SwitchRound.h"

#include <TempoPitch/TimeParameters.h>

#include <algorithm>
#include <cmath>

namespace
{
// The first act falls due this long after the start, so a stretch in the start state is played
// before any change.
constexpr double kFirstActSeconds = 0.6;
constexpr double kQuietEndSeconds = 0.6; ///< After the last act.
constexpr double kShortestRoundSeconds = 5;
constexpr double kLongestRoundSeconds = 8;
/// Where a stop or a reposition goes on from: the run never reaches the end of the clock.
constexpr double kFarthestStartSeconds = 8;
constexpr int kMostFailingFills = 5;
// The range holds odd and even counts, so a flurry may end on the other member or on the one it
// began with.
constexpr int kFewestFlurryToggles = 4;
constexpr int kMostFlurryToggles = 10;

// Indexed by the value of the act, so the names have to stand in the order in which `Act` declares
// its enumerators. An enumerator added in the middle without its name here would shift the names
// of those after it.
constexpr const char* kActNames[] = {"selection",  "multi-sync", "grain flag",       "hide",
                                     "command",    "swap",       "algorithm",        "tempo",
                                     "pitch",      "enable",     "bypass",           "stop and go on from",
                                     "go on from", "fail fills", "flurry of toggles"};

struct TActWeight
{
    Act act;
    int weight;
};

// MakeSwitchRound writes each act into a list as often as its weight says and draws from that
// list. The weights add up to 39, so Selection fills 8 of 39 entries and Stop one.
constexpr TActWeight kActWeights[] = {
    {Act::Selection, 8}, {Act::MultiSync, 4}, {Act::GrainFlag, 2},  {Act::Hide, 2},      {Act::Command, 2},
    {Act::Swap, 2},      {Act::Algorithm, 3}, {Act::Tempo, 4},      {Act::Pitch, 3},     {Act::Enable, 2},
    {Act::Bypass, 1},    {Act::Stop, 1},      {Act::Reposition, 1}, {Act::FailFills, 2}, {Act::Flurry, 2},
};

// The three acts refused here stay with the thread that plays the blocks.
bool MayComeFromWindow(Act act)
{
    return act != Act::Stop && act != Act::Reposition && act != Act::FailFills;
}

float AnyTempo(CDice& dice)
{
    // 1.0 stands twice, which makes an unchanged tempo likelier. The uniform value is drawn on
    // every call, whether or not it is the one picked, because the whole list is evaluated first.
    return dice.Of({0.5f, 0.8f, 1.0f, 1.0f, 1.25f, 2.0f, dice.Uniform(0.5f, 2.0f)});
}

float AnyPitch(CDice& dice)
{
    return dice.Of({0.0f, 0.0f, 7.0f, -7.0f, 5.0f, -5.0f, dice.Uniform(-7.0f, 7.0f)});
}

/// A value for the act, from the state that it changes.
float ValueFor(CDice& dice, Act act, const TPathState& state, int rate)
{
    // Switches come back as 0 or 1, which Apply reads as `value != 0`. Some cases draw only in
    // some states, so the dice that later acts see depend on the state as well as on the seed.
    switch (act)
    {
    case Act::Selection:
        // One branch selects the member that already plays, an act that must change nothing.
        return dice.OneIn(5) ? state.resamples : !state.resamples;
    case Act::MultiSync:
        return !state.multiSync;
    case Act::Hide:
        return dice.OneIn(2);
    case Act::Command:
        return static_cast<float>(dice.Between(1, 3));
    case Act::Algorithm:
        return static_cast<float>(dice.Between(AlgorithmId::Automatic, AlgorithmId::Count - 1));
    case Act::Tempo:
        return AnyTempo(dice);
    case Act::Pitch:
        return AnyPitch(dice);
    case Act::Enable:
        // A member that is off is switched on without a draw. One that is on may be switched on
        // once more, which matters after doubt: Enable also clears `bypassed` and `onUnsure`.
        return !state.enabled || dice.OneIn(4);
    case Act::Bypass:
        return !state.bypassed && dice.OneIn(2);
    case Act::Stop:
    case Act::Reposition:
        // At 96000 Hz the farthest start is frame 768000, well below 2^24, up to which a float
        // holds every whole number, so the frame survives the cast.
        return static_cast<float>(dice.Between(0, static_cast<int>(kFarthestStartSeconds * rate)));
    case Act::FailFills:
        return static_cast<float>(dice.Between(1, kMostFailingFills));
    case Act::Flurry:
        return static_cast<float>(dice.Between(kFewestFlurryToggles, kMostFlurryToggles));
    // Swap needs no value. The grain flag's value depends on the member drawn, so MakeSwitchRound
    // works it out itself.
    default:
        return 0;
    }
}

/// The time to the next act: mostly a span that can be heard, sometimes next to nothing, so that changes come in a row.
int64_t Interval(CDice& dice, int rate)
{
    // At 44100 Hz the short span is at most 882 frames and may round to 0. Two acts can then share
    // a frame, and their order in the list is the order in which they were applied to the state.
    const double seconds = dice.OneIn(5) ? dice.Uniform(0.0f, 0.02f) : dice.Uniform(0.15f, 0.8f);
    return std::llround(seconds * rate);
}
} // namespace

std::ostream& operator<<(std::ostream& stream, const TAct& act)
{
    stream << kActNames[static_cast<int>(act.act)] << " " << act.value;
    if (act.act == Act::GrainFlag)
        stream << (act.member == 0 ? " of the tempo-pitch member" : " of the resample member");
    return stream << (act.fromWindow ? " from the window thread" : "");
}

std::ostream& operator<<(std::ostream& stream, const TPathState& state)
{
    stream << (state.resamples ? "resample" : "tempo-pitch") << ", tempo " << state.tempo << ", pitch " << state.pitch
           << ", algorithm " << state.algorithm << (state.multiSync ? ", multi-sync" : "")
           << (state.grainFlag ? ", grain flag" : "") << (state.highQuality ? ", high quality" : ", linear");
    // In doubt, `enabled` and `bypassed` only hold what was known earlier, so they are not
    // printed.
    if (state.onUnsure)
        return stream << ", on or off";
    return stream << (state.enabled ? "" : ", off") << (state.bypassed ? ", bypassed" : "");
}

std::ostream& operator<<(std::ostream& stream, const TSwitchRound& round)
{
    stream << "seed " << round.seed << ": " << round.rate << " Hz, " << (round.floats ? "float" : "16-bit")
           << ", tone in " << (round.toneInStereo ? "stereo" : "mono") << ", blocks of "
           << (round.blockFrames ? std::to_string(round.blockFrames) : std::string("16 to 4096"));
    const THostAnswers& host = kHostKinds[round.hostKind];
    stream << (host.hides ? ", hides the other member" : "") << (host.defers ? ", defers updates" : "")
           << (host.answersNothing ? ", answers no flag" : "")
           << (round.resampleFirst ? ", resample member first" : "");
    return stream << "; starts with " << round.start;
}

double TPathState::Pace() const
{
    // Multi-sync belongs to the tempo-pitch member. While the resample member plays, the switch
    // may be set and the tempo still counts.
    if (PlaysDry() || (!resamples && multiSync))
        return 1.0;
    return tempo;
}

double TPathState::FrequencyFactor() const
{
    if (PlaysDry() || (!resamples && multiSync))
        return 1.0;
    // Resampling moves pitch and speed together: at tempo 2 a tone sounds an octave higher, and
    // `pitch` has no say.
    if (resamples || algorithm == AlgorithmId::GrainResampling)
        return tempo;
    // Twelve semitones double the frequency, so a pitch of 7 gives about 1.498 and -5 about 0.749.
    return std::exp2(pitch / 12.0);
}

bool TPathState::Slices() const
{
    return UsesEngine() && !resamples && algorithm == AlgorithmId::Slicing;
}

std::vector<TPathState> TPathState::Possible() const
{
    if (!onUnsure)
        return {*this};
    // Two states are enough, since a bypassed member plays dry just as one that is off. Both
    // copies drop `onUnsure`, so that PlaysDry gives a definite answer for each.
    TPathState on = *this;
    on.onUnsure = false;
    on.enabled = true;
    on.bypassed = false;
    TPathState off = on;
    off.enabled = false;
    return {on, off};
}

// A host that hides the other member may find the member that it comes back to switched on, where it had left it
// bypassed or off: after two toggles the first member is no longer the one that the flurry started from.
std::vector<TPathState> FlurryStates(const TAct& flurry, const TPathState& state, const THostAnswers& host)
{
    std::vector<TPathState> states;
    TPathState toggled = state;
    // The bound is inclusive because the state before the first toggle counts too: n toggles give
    // n + 1 states to look at. From a bypassed tempo-pitch member under a host that hides, the
    // list ends with five: that member bypassed, and each of the two members on and off.
    for (int toggle = 0; toggle <= static_cast<int>(flurry.value); ++toggle)
    {
        for (const TPathState& possible : toggled.Possible())
            if (std::ranges::find(states, possible) == states.end())
                states.push_back(possible);
        Apply({Act::Selection, static_cast<float>(!toggled.resamples)}, toggled, host);
    }
    return states;
}

void Apply(const TAct& act, TPathState& state, const THostAnswers& host)
{
    const bool on = act.value != 0;
    switch (act.act)
    {
    case Act::Selection:
        // Selecting the member that already plays brings no doubt, because nothing is shown anew.
        if (on != state.resamples)
        {
            // A host that hides the other member finds the one that it shows switched on, if it had that one on.
            state.resamples = on;
            // Doubt stays through later selections until an Enable settles it. It arises only if
            // the member being left played dry.
            state.onUnsure = state.onUnsure || (host.hides && state.PlaysDry());
        }
        break;
    case Act::Flurry:
        // Each toggle goes through the Selection case, so an even count restores the member but
        // may still leave doubt. Four toggles away from a bypassed member under a host that hides
        // end on that member with `onUnsure` set.
        for (int toggle = 0; toggle < static_cast<int>(act.value); ++toggle)
            Apply({Act::Selection, static_cast<float>(!state.resamples)}, state, host);
        break;
    case Act::MultiSync:
        state.multiSync = on;
        break;
    case Act::GrainFlag:
        (act.member == 0 ? state.grainFlag : state.highQuality) = on;
        break;
    case Act::Algorithm:
        state.algorithm = static_cast<int>(act.value);
        break;
    case Act::Tempo:
        state.tempo = act.value;
        break;
    case Act::Pitch:
        state.pitch = act.value;
        break;
    case Act::Enable:
        // The host sets both switches, and so knows them again.
        state.enabled = on;
        state.bypassed = false;
        state.onUnsure = false;
        break;
    case Act::Bypass:
        // In doubt, a bypass teaches the host nothing that Possible does not cover: bypassed
        // sounds like off, and a bypass taken away leaves the member on or off.
        if (!state.onUnsure)
            state.bypassed = on;
        break;
    default:
        break;
    }
}

TSwitchRound MakeSwitchRound(uint32_t seed)
{
    // Every draw below comes from this one sequence. Adding, dropping or reordering a draw gives
    // existing seeds other rounds.
    CDice dice(seed);
    TSwitchRound round;
    round.seed = seed;
    round.rate = dice.Of({22050, 44100, 44100, 48000, 96000});
    round.floats = dice.OneIn(2);
    round.toneInStereo = !dice.OneIn(3);
    round.hostKind = dice.Between(0, static_cast<int>(std::size(kHostKinds)) - 1);
    round.resampleFirst = dice.OneIn(4);
    round.blockFrames = dice.Of({0, 0, 16, 64, 333, 512, 4096});

    // `enabled`, `bypassed` and `onUnsure` keep their defaults, so each round starts with a member
    // known to be on.
    TPathState& start = round.start;
    start.resamples = dice.OneIn(4);
    start.tempo = AnyTempo(dice);
    start.pitch = AnyPitch(dice);
    start.algorithm = dice.Between(AlgorithmId::Automatic, AlgorithmId::Count - 1);
    start.multiSync = dice.OneIn(6);
    start.grainFlag = dice.OneIn(4);
    start.highQuality = dice.OneIn(2);
    round.frames = std::llround(dice.Uniform(kShortestRoundSeconds, kLongestRoundSeconds) * round.rate);

    std::vector<Act> acts;
    for (const auto& [act, weight] : kActWeights)
        acts.insert(acts.end(), weight, act);
    const THostAnswers& host = kHostKinds[round.hostKind];
    // A running copy: it moves on with every act, while `round.start` has to stay what the round
    // begins with.
    TPathState state = start;
    const int64_t last = round.frames - std::llround(kQuietEndSeconds * round.rate);
    // For a round of 5 seconds at 44100 Hz, acts fall due from frame 26460 up to, but not
    // including, frame 194040.
    for (int64_t at = std::llround(kFirstActSeconds * round.rate); at < last; at += Interval(dice, round.rate))
    {
        TAct act{dice.From(acts)};
        // Drawn for every act, though only the grain flag uses it, and before the value, which
        // depends on it.
        act.member = dice.Between(0, 1);
        act.value = act.act == Act::GrainFlag ? !(act.member == 0 ? state.grainFlag : state.highQuality)
                                              : ValueFor(dice, act.act, state, round.rate);
        // A flurry is given to the window thread without a draw.
        act.fromWindow = act.act == Act::Flurry || (MayComeFromWindow(act.act) && dice.OneIn(3));
        act.atFrame = at;
        // Brings the state up to date before the next act is chosen, since ValueFor picks its
        // value from what the host then expects.
        Apply(act, state, host);
        round.acts.push_back(act);
    }
    return round;
}

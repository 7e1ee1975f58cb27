#pragma once

/// Judges what a round let hear. Each finding names the output time at which it was heard.

#include "SwitchRound.h"

#include <functional>
#include <string>

struct TFinding
{
    int64_t frame; ///< Of output.
    std::string text;
};

/// The frequency of the tone that the round plays, in hertz.
inline constexpr double kSwitchToneHertz = 440;
/// The seconds in which the clock's rising channel meets its constant one, at half scale.
inline constexpr double kSwitchClockSeconds = 30;
/// The largest 16-bit sample, on the scale of 1: 16-bit output clips there.
inline constexpr float kSwitchShortFullScale = 32767.0f / 32768.0f;

/// How far the place heard strays, in seconds, where a state plays without a switch: an engine's grains make it
/// wobble about the pace.
struct TWobble
{
    double block = 0;  ///< The most from one block to the next.
    double window = 0; ///< Between the averages of two stretches, as the judge of a switch takes them.
};

using TWobbleWithoutSwitches = std::function<TWobble(const TPathState& state)>;

/// The place heard, from the clock source in stereo: no switch jumps by more than 50 ms, no path gains or loses
/// more than 10 ms over a segment, beyond what the same state wobbles without a switch; and no block is the host's
/// raw read-ahead.
std::vector<TFinding> JudgeTime(const TSwitchRound& round, const TPlayedRound& clock,
                                const TWobbleWithoutSwitches& withoutSwitches);

/// The wobble of a run of the clock without a switch.
TWobble MeasureWobble(const TSwitchRound& round, const TPlayedRound& clock);

/// The largest step between two samples of the tone's first channel in a run of `state` without a switch.
using TStepWithoutSwitches = std::function<float(const TPathState& state)>;

/// No step of the tone is above 1.5 times its own under the states that a block may play in, or else above what the
/// same states give without a switch.
std::vector<TFinding> JudgeSteps(const TSwitchRound& round, const TPlayedRound& tone,
                                 const TStepWithoutSwitches& withoutSwitches);

/// Every sample is a number, and no block failed where no fill did.
std::vector<TFinding> JudgeSamples(const TPlayedRound& played);

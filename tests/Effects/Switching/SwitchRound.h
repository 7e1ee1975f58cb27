#pragma once

/// A seeded round of everything that a host may do to the path of its audio while it plays: what it does, when, from
/// which thread, and what it expects to hear after each step.

#include "host/Module.h"
#include "host/Source.h"

#include <TempoPitch/AudioFormat.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

/// What a host does to the container, its members or the play.
enum class Act
{
    Selection,  ///< The container's choice of member.
    MultiSync,  ///< Of the tempo-pitch member.
    GrainFlag,  ///< High-quality grain resampling of either member.
    Hide,       ///< Hides or shows the member that is not chosen.
    Command,    ///< One of the container's commands.
    Swap,       ///< The two members change places.
    Algorithm,  ///< Of the tempo-pitch member.
    Tempo,      ///< Of the chosen member.
    Pitch,      ///< Of the tempo-pitch member.
    Enable,     ///< Of the chosen member.
    Bypass,     ///< Of the chosen member.
    Stop,       ///< Local play stops, and goes on from another place.
    Reposition, ///< Play goes on from another place.
    FailFills,  ///< The next few fills fail.
    Flurry,     ///< The window thread toggles the selection again and again while blocks play.
};

struct TAct
{
    Act act;
    float value = 0;         ///< The new value; a command; a source frame; a number of fills or toggles.
    int member = 0;          ///< For the grain flag: 0 for the tempo-pitch member, 1 for the resample member.
    bool fromWindow = false; ///< Done by a second thread while a block plays.
    int64_t atFrame = 0;     ///< The output frame from which on it is due.
};

std::ostream& operator<<(std::ostream& stream, const TAct& act);

/// What the host expects of the path: its own view of the switches that it threw.
struct TPathState
{
    bool resamples = false; ///< The container plays its resample member.
    float tempo = 1.0f;     ///< Of the chosen member: the container hands it on at a switch.
    float pitch = 0.0f;     ///< Of the tempo-pitch member.
    int algorithm = 1;
    bool multiSync = false;
    bool grainFlag = false;  ///< Of the tempo-pitch member.
    bool highQuality = true; ///< Of the resample member.
    bool enabled = true;     ///< Of the chosen member: the container hands it on at a switch.
    bool bypassed = false;
    /// The host cannot tell whether the chosen member is on: it had switched off or bypassed the member that it
    /// showed, and a host that hides the other member may find the one that it shows next switched on.
    bool onUnsure = false;

    bool operator==(const TPathState&) const = default;

    bool PlaysDry() const { return !enabled || bypassed; }
    /// Source seconds a second.
    double Pace() const;
    /// The factor by which a tone's frequency is heard.
    double FrequencyFactor() const;
    /// Whether the path lays grains ahead of what it plays, so that a new pace is heard only once they are played.
    bool UsesEngine() const { return !PlaysDry() && (resamples ? highQuality : !multiSync); }
    /// Whether the path plays the source frame that it reads, with no grains that lie ahead of it.
    bool IsExact() const { return PlaysDry() || resamples || multiSync; }
    /// Whether the path plays Slicing's slices, each at its own speed, apart from the time line.
    bool Slices() const;
    /// The states that the host cannot tell apart.
    std::vector<TPathState> Possible() const;
};

std::ostream& operator<<(std::ostream& stream, const TPathState& state);

/// The host's answer to the flags that the container asks for once.
struct THostAnswers
{
    bool hides;
    bool defers;
    bool answersNothing; ///< Every flag is answered with no.
};

/// Everything that follows from the seed.
struct TSwitchRound
{
    uint32_t seed = 0;
    int rate = 44100;
    bool floats = true;
    bool toneInStereo = true; ///< The clock needs two channels; the tone is played in either layout.
    int hostKind = 0;         ///< An index into `kHostKinds`.
    bool resampleFirst = false;
    int blockFrames = 0; ///< 0 for a length from 16 to 4096 frames for each block.
    TPathState start;
    int64_t frames = 0; ///< Of output.
    std::vector<TAct> acts;
};

inline constexpr THostAnswers kHostKinds[] = {
    {false, true, false},
    {false, false, true},
    {true, true, false},
    {true, false, false},
};

TSwitchRound MakeSwitchRound(uint32_t seed);

std::ostream& operator<<(std::ostream& stream, const TSwitchRound& round);

/// How the host's view changes with an act.
void Apply(const TAct& act, TPathState& state, const THostAnswers& host);

/// Every state that a block may play in while a flurry toggles the selection from `state`: the state after any of
/// its toggles, a member that it shows again included.
std::vector<TPathState> FlurryStates(const TAct& flurry, const TPathState& state, const THostAnswers& host);

/// One block as it was played.
struct TPlayedBlock
{
    int frames;
    int segment;                    ///< Counts the stops and repositions before it.
    std::vector<TPathState> states; ///< The states that it may have played in.
    int64_t hostFrame;              ///< Where the host's source stood when the block began.
    int act = -1;                   ///< The last act done before it or during it; -1 for none.
    bool fillsFailed = false;       ///< Some fill in its segment failed, before or during the block.
    int status = 0;                 ///< What the calculation answered.
    /// After a change of pace on an engine, the state in which it laid the grains that it may still play.
    std::optional<TPathState> laidAhead{};
    /// After a change of Slicing's pitch or tempo, the states in which it laid slices that may still be heard beside
    /// the slices of the new one.
    std::vector<TPathState> slicedAt{};
};

/// A run of a round through the built module.
struct TPlayedRound
{
    std::vector<float> output; ///< Interleaved, on the scale of 1.
    int channels = 2;
    std::vector<TPlayedBlock> blocks;
};

/// The parts of the host that play a round; the module is one whose flags were answered as `kHostKinds` says.
struct TRoundSetting
{
    const host::CModule& module;
    IAudioEffectHost& host;
    host::CSource& source;
    TSampleLayout input;
    TSampleLayout output; ///< Stereo: the time effects give stereo for mono input.
};

/// Plays the round. The acts and the block lengths follow from the seed; how many blocks a flurry lasts, and which of
/// two states a block played in while a second thread changed one into the other, follow from the threads' timing.
TPlayedRound PlaySwitchRound(const TSwitchRound& round, const TRoundSetting& setting);

/// Plays `state` from the start, without any act, in blocks of the same lengths: what those settings give without a
/// switch.
TPlayedRound PlayWithoutSwitches(const TSwitchRound& round, const TRoundSetting& setting, const TPathState& state);

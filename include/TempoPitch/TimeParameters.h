#pragma once

/// The value parameters and commands of the module's time effects.

#include <cstdint>

namespace ParameterId
{
// Both the tempo-pitch effect and the resample effect have these.
inline constexpr int Tempo = 0; ///< 2 plays twice as fast.
inline constexpr int Pitch = 1; ///< Semitones.
inline constexpr int Algorithm = 3;
inline constexpr int Automation = 17;
inline constexpr int HqGrainResampling = 22;

// The tempo-pitch effect's.
inline constexpr int CutEqualBeat = 4;
inline constexpr int PatchedMarkers = 6; ///< Beats come from the host's markers, not from the audio.
inline constexpr int Formant = 8;        ///< Semitones.
inline constexpr int FormantCorrection = 9;
inline constexpr int ByAutoPatcher = 13;
inline constexpr int LongTransition = 14;
inline constexpr int Quality = 15;
inline constexpr int Smooth = 16;
inline constexpr int SliceResampling = 18;
inline constexpr int AutomationSmoothing = 19;
inline constexpr int FindBeatMarkers = 20;
inline constexpr int BeatSensitivity = 21;
inline constexpr int MultiSync = 23; ///< The input passes unchanged.
inline constexpr int HarmonizerVoices = 1010;
inline constexpr int DetectorVersion = 1011;
inline constexpr int HarmonizerOffset = 1012;
inline constexpr int AutomaticAlgorithm = 1013; ///< The algorithm was not chosen by hand.

// The container's.
inline constexpr int EffectSelection = 5; ///< 0 for its tempo-pitch effect, 1 for its resample effect.
} // namespace ParameterId

/// The values of the tempo-pitch effect's `ParameterId::Algorithm`.
namespace AlgorithmId
{
inline constexpr int None = -1; ///< As an override: the parameter holds.
inline constexpr int Automatic = 0;
inline constexpr int Standard = 1;
inline constexpr int Slicing = 2;
inline constexpr int Stretching = 3;
inline constexpr int Monophone = 4;
inline constexpr int Smoothed = 5;
inline constexpr int Resynthesis = 6;
inline constexpr int GrainResampling = 7;
inline constexpr int StretchingSmoothed = 8;
inline constexpr int UniversalHq = 9;
inline constexpr int Count = 10;
} // namespace AlgorithmId

/// The tempo-pitch effect's `Command` codes. The data are an `int`: an `AlgorithmId` that replaces the parameter until
/// the next global play start.
namespace TempoPitchCommand
{
inline constexpr int GetAlgorithmOverride = 1;
inline constexpr int SetAlgorithmOverride = 2;
} // namespace TempoPitchCommand

/// The bits of the container's update mask B. `Command` 1 to 3 runs them in this order.
namespace ContainerUpdate
{
inline constexpr uint32_t SwitchSelection = 0x1;
inline constexpr uint32_t SyncSubEffects = 0x2;
inline constexpr uint32_t HiddenFlags = 0x4;
} // namespace ContainerUpdate

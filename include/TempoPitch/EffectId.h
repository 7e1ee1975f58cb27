#pragma once

#include <TempoPitch/Abi.h>

/// Names an effect within the family of modules.
using TEffectID = int32_t;

namespace EffectId
{
inline constexpr TEffectID Any = 0; ///< As a search category it matches every ID.
inline constexpr TEffectID Chain = 1;
inline constexpr TEffectID Placeholder = 3;
inline constexpr TEffectID None = 4; ///< As a search category it matches no ID.
inline constexpr TEffectID ShortToFloat = 15;
inline constexpr TEffectID MonoToStereo = 17;
inline constexpr TEffectID TimeCategory = 140;        ///< As a search category it matches 140 to 169.
inline constexpr TEffectID TempoPitchAutomatic = 142; ///< 142 to 144 make a `TempoPitch` with its algorithm set.
inline constexpr TEffectID TempoPitchStandard = 143;
inline constexpr TEffectID TempoPitchBeatMarker = 144;
inline constexpr TEffectID ResampleAlias = 147; ///< Makes a `Resample`.
inline constexpr TEffectID TempoPitch = 148;
inline constexpr TEffectID Resample = 149;
inline constexpr TEffectID Container = 150;
inline constexpr TEffectID UniversalHq = 151; ///< A sibling module's.
inline constexpr TEffectID Resynthesis = 152; ///< A sibling module's.
inline constexpr TEffectID InverseResample = 156;
inline constexpr TEffectID DuctileAudio = 158;
inline constexpr TEffectID Highest = 1000;
} // namespace EffectId

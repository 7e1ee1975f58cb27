#pragma once

#include "host/Effect.h"

#include <string_view>

namespace host
{
/// The ids of the time effects' value parameters that this host sets.
namespace Parameter
{
inline constexpr int Tempo = 0;
inline constexpr int Pitch = 1; ///< Semitones.
inline constexpr int Algorithm = 3;
inline constexpr int EffectSelection = 5; ///< The container's.
inline constexpr int PatchedMarkers = 6;
inline constexpr int Automation = 17;
inline constexpr int HqGrainResampling = 22;
} // namespace Parameter

/// A way to change tempo and pitch: which member of the container does it, and the value that chooses it there.
struct TAlgorithm
{
    std::string_view name;
    TEffectID effect;
    int parameter;
    float value;
};

inline constexpr TAlgorithm kAlgorithms[] = {
    {"automatic", EffectId::TempoPitch, Parameter::Algorithm, 0},
    {"standard", EffectId::TempoPitch, Parameter::Algorithm, 1},
    {"slicing", EffectId::TempoPitch, Parameter::Algorithm, 2},
    {"stretching", EffectId::TempoPitch, Parameter::Algorithm, 3},
    {"stretching-smoothed", EffectId::TempoPitch, Parameter::Algorithm, 8},
    {"smoothed", EffectId::TempoPitch, Parameter::Algorithm, 5},
    {"voice", EffectId::TempoPitch, Parameter::Algorithm, 4},
    {"universal-hq", EffectId::TempoPitch, Parameter::Algorithm, 9},
    {"resynthesis", EffectId::TempoPitch, Parameter::Algorithm, 6},
    {"resample", EffectId::Resample, Parameter::HqGrainResampling, 0},
    {"resample-hq", EffectId::Resample, Parameter::HqGrainResampling, 1},
};

/// Throws for an unknown name.
const TAlgorithm& FindAlgorithm(std::string_view name);

/// What a real host gives an object: a chain that holds the container with its two members, one of them switched on.
class CTimeChain
{
public:
    CTimeChain(const CModule& module, IAudioEffectHost& host, const TAlgorithm& algorithm);

    IAudioEffect& Chain() const { return *m_chain; }
    IAudioEffect& Container() const { return *m_container; }

    /// The member that the container's selection names.
    IAudioEffect& Active() const;

    /// Sets a parameter of the active member, within its range.
    void Set(int id, float value) const { Active().SetParameterValueByID(id, value, true, true); }

private:
    TEffectPtr m_chain;
    IAudioEffect* m_container;
};
} // namespace host

#pragma once

#include "host/Effect.h"

#include <TempoPitch/TimeParameters.h>

#include <string_view>

namespace host
{
/// A way to change tempo and pitch: which member of the container does it, and the value that chooses it there.
struct TAlgorithm
{
    std::string_view name;
    TEffectID effect;
    int parameter;
    float value;
};

inline constexpr TAlgorithm kAlgorithms[] = {
    {"automatic", EffectId::TempoPitch, ParameterId::Algorithm, AlgorithmId::Automatic},
    {"standard", EffectId::TempoPitch, ParameterId::Algorithm, AlgorithmId::Standard},
    {"slicing", EffectId::TempoPitch, ParameterId::Algorithm, AlgorithmId::Slicing},
    {"stretching", EffectId::TempoPitch, ParameterId::Algorithm, AlgorithmId::Stretching},
    {"stretching-smoothed", EffectId::TempoPitch, ParameterId::Algorithm, AlgorithmId::StretchingSmoothed},
    {"smoothed", EffectId::TempoPitch, ParameterId::Algorithm, AlgorithmId::Smoothed},
    {"voice", EffectId::TempoPitch, ParameterId::Algorithm, AlgorithmId::Monophone},
    {"universal-hq", EffectId::TempoPitch, ParameterId::Algorithm, AlgorithmId::UniversalHq},
    {"resynthesis", EffectId::TempoPitch, ParameterId::Algorithm, AlgorithmId::Resynthesis},
    {"resample", EffectId::Resample, ParameterId::HqGrainResampling, 0},
    {"resample-hq", EffectId::Resample, ParameterId::HqGrainResampling, 1},
};

/// Throws for an unknown name.
const TAlgorithm& FindAlgorithm(std::string_view name);

/// What a real host gives an object: a chain that holds the container with its two members, one of them switched on.
class CTimeChain
{
public:
    CTimeChain(const CModule& module, IAudioEffectHost& host, const TAlgorithm& algorithm,
               int contextKind = ContextKind::None);

    IAudioEffect& Chain() const { return *m_chain; }
    IAudioEffect& Container() const { return *m_container; }

    /// The member that the container's selection names.
    IAudioEffect& Active() const;

    /// Sets a parameter of the active member, within its range.
    void Set(int id, float value) const { Active().SetParameterValueByID(id, value, true, true); }

private:
    TAudioFormat m_format;
    TEffectPtr m_chain;
    IAudioEffect* m_container;
};
} // namespace host

#pragma once

#include "host/Effect.h"

#include <TempoPitch/TimeParameters.h>

#include <span>
#include <string_view>
#include <vector>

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
    /// The object as a host restores it, from the settings block of its container or of its chain. Throws for a block
    /// that the module refuses or that lacks a member.
    CTimeChain(const CModule& module, IAudioEffectHost& host, std::span<const uint32_t> settings,
               int contextKind = ContextKind::None);

    IAudioEffect& Chain() const { return *m_chain; }
    IAudioEffect& Container() const { return *m_container; }

    /// The member that the container's selection names.
    IAudioEffect& Active() const;

    /// Sets a parameter of the active member, within its range.
    void Set(int id, float value) const { Active().SetParameterValueByID(id, value, true, true); }

    /// The settings block that a host stores for the effect; empty when it gives none.
    static std::vector<uint32_t> Settings(IAudioEffect& effect);

private:
    TAudioFormat m_format;
    TEffectPtr m_chain;
    IAudioEffect* m_container = nullptr;
};
} // namespace host

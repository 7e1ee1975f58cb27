/*
 * Builds a chain effect around one container whose two members, tempo-pitch and resample, do the
 * work, either fresh for a chosen algorithm or from a stored settings block. Both constructors end
 * with the two members present or throw, and the later lookups rely on that. The chain owns the
 * container; the object keeps only a plain pointer to it. Parameter changes go to whichever member
 * the container's selection names at that moment.
 */
#include "host/TimeChain.h"

#include <algorithm>
#include <stdexcept>

namespace host
{
namespace
{
TAudioFormat FormatInContext(IAudioEffectHost& host, int contextKind)
{
    TAudioFormat format = MakeFormat(host);
    format.contextKind = contextKind;
    return format;
}
} // namespace

const TAlgorithm& FindAlgorithm(std::string_view name)
{
    const auto algorithm = std::ranges::find(kAlgorithms, name, &TAlgorithm::name);
    if (algorithm == std::end(kAlgorithms))
        throw std::runtime_error("there is no algorithm " + std::string(name));
    // The table has static storage, so the reference stays valid for the whole run.
    return *algorithm;
}

CTimeChain::CTimeChain(const CModule& module, IAudioEffectHost& host, const TAlgorithm& algorithm, int contextKind)
    : m_format(FormatInContext(host, contextKind)), m_chain(CreateEffect(module, EffectId::Chain, m_format)),
      m_container(CreateEffect(module, EffectId::Container, m_format).release())
{
    // The chain takes the container's reference over, and the container makes a member when it is asked for it.
    if (m_chain->AddEffect(m_container) < 0 || !m_container->FindEffect(EffectId::TempoPitch, 0) ||
        !m_container->FindEffect(EffectId::Resample, 0))
        throw std::runtime_error("the module cannot build its chain");
    Active().SetEnabled(true);

    if (algorithm.effect == EffectId::Resample)
    {
        // The switch overwrites the new member's factor, and waits for the next start of play: have it done now.
        m_container->SetParameterValueByID(ParameterId::EffectSelection, 1.0f, true);
        m_chain->GlobalPlayStart(&m_format);
        m_chain->GlobalPlayStop();
    }
    // Must follow the selection, because the value goes to the active member: "resample-hq" sets
    // HqGrainResampling to 1 on the resample member.
    Set(algorithm.parameter, algorithm.value);
}

CTimeChain::CTimeChain(const CModule& module, IAudioEffectHost& host, std::span<const uint32_t> settings,
                       int contextKind)
    : m_format(FormatInContext(host, contextKind)), m_chain(CreateEffect(module, EffectId::Chain, m_format))
{
    // Word 1, the effect ID, is read next, so at least two words are needed.
    if (settings.size() <= 1)
        throw std::runtime_error("there are no settings to restore");

    if (static_cast<TEffectID>(settings[1]) == EffectId::Container)
    {
        TEffectPtr container = CreateEffect(module, EffectId::Container, m_format);
        if (container->ApplySettingsBlock(settings.data()) < 0)
            throw std::runtime_error("the container refuses its settings");
        // Taken before release() empties the smart pointer.
        m_container = container.get();
        if (m_chain->AddEffect(container.release()) < 0)
            throw std::runtime_error("the module cannot build its chain");
    }
    else
    {
        if (m_chain->ApplySettingsBlock(settings.data()) < 0)
            throw std::runtime_error("the chain refuses its settings");
        // ExistingOnly leaves an absent container null for the check below instead of creating
        // one.
        m_container = m_chain->FindEffect(EffectId::Container, FindFlag::ExistingOnly);
    }

    if (!m_container || !m_container->FindEffect(EffectId::TempoPitch, FindFlag::ExistingOnly) ||
        !m_container->FindEffect(EffectId::Resample, FindFlag::ExistingOnly))
        throw std::runtime_error("the settings lack a member");
}

std::vector<uint32_t> CTimeChain::Settings(IAudioEffect& effect)
{
    int words = 0;
    const uint32_t* block = effect.GetSettingsBlock(&words);
    // Copied before the effect frees its block; a null block gives an empty range.
    std::vector<uint32_t> settings(block, block ? block + words : block);
    effect.FreeSettingsBlock();
    return settings;
}

IAudioEffect& CTimeChain::Active() const
{
    // Zero selects tempo-pitch, any other value resample.
    const bool resampling = m_container->GetParameterValueByID(ParameterId::EffectSelection) != 0.0;
    return *m_container->FindEffect(resampling ? EffectId::Resample : EffectId::TempoPitch, FindFlag::ExistingOnly);
}
} // namespace host

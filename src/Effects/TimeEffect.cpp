#include "Effects/TimeEffect.h"

#include "AudioEffects/Core/EffectOperations.h"
#include "Base/HostControls.h"
#include "Base/Samples.h"
#include "TempoPitch/Engine/StretchApi.h"

#include <algorithm>
#include <new>

namespace
{
constexpr int kStereo = 2;
constexpr int kTimeEffectHostMode = 4;

/// The effect as its engine sees it, for one block.
class CEngineClient final : public IStretchClient
{
public:
    CEngineClient(CTimeEffect& effect, CAsynchFillContext& context) : m_effect(effect), m_context(context) {}

    int SampleRate() override
    {
        const int rate = m_effect.GetSampleRate();
        return rate > 0 ? rate : GetDefaultSampleRate();
    }

    double ParameterValue(int id) override { return m_effect.LimitedValue(id); }
    void QueryAutomation(TAutomationQuery& query) override { m_effect.GetAutomationValue(&query); }
    void PullInput(int64_t position, float value) override { m_context.PullFromSource(position, value); }

private:
    CTimeEffect& m_effect;
    CAsynchFillContext& m_context;
};
} // namespace

CTimeEffect::CTimeEffect(const TAudioFormat* format, std::span<const TParameterSpec> parameters)
    : CAudioEffect(Switch::Off, EffectFlag::CalcAsynch | EffectFlag::StereoOutput, format), m_specs(parameters)
{
}

void CTimeEffect::FinishConstruction(const TAudioFormat* format)
{
    AddParameters(m_specs);
    LoadPresetFolder(nullptr, /*rangesOnly*/ false, format ? format->factoryMode : 0, /*list*/ 0);
    Reset();
}

const TParameterSpec* CTimeEffect::FindSpec(int id) const
{
    const auto spec = std::ranges::find(m_specs, id, &TParameterSpec::id);
    return spec != m_specs.end() ? &*spec : nullptr;
}

float CTimeEffect::FiniteValue(int id) const
{
    const float value = Value(id);
    return std::isfinite(value) ? value : FindSpec(id)->defaultValue;
}

float CTimeEffect::LimitedValue(int id) const
{
    const TParameterSpec* spec = FindSpec(id);
    return spec ? std::clamp(FiniteValue(id), spec->minimum, spec->maximum) : 0.0f;
}

int CTimeEffect::CheckStereoBlock(const uint8_t* buffer, int bytes, const CAEChannelSet* channels)
{
    if (const int status = CheckCalcArguments(buffer, bytes, channels); status < 0)
        return status;
    if (!m_input.context || ReadProperty(*this, Property::ChannelCount, kStereo) != kStereo)
        return AE_ERR_MISSING;
    return buffer && bytes > 0 ? AE_OK : AE_ERR_BAD_ARGUMENT;
}

bool CTimeEffect::HasShortSamples()
{
    return ReadProperty(*this, Property::SampleFormat, SampleFormat::Short) == SampleFormat::Short;
}

int CTimeEffect::RunEngine(std::span<uint8_t> block)
{
    CAsynchFillContext& context = *m_input.context;
    if (GetProperty(Property::InputLayout, &context.inputLayout) < 0)
        return AE_ERR_NOT_READY;

    context.outputBuffer = block.data();
    context.outputBytes = static_cast<int>(block.size());
    context.shortSamples = HasShortSamples();
    context.floatSamples = !context.shortSamples;
    if (!context.engineHandle)
        context.engineHandle = new (std::nothrow) CStretchEngineHandle(&context);

    CEngineClient client(*this, context);
    const int result = context.engineHandle ? ProcessStretchBlock(&context, client) : AE_ERR_MISSING;
    context.flags |= ContextFlag::Calculated;
    if (result >= 0)
        return AE_OK;

    std::ranges::fill(block, 0);
    return result;
}

void CTimeEffect::SwitchVoiceControl(int voice, bool on)
{
    // The host takes the switch from the request's last word.
    EnableModuleControl(HostControlIds[kHostControlOfVoice[voice]], 0, SourceType::Object, on);
}

void CTimeEffect::SwitchAllVoiceControls(bool on)
{
    for (int voice = 0; voice < std::ssize(kHostControlOfVoice); ++voice)
        SwitchVoiceControl(voice, on);
}

int CTimeEffect::OnUnprepare()
{
    CAsynchFillContext* context = m_input.context;
    if (!context)
        return AE_ERR_MISSING;

    if (context->enginesAllocated)
        FreeStretchEngines(context);
    context->engineMode = EngineMode::None;
    return AE_OK;
}

int CTimeEffect::GetHostMode(const THostSetup*)
{
    return kTimeEffectHostMode;
}

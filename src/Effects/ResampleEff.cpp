#include "Effects/ResampleEff.h"

#include "AudioEffects/Core/EffectOperations.h"
#include "Base/Semitones.h"
#include "Effects/HostAnswer.h"
#include "TempoPitch/Signal/Subnormals.h"

#include <algorithm>

namespace
{
constexpr float kDecade = static_cast<float>(kSemitonesPerDecade);

constexpr TParameterSpec kParameters[] = {
    {ParameterId::Tempo, "resample factor", 0.00001f, 10, 1},
    {ParameterId::Pitch, "pitch factor", static_cast<float>(-5 * kSemitonesPerDecade), kDecade, 0},
    {ParameterId::Algorithm, "resample algorithm", 0, 2, 0},
    {ParameterId::Automation, "flag automation", 0, 1, 0},
    {ParameterId::HqGrainResampling, "flag hq grain resampling", 0, 1, 0},
};

/// The bits of `Update`.
namespace Change
{
constexpr uint32_t Algorithm = 0x1;
constexpr uint32_t Factor = 0x2;
constexpr uint32_t Pitch = 0x4;
} // namespace Change

/// The bit of an update's mask A that stands for another sample format.
constexpr uint32_t kSampleFormatChange = 0x4;

CHostAnswer g_startsHidden;

int SampleFormatOf(IAudioEffect& effect)
{
    return ReadProperty(effect, Property::SampleFormat, SampleFormat::Short);
}
} // namespace

CResampleEff::CResampleEff(const TAudioFormat* format) : CTimeEffect(format, kParameters)
{
    g_startsHidden.Ask(GetHost(), HOST_FLAG_RESAMPLE_STARTS_HIDDEN);
    if (g_startsHidden.IsYes())
        AddEffectFlags(EffectFlag::Hidden);
    FinishConstruction(format);
}

int CResampleEff::OnParameterChanged(int id)
{
    if (id == ParameterId::Tempo || id == kAllParameters)
        Update(Change::Factor);
    if (id == ParameterId::Pitch || id == kAllParameters)
        Update(Change::Pitch);
    if (id == ParameterId::Algorithm || id == kAllParameters)
        Update(Change::Algorithm);
    return CAudioEffect::OnParameterChanged(id);
}

int CResampleEff::OnUpdate(uint32_t maskA, uint32_t maskB)
{
    const auto follow = [this](int id, double value) {
        SetParameterValueByID(id, static_cast<float>(value), /*notify*/ false);
    };

    if (maskB & Change::Factor)
        follow(ParameterId::Pitch, FactorToSemitones(Value(ParameterId::Tempo)));
    else if (maskB & Change::Pitch)
        follow(ParameterId::Tempo, SemitonesToFactor(Value(ParameterId::Pitch)));

    if (!(maskA & kSampleFormatChange) && !(maskB & Change::Algorithm))
        return AE_OK;

    InitResamplerState(SampleFormatOf(*this));
    return AE_REAPPLY_FORMAT;
}

bool CResampleEff::IsActive(uint32_t)
{
    return !IsNear(FiniteValue(ParameterId::Tempo), 1.0) || !IsNear(FiniteValue(ParameterId::Pitch), 0.0) ||
           IsAutomated();
}

int CResampleEff::InitResamplerState(int sampleFormat)
{
    ClearResamplerState();
    if (sampleFormat == SampleFormat::Float)
        m_floatInterpolator.Start();
    else if (sampleFormat == SampleFormat::Short)
        m_shortInterpolator.Start();
    else
        return AE_ERR_BAD_VALUE;
    return AE_OK;
}

void CResampleEff::ClearResamplerState()
{
    m_floatInterpolator.Clear();
    m_shortInterpolator.Clear();
}

int CResampleEff::OnPrepare()
{
    return InitResamplerState(SampleFormatOf(*this)) < 0 ? AE_ERR_NOT_READY : AE_PREPARED;
}

int CResampleEff::OnUnprepare()
{
    ClearResamplerState();
    return CTimeEffect::OnUnprepare();
}

void CResampleEff::OnReset()
{
    const CStreamClaim claim = ClaimStream();
    if (!claim || !m_input.context)
        return;

    m_input.context->ResetStream();
    m_input.context->engineMode = EngineMode::Resample;
}

int CResampleEff::CalcBuffer(uint8_t* buffer, int bytes, TCalcInfo& info, CAEChannelSet* channels)
{
    if (const int status = CheckStereoBlock(buffer, bytes, channels); status < 0)
        return status;

    const std::span block(buffer, bytes);
    const float factor = BlockFactor();
    if (factor == 0.0f)
    {
        std::ranges::fill(block, 0);
        return AE_OK;
    }

    info.factor = factor;
    info.factorVaries = IsAutomated();
    if (IsFlagSet(ParameterId::HqGrainResampling) && !info.factorVaries)
        return GrainResampleBlock(block, factor);
    return HasShortSamples() ? LinearResample(m_shortInterpolator, block, factor)
                             : LinearResample(m_floatInterpolator, block, factor);
}

/// The factor within its range; 0 for a stream that stands still.
float CResampleEff::BlockFactor()
{
    float minimum = 0.0f;
    float maximum = 0.0f;
    if (IsBypassed() || !GetParameterRangeByID(ParameterId::Tempo, &minimum, &maximum, nullptr))
        return 1.0f;
    if (IsNear(FiniteValue(ParameterId::Tempo), 0.0))
        return 0.0f;

    // A preset file may have narrowed the range.
    const float factor = std::clamp(FiniteValue(ParameterId::Tempo), minimum, maximum);
    return std::clamp(factor, kParameters[0].minimum, kParameters[0].maximum);
}

int CResampleEff::GrainResampleBlock(std::span<uint8_t> block, float factor)
{
    CAsynchFillContext& context = *m_input.context;
    context.engineMode = EngineMode::GrainResampling;
    context.tempo = factor;
    context.pitch = static_cast<float>(FactorToSemitones(factor));
    context.optionBits = 0;
    return RunEngine(block);
}

template <typename TSample>
int CResampleEff::LinearResample(CLinearInterpolator<TSample>& interpolator, std::span<uint8_t> block, float factor)
{
    using TFrame = typename CLinearInterpolator<TSample>::TFrame;
    const std::span output(reinterpret_cast<TFrame*>(block.data()), block.size() / sizeof(TFrame));

    // Input comes in pieces as long as the block.
    const auto read = [&] {
        const auto* frames = reinterpret_cast<const TFrame*>(ReadInput(static_cast<int>(output.size_bytes())));
        return std::span(frames, frames ? output.size() : 0);
    };

    const CFlushSubnormals flush;
    std::span<const TFrame> input = read();
    const bool hasInput = !input.empty();
    const std::span<TFrame> unreached = hasInput ? interpolator.Process(output, input, factor, read) : output;
    std::ranges::fill(block.subspan(output.size_bytes() - unreached.size_bytes()), 0);

    if (!input.empty())
        UnreadInput(reinterpret_cast<const uint8_t*>(input.data()), static_cast<int>(input.size_bytes()));
    return hasInput ? AE_OK : AE_ERR_MISSING;
}

CInvResampleEffect::CInvResampleEffect(const TAudioFormat* format) : CResampleEff(format)
{
    AddEffectFlags(EffectFlag::NotSaved | EffectFlag::Hidden);
}

int CInvResampleEffect::DoLocalPlayStart()
{
    if (m_input.context)
        m_input.context->flags |= ContextFlag::RelayMarkers;
    return AE_OK;
}

#include "Effects/ResampleEff.h"

#include "AudioEffects/Core/EffectOperations.h"
#include "Base/Samples.h"
#include "Base/Semitones.h"
#include "Effects/HostAnswer.h"
#include "TempoPitch/Signal/Subnormals.h"

#include <algorithm>
#include <cmath>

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
        UpdateBetweenBlocks(*this, Change::Factor);
    if (id == ParameterId::Pitch || id == kAllParameters)
        UpdateBetweenBlocks(*this, Change::Pitch);
    if (id == ParameterId::Algorithm || id == kAllParameters)
        UpdateBetweenBlocks(*this, Change::Algorithm);
    return CAudioEffect::OnParameterChanged(id);
}

int CResampleEff::OnUpdate(uint32_t maskA, uint32_t maskB)
{
    // The effect's own, which no container takes for the host's.
    const auto follow = [this](int id, double value) {
        CAudioEffect::SetParameterValueByID(id, static_cast<float>(value), /*notify*/ false);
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
    m_interpolated = false;
    m_left.reset();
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
        m_playedFactor = factor;
        return AE_OK;
    }

    // The interpolation gives back all that it did not use, so what it read is what it played. That is not one block
    // for each block even at factor 1: after a failed fill it played less, and a block's worth would take input unread.
    const bool interpolates = !IsFlagSet(ParameterId::HqGrainResampling) || IsAutomated();
    info.factor = factor;
    info.factorVaries = interpolates;
    const bool interpolated = std::exchange(m_interpolated, interpolates);
    m_left.reset();
    const std::optional<TEngineTail> dryTail = TakeDryTail();
    const int status =
        interpolates ? InterpolateBlock(block, factor, interpolated) : GrainResampleAfter(block, factor, interpolated);
    if (dryTail)
        m_fade.Start(*dryTail);
    ApplyFade(block, status);
    m_playedFactor = factor;
    return status;
}

// The input that the interpolation holds goes back with the frames that it would have played from there. Those frames
// take more input than a block leaves unread, which between blocks cannot be read yet.
std::optional<TEngineTail> CResampleEff::LeaveChain(CAudioEffect& first)
{
    m_left.reset();
    if (!std::exchange(m_interpolated, false))
        return LeaveEngine(first);

    CStreamClaim claim;
    const float factor = m_playedFactor;
    if (!ClaimForPathChange(claim) || !ReturnUnreadInput(first) || factor == 0.0f)
        return std::nullopt;
    const bool shortSamples = HasShortSamples();
    std::optional<TEngineTail> tail =
        shortSamples ? LinearTail(m_shortInterpolator, factor, first) : LinearTail(m_floatInterpolator, factor, first);
    if (!tail)
        m_left = TLeftState{m_floatInterpolator, m_shortInterpolator, factor, shortSamples, m_fade};
    return tail;
}

std::optional<TEngineTail> CResampleEff::TakeLeftTail(CAudioEffect* first)
{
    std::optional<TLeftState> left = std::exchange(m_left, std::nullopt);
    if (!left || !first)
        return std::nullopt;

    std::optional<TEngineTail> tail = left->shortSamples ? LinearTail(left->shortInterpolator, left->factor, *first)
                                                         : LinearTail(left->floatInterpolator, left->factor, *first);
    if (tail)
        left->fade.Apply(*tail);
    return tail;
}

/// The linear way. Unless it also took the block before, the interpolation starts anew, from the frame that was played
/// last: what it held from an earlier time belongs to other audio.
int CResampleEff::InterpolateBlock(std::span<uint8_t> block, float factor, bool interpolated)
{
    std::optional<TEngineTail> tail = LeaveEngine(*this);
    const bool startsAnew = tail || !interpolated;
    if (startsAnew)
        InitResamplerState(SampleFormatOf(*this));
    // What the path before would have played next is the input, which did not come in time for the container to fade
    // from it: the interpolation fades in from it now, as the engine does from the input that it pulls.
    if (TakeFadeInAtStart() && startsAnew && !tail)
        tail = NextInputTail();
    const int status = HasShortSamples() ? LinearResample(m_shortInterpolator, block, factor)
                                         : LinearResample(m_floatInterpolator, block, factor);
    if (tail)
        m_fade.Start(*tail);
    return status;
}

/// The engine's way, faded in from the interpolation when that played the block before.
int CResampleEff::GrainResampleAfter(std::span<uint8_t> block, float factor, bool interpolated)
{
    std::optional<TEngineTail> tail;
    if (interpolated && m_playedFactor != 0.0f)
        tail = HasShortSamples() ? LinearTail(m_shortInterpolator, m_playedFactor, *this)
                                 : LinearTail(m_floatInterpolator, m_playedFactor, *this);
    const int status = GrainResampleBlock(block, factor);
    if (tail)
        m_fade.Start(*tail);
    return status;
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

    // Input comes in pieces as long as the block. When the source fails, what it delivered before is played first: it
    // is the input that comes next.
    constexpr int kFrameBytes = sizeof(TFrame);
    const auto read = [&] {
        int bytes = static_cast<int>(output.size_bytes());
        const uint8_t* piece = ReadInput(bytes);
        if (!piece)
        {
            bytes = std::min(GetUnreadBytes(), bytes) / kFrameBytes * kFrameBytes;
            piece = bytes > 0 ? ReadInput(bytes) : nullptr;
        }
        return std::span(reinterpret_cast<const TFrame*>(piece), piece ? static_cast<size_t>(bytes / kFrameBytes) : 0);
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

template <typename TSample>
std::optional<TEngineTail> CResampleEff::LinearTail(CLinearInterpolator<TSample> interpolator, float factor,
                                                    CAudioEffect& source)
{
    using TFrame = typename CLinearInterpolator<TSample>::TFrame;
    constexpr size_t kFrames = std::tuple_size_v<TEngineTail> / 2;
    const auto inputFrames = static_cast<size_t>(std::ceil(kFrames * factor)) + 2;
    const auto bytes = static_cast<int>(inputFrames * sizeof(TFrame));
    const uint8_t* input = source.ReadInput(bytes);
    if (!input)
        return std::nullopt;

    std::array<TFrame, kFrames> frames{};
    std::span<const TFrame> pending(reinterpret_cast<const TFrame*>(input), inputFrames);
    interpolator.Process(std::span(frames), pending, factor, [] { return std::span<const TFrame>(); });
    source.UnreadInput(input, bytes);

    constexpr float kScale = std::is_same_v<TSample, int16_t> ? kShortScale : 1.0f;
    TEngineTail tail;
    for (size_t i = 0; i < kFrames; ++i)
    {
        tail[2 * i] = frames[i].left / kScale;
        tail[2 * i + 1] = frames[i].right / kScale;
    }
    return tail;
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

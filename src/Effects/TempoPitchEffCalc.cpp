#include "DspDllSpecials/HostAccess.h"
#include "Effects/HostNotices.h"
#include "Effects/TempoPitchEff.h"

#include <algorithm>

namespace
{
constexpr double kSmallestPlainStretch = 0.8;
constexpr double kLargestPlainStretch = 1.2;

/// A longer backlog of input is no latency that the host should allow for.
constexpr int64_t kLongestLatencySeconds = 2;

std::atomic<int> g_maxLatencyFrames = 0;

/// An option of the engine that follows a flag parameter.
struct TOptionSource
{
    uint32_t option;
    int parameter;
    bool whileNeutral; ///< It also holds while the effect leaves tempo and pitch alone.
};

constexpr TOptionSource kOptionSources[] = {
    {EngineOption::PatchedMarkers, ParameterId::PatchedMarkers, false},
    {EngineOption::FormantCorrection, ParameterId::FormantCorrection, false},
    {EngineOption::Automation, ParameterId::Automation, true},
    {EngineOption::SliceResampling, ParameterId::SliceResampling, false},
    {EngineOption::HqGrains, ParameterId::HqGrainResampling, false},
    {EngineOption::MultiSync, ParameterId::MultiSync, true},
};

/// Two algorithms belong to sibling modules. A block of theirs comes here only when that module is absent.
uint32_t AvailableMode(uint32_t mode)
{
    return mode == EngineMode::UniversalHq || mode == EngineMode::Resynthesis ? EngineMode::Standard : mode;
}
} // namespace

bool IsLargeTempoPitchDeviation(float tempo, float pitch, bool automation)
{
    if (automation || tempo <= 0.0f || !HostGetFlag(HOST_SETTINGS_GROUP_GLOBAL_OPTIONS, HOST_OPTION_FORCE_HIQUAL))
        return false;

    const double stretch = std::exp2(static_cast<double>(pitch) * (1.0f / 12.0f)) / tempo;
    return stretch < kSmallestPlainStretch || stretch > kLargestPlainStretch;
}

int CTempoPitchEff::CalcBuffer(uint8_t* buffer, int bytes, TCalcInfo& info, CAEChannelSet* channels)
{
    if (const int status = CheckStereoBlock(buffer, bytes, channels); status < 0)
        return status;

    CAsynchFillContext& context = *m_input.context;
    if (MapAlgorithmToEngine(&context) < 0)
        return AE_ERR_NOT_READY;

    const uint32_t mappedMode = context.engineMode;
    const TDeviationStep deviation = FollowDeviation(mappedMode);
    context.engineMode = deviation.smoothed ? EngineMode::StretchingSmoothed : AvailableMode(mappedMode);
    if (!deviation.hostNotified)
        WriteEngineValues(context);
    info.factor = context.tempo;
    info.factorVaries = context.optionBits & EngineOption::Automation;

    const std::span block(buffer, bytes);
    const bool passedThrough = std::exchange(m_passedThrough, context.optionBits & EngineOption::MultiSync);
    const std::optional<TEngineTail> dryTail = TakeDryTail();
    const int status = m_passedThrough ? PassThrough(block) : Stretch(block, passedThrough);
    if (dryTail)
        m_fade.Start(*dryTail);
    ApplyFade(block, status);
    NoteLatency();
    context.engineMode = mappedMode;
    return status;
}

bool CTempoPitchEff::DeviatesMuch() const
{
    return IsLargeTempoPitchDeviation(FiniteValue(ParameterId::Tempo), FiniteValue(ParameterId::Pitch), IsAutomated());
}

CTempoPitchEff::TDeviationStep CTempoPitchEff::FollowDeviation(uint32_t mode)
{
    if (m_algorithmOverride != AlgorithmId::None || GetContextKind() == ContextKind::Track ||
        (mode != EngineMode::Standard && mode != EngineMode::Stretching))
        return {};

    const bool wasLarge = std::exchange(m_largeDeviation, DeviatesMuch());
    if (m_largeDeviation == wasLarge || !m_hasStretched)
        return {.smoothed = m_largeDeviation};
    return {.smoothed = wasLarge, .hostNotified = NotifyHostObjectChanged(SourceRecord(SourceType::Object), GetHost())};
}

void CTempoPitchEff::WriteEngineValues(CAsynchFillContext& context)
{
    // Another thread may set multi-sync meanwhile: the block takes one reading of it.
    const bool multiSync = IsFlagSet(ParameterId::MultiSync);
    const bool neutral = IsBypassed() || multiSync;

    // The engine limits tempo and pitch itself, and takes a tempo of 0 for 1.
    context.tempo = neutral ? 1.0f : FiniteValue(ParameterId::Tempo);
    context.pitch = neutral ? 0.0f : FiniteValue(ParameterId::Pitch);
    context.formant = neutral ? 0.0f : LimitedValue(ParameterId::Formant);

    for (const TOptionSource& source : kOptionSources)
    {
        const bool set = source.parameter == ParameterId::MultiSync ? multiSync : IsFlagSet(source.parameter);
        const bool on = (!neutral || source.whileNeutral) && set;
        context.optionBits = on ? context.optionBits | source.option : context.optionBits & ~source.option;
    }
}

// A new engine starts from the input that was passed through last, and so fades in from what would have followed.
int CTempoPitchEff::Stretch(std::span<uint8_t> block, bool passedThrough)
{
    const uint32_t mode = m_input.context->engineMode;
    const std::optional<TEngineTail> tail = passedThrough ? UpcomingInput(*this, HasShortSamples()) : std::nullopt;
    const int status = RunEngine(block);
    if (tail)
        m_fade.Start(*tail);
    if (status == AE_ERR_FAILED)
        return FallBack(mode);

    m_hasStretched = true;
    return status;
}

int CTempoPitchEff::PassThrough(std::span<uint8_t> block)
{
    const std::optional<TEngineTail> tail = LeaveEngine(*this);
    const uint8_t* input = ReadInput(static_cast<int>(block.size()));
    if (input)
        std::copy_n(input, block.size(), block.begin());
    else
        std::ranges::fill(block, 0);
    if (tail)
        m_fade.Start(*tail);

    // A block of silence for input that did not come is a failure: the input that did come stays for the next one.
    m_input.context->flags |= ContextFlag::Calculated;
    return input ? AE_OK : AE_ERR_MISSING;
}

// What the input passed through would have played next is the input that follows.
std::optional<TEngineTail> CTempoPitchEff::LeaveChain(CAudioEffect& first)
{
    if (!std::exchange(m_passedThrough, false))
        return LeaveEngine(first);

    CStreamClaim claim;
    if (!ClaimForPathChange(claim) || !ReturnUnreadInput(first))
        return std::nullopt;
    return UpcomingInput(first, HasShortSamples());
}

/// Chooses the algorithm that takes over from one that cannot handle the material. Standard is the last resort.
int CTempoPitchEff::FallBack(uint32_t failedMode)
{
    if (failedMode == EngineMode::Standard)
        return AE_OK;

    m_algorithmOverride = failedMode == EngineMode::Stretching ? AlgorithmId::UniversalHq : AlgorithmId::Standard;
    NotifyHostObjectChanged(SourceRecord(SourceType::Object), GetHost());
    NotifyHostTrackChanged(SourceRecord(SourceType::Track), GetHost());
    return AE_ERR_ALGORITHM_FALLBACK;
}

/// The host's record of the source, when both the source and the effect's place in the host are of that type.
const THostSourceRecord* CTempoPitchEff::SourceRecord(int sourceType)
{
    static_assert(SourceType::Object == ContextKind::Object && SourceType::Track == ContextKind::Track);

    const TFillSource* source = m_input.source;
    const bool matches = source && source->type == sourceType && GetContextKind() == sourceType;
    return matches ? static_cast<const THostSourceRecord*>(source->data) : nullptr;
}

void CTempoPitchEff::NoteLatency()
{
    const int frames = GetLatencyFrames();
    if (frames > kLongestLatencySeconds * GetSampleRate())
        return;

    int largest = g_maxLatencyFrames;
    while (frames > largest && !g_maxLatencyFrames.compare_exchange_weak(largest, frames))
    {
    }
}

int CTempoPitchEff::OnGetLatency(TLatencyQuery& query)
{
    query.maxFrames = g_maxLatencyFrames;
    return query.maxFrames;
}

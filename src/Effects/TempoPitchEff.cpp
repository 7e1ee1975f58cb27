// The tempo-pitch effect's parameters and life. TempoPitchEffCalc.cpp has its block calculation.

#include "Effects/TempoPitchEff.h"

#include "Base/HostControls.h"
#include "Base/Semitones.h"

namespace
{
constexpr float kPitchLimit = static_cast<float>(kSemitonesPerDecade);

// Each row holds the id, name, lowest, highest and default value, then optional flags. The
// defaults of tempo 1 and pitch 0 are the neutral values that `IsActive` tests for.
constexpr TParameterSpec kParameters[] = {
    {ParameterId::Tempo, "tempo factor", 0.1f, 10, 1},
    {ParameterId::Pitch, "pitch factor", -kPitchLimit, kPitchLimit, 0},
    {ParameterId::Algorithm, "algorithm", 0, AlgorithmId::Count - 1, AlgorithmId::Automatic},
    {ParameterId::CutEqualBeat, "flag cut equal beat", 0, 1, 0},
    {ParameterId::PatchedMarkers, "flag auto or patched", 0, 1, 0},
    {ParameterId::Formant, "formant factor", -12, 12, 0},
    {ParameterId::FormantCorrection, "flag use formant corr", 0, 1, 1},
    {ParameterId::ByAutoPatcher, "flag by auto patcher", 0, 1, 0},
    {ParameterId::LongTransition, "flag long transition", 0, 1, 0},
    {ParameterId::Quality, "quality", 0, 24, 0},
    {ParameterId::Smooth, "smooth", 0, 5, 3},
    {ParameterId::Automation, "flag automation", 0, 1, 0, ParameterFlag::AnnouncedWhileOff},
    {ParameterId::SliceResampling, "flag slice resampling", 0, 1, 0},
    {ParameterId::AutomationSmoothing, "automation smoothing time", 0, 3, 0},
    {ParameterId::FindBeatMarkers, "flag find beat markers", 0, 1, 0, ParameterFlag::NotSaved},
    {ParameterId::BeatSensitivity, "beat detection sensitivity", 0, 100, 50, ParameterFlag::NotSaved},
    {ParameterId::HqGrainResampling, "flag hq grain resampling", 0, 1, 0},
    {ParameterId::MultiSync, "TPFlagUseMultiSyncTemp", 0, 1, 0},
    {ParameterId::HarmonizerVoices, "number of harmonizer voices", 0, 3, 0},
    {ParameterId::HarmonizerOffset, "harmonizer time offset", 0, 1, 0},
    {ParameterId::DetectorVersion, "pda version", -1, 3, 2},
    {ParameterId::AutomaticAlgorithm, "flag automatic algo", 0, 1, 0, ParameterFlag::NotSaved},
};

// Indexed by algorithm number, so the order must follow `AlgorithmId`. A row left out at the end
// would compile and give mode 0.
constexpr uint32_t kModeOfAlgorithm[AlgorithmId::Count] = {
    EngineMode::Automatic,          EngineMode::Standard,    EngineMode::Slicing,     EngineMode::Stretching,
    EngineMode::Monophone,          EngineMode::Smoothed,    EngineMode::Resynthesis, EngineMode::GrainResampling,
    EngineMode::StretchingSmoothed, EngineMode::UniversalHq,
};

/// The bits of `Update`.
namespace Change
{
constexpr uint32_t AutomationOn = 0x1;
constexpr uint32_t AutomationOff = 0x2;
} // namespace Change

/// Among the flags of `IsActive`.
constexpr uint32_t kChosenAlgorithmCounts = 0x1;

// Guards the index into `kModeOfAlgorithm`.
bool IsAlgorithm(int value)
{
    return value >= 0 && value < AlgorithmId::Count;
}
} // namespace

CTempoPitchEff::CTempoPitchEff(const TAudioFormat* format) : CTimeEffect(format, kParameters)
{
    FinishConstruction(format);
}

CTempoPitchEff::CTempoPitchEff(const TAudioFormat* format, int algorithm) : CTempoPitchEff(format)
{
    // The qualified name calls this class's own setter, which also clears `AutomaticAlgorithm`:
    // the variant's algorithm counts as chosen by hand.
    CTempoPitchEff::SetParameterValueByID(ParameterId::Algorithm, static_cast<float>(algorithm), /*notify*/ false);
}

void CTempoPitchEff::SetParameterValueByID(int id, float value, bool notify, bool clamp, TEffectID effectId,
                                           int instance)
{
    // Setting the algorithm here marks it as a manual choice, even when the value stays the same.
    // A caller that wants the automatic flag has to set it after the algorithm.
    if (id == ParameterId::Algorithm)
        CAudioEffect::SetParameterValueByID(ParameterId::AutomaticAlgorithm, 0.0f, /*notify*/ true);
    CTimeEffect::SetParameterValueByID(id, value, notify, clamp, effectId, instance);
}

int CTempoPitchEff::OnParameterChanged(int id)
{
    if (id == ParameterId::Automation)
        UpdateBetweenBlocks(*this, IsAutomated() ? Change::AutomationOn : Change::AutomationOff);
    return CAudioEffect::OnParameterChanged(id);
}

int CTempoPitchEff::OnUpdate(uint32_t, uint32_t maskB)
{
    // Only switching automation on has work to do here; for the other bit the chain stays null.
    IAudioEffect* chain = maskB & Change::AutomationOn ? GetFillChain(SourceType::Object) : nullptr;
    if (chain && chain->GetEffectType() == EffectType::Chain)
        chain->MarkFillContext();
    return AE_OK;
}

bool CTempoPitchEff::IsActive(uint32_t flags)
{
    // The formant alone does not make the effect active: with tempo 1, pitch 0 and no automation,
    // a formant of 5 still counts as nothing to do.
    if (!IsNear(FiniteValue(ParameterId::Tempo), 1.0) || !IsNear(FiniteValue(ParameterId::Pitch), 0.0) || IsAutomated())
        return true;

    // For an object at tempo 1 and pitch 0 with Standard chosen by hand, `IsActive(1)` is true and
    // `IsActive(0)` is false.
    return (flags & kChosenAlgorithmCounts) && SelectedAlgorithm() != AlgorithmId::Automatic &&
           GetContextKind() == ContextKind::Object && IsNear(Value(ParameterId::AutomaticAlgorithm), 0.0);
}

bool CTempoPitchEff::OnBeforePresetLoad()
{
    // Settings that do not name a detector version were made with version 0.
    SetParameterValueByID(ParameterId::DetectorVersion, 0.0f, /*notify*/ true);
    return true;
}

int CTempoPitchEff::Command(int command, void* data)
{
    if (command != TempoPitchCommand::GetAlgorithmOverride && command != TempoPitchCommand::SetAlgorithmOverride)
        return AE_ERR_UNKNOWN_COMMAND;
    if (!data)
        return AE_ERR_FAILED;

    int& algorithm = *static_cast<int*>(data);
    // `None` lifts the override. A number that names no algorithm leaves it as it was, and the
    // answer is still `AE_OK`.
    if (command == TempoPitchCommand::GetAlgorithmOverride)
        algorithm = m_algorithmOverride;
    else if (algorithm == AlgorithmId::None || IsAlgorithm(algorithm))
        m_algorithmOverride = algorithm;
    return AE_OK;
}

/// The parameter, truncated. A value that names no algorithm still names none.
int CTempoPitchEff::SelectedAlgorithm() const
{
    // The limits come before the cast, because converting a float beyond the range of int is
    // undefined. 2.7 gives 2, while 500 gives `Count`, which `IsAlgorithm` rejects.
    return static_cast<int>(std::clamp<float>(FiniteValue(ParameterId::Algorithm), -1, AlgorithmId::Count));
}

int CTempoPitchEff::MapAlgorithmToEngine(CAsynchFillContext* context)
{
    // Read once, since the override is atomic and may change between the test and the use.
    // `CalcBuffer` maps anew for each block, so a changed override takes effect with the next one.
    const int forced = m_algorithmOverride;
    const int algorithm = forced != AlgorithmId::None ? forced : SelectedAlgorithm();
    if (!context || !IsAlgorithm(algorithm))
        return AE_ERR_MISSING;

    context->engineMode = kModeOfAlgorithm[algorithm];
    return AE_OK;
}

int CTempoPitchEff::DoGlobalPlayStart()
{
    // An algorithm that `FallBack` chose outlasts local stops and starts; only here does the
    // user's choice return.
    m_algorithmOverride = AlgorithmId::None;
    return AE_OK;
}

int CTempoPitchEff::DoLocalPlayStart()
{
    if (!m_input.context)
        return AE_ERR_MISSING;

    const int status = MapAlgorithmToEngine(m_input.context);
    if (status >= 0)
        m_input.context->flags |= ContextFlag::RelayMarkers;

    const int algorithm = SelectedAlgorithm();
    // Starts from the present deviation, so that `FollowDeviation` sees later changes only. At
    // pitch 0, tempo 1.5 gives a stretch of 0.67, below the plain limit of 0.8, and counts as
    // large if the host's option is on and nothing is automated.
    m_largeDeviation = (algorithm == AlgorithmId::Standard || algorithm == AlgorithmId::Stretching) && DeviatesMuch();
    // Until the engine has had a block, a changed deviation is taken up at once, without notifying
    // the host.
    m_hasStretched = false;
    return status;
}

void CTempoPitchEff::OnBeforeInputFill()
{
    SwitchVoiceControl(0, IsAutomated());

    const int harmonizerVoices = static_cast<int>(LimitedValue(ParameterId::HarmonizerVoices));
    // Voice 0 belongs to automation, the others to the harmonizer. With a count of 2, voices 1 and
    // 2 go on and any higher ones off, so lowering the count also switches off voices that were in
    // use.
    for (int voice = 1; voice < std::ssize(kHostControlOfVoice); ++voice)
        SwitchVoiceControl(voice, voice <= harmonizerVoices);
}

/*
 * Runs the dialog that chooses an algorithm, the source of its markers and two options of the
 * host. Choosing an algorithm writes it to the effect at once, so it can be heard while the dialog
 * is open; OnInitDialog keeps a snapshot that OnCancel writes back. One code covers both
 * sub-effects: codes from AlgorithmCode::FirstResample up belong to the resample effect, lower
 * ones to the tempo/pitch effect. Choosing across that border makes the host swap the effect, so
 * the effect is looked up by object and index each time instead of being kept. Target, layout and
 * marker source must be set before the dialog opens.
 */
#include "Editor/TimeProcessorSetup.h"

#include "DspDllSpecials/HostAccess.h"
#include "DspDllSpecials/Language.h"
#include "Editor/DialogIds.h"
#include "Editor/DialogItems.h"
#include "TolvoGui/Skin.h"

#include <algorithm>

namespace
{
// Ties a radio button to the algorithm it selects. The row's position in kButtons is the radio
// index, so the rows must keep the order of the buttons in the group.
struct TAlgorithmButton
{
    UINT controlId;
    // An algorithm number as the tempo/pitch effect uses it, or FirstResample for the one
    // resampling button.
    int code;
    int descriptionId;
    // Decides whether the marker source can be chosen while this button is selected.
    bool readsMarkers;
};

/// In the order of the radio group.
constexpr TAlgorithmButton kButtons[] = {
    {IDC_RADIO_TS1, AlgorithmId::Automatic, IDS_ALG_AUTOMATIC, false},
    {IDC_RADIO_TS2, AlgorithmId::Standard, IDS_ALG_STANDARD, false},
    {IDC_RADIO_TS7, AlgorithmId::StretchingSmoothed, IDS_ALG_BEAT_STRETCHING_SMOOTHED, true},
    {IDC_RADIO_TS6, AlgorithmId::Smoothed, IDS_ALG_SMOOTHED, false},
    {IDC_RADIO_TS3, AlgorithmId::Slicing, IDS_ALG_BEAT_SLICING, true},
    {IDC_RADIO_TS4, AlgorithmId::Stretching, IDS_ALG_BEAT_STRETCHING, true},
    {IDC_RADIO_TS5, AlgorithmId::Monophone, IDS_ALG_MONOPHONE, false},
    {IDC_RADIO_TS8, AlgorithmId::UniversalHq, IDS_ALG_UNIVERSAL_HQ, true},
    {IDC_RADIO_TS9, AlgorithmId::Resynthesis, IDS_ALG_RESYNTHESIS, false},
    {IDC_RADIO_RESAMPLE, AlgorithmCode::FirstResample, IDS_ALG_RESAMPLING, false},
};

/// The names by which layout files know the controls, spelling included.
constexpr std::pair<const char*, int> kControlNames[] = {
    {"IDOK", IDOK},
    {"IDCANCEL", IDCANCEL},
    {"IDC_RADIO_TS1", IDC_RADIO_TS1},
    {"IDC_RADIO_TS2", IDC_RADIO_TS2},
    {"IDC_RADIO_TS6", IDC_RADIO_TS6},
    {"IDC_RADIO_TS3", IDC_RADIO_TS3},
    {"IDC_RADIO_TS4", IDC_RADIO_TS4},
    {"IDC_RADIO_TS5", IDC_RADIO_TS5},
    {"IDC_RADIO_TS7", IDC_RADIO_TS7},
    {"IDC_RADIO_TS8", IDC_RADIO_TS8},
    {"IDC_RADIO_TS9", IDC_RADIO_TS9},
    {"IDC_RADIO_RESAMPLE", IDC_RADIO_RESAMPLE},
    {"IDC_RADIO_AUTO", IDC_RADIO_AUTO},
    {"IDC_RADIO_PATCH", IDC_RADIO_PATCH},
    {"IDC_STATIC_ALG_DESCRIPTION", IDC_STATIC_ALG_DESCRIPTION},
    {"IDC_STATIC_GROUP3", IDC_STATIC_GROUP3},
    {"IDC_STATIC_GROUP2", IDC_STATIC_GROUP2},
    {"IDC_STATIC_GROUP1", IDC_STATIC_GROUP1},
    {"IDC_SEPARARTOR1", IDC_SEPARARTOR1},
    {"IDC_SEPARARTOR2", IDC_SEPARARTOR2},
    {"IDC_STATIC_GROUP4", IDC_STATIC_GROUP4},
    {"IDC_CHK_FORCE_HIQUAL", IDC_CHK_FORCE_HIQUAL},
    {"IDC_CHK_RENDER_WITH_RESYNTH", IDC_CHK_RENDER_WITH_RESYNTH},
};

// Gives -1, no button selected, for a code without a row. That includes FirstResample + 1, since
// only FirstResample itself has a button.
int RadioIndexOf(int code)
{
    const auto button = std::ranges::find(kButtons, code, &TAlgorithmButton::code);
    return button != std::end(kButtons) ? static_cast<int>(button - std::begin(kButtons)) : -1;
}

/// Null for none; the template of a language library may have more buttons than we know.
const TAlgorithmButton* ButtonAt(int radioIndex)
{
    return radioIndex >= 0 && radioIndex < std::ssize(kButtons) ? &kButtons[radioIndex] : nullptr;
}

bool Resamples(IAudioEffect& effect)
{
    return effect.GetEffectID() == EffectId::Resample;
}

// Reads as float, the type in which parameters are written, so that comparing for equality works.
float ReadParameter(IAudioEffect& effect, int id)
{
    return static_cast<float>(effect.GetParameterValueByID(id));
}

void OfferControl(CWnd* dialog, int id, bool offered)
{
    // Hidden and disabled go together, because a hidden control that stays enabled can still
    // answer its shortcut key.
    ShowDlgItem(dialog, id, offered);
    EnableDlgItem(dialog, id, offered);
}
} // namespace

int ReadAlgorithmCode(IAudioEffect& effect)
{
    const float number = ReadParameter(effect, ParameterId::Algorithm);
    // Written as a negated range test so that NaN also ends up as None.
    if (!(number >= 0.0f && number < AlgorithmCode::FirstResample))
        return AlgorithmCode::None;
    // Number 1 stays 1 for the tempo/pitch effect and becomes FirstResample + 1 for the resample
    // effect.
    return static_cast<int>(number) + (Resamples(effect) ? AlgorithmCode::FirstResample : 0);
}

// The two host options are read only when all algorithms are offered. Otherwise they start
// unchecked, and OfferAlgorithms disables their boxes.
CTimeProcessorSetup::CTimeProcessorSetup(int algorithmCode, bool allAlgorithms, CWnd* parent)
    : CKW_BeautyDialog(IDD_TIME_PROCESSOR_SETUP, parent), m_algorithm(algorithmCode),
      m_radioIndex(RadioIndexOf(algorithmCode)),
      m_forceHiQual(allAlgorithms && HostGetFlag(HOST_SETTINGS_GROUP_GLOBAL_OPTIONS, HOST_OPTION_FORCE_HIQUAL)),
      m_renderWithResynth(allAlgorithms &&
                          HostGetFlag(HOST_SETTINGS_GROUP_GLOBAL_OPTIONS, HOST_OPTION_RENDER_WITH_RESYNTH)),
      m_allAlgorithms(allAlgorithms)
{
}

void CTimeProcessorSetup::SetTarget(IAudioEffectHost* host, TEffectPlace place)
{
    m_host = host;
    m_place = place;
}

void CTimeProcessorSetup::SetLayout(std::string folder, std::string file)
{
    m_layoutFolder = std::move(folder);
    m_layoutFile = std::move(file);
}

void CTimeProcessorSetup::SetMarkerSource(bool patched, bool selectable)
{
    // A patched source that cannot be selected falls back to automatic. The number serves both as
    // the index in the radio group and as the value of the parameter.
    m_markerSource = patched && selectable ? kPatched : kAutomatic;
    m_markerSourceSelectable = selectable;
}

bool CTimeProcessorSetup::OnInitDialog()
{
    LoadLayout();
    OfferAlgorithms();
    OfferMarkerSource();
    UpdateDescription();

    // The snapshot for OnCancel. Without a target effect m_initialState stays empty, and
    // cancelling then resets only the dialog's own members.
    m_initialAlgorithm = m_algorithm;
    m_initialMarkerSource = m_markerSource;
    if (IAudioEffect* effect = GetTargetEffect())
        m_initialState = TEffectState{Resamples(*effect), ReadParameter(*effect, ParameterId::Algorithm),
                                      ReadParameter(*effect, ParameterId::PatchedMarkers)};
    return CKW_BeautyDialog::OnInitDialog();
}

bool CTimeProcessorSetup::LoadLayout()
{
    // The names are registered before loading, because the layout file refers to the controls by
    // them.
    for (const auto& [name, id] : kControlNames)
        NameControl(name, id);
    // Folder and file fall back separately, so either may be given without the other.
    return BDD_Load(m_layoutFolder.empty() ? GetSkinFolder() + "rerir.4.0\\" : m_layoutFolder,
                    m_layoutFile.empty() ? "CTimeProcessorSetup.ini" : m_layoutFile);
}

void CTimeProcessorSetup::OfferAlgorithms()
{
    // What stays enabled here is Standard, Smoothed, Stretching and Resampling.
    if (!m_allAlgorithms)
    {
        for (const int id : {IDC_RADIO_TS1, IDC_RADIO_TS3, IDC_RADIO_TS5, IDC_RADIO_TS7, IDC_RADIO_TS8, IDC_RADIO_TS9,
                             IDC_CHK_FORCE_HIQUAL, IDC_CHK_RENDER_WITH_RESYNTH})
            EnableDlgItem(this, id, false);
    }
    else if (GetObjects())
    {
        // With access to the host's objects, these two are offered only if the target effect is
        // found.
        OfferControl(this, IDC_RADIO_TS8, GetTargetEffect());
        OfferControl(this, IDC_CHK_RENDER_WITH_RESYNTH, GetTargetEffect());
        OfferControl(this, IDC_RADIO_TS9, false);
    }
    // Hidden in every case, yet still needed: DoDataExchange names it as the first button of the
    // group, from which the radio index counts.
    ShowDlgItem(this, IDC_RADIO_TS1, false);
    ShowDlgItem(this, IDC_SEPARARTOR2, false);
}

void CTimeProcessorSetup::OfferMarkerSource()
{
    const TAlgorithmButton* button = ButtonAt(m_radioIndex);
    // With no button selected both choices are disabled, just as for an algorithm that does not
    // read markers.
    for (const int id : {IDC_RADIO_AUTO, IDC_RADIO_PATCH})
        EnableDlgItem(this, id, m_markerSourceSelectable && button && button->readsMarkers);
}

void CTimeProcessorSetup::UpdateDescription()
{
    const TAlgorithmButton* button = ButtonAt(m_radioIndex);
    SetDlgItemTextChecked(this, IDC_STATIC_ALG_DESCRIPTION,
                          button ? GetLocalizedString(button->descriptionId).c_str() : "");
}

void CTimeProcessorSetup::DoDataExchange(const CDataExchange& exchange)
{
    exchange.Radio(IDC_RADIO_TS1, m_radioIndex);
    exchange.Radio(IDC_RADIO_AUTO, m_markerSource);
    exchange.Check(IDC_CHK_FORCE_HIQUAL, m_forceHiQual);
    exchange.Check(IDC_CHK_RENDER_WITH_RESYNTH, m_renderWithResynth);
}

bool CTimeProcessorSetup::OnClicked(UINT id)
{
    if (id == IDC_RADIO_AUTO || std::ranges::count(kButtons, id, &TAlgorithmButton::controlId) > 0)
        OnAlgorithmClicked();
    else if (id == IDC_CHK_FORCE_HIQUAL)
        OnForceHiQualClicked();
    else if (id == IDC_CHK_RENDER_WITH_RESYNTH)
        OnRenderWithResynthClicked();
    else
        return CKW_BeautyDialog::OnClicked(id);
    return true;
}

void CTimeProcessorSetup::OnAlgorithmClicked()
{
    // Kept to notice a click on the button that is already selected, which must not write to the
    // effect again.
    const std::pair before(m_radioIndex, m_markerSource);
    UpdateData(true);
    UpdateDescription();
    if (before == std::pair(m_radioIndex, m_markerSource))
        return;

    OfferMarkerSource();
    // ApplyToEffect works from m_algorithm, so the new index has to be translated first.
    RadioIndexToAlgorithm();
    ApplyToEffect();
}

void CTimeProcessorSetup::RadioIndexToAlgorithm()
{
    if (const TAlgorithmButton* button = ButtonAt(m_radioIndex))
        m_algorithm = button->code;
    else if (m_radioIndex == -1)
        m_algorithm = AlgorithmCode::None;
}

void CTimeProcessorSetup::OnForceHiQualClicked()
{
    // Fetches the box's new state into the member, which is then stored as a setting of the host
    // and not of the effect.
    UpdateData(true);
    HostSetFlag(HOST_SETTINGS_GROUP_GLOBAL_OPTIONS, HOST_OPTION_FORCE_HIQUAL, m_forceHiQual);
}

void CTimeProcessorSetup::OnRenderWithResynthClicked()
{
    UpdateData(true);
    HostSetFlag(HOST_SETTINGS_GROUP_GLOBAL_OPTIONS, HOST_OPTION_RENDER_WITH_RESYNTH, m_renderWithResynth);
}

void CTimeProcessorSetup::OnCancel()
{
    // Used only as a test. WriteAlgorithm may have the host swap the effect, so the writes below
    // look it up themselves.
    const IAudioEffect* effect = GetTargetEffect();
    if (effect && m_initialState)
    {
        // An unchanged algorithm is not written. A changed one may need the other kind of effect
        // back, which is why the snapshot records whether it resampled.
        if (m_algorithm != m_initialAlgorithm)
            WriteAlgorithm(m_initialState->resamples, m_initialState->algorithm);
        // Comes after the algorithm, so that the old marker source lands in the effect that has
        // been brought back.
        WriteMarkerSource(m_initialState->markerSource);
    }
    m_algorithm = m_initialAlgorithm;
    m_markerSource = m_initialMarkerSource;
    CKW_BeautyDialog::OnCancel();
}

bool CTimeProcessorSetup::PreTranslateMessage(MSG* message)
{
    // The space key starts and stops the host's playback, so that the user can hear each choice.
    if (message->message != WM_KEYDOWN || message->wParam != VK_SPACE)
        return CKW_BeautyDialog::PreTranslateMessage(message);

    if (IHostObjectAccess* objects = GetObjects())
        objects->HandleSpaceKey(m_place.objectId);
    // True even without a host object, so that the key press does not reach the focused button,
    // where space counts as a click.
    return true;
}

IAudioEffect* CTimeProcessorSetup::GetTargetEffect() const
{
    // An object id of 0 means that there is no target.
    IHostObjectAccess* objects = m_place.objectId != 0 ? GetObjects() : nullptr;
    return objects ? objects->GetObjectEffect(m_place.objectId, m_place.effectIndex) : nullptr;
}

bool CTimeProcessorSetup::ApplyToEffect()
{
    WriteMarkerSource(static_cast<float>(m_markerSource));
    // This test has to precede the next one, since None would otherwise pass as a resample code.
    if (m_algorithm >= AlgorithmCode::None)
        return false;

    // Splits the code into effect and number: FirstResample + 2 becomes number 2 of the resample
    // effect, while a lower code is already the number.
    const bool resample = m_algorithm >= AlgorithmCode::FirstResample;
    return WriteAlgorithm(resample, static_cast<float>(m_algorithm - (resample ? AlgorithmCode::FirstResample : 0)));
}

void CTimeProcessorSetup::WriteMarkerSource(float source)
{
    // An equal value is not written again. A target found here also proves that GetObjects is not
    // null, as the lookup went through it.
    if (IAudioEffect* effect = GetTargetEffect();
        effect && ReadParameter(*effect, ParameterId::PatchedMarkers) != source)
        GetObjects()->SetEffectParameter(m_place.objectId, m_place.effectIndex, ParameterId::PatchedMarkers, source, 1);
}

/// False, with nothing written, when the host does not come up with the right kind of effect.
bool CTimeProcessorSetup::WriteAlgorithm(bool resample, float number)
{
    IAudioEffect* effect = GetTargetEffect();
    if (effect && Resamples(*effect) != resample)
    {
        GetObjects()->SwapTimeEffect(0, m_place.objectId, 0, 0, 0);
        // The pointer from before the swap no longer stands for the target, so it is fetched
        // again. The check below then covers a swap that did not happen.
        effect = GetTargetEffect();
    }
    if (!effect || Resamples(*effect) != resample)
        return false;

    GetObjects()->SetEffectParameter(m_place.objectId, m_place.effectIndex, ParameterId::Algorithm, number, 1);
    return true;
}

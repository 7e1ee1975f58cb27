#pragma once

#include "Editor/ParameterSteps.h"
#include "Platform/BeautyDialog.h"

#include <TempoPitch/HostServices.h>

#include <optional>
#include <string>

/// Names an algorithm of either time effect: the tempo-pitch effect's number, or the resample effect's plus ten.
namespace AlgorithmCode
{
inline constexpr int FirstResample = 10;
inline constexpr int None = 12;
} // namespace AlgorithmCode

/// The code of the algorithm that a time effect is set to.
int ReadAlgorithmCode(IAudioEffect& effect);

/// The dialog in which the user chooses the algorithm of an object's time effect, the source of its beat markers, and
/// two of the host's global options. Each choice takes effect at once, through the host's object access. Cancel puts
/// the effect back, but not the options.
class CTimeProcessorSetup : public CKW_BeautyDialog
{
public:
    /// Without `allAlgorithms` only the plainer algorithms, and neither option, can be chosen.
    CTimeProcessorSetup(int algorithmCode, bool allAlgorithms, CWnd* parent);

    /// Without a target the dialog is a mere form.
    void SetTarget(IAudioEffectHost* host, TEffectPlace place);
    /// An empty text stands for the skin's.
    void SetLayout(std::string folder, std::string file);
    void SetMarkerSource(bool patched, bool selectable);

    int GetAlgorithm() const { return m_algorithm; }
    bool UsesPatchedMarkers() const { return m_markerSource == kPatched; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(const CDataExchange& exchange) override;
    bool OnClicked(UINT id) override;
    void OnCancel() override;
    bool PreTranslateMessage(MSG* message) override;

private:
    static constexpr int kAutomatic = 0;
    static constexpr int kPatched = 1;

    /// The effect as the dialog found it.
    struct TEffectState
    {
        bool resamples;
        float algorithm;
        float markerSource;
    };

    bool LoadLayout();
    void OfferAlgorithms();
    void OfferMarkerSource();
    void UpdateDescription();
    void RadioIndexToAlgorithm();
    void OnAlgorithmClicked();
    void OnForceHiQualClicked();
    void OnRenderWithResynthClicked();

    IHostObjectAccess* GetObjects() const { return GetHostService<IHostObjectAccess>(m_host); }
    IAudioEffect* GetTargetEffect() const;
    bool ApplyToEffect();
    void WriteMarkerSource(float source);
    bool WriteAlgorithm(bool resample, float number);

    int m_algorithm;
    int m_radioIndex;
    int m_markerSource = kAutomatic;
    bool m_forceHiQual;
    bool m_renderWithResynth;

    bool m_allAlgorithms;
    bool m_markerSourceSelectable = false;
    IAudioEffectHost* m_host = nullptr;
    TEffectPlace m_place;
    std::string m_layoutFolder;
    std::string m_layoutFile;

    int m_initialAlgorithm = 0;
    int m_initialMarkerSource = kAutomatic;
    std::optional<TEffectState> m_initialState;
};

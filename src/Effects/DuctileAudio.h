#pragma once

#include "Effects/TempoPitchEff.h"

/// The tempo-pitch effect set up for automation. All of the host's voice controls follow the automation flag.
class CTPDuctileAudio final : public CTempoPitchEff
{
public:
    explicit CTPDuctileAudio(const TAudioFormat* format) : CTempoPitchEff(format)
    {
        SetParameterValueByID(ParameterId::Automation, 1.0f, /*notify*/ true);
    }

    const char* AE_CALL GetEffectName() override { return "TP Ductile Audio effect"; }
    TEffectID AE_CALL GetEffectID(int = 0) override { return EffectId::DuctileAudio; }

private:
    void OnBeforeInputFill() override { SwitchAllVoiceControls(IsAutomated()); }
};

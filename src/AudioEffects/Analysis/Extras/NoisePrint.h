#pragma once

#include <TempoPitch/IAENoisePrint.h>
#include <TempoPitch/IAudioEffect.h>

/// The noise print of a module that cannot take one.
class CAENoisePrint final : public IAENoisePrint
{
public:
    explicit CAENoisePrint(IAudioEffect* effect);

    /// Null unless the effect is of a kind that works from a noise print.
    IAudioEffect* Effect() const { return m_effect; }

    bool AE_CALL Analyse(TArgumentWords<26>) override { return false; }
    int AE_CALL GetResult(TArgumentWords<7>) override { return 0; }

private:
    IAudioEffect* const m_effect;
};

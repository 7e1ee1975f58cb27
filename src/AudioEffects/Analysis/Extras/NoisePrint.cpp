#include "AudioEffects/Analysis/Extras/NoisePrint.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::array<TEffectID, 3> kNoisePrintEffects{200, 350, 360};
} // namespace

CAENoisePrint::CAENoisePrint(IAudioEffect* effect)
    : m_effect(effect && std::ranges::count(kNoisePrintEffects, effect->GetEffectID()) ? effect : nullptr)
{
}

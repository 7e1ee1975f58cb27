/*
 * Translates between an effect's parameter values and the steps of the panel, and parses typed
 * numbers. Both directions go through ReadReach, which replaces the range of a time effect's tempo
 * and pitch with fixed limits. The tempo of a time effect that also has a pitch takes a way of its
 * own: its steps count semitones, and the host may convert between tempo and pitch factors.
 */
#include "Editor/ParameterSteps.h"

#include "Base/EffectIds.h"
#include "Base/Semitones.h"

#include <TempoPitch/HostServices.h>

#include <cmath>
#include <string_view>

namespace
{
// Wider than the scale of a tempo that steps in semitones: without a conversion by the host, a
// factor of 0.3 is left alone and shown as step 0.
constexpr TParameterRange kTempoReach{0.25f, 4.0f, 1.0f};
constexpr TParameterRange kPitchReach{-12.0f, 12.0f, 0.0f};
constexpr int kMostDigits = 32;

bool IsTimeEffect(IAudioEffect& effect)
{
    return IsTempoOrResampleId(effect.GetEffectID());
}

/// Whether the parameter is a tempo factor whose steps are those of a pitch.
bool StepsInSemitones(IAudioEffect& effect, int id)
{
    TParameterRange pitch;
    // The range read here is not used; reading it only shows whether the effect has a pitch.
    return id == ParameterId::Tempo && IsTimeEffect(effect) && ReadParameterRange(&effect, ParameterId::Pitch, pitch);
}

bool ReadReach(IAudioEffect* effect, int id, TParameterRange& reach)
{
    // Asking the effect first keeps the fixed limits from hiding that it lacks the parameter.
    if (!ReadParameterRange(effect, id, reach))
        return false;

    if (id == ParameterId::Tempo && IsTimeEffect(*effect))
        reach = kTempoReach;
    else if (id == ParameterId::Pitch && IsTimeEffect(*effect))
        reach = kPitchReach;
    return true;
}

double StepToValue(int step, const TParameterRange& range)
{
    // For -12 to 12, step 150 gives 24 * 150 / 240 - 12 = 3.
    return (double{range.maximum} - range.minimum) * step / kStepCount + range.minimum;
}

int ValueToStep(double value, const TParameterRange& range)
{
    return FractionToStep((value - range.minimum) / (double{range.maximum} - range.minimum));
}

void SetTempoStep(IAudioEffect& effect, int step, TEffectPlace place)
{
    double factor = SemitonesToFactor(StepToValue(step, kPitchReach));
    if (auto* objects = GetHostService<IHostObjectAccess>(effect.GetHost()))
    {
        // If the host does not set the parameter, the effect is set directly below, with the
        // factor the host has already converted.
        factor = objects->TempoFactorForPitch(place.objectId, factor);
        if (objects->SetEffectParameter(place.objectId, place.effectIndex, ParameterId::Tempo,
                                        static_cast<float>(factor), 1))
            return;
    }
    effect.SetParameterValueByID(ParameterId::Tempo, static_cast<float>(factor), true);
}
} // namespace

bool ReadParameterRange(IAudioEffect* effect, int id, TParameterRange& range)
{
    return effect && effect->GetParameterRangeByID(id, &range.minimum, &range.maximum, &range.defaultValue);
}

// Adding 0.5 before the cut rounds to the nearest step, which works because the fraction is not
// negative by then. Where a range has equal ends and the value lies on them, 0 / 0 gives step 0.
int FractionToStep(double fraction)
{
    // These two also make a number of what is none.
    return static_cast<int>(std::fmin(std::fmax(fraction, 0.0), 1.0) * kStepCount + 0.5);
}

void SetEffectParameterStep(IAudioEffect* effect, int id, int step, bool notify, bool clamp, TEffectPlace place)
{
    if (!effect || effect->GetEffectID() == EffectId::Placeholder)
        return;

    TParameterRange reach;
    if (StepsInSemitones(*effect, id))
        SetTempoStep(*effect, step, place);
    else if (ReadReach(effect, id, reach))
        effect->SetParameterValueByID(id, static_cast<float>(StepToValue(step, reach)), notify, clamp);
}

// Reading can write: a value out of reach is set to the nearer limit, with notification, and the
// matching end of the scale is returned. A tempo of 5 becomes 4 and answers 240.
int GetEffectParameterStep(IAudioEffect* effect, int id, int objectId)
{
    TParameterRange reach;
    if (!ReadReach(effect, id, reach))
        return -1;

    double value = effect->GetParameterValueByID(id);
    if (value > reach.maximum || value < reach.minimum)
    {
        const bool above = value > reach.maximum;
        effect->SetParameterValueByID(id, above ? reach.maximum : reach.minimum, true);
        return above ? kStepCount : 0;
    }
    if (!StepsInSemitones(*effect, id))
        return ValueToStep(value, reach);

    // The reverse of SetTempoStep: the factor becomes one of pitch before it is counted in
    // semitones.
    if (auto* objects = GetHostService<IHostObjectAccess>(effect->GetHost()))
        value = objects->PitchFactorForTempo(objectId, value);
    return ValueToStep(FactorToSemitones(value), kPitchReach);
}

// Reads 1,250.5 as 1250.5. On failure the target of out is left unchanged.
bool ParseDecimal(const char* text, float* out)
{
    const std::string_view characters = text ? text : "";
    // The loop skips zeros in front of a number, so a text such as 000 has to be recognized here.
    const bool onlyZeros = !characters.empty() && characters.find_first_not_of('0') == std::string_view::npos;

    double value = 0.0;
    double sign = 1.0;
    double fractionScale = 1.0;
    int integerDigits = 0;
    bool inFraction = false;
    bool hasDigit = onlyZeros;
    for (const char character : characters)
    {
        if (character >= '\n' && character < ' ')
            return false;

        // A minus counts only until the number has begun; leading zeros do not begin it, a point
        // does.
        const bool begun = integerDigits > 0 || inFraction;
        const int digit = character - '0';
        if (character == '-' && !begun)
            sign = -1.0;
        inFraction |= character == '.';
        if (digit < 0 || digit > 9 || (digit == 0 && !begun))
            continue;

        hasDigit = true;
        // The scale shrinks before it is used, so the first digit behind the point weighs a tenth.
        if (inFraction)
            value += digit * (fractionScale *= 0.1);
        else if (++integerDigits <= kMostDigits)
            value = value * 10.0 + digit;
    }

    // "0." has had its digit, though it was a leading zero.
    if (!hasDigit && !(inFraction && characters.find('0') != std::string_view::npos))
        return false;

    *out = static_cast<float>(value * sign);
    return true;
}

/*
 * Converts levels and logarithmic values to and from the panel's scale of steps, and finds the
 * step of a parameter's default.
 */
#include "Editor/Extras/StepTools.h"

#include <cmath>

// The two points must differ in x. Beyond them the line simply goes on.
double LinearInterpolate(double x, double x0, double y0, double x1, double y1)
{
    return y1 + (y1 - y0) / (x1 - x0) * (x - x1);
}

int GetDefaultParameterStep(IAudioEffect* effect, int id)
{
    TParameterRange range;
    if (!ReadParameterRange(effect, id, range))
        return -1;
    return FractionToStep((double{range.defaultValue} - range.minimum) / (double{range.maximum} - range.minimum));
}

void SetEffectLevelStep(IAudioEffect* effect, int index, int step)
{
    if (!effect || effect->GetEffectID() == EffectId::Placeholder)
        return;

    float minimum = 0.0f;
    float maximum = 0.0f;
    // An empty or reversed range leaves the level as it is.
    if (effect->GetLevelRange(index, &minimum, &maximum, nullptr) && minimum < maximum)
        effect->SetLevel(index, minimum + (maximum - minimum) * static_cast<float>(step) / kStepCount);
}

// From 20 to 20000, step 80 is a third of the scale: 20 * 1000^(1/3) = 200.
double LogStepToValue(int step, float low, float high)
{
    if (step <= 0 || low <= 0.0f || high <= low)
        return 0.0;
    return low * std::pow(double{high} / low, static_cast<double>(step) / kStepCount);
}

int LogValueToStep(float value, float low, float high)
{
    const bool logarithmic = value > 0.0f && low > 0.0f && high > low;
    // Where no logarithm is possible the value itself serves as the fraction, so 0 gives step 0.
    const double fraction = logarithmic ? std::log(double{value} / low) / std::log(double{high} / low) : value;
    return static_cast<int>(std::floor(fraction * kStepCount + 0.5));
}

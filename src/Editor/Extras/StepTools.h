#pragma once

/// Further conversions to and from the scale of steps, for modules with other kinds of parameter.

#include "Editor/ParameterSteps.h"

/// The value at `x` on the line through two points.
double LinearInterpolate(double x, double x0, double y0, double x1, double y1);

/// -1 when there is no such parameter.
int GetDefaultParameterStep(IAudioEffect* effect, int id);
void SetEffectLevelStep(IAudioEffect* effect, int index, int step);

/// A logarithmic scale from `low` to `high`, whose step 0 stands for the value 0.
double LogStepToValue(int step, float low, float high);
int LogValueToStep(float value, float low, float high);

#pragma once

/// Landmarks of a sampled frequency response, as (fractional) indexes into it. An empty curve answers 0.

#include <span>

/// The first value that reaches 0.707 of the maximum.
double FindRisePoint(std::span<const float> curve);

/// Where the curve falls below 0.707 of its maximum for the last time.
double FindFallPoint(std::span<const float> curve);

/// Midway between the first and the last value that reach 0.9 of the maximum.
double FindCentre90(std::span<const float> curve);

/// Where `curve`, after its maximum, falls below `other`; its last index when it never does.
double FindCrossing(std::span<const float> curve, std::span<const float> other);

/// The curve's outline: each point takes the value of the latest local maximum or minimum below 400,000.
void TraceExtremes(std::span<const float> curve, std::span<float> outline);

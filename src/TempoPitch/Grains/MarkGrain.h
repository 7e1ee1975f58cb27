#pragma once

#include "TempoPitch/Grains/GrainProcessor.h"

/// The two periods around a pitch mark and where they go. Positions and lengths are frames with their fractions.
struct TMarkGrain
{
    double srcCentre;
    double before; ///< The period that ends at the mark.
    double after;  ///< The period that starts there.
    double outCentre;
    double ratio; ///< Output frames for each source frame; it moves the formants.
    float gain;
};

/// Delays stereo frames by a fraction of a frame, from 0 to 1. The first keeps its value.
void ApplyFractionalShift(std::span<float> samples, float shift);

/// Cuts grains of two periods, fades them with raised cosines and places them to a fraction of a frame: at whole
/// frames, the rounding of each period would be heard as roughness.
class CMarkGrainMaker
{
public:
    explicit CMarkGrainMaker(CGrainProcessor& grains) : m_grains(grains) {}

    void CreateGrain(const TMarkGrain& grain);

private:
    std::span<const float> ResampleGrain(std::span<const float> samples, double shift, double ratio);

    CGrainProcessor& m_grains;
    CBuffer<float> m_resampled;
};

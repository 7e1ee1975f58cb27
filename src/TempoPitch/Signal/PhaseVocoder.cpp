#include "TempoPitch/Signal/PhaseVocoder.h"

#include "TempoPitch/Signal/SharedFft.h"
#include "TempoPitch/Signal/Simd.h"

#include <cassert>

void PhaseVocoderStep(std::span<float> frame, const TVocoderPhases& phases, double phaseScale, bool reset, float gain)
{
    const int size = static_cast<int>(frame.size()) - 2;
    const size_t bins = frame.size() / 2;
    assert(phases.previous.size() >= bins && phases.accumulated.size() >= bins);
    if (FftForwardN(frame, size) != SigStatus::Ok)
        return;

    // Analysis and synthesis are a loop each: their long chains of dependent steps overlap better that way.
    const float scale = reset ? 1 : static_cast<float>(phaseScale);
    simd::ForEachQuad(bins, [=](size_t bin, size_t available) {
        const TComplexQuad value = simd::LoadComplex(frame.data() + 2 * bin, available);
        const TQuad previous = simd::Load(phases.previous.data() + bin, available);
        // An empty bin has no phase, and does not advance.
        const TQuad phase = value.re * value.re + value.im * value.im > 0.0f ? simd::Atan2(value) : previous;
        float* accumulated = phases.accumulated.data() + bin;
        const TQuad advanced = simd::Load(accumulated, available) + simd::WrapAngle(phase - previous) * scale;
        simd::Store(accumulated, simd::WrapAngle(advanced), available);
        simd::Store(phases.previous.data() + bin, phase, available);
    });
    simd::ForEachQuad(bins, [=](size_t bin, size_t available) {
        const TQuad magnitude = simd::LoadComplex(frame.data() + 2 * bin, available).Magnitude() * gain;
        const TComplexQuad unit = simd::SinCos(simd::Load(phases.accumulated.data() + bin, available));
        simd::StoreComplex(frame.data() + 2 * bin, {unit.re * magnitude, unit.im * magnitude}, available);
    });
    FftInverseN(frame, size);
}

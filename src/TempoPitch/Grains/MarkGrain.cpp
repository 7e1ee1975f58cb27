#include "TempoPitch/Grains/MarkGrain.h"

#include "TempoPitch/Engine/Scratch.h"
#include "TempoPitch/Signal/Resampler.h"
#include "TempoPitch/Signal/Simd.h"

#include <cmath>

namespace
{
/// `centre` counts from the first frame. Whatever lies beyond the two periods becomes silent.
void ApplyRaisedCosines(std::span<float> samples, float centre, const TMarkGrain& grain, float gain)
{
    const auto rise = static_cast<float>(simd::kPi / grain.before);
    const auto fall = static_cast<float>(simd::kPi / grain.after);
    simd::ForEachQuad(samples.size() / 2, [&](size_t frame, size_t available) {
        const TQuad distance = TQuad{0, 1, 2, 3} + (static_cast<float>(frame) - centre);
        const TQuad angle = _mm_min_ps(distance < 0.0f ? distance * -rise : distance * fall, simd::Splat(simd::kPi));
        const TQuad fade = (simd::SinCos(angle).re + 1.0f) * (gain / 2);

        const auto [left, right] = simd::LoadComplex(&samples[2 * frame], available);
        simd::StoreComplex(&samples[2 * frame], {left * fade, right * fade}, available);
    });
}
} // namespace

void ApplyFractionalShift(std::span<float> samples, float shift)
{
    for (ptrdiff_t i = std::ssize(samples) - 1; i >= 2; --i)
        samples[i] += shift * (samples[i - 2] - samples[i]);
}

void CMarkGrainMaker::CreateGrain(const TMarkGrain& grain)
{
    // A silent frame at each end gives the interpolation room.
    const double srcStart = std::floor(grain.srcCentre - grain.before);
    const double centre = grain.srcCentre - srcStart;
    const std::span<float> samples =
        m_grains.ReadGrain(static_cast<int64_t>(srcStart), static_cast<int>(centre + grain.after) + 2);

    const bool resamples = grain.ratio != 1.0;
    ApplyRaisedCosines(samples, static_cast<float>(centre), grain,
                       resamples ? grain.gain * kResampledGain : grain.gain);

    // A grain that a new ratio has made overdue comes late rather than cut. Only the stream's start cuts grains.
    double outStart = grain.outCentre - centre * grain.ratio;
    if (m_grains.Position() > 0)
        outStart = std::max(outStart, static_cast<double>(m_grains.Position()));

    const double outFrame = std::floor(outStart);
    if (!resamples)
        ApplyFractionalShift(samples, static_cast<float>(outStart - outFrame));
    m_grains.AddGrain(static_cast<int64_t>(outFrame),
                      resamples ? ResampleGrain(samples, outStart - outFrame, grain.ratio) : samples);
}

/// Delays by `shift` output frames in the same interpolation, which would otherwise dull the sound twice.
std::span<const float> CMarkGrainMaker::ResampleGrain(std::span<const float> samples, double shift, double ratio)
{
    const int last = FrameCount(samples) - 1;
    const std::span<float> output = ScratchFrames(m_resampled, static_cast<int>(last * ratio + shift) + 1);
    const double step = 1 / ratio;

    output[0] = output[1] = 0;
    for (int frame = 1; frame < FrameCount(output); ++frame)
    {
        const double position = (frame - shift) * step;
        const int whole = std::min(static_cast<int>(position), last - 1);
        const auto fraction = static_cast<float>(position - whole);
        const float* const pair = &samples[2 * whole];
        output[2 * frame] = pair[0] + fraction * (pair[2] - pair[0]);
        output[2 * frame + 1] = pair[1] + fraction * (pair[3] - pair[1]);
    }
    return output;
}

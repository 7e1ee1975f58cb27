#pragma once

#include "Base/Buffer.h"
#include "TempoPitch/Signal/RealFft.h"

/// Measures the frequency of one narrow band after another, and sounds it as a cosine without a break in phase.
class CInstFreqTracker
{
public:
    /// Starts anew for frames of `length` samples. False without memory.
    [[nodiscard]] bool Init(int length, double sampleRate);
    void Release();

    /// Replaces a frame's packed spectrum by the next `count` samples of the tone, which glides within them to the
    /// frame's frequency. A positive hint is taken for that frequency without measuring.
    void Process(std::span<float> spectrum, int count, float hintHertz);

    /// The phases of `count` samples, from `first` on, of the analytic signal of a frame's packed spectrum, which is
    /// overwritten. They last until the next call.
    std::span<const float> MeasurePhases(std::span<float> spectrum, int first, int count);

private:
    double MeasureHertz(std::span<float> spectrum);
    void Synthesise(std::span<float> tone, double hertz);

    CRealFft m_fft;
    CBuffer<float> m_quadrature;
    CBuffer<float> m_analytic;
    double m_sampleRate = 0;
    double m_phase = 0;
    double m_hertz = 0;
};

/*
 * Replaces a narrow-band spectrum by a pure tone of the hinted frequency, or else of one measured
 * from the phase of the analytic signal. `m_phase` and `m_hertz` carry over from call to call, so
 * that successive stretches join without a jump.
 */
#include "TempoPitch/Pitch/InstFreqTracker.h"

#include "TempoPitch/Signal/Vector.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace
{
constexpr double kTurn = 2 * std::numbers::pi;
} // namespace

bool CInstFreqTracker::Init(int length, double sampleRate)
{
    m_sampleRate = sampleRate;
    m_phase = m_hertz = 0;
    return m_fft.Init(length) == SigStatus::Ok && m_quadrature.Allocate(length + 2) && m_analytic.Allocate(2 * length);
}

void CInstFreqTracker::Release()
{
    m_fft.Free();
    m_quadrature.Release();
    m_analytic.Release();
}

void CInstFreqTracker::Process(std::span<float> spectrum, int count, float hintHertz)
{
    Synthesise(spectrum.first(count), hintHertz > 0 ? hintHertz : MeasureHertz(spectrum));
}

std::span<const float> CInstFreqTracker::MeasurePhases(std::span<float> spectrum, int first, int count)
{
    const int length = m_fft.Length();
    for (int i = 0; i < length; i += 2)
    {
        // Multiplying each bin by -i delays it by a quarter turn, which makes a sine of a cosine.
        // This has to precede the inverse transform of `spectrum`, which destroys the bins.
        m_quadrature[i] = spectrum[i + 1];
        m_quadrature[i + 1] = -spectrum[i];
    }
    // A real signal cannot hold a quarter-turn shift at the Nyquist frequency, so that bin is
    // dropped.
    m_quadrature[length] = m_quadrature[length + 1] = 0;
    m_fft.InverseInPlace(m_quadrature, length);
    m_fft.InverseInPlace(spectrum, length);

    for (int i = 0; i < count; ++i)
    {
        m_analytic[2 * i] = spectrum[first + i];
        m_analytic[2 * i + 1] = m_quadrature[first + i];
    }
    // The quadrature samples are already copied, so their buffer takes the phases. The result is
    // valid until the next call.
    const std::span<float> phases = std::span(m_quadrature).first(count);
    SigPhase(m_analytic, phases);
    return phases;
}

/// The mean speed of the analytic signal's phase over the central half of the frame.
double CInstFreqTracker::MeasureHertz(std::span<float> spectrum)
{
    // With a length of 1024, the 513 phases from sample 256 on give 512 steps.
    const int steps = m_fft.Length() / 2;
    const std::span<const float> phases = MeasurePhases(spectrum, steps / 2, steps + 1);

    constexpr float kHalfTurn = std::numbers::pi_v<float>;
    int turns = 0;
    for (int i = 0; i < steps; ++i)
    {
        const float step = phases[i + 1] - phases[i];
        // A drop of more than half a turn is a wrap upwards: from 3.0 to -3.0 counts one turn, and
        // 1 - 0.955 leaves 0.045 turns of progress.
        turns += (step < -kHalfTurn) - (step >= kHalfTurn);
    }
    return (turns + (phases.back() - phases.front()) / kTurn) * m_sampleRate / steps;
}

void CInstFreqTracker::Synthesise(std::span<float> tone, double hertz)
{
    // Without an earlier frequency the tone starts at the new one instead of gliding up from 0.
    if (std::abs(m_hertz) < 1e-6)
        m_hertz = hertz;

    // The phase step grows evenly from sample to sample, so two rotations take the place of a cosine for each.
    const double count = static_cast<double>(tone.size());
    const double step = kTurn * m_hertz / m_sampleRate;
    // Dividing by one more than the count keeps the steps between the two frequencies: from 100 to
    // 104 Hz in three samples they are 101, 102 and 103.
    const double growth = kTurn * (hertz - m_hertz) / m_sampleRate / (count + 1);
    const std::complex<double> acceleration = std::polar(1.0, growth);
    std::complex<double> rotation = std::polar(1.0, step);
    std::complex<double> phasor = std::polar(1.0, m_phase);
    for (float& sample : tone)
    {
        sample = static_cast<float>(phasor.real());
        rotation *= acceleration;
        phasor *= rotation;
    }

    // The sum of all steps in closed form, which is the phase of the next call's first sample. It
    // is then wrapped to half a turn either way, so it cannot grow and lose precision.
    m_phase += count * (step + growth * (count + 1) / 2);
    m_phase -= kTurn * std::floor(m_phase / kTurn + 0.5);
    m_hertz = hertz;
}

#pragma once

/// Transforms that the engine does not need.

#include "TempoPitch/Signal/RealFft.h"

#include <complex>
#include <map>

/// Transforms `length` samples through the shared FFT and leaves the magnitudes of the bins 0 to length / 2, divided
/// by `length`, at the start of the buffer.
SigStatus FftMagnitudeN(std::span<float> data, int length);

/// A `CRealFft` for each order, made when it is first needed. A length below 1 does nothing.
class CFftBank
{
public:
    SigStatus AddLength(int length);
    void AddLengths(std::span<const int> lengths);
    void FreeAll() { m_plans.clear(); }

    SigStatus Forward(std::span<const float> samples, std::span<float> spectrum, int length);
    SigStatus Inverse(std::span<const float> spectrum, std::span<float> samples, int length);
    SigStatus ForwardInPlace(std::span<float> buffer, int length) { return Forward(buffer, buffer, length); }
    SigStatus InverseInPlace(std::span<float> buffer, int length) { return Inverse(buffer, buffer, length); }

private:
    CRealFft& PlanFor(int length);

    std::map<int, CRealFft> m_plans;
};

/// Makes analytic signals. Lengths that are powers of two are quick; any other takes time by its square.
class CHilbertBank
{
public:
    SigStatus AddLength(int length) { return m_transforms.AddLength(length); }
    void AddLengths(std::span<const int> lengths) { m_transforms.AddLengths(lengths); }
    void FreeAll() { m_transforms.FreeAll(); }

    /// The real parts are the samples, taken as one period; the imaginary parts lag them by a quarter turn.
    SigStatus Transform(std::span<const float> samples, std::span<std::complex<float>> analytic);

private:
    CFftBank m_transforms;
};

/// The envelope of the samples, and at each sample but the first its frequency in hertz less `offset`.
SigStatus SigInstantFrequency(std::span<const float> samples, std::span<float> frequencies, std::span<float> magnitudes,
                              double offset, double rate);

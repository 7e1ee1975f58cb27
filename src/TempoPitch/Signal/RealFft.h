#pragma once

#include "TempoPitch/Signal/SigStatus.h"

#include <memory>
#include <span>

/// The power of two that is nearest to `length` on a logarithmic scale, as its exponent.
int FftOrderOfLength(int length);

/// A plan for real transforms of N points, with its work space: one thread at a time, and no allocation after `Init`.
/// A spectrum is N + 2 floats, the bins 0 to N/2 as real and imaginary part. The forward transform is unscaled; the
/// inverse divides by N and ignores the imaginary parts of the first and the last bin.
class CRealFft
{
public:
    static constexpr int kMaxOrder = 24;

    CRealFft();
    ~CRealFft();

    /// Plans for the power of two nearest to `length`. A length below 1 changes nothing.
    SigStatus Init(int length);
    void Free();

    // Each transforms only when `length` is what `Init` was given and the buffers are long enough.
    SigStatus Forward(std::span<const float> samples, std::span<float> spectrum, int length);
    SigStatus Inverse(std::span<const float> spectrum, std::span<float> samples, int length);
    SigStatus ForwardInPlace(std::span<float> buffer, int length) { return Forward(buffer, buffer, length); }
    SigStatus InverseInPlace(std::span<float> buffer, int length) { return Inverse(buffer, buffer, length); }

    int Length() const { return m_length; }
    /// Of the last `Init` or `Free`.
    SigStatus Status() const { return m_status; }

private:
    class CPlan;

    SigStatus Check(size_t samples, size_t spectrum, int length) const;

    std::unique_ptr<CPlan> m_plan;
    int m_length = 0;
    SigStatus m_status = SigStatus::NoMemory;
};

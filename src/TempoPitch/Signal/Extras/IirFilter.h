#pragma once

#include "TempoPitch/Signal/SigStatus.h"

#include <span>
#include <vector>

/// Recursive sections in a row. The taps of a section of order N are b0 to bN and then a0 to aN.
class CIirFilter
{
public:
    /// As many taps as before; no a0 may be 0.
    SigStatus SetTaps(std::span<const float> taps, bool resetDelay);
    SigStatus ResetDelay();
    /// The taps in use.
    std::span<const float> GetBuffer() const { return m_taps; }

    SigStatus Filter(std::span<const float> input, std::span<float> output);
    SigStatus FilterInPlace(std::span<float> samples) { return Filter(samples, samples); }
    SigStatus Free();

    /// Of the last call.
    SigStatus Status() const { return m_status; }

protected:
    /// Without taps every section passes its input unchanged.
    SigStatus InitSections(int sections, int order, std::span<const float> taps);

private:
    double RunSection(size_t section, double input);

    size_t m_width = 0; ///< A section's order plus one.
    std::vector<float> m_taps;
    std::vector<double> m_delay; ///< `m_width` values a section, the last always 0.
    SigStatus m_status = SigStatus::NoMemory;
};

class CIirDirectFilter : public CIirFilter
{
public:
    SigStatus Init(int order, std::span<const float> taps = {}) { return InitSections(1, order, taps); }
};

class CIirBiquadFilter : public CIirFilter
{
public:
    SigStatus Init(int sections, std::span<const float> taps = {}) { return InitSections(sections, 2, taps); }
};

// The 2 * order + 2 taps of a `CIirDirectFilter`. The frequency is a fraction of the sample rate, below one half.
SigStatus GenButterworthLowpass(double frequency, int order, std::span<double> taps);
SigStatus MakeButterworthLowpassTaps(float frequency, int order, std::span<float> taps);
SigStatus MakeButterworthHighpassTaps(float frequency, int order, std::span<float> taps);

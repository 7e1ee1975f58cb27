#pragma once

#include <array>
#include <cstddef>

/// A robust mean of the last twenty periods, kept under `PitchOption::MedianPeriod`.
class CPeriodMedian
{
public:
    /// Takes in a period of more than 5 and less than 2,000 samples; false for any other.
    bool UpdatePeriodMedian(double period);

    /// Lets the reference follow the median. The first step above one sample seeds the whole history.
    void UpdateReferencePeriod(float step);

    float Reference() const { return m_reference; }

private:
    std::array<float, 20> m_periods{};
    size_t m_next = 0;
    float m_median = 0;
    float m_reference = 0;
};

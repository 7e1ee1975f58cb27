/*
 * Keeps the latest twenty accepted periods in a ring; their median reaches the reference only
 * through UpdateReferencePeriod.
 */
#include "TempoPitch/Pitch/PeriodMedian.h"

#include <algorithm>
#include <functional>
#include <numeric>

bool CPeriodMedian::UpdatePeriodMedian(double period)
{
    if (period <= 5 || period >= 2000)
        return false;

    m_periods[m_next] = static_cast<float>(period);
    m_next = (m_next + 1) % m_periods.size();

    constexpr std::array kMiddleWeights{0.1f, 0.2f, 0.4f, 0.2f, 0.1f};
    std::array sorted = m_periods;
    std::ranges::sort(sorted, std::greater());
    // Starts at element 8 of 20, so elements 8 to 12 count, with weights that add up to 1; a
    // single stray period hardly matters.
    const auto middle = sorted.begin() + sorted.size() / 2 - kMiddleWeights.size() / 2;
    m_median = std::inner_product(kMiddleWeights.begin(), kMiddleWeights.end(), middle, 0.0f);
    return true;
}

void CPeriodMedian::UpdateReferencePeriod(float step)
{
    if (m_reference <= 1)
    {
        m_periods.fill(step);
        m_median = step;
    }
    m_reference = m_median;
}

#include "TolvoGui/Extras/Scale.h"

#include "Base/Text.h"
#include "TolvoGui/Skin.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kEndTolerance = 1e-6f;

/// Truncates; 0 for what is not a number.
int Saturate(double value)
{
    return std::isnan(value) ? 0 : static_cast<int>(std::clamp<double>(value, INT_MIN, INT_MAX));
}

/// Narrows two indices, in either order, down to neighbours. `isBeyond` tells the points on the side of `to`.
template <typename TTest>
std::pair<size_t, size_t> Bisect(size_t from, size_t to, TTest isBeyond)
{
    while (std::max(from, to) - std::min(from, to) > 1)
    {
        const size_t middle = (from + to) / 2;
        (isBeyond(middle) ? to : from) = middle;
    }
    return {from, to};
}
} // namespace

double LinearMap(double x, double x1, double y1, double x2, double y2)
{
    const double slope = (y2 - y1) / (x2 - x1);
    return y2 - slope * x2 + slope * x;
}

std::vector<TScalePoint> CScale::ReadScalePoints(const char* section, const char* prefix, const char* name)
{
    const std::string stem = name && *name ? name : Format("%sScale", prefix);
    std::vector<TScalePoint> points;
    for (TSkinValues values; ReadSkinValues(section, (stem + "_" + std::to_string(points.size())).c_str(), values);)
        points.push_back({values[0], static_cast<float>(values[1])});
    return points;
}

void CScale::SetRange(int first, int last)
{
    m_first = first;
    m_last = last;
}

void CScale::SetPoints(std::span<const TScalePoint> points)
{
    m_points = std::vector(points.rbegin(), points.rend());
    if (IsReady())
        Normalize();
}

void CScale::SetPointsFromPairs(std::span<const float> pairs)
{
    std::vector<TScalePoint> points;
    for (size_t index = 0; index + 1 < pairs.size(); index += 2)
        points.push_back({Saturate(pairs[index]), pairs[index + 1]});
    SetPoints(points);
}

void CScale::SetLinear(TScalePoint first, TScalePoint second)
{
    SetRange(first.position, second.position);
    SetPoints(std::array{first, second});
}

/// Makes the outermost points lie on the ends of the range, by going on along or cutting back the outermost lines.
void CScale::Normalize()
{
    if (m_first < m_points[0].position)
        m_points.insert(m_points.begin(), InterpolateValue(m_first, 0, 1));
    else if (m_first > m_points[0].position && m_first < m_points[1].position)
        m_points[0] = InterpolateValue(m_first, 0, 1);

    const size_t last = m_points.size() - 1;
    if (m_last > m_points[last].position)
        m_points.push_back(InterpolateValue(m_last, last - 1, last));
    else if (m_last < m_points[last].position && m_last > m_points[last - 1].position)
        m_points[last] = InterpolateValue(m_last, last - 1, last);
}

TScalePoint CScale::InterpolateValue(int position, size_t first, size_t second) const
{
    const TScalePoint a = m_points[first];
    const TScalePoint b = m_points[second];
    if (a.position == b.position)
        return {position, b.value};
    return {position, static_cast<float>(LinearMap(position, a.position, a.value, b.position, b.value))};
}

int CScale::InterpolatePosition(float value, size_t first, size_t second) const
{
    const TScalePoint a = m_points[first];
    const TScalePoint b = m_points[second];
    return Saturate(std::round(LinearMap(value, a.value, a.position, b.value, b.position)));
}

float CScale::GetValue(int position) const
{
    if (!IsReady())
        return 0;

    position = std::min(std::max(position, m_first), m_last);
    const auto [low, high] =
        Bisect(0, m_points.size() - 1, [&](size_t index) { return m_points[index].position > position; });
    return InterpolateValue(position, low, high).value;
}

int CScale::GetPosition(float value) const
{
    if (!IsReady())
        return 0;

    size_t lowest = 0;
    size_t highest = m_points.size() - 1;
    if (m_points[highest].value < m_points[lowest].value)
        std::swap(lowest, highest);
    if (value - m_points[lowest].value < kEndTolerance)
        return m_points[lowest].position;
    if (m_points[highest].value - value < kEndTolerance)
        return m_points[highest].position;

    const auto [low, high] = Bisect(lowest, highest, [&](size_t index) { return m_points[index].value > value; });
    return InterpolatePosition(value, low, high);
}

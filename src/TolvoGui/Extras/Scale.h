#pragma once

#include <climits>
#include <span>
#include <vector>

struct TScalePoint
{
    int position;
    float value;

    bool operator==(const TScalePoint&) const = default;
};

/// The height at x of the line through two points.
double LinearMap(double x, double x1, double y1, double x2, double y2);

/// Maps between the pixels of a fader's travel and the values that they stand for, by straight lines between points.
/// A scale of fewer than two points is not ready, and answers 0 for everything.
class CScale
{
public:
    /// The points of the keys "NAME_0", "NAME_1" and so on, each a position and a value. Without a name it is the
    /// prefix and "Scale".
    static std::vector<TScalePoint> ReadScalePoints(const char* section, const char* prefix,
                                                    const char* name = nullptr);

    /// The positions that the next points are stretched or cut to.
    void SetRange(int first, int last);
    /// The points come from the last position to the first.
    void SetPoints(std::span<const TScalePoint> points);
    /// The same from floats, a position and a value in turn.
    void SetPointsFromPairs(std::span<const float> pairs);
    /// A straight line, whose two points are also the range.
    void SetLinear(TScalePoint first, TScalePoint second);

    bool IsReady() const { return m_points.size() >= 2; }
    std::span<const TScalePoint> Points() const { return m_points; }

    /// A position outside the range counts as its nearer end.
    float GetValue(int position) const;
    /// Rounded to the nearest; a value beyond an end of the scale gives the position of that end.
    int GetPosition(float value) const;

private:
    void Normalize();
    TScalePoint InterpolateValue(int position, size_t first, size_t second) const;
    int InterpolatePosition(float value, size_t first, size_t second) const;

    std::vector<TScalePoint> m_points;
    int m_first = INT_MAX;
    int m_last = INT_MIN;
};

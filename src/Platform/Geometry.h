#pragma once

/// Windows' points, sizes and rectangles with the arithmetic that layout needs. Each passes for its plain record.

#include <windows.h>

#include <algorithm>

struct CPoint : POINT
{
    constexpr CPoint() : POINT{} {}
    constexpr CPoint(int column, int row) : POINT{column, row} {}
    constexpr CPoint(const POINT& point) : POINT(point) {}

    /// The point of a mouse message.
    static constexpr CPoint FromParam(LPARAM packed)
    {
        return {static_cast<short>(packed & 0xFFFF), static_cast<short>((packed >> 16) & 0xFFFF)};
    }
    /// The point as a mouse message carries it: x in the low word.
    LPARAM ToParam() const { return MAKELPARAM(x, y); }

    constexpr CPoint operator+(CPoint other) const { return CPoint(x + other.x, y + other.y); }
    constexpr CPoint operator-(CPoint other) const { return CPoint(x - other.x, y - other.y); }
    constexpr CPoint operator-() const { return CPoint(-x, -y); }
    constexpr bool operator==(const CPoint& other) const { return x == other.x && y == other.y; }
};

struct CSize : SIZE
{
    constexpr CSize() : SIZE{} {}
    constexpr CSize(int width, int height) : SIZE{width, height} {}
    constexpr CSize(const SIZE& size) : SIZE(size) {}

    constexpr bool operator==(const CSize& other) const { return cx == other.cx && cy == other.cy; }
};

/// The right and the bottom edge lie outside the rectangle.
struct CRect : RECT
{
    constexpr CRect() : RECT{} {}
    constexpr CRect(int leftEdge, int topEdge, int rightEdge, int bottomEdge)
        : RECT{leftEdge, topEdge, rightEdge, bottomEdge}
    {
    }
    constexpr CRect(CPoint corner, CSize size) : RECT{corner.x, corner.y, corner.x + size.cx, corner.y + size.cy} {}
    constexpr CRect(const RECT& rect) : RECT(rect) {}

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr CSize Size() const { return {Width(), Height()}; }
    constexpr CPoint TopLeft() const { return CPoint(left, top); }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }

    constexpr bool Contains(CPoint point) const
    {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }

    /// The rectangle moved by `offset`.
    constexpr CRect operator+(CPoint offset) const
    {
        return CRect(left + offset.x, top + offset.y, right + offset.x, bottom + offset.y);
    }
    constexpr CRect operator-(CPoint offset) const { return *this + -offset; }

    /// The rectangle with each edge moved inward by that edge of `margins`.
    constexpr CRect Deflated(const CRect& margins) const
    {
        return CRect(left + margins.left, top + margins.top, right - margins.right, bottom - margins.bottom);
    }

    /// The rectangle with every coordinate within `limit` of the origin.
    constexpr CRect Limited(LONG limit) const
    {
        const auto within = [limit](LONG value) { return std::clamp(value, -limit, limit); };
        return CRect(within(left), within(top), within(right), within(bottom));
    }

    constexpr bool operator==(const CRect& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
};

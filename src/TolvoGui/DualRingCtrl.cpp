/*
 * Keeps two axis values and one pixel position in step and shows them as a crosshair over a
 * blended picture. Setters, range changes, resizing and the reset go from the values to the point;
 * a click or drag goes from the point to the values. Both ways end in `Blend`, which mixes the
 * picture anew and requests a repaint. Only mouse actions notify the parent, so the parent can
 * call the setters from its handler without causing another message.
 */
#include "TolvoGui/DualRingCtrl.h"

namespace
{
constexpr int kCrossArm = 3;
constexpr int kLineGap = 10;
} // namespace

float CDualRingCtrl::TAxis::Fraction() const
{
    // Taken in `double`, because the difference of two extreme `int` limits would overflow. Equal
    // limits give 0 instead of a division by zero.
    const double range = static_cast<double>(max) - min;
    return range == 0 ? 0 : std::clamp(static_cast<float>((static_cast<double>(value) - min) / range), 0.0f, 1.0f);
}

int CDualRingCtrl::TAxis::Offset(int pixels) const
{
    return static_cast<int>(static_cast<float>(pixels - 1) * Fraction());
}

// The inverse of `Offset`. For a range of 0 to 200 on 101 pixels, offset 25 gives 25 * 200 / 100 =
// 50, and the last pixel, offset 100, gives exactly 200. The 64-bit range keeps the product from
// overflowing.
void CDualRingCtrl::TAxis::MoveTo(int offset, int pixels)
{
    // A single pixel cannot tell one value from another.
    if (pixels > 1)
        value = static_cast<int>(min + offset * (int64_t{max} - min) / (pixels - 1));
}

void CDualRingCtrl::Setup(const CDIB* first, const CDIB* second, const CRect& rect, COLORREF crossColour,
                          uint32_t style)
{
    m_crossPen = MakePen(1, crossColour);
    m_linePen = MakePen(1, MixColors(crossColour, 0, 50));
    m_style = style;
    m_picture.PrepareImages(first, second, rect, style);
    // Has to follow `PrepareImages`, since it ends in a blend of those images.
    UpdatePointFromValues();
}

void CDualRingCtrl::PlaceInDialogFrame(const CRect& rect, bool repaint)
{
    PlaceControl(*this, rect, Placement::DialogFrame, repaint);
}

void CDualRingCtrl::PlaceInBorder(const CRect& rect, bool repaint)
{
    PlaceControl(*this, rect, Placement::Border, repaint);
}

void CDualRingCtrl::SetXRange(int min, int max, int defaultValue)
{
    m_x = {min, max, defaultValue, defaultValue};
    UpdatePointFromValues();
}

void CDualRingCtrl::SetYRange(int min, int max, int defaultValue)
{
    m_y = {min, max, defaultValue, defaultValue};
    UpdatePointFromValues();
}

void CDualRingCtrl::SetAxis(TAxis& axis, int value)
{
    if (value == axis.value)
        return;
    // In a range of 0 to 100, a value of 150 is stored as 100.
    axis.value = std::min(std::max(value, axis.min), axis.max);
    UpdatePointFromValues();
}

void CDualRingCtrl::ShowContent()
{
    m_visible = true;
    ShowWindow(SW_SHOW);
    Invalidate();
}

void CDualRingCtrl::HideContent()
{
    m_visible = false;
    // Uncovering the parent for a moment makes it paint over the pad's last picture.
    ShowWindow(SW_HIDE);
    ShowWindow(SW_SHOW);
    Invalidate();
}

void CDualRingCtrl::UpdatePointFromValues()
{
    const CRect area = GetClientRect();
    // Y is mirrored because client coordinates grow downwards: at a height of 101, the minimum
    // lies at y = 100 and the maximum at y = 0.
    m_point = CPoint(m_x.Offset(area.Width()), area.bottom - 1 - m_y.Offset(area.Height()));
    Blend();
}

void CDualRingCtrl::UpdateValuesFromPoint()
{
    const CRect area = GetClientRect();
    m_x.MoveTo(m_point.x, area.Width());
    m_y.MoveTo(area.bottom - 1 - m_point.y, area.Height());
    Blend();
    Notify();
}

void CDualRingCtrl::Blend()
{
    m_picture.Blend(m_x.Fraction(), m_y.Fraction());
    Invalidate();
}

void CDualRingCtrl::Notify() const
{
    // The message is posted, so the values may have moved on when the parent handles it.
    PostToParent(WM_DUALRING_CHANGED, reinterpret_cast<WPARAM>(this), 0);
}

LRESULT CDualRingCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_PAINT:
        OnPaint();
        return 0;
    // The point is in pixels and has to be worked out again for the new size; the values stay.
    case WM_SIZE:
        UpdatePointFromValues();
        break;
    case WM_LBUTTONDOWN:
        OnLButtonDown(CPoint::FromParam(lParam));
        break;
    case WM_MOUSEMOVE:
        OnDrag(CPoint::FromParam(lParam));
        break;
    case WM_LBUTTONUP:
        ReleaseMouse(*this);
        PostToParent(message, wParam, lParam);
        [[fallthrough]];
    // Also ends the drag when another window takes the capture and no button release arrives.
    case WM_CAPTURECHANGED:
        m_dragging = false;
        break;
    case WM_LBUTTONDBLCLK:
        ResetToDefaults();
        PostToParent(message, wParam, lParam);
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

CPoint CDualRingCtrl::Clamped(CPoint point) const
{
    const CRect area = GetClientRect();
    // `right` and `bottom` lie just outside the area. At a width of 100, x = 120 becomes 99 and x
    // = -5 becomes 0.
    return CPoint(std::max(std::min(point.x, area.right - 1), area.left),
                  std::max(std::min(point.y, area.bottom - 1), area.top));
}

void CDualRingCtrl::OnLButtonDown(CPoint point)
{
    SetCapture();
    m_dragging = true;
    m_point = Clamped(point);
    UpdateValuesFromPoint();
}

void CDualRingCtrl::OnDrag(CPoint point)
{
    // Compares the clamped position, so moving further outside the pad past the same edge pixel
    // neither blends nor notifies again.
    if (!m_dragging || Clamped(point) == m_point)
        return;
    m_point = Clamped(point);
    UpdateValuesFromPoint();
}

void CDualRingCtrl::ResetToDefaults()
{
    m_x.value = m_x.defaultValue;
    m_y.value = m_y.defaultValue;
    UpdatePointFromValues();
    Notify();
}

void CDualRingCtrl::OnPaint()
{
    // Created even for hidden content, because beginning the paint validates the window; without
    // that, Windows would keep sending `WM_PAINT`.
    const CPaintDC dc(Handle());
    if (!m_visible)
        return;
    m_picture.Display().DrawAt(dc);
    DrawCrosshair(dc, GetClientRect());
}

void CDualRingCtrl::DrawCrosshair(HDC dc, const CRect& area) const
{
    const auto beside = [this](int dx, int dy) { return Clamped(m_point + CPoint(dx, dy)); };
    const CSelection cross(dc, m_crossPen);
    // A GDI line leaves out its end pixel, so the extra 1 gives both arms the same length.
    DrawLine(dc, beside(-kCrossArm, 0), beside(kCrossArm + 1, 0));
    DrawLine(dc, beside(0, -kCrossArm), beside(0, kCrossArm + 1));
    if (!(m_style & PadStyle::MaskBlend))
        return;

    const CSelection lines(dc, m_linePen);
    // Near an edge the gap is clamped: at x = 5 this line runs from 0 to 0 and vanishes.
    DrawLine(dc, CPoint(area.left, m_point.y), beside(-kLineGap, 0));
    DrawLine(dc, CPoint(area.right, m_point.y), beside(kLineGap, 0));
    DrawLine(dc, CPoint(m_point.x, area.top), beside(0, -kLineGap));
    DrawLine(dc, CPoint(m_point.x, area.bottom), beside(0, kLineGap));
}

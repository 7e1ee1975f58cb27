#include "TolvoGui/TilKnob.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr int kSpinCornerSize = 18;

// Milliseconds between the steps of a spin: one long pause, then ever faster.
constexpr int kFirstSpinPeriod = 400;
constexpr int kSlowSpinPeriod = 100;
constexpr int kFastSpinPeriod = 10;

double SweepInRadians(bool fullCircle)
{
    return std::numbers::pi * (fullCircle ? 2 : 5.0 / 3);
}
} // namespace

double KnobAngleToFraction(double dx, double dy, bool fullCircle)
{
    return dx == 0 && dy == 0 ? 0.5 : 0.5 + std::atan2(dx, -dy) / SweepInRadians(fullCircle);
}

void CTilKnob::HandleMouse(UINT message, WPARAM keys, CPoint point)
{
    switch (message)
    {
    case WM_LBUTTONDOWN:
        OnLButtonDown(point);
        break;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(keys, point);
        break;
    case WM_MOUSEMOVE:
        if ((keys & MK_LBUTTON) && m_drag != Drag::None && HasCapture())
            OnDrag(point);
        break;
    case WM_LBUTTONUP:
        ReleaseMouse(*this);
        KillTimer(GetId());
        PostToParent(message, keys, point.ToParam());
        break;
    case WM_RBUTTONDOWN:
        Notify();
        break;
    }
}

void CTilKnob::OnLButtonDown(CPoint point)
{
    m_lastPoint = point;
    if (std::abs(m_value - m_setup.defaultValue) > 1)
        m_previousValue = m_value;
    SetCapture();

    const CRect client = GetClientRect();
    const int height = client.bottom - point.y;
    if (Has(KnobStyle::SpinCorners) && height + point.x < kSpinCornerSize)
        StartSpinning(-1);
    else if (Has(KnobStyle::SpinCorners) && height + client.right - point.x < kSpinCornerSize)
        StartSpinning(1);
    else
        m_drag = Drag::Pressed;
}

void CTilKnob::OnLButtonDblClk(WPARAM keys, CPoint point)
{
    const int width = GetClientRect().Width();
    if (point.x < width / 4 || point.x > 3 * width / 4)
    {
        OnLButtonDown(point);
        return;
    }
    SetValue(std::abs(m_value - m_setup.defaultValue) <= 1 ? m_previousValue : m_setup.defaultValue);
    Notify();
    PostToParent(WM_LBUTTONDBLCLK, keys, point.ToParam());
}

void CTilKnob::OnDrag(CPoint point)
{
    if (!Has(KnobStyle::AngularDrag) || m_setup.maxValue <= 0)
        m_value += (m_lastPoint.y - point.y) + (point.x - m_lastPoint.x);
    else if (!FollowAngle(point))
        return;

    m_lastPoint = point;
    SetValue(ClampedValue());
    Notify();
    if (Has(KnobStyle::RepaintAtOnce))
        RedrawWindow();
}

/// False while the drag is still getting the cursor to where the pointer is.
bool CTilKnob::FollowAngle(CPoint point)
{
    const int radius = GetClientRect().Height() / 2;
    const CPoint centre(radius, radius);
    if (m_drag == Drag::Pressed)
    {
        m_drag = Drag::CursorPlaced;
        PlaceCursorOnRim(centre, radius - 1);
        return false;
    }
    if (std::exchange(m_drag, Drag::Following) == Drag::CursorPlaced)
        return false;

    // Following only what is near keeps the pointer from jumping across the gap at the bottom.
    const bool fullCircle = Has(KnobStyle::FullCircle);
    const double fraction = KnobAngleToFraction(point.x - centre.x, point.y - centre.y, fullCircle);
    if (fullCircle || std::abs(static_cast<double>(m_value) / m_setup.maxValue - fraction) < 0.5)
        m_value = static_cast<int>(m_setup.maxValue * fraction);
    return true;
}

void CTilKnob::PlaceCursorOnRim(CPoint centre, int radius) const
{
    const double fraction = static_cast<double>(m_value) / m_setup.maxValue;
    const double angle = (fraction - 0.5) * SweepInRadians(Has(KnobStyle::FullCircle));
    const CPoint spoke(static_cast<int>(std::sin(angle) * radius), -static_cast<int>(std::cos(angle) * radius));
    const CPoint target = ClientToScreen(centre + spoke);
    SetCursorPos(target.x, target.y);
}

void CTilKnob::StartSpinning(int direction)
{
    m_spinDirection = direction;
    m_spinPeriod = kFirstSpinPeriod;
    StepValue(direction);
    SetTimer(GetId(), m_spinPeriod);
}

void CTilKnob::OnSpinTimer()
{
    StepValue(m_spinDirection);
    m_spinPeriod = std::clamp(m_spinPeriod - 1, kFastSpinPeriod, kSlowSpinPeriod);
    SetTimer(GetId(), m_spinPeriod);
}

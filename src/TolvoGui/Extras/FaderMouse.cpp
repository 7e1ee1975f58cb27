#include "TolvoGui/Extras/Fader.h"

namespace
{
/// A thumb that is thinner is easier to catch by that much on each side.
constexpr int kThinThumb = 7;
constexpr int kCatchMargin = 3;
constexpr double kFineDragShare = 0.1;
} // namespace

void TH_Fader::HandleInput(UINT message, WPARAM wParam, LPARAM lParam)
{
    const CPoint point = CPoint::FromParam(lParam);
    switch (message)
    {
    case WM_LBUTTONDOWN:
        OnLButtonDown(point, wParam & MK_SHIFT);
        break;
    case WM_MOUSEMOVE:
        if (m_dragging)
            OnDrag(point, wParam & MK_SHIFT);
        break;
    case WM_LBUTTONUP:
        SendToParent(IsHorizontal() ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, m_value),
                     reinterpret_cast<LPARAM>(Handle()));
        ReleaseMouse(*this);
        PostToParent(message, wParam, lParam);
        break;
    case WM_LBUTTONDBLCLK:
        if (IsOnThumb(point))
            ToggleDefault();
        PostToParent(message, wParam, lParam);
        break;
    case WM_RBUTTONUP:
        SendCommand(GetParent(), Handle(), m_setup.id, BN_UNI_RIGHT_CLICKED);
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (message == WM_KEYUP || !(HIWORD(lParam) & KF_REPEAT))
            SendToParent(message, wParam, lParam);
        break;
    case WM_WHEEL_STEP:
        StepPosition(WheelSteps(wParam));
        break;
    }
}

bool TH_Fader::IsOnThumb(CPoint point) const
{
    const CRect thumb = GetThumbRect();
    const int across = thumb.Width() < kThinThumb ? -kCatchMargin : 0;
    const int down = thumb.Height() < kThinThumb ? -kCatchMargin : 0;
    return Has(FaderStyle::Meter) || thumb.Deflated({across, down, across, down}).Contains(point);
}

void TH_Fader::OnLButtonDown(CPoint point, bool fine)
{
    if (Has(FaderStyle::Jump) || IsOnThumb(point))
    {
        StartDrag(point);
        return;
    }

    const int thumb = PixelOfValue(m_value);
    const int ahead = IsHorizontal() ? point.x - thumb : thumb - point.y;
    if (std::abs(ahead) > PixelMin())
        StepPosition((ahead > 0 ? 1 : -1) * (fine ? 1 : m_pageStep));
}

void TH_Fader::StartDrag(CPoint point)
{
    SetCapture();
    m_dragging = true;
    m_lastPoint = point;
    m_dragPosition = PixelOfValue(m_value);
    if (!Has(FaderStyle::Jump))
        return;

    SendCommand(m_owner, Handle(), m_setup.id, BN_UNI_PRESSED);
    if (IsHorizontal() && PixelMax() > 0)
    {
        m_dragPosition = point.x;
        SetValueQuiet(Clamped(GetMin() + point.x * (int64_t{GetMax()} - GetMin()) / PixelMax()));
        Notify(SB_LINEUP);
    }
}

void TH_Fader::OnDrag(CPoint point, bool fine)
{
    const CPoint moved = point - std::exchange(m_lastPoint, point);
    const int along = !IsHorizontal() ? moved.y : Has(FaderStyle::Meter) ? moved.x - moved.y : moved.x;
    if (along == 0)
        return;

    m_dragPosition += fine ? along * kFineDragShare : along;
    SetValueQuiet(Snapped(ValueOfPixel(m_dragPosition)));
    Notify(m_dragPosition >= PixelMax() ? SB_TOP : m_dragPosition <= PixelMin() ? SB_BOTTOM : SB_LINEUP);
    if (Has(FaderStyle::RepaintAtOnce))
        RedrawWindow();
}

void TH_Fader::EndDrag()
{
    if (!std::exchange(m_dragging, false))
        return;
    SendCommand(m_owner, Handle(), m_setup.id, BN_UNI_RELEASED);
    if (Has(FaderStyle::Jump) && IsHorizontal())
        SetPosition(m_setup.defaultValue, true);
}

void TH_Fader::ToggleDefault()
{
    if (m_value == m_setup.defaultValue)
    {
        SetPosition(m_previousValue, true);
        return;
    }
    m_previousValue = m_value;
    SetPosition(m_setup.defaultValue, true);
}

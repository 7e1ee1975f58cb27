#include "TolvoGui/UniButton.h"

namespace
{
constexpr int kFastRepeatPeriod = 30;

/// Repeating gains a millisecond a tick, and leaps ahead at a few points.
int NextRepeatPeriod(int period)
{
    constexpr std::pair<int, int> kLeaps[] = {{150, 110}, {100, 70}, {65, 45}, {25, 20}};
    --period;
    for (const auto& [from, to] : kLeaps)
    {
        if (period == from)
            return to;
    }
    return std::max(period, 0);
}
} // namespace

bool TH_UniButton::HandleMouse(UINT message, CPoint point)
{
    switch (message)
    {
    case WM_LBUTTONDOWN:
        OnLButtonDown(point);
        return true;
    case WM_LBUTTONUP:
        OnLButtonUp(point);
        return true;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(point);
        return true;
    case WM_RBUTTONDOWN:
        OnRButtonDown(point);
        return true;
    case WM_RBUTTONUP:
        OnRButtonUp(point);
        return true;
    default:
        return false;
    }
}

bool TH_UniButton::IsInActiveArea(CPoint point) const
{
    return GetButtonRect().Deflated(CRect(0, 0, m_activeDeflate.cx, m_activeDeflate.cy)).Contains(point);
}

void TH_UniButton::Press()
{
    SetCapture();
    m_captured = m_pressed = true;
    Invalidate(false);
    UpdateWindow();
}

void TH_UniButton::OnLButtonDown(CPoint point)
{
    if (Has(ButtonStyle::IgnoreMouse) || !GetButtonRect().Contains(point))
        return;

    const bool active = IsInActiveArea(point);
    if (active)
        Press();
    Notify(BN_UNI_PRESSED);

    if (active && Has(ButtonStyle::AutoRepeat | ButtonStyle::FastRepeat))
    {
        m_repeatPeriod = Has(ButtonStyle::FastRepeat) ? kFastRepeatPeriod : kFirstRepeatPeriod;
        SetTimer(GetId(), m_repeatPeriod);
    }
}

void TH_UniButton::OnLButtonUp(CPoint point)
{
    if (Has(ButtonStyle::IgnoreMouse) || !m_captured || !IsInActiveArea(point))
        return;

    StopRepeating();
    ReleaseMouse(*this);
    m_pressed = m_toggledOn = Has(ButtonStyle::Toggle) && !m_toggledOn;
    Invalidate(false);
    UpdateWindow();

    // Either notification may be the end of this object.
    const HWND parent = GetParent();
    const HWND window = Handle();
    const UINT id = GetId();
    SendCommand(parent, window, id, BN_UNI_RELEASED);
    SendCommand(parent, window, id, BN_CLICKED);
}

void TH_UniButton::OnLButtonDblClk(CPoint point)
{
    if (Has(ButtonStyle::IgnoreMouse) || !IsInActiveArea(point))
        return;
    Press();
    Notify(BN_DOUBLECLICKED);
}

void TH_UniButton::OnRButtonDown(CPoint point)
{
    if (!IsInActiveArea(point))
        return;
    SetCapture();
    m_rightHeld = true;
}

void TH_UniButton::OnRButtonUp(CPoint point)
{
    if (!m_rightHeld || !IsInActiveArea(point))
        return;
    ReleaseMouse(*this);
    m_rightHeld = false;
    Notify(BN_UNI_RIGHT_CLICKED);
}

// The button holds the mouse for as long as it is over it: that is how it learns that the mouse has left.
void TH_UniButton::OnMouseMove(CPoint point, bool leftDown)
{
    const HWND under = WindowFromPoint(ClientToScreen(point));
    const bool covered = under && under != Handle() && under != GetParent();
    if (covered || !IsInActiveArea(point))
    {
        ReleaseMouse(*this);
    }
    else
    {
        if (!HasCapture())
            SetCapture();
        m_captured = true;
        if (!leftDown)
            m_hovering = true;
        else if (!Has(ButtonStyle::IgnoreMouse))
            m_pressed = true;
    }
    InvalidateRect(GetButtonRect(), false);
    PostMouseMove(*this, GetId(), point);
}

/// Ends hovering, and cancels a press that left the button or lost the mouse to another window.
void TH_UniButton::OnCaptureChanged()
{
    m_captured = m_hovering = false;
    m_pressed = m_toggledOn;
    Invalidate(false);
    StopRepeating();
}

void TH_UniButton::OnFocusChanged(bool focused)
{
    if (Has(ButtonStyle::ShowFocus))
        SetFocused(focused);
    if (!focused)
        KillTimer(GetId());
}

void TH_UniButton::OnRepeatTimer()
{
    PostToParent(WM_COMMAND, MAKEWPARAM(GetId(), BN_CLICKED), reinterpret_cast<LPARAM>(Handle()));
    m_repeatPeriod = NextRepeatPeriod(m_repeatPeriod);
    SetTimer(GetId(), m_repeatPeriod);
}

void TH_UniButton::StopRepeating()
{
    KillTimer(GetId());
    m_repeatPeriod = kFirstRepeatPeriod;
}

void TH_UniButton::Notify(WORD code) const
{
    SendCommand(GetParent(), Handle(), GetId(), code);
}

#include "Editor/DspToolTip.h"

namespace
{
constexpr UINT_PTR kHideTimer = 0x0BF83A13;
} // namespace

CDsp_ToolTip::~CDsp_ToolTip()
{
    if (!Handle())
        return;

    KillTimer(kHideTimer);
    MSG pending{};
    PeekMessageA(&pending, Handle(), WM_TIMER, WM_TIMER, PM_REMOVE);
}

bool CDsp_ToolTip::EnsureCreated()
{
    return Handle() || Create(nullptr);
}

bool CDsp_ToolTip::ShowToolTip(const char* text, const CPoint* point, unsigned flags)
{
    if (!text || (m_text == text && !m_alwaysShow) || !EnsureCreated())
        return false;

    HideToolTip();
    if (!CKW_ToolTip::ShowToolTip(text, point, flags))
        return false;

    if (!m_alwaysShow)
        SetTimer(kHideTimer, m_hideDelayMs);
    RedrawWindow();
    m_text = text;
    return true;
}

bool CDsp_ToolTip::HideToolTip()
{
    if (!IsWindowVisible())
        return false;

    KillTimer(kHideTimer);
    StopToolTip();
    m_text.clear();
    return true;
}

void CDsp_ToolTip::UpdateToolTip(CPoint point, const char* text)
{
    StopTimer();
    StartTimer();

    const bool showing = IsWindowVisible();
    if (!text || (showing && m_text == text))
        return;

    SetText(text);
    if (showing && !m_alwaysShow)
        RedrawWindow();
    else
        ShowToolTip(text, &point, 0);
}

void CDsp_ToolTip::SetOptions(int hideDelayMs, bool alwaysShow)
{
    m_hideDelayMs = hideDelayMs;
    m_alwaysShow = alwaysShow;
}

void CDsp_ToolTip::OnTimer(UINT_PTR id)
{
    if (id == kHideTimer)
        HideToolTip();
    CKW_ToolTip::OnTimer(id);

    // A tip that went with the cursor must be able to come back with the same text.
    if (!IsWindowVisible())
        m_text.clear();
}

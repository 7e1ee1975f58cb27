#pragma once

#include "Platform/ToolTip.h"

#include <string>

/// A rack module's tool tip: it hides itself after a moment, and does not show again the text that it is showing.
class CDsp_ToolTip : public CKW_ToolTip
{
public:
    ~CDsp_ToolTip() override;

    /// Creates the window unless it exists; false when that fails.
    bool EnsureCreated();

    bool ShowToolTip(const char* text, const CPoint* point, unsigned flags) override;
    /// False when no tip was showing.
    bool HideToolTip();
    /// Shows the text at a point of the screen or, while a tip is showing, changes its text.
    void UpdateToolTip(CPoint point, const char* text);

    /// With `alwaysShow` a tip stays until it is hidden, and an unchanged text is shown anew.
    void SetOptions(int hideDelayMs, bool alwaysShow);

protected:
    void OnTimer(UINT_PTR id) override;

private:
    std::string m_text;
    int m_hideDelayMs = 100;
    bool m_alwaysShow = false;
};

#pragma once

#include "Platform/Window.h"

/// A small window that shows a text beside a point of the screen, and never takes the focus or the mouse.
class CKW_ToolTip : public CWnd
{
public:
    /// A flag of `ShowToolTip`: the tip stands at the cursor, whatever the point.
    static constexpr unsigned kAtCursor = 0x4;

    /// Creates the hidden window.
    bool Create(CWnd* owner);

    /// Shows the text at the point, or at the cursor without one. False without a window or a text.
    virtual bool ShowToolTip(const char* text, const CPoint* point, unsigned flags);
    void StopToolTip();

    /// While this timer runs, a tip goes once the cursor has left the place where the timer started.
    void StartTimer();
    void StopTimer();

protected:
    virtual void OnTimer(UINT_PTR id);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CSize MeasureTip() const;
    void Paint();

    CPoint m_watchedCursor;
};

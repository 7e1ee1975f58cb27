#pragma once

#include "TolvoGui/Control.h"
#include "TolvoGui/PadPicture.h"

/// A pad on which a crosshair sets two values at once; larger Y values lie higher. Each change by the mouse posts the
/// parent `WM_DUALRING_CHANGED`; the setters do not. Its window comes from `Create` with `kControlWindowStyle`.
class CDualRingCtrl : public CWnd
{
public:
    /// `rect` is where the pad lies in the two panel images; `style` holds `PadStyle` flags.
    void Setup(const CDIB* first, const CDIB* second, const CRect& rect, COLORREF crossColour, uint32_t style);
    void PlaceInDialogFrame(const CRect& rect, bool repaint = false);
    void PlaceInBorder(const CRect& rect, bool repaint = false);

    // These also move the value to the default.
    void SetXRange(int min, int max, int defaultValue);
    void SetYRange(int min, int max, int defaultValue);

    void SetX(int value) { SetAxis(m_x, value); }
    void SetY(int value) { SetAxis(m_y, value); }
    int GetX() const { return m_x.value; }
    int GetY() const { return m_y.value; }

    void ShowContent();
    /// Lets the parent's background show. The pad still takes the mouse.
    void HideContent();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct TAxis
    {
        int min = 0;
        int max = 1;
        int defaultValue = 0;
        int value = 0;

        float Fraction() const;
        /// The distance from the start, on a side of that many pixels.
        int Offset(int pixels) const;
        void MoveTo(int offset, int pixels);
    };

    void SetAxis(TAxis& axis, int value);
    void UpdatePointFromValues();
    void UpdateValuesFromPoint();
    void Blend();
    void Notify() const;

    CPoint Clamped(CPoint point) const;
    void OnLButtonDown(CPoint point);
    void OnDrag(CPoint point);
    void ResetToDefaults();
    void OnPaint();
    void DrawCrosshair(HDC dc, const CRect& area) const;

    CPadPicture m_picture;
    uint32_t m_style = 0;
    CPen m_crossPen = MakePen(1, RGB(10, 200, 10));
    CPen m_linePen = MakePen(1, RGB(255, 0, 0));
    TAxis m_x;
    TAxis m_y;
    CPoint m_point;
    bool m_dragging = false;
    bool m_visible = true;
};

#pragma once

#include "Platform/Dialog.h"
#include "TolvoGui/DIBPal.h"

/// A dialog that takes the size of one image and paints its frame and its client area from it. It passes turns of the
/// wheel to the control under the cursor, as `WM_WHEEL_STEP`.
class CBitmapDialog : public CDialog
{
public:
    using CDialog::CDialog;

    /// The images stay the caller's; the second is for the controls. A `draggable` dialog moves with its client area.
    void SetBitmaps(const CDIB* background, const CDIB* second, bool draggable);

    /// The same with two BMP files of the bitmaps folder, named without extension. False, and no change of images,
    /// unless both load.
    bool LoadBitmaps(const char* backgroundName, const char* secondName, bool draggable);

    /// Reads a file of the bitmaps folder, whose name may begin with that of the folder; null when that fails.
    static std::unique_ptr<CDIB> LoadBitmapFile(std::string_view name, std::unique_ptr<CDIBPal>* palette = nullptr);

    /// Cuts the window to the polygon that a skin section gives in "NumPoints" and "Point_0" onwards. With fewer than
    /// four points, or with one missing, the window stays as it is.
    void ApplySkinOutline(const char* section);

protected:
    bool OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    const CDIB* Background() const { return m_background; }
    const CDIB* SecondImage() const { return m_second; }
    void EnableDragging(bool enable) { m_draggable = enable; }

private:
    void OnNcPaint() const;
    void OnEraseBkgnd(HDC dc) const;
    void OnLButtonDown(CPoint point);
    static void OnMouseWheel(int delta);

    const CDIB* m_background = nullptr;
    const CDIB* m_second = nullptr;
    std::unique_ptr<CDIB> m_loadedBackground;
    std::unique_ptr<CDIB> m_loadedSecond;
    bool m_draggable = false;
    std::optional<CPoint> m_dragStart;
};

/*
 * Places skinned controls, reads their properties from the skin and passes their mouse events on
 * to the parent. CreateSkinWindow creates a control first and then moves it to its rectangle
 * through PlaceControl, which takes off the frame width from GetFrameWidth. The remaining
 * functions are independent helpers for text, pixels and recolouring.
 */
#include "TolvoGui/Control.h"

#include "Platform/GuiLibrary.h"
#include "TolvoGui/Skin.h"

namespace
{
constexpr size_t kMaxKeyLength = 254;
constexpr int kMaxTextHeight = 99;
constexpr int kCoarseWheelSteps = 10;

int SystemMetricOr(int index, int fallback)
{
    // The system answers 0 when it fails, so 0 can't be told from a real width and gives the
    // fallback.
    const int value = GetSystemMetrics(index);
    return value != 0 ? value : fallback;
}
} // namespace

int GetFrameWidth(Placement placement, HWND parent)
{
    // A null parent counts as one with a frame.
    const bool frameless = parent && (GetWindowLongA(parent, GWL_STYLE) & WS_CHILD);
    switch (placement)
    {
    case Placement::DialogFrame:
        return SystemMetricOr(SM_CXDLGFRAME, StandardDlgBorderWidth);
    case Placement::Border:
        return SystemMetricOr(SM_CXBORDER, 1);
    case Placement::AutoBorder:
        return frameless ? 0 : GetFrameWidth(Placement::Border);
    case Placement::AutoFrame:
        return frameless ? 0 : StandardDlgBorderWidth;
    case Placement::StandardFrame:
        break;
    }
    return StandardDlgBorderWidth;
}

void PlaceControl(CWnd& control, const CRect& rect, Placement placement, bool repaint)
{
    const int frame = GetFrameWidth(placement, control.GetParent());
    // Subtracting a point moves the rectangle and keeps its size: with a frame of 3, a left edge
    // of 10 becomes 7.
    control.MoveWindow(rect - CPoint(frame, frame), repaint);
}

std::optional<CRect> CreateSkinWindow(CStatic& control, const TSkinContext& skin, const char* key, UINT id,
                                      Placement placement, DWORD windowStyle)
{
    control.Create("", windowStyle, kUnplacedRect, skin.parent, id);

    CRect rect;
    // The window exists by now, so an empty answer means that it has no place, not that there is
    // no control.
    if (!ReadSkinRect(skin.section, key, rect))
        return std::nullopt;
    PlaceControl(control, rect + skin.offset, placement);
    // The answer includes the skin's offset but not the shift by the frame, so it differs from
    // where the window was moved.
    return rect + skin.offset;
}

std::string PropertyKey(const char* key, const char* property)
{
    const std::string composed = std::string(key) + property;
    // A key ends at the first equals sign, so none can hold one.
    return composed.size() <= kMaxKeyLength ? composed : "=";
}

std::optional<int> ReadTextHeight(const char* section, const char* key, int fallback)
{
    TSkinValues values;
    if (!ReadSkinValues(section, PropertyKey(key, "Height").c_str(), values))
        return std::nullopt;
    // Heights from 1 to 99 count; 0 or 100 gives the fallback.
    return values[0] >= 1 && values[0] <= kMaxTextHeight ? values[0] : fallback;
}

void SendCommand(HWND receiver, HWND control, UINT id, WORD code)
{
    if (receiver)
        SendMessageA(receiver, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

void PostMouseMove(const CWnd& control, UINT id, CPoint point)
{
    control.PostToParent(WM_STATIC_MOUSEMOVE, id, MAKELPARAM(point.y, point.x));
}

void ReleaseMouse(const CWnd& control)
{
    if (control.HasCapture())
        ReleaseCapture();
}

bool IsShiftDown()
{
    return GetAsyncKeyState(VK_SHIFT) < 0;
}

int WheelSteps(WPARAM turn)
{
    // The low word is signed, and its sign alone matters: 120 gives 10 steps, -120 gives -10, and
    // 0 gives none.
    const auto delta = static_cast<int16_t>(turn);
    return ((delta > 0) - (delta < 0)) * (IsShiftDown() ? 1 : kCoarseWheelSteps);
}

void CopyParentPixels(const CWnd& control, HDC target, const CRect& area)
{
    CPoint source = area.TopLeft();
    MapWindowPoints(control.Handle(), control.GetParent(), &source, 1);
    BitBlt(target, area.left, area.top, area.Width(), area.Height(), CClientDC(control.GetParent()), source.x, source.y,
           SRCCOPY);
    // GDI may batch the copy; flushing completes it before anyone reads the target's pixels
    // directly.
    GdiFlush();
}

std::string ShortenToFit(HDC dc, const std::string& text, int kept, int maxWidth)
{
    std::string shown = text;
    // With `kept` at 3, "Volume" is tried whole, then as "Vol...", "Vo..." and "V...". The last is
    // returned even if it is still too wide.
    for (; kept >= 1 && MeasureText(dc, shown).cx > maxWidth; --kept)
        shown = text.substr(0, kept) + "...";
    return shown;
}

void CRecolourableImage::Recolor(const TColourChange& change)
{
    // The first call saves the colours and later ones restore them, so changes don't pile up.
    if (m_original.IsEmpty())
        m_original = CDIB(this);
    else
        CDIB::operator=(CDIB(&m_original));
    ModifyColours(change);
}

/*
 * Gives a dialog the look of one bitmap: `OnInitDialog` takes over its size, `OnNcPaint` stretches
 * pieces of it over the frame, and `OnEraseBkgnd` fills the client area. The images are used
 * through plain pointers, which refer either to the caller's objects or to those that
 * `LoadBitmaps` keeps. They have to be set before the dialog is initialised for the size to apply.
 * Dragging starts with a press in the client area and lasts until the capture ends.
 */
#include "TolvoGui/Extras/BitmapDialog.h"

#include "Base/Text.h"
#include "DspDllSpecials/Paths.h"
#include "Platform/GuiLibrary.h"
#include "TolvoGui/Control.h"
#include "TolvoGui/Skin.h"
#include "TolvoGui/SkinBitmaps.h"

#include <array>
#include <vector>

namespace
{
constexpr std::string_view kFolderName = "Bitmaps\\";
constexpr int kFewestOutlinePoints = 4;

/// The top and bottom edges and, beside and below the caption's band, the two sides.
std::array<CRect, 6> FramePieces(CSize size, int edge, int side, int caption)
{
    const auto [width, height] = static_cast<SIZE>(size);
    // For 200 by 100 with edge and side 3 and caption 20, `below` is 23: the left side splits into
    // rows 3 to 23 and 23 to 100. The order of the pieces matters, as `OnNcPaint` pairs those of
    // window and image by index.
    const int below = side + caption;
    return {CRect(0, 0, width, edge),      CRect(edge, height - edge, width - edge, height),
            CRect(0, side, side, below),   CRect(width - side, side, width, below),
            CRect(0, below, side, height), CRect(width - side, below, width, height)};
}

/// Empty unless the skin gives all of the points.
std::vector<POINT> ReadOutline(const char* section)
{
    // The count is a single number, read as the first of a rectangle's four and so found in
    // `left`.
    CRect count;
    ReadSkinRect(section, "NumPoints", count);

    std::vector<POINT> points;
    for (int index = 0; index < count.left; ++index)
    {
        CRect point;
        if (!ReadSkinRect(section, Format("Point_%d", index).c_str(), point))
            return {};
        points.push_back(point.TopLeft());
    }
    return points;
}
} // namespace

void CBitmapDialog::SetBitmaps(const CDIB* background, const CDIB* second, bool draggable)
{
    m_background = background;
    m_second = second;
    m_draggable = draggable;
}

bool CBitmapDialog::LoadBitmaps(const char* backgroundName, const char* secondName, bool draggable)
{
    m_draggable = draggable;
    auto background = LoadBitmapFile(MakePathWithExt(kFolderName, backgroundName, "bmp"));
    auto second = background ? LoadBitmapFile(MakePathWithExt(kFolderName, secondName, "bmp")) : nullptr;
    if (!second)
        return false;

    // Replacing the owners frees the images loaded earlier, to which `m_background` and `m_second`
    // may still point. `SetBitmaps` has to follow at once.
    m_loadedBackground = std::move(background);
    m_loadedSecond = std::move(second);
    SetBitmaps(m_loadedBackground.get(), m_loadedSecond.get(), draggable);
    return true;
}

std::unique_ptr<CDIB> CBitmapDialog::LoadBitmapFile(std::string_view name, std::unique_ptr<CDIBPal>* palette)
{
    // The folder is passed on separately, so "Bitmaps\knob.bmp" is cut to "knob.bmp" here. Case
    // does not matter.
    if (EqualsNoCase(name.substr(0, kFolderName.size()), kFolderName))
        name.remove_prefix(kFolderName.size());
    return LoadDIBFile(std::string(name), GetBitmapsFolder(), palette);
}

void CBitmapDialog::ApplySkinOutline(const char* section)
{
    const std::vector<POINT> outline = ReadOutline(section);
    if (std::ssize(outline) < kFewestOutlinePoints)
        return;

    // The window owns a region that it has accepted.
    CRgn region(CreatePolygonRgn(outline.data(), static_cast<int>(outline.size()), ALTERNATE));
    if (region && SetWindowRgn(Handle(), region, TRUE))
        region.Detach();
}

bool CBitmapDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Sets the size of the whole window, not of the client area, because the frame is painted from
    // the same image. The top left corner stays.
    if (m_background)
        MoveWindow({GetWindowRect().TopLeft(), m_background->GetSize()});
    return true;
}

LRESULT CBitmapDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_NCPAINT:
        OnNcPaint();
        return 0;
    case WM_NCACTIVATE:
        // The default processing would draw the system's frame over ours.
        return TRUE;
    case WM_ERASEBKGND:
        OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return TRUE;
    case WM_LBUTTONDOWN:
        OnLButtonDown(CPoint::FromParam(lParam));
        break;
    case WM_MOUSEMOVE:
        if (!m_draggable || !m_dragStart)
            break;
        // Client coordinates move with the window, so `m_dragStart` needs no update. Pressed at x
        // = 50 and moved to 53, the window shifts by 3 and the cursor is at 50 again.
        MoveWindow(GetWindowRect() + (CPoint::FromParam(lParam) - *m_dragStart));
        return 0;
    case WM_LBUTTONUP:
        ReleaseMouse(*this);
        [[fallthrough]];
    case WM_CAPTURECHANGED:
        m_dragStart.reset();
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CBitmapDialog::OnNcPaint() const
{
    if (!m_background)
        return;

    const int frame = GetFrameWidth(Placement::DialogFrame);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    // The target pieces follow the system's current frame and caption sizes, the source pieces the
    // fixed sizes for which the image is laid out; stretching makes up the difference. A caption
    // metric of 0 falls back to the standard height.
    const auto targets = FramePieces(GetWindowRect().Size(), frame, frame, caption ? caption : StandardCaptionHeight);
    const auto sources = FramePieces(m_background->GetSize(), frame, StandardDlgBorderWidth, StandardCaptionHeight);

    const CWindowDC dc(Handle());
    for (size_t index = 0; index < targets.size(); ++index)
    {
        const CRect& source = sources[index];
        // The source position counts from the image's bottom: at a height of 100, a piece ending
        // at row 23 starts at 77.
        const CPoint fromBottom(source.left, m_background->GetHeight() - source.bottom);
        m_background->StretchDraw(dc, targets[index], {fromBottom, source.Size()});
    }
}

void CBitmapDialog::OnEraseBkgnd(HDC dc) const
{
    if (m_background)
        m_background->Draw(dc, GetClientRect(), {StandardDlgBorderWidth, StandardDlgBorderWidth});
}

void CBitmapDialog::OnLButtonDown(CPoint point)
{
    if (!m_draggable)
        return;
    SetCapture();
    // A set value also serves as the sign that a drag is under way.
    m_dragStart = point;
}

void CBitmapDialog::OnMouseWheel(int delta)
{
    CPoint cursor;
    if (const HWND under = GetCursorPos(&cursor) ? WindowFromPoint(cursor) : nullptr)
        SendMessageA(under, WM_WHEEL_STEP, delta, 0);
}

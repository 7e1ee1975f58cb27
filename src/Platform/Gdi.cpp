#include "Platform/Gdi.h"

CPen MakePen(int width, COLORREF colour)
{
    return CPen(CreatePen(PS_SOLID, width, colour));
}

CBrush MakeBrush(COLORREF colour)
{
    return CBrush(CreateSolidBrush(colour));
}

CFont MakeFont(int height, int weight, const char* face)
{
    return CFont(CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, face));
}

CFont MakeFontWithHeight(HFONT font, int height)
{
    LOGFONTA description{};
    if (!GetObjectA(font, sizeof description, &description))
        return {};
    description.lfHeight = height;
    return CFont(CreateFontIndirectA(&description));
}

int GetFontHeight(HFONT font)
{
    LOGFONTA description{};
    GetObjectA(font, sizeof description, &description);
    return description.lfHeight;
}

CSize GetBitmapSize(HBITMAP bitmap)
{
    BITMAP description{};
    GetObjectA(bitmap, sizeof description, &description);
    return CSize(description.bmWidth, description.bmHeight);
}

CSelection::~CSelection()
{
    if (m_previous)
        SelectObject(m_dc, m_previous);
}

CPaintDC::CPaintDC(HWND window) : m_window(window)
{
    m_dc = BeginPaint(window, &m_paint);
}

CPaintDC::~CPaintDC()
{
    EndPaint(m_window, &m_paint);
}

CClientDC::CClientDC(HWND window) : m_window(window)
{
    m_dc = GetDC(window);
}

CClientDC::~CClientDC()
{
    ReleaseDC(m_window, m_dc);
}

CWindowDC::CWindowDC(HWND window) : m_window(window)
{
    m_dc = GetWindowDC(window);
}

CWindowDC::~CWindowDC()
{
    ReleaseDC(m_window, m_dc);
}

CMemoryDC::CMemoryDC(HDC model)
{
    m_dc = CreateCompatibleDC(model);
}

CMemoryDC::CMemoryDC(HDC model, CSize size) : CMemoryDC(model)
{
    const CClientDC screen(nullptr);
    m_bitmap = CBitmap(CreateCompatibleBitmap(model ? model : screen.Handle(), size.cx, size.cy));
    SelectObject(m_dc, m_bitmap);
}

// The context goes first, which frees the bitmap for its own deletion.
CMemoryDC::~CMemoryDC()
{
    DeleteDC(m_dc);
}

void CMemoryDC::CopyTo(HDC target, const CRect& area) const
{
    BitBlt(target, area.left, area.top, area.Width(), area.Height(), m_dc, area.left, area.top, SRCCOPY);
}

void FillSolidRect(HDC dc, const CRect& rect, COLORREF colour)
{
    FillRect(dc, &rect, MakeBrush(colour));
}

void DrawLine(HDC dc, CPoint from, CPoint to)
{
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
}

CSize MeasureText(HDC dc, std::string_view text)
{
    CSize size;
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    return size;
}

void DrawTextAt(HDC dc, CPoint position, std::string_view text, COLORREF colour)
{
    SetTextColor(dc, colour);
    TextOutA(dc, position.x, position.y, text.data(), static_cast<int>(text.size()));
}

void DrawTextIn(HDC dc, CRect rect, std::string_view text, COLORREF colour, UINT format)
{
    SetTextColor(dc, colour);
    DrawTextA(dc, text.data(), static_cast<int>(text.size()), &rect, format);
}

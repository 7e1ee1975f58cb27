#pragma once

/// Owners of GDI objects and device contexts. Each converts to its handle, so Windows' drawing functions take it as is.

#include "Platform/Geometry.h"

#include <string_view>
#include <utility>

template <typename THandle>
class CGdiObject
{
public:
    CGdiObject() = default;
    /// Takes the handle over.
    explicit CGdiObject(THandle handle) : m_handle(handle) {}
    CGdiObject(CGdiObject&& other) noexcept : m_handle(other.Detach()) {}
    CGdiObject& operator=(CGdiObject&& other) noexcept
    {
        std::swap(m_handle, other.m_handle);
        return *this;
    }
    ~CGdiObject()
    {
        if (m_handle)
            DeleteObject(m_handle);
    }

    THandle Handle() const { return m_handle; }
    operator THandle() const { return m_handle; }

    /// Gives the handle up without deleting it.
    THandle Detach() { return std::exchange(m_handle, nullptr); }

private:
    THandle m_handle = nullptr;
};

using CBitmap = CGdiObject<HBITMAP>;
using CBrush = CGdiObject<HBRUSH>;
using CFont = CGdiObject<HFONT>;
using CPalette = CGdiObject<HPALETTE>;
using CPen = CGdiObject<HPEN>;
using CRgn = CGdiObject<HRGN>;

CPen MakePen(int width, COLORREF colour);
CBrush MakeBrush(COLORREF colour);

/// An upright sans-serif font of the ANSI character set. A negative height is that of the characters, a positive one
/// that of their cells.
CFont MakeFont(int height, int weight, const char* face = "Arial");

/// A font like `font` but for its height; no font when `font` cannot be read.
CFont MakeFontWithHeight(HFONT font, int height);

/// The height that the font was asked for; 0 when it cannot be read.
int GetFontHeight(HFONT font);

/// 0 by 0 without a bitmap.
CSize GetBitmapSize(HBITMAP bitmap);

/// Keeps an object selected into a device context for a scope.
class CSelection
{
public:
    CSelection(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(object ? SelectObject(dc, object) : nullptr) {}
    CSelection(const CSelection&) = delete;
    CSelection& operator=(const CSelection&) = delete;
    ~CSelection();

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

/// What the owners of a device context share.
class CDC
{
public:
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC Handle() const { return m_dc; }
    operator HDC() const { return m_dc; }

protected:
    CDC() = default;
    ~CDC() = default;

    HDC m_dc = nullptr;
};

/// The context for answering `WM_PAINT`.
class CPaintDC : public CDC
{
public:
    explicit CPaintDC(HWND window);
    ~CPaintDC();

private:
    HWND m_window;
    PAINTSTRUCT m_paint{};
};

/// A window's client area; the screen for a null window.
class CClientDC : public CDC
{
public:
    explicit CClientDC(HWND window);
    ~CClientDC();

private:
    HWND m_window;
};

/// A whole window, frame included.
class CWindowDC : public CDC
{
public:
    explicit CWindowDC(HWND window);
    ~CWindowDC();

private:
    HWND m_window;
};

/// An off-screen surface like `model` (the screen when null). Without a size it serves only to measure texts.
class CMemoryDC : public CDC
{
public:
    explicit CMemoryDC(HDC model = nullptr);
    CMemoryDC(HDC model, CSize size);
    ~CMemoryDC();

    /// Copies `area` to the same place of `target`.
    void CopyTo(HDC target, const CRect& area) const;

private:
    CBitmap m_bitmap;
};

void FillSolidRect(HDC dc, const CRect& rect, COLORREF colour);

/// Draws with the selected pen up to, but not including, `to`.
void DrawLine(HDC dc, CPoint from, CPoint to);

/// The size of one line of text in the selected font.
CSize MeasureText(HDC dc, std::string_view text);

/// Draws one line in that colour, which stays the context's text colour.
void DrawTextAt(HDC dc, CPoint position, std::string_view text, COLORREF colour);

/// The same with `DrawText` and its format flags.
void DrawTextIn(HDC dc, CRect rect, std::string_view text, COLORREF colour, UINT format);

#pragma once

#include "Support/Windows/MessageBoxes.h"
#include "Support/Windows/TempFolder.h"
#include "TolvoGui/Control.h"

#include <gtest/gtest.h>

#include <functional>

inline constexpr COLORREF kRed = RGB(200, 0, 0);
inline constexpr COLORREF kGreen = RGB(0, 200, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 200);

/// A 24-bit image with that colour at each column and row, counted from the top left.
CDIB Paint(CSize size, const std::function<COLORREF(int, int)>& colourAt);
CDIB Plain(CSize size, COLORREF colour);
/// Red tells the column and green the row.
CDIB Chart(CSize size);
COLORREF ColourAt(const CDIB& image, int column, int row);
/// The bytes of a BMP file.
std::string Encode(const CDIB& image);

struct TNotice
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;

    bool operator==(const TNotice&) const = default;
};

/// A window on the screen that notes what its controls tell it.
class CListener : public CWnd
{
public:
    CListener();

    /// The messages of that number since the last call for it.
    std::vector<TNotice> Take(UINT message);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::vector<TNotice> m_notices;
};

/// Dispatches whatever is queued, except for the real mouse.
void Pump();
void Mouse(const CWnd& control, UINT message, int x, int y, WPARAM keys = MK_LBUTTON);
void Click(const CWnd& control, int x = 2, int y = 2);
/// What the control shows at that point.
COLORREF Shown(CWnd& control, int x, int y);

/// A skin folder with one "Surface.ini" for all tests, since a process reads that file only once.
class CSkinFixture : public testing::Test
{
protected:
    static constexpr UINT kId = 77;
    static constexpr CSize kSkinSize{200, 150};

    CSkinFixture();
    ~CSkinFixture() override;

    CTempFolder folder;
    CMessageBoxes boxes;
    CListener parent;
    CDIB normal = Plain(kSkinSize, kRed);
    CDIB pressed = Plain(kSkinSize, kGreen);
    TSkinContext skin{&parent, "controls", &normal, &pressed};
};

#pragma once

#include "TolvoGui/Control.h"

namespace LabelStyle
{
inline constexpr uint32_t WindowText = 0x1; ///< Without a text of its own the label starts with the window's.
inline constexpr uint32_t Shadow = 0x2;
inline constexpr uint32_t ParentBackground = 0x4;
inline constexpr uint32_t BlackBackground = 0x8;
inline constexpr uint32_t ColourBackground = 0x10;
inline constexpr uint32_t Notify = 0x20; ///< The label takes the mouse.
inline constexpr uint32_t HandCursor = 0x40;
inline constexpr uint32_t MultiLine = 0x80;
inline constexpr uint32_t NormalWeight = 0x100;
inline constexpr uint32_t NoTicker = 0x400;
} // namespace LabelStyle

struct TLabelSetup
{
    UINT id = static_cast<UINT>(-1);
    std::string text = {};
    int fontHeight = 0;
    COLORREF colour = 0;
    DWORD windowStyle = SS_LEFT; ///< Or `SS_CENTER` or `SS_RIGHT`.
    uint32_t style = 0;
};

/// A text of up to 255 characters on a piece of the skin. A line that is too wide ends in dots and, after a pause,
/// scrolls.
class TH_Static : public CStatic
{
public:
    /// The background is `rect` of the skin, unless the style names another.
    void Setup(const TLabelSetup& setup, const CDIB* skin, const CRect& rect);
    void PlaceInDialogFrame(const CRect& rect, bool repaint = false);

    void SetText(const char* text);
    void SetText(const std::string& text) { SetText(text.c_str()); }
    const std::string& GetText() const { return m_setup.text; }
    /// Copies as much as fits, with a terminator, and answers that length.
    int GetText(char* destination, int size) const;
    void SetInt(int value);
    /// Shows 0 to 4 decimals, or one for any other count. A value just below zero shows as zero.
    void SetFloat(float value, int decimals);

    /// Answers the colour it had.
    COLORREF SetTextColor(COLORREF colour);
    void SetFillColor(COLORREF colour);
    void SetFontHeight(int height);

    /// How many characters of a text of that length have scrolled away, that long into a cycle of the ticker.
    static int ScrolledCharacters(DWORD milliseconds, int length);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static constexpr COLORREF kDefaultFillColour = RGB(128, 128, 128);
    static constexpr UINT_PTR kTickerTimer = 1001;

    bool Has(uint32_t style) const { return (m_setup.style & style) != 0; }
    void OnMouseButton(bool down);
    void OnMouseMove(CPoint point);
    void OnTickerTimer();

    void OnPaint();
    void DrawBackground(HDC dc, const CRect& client);
    void DrawSingleLine(HDC dc, const CRect& client);
    void DrawLines(HDC dc, const CRect& client, COLORREF colour, CPoint shift) const;
    std::string FitText(HDC dc, int width);
    int RunTicker();
    void StopTicker();

    TLabelSetup m_setup;
    CFont m_font;
    COLORREF m_fillColour = kDefaultFillColour;
    std::optional<CDIB> m_image;
    std::optional<CMemoryDC> m_canvas;
    std::optional<CMemoryDC> m_parentPixels;
    bool m_mouseHeld = false;
    bool m_tickerRunning = false;
    DWORD m_tickerStart = 0; ///< When the ticker's cycle began; 0 before the first.
};

/// Lets a label's "Color" and "Height" properties override what is given.
void ReadStaticTextStyle(const char* section, const char* key, COLORREF& colour, int& height);

/// Creates a label at the rectangle of a key. Without the key it stays one pixel large.
void CreateSkinStatic(TH_Static& label, const TSkinContext& skin, const char* key, TLabelSetup setup,
                      Placement placement = Placement::StandardFrame);

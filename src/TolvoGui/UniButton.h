#pragma once

#include "TolvoGui/Control.h"

#include <array>

namespace ButtonStyle
{
inline constexpr uint32_t Toggle = 0x1;
inline constexpr uint32_t WindowText = 0x2; ///< Without a text of its own the button draws the window's.
inline constexpr uint32_t TextShadow = 0x4;
inline constexpr uint32_t SizeToImage = 0x8;
inline constexpr uint32_t FontHeight8 = 0x10; ///< The next six bits stand for the heights 9 to 14; the highest wins.
inline constexpr uint32_t Background = 0x800; ///< As large as the pressed image, over the parent's pixels.
inline constexpr uint32_t AlignBottom = 0x1000;
inline constexpr uint32_t AlignRight = 0x2000;
inline constexpr uint32_t AutoRepeat = 0x4000;
inline constexpr uint32_t Transparent = 0x8000; ///< Only the image, colour-keyed.
inline constexpr uint32_t IgnoreMouse = 0x10000;
inline constexpr uint32_t ShowFocus = 0x20000;
inline constexpr uint32_t PressedTextColour = 0x40000; ///< The highest of the next three bits chooses it.
inline constexpr uint32_t PressedTextBlack = 0x80000;
inline constexpr uint32_t PressedTextWhite = 0x100000;
inline constexpr uint32_t PressedTextGreen = 0x200000;
inline constexpr uint32_t FastRepeat = 0x400000;
inline constexpr uint32_t FormattedText = 0x800000; ///< Drawn by `DrawText`.
inline constexpr uint32_t PressedTextDrop = 0x1000000;
inline constexpr uint32_t TextNotCentred = 0x2000000;
} // namespace ButtonStyle

/// What a button is, apart from its pictures.
struct TButtonSetup
{
    UINT id = 0;
    uint32_t style = 0;
    std::string text = {};
    CRect textMargins = {};
    CPoint textOffset = {};
};

/// Where each of a button's pictures comes from: a skin image or a resource id. Only `normal` is needed.
template <typename TSource>
struct TButtonSources
{
    TSource normal = {};
    TSource pressed = {};
    TSource set1 = {};
    TSource set2 = {};
    TSource disabled = {};
};

/// A push or toggle button painted from bitmaps. A click sends its parent `WM_COMMAND` three times: `BN_UNI_PRESSED`,
/// `BN_UNI_RELEASED` and `BN_CLICKED`. The parent may delete the button while it handles the last two.
class TH_UniButton : public CStatic
{
public:
    /// Cuts `rect` out of each skin. Without a pressed skin the button shows a sunken edge.
    void SetupFromSkin(const TButtonSetup& setup, const TButtonSources<const CDIB*>& skins, const CRect& rect);
    /// Loads whole bitmap resources, and stops at the first that fails.
    void SetupFromResources(const TButtonSetup& setup, const TButtonSources<UINT>& resources, UINT pressedVariant = 0);
    void SetHoverImage(const CDIB* hoverSkin, const CRect& rect);

    void PlaceInDialogFrame(const CRect& rect, bool repaint = false);
    void PlaceInBorder(const CRect& rect, bool repaint = false);

    /// The id given at set-up; 0 before.
    UINT GetId() const { return m_setup.id; }

    /// Only a toggle button has a state.
    void SetState(bool on);
    /// 1 or 0 for a toggle button; -1 for any other, and before set-up.
    int GetState() const;
    bool IsPressed() const { return m_pressed; }

    /// Makes the button draw a text of at most 63 characters. `WM_SETTEXT` only replaces a text that is drawn already.
    void SetText(const char* text);
    /// These two answer what it was before.
    COLORREF SetTextColor(COLORREF colour);
    int SetTextHeight(int height);

    /// Takes that much off the right and the bottom of the area that reacts to the mouse.
    void SetActiveDeflate(CSize deflate) { m_activeDeflate = deflate; }
    void SetFocused(bool focused);
    void SetPressedVariant(bool variant);
    /// Chooses the picture at rest: 0 the normal one, 1 or 2 an alternative.
    void SelectImageSet(int set);
    /// Recolours the normal, pressed and hover pictures, starting from their first colours.
    void Recolor(const TColourChange& change);

    /// Two messages that are free for an owner's use: the button's id and `value` go to the parent.
    void SendFirstUserMessage(LPARAM value) const;
    void SendSecondUserMessage(LPARAM value) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static constexpr size_t kMaxTextLength = 63;
    static constexpr int kFirstRepeatPeriod = 160;

    bool Has(uint32_t style) const { return (m_setup.style & style) != 0; }
    void ApplySetup(const TButtonSetup& setup);
    void StoreText(const char* text);

    bool HandleMouse(UINT message, CPoint point);
    bool IsInActiveArea(CPoint point) const;
    void Press();
    void OnLButtonDown(CPoint point);
    void OnLButtonUp(CPoint point);
    void OnLButtonDblClk(CPoint point);
    void OnRButtonDown(CPoint point);
    void OnRButtonUp(CPoint point);
    void OnMouseMove(CPoint point, bool leftDown);
    void OnCaptureChanged();
    void OnFocusChanged(bool focused);
    void OnRepeatTimer();
    void StopRepeating();
    void Notify(WORD code) const;

    void OnPaint();
    CRect GetButtonRect() const;
    const CDIB& RestingImage() const { return m_imageSets[m_imageSet]; }
    const CDIB& StateImage() const;
    void DrawFace(HDC dc) const;
    void DrawCaption(HDC dc) const;

    TButtonSetup m_setup;
    bool m_hasText = false;
    CFont m_font;
    int m_fontHeight = 0;
    COLORREF m_textColour = 0;
    CSize m_activeDeflate;

    std::array<CRecolourableImage, 3> m_imageSets;
    int m_imageSet = 0;
    CRecolourableImage m_pressedImage;
    CRecolourableImage m_hoverImage;
    CDIB m_pressedVariantImage{nullptr};
    CDIB m_disabledImage{nullptr};
    bool m_noPressedImage = false;
    bool m_backgroundCaptured = false;

    bool m_enabled = true;
    bool m_pressed = false;
    bool m_toggledOn = false;
    bool m_pressedVariant = false;
    bool m_hovering = false;
    bool m_focused = false;
    bool m_captured = false; ///< A release counts only while this is set.
    bool m_rightHeld = false;
    int m_repeatPeriod = kFirstRepeatPeriod;
};

/// Creates a button at the rectangle of a key. Without the key it stays a blank pixel that sends nothing.
void CreateSkinUniButton(TH_UniButton& button, const TSkinContext& skin, const char* key, UINT id, uint32_t style,
                         const CDIB* hoverSkin = nullptr, CPoint textOffset = {},
                         Placement placement = Placement::DialogFrame);

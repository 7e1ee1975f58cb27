#pragma once

#include "TolvoGui/Control.h"
#include "TolvoGui/Extras/Scale.h"

/// Sent to the owner after the scroll message: the fader's id and its value.
inline constexpr UINT WM_FADER_H_CHANGED = WM_USER + 0xCE;
inline constexpr UINT WM_FADER_V_CHANGED = WM_USER + 0xCF;

namespace FaderStyle
{
inline constexpr uint32_t Horizontal = 0x1;
inline constexpr uint32_t ParentBackground = 0x2;
inline constexpr uint32_t UnstretchedBackground = 0x4;
inline constexpr uint32_t ThumbIsTrack = 0x8; ///< The thumb's image is cut from the whole track.
inline constexpr uint32_t RepaintAtOnce = 0x10;
inline constexpr uint32_t Meter = 0x20; ///< A drawn bar that can be dragged anywhere, also up and down.
inline constexpr uint32_t RedBorderAtStart = 0x40;
inline constexpr uint32_t SizeToBackground = 0x80;
inline constexpr uint32_t KeepWindowEnabled = 0x100;
inline constexpr uint32_t ReportVertical = 0x200; ///< While it is dragged.
inline constexpr uint32_t WedgeMarker = 0x400;
inline constexpr uint32_t Jump = 0x800; ///< The thumb jumps to a press, and springs back to the default.
} // namespace FaderStyle

struct TFaderSetup
{
    UINT id = 0;
    int maxValue = 0;
    int defaultValue = 0;
    int value = 0;
    uint32_t style = FaderStyle::Horizontal;
    CSize thumbSize = {};
};

/// Ids of bitmap resources; 0 for none.
struct TFaderResources
{
    UINT background = 0;
    UINT thumb = 0;
    UINT thumbAtDefault = 0;
    UINT disabledOverlay = 0;
};

/// A slider; larger values lie to the right or higher. A change by the user sends the owner `WM_HSCROLL` or
/// `WM_VSCROLL`, with the value in the high word, and then `WM_FADER_H_CHANGED` or `WM_FADER_V_CHANGED`. The low word
/// is `SB_TOP` for a drag to the right or lower end, `SB_BOTTOM` for one to the other end, and else `SB_LINEUP`.
class TH_Fader : public CStatic
{
public:
    /// `track` is the fader's place in both skins. From its corner on, the thumb skin holds three thumbs in a row along
    /// the track: the usual one, the one at the default and the blinking one.
    void SetupFromSkin(const TFaderSetup& setup, CWnd* owner, const CDIB* trackSkin, const CDIB* thumbSkin,
                       const CRect& track);
    /// The images decide the size of the thumb.
    void SetupFromResources(const TFaderSetup& setup, CWnd* owner, const TFaderResources& resources);
    /// Cuts the fill bar's picture out of a skin, at `rect` or else where the fader lies in its owner.
    void SetFillImage(const CDIB* skin, const CRect* rect = nullptr);

    /// Reads the key's scale, whose positions count from `origin` in the skin. False when it is not ready.
    bool LoadScale(const char* section, const char* key, int origin, uint32_t style);
    CScale& Scale() { return m_scale; }

    /// Does nothing above the maximum, for the present value, and while the user drags.
    void SetPosition(int value, bool notify);
    /// Steps within the range and notifies.
    void StepPosition(int delta);
    void SetValueQuiet(int value);
    int GetPosition() const { return m_value; }

    void SetRange(int min, int max);
    int GetMin() const { return m_minValue; }
    int GetMax() const { return m_setup.maxValue; }
    void SetDefault(int value);
    void SetPageStep(int step) { m_pageStep = step; }
    /// A dragged value within `distance` of a multiple of `step`, counted from the minimum, moves onto it.
    void SetSnap(int step, int distance);

    /// The bar from the default to the thumb; for a meter, the whole drawn bar.
    void SetShowFill(bool show);
    void SetBlink(bool blink);
    /// Disabling ends a drag.
    void SetEnabled(bool enabled);
    /// What lies behind the background image, and the meter's bar away from and at the default.
    void SetColors(std::optional<COLORREF> fill, COLORREF bar, std::optional<COLORREF> barAtDefault);
    void Recolor(const TColourChange& change);

    CSize GetTrackSize() const { return m_track.Size(); }
    CRect GetThumbRect() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static constexpr int kDefaultPageStep = 10;

    bool Has(uint32_t style) const { return (m_setup.style & style) != 0; }
    bool IsHorizontal() const { return Has(FaderStyle::Horizontal); }
    void ApplySetup(const TFaderSetup& setup, CWnd* owner);
    void Notify(WORD code) const;

    // The travel of the thumb's centre, in pixels from the left or the top.
    int PixelMin() const;
    int PixelMax() const;
    int PixelOfValue(int value) const;
    int ValueOfPixel(double pixel) const;
    int Clamped(int64_t value) const;
    int Snapped(int value) const;

    void HandleInput(UINT message, WPARAM wParam, LPARAM lParam);
    bool IsOnThumb(CPoint point) const;
    void OnLButtonDown(CPoint point, bool fine);
    void StartDrag(CPoint point);
    void OnDrag(CPoint point, bool fine);
    void EndDrag();
    void ToggleDefault();

    void OnPaint();
    void DrawBackground(HDC dc);
    void DrawFill(HDC dc) const;
    void DrawMeter(HDC dc) const;
    void DrawThumb(HDC dc) const;

    TFaderSetup m_setup;
    HWND m_owner = nullptr;
    CRect m_track;
    CScale m_scale;
    int m_minValue = 0;
    int m_value = 0;
    int m_previousValue = 0; ///< What a double click at the default returns to.
    int m_pageStep = kDefaultPageStep;
    int m_snapStep = 0;
    int m_snapDistance = 0;

    bool m_enabled = true;
    bool m_dragging = false;
    CPoint m_lastPoint;
    double m_dragPosition = 0; ///< Goes on beyond the travel, so that the thumb waits for the mouse to come back.

    bool m_showFill = false;
    bool m_blinkPhase = false;
    std::optional<COLORREF> m_fillColour;
    COLORREF m_barColour = 0;
    std::optional<COLORREF> m_barDefaultColour;
    CRecolourableImage m_background;
    CRecolourableImage m_fillImage;
    CRecolourableImage m_thumb;
    CRecolourableImage m_thumbAtDefault;
    CDIB m_blinkImage{nullptr};
    CDIB m_disabledOverlay{nullptr};
    std::optional<CMemoryDC> m_canvas;
    std::optional<CMemoryDC> m_parentPixels;
};

// These create a fader at the rectangle of a key; without the key it stays one pixel large. The context's two images
// are the track skin and the thumb skin.
void CreateSkinFader(TH_Fader& fader, const TSkinContext& skin, const char* key, const TFaderSetup& setup,
                     Placement placement = Placement::StandardFrame);

/// The rectangle's shape decides the direction. The fader's values are the pixels of its travel, and it starts where
/// the key's scale has `value`.
void CreateSkinFaderWithScale(TH_Fader& fader, const TSkinContext& skin, const char* key, TFaderSetup setup,
                              float value, Placement placement = Placement::AutoBorder);
void CreateSkinFaderWithScaleInFrame(TH_Fader& fader, const TSkinContext& skin, const char* key,
                                     const TFaderSetup& setup, float value);

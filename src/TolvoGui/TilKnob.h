#pragma once

#include "TolvoGui/Control.h"
#include "TolvoGui/Skin.h"

#include <memory>

namespace KnobStyle
{
inline constexpr uint32_t KeyedBackground = 0x1;
inline constexpr uint32_t FullCircle = 0x2; ///< 360 degrees rather than 300, and steps wrap around.
inline constexpr uint32_t RepaintAtOnce = 0x4;
inline constexpr uint32_t AngularDrag = 0x10; ///< The mouse goes around the knob rather than up and down.
inline constexpr uint32_t LongPointer = 0x40;
inline constexpr uint32_t FullPointer = 0x80;
inline constexpr uint32_t KeepWindowEnabled = 0x100;
inline constexpr uint32_t SpinCorners = 0x200; ///< Holding a bottom corner steps down or up.
inline constexpr uint32_t Filmstrip = 0x400;
} // namespace KnobStyle

struct TKnobSetup
{
    UINT id = 0;
    int maxValue = 0;
    int defaultValue = 0;
    int value = 0;
    CWnd* owner = nullptr; ///< Must outlive the knob's window.
    uint32_t style = 0;
};

/// A rotary control for a value from 0 to a maximum, shown as a frame of a filmstrip or as a pointer. Whatever the
/// user does to it sends the owner `WM_KNOB_CHANGED`; the setters do not.
class CTilKnob : public CStatic
{
public:
    /// A pointer knob. Its background image is drawn only when `backgroundKey` is `kTransparentColour`.
    void Init(const TKnobSetup& setup, COLORREF backgroundKey);
    /// A pointer knob over `rect` of the skin; over all of it for an empty rectangle.
    void InitWithImage(const TKnobSetup& setup, const CDIB* skin, const CRect& rect);
    /// Loads the filmstrip from the skin folder; false when that fails, and the knob then draws nothing.
    bool InitFilmstrip(const TKnobSetup& setup, const TFilmstripDesc& filmstrip);

    void PlaceInDialogFrame(const CRect& rect, bool repaint = false);
    void PlaceInBorder(const CRect& rect, bool repaint = false);

    UINT GetId() const { return m_setup.id; }
    int GetValue() const { return m_value; }
    void SetValue(int value);
    void SetValueIfChanged(int value);
    void AddValue(int delta) { SetValue(m_value + delta); }
    /// Steps within the range and notifies.
    void StepValue(int delta);

    /// The pointer's colour, and its colour at the default value.
    void SetColors(COLORREF pointer, COLORREF defaultPosition);
    void AddStyle(uint32_t style) { m_setup.style |= style; }
    void SetEnabled(bool enabled);
    void Repaint() { Invalidate(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    enum class Drag
    {
        None,
        Pressed,
        CursorPlaced, ///< An angular drag has put the cursor on the rim, and the move that this causes is still due.
        Following,
    };

    bool Has(uint32_t style) const { return (m_setup.style & style) != 0; }
    int ClampedValue() const;
    void Notify() const;

    void HandleMouse(UINT message, WPARAM keys, CPoint point);
    void OnLButtonDown(CPoint point);
    void OnLButtonDblClk(WPARAM keys, CPoint point);
    void OnDrag(CPoint point);
    bool FollowAngle(CPoint point);
    void PlaceCursorOnRim(CPoint centre, int radius) const;
    void StartSpinning(int direction);
    void OnSpinTimer();

    void OnPaint();
    void DrawFrame(HDC dc, int side) const;
    void DrawPointer(HDC dc, int side) const;

    TKnobSetup m_setup;
    int m_value = 0;
    int m_previousValue = 0; ///< What a double click at the default returns to.
    bool m_inputEnabled = true;

    Drag m_drag = Drag::None;
    CPoint m_lastPoint;
    int m_spinDirection = 0;
    int m_spinPeriod = 0;

    CDIB m_background{nullptr};
    COLORREF m_backgroundKey = 0;
    COLORREF m_pointerColour = RGB(255, 255, 255);
    COLORREF m_defaultPositionColour = RGB(100, 100, 100);
    std::unique_ptr<CDIB> m_filmstrip;
    int m_framesX = 0;
    int m_framesY = 0;
};

/// How far round a knob the direction from its centre lies: 0.5 straight up, 0 and 1 at the ends of its sweep.
double KnobAngleToFraction(double dx, double dy, bool fullCircle);

/// Sets the pointer's colours from the knob's "Color" and "ColorDefPos" properties, or to those given.
void ReadKnobColors(CTilKnob& knob, const char* section, const char* key, COLORREF pointer, COLORREF defaultPosition);

/// Creates a knob of 240 steps with `value` as its default. For `KnobStyle::Filmstrip` the key names a section of its
/// own that describes the filmstrip. A knob that the skin lacks keeps its value but stays one pixel large.
void CreateSkinKnob(CTilKnob& knob, const TSkinContext& skin, const char* key, UINT id, int value, uint32_t style);

void CreateSkinPointerKnob(CTilKnob& knob, const TSkinContext& skin, const char* key, UINT id, int value,
                           Placement placement = Placement::StandardFrame);

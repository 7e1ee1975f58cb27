#pragma once

/// What the skinned controls share.

#include "Platform/Gdi.h"
#include "Platform/Window.h"
#include "TolvoGui/DIB.h"

#include <TempoPitch/EditorMessages.h>

#include <optional>
#include <string>

/// Where a group of controls is built, and from what.
struct TSkinContext
{
    CWnd* parent;
    const char* section;           ///< Of "Surface.ini".
    const CDIB* normal = nullptr;  ///< The whole panel at rest.
    const CDIB* pressed = nullptr; ///< The whole panel with every button down; for a fader, the image with its thumbs.
    CPoint offset = {};            ///< Added to every rectangle of the section.
};

/// The window style of a control that takes the mouse.
inline constexpr DWORD kControlWindowStyle = WS_VISIBLE | SS_NOTIFY | BS_LEFTTEXT;
/// Where a control lies until the skin says better.
inline constexpr CRect kUnplacedRect(0, 0, 1, 1);

// Codes of `WM_COMMAND`, besides `BN_CLICKED` and `BN_DOUBLECLICKED`.
inline constexpr WORD BN_UNI_RIGHT_CLICKED = 2;
inline constexpr WORD BN_UNI_PRESSED = WM_USER + 0xD9;
inline constexpr WORD BN_UNI_RELEASED = WM_USER + 0xDA;

/// Skin rectangles are measured from the outer corner of the parent's frame. This says how wide that frame is.
enum class Placement
{
    DialogFrame,   ///< As the system draws a dialog's.
    StandardFrame, ///< As skins are drawn.
    Border,        ///< A thin border.
    AutoBorder,    ///< None when the parent is a child window, else `Border`.
    AutoFrame,     ///< None when the parent is a child window, else `StandardFrame`.
};

int GetFrameWidth(Placement placement, HWND parent = nullptr);
void PlaceControl(CWnd& control, const CRect& rect, Placement placement, bool repaint = false);

/// Creates the window and places it at the key's rectangle, which is the answer. Without the key it stays unplaced.
std::optional<CRect> CreateSkinWindow(CStatic& control, const TSkinContext& skin, const char* key, UINT id,
                                      Placement placement, DWORD windowStyle = kControlWindowStyle);

/// The key of one of a control's properties, such as its "Color"; a key that no skin has when that gets too long.
std::string PropertyKey(const char* key, const char* property);

/// The control's "Height" property: nothing when it is missing, `fallback` when it is no font height.
std::optional<int> ReadTextHeight(const char* section, const char* key, int fallback);

/// Sends `WM_COMMAND` with that code.
void SendCommand(HWND receiver, HWND control, UINT id, WORD code);

/// Tells the parent where the mouse is, with `WM_STATIC_MOUSEMOVE`.
void PostMouseMove(const CWnd& control, UINT id, CPoint point);

/// Releases the mouse if the control holds it.
void ReleaseMouse(const CWnd& control);

bool IsShiftDown();

/// The steps that a `WM_WHEEL_STEP` stands for: ten either way, or one with Shift.
int WheelSteps(WPARAM turn);

/// Copies the parent's pixels under `area` of the control to the same place of `target`.
void CopyParentPixels(const CWnd& control, HDC target, const CRect& area);

/// A text that is too wide as its start and "...": at most `kept` characters, fewer until it fits, but at least one.
std::string ShortenToFit(HDC dc, const std::string& text, int kept, int maxWidth);

/// An image that can be recoloured again and again, each time starting from its first colours.
class CRecolourableImage : public CDIB
{
public:
    CRecolourableImage() : CDIB(nullptr) {}
    CRecolourableImage(CDIB image) : CDIB(std::move(image)) {}

    void Recolor(const TColourChange& change);

private:
    CDIB m_original{nullptr};
};

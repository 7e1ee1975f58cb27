#pragma once

#include "TolvoGui/DynMenu.h"

/// The look of a module's popup menus.
struct TMenuStyle
{
    int textHeight = 11;
    COLORREF background = 0xFF892B;
    COLORREF text = 0x17E8FF;
    int selectedTextHeight = 12;
    COLORREF selectedBackground = 0x17E8FF;
    COLORREF selectedText = 0xFF892B;
};

/// The style that a section of the skin gives; a key that is missing or out of range keeps its default.
TMenuStyle ReadMenuStyle(const char* section);

/// Makes the menu a new, empty one of that style.
void CreateStyledPopup(CDynMenu& menu, const TMenuStyle& style);

/// Shows the menu at a point of the screen and answers the command chosen, 0 for none. Its owner is a window of our
/// own, because the host's would not pass the drawing of the items back.
UINT TrackMenuWithHiddenOwner(CDynMenu* menu, UINT flags, CPoint position);

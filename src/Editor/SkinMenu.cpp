/*
 * Gives popup menus the look that a skin section describes and runs them. ReadMenuStyle collects
 * the style, CreateStyledPopup applies it to a fresh menu, and TrackMenuWithHiddenOwner shows the
 * result.
 */
#include "Editor/SkinMenu.h"

#include "Editor/DialogIds.h"
#include "Platform/Dialog.h"
#include "TolvoGui/Skin.h"

namespace
{
constexpr int kSmallestText = 6;
constexpr int kLargestText = 100;

int ReadHeightOr(const char* section, const char* key, int fallback)
{
    TSkinValues values;
    ReadSkinValues(section, key, values);
    // Both limits are allowed: 6 and 100 are taken, 5 and 101 give the fallback.
    return values[0] >= kSmallestText && values[0] <= kLargestText ? values[0] : fallback;
}
} // namespace

TMenuStyle ReadMenuStyle(const char* section)
{
    const TMenuStyle defaults;
    // Each key falls back by itself, so a section may set just some of them.
    return {.textHeight = ReadHeightOr(section, "PresetMenuTxtHeight", defaults.textHeight),
            .background = ReadSkinColourOr(section, "PresetMenuBG", defaults.background),
            .text = ReadSkinColourOr(section, "PresetMenuFG", defaults.text),
            .selectedTextHeight = ReadHeightOr(section, "PresetMenuTxtHeightSel", defaults.selectedTextHeight),
            .selectedBackground = ReadSkinColourOr(section, "PresetMenuBGSel", defaults.selectedBackground),
            .selectedText = ReadSkinColourOr(section, "PresetMenuFGSel", defaults.selectedText)};
}

void CreateStyledPopup(CDynMenu& menu, const TMenuStyle& style)
{
    menu.CreatePopup();
    menu.SetBkColors(style.background, style.selectedBackground);
    menu.SetTextColors(style.text, style.selectedText);
    menu.SetTextHeights(style.textHeight, style.selectedTextHeight);
}

UINT TrackMenuWithHiddenOwner(CDynMenu* menu, UINT flags, CPoint position)
{
    if (!menu || !menu->Handle())
        return 0;

    CDialog owner(IDD_MENU_OWNER, nullptr);
    // TPM_RETURNCMD hands the choice back as the result instead of sending it to the owner, which
    // is destroyed on return.
    return owner.Create() ? menu->TrackPopupMenu(flags | TPM_NONOTIFY | TPM_RETURNCMD, position, &owner) : 0;
}

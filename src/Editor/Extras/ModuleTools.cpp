#include "Editor/Extras/ModuleTools.h"

#include "AudioEffects/Storage/EffectPresets.h"
#include "Base/EffectIds.h"
#include "Base/Text.h"
#include "TolvoGui/Extras/Fader.h"
#include "TolvoGui/UniButton.h"

#include <cstdlib>

namespace
{
constexpr UINT kMenuFlags = TPM_RIGHTALIGN | TPM_RIGHTBUTTON;
constexpr size_t kLongestItem = 62;

std::string ItemText(const char* text)
{
    return std::string(std::string_view(text ? text : "").substr(0, kLongestItem));
}

/// Adds the presets of one effect after another to a menu.
struct TPresetMenuFiller
{
    CDynMenu& menu;
    std::string current;
    UINT command;
    UINT lastCommand;
    int list;

    void AddPresetsOf(IAudioEffect& effect)
    {
        uint8_t hidden = 0;
        uint8_t startsGroup = 1;
        std::string name = ItemText(effect.GetFirstPresetDisplayName(&hidden, list));
        for (; !name.empty() && command <= lastCommand; ++command)
        {
            if (!hidden)
                AddItem(name, startsGroup);
            name = ItemText(effect.GetNextPresetDisplayName(&hidden, &startsGroup, list));
        }
    }

    void AddItem(const std::string& name, bool startsGroup)
    {
        if (startsGroup && GetMenuItemCount(menu.Handle()) > 0)
            menu.AppendItem(MF_SEPARATOR, 0, "");
        menu.AppendItem(name == current ? MF_CHECKED : MF_STRING, command, name.c_str());
    }
};
} // namespace

void SwitchEffectOnWithControls(IAudioEffect* effect, TH_UniButton* button, TH_Fader* fader)
{
    if (!effect || !(effect->GetSwitchMask() & Switch::Off))
        return;
    if (effect->SetSwitchMask(effect->GetSwitchMask() & ~Switch::Off, true) & Switch::Off)
        return;

    effect->SetStateFlags(StateFlag::Changed);
    if (button)
        button->SetState(true);
    if (fader)
        fader->SetShowFill(true);
}

void BuildEffectMenu(const TMenuRequest& request, TEffectID current, std::span<const TEffectID> ids, CWnd* owner)
{
    CreateStyledPopup(request.menu, request.style);
    for (size_t index = 0; index < ids.size(); ++index)
    {
        char name[kLocalizedNameSize] = {};
        LocalizeName(ids[index], 0, GetEffectName(ids[index]), name, nullptr, 0);
        if (!EqualsNoCase(name, "None"))
            request.menu.AppendItem(ids[index] == current ? MF_CHECKED : MF_STRING, request.firstCommand + index,
                                    ItemText(name).c_str());
    }
    request.menu.TrackPopupMenu(kMenuFlags, request.position, owner);
    request.menu.DestroyMenu();
}

UINT BuildPresetMenu(const TMenuRequest& request, IAudioEffect& effect, IAudioEffect* second, UINT lastCommand,
                     int list)
{
    CreateStyledPopup(request.menu, request.style);
    TPresetMenuFiller filler{request.menu, ItemText(effect.GetCurrentPresetDisplayName(nullptr, list)),
                             request.firstCommand, lastCommand, list};
    filler.AddPresetsOf(effect);
    if (second && second != &effect)
        filler.AddPresetsOf(*second);

    const UINT command = TrackMenuWithHiddenOwner(&request.menu, kMenuFlags, request.position);
    request.menu.DestroyMenu();
    return command;
}

void DrawDebugCross(HDC dc, const CRect& rect)
{
    const auto blue = static_cast<BYTE>(std::rand());
    const auto green = static_cast<BYTE>(std::rand());
    const auto red = static_cast<BYTE>(std::rand());
    const CPen pen = MakePen(3, PALETTERGB(red, green, blue));
    const CSelection selection(dc, pen);
    DrawLine(dc, rect.TopLeft(), CPoint(rect.right, rect.bottom));
    DrawLine(dc, CPoint(rect.right, rect.top), CPoint(rect.left, rect.bottom));
}

void DeleteBlock(void* block)
{
    ::operator delete(block);
}

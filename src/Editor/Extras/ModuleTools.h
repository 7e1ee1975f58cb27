#pragma once

/// Building blocks for other rack modules.

#include "Editor/SkinMenu.h"

#include <TempoPitch/IAudioEffect.h>

#include <span>

class TH_Fader;
class TH_UniButton;

/// Switches an effect on that is off, and with it the button and the fader that are given.
void SwitchEffectOnWithControls(IAudioEffect* effect, TH_UniButton* button, TH_Fader* fader);

struct TMenuRequest
{
    CDynMenu& menu;
    TMenuStyle style;
    CPoint position; ///< Of the top right corner, on the screen.
    UINT firstCommand;
};

/// Shows a menu of effects, with a command for each. The choice reaches the owner as `WM_COMMAND`.
void BuildEffectMenu(const TMenuRequest& request, TEffectID current, std::span<const TEffectID> ids, CWnd* owner);

/// Shows a menu of an effect's presets and, when given, a second effect's, with a command for each up to
/// `lastCommand`. Answers the command chosen, 0 for none.
UINT BuildPresetMenu(const TMenuRequest& request, IAudioEffect& effect, IAudioEffect* second, UINT lastCommand,
                     int list);

/// Crosses the rectangle out in a random colour, which makes every repaint visible.
void DrawDebugCross(HDC dc, const CRect& rect);

/// Frees a block of `operator new`.
void DeleteBlock(void* block);

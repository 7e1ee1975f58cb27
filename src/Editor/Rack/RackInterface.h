#pragma once

/// Opens the one effects rack and reaches it. Without a rack every query answers null or false, and every request does
/// nothing. User-interface thread only.

#include "Editor/Rack/AudioFXRack.h"

/// What an opener answers when it leaves a modeless rack running, or only closed the rack that was open.
inline constexpr int kNoRackResult = -1;

// While a rack exists, an opener closes it and opens nothing. A modal rack answers `IDOK` or `IDCANCEL`; missing skin
// images give a message and `IDCANCEL`.
int OpenFXRackModal(const CMRList<TModuleID>& kinds, const TRackEffectRef* reference, IAudioEffect* effect);
void OpenFXRackModeless(const CMRList<TModuleID>& kinds, const TRackEffectRef* reference, IAudioEffect* effect);
int OpenFXRackForModule(const TRackEffectRef* reference, IAudioEffect* effect, TModuleID kind, bool modal);
int OpenTimeProcessorRack(const TRackEffectRef* reference, IAudioEffect* effect, bool modal);

void CloseFXRack();

/// Null also for the kinds that only the rack itself may reach, among them the time processor.
IAudioFXModule* GetFXRackModule(TModuleID kind);
/// The rack, once it has a window.
CAudioFXRack* GetFXRackDialog();
HWND GetFXRackWindow();

bool IsFXRackActive();
bool IsFXRackModalActive();
bool IsFXRackModelessActive();

// These two need an active rack, the third an active modeless one.
void FXRackIdle();
void SetFXRackPower(bool on, int first, int second);
void FXRackUpdateTempoControls();
/// Moves the time processor's pitch.
void NudgeFXRackValue(float delta);

/// The effects of two sibling modules, under IDs that stand in for theirs and match nothing else.
inline constexpr TEffectID kChainMemberA = EffectId::Highest - 2;
inline constexpr TEffectID kChainMemberB = EffectId::Highest - 1;

// Tell that member of the effect in `holder`, when it has one, that the host drives it from there.
void PrepareChainMemberA(IAudioEffect** holder);
void PrepareChainMemberB(IAudioEffect** holder);

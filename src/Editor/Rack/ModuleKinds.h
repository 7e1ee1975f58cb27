#pragma once

/// The kinds of rack module. This module builds only the time processor; the others belong to its siblings.

#include <TempoPitch/IAudioFXModule.h>

/// The kind's section of the skin; null when it has none.
const char* ModuleIndexToSection(TModuleID kind);

// Each answers 0 where there is none.
TEffectID ModuleIndexToEffectID(TModuleID kind);
TEffectID ModuleIndexToSecondEffectID(TModuleID kind);
/// The kind whose module is opened to edit that effect. The time processor is opened by its kind alone.
TModuleID EffectIDToModuleIndex(TEffectID effectId);

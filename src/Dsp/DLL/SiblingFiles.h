#pragma once

#include <TempoPitch/EffectId.h>

#include <string>

/// The title of the file that implements an effect: this module's own for its own effects, empty for an unknown one.
std::string GetSiblingFileTitle(TEffectID id);

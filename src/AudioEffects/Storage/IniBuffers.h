#pragma once

/// A parameter buffer in an ini section: a key with its size, storage mode and name, and numbered keys with its data.

#include "AudioEffects/Core/ParameterBuffer.h"
#include "AudioEffects/Storage/IniSection.h"

bool WriteBufferToIni(const CIniSection& section, const CAudioParameterBuffer& buffer);

/// Without its key the buffer takes its default data. When the stored data are damaged it stays as it is.
bool ReadBufferFromIni(const CIniSection& section, CAudioParameterBuffer& buffer);

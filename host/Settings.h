#pragma once

#include "host/Effect.h"

#include <string>

namespace host
{
/// The version stamp of this host's records: new enough to need no migration.
inline constexpr uint32_t kVersionStamp = 192009010;

/// Writes a file that holds the effect's RIFF record and nothing else. False when that fails.
bool SaveEffect(IAudioEffect& effect, const std::string& path, uint32_t versionStamp = kVersionStamp);

/// Reads the first record of such a file into an effect. False when the file is damaged.
bool LoadInto(IAudioEffect& effect, const std::string& path);

/// Has the module create the effect of that record, and reads the record into it. Null when either fails.
TEffectPtr LoadEffect(const CModule& module, const std::string& path, TAudioFormat format);
} // namespace host

#pragma once

#include <TempoPitch/HostServices.h>

#include <array>
#include <atomic>

/// The ids of the host's automation controls, as the host that last created an effect gave them; 0 until then.
extern std::array<std::atomic<int>, 6> HostControlIds;

/// Indexes into `HostControlIds`: the pitch automation, then harmonizer voices 1 to 3.
inline constexpr std::array<int, 4> kHostControlOfVoice{0, 2, 3, 4};

/// Fills `HostControlIds`. Without the host's fill service they stay as they are.
void ReadHostControlIds(IAudioEffectHost* host);

#pragma once

#include <TempoPitch/Abi.h>

/// Beats and the two ends are the main markers; bars and quarters form the grid.
enum class MarkerType : int32_t
{
    Beat = 1,
    DataEnd = 2,
    LoopEnd = 4,
    Bar = 8,
    Quarter = 16,
    Named = 32,
};

/// A marked place in an audio stream. The host hands markers over in arrays, along with the audio.
struct TAEMarker
{
    MarkerType type;
    uint32_t reserved1;
    int64_t position; ///< Frames in the host's arrays, bytes in a data buffer.
    uint32_t reserved2[2];
    int32_t hostWords[2]; ///< Handed back to the host unchanged.
    char name[128];       ///< The name of a `MarkerType::Named` marker.
};

AE_CHECK_SIZE(TAEMarker, 160);
AE_CHECK_OFFSET(TAEMarker, position, 8);
AE_CHECK_OFFSET(TAEMarker, hostWords, 24);
AE_CHECK_OFFSET(TAEMarker, name, 32);

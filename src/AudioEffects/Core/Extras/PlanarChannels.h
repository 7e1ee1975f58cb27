#pragma once

#include "AudioEffects/Core/ParameterBuffer.h"

class IAudioEffect;

/// One channel of a planar table. Its frames lie directly behind it.
struct TPlanarChannel
{
    float* start;
    float* end;
    float* read;
    float* write;
};

/// How an effect's memory block begins when it holds planar channels. Behind it stand a pointer for each channel, a
/// spare one, and the channels.
struct TPlanarTable
{
    TMemoryBlockHeader header;
    uint32_t reserved;
};

AE_CHECK_SIZE(TPlanarTable, 32);

/// Lays the effect's memory block out as such a table, growing it if need be. False when that fails.
bool SetupPlanarChannels(IAudioEffect& effect, int channels, int frames);

/// Null beyond the table's channels.
TPlanarChannel* GetPlanarChannel(TPlanarTable& table, int index);

/// Takes every channel's read and write pointers back to its start.
void ResetPlanarChannels(TPlanarTable& table);

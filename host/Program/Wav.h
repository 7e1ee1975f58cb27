#pragma once

#include "host/Audio.h"

#include <string>

namespace host
{
/// Each one's value is the bytes of a sample.
enum class WavEncoding
{
    Pcm16 = 2,
    Pcm24 = 3,
    Float = 4,
};

struct TWav
{
    TAudio audio;
    WavEncoding encoding = WavEncoding::Float;
};

/// Reads a mono or stereo file by its UTF-8 name. Throws, saying what is wrong with it.
TWav ReadWav(const std::string& name);

/// Rounds and saturates for the integer encodings. Throws, and leaves no file, when it cannot be written.
void WriteWav(const std::string& name, const TWav& wav);

/// The most stereo frames that a file can hold.
int64_t MaxWavFrames(WavEncoding encoding);
} // namespace host

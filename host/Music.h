#pragma once

#include "host/Audio.h"

namespace host
{
/// A test signal that gives every algorithm something to do: a melody over a bass line and drums, at 120 beats a
/// minute, in stereo at 44.1 kHz. It is the same every time.
TAudio MakeMusic(double seconds);
} // namespace host

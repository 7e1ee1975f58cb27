#pragma once

/// Whole files by their UTF-8 names. A failure throws, with a message that names the file.

#include "host/Automation.h"
#include "host/Source.h"

#include <string>
#include <string_view>

namespace host
{
std::string ReadBytes(const std::string& name);

/// Throws now what writing the file later would.
void CheckWritable(const std::string& name);

/// The file appears complete or not at all, and one that was there stays until then.
void WriteBytes(const std::string& name, std::string_view bytes);

/// One time in seconds a line, in any order.
std::vector<TSourceMarker> ReadMarkers(const std::string& name, int sampleRate);

/// "seconds semitones" a line, in any order.
TCurve ReadAutomation(const std::string& name, int sampleRate);
} // namespace host

#pragma once

#include <iosfwd>
#include <string>

namespace host
{
/// Runs the module's pitch analyser over a WAV file and prints one line of CSV for each period.
void Analyse(const std::string& inputFile, std::ostream& output);
} // namespace host

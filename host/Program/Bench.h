#pragma once

#include <iosfwd>
#include <string>

namespace host
{
/// Prints a table of every algorithm's speed, block times and memory, from one pass over the WAV file, or over
/// generated music when no file is named. Throws for a file that cannot be read.
void Bench(const std::string& inputFile, std::ostream& output);
} // namespace host

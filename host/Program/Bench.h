#pragma once

#include <iosfwd>

namespace host
{
/// Prints a table of every algorithm's speed, block times and memory.
void Bench(std::ostream& output);
} // namespace host

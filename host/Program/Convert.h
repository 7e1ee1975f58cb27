#pragma once

#include "host/Program/Options.h"

namespace host
{
/// Plays the input file through the module into the output file, and closes with one line of figures. Progress goes to
/// `terminal` when the options ask for it. Throws, and leaves no output file, when that cannot be done.
void Convert(const TOptions& options, std::ostream& output, std::ostream& terminal);
} // namespace host

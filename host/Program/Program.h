#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace host
{
/// Does what the arguments, in UTF-8 and without the program's name, ask for. Answers the exit status: after a failure
/// it is not 0, and one line on `errors` says why.
int RunProgram(const std::vector<std::string>& arguments, std::ostream& output, std::ostream& errors);
} // namespace host

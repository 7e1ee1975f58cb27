#pragma once

#include "host/Program/Options.h"

namespace host
{
/// Shows the panel, set to the options' algorithm, tempo and pitch, until the user closes it. With a screenshot file
/// it saves the panel's picture instead.
void ShowEditor(const TOptions& options, std::ostream& output);
} // namespace host

#pragma once

namespace host
{
/// From now on, Ctrl+C and the like only mark the program as interrupted, so that it can remove what it has not
/// finished writing before it ends.
void CatchInterrupt();

/// Whether the program was asked to end.
bool Interrupted();
} // namespace host

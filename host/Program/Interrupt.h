#pragma once

namespace host
{
/// From now on, Ctrl+C and the like only mark the program as interrupted, so that it can remove what it has not
/// finished writing before it ends.
void CatchInterrupt();

/// From now on, Ctrl+C and the like end the program at once, as they would one that has nothing to clean up.
void ReleaseInterrupt();

/// Whether the program was asked to end.
bool Interrupted();
} // namespace host

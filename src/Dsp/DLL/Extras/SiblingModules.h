#pragma once

#include <TempoPitch/Abi.h>

/// Unloads every sibling module and forgets what was known of it. No effect of theirs may be alive.
void FreeAllSiblingModules();

/// Offers a window message to each loaded sibling; the first answer that is not 0, else 0.
int DispatchSiblingMessage(MSG* message);

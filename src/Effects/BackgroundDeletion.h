#pragma once

#include "TempoPitch/Engine/StretchApi.h"

/// The engine's `TBackgroundDeleter`: destroys the object a little later, on a thread of the lowest priority that keeps
/// the module loaded until it ends. False, leaving the object to the caller, under a debugger, with 21 objects of the
/// kind waiting, and when there is no thread to be had.
bool DeleteInBackground(ReleasedKind kind, void* object, void (*destroy)(void*));

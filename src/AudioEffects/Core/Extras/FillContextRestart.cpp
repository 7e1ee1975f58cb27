/*
 * Restarts a fill context without allocating a new buffer, or resets only its stretch engine's
 * queue.
 */
#include "TempoPitch/Engine/StretchApi.h"

#include <TempoPitch/FillContext.h>

void CAsynchFillContext::Reinit()
{
    Reset();
    Init(/*allocate*/ false);
}

bool CAsynchFillContext::ResetEngineQueue()
{
    if (engineMode != EngineMode::None && engineMode != EngineMode::Resample)
        ResetStretchFifo(this);
    return true;
}

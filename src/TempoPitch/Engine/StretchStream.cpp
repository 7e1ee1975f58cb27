#include "TempoPitch/Engine/StretchApi.h"

#include <TempoPitch/Status.h>

int ProcessStretchBlock(CAsynchFillContext*, IStretchClient&)
{
    return AE_ERR_MISSING;
}

void FreeStretchEngines(CAsynchFillContext*) {}

void ResetStretchFifo(CAsynchFillContext*) {}

void SetPitchPointAt(CAsynchFillContext*, int64_t, float) {}

void SetBackgroundDeleter(TBackgroundDeleter) {}

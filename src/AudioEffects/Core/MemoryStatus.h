#pragma once

#include <TempoPitch/Status.h>

#include <new>

/// Runs a step that uses the standard containers, which throw when memory runs out: `AE_OK`, or then `AE_ERR_MISSING`.
template <typename TStep>
int StatusOfAllocating(TStep step)
{
    try
    {
        step();
        return AE_OK;
    }
    catch (const std::bad_alloc&)
    {
        return AE_ERR_MISSING;
    }
}

#pragma once

/// What the transforms and filters answer.
enum class SigStatus
{
    Ok = 0,
    BadSize = -6,  ///< A length is not the plan's, or a buffer is too short for it.
    NoState = -8,  ///< There is no plan or state to work with.
    NoMemory = -9, ///< Also the status of an object that was never initialised.
};

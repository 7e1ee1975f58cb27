/*
 * A console handler, which Windows runs on a thread of its own, sets an atomic flag that
 * `Interrupted` reads.
 */
#include "host/Program/Interrupt.h"

#include <windows.h>

#include <atomic>

namespace host
{
namespace
{
std::atomic<bool> g_interrupted = false;

BOOL WINAPI OnInterrupt(DWORD)
{
    g_interrupted = true;
    return TRUE;
}
} // namespace

void CatchInterrupt()
{
    SetConsoleCtrlHandler(OnInterrupt, TRUE);
}

void ReleaseInterrupt()
{
    SetConsoleCtrlHandler(OnInterrupt, FALSE);
}

bool Interrupted()
{
    return g_interrupted;
}
} // namespace host

/*
 * Hands released objects to short-lived threads that destroy them, with one shared counter per
 * kind bounding how many wait. The caller counts the object and builds a record, which passes to
 * the new thread; that thread sleeps, uncounts, destroys and exits. If no thread starts, the count
 * is taken back and the object is untouched.
 */
#include "Effects/BackgroundDeletion.h"

#include "Platform/Module.h"

#include <array>
#include <atomic>
#include <new>

namespace
{
constexpr int kMaxWaitingOfKind = 21;

/// Lets a block that is still running on the object end.
constexpr DWORD kGraceMilliseconds = 50;

std::array<std::atomic<int>, 2> g_waitingOfKind;

struct TDeletion
{
    void* object;
    void (*destroy)(void*);
    std::atomic<int>& waiting;
    CLibrary module;
};

// The lookup by address also adds a reference to the module, which keeps the thread's code loaded.
CLibrary RetainThisModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<const char*>(&g_waitingOfKind),
                       &module);
    return CLibrary(module);
}

/// Answers the module reference, which must outlast everything else that the thread does.
HMODULE CarryOut(std::unique_ptr<TDeletion> deletion)
{
    Sleep(kGraceMilliseconds);
    --deletion->waiting;
    deletion->destroy(deletion->object);
    return deletion->module.release();
}

DWORD WINAPI DeletionThread(void* argument)
{
    // The record is freed inside CarryOut because the next call never returns, so no destructor
    // would run here.
    const HMODULE module = CarryOut(std::unique_ptr<TDeletion>(static_cast<TDeletion*>(argument)));
    FreeLibraryAndExitThread(module, 1);
}

bool StartThread(std::unique_ptr<TDeletion> deletion)
{
    const HANDLE thread =
        deletion && deletion->module ? CreateThread(nullptr, 0, DeletionThread, deletion.get(), 0, nullptr) : nullptr;
    if (!thread)
        return false;

    static_cast<void>(deletion.release()); // The thread owns it.
    SetThreadPriority(thread, THREAD_PRIORITY_LOWEST);
    CloseHandle(thread);
    return true;
}
} // namespace

bool DeleteInBackground(ReleasedKind kind, void* object, void (*destroy)(void*))
{
    if (IsDebuggerPresent())
        return false;

    std::atomic<int>& waiting = g_waitingOfKind[static_cast<size_t>(kind)];
    // The 21st waiting object still gets a thread; the 22nd raises the count to 22 and is refused.
    if (++waiting <= kMaxWaitingOfKind && StartThread(std::unique_ptr<TDeletion>(new (std::nothrow) TDeletion{
                                              object, destroy, waiting, RetainThisModule()})))
        return true;

    --waiting;
    return false;
}

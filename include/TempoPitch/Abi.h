#pragma once

/// What every header of the contract needs in order to mean the same to the host's compiler and to ours.
///
/// The host calls our tables, and we call the host's, by position. An interface therefore has no virtual destructor
/// (GCC would give it two slots) and no overloaded operations, and a slot that nobody calls is padded by name.

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && defined(__i386__)
/// A host-facing slot: the object travels on the stack and the callee pops the arguments.
#define AE_CALL __stdcall
/// An export or a callback.
#define AE_CDECL __cdecl
#else
#define AE_CALL
#define AE_CDECL
#endif

/// Layouts are fixed for the 32-bit build only; the 64-bit builds talk to nothing but our own stand-in host.
inline constexpr bool kFixedLayout = sizeof(void*) == 4;

#define AE_CHECK_SIZE(type, bytes) static_assert(!kFixedLayout || sizeof(type) == (bytes))
#define AE_CHECK_OFFSET(type, field, offset) static_assert(!kFixedLayout || offsetof(type, field) == (offset))

// Windows' own types, declared as its headers declare them, so that the contract compiles without those.
struct HWND__;
struct HMMIO__;
struct tagMSG;
struct tagRECT;
struct tagPOINT;
using HWND = HWND__*;
using HMMIO = HMMIO__*;
using MSG = tagMSG;
using RECT = tagRECT;
using POINT = tagPOINT;

/// The size of every path buffer that crosses the boundary, terminator included.
inline constexpr int kPathBufferSize = 260;

/// Among the flags of `ScalarDeletingDestructor`: free the object's memory too.
inline constexpr unsigned kFreeMemory = 0x1;

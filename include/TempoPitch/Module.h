#pragma once

/// The two exports that every module of the family has.

#include <TempoPitch/EffectId.h>

class IAudioEffect;
struct TAudioFormat;

/// The version of this contract. A host must ask with the same major version.
constexpr int GetInterfaceMajorVersion()
{
    return 3;
}

constexpr int GetInterfaceMinorVersion()
{
    return 8;
}

/// Why an effect could not be provided. The whole family shares these numbers.
enum DspDll_ErrorCode : int
{
    DspDll_ErrorCode_None = 0,
    DspDll_ErrorCode_WrongVersion = 1,
    DspDll_ErrorCode_WrongMinorVersion = 2,
    DspDll_ErrorCode_NoInterfaceVersion = 3,
    DspDll_ErrorCode_WrongHostHandshakeExecute = 4,
    DspDll_ErrorCode_EffectCouldNotCreated = 5,
    DspDll_ErrorCode_EffectNotAccepted = 6,
    DspDll_ErrorCode_EffectNotAllowed = 7,
    DspDll_ErrorCode_LanguageDllMissing = 8,
    DspDll_ErrorCode_DllNotFound = 9,
    DspDll_ErrorCode_LoadLibraryFailed = 10,
    DspDll_ErrorCode_MainProcMissing = 11,
    DspDll_ErrorCode_EffectNotHandled = 12,
    DspDll_ErrorCode_NoEffectInstantiated = 13,
    DspDll_ErrorCode_DllOnlyCreation = 14,
    DspDll_ErrorCode_UnknownInternal = 15,
    DspDll_ErrorCode_NoHost = 16,
    DspDll_ErrorCode_LockNotPassed = 17,
};

namespace CreateFlag
{
/// Report an unknown effect ID even when it is a member of a compound effect.
inline constexpr uint32_t ReportCompoundParts = 0x1;
/// The effect is made for a stored record. This and the next are passed on to sibling modules.
inline constexpr uint32_t FromStoredSettings = 0x2;
/// The record asks for a report when its effect cannot be made.
inline constexpr uint32_t ReportMissing = 0x8;
} // namespace CreateFlag

/// "DspDllMain", ordinal 1: creates an effect, whose one reference the caller owns, or answers null.
/// The format block must name the host, and `*ioMajorVersion` must be the major version. The module's version and a
/// `DspDll_ErrorCode` are written back on every path, through those of the pointers that are given.
using TDspDllMain = IAudioEffect* AE_CDECL(TEffectID effectId, TAudioFormat* format, int* ioMajorVersion,
                                           int* outMinorVersion, uint32_t flags, int* outError);

/// "FilterDspDllMsg", ordinal 2: offers a message of the host's loop to the module's windows before it is dispatched.
/// Non-zero when one of them dealt with it.
using TFilterDspDllMsg = int AE_CDECL(MSG* message);

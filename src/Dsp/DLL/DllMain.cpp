/// The module's boundary: its two exports, and what Windows calls on loading and unloading it.

#include "AudioEffects/Core/EffectFactory.h"
#include "Base/HostControls.h"
#include "Dsp/DLL/Application.h"
#include "DspDllSpecials/HostAccess.h"
#include "DspDllSpecials/Language.h"
#include "Platform/FaultGuard.h"
#include "Platform/Window.h"

#include <TempoPitch/Module.h>

// These declarations give the definitions below C linkage, so their names are exported without C++
// decoration.
extern "C" TDspDllMain DspDllMain;
extern "C" TFilterDspDllMsg FilterDspDllMsg;

namespace
{
/// A host that faults has not accepted.
bool HostAccepts(IAudioEffectHost* host, IAudioEffect* effect)
{
    return GuardedResult([=] { return host->AcceptEffect(effect); });
}

// Runs for each creation that passes the first handshake, so the control ids follow the latest
// host that has a fill service.
void AttachHostServicesAndLanguage(IAudioEffectHost* host)
{
    AttachHostServices(host);
    LoadLanguageDll(host);
    ReadHostControlIds(host);
}

struct TCreation
{
    DspDll_ErrorCode error;
    IAudioEffect* effect = nullptr;
};

TCreation CreateForHost(TEffectID id, TAudioFormat* format, const int* majorVersion, uint32_t flags)
try
{
    // Checked before anything is read through `format`, so a caller built for another major
    // version is turned away without its structure being touched.
    if (!majorVersion || *majorVersion != GetInterfaceMajorVersion())
        return {DspDll_ErrorCode_WrongVersion};

    IAudioEffectHost* host = format ? format->host : nullptr;
    if (!host)
        return {DspDll_ErrorCode_NoHost};
    // The host is asked twice: here without an effect, before any service is attached, and again
    // below with the finished effect.
    if (!HostAccepts(host, nullptr))
        return {DspDll_ErrorCode_WrongHostHandshakeExecute};

    AttachHostServicesAndLanguage(host);
    IAudioEffect* effect = CreateAudioEffect(id, format, flags, host);
    if (!effect)
        return {DspDll_ErrorCode_EffectCouldNotCreated};
    if (HostAccepts(host, effect))
        return {DspDll_ErrorCode_None, effect};

    // The caller receives null for a refused effect and could not free it, so it is destroyed
    // here.
    effect->ScalarDeletingDestructor(kFreeMemory);
    return {DspDll_ErrorCode_EffectNotAccepted};
}
catch (const std::exception&)
{
    return {DspDll_ErrorCode_EffectCouldNotCreated};
}
} // namespace

IAudioEffect* DspDllMain(TEffectID effectId, TAudioFormat* format, int* ioMajorVersion, int* outMinorVersion,
                         uint32_t flags, int* outError)
{
    const TCreation creation = CreateForHost(effectId, format, ioMajorVersion, flags);
    if (outError)
        *outError = creation.error;
    // Written only after `CreateForHost` has compared the caller's value. The caller learns this
    // module's version on failure too: one that passes 3 to a module of version 4 gets the
    // wrong-version error and reads back 4.
    if (ioMajorVersion)
        *ioMajorVersion = GetInterfaceMajorVersion();
    if (outMinorVersion)
        *outMinorVersion = GetInterfaceMinorVersion();
    return creation.effect;
}

int FilterDspDllMsg(MSG* message)
try
{
    return message && CWnd::PreTranslateTree(message);
}
catch (const std::exception&)
{
    // Keeps C++ exceptions from crossing the C interface; the message then counts as not handled.
    return false;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void* /*processEnding*/)
{
    // Thread notifications need no work. The answer matters on process attach, where FALSE would
    // make Windows fail the load.
    if (reason == DLL_PROCESS_ATTACH)
        CDllWinMain::InitInstance(instance);
    else if (reason == DLL_PROCESS_DETACH)
        CDllWinMain::ExitInstance();
    return TRUE;
}

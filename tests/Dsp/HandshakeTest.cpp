/*
 * Tests the module from outside, through its export and import tables and its entry point. A table
 * of cases calls DspDllMain with a host whose answer is a function chosen per case, so that a
 * refusal or a crash can strike at either of the two moments when the host is asked. After each
 * call the returned code, the version and the heap are compared with what that outcome should
 * leave behind.
 */
#include "Base/Text.h"
#include "Platform/ImportTable.h"
#include "Support/Windows/HeapUse.h"
#include "Support/Windows/ModuleFixture.h"

#include <algorithm>
#include <functional>

namespace
{
class Handshake : public CModuleFixture
{
};

class CChoosyHost : public host::CStandInHost
{
public:
    // Must hold a function before the module asks, because calling an empty std::function throws.
    std::function<bool(IAudioEffect*)> accept;

    bool AE_CALL AcceptEffect(IAudioEffect* effect) override { return accept(effect); }
};

bool Crash()
{
    // The page is reserved but never committed, so reading it raises an access violation. Being
    // static, it is reserved once and serves all the crashes; volatile keeps the read from being
    // dropped.
    static void* page = VirtualAlloc(nullptr, 1, MEM_RESERVE, PAGE_NOACCESS);
    return *static_cast<volatile bool*>(page);
}

uint32_t ExportCount(HMODULE module)
{
    // A module handle is the address of the loaded image, so the relative addresses in its headers
    // can be added to it directly.
    const auto* base = reinterpret_cast<const char*>(module);
    const auto* headers =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const DWORD exports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT].VirtualAddress;
    return reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + exports)->NumberOfFunctions;
}
} // namespace

TEST_F(Handshake, TheModuleExportsTwoFunctionsAndImportsOnlyWindows)
{
    EXPECT_EQ(ExportCount(module.handle), 2u);
    EXPECT_EQ(GetProcAddress(module.handle, MAKEINTRESOURCEA(1)), GetProcAddress(module.handle, "DspDllMain"));
    EXPECT_EQ(GetProcAddress(module.handle, MAKEINTRESOURCEA(2)), GetProcAddress(module.handle, "FilterDspDllMsg"));
    EXPECT_EQ(module.FilterDspDllMsg(nullptr), 0);

    const char* windows[] = {"advapi32.dll", "comctl32.dll", "comdlg32.dll",     "gdi32.dll",
                             "kernel32.dll", "msvcrt.dll",   "ole32.dll",        "oleaut32.dll",
                             "user32.dll",   "winmm.dll",    "windowscodecs.dll"};
    const std::vector<std::string> imports = ReadImportedModules(host::ProgramFolder() + "TempoPitch.dll");
    // Without this an empty list would pass the loop below unnoticed.
    EXPECT_FALSE(imports.empty());
    for (const std::string& name : imports)
        EXPECT_TRUE(std::ranges::any_of(windows, [&](const char* own) { return EqualsNoCase(own, name); })) << name;
}

TEST_F(Handshake, EveryOutcomeWritesItsCodeAndTheVersionBack)
{
    constexpr TEffectID kCompoundPart = 201;
    const auto yes = [](IAudioEffect*) { return true; };
    // The host is asked first with a null effect and then with the created one. A function
    // returning !effect therefore passes the handshake and refuses the effect. The last case
    // repeats the first, to show that creation still works after the crashes.
    const struct
    {
        int major;
        TEffectID id;
        std::function<bool(IAudioEffect*)> accept; // Without it there is no host.
        DspDll_ErrorCode code;
    } cases[] = {
        {3, EffectId::TempoPitch, yes, DspDll_ErrorCode_None},
        {2, EffectId::TempoPitch, yes, DspDll_ErrorCode_WrongVersion},
        {3, EffectId::TempoPitch, nullptr, DspDll_ErrorCode_NoHost},
        {3, EffectId::TempoPitch, [](IAudioEffect*) { return false; }, DspDll_ErrorCode_WrongHostHandshakeExecute},
        {3, EffectId::TempoPitch, [](IAudioEffect*) { return Crash(); }, DspDll_ErrorCode_WrongHostHandshakeExecute},
        {3, kCompoundPart, yes, DspDll_ErrorCode_EffectCouldNotCreated},
        {3, EffectId::TempoPitch, [](IAudioEffect* effect) { return !effect; }, DspDll_ErrorCode_EffectNotAccepted},
        {3, EffectId::TempoPitch, [](IAudioEffect* e) { return !e || Crash(); }, DspDll_ErrorCode_EffectNotAccepted},
        {3, EffectId::TempoPitch, yes, DspDll_ErrorCode_None},
    };

    CChoosyHost choosy;
    for (const auto& [asked, id, accept, code] : cases)
    {
        SCOPED_TRACE(code);
        choosy.accept = accept;
        TAudioFormat format = host::MakeFormat(choosy);
        format.host = accept ? &choosy : nullptr;

        const int64_t heapBefore = HeapBytesInUse();
        // The -1 values reveal an output that was not written. A caller asking for major version 2
        // must find 3 there afterwards.
        int major = asked, minor = -1, error = -1;
        const host::TEffectPtr effect(module.DspDllMain(id, &format, &major, &minor, 0, &error));
        // Just the failures are held to the heap they started with, as a created effect owns
        // memory.
        EXPECT_TRUE(effect || HeapGrowthSince(heapBefore) <= 0);
        EXPECT_EQ(std::tuple(error, major, minor), std::tuple(int{code}, 3, 8));
        EXPECT_EQ(effect != nullptr, code == DspDll_ErrorCode_None);
    }

    int minor = 0, error = 0;
    // With no format and no major version to read, the answer is still a code and the minor
    // version.
    EXPECT_EQ(module.DspDllMain(EffectId::Chain, nullptr, nullptr, &minor, 0, &error), nullptr);
    EXPECT_EQ(std::pair(error, minor), std::pair(int{DspDll_ErrorCode_WrongVersion}, 8));
}

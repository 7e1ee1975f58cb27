#pragma once

#include <TempoPitch/Module.h>

#include <string>

struct HINSTANCE__;

namespace host
{
/// The folder of the running program, with its closing backslash.
std::string ProgramFolder();

/// An effect module, loaded and known by its two exports. It must outlive its effects.
class CModule
{
public:
    /// Throws when the file is no effect module.
    explicit CModule(const std::string& path = ProgramFolder() + "TempoPitch.dll");
    CModule(const CModule&) = delete;
    CModule& operator=(const CModule&) = delete;
    ~CModule();

    HINSTANCE__* const handle;
    TDspDllMain* const DspDllMain;
    TFilterDspDllMsg* const FilterDspDllMsg;
};
} // namespace host

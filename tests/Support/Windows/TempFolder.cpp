/*
 * Gives each test a directory of its own on disk and deletes it when the object goes. Files are
 * written and read in binary, so DLLs copied from the program's folder keep their bytes.
 */
#include "Support/Windows/TempFolder.h"

#include "host/Module.h"

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

CTempFolder::CTempFolder()
{
    static std::atomic<int> count;
    m_path = std::filesystem::temp_directory_path().string();
    if (!m_path.ends_with('\\'))
        m_path += '\\';
    // The process id separates test programs that run at once, the counter separates folders
    // within one program.
    m_path += "TempoPitch-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count) + "\\";
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

CTempFolder::~CTempFolder()
{
    // With an error code, a file still in use cannot make the destructor throw.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string CTempFolder::Write(std::string_view name, std::string_view content) const
{
    const std::string path = Path(name);
    std::filesystem::create_directories(path.substr(0, path.rfind('\\')));
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string CTempFolder::CopyBuilt(std::string_view built, std::string_view name) const
{
    return Write(name, ReadWholeFile(host::ProgramFolder() + std::string(built)));
}

std::string ReadWholeFile(const std::string& path)
{
    std::ostringstream content;
    content << std::ifstream(path, std::ios::binary).rdbuf();
    return content.str();
}

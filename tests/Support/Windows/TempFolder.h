#pragma once

#include <string>
#include <string_view>

/// An empty folder of a test's own, removed with all that is in it.
class CTempFolder
{
public:
    CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;
    ~CTempFolder();

    /// The path of something in the folder; without a name, the folder with its closing backslash.
    std::string Path(std::string_view name = {}) const { return m_path + std::string(name); }

    // These create the sub-folders that `name` needs, and answer the file's path.
    std::string Write(std::string_view name, std::string_view content) const;
    /// `built` is relative to the folder of the test program, such as "fixtures\\Sibling.dll".
    std::string CopyBuilt(std::string_view built, std::string_view name) const;

private:
    std::string m_path;
};

/// The whole content of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

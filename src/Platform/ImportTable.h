#pragma once

#include <string>
#include <vector>

/// The file names of the modules that a library imports, read without running any of its code.
/// Empty when the file is no library of this process's kind.
std::vector<std::string> ReadImportedModules(const std::string& path);

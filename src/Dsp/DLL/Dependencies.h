#pragma once

#include <string>

/// The modules whose absence keeps a library from loading, separated by commas; the library's own name when it is
/// absent itself. Runs none of the files it looks at.
std::string FindMissingDependencies(const std::string& path);

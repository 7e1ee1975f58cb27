#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// `printf` into a string.
[[gnu::format(gnu_printf, 1, 2)]] std::string Format(const char* format, ...);

/// Whether two texts are equal, ASCII case aside.
bool EqualsNoCase(std::string_view first, std::string_view second);

/// Copies as much of `source` (null counts as empty) as fits into `size` bytes with a terminator.
/// Answers `destination`.
char* SafeStrCopy(char* destination, const char* source, size_t size);

/// Appends as much of `source` as fits into `size` bytes with a terminator.
void SafeStrCat(char* destination, const char* source, size_t size);

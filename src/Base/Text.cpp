/*
 * Formats, compares and copies text, with the bounded copies cutting off what does not fit.
 */
#include "Base/Text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

std::string Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The first pass only measures. It uses up the argument list, so the second pass has to start
    // it anew.
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);

    std::string text(std::max(length, 0), '\0');
    va_start(arguments, format);
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    return text;
}

bool EqualsNoCase(std::string_view first, std::string_view second)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    return std::ranges::equal(first, second, {}, lower, lower);
}

char* SafeStrCopy(char* destination, const char* source, size_t size)
{
    // `copy` answers the number of characters copied, which is where the terminator goes: "abcdef"
    // into 4 bytes gives "abc".
    if (destination && size > 0)
        destination[std::string_view(source ? source : "").copy(destination, size - 1)] = '\0';
    return destination;
}

void SafeStrCat(char* destination, const char* source, size_t size)
{
    const size_t length = std::strlen(destination);
    // A destination that already fills `size` bytes stays as it is.
    if (length < size)
        SafeStrCopy(destination + length, source, size - length);
}

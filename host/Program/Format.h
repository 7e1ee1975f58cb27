#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace host
{
/// A line of text as `printf` makes it.
[[gnu::format(gnu_printf, 1, 2)]] inline std::string Format(const char* format, ...)
{
    char line[512];
    va_list values;
    va_start(values, format);
    std::vsnprintf(line, sizeof line, format, values);
    va_end(values);
    return line;
}
} // namespace host

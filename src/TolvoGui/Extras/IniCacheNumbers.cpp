#include "TolvoGui/IniCache.h"

#include <cstdio>

namespace
{
constexpr int kNumberSize = 100;
} // namespace

long CIniCache::GetLong(const char* section, const char* key, long defaultValue)
{
    char text[kNumberSize];
    long value = 0;
    GetString(section, key, "", text, kNumberSize);
    return std::sscanf(text, "%ld", &value) == 1 ? value : defaultValue;
}

double CIniCache::GetDouble(const char* section, const char* key, double defaultValue)
{
    char text[kNumberSize];
    double value = 0;
    GetString(section, key, "", text, kNumberSize);
    return std::sscanf(text, "%lf", &value) == 1 ? value : defaultValue;
}

#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

/// A number that the environment gives a long or replayed run; none when it is not set.
inline std::optional<uint32_t> EnvironmentNumber(const char* name)
{
    const char* text = std::getenv(name);
    return text ? std::optional<uint32_t>(std::stoul(text)) : std::nullopt;
}

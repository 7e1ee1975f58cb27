#pragma once

/// Fields of the packed 32-bit words that the family's records use.

#include <TempoPitch/SourceDesc.h>

#include <algorithm>

/// Bits 12 to 23.
constexpr uint32_t GetField12(uint32_t word)
{
    return word >> 12 & 0xfff;
}

constexpr uint32_t MakeField12(uint32_t value)
{
    return std::min(value, 0xfffu) << 12;
}

/// Bits 24 to 27.
constexpr uint32_t GetField4(uint32_t word)
{
    return word >> 24 & 0xf;
}

constexpr uint32_t MakeField4(uint32_t value)
{
    return std::min(value, 0xfu) << 24;
}

/// Bits 12 to 27, whole and as two bytes.
constexpr uint32_t SplitField16(uint32_t word, uint8_t& low, uint8_t& high)
{
    low = static_cast<uint8_t>(word >> 12);
    high = static_cast<uint8_t>(word >> 20);
    return word >> 12 & 0xffff;
}

constexpr uint32_t MakeField16(uint8_t low, uint8_t high)
{
    return (high * 256u + low) << 12;
}

inline constexpr uint32_t kFlag30 = 1u << 30;

constexpr bool GetFlag30(uint32_t word)
{
    return word & kFlag30;
}

constexpr void SetFlag30(uint32_t& word, bool on)
{
    word = on ? word | kFlag30 : word & ~kFlag30;
}

/// An index of 0 to 11; 0 for anything else.
constexpr int ClampIndex11(int index)
{
    return index >= 0 && index <= 11 ? index : 0;
}

/// The same, with 12 counting as 11.
constexpr int ClampIndex12(int index)
{
    return index == 12 ? 11 : ClampIndex11(index);
}

/// A flag of a source; false when the record names no source.
constexpr bool TestDescriptorBit1(const TAESourceDesc& source)
{
    return source.handle != 0 && (source.flags & 1u << 1);
}

constexpr bool TestDescriptorBit2(const TAESourceDesc& source)
{
    return source.handle != 0 && (source.flags & 1u << 2);
}

constexpr int SelectValue(int value, bool selected)
{
    return selected ? value : 1;
}

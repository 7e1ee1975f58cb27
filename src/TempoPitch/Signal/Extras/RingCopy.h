#pragma once

/// Copies out of and into a circular buffer, from the cursor on and around its end as often as it takes. The cursor
/// ends behind the last sample; one outside the ring starts at 0. False when the samples or the ring are empty.

#include <cstdint>
#include <span>

bool RingReadFloat(std::span<float> samples, std::span<const float> ring, int& cursor);
bool RingReadShort(std::span<int16_t> samples, std::span<const int16_t> ring, int& cursor);
bool RingWriteFloat(std::span<const float> samples, std::span<float> ring, int& cursor);
bool RingWriteShort(std::span<const int16_t> samples, std::span<int16_t> ring, int& cursor);

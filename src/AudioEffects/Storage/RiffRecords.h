#pragma once

/// The contents of the chunks below an effect's `RiffId::Data` list.

#include <cstdint>

/// A `RiffId::Parameter` chunk. Older files have shorter ones, whose missing tail counts as zeros.
struct TRiffParameter
{
    int32_t id;
    char name[20]; ///< At most 18 characters.
    float minimum;
    float maximum;
    float defaultValue;
    float value;
    int32_t link;
};

static_assert(sizeof(TRiffParameter) == 44);

/// A `RiffId::UserHeader` chunk.
struct TRiffUserHeader
{
    static constexpr int32_t kUserData = 0;

    int32_t id; ///< The index of a block of user data, or the id of a parameter buffer.
    uint32_t size;
    int32_t type; ///< `kUserData` or a `BufferType`; data of any other type are skipped.
};

static_assert(sizeof(TRiffUserHeader) == 12);

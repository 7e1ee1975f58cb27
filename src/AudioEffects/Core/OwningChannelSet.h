#pragma once

#include <TempoPitch/ChannelSet.h>

/// A channel set that frees the blocks it allocated when it goes.
struct COwningChannelSet : CAEChannelSet
{
    COwningChannelSet() = default;
    COwningChannelSet(const COwningChannelSet&) = delete;
    COwningChannelSet& operator=(const COwningChannelSet&) = delete;
    ~COwningChannelSet() { FreeOwnedBlocks(); }
};

#pragma once

#include <TempoPitch/EffectId.h>

#include <vector>

struct TParameterSnapshot
{
    /// In `idWord`: the other bits are the parameter's id. Without it the entry's position is.
    static constexpr uint32_t kHasId = 0x10000000;

    uint32_t idWord = 0;
    uint32_t value = 0; ///< The parameter's range mapped onto all 32 bits.
};

struct TMemberSnapshot
{
    uint32_t index = 0;
    TEffectID effectId = 0;
    uint32_t switchMask = 0;
    std::vector<TParameterSnapshot> parameters;
};

/// What `CAudioEffChain::TakeSnapshot` records of a chain's members.
struct TChainSnapshot
{
    std::vector<TMemberSnapshot> records;
};

/// Empties the snapshot, so that it can be taken again.
inline void FreeChainSnapshot(TChainSnapshot& snapshot)
{
    snapshot = {};
}

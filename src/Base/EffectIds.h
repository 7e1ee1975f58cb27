#pragma once

#include <TempoPitch/EffectId.h>

/// The effect's name, a constant text. `numbered` picks the form that tells variants of one effect apart.
const char* GetEffectName(TEffectID id, bool numbered = false);

/// The four-character code that is the extension of the effect's preset files.
const char* GetEffectCode(TEffectID id);

/// Whether the ID has a code of its own rather than the one that all others share.
bool HasEffectCode(TEffectID id);

/// Whether the ID belongs to a search category. Any value that names no category matches just itself.
bool EffectIdMatches(TEffectID id, TEffectID category);

// A compound effect has three members, A, B and C, whose IDs stand just below its own.

constexpr bool IsCompoundEffectId(TEffectID id)
{
    return id == 203 || id == 353 || id == 363;
}

/// The member `distance` below a compound ID; the placeholder for any other ID.
constexpr TEffectID CompoundPartAt(TEffectID id, int distance)
{
    return IsCompoundEffectId(id) ? id - distance : EffectId::Placeholder;
}

constexpr TEffectID GetCompoundPartA(TEffectID id)
{
    return CompoundPartAt(id, 3);
}

constexpr TEffectID GetCompoundPartB(TEffectID id)
{
    return CompoundPartAt(id, 2);
}

constexpr TEffectID GetCompoundPartC(TEffectID id)
{
    return CompoundPartAt(id, 1);
}

/// The compound effect of a member ID; the placeholder for any other ID.
TEffectID GetCompoundOfPart(TEffectID id);

bool IsCompoundPart(TEffectID id);
bool IsCompoundPartA(TEffectID id);
bool IsCompoundPartB(TEffectID id);
bool IsCompoundPartC(TEffectID id);

constexpr bool IsTempoOrResampleId(TEffectID id)
{
    return id == EffectId::TempoPitch || id == EffectId::Resample;
}

constexpr bool IsTempoPitchContainerId(TEffectID id)
{
    return id == EffectId::Container;
}

/// A run of IDs, both ends included.
struct TEffectIdRange
{
    TEffectID first;
    TEffectID last = first;

    constexpr bool Contains(TEffectID id) const { return id >= first && id <= last; }
};

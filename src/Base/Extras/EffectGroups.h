#pragma once

#include "Base/EffectIds.h"

/// The compound effect of a member ID, 210 for the IDs 211 to 230, else 0.
inline TEffectID GetEffectGroup(TEffectID id)
{
    if (IsCompoundPart(id))
        return GetCompoundOfPart(id);
    return TEffectIdRange{211, 230}.Contains(id) ? 210 : EffectId::Any;
}

constexpr bool IsGroup237EffectId(TEffectID id)
{
    return id == 237 || id == 400 || id == 401;
}

constexpr bool IsEffectId2To4(TEffectID id)
{
    return TEffectIdRange{2, 4}.Contains(id);
}

/*
 * Makes a chain of parts behave as a single effect towards its callers. Changes of ID, layout
 * properties and copies are passed on to the parts, while searches for whole compounds answer with
 * the compound itself. Most other switch queries stay with the compound's own state.
 */
#include "AudioEffects/Chain/Extras/CompoundEffChain.h"

#include "Base/EffectIds.h"

CCompoundEffChain::CCompoundEffChain(TEffectID effectId, uint32_t switchMask, uint32_t effectFlags,
                                     const TAudioFormat* format)
    : CAudioEffChain(switchMask, effectFlags, format)
{
    m_effectId = effectId;
}

bool CCompoundEffChain::ChangeEffectID(TEffectID id)
{
    if (id == 0 || id == GetEffectID())
        return false;

    SetEffectID(id, 1);
    for (IAudioEffect* part : m_members.Walk())
    {
        const TEffectID partId = part->GetEffectID();
        // The part's distance from its old compound's ID is carried over to the new one. Parts
        // whose IDs do not belong to a compound keep theirs.
        if (IsCompoundPart(partId))
            part->SetEffectID(CompoundPartAt(id, GetCompoundOfPart(partId) - partId), 1);
    }
    // `GetEffectID` is virtual, so a subclass that answers with a fixed ID makes this false for a
    // different one.
    return GetEffectID() == id;
}

uint32_t CCompoundEffChain::Reset()
{
    ResetParameters();
    ResetParameterBuffers();
    return CAudioEffChain::Reset();
}

bool CCompoundEffChain::HasSwitchBits(uint32_t bits)
{
    // Only a query for exactly this bit goes to the parts. A combination with other bits is
    // answered from the compound's own switches.
    if (bits != Switch::Compound)
        return CAudioEffect::HasSwitchBits(bits);
    return m_members.FindIf([bits](IAudioEffect* part) { return part->HasSwitchBits(bits); });
}

int CCompoundEffChain::SetProperty(Property key, int value)
{
    if (IsCallersLayout(key))
        ForEachMatch(*this, EffectId::Any, 0, [&](IAudioEffect& part) { part.SetProperty(key, value); });
    // The result is that of the compound itself, and what the parts return is dropped.
    return CAudioEffect::SetProperty(key, value);
}

void CCompoundEffChain::GetDialogPosition(int* x, int* y)
{
    if (!x || !y)
        return;

    *x = *y = TDialogRecord::kUnsetPosition;
    for (IAudioEffect* part : m_members.Walk())
    {
        part->GetDialogPosition(x, y);
        // The first part that has both coordinates wins. If none does, the values the last part
        // left remain.
        if (*x != TDialogRecord::kUnsetPosition && *y != TDialogRecord::kUnsetPosition)
            return;
    }
}

IAudioEffect* CCompoundEffChain::FindEffect(TEffectID id, uint32_t flags)
{
    IAudioEffect* part = CAudioEffChain::FindEffect(id, flags);
    return part && (flags & FindFlag::WholeCompound) ? this : part;
}

// A search for whole compounds has met this one with its first part that matched.
IAudioEffect* CCompoundEffChain::FindNextEffect(TEffectID id, uint32_t flags)
{
    IAudioEffect* part = CAudioEffChain::FindNextEffect(id, flags);
    return flags & FindFlag::WholeCompound ? nullptr : part;
}

int CCompoundEffChain::CopyFrom(IAudioEffect* source, uint32_t flags)
{
    if (!source)
        return AE_ERR_NULL_ARGUMENT;
    if (source == this)
        return AE_OK;

    const bool everything = flags & CopyFlag::Everything;
    // Copying everything overrides the restriction to changed parts.
    if (everything)
        flags &= ~CopyFlag::ChangedOnly;

    const CEffectIteration iteration(*source);
    ForEachMatch(*this, EffectId::Any, FindFlag::ExistingOnly, [&](IAudioEffect& part) {
        IAudioEffect* other = source->FindEffect(part.GetEffectID(), FindFlag::ExistingOnly | FindFlag::SkipHidden);
        // With neither flag set nothing is copied, yet the call succeeds. `WasChanged(false,
        // true)` asks without clearing the source's change marks.
        if (other && (everything || ((flags & CopyFlag::ChangedOnly) && other->WasChanged(false, true))))
            part.CopyFrom(other, flags);
    });
    return AE_OK;
}

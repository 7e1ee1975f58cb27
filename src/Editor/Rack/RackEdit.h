#pragma once

#include <TempoPitch/IAudioEffect.h>

/// What the opener of a rack says about the effect to edit.
struct TRackEffectRef
{
    int32_t hostWords[9] = {};
    IAudioEffect** slot = nullptr; ///< The host's variable that holds the effect.
    int32_t moreHostWords[2] = {};
};

AE_CHECK_SIZE(TRackEffectRef, 48);
AE_CHECK_OFFSET(TRackEffectRef, slot, 36);

/// The editing of the effect in a slot of the host. Unless the host has racks edit in place, a copy stands in the slot
/// meanwhile, so that the changes are heard and can still be undone.
class CRackEdit
{
public:
    CRackEdit(IAudioEffect** slot, IAudioEffectHost* host);
    CRackEdit(const CRackEdit&) = delete;
    CRackEdit& operator=(const CRackEdit&) = delete;
    ~CRackEdit() { Undo(); }

    /// The effect in the slot; null without a slot, or when no copy could be made.
    IAudioEffect* WorkEffect() const { return m_work; }

    // Only the first of these calls does anything.
    /// Leaves the copy in the slot and releases the original.
    void Keep();
    /// Puts the original back and releases the copy.
    void Undo();

private:
    IAudioEffect** m_slot;
    IAudioEffect* m_work = nullptr;
    IAudioEffect* m_displaced = nullptr;
};

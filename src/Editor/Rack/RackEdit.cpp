/*
 * Swaps a copy of the effect into the host's slot and settles later which of the two survives. A
 * non-null m_displaced marks an open choice; Keep and Undo both clear it, so a second call, or the
 * destructor's, finds nothing to do.
 */
#include "Editor/Rack/RackEdit.h"

#include "AudioEffects/Core/EffectOperations.h"

#include <TempoPitch/IAudioEffectHost.h>

#include <utility>

CRackEdit::CRackEdit(IAudioEffect** slot, IAudioEffectHost* host) : m_slot(slot)
{
    if (!slot)
        return;

    const bool inPlace = host && host->GetHostFlag(HOST_FLAG_RACK_EDITS_IN_PLACE);
    m_work = inPlace ? *slot : CloneEffect(*slot, DuplicateFlag::NewInstance);
    if (m_work && !inPlace)
    {
        m_displaced = *slot;
        ReplaceEffect(slot, m_work, /*releaseOld*/ false);
    }
}

void CRackEdit::Keep()
{
    if (m_displaced)
        std::exchange(m_displaced, nullptr)->Release();
}

void CRackEdit::Undo()
{
    if (!m_displaced)
        return;

    m_work = std::exchange(m_displaced, nullptr);
    // A host that has emptied its slot wants neither effect.
    if (!ReplaceEffect(m_slot, m_work, /*releaseOld*/ true))
        std::exchange(m_work, nullptr)->Release();
}

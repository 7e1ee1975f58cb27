/*
 * Hands layouts and playback over from one effect to another, starting the new one before the
 * caller's variable changes and stopping the old one after.
 */
#include "AudioEffects/Core/EffectOperations.h"

#include <initializer_list>

void CopyLayouts(IAudioEffect& source, IAudioEffect& target)
{
    for (const Property key : {Property::InputLayout, Property::DataBufferLayout})
    {
        // An unset layout is skipped, so the target keeps its own.
        if (const TSampleLayout layout = ReadProperty(source, key); layout != Layout::Unset)
            target.SetProperty(key, layout);
    }
}

bool ReplaceEffect(IAudioEffect** place, IAudioEffect* replacement, bool releaseOld)
{
    if (!place || !*place || !replacement)
        return false;

    IAudioEffect& old = **place;
    TAudioFormat format = *old.GetFormat();
    // Taken once before the switch, so that starting and stopping go by the same state.
    const uint32_t state = old.GetStateFlags();

    // A source cannot be handed on; the host installs it again with its next block.
    CopyLayouts(old, *replacement);
    if (state & StateFlag::GlobalPlaying)
        replacement->GlobalPlayStart(&format);
    if ((state & StateFlag::LocalPlaying) && !(state & StateFlag::HasFillFunc))
        replacement->LocalPlayStart();

    old.CloseDialog(replacement);
    *place = replacement;

    if (state & StateFlag::LocalPlaying)
    {
        // A calculation may still be running in the old effect, so it has to end before playback
        // stops.
        old.WaitWhileCalculating();
        old.LocalPlayStop();
    }
    if (state & StateFlag::GlobalPlaying)
        old.GlobalPlayStop();
    if (releaseOld)
        old.Release();
    return true;
}

#include "AudioEffects/Core/EffectOperations.h"

#include "AudioEffects/Core/EffectFactory.h"
#include "AudioEffects/Core/EffectGuards.h"

#include <span>

void CopyLayouts(IAudioEffect& source, IAudioEffect& target)
{
    for (const Property key : {Property::InputLayout, Property::DataBufferLayout})
    {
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
        old.WaitWhileCalculating();
        old.LocalPlayStop();
    }
    if (state & StateFlag::GlobalPlaying)
        old.GlobalPlayStop();
    if (releaseOld)
        old.Release();
    return true;
}

IAudioEffect* CreateAudioEffectChain(const TEffectID* ids, int count, const TAudioFormat* format, IAudioEffectHost* host)
{
    if (!ids || count < 1)
        return nullptr;

    const auto create = [&](TEffectID id)
    {
        TAudioFormat copy = format ? *format : TAudioFormat{};
        return CEffectRef(CreateAudioEffect(id, format ? &copy : nullptr, 0, host));
    };

    CEffectRef chain = create(EffectId::Chain);
    if (!chain)
        return nullptr;
    if (chain->GetContextKind() == ContextKind::None)
        chain->UpdateFormat(format);

    for (const TEffectID id : std::span(ids, count))
    {
        CEffectRef member = id != 0 ? create(id) : nullptr;
        if (member && member->GetEffectType() != EffectType::Virtual && chain->AddEffect(member.get()) >= 0)
            std::ignore = member.release(); // The chain has taken the reference over.
    }
    return chain.release();
}

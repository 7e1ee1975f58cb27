/*
 * Builds a chain and its members through the effect factory, holding each new effect in a
 * CEffectRef until it is handed over.
 */
#include "AudioEffects/Core/Extras/ChainFromIds.h"

#include "AudioEffects/Core/EffectFactory.h"
#include "AudioEffects/Core/EffectGuards.h"

#include <span>

IAudioEffect* CreateAudioEffectChain(const TEffectID* ids, int count, const TAudioFormat* format,
                                     IAudioEffectHost* host)
{
    if (!ids || count < 1)
        return nullptr;

    const auto create = [&](TEffectID id) {
        // The factory writes into the format it gets, so each effect has a fresh copy and the
        // caller's stays unchanged.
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
        // The chain takes the reference over, also when it refuses the member.
        CEffectRef member = id != 0 ? create(id) : nullptr;
        // Virtual effects and failed creations are left out, so the chain may have fewer members
        // than `count`, or none.
        if (member && member->GetEffectType() != EffectType::Virtual)
            chain->AddEffect(member.release());
    }
    return chain.release();
}

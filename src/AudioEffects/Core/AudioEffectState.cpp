// The state word and the effect flags.

#include "AudioEffects/Core/AudioEffect.h"
#include "Base/DebugLog.h"

#include <TempoPitch/HostServices.h>

namespace
{
constexpr uint32_t kStateMask = 0xFF;
constexpr uint32_t kStateCount = 11;
/// The level at which a missing state flag is an ordinary answer.
constexpr int kQuietFlagLevel = 4;

/// The host passes a state as a byte, with anything above it.
constexpr uint32_t Bits(EffectState state)
{
    return static_cast<uint32_t>(state) & kStateMask;
}

constexpr std::pair<uint32_t, const char*> kStateNames[] = {
    {Bits(EffectState::Unknown), "EFFECT_STATE_UNKNOWN"},
    {Bits(EffectState::Closed), "EFFECT_CLOSED"},
    {Bits(EffectState::Opened), "EFFECT_OPENED"},
    {Bits(EffectState::Calc), "EFFECT_CALC"},
    {Bits(EffectState::CalcAsynch), "EFFECT_CALC_ASYNCH"},
    {StateFlag::GlobalPlaying, "EFFECT_GLOBAL_PLAYING"},
    {StateFlag::LocalPlaying, "EFFECT_LOCAL_PLAYING"},
    {StateFlag::WasReset, "EFFECT_WAS_RESETED"},
    {StateFlag::Default, "EFFECT_DEFAULT"},
    {StateFlag::HasFillFunc, "EFFECT_HAS_ASYNCH_FILL_FUNC"},
};

bool IsClosedAndParked(uint32_t stateWord)
{
    return (stateWord & kStateMask) == Bits(EffectState::Closed) && (stateWord & StateFlag::Parked);
}
} // namespace

const char* EffectStateName(uint32_t value)
{
    const auto row = std::ranges::find(kStateNames, value, &std::pair<uint32_t, const char*>::first);
    return row != std::ranges::end(kStateNames) ? row->second : "??? (this is not a known state)";
}

void CAudioEffect::SetState(EffectState state)
{
    const uint32_t bits = Bits(state) < kStateCount ? Bits(state) : 0;
    uint32_t word = m_stateWord;
    while (!m_stateWord.compare_exchange_weak(word, (word & ~kStateMask) | bits))
    {
    }
}

EffectState CAudioEffect::GetState()
{
    return static_cast<EffectState>(m_stateWord & kStateMask);
}

uint32_t CAudioEffect::GetStateFlags()
{
    return m_stateWord & ~kStateMask;
}

uint32_t CAudioEffect::SetStateFlags(uint32_t flags)
{
    return m_stateWord |= flags & ~kStateMask;
}

uint32_t CAudioEffect::ClearStateFlags(uint32_t flags)
{
    return m_stateWord &= ~flags | kStateMask;
}

bool CAudioEffect::CheckState(EffectState state, int level, bool negate, const char* context)
{
    const uint32_t word = m_stateWord;
    const bool holds = ((word & kStateMask) == Bits(state)) != negate;
    if (!holds && level > 0 && !IsClosedAndParked(word))
    {
        DebugLog(negate ? "wrong state (%s) " : "actual state=%s -- required state=%s ",
                 EffectStateName(word & kStateMask), EffectStateName(Bits(state)), context);
    }
    return holds;
}

bool CAudioEffect::CheckStateFlag(uint32_t flags, int level, bool expectClear, const char* context)
{
    const uint32_t word = m_stateWord;
    const bool holds = ((word & flags & ~kStateMask) != 0) != expectClear;
    if (!holds && level > 0 && level != kQuietFlagLevel && !IsClosedAndParked(word))
        DebugLog(expectClear ? "state flag %s set " : "state flag %s not set ", EffectStateName(flags), context);
    return holds;
}

bool CAudioEffect::WasChanged(bool clear, bool)
{
    return (m_stateWord.fetch_and(clear ? ~StateFlag::Changed : ~0u) & StateFlag::Changed) != 0;
}

bool CAudioEffect::WasReset(bool clear)
{
    return (m_stateWord.fetch_and(clear ? ~StateFlag::WasReset : ~0u) & StateFlag::WasReset) != 0;
}

uint32_t CAudioEffect::AddEffectFlags(uint32_t flags)
{
    return ChangeEffectFlags(flags, true);
}

uint32_t CAudioEffect::ClearEffectFlags(uint32_t flags)
{
    return ChangeEffectFlags(flags, false);
}

uint32_t CAudioEffect::ChangeEffectFlags(uint32_t flags, bool add)
{
    if (flags == 0)
        return m_effectFlags;

    // Whether an effect shows is one of its settings.
    if ((flags & EffectFlag::Hidden) && TestEffectFlags(EffectFlag::Hidden) != add)
        SetStateFlags(StateFlag::Changed);

    const uint32_t result = add ? m_effectFlags |= flags : m_effectFlags &= ~flags;
    if (auto* events = GetHostService<IHostEffectEvents>(m_host))
        events->OnStatusFlagsChanged(this, flags, add);
    return result;
}

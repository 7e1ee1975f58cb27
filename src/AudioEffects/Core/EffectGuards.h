#pragma once

/// Scoped holds on an effect. They use host-facing slots only, so the effect may be another module's.

#include <TempoPitch/IAudioEffect.h>

#include <memory>

/// Tells `IAudioEffect::Lock` who is calling. Chains use numbers from 100 on.
namespace LockOperation
{
inline constexpr int Unnamed = 0;
inline constexpr int Release = 2;
inline constexpr int Duplicate = 3;
inline constexpr int GlobalPlayStart = 4;
inline constexpr int GlobalPlayStop = 5;
inline constexpr int LocalPlayStart = 6;
inline constexpr int LocalPlayStop = 7;
inline constexpr int TakeCompanion = 13;
inline constexpr int InheritCompanion = 14;
inline constexpr int StoreCompanion = 15;
inline constexpr int ReleaseCompanions = 16;
inline constexpr int BeginIteration = 23;
inline constexpr int EndIteration = 24;
inline constexpr int SetSwitchMask = 25;
inline constexpr int SetEnabled = 26;
inline constexpr int SetBypassed = 27;
inline constexpr int CopyFrom = 28;
inline constexpr int ApplyChanges = 29;
} // namespace LockOperation

struct TEffectReleaser
{
    void operator()(IAudioEffect* effect) const { effect->Release(); }
};

/// One reference to an effect.
using CEffectRef = std::unique_ptr<IAudioEffect, TEffectReleaser>;

/// Holds an effect's lock, if that was granted.
class CEffectLockGuard
{
public:
    CEffectLockGuard(IAudioEffect& effect, int operation)
        : m_effect(effect), m_operation(operation), m_granted(effect.Lock(operation))
    {
    }
    CEffectLockGuard(const CEffectLockGuard&) = delete;
    CEffectLockGuard& operator=(const CEffectLockGuard&) = delete;
    ~CEffectLockGuard()
    {
        if (m_granted)
            m_effect.Unlock(m_operation);
    }

private:
    IAudioEffect& m_effect;
    int m_operation;
    bool m_granted;
};

/// Keeps a walk over an effect's members open.
class CEffectIteration
{
public:
    explicit CEffectIteration(IAudioEffect& effect) : m_effect(effect) { effect.BeginEffectIteration(); }
    CEffectIteration(const CEffectIteration&) = delete;
    CEffectIteration& operator=(const CEffectIteration&) = delete;
    ~CEffectIteration() { m_effect.EndEffectIteration(); }

private:
    IAudioEffect& m_effect;
};

/// Keeps a walk over an effect's parameter buffers open.
class CBufferIteration
{
public:
    explicit CBufferIteration(IAudioEffect& effect) : m_effect(effect) { effect.BeginParameterBufferIteration(); }
    CBufferIteration(const CBufferIteration&) = delete;
    CBufferIteration& operator=(const CBufferIteration&) = delete;
    ~CBufferIteration() { m_effect.EndParameterBufferIteration(); }

private:
    IAudioEffect& m_effect;
};

/// Calls `visit(IAudioEffect&)` for everything that a search of the effect finds.
template <typename TVisit>
void ForEachMatch(IAudioEffect& effect, TEffectID id, uint32_t flags, TVisit visit)
{
    const CEffectIteration iteration(effect);
    for (IAudioEffect* match = effect.FindEffect(id, flags); match; match = effect.FindNextEffect(id, flags))
        visit(*match);
}

/// Calls `visit(IAudioEffect&)` for every member of a chain. A plain effect has none.
template <typename TVisit>
void ForEachMember(IAudioEffect& effect, TVisit visit)
{
    ForEachMatch(effect, EffectId::None, FindFlag::ExistingOnly, visit);
}

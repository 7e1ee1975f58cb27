#pragma once

#include <TempoPitch/IAudioEffectHost.h>

#include <atomic>

/// Something that the host is asked once for all effects of the process. Until then it is neither yes nor no.
class CHostAnswer
{
public:
    bool IsKnown() const { return m_state != State::NotAsked; }
    bool IsYes() const { return m_state == State::Yes; }
    bool IsNo() const { return m_state == State::No; }
    void Set(bool yes) { m_state = yes ? State::Yes : State::No; }
    void Forget() { m_state = State::NotAsked; }

    /// Does nothing without a host, or when the answer is known.
    void Ask(IAudioEffectHost* host, HostFlagId flag)
    {
        if (host && !IsKnown())
            Set(host->GetHostFlag(flag));
    }

private:
    enum class State
    {
        NotAsked,
        No,
        Yes,
    };

    std::atomic<State> m_state = State::NotAsked;
};

/*
 * Answers a module's calls to its host from public fields, a table of service pointers and fixed
 * replies. Log lines and fallback messages are gathered under one mutex and returned as copies, so
 * they can be read while other threads add more. Setting flags and thread slots rely on atomics
 * instead.
 */
#include "host/StandInHost.h"

#include <windows.h>

namespace host
{
namespace
{
void CopyText(const std::string& text, char* buffer, int size)
{
    // Cuts the text to leave room for the terminator: with a size of 4, "abcdef" becomes "abc".
    // The size must be at least 1.
    buffer[text.copy(buffer, size - 1)] = '\0';
}
} // namespace

void CSettings::SetFlag(HostSettingsGroup group, uint32_t mask, bool on)
{
    // Each change is one atomic operation, so threads that set different bits of a group do not
    // undo each other. A group outside the array throws.
    if (on)
        m_groups.at(group) |= mask;
    else
        m_groups.at(group) &= ~mask;
}

CStandInHost::CStandInHost()
{
    Offer<IHostSettings>(&settings);
    Offer<IHostFillService>(&automation);
    Offer<IHostMarkerSource>(&m_markers);
}

std::vector<std::string> CStandInHost::Log() const
{
    const std::scoped_lock lock(m_lock);
    return m_log;
}

std::vector<TFallbackMessage> CStandInHost::FallbackMessages() const
{
    const std::scoped_lock lock(m_lock);
    return m_fallbackMessages;
}

void CStandInHost::WriteLog(const char* text, int)
{
    const std::scoped_lock lock(m_lock);
    m_log.emplace_back(text);
}

void CStandInHost::SendHostMessage(HostMessageId id, const void* data, const double*, const char*, int)
{
    if (id != HOST_MSG_ALGORITHM_FALLBACK && id != HOST_MSG_ALGORITHM_FALLBACK_RENDER)
        return;

    // Only the two fallback messages get here, so the data of others is never read as two ints.
    const auto* words = static_cast<const int*>(data);
    const std::scoped_lock lock(m_lock);
    m_fallbackMessages.push_back({id, {words[0], words[1]}});
}

int CStandInHost::QueryHost(HostQueryId id, const void*, double*, char*, int)
{
    return id == HOST_QUERY_ALLOWS_IDLE;
}

int CStandInHost::GetThreadSlot()
{
    // Slots are given out in the order in which threads first ask, and never taken back.
    const uint32_t thread = GetCurrentThreadId();
    for (int slot = 0; slot < kThreadSlotCount; ++slot)
    {
        uint32_t owner = m_threadOfSlot[slot];
        // Zero marks a free slot. A thread that loses the race for one moves on to the next.
        if (owner == thread || (owner == 0 && m_threadOfSlot[slot].compare_exchange_strong(owner, thread)))
            return slot;
    }
    return kThreadSlotCount - 1;
}

void CStandInHost::GetDataFolder(char* folder, int, int)
{
    CopyText(dataFolder, folder, kPathBufferSize);
}

void CStandInHost::GetDspModuleFolder(char* folder, int size, int)
{
    CopyText(moduleFolder, folder, size);
}

void CStandInHost::GetWorkArea(RECT* area)
{
    SystemParametersInfoA(SPI_GETWORKAREA, 0, area, 0);
}

void* CStandInHost::GetInterface(HostServiceId id)
{
    // A lookup adds no entry; an unknown service and a withdrawn one both give null.
    const auto service = m_services.find(id);
    return service != m_services.end() ? service->second : nullptr;
}
} // namespace host

/*
 * Keeps copies of shared data in one locked table for all parameters; a parameter holds just the
 * slot number of its one entry.
 */
#include "AudioEffects/Core/Parameter.h"
#include "Base/Lock.h"

#include <map>
#include <vector>

namespace
{
struct TSharedData
{
    int key;
    std::vector<uint8_t> bytes;
};

CCriticalSection g_lock;
std::map<int, TSharedData> g_table;
} // namespace

int CAudioParameter::RegisterSharedData(int key, const void* data, int bytes)
{
    if (!data || bytes < 0)
        return -1;

    // ReleaseSharedData takes the same lock again, so it has to be recursive.
    const std::scoped_lock lock(g_lock);
    ReleaseSharedData();
    const auto* first = static_cast<const uint8_t*>(data);
    // One above the highest slot in use: 0 and 3 give 4.
    m_sharedSlot = g_table.empty() ? 0 : g_table.rbegin()->first + 1;
    g_table[m_sharedSlot] = {key, {first, first + bytes}};
    return m_sharedSlot;
}

const void* CAudioParameter::GetSharedData(int key) const
{
    const std::scoped_lock lock(g_lock);
    const auto entry = g_table.find(m_sharedSlot);
    // The lock ends with this call, so the pointer is good only until the entry is released.
    return entry != g_table.end() && entry->second.key == key ? entry->second.bytes.data() : nullptr;
}

void CAudioParameter::ReleaseSharedData()
{
    const std::scoped_lock lock(g_lock);
    g_table.erase(m_sharedSlot);
    m_sharedSlot = -1;
}

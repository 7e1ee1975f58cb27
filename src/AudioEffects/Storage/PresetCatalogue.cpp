#include "AudioEffects/Storage/PresetCatalogue.h"

namespace
{
CPresetCatalogue g_catalogue;
} // namespace

CPresetCatalogue& CPresetCatalogue::Get()
{
    return g_catalogue;
}

void CPresetCatalogue::Clear()
{
    // Without the lock: this runs at unload, when a thread that held it may already have been ended.
    m_entries.clear();
}

void DeletePresetCatalogue()
{
    g_catalogue.Clear();
}

#pragma once

#include "AudioEffects/Storage/EffectPresets.h"
#include "Base/Lock.h"

#include <map>

/// Ranges apply by parameter index, so effects of different IDs must not share an entry.
struct TCatalogueKey
{
    uint32_t code;
    int mode;
    TEffectID effectId;

    auto operator<=>(const TCatalogueKey&) const = default;
};

/// What the preset folder held for one kind of effect, in the order of loading.
struct TCatalogueEntry
{
    struct TPreset
    {
        std::string name; ///< With its prefixes.
        std::vector<TPresetValue> values;
    };

    struct TRange
    {
        int index;
        float minimum;
        float maximum;
        float defaultValue;
    };

    std::vector<TPreset> presets;
    std::vector<TRange> ranges;
};

/// Spares every effect but the first of its kind the reading of the preset folder. Nothing in it is ever refreshed.
class CPresetCatalogue
{
public:
    /// The process's one catalogue.
    static CPresetCatalogue& Get();

    /// Answers `use(entry)`, which has the catalogue to itself. A new entry is empty.
    template <typename TUse>
    auto WithEntry(const TCatalogueKey& key, TUse use)
    {
        const std::scoped_lock lock(m_lock);
        return use(m_entries[key]);
    }

    /// No other thread may be using the catalogue.
    void Clear();

private:
    CCriticalSection m_lock;
    std::map<TCatalogueKey, TCatalogueEntry> m_entries;
};

/// Frees all that the catalogue holds.
void DeletePresetCatalogue();

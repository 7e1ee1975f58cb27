/*
 * Builds presets from names and values and keeps them in lists made on demand. A list owns its
 * presets through `m_storage` and links them by address, so they stay put when that vector grows.
 * `InsertBehind` depends on the shared cursor, which `Seek` has to place first.
 */
#include "AudioEffects/Storage/EffectPresets.h"

#include "Base/Text.h"

namespace
{
constexpr size_t kMaxNameLength = 64;
constexpr std::string_view kEllipsis = "...";
} // namespace

int LocalizeName(TEffectID, int, const char* name, char* out, uint8_t* flag, int)
{
    if (flag)
        *flag = 0;
    SafeStrCopy(out, name, kLocalizedNameSize);
    return -1;
}

void StripPresetPrefixes(std::string& name, bool& flagA, bool& flagB)
{
    flagA = flagB = false;
    // Prefixes may be mixed and repeated: "__--Pop" becomes "Pop" with both flags set, while
    // "_Pop" stays as it is.
    while (name.starts_with("__") || name.starts_with("--"))
    {
        (name.front() == '_' ? flagA : flagB) = true;
        name.erase(0, 2);
    }
}

AudioEffectPreset CreatePresetElement(std::string_view name, std::span<const TPresetValue> values)
{
    AudioEffectPreset preset{std::string(name), {values.begin(), values.end()}};
    StripPresetPrefixes(preset.name, preset.flagA, preset.flagB);

    constexpr size_t kKept = kMaxNameLength - kEllipsis.size();
    // A plain name of 70 characters keeps its first 61 and gains the three dots, which makes 64.
    if (name.size() > kMaxNameLength && preset.name.size() >= kKept)
        preset.name.replace(kKept, std::string::npos, kEllipsis);
    return preset;
}

void CPresetList::InsertBehind(int position, AudioEffectPreset preset)
{
    Seek(position);
    InsertAfterCursor(Keep(std::move(preset)));
}

const AudioEffectPreset* CPresetList::Seek(int index)
{
    const AudioEffectPreset* preset = GetFirst();
    for (int step = 0; preset && step < index; ++step)
        preset = GetNext();
    return preset;
}

AudioEffectPreset* CPresetList::Keep(AudioEffectPreset preset)
{
    return m_storage.emplace_back(std::make_unique<AudioEffectPreset>(std::move(preset))).get();
}

CPresetList* TEffectPresets::FindOrCreate(int list, IAudioEffectHost* host)
{
    if (IsList(list) && !lists[list])
        lists[list] = std::make_unique<CPresetList>(host);
    return Find(list);
}

void TEffectPresets::SetHost(IAudioEffectHost* host)
{
    for (const auto& list : lists)
    {
        // A list that already has a provider keeps it.
        if (list && !list->GetProvider())
            list->SetProvider(host);
    }
}

// Gives an effect the presets and parameter ranges of the host's preset folder.

#include "AudioEffects/Core/AudioEffect.h"
#include "AudioEffects/Storage/IniSection.h"
#include "AudioEffects/Storage/PresetCatalogue.h"
#include "AudioEffects/Storage/PresetFiles.h"
#include "Base/EffectIds.h"
#include "DspDllSpecials/HostAccess.h"
#include "DspDllSpecials/Paths.h"

namespace
{
std::vector<TPresetFile> ListHostPresetFiles(IAudioEffectHost* host, const std::string& code, int mode)
{
    const std::string folder = HostDataFolder(host);
    if (folder.empty())
        return {};

    CreateDirectoryTree(folder);
    return ListPresetFiles(folder, code, mode);
}
} // namespace

int CAudioEffect::LoadPresetFolder(const char* code, bool rangesOnly, int mode, int list)
{
    const std::string extension = code ? code : GetEffectCode(GetEffectID());
    if (extension.empty())
        return AE_ERR_MISSING;

    const TCatalogueKey key{MakeFourCC(extension.c_str()), mode, GetEffectID()};
    return CPresetCatalogue::Get().WithEntry(key, [&](TCatalogueEntry& entry) {
        for (const TCatalogueEntry::TRange& range : entry.ranges)
            SetParameterRange(range.index, range.minimum, range.maximum, range.defaultValue);

        if (!rangesOnly && !entry.presets.empty())
        {
            for (const TCatalogueEntry::TPreset& preset : entry.presets)
                AddPreset(preset.name.c_str(), preset.values, list);
            return AE_OK;
        }

        const bool hasRanges = !entry.ranges.empty();
        bool loaded = false;
        for (const TPresetFile& file : ListHostPresetFiles(m_host, extension, mode))
        {
            if (file.HoldsRanges() ? hasRanges : rangesOnly)
                continue;
            LoadIniPreset(file, entry, list);
            loaded = true;
        }
        return loaded || hasRanges ? AE_OK : AE_ERR_MISSING;
    });
}

void CAudioEffect::LoadIniPreset(const TPresetFile& file, TCatalogueEntry& entry, int list)
{
    const CIniSection section = CIniSection::First(file.path);
    std::vector<TPresetValue> values;
    for (int index = 0; const CAudioParameterValue* parameter = ParameterAt(index); ++index)
    {
        const std::string name = parameter->GetName() ? parameter->GetName() : "";
        const std::string text = section.Read(name);
        TCatalogueEntry::TRange range{index, 0.0f, 0.0f, 0.0f};
        parameter->GetRange(&range.minimum, &range.maximum, &range.defaultValue);
        const std::optional<float> value = ParseIniNumber(text, range.defaultValue);
        if (parameter->HasFlags(ParameterFlag::NotSaved) || text.empty() || !value)
            continue;

        values.push_back({parameter->GetID(), *value});
        if (!file.HoldsRanges())
            continue;

        range.minimum = ParseIniNumber(section.Read(name + "_min"), range.minimum).value_or(range.minimum);
        range.maximum = ParseIniNumber(section.Read(name + "_max"), range.maximum).value_or(range.maximum);
        range.defaultValue = *value;
        SetParameterRange(index, range.minimum, range.maximum, range.defaultValue);
        entry.ranges.push_back(range);
    }

    if (!file.HoldsRanges() && AddPreset(file.name.c_str(), values, list) == AE_OK)
        entry.presets.push_back({file.name, values});
}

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

/// Nothing when the file has no usable value for the parameter.
std::optional<float> ReadValue(const CIniSection& section, const CAudioParameterValue& parameter)
{
    // Preset files are keyed by parameter name, not by id, so a parameter without a name has no
    // value here.
    const std::string text = parameter.GetName() ? section.Read(parameter.GetName()) : "";
    if (text.empty() || parameter.HasFlags(ParameterFlag::NotSaved))
        return std::nullopt;

    float defaultValue = 0.0f;
    parameter.GetRange(nullptr, nullptr, &defaultValue);
    return ParseIniNumber(text, defaultValue);
}

/// A bound that the file does not give stays as it is.
TCatalogueEntry::TRange ReadRange(const CIniSection& section, const CAudioParameterValue& parameter, int index,
                                  float defaultValue)
{
    const auto bound = [&](const char* suffix, float current) {
        // For a parameter called Gain this reads Gain_min and Gain_max. The name is not null here,
        // because `ReadValue` gives nothing for a nameless parameter and `LoadIniPreset` then
        // skips this call.
        return ParseIniNumber(section.Read(parameter.GetName() + std::string(suffix)), current).value_or(current);
    };

    float minimum = 0.0f;
    float maximum = 0.0f;
    parameter.GetRange(&minimum, &maximum, nullptr);
    return {index, bound("_min", minimum), bound("_max", maximum), defaultValue};
}
} // namespace

int CAudioEffect::LoadPresetFolder(const char* code, bool rangesOnly, int mode, int list)
{
    const std::string extension = code ? code : GetEffectCode(GetEffectID());
    if (extension.empty())
        return AE_ERR_MISSING;

    // Loads with the same code, mode and effect id share one catalogue entry. The first reads the
    // files and fills it; later ones can replay its ranges and presets without going through the
    // folder.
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

        // Taken before the loop, because `LoadIniPreset` adds ranges to the entry as it goes;
        // asking later would skip the second range file of the same pass.
        const bool hasRanges = !entry.ranges.empty();
        bool loaded = false;
        for (const TPresetFile& file : ListHostPresetFiles(m_host, extension, mode))
        {
            // Range files are skipped when the entry already supplied ranges, preset files when
            // only ranges are wanted.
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
        const std::optional<float> value = ReadValue(section, *parameter);
        if (value && file.HoldsRanges())
        {
            // In a range file the plain value is the default, and the suffixed ones are the
            // bounds. The range goes into the entry as well, for later loads.
            const auto& range = entry.ranges.emplace_back(ReadRange(section, *parameter, index, *value));
            SetParameterRange(index, range.minimum, range.maximum, range.defaultValue);
        }
        else if (value)
        {
            values.push_back({parameter->GetID(), *value});
        }
    }

    // A file without usable values is refused by `AddPreset` and stays out of the catalogue, so a
    // later replay adds just the presets that were accepted here.
    if (!file.HoldsRanges() && AddPreset(file.name.c_str(), values, list) == AE_OK)
        entry.presets.push_back({file.name, values});
}

// An effect's settings as one section of an ini file.

#include "AudioEffects/Core/AudioEffect.h"
#include "AudioEffects/Storage/IniBuffers.h"
#include "AudioEffects/Storage/Migration.h"
#include "Base/Text.h"

namespace
{
std::string ValueKey(int id)
{
    // Four digits are the minimum width: 48 becomes P0048, and 16385 becomes P16385.
    return Format("P%04d", id);
}

CIniSection SectionOf(IAudioEffect& effect, const char* file, int group)
{
    char name[kPathBufferSize] = "";
    return {file ? file : "", effect.GetDisplayName(name, sizeof name, group) ? name : ""};
}
} // namespace

bool CAudioEffect::GetDisplayName(char* name, int size, int group)
{
    if (!name || size < 1)
        return false;

    std::string text = SafeStrCopy(name, GetEffectName(), size);
    // The variants of these kinds differ in a last letter, and share their settings.
    const bool hasVariants = GetEffectType() == EffectType::Virtual || GetEffectType() == EffectType::CompoundChain;
    // Drops the blank and the letter, so that Echo A and Echo B both give Echo.
    if (hasVariants && text.size() > 2 && text[text.size() - 2] == ' ')
        text.resize(text.size() - 2);
    // Each group gets a section of its own: group 3 of Echo is Echo_G03, and a negative group adds
    // nothing.
    if (group >= 0)
        text += Format("_G%02d", group);
    return *SafeStrCopy(name, text.c_str(), size) != '\0';
}

int CAudioEffect::SaveIniSettings(const char* file, int group, uint32_t)
{
    const CIniSection section = SectionOf(*this, file, group);
    return section.IsNamed() && SaveToIni(section);
}

bool CAudioEffect::SaveToIni(const CIniSection& section)
{
    // The effect is told before its values are read, while loading tells it last, once they are in
    // place. A refusal here skips the parameters, but the buffers are still written.
    bool ok = OnSettingsTransfer(/*saving*/ true);
    for (int index = 0; ok && ParameterAt(index); ++index)
        ok = WriteParameterToIni(section, index);
    for (const CAudioParameterBuffer* buffer : m_parameterBuffers.Walk())
        ok &= WriteBufferToIni(section, *buffer);
    return ok;
}

bool CAudioEffect::WriteParameterToIni(const CIniSection& section, int index)
{
    const CAudioParameterValue& parameter = *ParameterAt(index);
    if (parameter.HasFlags(ParameterFlag::NotSaved))
        return true;

    const std::string value = FormatIniNumber(parameter.GetValue());
    const char* name = parameter.GetName() ? parameter.GetName() : "";
    // Value, link and at most 19 characters of the name; loading finds the entry by its id and
    // does not use the name.
    return section.Write(ValueKey(parameter.GetID()), Format("%s,%d,%.19s", value.c_str(), parameter.GetLink(), name));
}

int CAudioEffect::LoadIniSettings(const char* file, int group, uint32_t)
{
    const CIniSection section = SectionOf(*this, file, group);
    if (!section.IsNamed())
        return false;

    // Updating stays set for the whole load and is cleared after a failed one too.
    SetStateFlags(StateFlag::Updating);
    const bool ok = LoadFromIni(section);
    ClearStateFlags(StateFlag::Updating);
    return ok;
}

bool CAudioEffect::LoadFromIni(const CIniSection& section)
{
    for (int index = 0; ParameterAt(index); ++index)
        ReadParameterFromIni(section, index);
    // Runs between the parameters and the buffers, so it finds the former loaded and the latter
    // not yet.
    MigrateIniSettings(*this, section.ReadInt("version"));

    bool ok = true;
    for (CAudioParameterBuffer* buffer : m_parameterBuffers.Walk())
        ok &= ReadBufferFromIni(section, *buffer);
    return ok && OnSettingsTransfer(/*saving*/ false);
}

void CAudioEffect::ReadParameterFromIni(const CIniSection& section, int index)
{
    const int id = GetParameterIDAt(index);
    if (HasParameterFlags(index, ParameterFlag::NotSaved) || !IsReadFromIni(GetEffectID(), id))
        return;

    float defaultValue = 0.0f;
    GetParameterRange(index, nullptr, nullptr, &defaultValue);
    const std::string text = section.Read(ValueKey(id));
    // Without a value both the parameter and its link stay as they are. A value without a link
    // field sets the link to 0, as `ClearLink` does.
    if (const std::optional<float> value = ParseIniNumber(text, defaultValue))
    {
        SetParameterValueByID(id, *value, /*notify*/ true);
        SetParameterLink(id, ParseIniField(text, 1).value_or(0));
    }
}

// An effect's presets: adding, naming, matching and applying them.

#include "AudioEffects/Core/AudioEffect.h"
#include "Base/EffectIds.h"
#include "Base/Text.h"
#include "DspDllSpecials/Language.h"

namespace
{
// The type follows from the pointer alone, so a bool can be reported through a uint8_t pointer. A
// null pointer means that the caller does not want the value.
template <typename T>
void Report(T* out, std::type_identity_t<T> value)
{
    if (out)
        *out = value;
}

// Answers an empty name instead of null when there is no preset, and sets the flags to 0 then.
const char* NameOf(const AudioEffectPreset* preset, uint8_t* flagA = nullptr, uint8_t* flagB = nullptr)
{
    Report(flagA, preset && preset->flagA);
    Report(flagB, preset && preset->flagB);
    return preset ? preset->name.c_str() : "";
}

int CheckPreset(const char* name, std::span<const TPresetValue> values, int list)
{
    if (!name)
        return AE_ERR_NO_NAME;
    // With no values a preset would match any settings in `FindMatch`, because `all_of` holds for
    // an empty range.
    if (values.empty())
        return AE_ERR_NO_DATA;
    return TEffectPresets::IsList(list) ? AE_OK : AE_ERR_MISSING;
}

std::vector<TPresetValue> NumberInOrder(std::span<const float> values)
{
    std::vector<TPresetValue> numbered;
    // The position becomes the id: 0.5 and 2 turn into id 0 with 0.5 and id 1 with 2.
    for (const float value : values)
        numbered.push_back({static_cast<int>(numbered.size()), value});
    return numbered;
}

/// The tolerance is relative, except around zero.
bool IsWithinTolerance(double stored, double current, double tolerance)
{
    // With a tolerance of 0.01, a stored 0.005 matches a current 0, and a stored 201 matches 200
    // because the ratio is off by 0.005. Around zero the ratio would grow without bound or divide
    // by zero, hence the plain difference.
    if (std::abs(current) < tolerance)
        return std::abs(stored - current) <= tolerance;
    return std::abs(current) == tolerance || std::abs(1.0 - stored / current) <= tolerance;
}

/// Which of a preset's values a search compares: those that are listed, or all the others.
struct TComparedIds
{
    const int* ids = nullptr;
    int count = 0;
    bool listed = false;

    // True for ids that take part in the comparison. Without ids nothing is found, so `listed` =
    // false compares every value, while `listed` = true compares none and lets the first preset
    // match.
    bool Contains(int id) const { return (ids && count > 0 && std::count(ids, ids + count, id) > 0) == listed; }
};

struct TMatch
{
    const AudioEffectPreset* preset = nullptr;
    int index = -1;
};

// Finds the first preset whose compared values all lie near the effect's current ones, or else
// gives null and -1. It steps with the list's own `GetFirst` and `GetNext`, as the name
// enumeration does, so a search can move an enumeration that is under way.
TMatch FindMatch(IAudioEffect& effect, const TEffectPresets& presets, int listNumber, const TComparedIds& compared)
{
    const auto passes = [&](const TPresetValue& stored) {
        return !compared.Contains(stored.id) ||
               IsWithinTolerance(stored.value, effect.GetParameterValueByID(stored.id), presets.tolerance);
    };

    CPresetList* list = presets.Find(listNumber);
    int index = 0;
    for (const AudioEffectPreset* preset = list ? list->GetFirst() : nullptr; preset; preset = list->GetNext(), ++index)
    {
        if (std::ranges::all_of(preset->values, passes))
            return {preset, index};
    }
    return {};
}

/// Some effects of the family want to know that it was a preset that changed all their values.
int PresetNotice(TEffectID id)
{
    constexpr int kAllParametersByPreset = -3;
    const bool distinguishes = TEffectIdRange{235, 239}.Contains(id) || TEffectIdRange{400, 401}.Contains(id);
    return distinguishes ? kAllParametersByPreset : kAllParameters;
}
} // namespace

int CAudioEffect::AddPreset(const char* name, std::span<const TPresetValue> values, int list)
{
    const int status = CheckPreset(name, values, list);
    // The list comes into being only once the arguments have passed, so a refused preset leaves
    // `HasPresetList` unchanged.
    if (status == AE_OK)
        m_presets.FindOrCreate(list, m_host)->Append(CreatePresetElement(name, values));
    return status;
}

int CAudioEffect::AddPresetByOrder(const char* name, std::span<const float> values, int list)
{
    return AddPreset(name, NumberInOrder(values), list);
}

int CAudioEffect::InsertPreset(int position, const char* name, std::span<const TPresetValue> values, int list)
{
    const int status = CheckPreset(name, values, list);
    if (status == AE_OK)
        m_presets.FindOrCreate(list, m_host)->InsertBehind(position, CreatePresetElement(name, values));
    return status;
}

int CAudioEffect::InsertPresetByOrder(int position, const char* name, std::span<const float> values, int list)
{
    return InsertPreset(position, name, NumberInOrder(values), list);
}

void CAudioEffect::DeleteAllPresets(int list)
{
    // `kAllPresetLists` drops all the lists at once; any other number indexes the array, so it is
    // checked first and ignored when it is no list.
    if (list == kAllPresetLists)
        m_presets.lists = {};
    else if (TEffectPresets::IsList(list))
        m_presets.lists[list].reset();
}

bool CAudioEffect::HasPresetList(int list)
{
    return m_presets.Find(list) != nullptr;
}

int CAudioEffect::GetPresetCount(int list)
{
    const CPresetList* presets = m_presets.Find(list);
    return presets ? presets->GetCount() : 0;
}

const AudioEffectPreset* CAudioEffect::GetPreset(int index, int list)
{
    CPresetList* presets = m_presets.Find(list);
    return presets ? presets->Seek(index) : nullptr;
}

bool CAudioEffect::PresetExists(int index, int list)
{
    return GetPreset(index, list) != nullptr;
}

const char* CAudioEffect::GetFirstPresetName(uint8_t* flagB, int list)
{
    return NameOf(GetPreset(0, list), nullptr, flagB);
}

const char* CAudioEffect::GetNextPresetName(uint8_t* flagA, uint8_t* flagB, int list)
{
    CPresetList* presets = m_presets.Find(list);
    // Goes on from where the list stands, so `GetFirstPresetName` has to come first; past the last
    // preset the name is empty.
    return NameOf(presets ? presets->GetNext() : nullptr, flagA, flagB);
}

const char* CAudioEffect::GetPresetName(int index, int list)
{
    return NameOf(index < 0 ? nullptr : GetPreset(index, list));
}

const char* CAudioEffect::GetCurrentPresetName(int* index, int list)
{
    return NameOf(FindMatchingPresetElement(index, list));
}

const char* CAudioEffect::MakePresetDisplayName(int displayIndex, const char* name, int list)
{
    // One buffer serves all display names of the effect, so the text changes with the next call
    // and a caller who keeps it must copy it.
    char* text = m_presets.displayText;
    const bool translated = LocalizeName(GetEffectID(), displayIndex, name, text, nullptr, list) >= 0;
    if (translated || *name == '\0')
        return text;

    // With an extension behind it, a dot in the name stays part of the file title.
    const std::string file = Format("%s.%s", name, GetEffectCode(GetEffectID()));
    const std::string shown = ::GetPresetDisplayName(m_host, file, 0, /*noneText*/ false, /*useHostFolder*/ true);
    return SafeStrCopy(text, shown.c_str(), kLocalizedNameSize);
}

const char* CAudioEffect::GetFirstPresetDisplayName(uint8_t* flagB, int list)
{
    const char* name = GetFirstPresetName(flagB, list);
    // `HasPresetList` also guards `displayIndices`, which `list` indexes. The counter restarts at
    // 0 to stay in step with the names.
    return HasPresetList(list) ? MakePresetDisplayName(m_presets.displayIndices[list] = 0, name, list) : name;
}

const char* CAudioEffect::GetNextPresetDisplayName(uint8_t* flagA, uint8_t* flagB, int list)
{
    const char* name = GetNextPresetName(flagA, flagB, list);
    // Counts along with the names: two calls after the first name, the display index is 2.
    return HasPresetList(list) ? MakePresetDisplayName(++m_presets.displayIndices[list], name, list) : name;
}

const char* CAudioEffect::GetPresetDisplayName(int index, int list)
{
    return MakePresetDisplayName(index, GetPresetName(index, list), list);
}

const char* CAudioEffect::GetCurrentPresetDisplayName(int* index, int list)
{
    int found = -1;
    const char* name = GetCurrentPresetName(&found, list);
    Report(index, found);
    return MakePresetDisplayName(found, name, list);
}

float CAudioEffect::SetPresetTolerance(float tolerance)
{
    // Refuses 0, 1, anything beyond them and NaN, and answers the tolerance in force; passing 0
    // therefore just asks for it.
    if (tolerance > 0.0f && tolerance < 1.0f)
        m_presets.tolerance = tolerance;
    return m_presets.tolerance;
}

const AudioEffectPreset* CAudioEffect::FindMatchingPresetElement(int* index, int list)
{
    const TMatch match = FindMatch(*this, m_presets, list, {});
    Report(index, match.index);
    return match.preset;
}

int CAudioEffect::GetCurrentPresetIndex(int list)
{
    return FindMatch(*this, m_presets, list, {}).index;
}

int CAudioEffect::FindPresetIgnoringParameters(const int* ids, int count, int list)
{
    return FindMatch(*this, m_presets, list, {.ids = ids, .count = count, .listed = false}).index;
}

int CAudioEffect::FindPresetByParameters(const int* ids, int count, int list)
{
    // A preset that holds none of the listed ids matches, as nothing in it is compared.
    return FindMatch(*this, m_presets, list, {.ids = ids, .count = count, .listed = true}).index;
}

int CAudioEffect::ApplyPreset(int index, int, int list)
{
    const AudioEffectPreset* preset = GetPreset(index, list);
    if (!preset)
        return 0;

    for (const auto [id, value] : preset->values)
    {
        // A NaN or infinity leaves its parameter as it is. No value notifies by itself; the single
        // call below announces them together.
        if (std::isfinite(value))
            SetParameterValueByID(id, value, /*notify*/ false);
    }
    const int answer = OnParameterChanged(PresetNotice(GetEffectID()));

    if (index == kResetPresetIndex)
    {
        SetStateFlags(StateFlag::WasReset);
        // Cleared after the notification, so that a Changed flag it may have set does not outlast
        // the reset. The answer is then that of the flags call, not of the notification.
        return static_cast<int>(ClearStateFlags(StateFlag::Changed));
    }
    return index == kDefaultPresetIndex ? static_cast<int>(SetStateFlags(StateFlag::Default)) : answer;
}

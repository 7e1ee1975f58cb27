#pragma once

#include "AudioEffects/Core/MRList.h"

#include <TempoPitch/EffectId.h>

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

/// The size of a localised name, terminator included.
inline constexpr int kLocalizedNameSize = 64;

inline constexpr int kPresetListCount = 2;
inline constexpr int kAllPresetLists = -1;

/// The first preset of a list is the neutral one, the second the default.
inline constexpr int kResetPresetIndex = 0;
inline constexpr int kDefaultPresetIndex = 1;

/// The place to translate the names of effects and presets. It copies the name, clears the flag and answers -1.
int LocalizeName(TEffectID effectId, int index, const char* name, char* out, uint8_t* flag, int list);

struct TPresetValue
{
    int id;
    float value;
};

/// A named set of parameter values.
struct AudioEffectPreset
{
    std::string name;
    std::vector<TPresetValue> values;
    bool flagA = false; ///< The name was given with "__" in front: a separator stands before it in a menu.
    bool flagB = false; ///< The name was given with "--" in front.
};

/// Takes every leading "__" and "--" off the name, and says which there were.
void StripPresetPrefixes(std::string& name, bool& flagA, bool& flagB);

/// A preset whose name has lost its prefixes and is at most 64 characters long.
AudioEffectPreset CreatePresetElement(std::string_view name, std::span<const TPresetValue> values);

/// Presets in order, with one cursor that every walk and every look-up moves.
class CPresetList : public CMRList<AudioEffectPreset>
{
public:
    explicit CPresetList(IAudioEffectHost* host) : CMRList(ListCursors::Shared, host) {}

    void Append(AudioEffectPreset preset) { AddTail(Keep(std::move(preset))); }
    /// Inserts behind the preset at `position`, or behind the last.
    void InsertBehind(int position, AudioEffectPreset preset);
    /// Moves the cursor towards the index. Null when the list ends before it.
    const AudioEffectPreset* Seek(int index);

private:
    AudioEffectPreset* Keep(AudioEffectPreset preset);

    std::vector<std::unique_ptr<AudioEffectPreset>> m_storage;
};

/// An effect's presets.
struct TEffectPresets
{
    std::array<std::unique_ptr<CPresetList>, kPresetListCount> lists; ///< Each is made on first use.
    std::array<int, kPresetListCount> displayIndices{};               ///< The steps of a walk over display names.
    char displayText[kLocalizedNameSize] = {};
    float tolerance = 1e-6f;

    static bool IsList(int list) { return list >= 0 && list < kPresetListCount; }
    /// Null when there is no such list.
    CPresetList* Find(int list) const { return IsList(list) ? lists[list].get() : nullptr; }
    /// Null only for a number that names no list.
    CPresetList* FindOrCreate(int list, IAudioEffectHost* host);
    /// Gives the host to the lists that have none.
    void SetHost(IAudioEffectHost* host);
};

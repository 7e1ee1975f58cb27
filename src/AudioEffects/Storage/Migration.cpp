// Most of the effects here belong to other modules of the family, which is why they and their parameters go by number.

#include "AudioEffects/Storage/Migration.h"

#include "AudioEffects/Core/EffectGuards.h"
#include "AudioEffects/Core/Parameter.h"

#include <TempoPitch/IAudioEffectHost.h>

#include <algorithm>

namespace
{
/// The first version stamps whose records no longer need a step.
namespace Stamp
{
constexpr uint32_t DependentValues = 0xB180000;
constexpr uint32_t WidePitchRange = 0xB181000;
constexpr uint32_t LegacyIdsReused = 192008903;
constexpr uint32_t Parameter1030 = 192009008;
constexpr uint32_t Parameter1031 = 192009009;
constexpr uint32_t Ids50Moved = 192009010;
/// The one version that stored a compound's second member with a wrong mode.
constexpr uint32_t WrongCompoundMode = 0xB182000;
} // namespace Stamp

constexpr int kCurrentIniVersion = 9100;

constexpr int kPitchId = 1;
constexpr int kAutomationId = 17;
constexpr float kOldPitchLimit = 12.0f;

bool IsOneOf(int value, std::initializer_list<int> values)
{
    return std::ranges::find(values, value) != values.end();
}

uint32_t StampOf(IAudioEffect& effect)
{
    return static_cast<uint32_t>(effect.GetUserValue());
}

void SetQuietly(IAudioEffect& effect, int id, float value)
{
    effect.SetParameterValueByID(id, value, /*notify*/ false, /*clamp*/ true);
}

/// Answers whether the record is that old.
bool ResetIfLegacy(IAudioEffect& effect, TStoredValue& stored)
{
    const bool legacy = StampOf(effect) < Stamp::LegacyIdsReused;
    if (legacy)
        ResetLegacyParameterToDefault(effect, stored);
    return legacy;
}

void MoveIds50And51(IAudioEffect& effect, TStoredValue& stored)
{
    if (StampOf(effect) < Stamp::Ids50Moved && IsOneOf(stored.id, {50, 51}))
        stored.id += 5;
}

void ClearParameter1030(IAudioEffect& effect, const TStoredValue& stored)
{
    if (stored.id == 1013 && StampOf(effect) < Stamp::Parameter1030)
        SetQuietly(effect, 1030, 0.0f);
}

void MigrateResample(IAudioEffect& effect, TStoredValue& stored)
{
    IAudioEffectHost* host = effect.GetHost();
    if (stored.id == kAutomationId && !IsNear(stored.value, 0.0) && host &&
        !host->GetHostFlag(HOST_FLAG_LEGACY_PARAMS_A))
        stored.value = 0.0f;
}

void MigrateTempoPitch(IAudioEffect& effect, TStoredValue& stored)
{
    MigrateResample(effect, stored);
    if (stored.id == kPitchId && StampOf(effect) < Stamp::WidePitchRange)
        stored.value = std::clamp(stored.value, -kOldPitchLimit, kOldPitchLimit);
}

void MigrateContainer(IAudioEffect&, TStoredValue& stored)
{
    stored.notify = false;
}

void MigrateCompoundPartA(IAudioEffect& effect, TStoredValue& stored)
{
    ResetIfLegacy(effect, stored);
    stored.notify = !IsOneOf(stored.id, {31, 34});
}

void MigrateCompoundPartB(IAudioEffect& effect, TStoredValue& stored)
{
    stored.notify = !IsOneOf(stored.id, {15, 34});
    if (ResetIfLegacy(effect, stored))
        MoveIds50And51(effect, stored);
}

void MigrateCompoundPartC(IAudioEffect& effect, TStoredValue& stored)
{
    ResetIfLegacy(effect, stored);
    if (const CEffectRef real{StampOf(effect) == Stamp::WrongCompoundMode ? effect.GetRealEffect() : nullptr})
    {
        const CEffectIteration iteration(effect);
        IAudioEffect* partB = real->FindEffect(effect.GetEffectID() - 1, 0);
        if (partB && !IsNear(partB->GetParameterValueByID(15), 2.0))
            partB->SetParameterValueByID(15, 2.0f, /*notify*/ false);
    }
    MoveIds50And51(effect, stored);
}

void Migrate234(IAudioEffect& effect, TStoredValue& stored)
{
    if (StampOf(effect) < Stamp::DependentValues && IsOneOf(stored.id, {23, 31, 39, 47}) &&
        effect.GetParameterValueByID(stored.id - 1) != 7.0)
        stored.value = 0.0f;
}

void Migrate236(IAudioEffect&, TStoredValue& stored)
{
    if (IsOneOf(stored.id, {17, 25}))
        stored.id = -1;
    if (stored.id == 15 && IsNear(stored.value, 3.0))
        stored.value = 4.0f;
}

void Migrate238(IAudioEffect&, TStoredValue& stored)
{
    if (IsOneOf(stored.id, {76, 86, 96, 106}) && IsNear(stored.value, 3.0))
        stored.value = 2.0f;
}

/// A choice among three sizes has become the size itself, in two parameters.
void Migrate239(IAudioEffect& effect, TStoredValue& stored)
{
    if (stored.id != 8)
        return;

    stored.id = 26;
    for (const int choice : {1, 2, 3})
    {
        if (IsNear(stored.value, choice))
            stored.value = static_cast<float>(256 << choice);
    }
    SetQuietly(effect, 27, stored.value);
}

void Migrate240(IAudioEffect& effect, TStoredValue& stored)
{
    ResetIfLegacy(effect, stored);
    ClearParameter1030(effect, stored);
    if (stored.id == 1019 && StampOf(effect) < Stamp::Parameter1031)
    {
        const bool follows1018 = effect.GetParameterValueByID(1017) > 0.5;
        const float value = follows1018 ? static_cast<float>(effect.GetParameterValueByID(1018)) : stored.value;
        effect.SetParameterValueByID(1031, value, /*notify*/ true);
    }
    MoveIds50And51(effect, stored);
}

void Migrate241(IAudioEffect& effect, TStoredValue& stored)
{
    IAudioEffectHost* host = effect.GetHost();
    if (stored.id == 1017 && host && host->GetHostFlag(HOST_FLAG_LEGACY_PARAMS_B))
        stored.value = 1.0f;
    ClearParameter1030(effect, stored);
}

void Migrate242(IAudioEffect& effect, TStoredValue& stored)
{
    if (ResetIfLegacy(effect, stored))
        MoveIds50And51(effect, stored);
}

struct TMigration
{
    std::initializer_list<TEffectID> effects;
    void (*migrate)(IAudioEffect&, TStoredValue&);
};

const TMigration kMigrations[] = {
    {{EffectId::TempoPitch}, MigrateTempoPitch},
    {{EffectId::Resample}, MigrateResample},
    {{EffectId::Container}, MigrateContainer},
    {{200, 350, 360}, MigrateCompoundPartA},
    {{201, 351, 361}, MigrateCompoundPartB},
    {{202, 352, 362}, MigrateCompoundPartC},
    {{234}, Migrate234},
    {{236, 237, 400}, Migrate236},
    {{238}, Migrate238},
    {{239}, Migrate239},
    {{240}, Migrate240},
    {{241}, Migrate241},
    {{242}, Migrate242},
};
} // namespace

void MigrateStoredValue(IAudioEffect& effect, TStoredValue& stored)
{
    const TEffectID id = effect.GetEffectID();
    for (const TMigration& migration : kMigrations)
    {
        if (IsOneOf(id, migration.effects))
            migration.migrate(effect, stored);
    }
}

void ResetLegacyParameterToDefault(IAudioEffect& effect, TStoredValue& stored)
{
    if (stored.id >= 16 && stored.id <= 23)
        effect.GetParameterRangeByID(stored.id, nullptr, nullptr, &stored.value);
}

void MigrateIniSettings(IAudioEffect& effect, int version)
{
    const TEffectID id = effect.GetEffectID();
    const bool old = version < kCurrentIniVersion;
    if (IsOneOf(id, {237, 400}) && old && std::trunc(effect.GetParameterValueByID(15)) == 3.0)
        effect.SetParameterValueByID(15, 4.0f, /*notify*/ true);

    if (IsOneOf(id, {240, 241, 245}))
    {
        effect.SetParameterValueByID(1021, -1.0f, /*notify*/ false);
        effect.SetParameterValueByID(1030, old ? 0.0f : 1.0f, /*notify*/ false);
    }
}

bool IsReadFromIni(TEffectID effectId, int parameterId)
{
    return effectId != 240 || !IsOneOf(parameterId, {1004, 1017, 1018, 1019, 1020, 1031});
}

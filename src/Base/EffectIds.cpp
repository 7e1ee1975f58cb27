#include "Base/EffectIds.h"

#include <algorithm>
#include <iterator>

namespace
{
struct TEffectName
{
    TEffectIdRange ids;
    const char* name;
    const char* numberedName = nullptr;
};

/// The name of an effect that another module of the family implements.
constexpr const char* kSiblingEffect = "external effect";

constexpr TEffectName kEffectNames[] = {
    {{EffectId::Any}, "Audio Effect"},
    {{EffectId::Chain}, "Audio Effect Chain"},
    {{EffectId::Placeholder}, "no effect"},
    {{5}, kSiblingEffect},
    {{EffectId::ShortToFloat}, "short to float converter"},
    {{EffectId::MonoToStereo}, "mono to stereo converter"},
    {{22, 30}, kSiblingEffect},
    {{41, 55}, kSiblingEffect},
    {{61, 67}, kSiblingEffect},
    {{81, 95}, kSiblingEffect},
    {{101, 102}, kSiblingEffect},
    {{121, 127}, kSiblingEffect},
    {{141}, "tempo-pitch"},
    {{EffectId::TempoPitch}, "tempo-pitch"},
    {{EffectId::Resample}, "resample"},
    {{EffectId::Container}, "Tempo-Pitch/Resample"},
    {{EffectId::UniversalHq}, "tempo-pitch multi"},
    {{EffectId::Resynthesis}, "tempo-pitch resynth"},
    {{155}, kSiblingEffect},
    {{EffectId::InverseResample}, "Invisible Resample"},
    {{157}, kSiblingEffect},
    {{EffectId::DuctileAudio}, "Ductile Audio"},
    {{171, 172}, kSiblingEffect},
    {{190, 191}, kSiblingEffect},
    {{193, 194}, kSiblingEffect},
    {{200}, "compound member A", "compound member A 1"},
    {{201}, "compound member B", "compound member B 1"},
    {{202}, "compound member C", "compound member C 1"},
    {{203}, "compound effect", "compound effect 1"},
    {{210}, kSiblingEffect},
    {{212}, kSiblingEffect},
    {{222}, kSiblingEffect},
    {{234, 236}, kSiblingEffect},
    {{237}, kSiblingEffect, "external effect 1"},
    {{238, 246}, kSiblingEffect},
    {{300, 312}, kSiblingEffect},
    {{350}, "compound member A", "compound member A 2"},
    {{351}, "compound member B", "compound member B 2"},
    {{352}, "compound member C", "compound member C 2"},
    {{353}, "compound effect", "compound effect 2"},
    {{360}, "compound member A", "compound member A 3"},
    {{361}, "compound member B", "compound member B 3"},
    {{362}, "compound member C", "compound member C 3"},
    {{363}, "compound effect", "compound effect 3"},
    {{400}, kSiblingEffect, "external effect 2"},
    {{401}, kSiblingEffect, "external effect 3"},
};

struct TCategory
{
    TEffectID category;
    TEffectIdRange members;
};

/// A category may have several rows.
constexpr TCategory kCategories[] = {
    {20, {22, 58}},    {20, {240}},  {21, {22, 38}},    {40, {40, 58}},    {60, {60, 78}},
    {80, {81, 98}},    {80, {236}},  {100, {101, 118}}, {120, {120, 138}}, {EffectId::TimeCategory, {140, 169}},
    {170, {171, 188}}, {170, {235}}, {211, {212, 219}}, {221, {222, 229}},
};
} // namespace

const char* GetEffectName(TEffectID id, bool numbered)
{
    const auto row = std::ranges::find_if(kEffectNames, [id](const TEffectName& r) { return r.ids.Contains(id); });
    if (row == std::end(kEffectNames))
        return "unknown Effect ID";
    return numbered && row->numberedName ? row->numberedName : row->name;
}

bool HasEffectCode(TEffectID id)
{
    return TEffectIdRange{EffectId::TempoPitch, EffectId::Resynthesis}.Contains(id) ||
           id == EffectId::InverseResample || id == EffectId::DuctileAudio;
}

const char* GetEffectCode(TEffectID id)
{
    return HasEffectCode(id) ? "KWTS" : "KWXX";
}

bool EffectIdMatches(TEffectID id, TEffectID category)
{
    if (category == EffectId::Any || category == EffectId::None)
        return category == EffectId::Any;

    bool isCategory = false;
    for (const TCategory& row : kCategories)
    {
        if (row.category != category)
            continue;
        if (row.members.Contains(id))
            return true;
        isCategory = true;
    }
    return !isCategory && id == category;
}

TEffectID GetCompoundOfPart(TEffectID id)
{
    if (id < EffectId::Highest)
        for (TEffectID compound = id + 1; compound <= id + 3; ++compound)
            if (IsCompoundEffectId(compound))
                return compound;
    return EffectId::Placeholder;
}

bool IsCompoundPart(TEffectID id)
{
    return GetCompoundOfPart(id) != EffectId::Placeholder;
}

bool IsCompoundPartA(TEffectID id)
{
    return IsCompoundPart(id) && id == GetCompoundPartA(GetCompoundOfPart(id));
}

bool IsCompoundPartB(TEffectID id)
{
    return IsCompoundPart(id) && id == GetCompoundPartB(GetCompoundOfPart(id));
}

bool IsCompoundPartC(TEffectID id)
{
    return IsCompoundPart(id) && id == GetCompoundPartC(GetCompoundOfPart(id));
}

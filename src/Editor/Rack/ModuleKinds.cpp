/*
 * Answers questions about a module kind from one constant table, searched by kind or by effect. To
 * add a kind, add a row.
 */
#include "Editor/Rack/ModuleKinds.h"

#include <algorithm>
#include <array>

namespace
{
struct TModuleKind
{
    TModuleID kind = 0;
    const char* section = nullptr;
    TEffectID effect = 0;
    TEffectID secondEffect = 0;
    std::array<TEffectID, 4> openedFor = {};
};

constexpr TModuleKind kKinds[] = {
    {.kind = kTimeProcessorModule, .section = "timeprocessor", .effect = EffectId::Container},
};

template <typename TTest>
TModuleKind FindKindIf(TTest test)
{
    // A kind without a row gets a default one, whose null section and zero ids are the "none" that
    // callers see.
    const auto* row = std::ranges::find_if(kKinds, test);
    return row != std::end(kKinds) ? *row : TModuleKind();
}

TModuleKind FindKind(TModuleID kind)
{
    return FindKindIf([kind](const TModuleKind& row) { return row.kind == kind; });
}
} // namespace

const char* ModuleIndexToSection(TModuleID kind)
{
    return FindKind(kind).section;
}

TEffectID ModuleIndexToEffectID(TModuleID kind)
{
    return FindKind(kind).effect;
}

TEffectID ModuleIndexToSecondEffectID(TModuleID kind)
{
    return FindKind(kind).secondEffect;
}

TModuleID EffectIDToModuleIndex(TEffectID effectId)
{
    const auto isOpenedFor = [effectId](const TModuleKind& row) { return std::ranges::count(row.openedFor, effectId); };
    // Unused places in openedFor hold 0, so searching for 0 would match a row that is opened for
    // nothing.
    return effectId != 0 ? FindKindIf(isOpenedFor).kind : 0;
}

/*
 * Checks with a table which IDs belong to which category, and counts the IDs that have names.
 */
#include "Base/EffectIds.h"

#include <gtest/gtest.h>

TEST(EffectIds, MatchTheirCategories)
{
    // A category does not necessarily contain its own ID: 20 and 4 do not match themselves, while
    // 148 does. Category 0 takes even 999.
    const struct
    {
        TEffectID id, category;
        bool matches;
    } cases[] = {{240, 20, true},  {59, 20, false}, {20, 20, false}, {148, 140, true},
                 {148, 148, true}, {4, 4, false},   {999, 0, true},  {149, 148, false}};
    for (const auto& [id, category, matches] : cases)
        EXPECT_EQ(EffectIdMatches(id, category), matches) << id << " in " << category;

    EXPECT_TRUE(IsCompoundPartB(GetCompoundPartB(353)));
    EXPECT_FALSE(IsCompoundPart(353));
    EXPECT_EQ(GetCompoundPartB(EffectId::Container), EffectId::Placeholder);
}

TEST(EffectIds, HaveNames)
{
    int named = 0;
    int numbered = 0;
    // Starting at -1 covers an ID below the valid ones too.
    for (TEffectID id = -1; id <= EffectId::Highest; ++id)
    {
        named += GetEffectName(id) != std::string("unknown Effect ID");
        // Counts the names that change when the second argument is true.
        numbered += GetEffectName(id) != std::string(GetEffectName(id, true));
    }
    EXPECT_EQ(named, 120);
    EXPECT_EQ(numbered, 15);
}

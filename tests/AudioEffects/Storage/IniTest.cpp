#include "AudioEffects/Storage/IniSection.h"
#include "StorageFixture.h"

#include <clocale>

namespace
{
class IniSettings : public CStorageFixture
{
protected:
    static constexpr int kNoGroup = -1;

    bool SaveIni(IAudioEffect& effect) { return effect.SaveIniSettings(file.c_str(), kNoGroup, 0); }
    bool LoadIni(IAudioEffect& effect) { return effect.LoadIniSettings(file.c_str(), kNoGroup, 0); }

    const std::string file = folder.Path("settings.ini");
    const CIniSection section{file, CStoredEffect().GetEffectName()};
};

TEST_F(IniSettings, ValuesKeepTheirDecimalPointInAnyLocale)
{
    CStoredEffect effect{7};
    effect.SetParameterValueByID(7, 0.5f, false);
    effect.SetParameterLink(7, 3);
    CStoredEffect loaded{7};

    ASSERT_TRUE(std::setlocale(LC_ALL, "German"));
    EXPECT_TRUE(SaveIni(effect) && LoadIni(loaded));
    std::setlocale(LC_ALL, "C");

    EXPECT_EQ(section.Read("P0007"), "0.500000,3,gain");
    EXPECT_EQ(loaded.Value(7), 0.5f);
    EXPECT_EQ(loaded.GetParameterLink(7), 3);
}

TEST_F(IniSettings, GroupsHaveSectionsOfTheirOwnAndAMissingOneLoadsDefaults)
{
    const host::TEffectPtr effect = Create(EffectId::TempoPitch);
    effect->SetParameterValueByID(ParameterId::Pitch, -2.5f, true);
    ASSERT_TRUE(effect->SaveIniSettings(file.c_str(), 3, 0));
    EXPECT_NE(ReadWholeFile(file).find(std::string(effect->GetEffectName()) + "_G03]"), std::string::npos);

    ASSERT_TRUE(effect->LoadIniSettings(file.c_str(), 4, 0));
    EXPECT_EQ(effect->GetParameterValueByID(ParameterId::Pitch), 0.0);
    ASSERT_TRUE(effect->LoadIniSettings(file.c_str(), 3, 0));
    EXPECT_EQ(effect->GetParameterValueByID(ParameterId::Pitch), -2.5);
    EXPECT_FALSE(effect->SaveIniSettings(nullptr, 3, 0));
}

TEST_F(IniSettings, NonFiniteValuesAreSkippedAndUnreadableOnesTakeTheDefault)
{
    const std::pair<const char*, float> cases[] = {{"nan,1", 9},     {"-inf", 9},    {"1e39", 9},
                                                   {"-1.#IND00", 9}, {"x,1", 0.25f}, {"+1e2", 100}};
    for (const auto& [text, value] : cases)
    {
        CStoredEffect effect{7};
        effect.SetParameterValueByID(7, 9.0f, false);
        section.Write("P0007", text);
        EXPECT_TRUE(LoadIni(effect));
        EXPECT_EQ(effect.Value(7), value) << text;
    }
}

TEST_F(IniSettings, SectionsOfTheFamilysOtherEffectsMigrateByTheirVersion)
{
    const struct
    {
        TEffectID effect;
        const char* version;
        TPresetValue expected;
    } cases[] = {{237, "9099", {15, 4}},      {237, "9100", {15, 3.5f}}, {245, "9099", {1030, 0}},
                 {241, "9100", {1030, 1}},    {240, "9100", {1021, -1}}, {241, "9100", {1017, 8}},
                 {240, "9100", {1017, 0.25f}}};
    for (const auto& [id, version, expected] : cases)
    {
        CStoredEffect effect({15, 1017, 1021, 1030}, id);
        const CIniSection stored(file, effect.GetEffectName());
        stored.Write("version", version);
        stored.Write("P0015", "3.5");
        stored.Write("P1017", "8");
        ASSERT_TRUE(LoadIni(effect));
        EXPECT_EQ(effect.Value(expected.id), expected.value) << id << " at " << version;
    }
}

TEST_F(IniSettings, BuffersComeBackWhole)
{
    const auto text = [](std::string content) { return content + '\0'; };
    const struct
    {
        std::string content;
        uint32_t flags;
        const char* head;
    } cases[] = {
        // Each is saved over the one before, which leaves lines behind.
        {Noise(1000), 0, "1000, 2, curve"},
        {std::string(100000, '\0'), 0, "100000, 2, curve"},
        {"ab", 0, "2, 2, curve"},
        {text(std::string(700, 't')), ParameterFlag::Text, "701, 1, curve"},
        {text("two\n[lines]"), ParameterFlag::Text, "12, 2, curve"},
    };
    for (const auto& [content, flags, head] : cases)
    {
        CStoredEffect effect;
        effect.AddBuffer(content, flags);
        ASSERT_TRUE(SaveIni(effect));
        EXPECT_EQ(section.Read("B0012"), head);

        CStoredEffect loaded;
        loaded.AddBuffer("1234", flags);
        EXPECT_TRUE(LoadIni(loaded)) << head;
        EXPECT_TRUE(loaded.Buffer() == content) << head;
    }
}

TEST_F(IniSettings, RecordedSizeGovernsAndDamagedDataLeaveTheBufferAlone)
{
    const char* packedAb = "789c4b4c0200012600c4";
    const struct
    {
        const char* head;
        const char* key;
        const char* digits;
        std::string result;
    } cases[] = {
        {"2, 0, curve", "B0012_1", "6A6b6c", "jk"},         {"2, 2, curve", "B0012_2_1", packedAb, "ab"},
        {"4, 0, curve", "B0012_1", "6a6b6c", "kept"},       {"2, 0, curve", "B0012_1", "6a6x", "kept"},
        {"3, 2, curve", "B0012_2_1", packedAb, "kept"},     {"2000000000, 2,", "B0012_2_1", packedAb, "kept"},
        {"2, 2, curve", "B0012_2_1", "789c4b4c02", "kept"}, {"2, 5, curve", "B0012_1", "6a6b", "kept"},
    };
    for (const auto& [head, key, digits, result] : cases)
    {
        CStoredEffect effect;
        effect.AddBuffer("kept");
        section.Write("B0012", head);
        section.Write(key, digits);
        EXPECT_EQ(LoadIni(effect), result != "kept") << head << digits;
        EXPECT_EQ(effect.Buffer(), result) << head << digits;
    }
}
} // namespace

#include "AudioEffects/Storage/PresetFiles.h"
#include "StorageFixture.h"

#include <filesystem>

namespace
{
using TNames = std::vector<std::string>;

/// The names of list 0; one that follows a separator has "|" in front.
TNames Names(IAudioEffect& effect)
{
    TNames names;
    uint8_t separated = 0;
    for (std::string name = effect.GetFirstPresetName(nullptr, 0); !name.empty();
         name = effect.GetNextPresetName(&separated, nullptr, 0))
        names.push_back(separated ? "|" + name : name);
    return names;
}

constexpr float kOneValue[] = {1.0f};

TEST(Presets, NamesLoseTheirPrefixesAndExcessLength)
{
    CStoredEffect effect{0};
    effect.AddPresetByOrder("--__Both", kOneValue, 0);
    effect.AddPresetByOrder(std::string(70, 'n').c_str(), kOneValue, 0);
    EXPECT_EQ(Names(effect), (TNames{"Both", std::string(61, 'n') + "..."}));
    EXPECT_TRUE(effect.GetPreset(0, 0)->flagA && effect.GetPreset(0, 0)->flagB);

    EXPECT_EQ(effect.AddPresetByOrder(nullptr, kOneValue, 0), AE_ERR_NO_NAME);
    EXPECT_EQ(effect.AddPresetByOrder("Empty", {}, 0), AE_ERR_NO_DATA);
    EXPECT_EQ(effect.AddPresetByOrder("Nowhere", kOneValue, 2), AE_ERR_MISSING);
    EXPECT_FALSE(effect.HasPresetList(1));
}

TEST(Presets, InsertionGoesBehindThePosition)
{
    CStoredEffect effect{0};
    for (const auto& [position, name] : {std::pair{3, "a"}, {5, "d"}, {0, "b"}, {1, "c"}})
        effect.InsertPresetByOrder(position, name, kOneValue, 0);
    EXPECT_EQ(Names(effect), (TNames{"a", "b", "c", "d"}));
    EXPECT_EQ(effect.FindPresetWithValueOne(0, 0, 1), 2);
    EXPECT_TRUE(effect.PresetExists(-1, 0));
    EXPECT_FALSE(effect.PresetExists(4, 0));
}

TEST(Presets, MatchingHonoursToleranceAndIdFilters)
{
    CStoredEffect effect{0, 1};
    effect.AddPresetByOrder("first", std::array{0.0f, 2.0f}, 0);
    effect.AddPresetByOrder("second", std::array{0.5f, 3.0f}, 0);
    effect.AddPresetByOrder("third", std::array{7.0f, 7.0f}, 0);
    const auto match = [&](float first, float second) {
        effect.SetParameterValueByID(0, first, false);
        effect.SetParameterValueByID(1, second, false);
        return effect.GetCurrentPresetIndex(0);
    };

    EXPECT_EQ(match(5e-7f, 2.0f), 0);
    EXPECT_EQ(match(0.5000004f, 3.0f), 1);
    EXPECT_STREQ(effect.GetNextPresetName(nullptr, nullptr, 0), "third");
    EXPECT_EQ(match(0.500001f, 3.0f), -1);

    const int ids[] = {0};
    EXPECT_EQ(effect.FindPresetIgnoringParameters(ids, 1, 0), 1);
    EXPECT_EQ(effect.FindPresetByParameters(ids, 1, 0), -1);
    EXPECT_EQ(effect.FindPresetByParameters(nullptr, 0, 0), 0);
    effect.SetPresetTolerance(0.01f);
    EXPECT_EQ(effect.GetCurrentPresetIndex(0), 1);
}

TEST(PresetFiles, TitlesGiveOrderNameAndMask)
{
    const std::pair<const char*, TPresetTitle> cases[] = {
        {"01#Slow#3", {1, "Slow", 3}}, {"999#A#B#1f", {999, "A#B", 0xF1}}, {"2#Slow#0", {2, "Slow"}},
        {"2#Slow#zz", {2, "Slow"}},    {"2#C#minor", {2, "C#minor"}},      {"0#1", {0, "1"}},
    };
    for (const auto& [text, expected] : cases)
    {
        const TPresetTitle title = ParsePresetFileTitle(text).value();
        EXPECT_EQ(std::tie(title.order, title.name, title.mask),
                  std::tie(expected.order, expected.name, expected.mask));
    }
    for (const char* text : {"", "Slow", "#Slow", "12", "1234#Slow", "1a#Slow"})
        EXPECT_FALSE(ParsePresetFileTitle(text)) << text;
}

class PresetFolder : public CStorageFixture
{
protected:
    PresetFolder()
    {
        standIn.dataFolder = folder.Path();
        folder.Write("10#Up 0.5#1.KWTS", "[any]\npitch factor=0.5\ntempo factor=nan\n");
        folder.Write("2#Default.kwts", "[any]\ntempo factor=1.25\nresample factor=1.25\n");
        folder.Write("1#Neutral#3.KWTS", "[any]\ntempo factor=1\npitch factor=0\n");
        folder.Write("3#___.KWTS", "");
        folder.Write("4#Fast#2.KWTS", "[any]\nresample factor=2\n");
        folder.Write("Unnumbered.KWTS", "[any]\ntempo factor=3\n");
        folder.Write("5#Foreign.KWXX", "[any]\ntempo factor=4\n");
        folder.Write("0#Ranges#2.KWTS", "[any]\nresample factor=1.5\nresample factor_max=4\n");
    }

    static std::array<float, 3> TempoRange(IAudioEffect& effect)
    {
        std::array<float, 3> range{};
        effect.GetParameterRangeByID(ParameterId::Tempo, &range[0], &range[1], &range[2]);
        return range;
    }
};

TEST_F(PresetFolder, FilesAreListedInOrderAndTheSecondIsTheDefault)
{
    const host::TEffectPtr effect = Create(EffectId::TempoPitch);
    EXPECT_EQ(Names(*effect), (TNames{"Neutral", "Default", "Up 0.5"}));
    EXPECT_EQ(effect->GetCurrentPresetIndex(0), 1);
    EXPECT_FALSE(effect->WasChanged(false));

    effect->ApplyPreset(2, 0, 0);
    EXPECT_EQ(effect->GetParameterValueByID(ParameterId::Pitch), 0.5);
    EXPECT_EQ(effect->GetParameterValueByID(ParameterId::Tempo), 1.25);
    EXPECT_TRUE(effect->WasChanged(false));

    EXPECT_EQ(effect->ApplyPreset(0, 0, 0) & (StateFlag::WasReset | StateFlag::Changed), StateFlag::WasReset);
    EXPECT_EQ(effect->GetCurrentPresetIndex(0), 0);
}

TEST_F(PresetFolder, DisplayNamesAreTranslatedOrStayWhole)
{
    folder.Write("translation.ini", "[Default]\nname=Standard\n");
    const host::TEffectPtr effect = Create(EffectId::TempoPitch);
    EXPECT_STREQ(effect->GetCurrentPresetDisplayName(nullptr, 0), "Standard");
    EXPECT_STREQ(effect->GetNextPresetDisplayName(nullptr, nullptr, 0), "Up 0.5");
    EXPECT_STREQ(effect->GetNextPresetDisplayName(nullptr, nullptr, 0), "");
}

TEST_F(PresetFolder, CatalogueServesPresetsAndRangesAfterTheFilesAreGone)
{
    for (const char* source : {"folder", "catalogue"})
    {
        const host::TEffectPtr effect = Create(EffectId::Resample);
        EXPECT_EQ(Names(*effect), (TNames{"Neutral", "Default", "|Fast"})) << source;
        EXPECT_EQ(TempoRange(*effect), (std::array{1e-5f, 4.0f, 1.5f})) << source;
        std::filesystem::remove_all(folder.Path());
    }

    TAudioFormat format = host::MakeFormat(standIn);
    format.factoryMode = FactoryMode::Resample;
    EXPECT_EQ(TempoRange(*host::CreateEffect(module, EffectId::DuctileAudio, format))[1], 10.0f);
}
} // namespace

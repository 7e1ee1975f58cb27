#include "AudioEffects/Chain/Extras/CompoundEffChain.h"
#include "StorageFixture.h"

#include <limits>

namespace
{
using RiffSettings = CStorageFixture;

template <typename... TWords>
std::string Words(TWords... words)
{
    static_assert(((sizeof words == 4) && ...));
    return (std::string(reinterpret_cast<const char*>(&words), 4) + ...);
}

std::string Chunk(const char* id, const std::string& content)
{
    return id + Words(static_cast<uint32_t>(content.size())) + content + std::string(content.size() % 2, '\0');
}

std::string List(const char* type, const std::string& content)
{
    return Chunk("LIST", type + content);
}

std::string ValueChunk(int id, float value, size_t size = 44)
{
    std::string content = Words(id) + std::string(32, '\0') + Words(value, 7);
    content.resize(size);
    return Chunk("AFXP", content);
}

std::string BufferChunk(const std::string& data, uint32_t statedSize)
{
    return List("FXUL", Chunk("FXUH", Words(CStoredEffect::kBuffer, statedSize, 8)) + Chunk("FXUD", data));
}

std::string Record(TEffectID id, const std::string& data, uint32_t stamp = host::kVersionStamp, uint32_t flags = 0x1800)
{
    return List("AFXE", Chunk("FXHD", Words(stamp, 0, 0, id, 0, flags, 0, 0)) + List("AFXD", data));
}

TEST_F(RiffSettings, EffectsLoadBackAndSaveAgainToTheSameBytes)
{
    for (const auto& [id, size] : {std::pair{EffectId::TempoPitch, 1052u}, {EffectId::Resample, 324u}})
    {
        const host::TEffectPtr effect = Create(id);
        effect->SetParameterValueByID(ParameterId::Tempo, 0.8f, true);
        effect->SetEnabled(true);
        const std::string record = Save(*effect);
        EXPECT_EQ(record.size(), size);

        const host::TEffectPtr loaded = Load(record);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->GetParameterValueByID(ParameterId::Tempo), 0.8f);
        EXPECT_TRUE(loaded->IsEnabled());
        EXPECT_EQ(Save(*loaded), record);
    }
    EXPECT_EQ(Save(*Create(EffectId::InverseResample)), "");
}

TEST_F(RiffSettings, ContainerComesBackWithItsMembers)
{
    const std::string record = Save(*CreateFullContainer());
    EXPECT_EQ(record.size(), 1492u);

    const host::TEffectPtr loaded = Load(record);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetParameterValueByID(ParameterId::Pitch, nullptr, EffectId::TempoPitch), 3.0);
    EXPECT_EQ(loaded->GetParameterValueByID(ParameterId::Tempo, nullptr, EffectId::Resample), 1.5);
    EXPECT_EQ(Save(*loaded), record);
}

TEST_F(RiffSettings, RecordHasTheStoredLayout)
{
    CStoredEffect effect{7};
    effect.AddBuffer("abc");
    effect.userData = {1, 2};

    const int unset = TDialogRecord::kUnsetPosition;
    const std::string header = Words(host::kVersionStamp, 0, 1, EffectId::Placeholder, 0, 0x1802, unset, unset);
    const std::string value = Words(7) + "gain" + std::string(16, '\0') + Words(-4096.f, 4096.f, .25f, .25f, -1);
    const std::string userData = List("FXUL", Chunk("FXUH", Words(0, 2, 0)) + Chunk("FXUD", "\1\2"));
    const std::string record =
        List("AFXE", Chunk("FXHD", header) + List("AFXD", Chunk("AFXP", value) + BufferChunk("abc", 3) + userData));
    EXPECT_EQ(Save(effect), record);

    CStoredEffect loaded{7};
    loaded.AddBuffer("x");
    ASSERT_TRUE(LoadInto(loaded, record));
    EXPECT_EQ(Save(loaded), record);
}

TEST_F(RiffSettings, ChainAppendsWhatItCanCreateAndSavesWhatWantsSaving)
{
    const host::TEffectPtr chain = Create(EffectId::Chain);
    chain->AddEffect(Create(EffectId::InverseResample).release());
    const TAudioFormat format = *chain->GetFormat();

    const std::string members = Record(EffectId::TempoPitch, "", host::kVersionStamp, EffectFlag::NotRestored) +
                                Record(EffectId::TempoPitch, Chunk("AFXP", "")) + Record(EffectId::Resample, "");
    ASSERT_TRUE(LoadInto(*chain, Record(EffectId::Chain, members)));
    ASSERT_EQ(chain->GetEffectCount(), 2);
    EXPECT_EQ(chain->GetEffectAt(1)->GetEffectID(), EffectId::Resample);
    EXPECT_EQ(chain->GetFormat()->factoryMode, format.factoryMode);

    const std::string record = Save(*chain);
    EXPECT_EQ(record.size(), 64u + 324u);
    EXPECT_EQ(record.substr(28, 4), Words(1));
}

TEST_F(RiffSettings, NestingEndsAtThirtyTwoLevels)
{
    std::string record;
    for (int level = 0; level < 1000; ++level)
        record = Record(EffectId::Chain, record);

    const host::TEffectPtr chain = Load(record);
    ASSERT_TRUE(chain);
    EXPECT_EQ(Save(*chain).size(), 32u * 64u);
}

TEST_F(RiffSettings, ValuesAreClampedAndOddChunksTolerated)
{
    CStoredEffect effect{0, 1, 2, 3, 4};
    const std::string data = ValueChunk(0, 1e9f) + ValueChunk(1, std::numeric_limits<float>::quiet_NaN()) +
                             ValueChunk(2, 2.0f, 40) + Chunk("junk", "odd") + ValueChunk(3, 3.0f, 48) +
                             ValueChunk(4, 4.0f, 24) + ValueChunk(99, 1.0f);
    ASSERT_TRUE(LoadInto(effect, Record(0, data)));

    const float expected[] = {4096.0f, 0.25f, 2.0f, 3.0f, 0.0f};
    for (int id = 0; id < 5; ++id)
        EXPECT_EQ(effect.Value(id), expected[id]) << id;
    EXPECT_EQ(effect.GetParameterLink(2), 0);
    EXPECT_EQ(effect.GetParameterLink(3), 7);
}

TEST_F(RiffSettings, BufferShrinksOnlyByMoreThanFivePercent)
{
    for (const auto& [stored, size] : {std::pair{96u, 100u}, {94u, 94u}, {200000u, 200000u}})
    {
        CStoredEffect effect;
        effect.AddBuffer(std::string(100, 'x'));
        ASSERT_TRUE(LoadInto(effect, Record(0, BufferChunk(Noise(stored), stored))));
        EXPECT_EQ(effect.Buffer(), Noise(stored) + std::string(size - stored, 'x'));
    }
}

TEST_F(RiffSettings, DamagedRecordsFailAndChangeNothing)
{
    const std::string sound = Record(0, ValueChunk(0, 2.0f));
    const auto claim = [](const char* head, uint32_t size) { return "LIST" + Words(size) + head; };
    const std::string hugeBuffer = claim("AFXE", 0x7F000000) + sound.substr(12, 40) + claim("AFXD", 0x7E000000) +
                                   claim("FXUL", 0x7D000000) + Chunk("FXUH", Words(12, 0x7C000000, 8)) + "FXUD" +
                                   Words(0x7C000000) + "tiny";
    const std::pair<const char*, std::string> records[] = {
        {"size that wraps to the chunk's own start", Record(0, "junk" + Words(-8) + ValueChunk(0, 2.0f))},
        {"child beyond its parent", Record(0, ValueChunk(0, 2.0f).substr(0, 44)) + Words(1, 1)},
        {"cut inside a chunk", sound.substr(0, sound.size() - 2)},
        {"cut between chunks", sound.substr(0, 64)},
        {"buffer larger than its chunk", Record(0, BufferChunk("abcd", 0xFFFFFFF0))},
        {"buffer larger than the file", hugeBuffer},
        {"no effect flags", Record(0, "", host::kVersionStamp, 0)},
    };
    for (const auto& [fault, record] : records)
    {
        CStoredEffect effect{0};
        effect.AddBuffer("kept");
        EXPECT_FALSE(LoadInto(effect, record)) << fault;
        EXPECT_EQ(effect.Value(0), 0.25f) << fault;
        EXPECT_EQ(effect.Buffer(), "kept") << fault;
    }
}

TEST_F(RiffSettings, SavingFailsOnAFileThatTakesNothing)
{
    std::string path = folder.Write("read-only.riff", "");
    const HMMIO file = mmioOpenA(path.data(), nullptr, MMIO_READ);
    EXPECT_FALSE(CStoredEffect{0}.SaveToRiff(file, false, host::kVersionStamp));
    mmioClose(file, 0);
}

TEST_F(RiffSettings, FlagsAreRestoredOnlyFromStampsThatHaveThem)
{
    CStoredEffect effect;
    ASSERT_TRUE(LoadInto(effect, Record(0, "", 0x7160500, EffectFlag::Hidden)));
    EXPECT_FALSE(effect.TestEffectFlags(EffectFlag::Hidden));
    ASSERT_TRUE(LoadInto(effect, Record(0, "", 0x7160501, EffectFlag::Hidden)));
    EXPECT_EQ(effect.GetEffectFlags(), EffectFlag::Hidden | EffectFlag::CalcInPlace);
}

TEST_F(RiffSettings, OldTempoPitchRecordsMigrate)
{
    const std::string data = ValueChunk(ParameterId::Pitch, 20.0f) + ValueChunk(ParameterId::Automation, 1.0f);
    const host::TEffectPtr current = Load(Record(EffectId::TempoPitch, data, 0xB181000));
    EXPECT_EQ(current->GetParameterValueByID(ParameterId::Pitch), 20.0);
    EXPECT_EQ(current->GetParameterValueByID(ParameterId::Automation), 1.0);
    EXPECT_EQ(current->GetParameterValueByID(ParameterId::DetectorVersion), 0.0);

    standIn.flags.erase(HOST_FLAG_LEGACY_PARAMS_A);
    const host::TEffectPtr old = Load(Record(EffectId::TempoPitch, data, 0xB180FFF));
    EXPECT_EQ(old->GetParameterValueByID(ParameterId::Pitch), 12.0);
    EXPECT_EQ(old->GetParameterValueByID(ParameterId::Automation), 0.0);
}

TEST_F(RiffSettings, RecordsOfTheFamilysOtherEffectsMigrate)
{
    const struct
    {
        TEffectID effect;
        uint32_t stamp;
        TPresetValue stored;
        TPresetValue expected;
    } cases[] = {
        {236, 192009010, {17, 1}, {17, 0.25f}}, {400, 192009010, {15, 3}, {15, 4}},
        {234, 0xB17FFFF, {23, 5}, {23, 0}},     {234, 0xB180000, {23, 5}, {23, 5}},
        {238, 192009010, {76, 3}, {76, 2}},     {239, 192009010, {8, 2}, {26, 1024}},
        {239, 192009010, {8, 3}, {27, 2048}},   {350, 192008902, {17, 9}, {17, 0.25f}},
        {350, 192008903, {17, 9}, {17, 9}},     {201, 192008902, {50, 9}, {55, 9}},
        {362, 192009009, {50, 9}, {55, 9}},     {362, 192009010, {50, 9}, {50, 9}},
        {240, 192009008, {1019, 9}, {1031, 9}}, {241, 192009007, {1013, 9}, {1030, 0}},
    };
    for (const auto& [id, stamp, stored, expected] : cases)
    {
        CStoredEffect effect({15, 17, 23, 26, 27, 50, 55, 76, 1013, 1019, 1030, 1031}, id);
        ASSERT_TRUE(LoadInto(effect, Record(id, ValueChunk(stored.id, stored.value), stamp)));
        EXPECT_EQ(effect.Value(expected.id), expected.value) << id << " at " << stamp;
    }
}

TEST_F(RiffSettings, SomeMigrationsDependOnOtherValuesOrOnTheHost)
{
    const auto load = [&](TEffectID id, uint32_t stamp, const std::string& data, int result) {
        CStoredEffect effect({22, 23, 1017, 1018, 1019, 1031}, id);
        effect.SetHost(&standIn);
        EXPECT_TRUE(LoadInto(effect, Record(id, data, stamp)));
        return effect.Value(result);
    };
    EXPECT_EQ(load(234, 0xB17FFFF, ValueChunk(22, 7) + ValueChunk(23, 5), 23), 5);
    EXPECT_EQ(load(240, 192009008, ValueChunk(1017, 1) + ValueChunk(1018, 6) + ValueChunk(1019, 9), 1031), 6);
    EXPECT_EQ(load(240, 192009009, ValueChunk(1019, 9), 1031), 0.25f);

    standIn.flags.erase(HOST_FLAG_LEGACY_PARAMS_B);
    EXPECT_EQ(load(241, host::kVersionStamp, ValueChunk(1017, 0), 1017), 0);
    standIn.flags.insert(HOST_FLAG_LEGACY_PARAMS_B);
    EXPECT_EQ(load(241, host::kVersionStamp, ValueChunk(1017, 0), 1017), 1);
}

TEST_F(RiffSettings, ChangedValuesAreAnnouncedExceptTheQuietOnes)
{
    const std::string data = ValueChunk(1, 0.25f) + ValueChunk(15, 1) + ValueChunk(31, 1) + ValueChunk(34, 1);
    const std::pair<TEffectID, std::vector<int>> cases[] = {
        {EffectId::TempoPitch, {15, 31, 34}}, {EffectId::Container, {}}, {360, {15}}, {351, {31}}};
    for (const auto& [id, announced] : cases)
    {
        CStoredEffect effect({1, 15, 31, 34}, id);
        ASSERT_TRUE(LoadInto(effect, Record(id, data)));
        EXPECT_EQ(effect.announced, announced) << id;
    }
}

/// The third member of a compound effect, which stands for the whole.
class CThirdPart : public CStoredEffect
{
public:
    explicit CThirdPart(IAudioEffect& whole) : CStoredEffect({0}, 202), m_whole(whole) {}

    IAudioEffect* AE_CALL GetRealEffect() override { return m_whole.Duplicate(0); }

private:
    IAudioEffect& m_whole;
};

TEST_F(RiffSettings, CompoundLoadsIntoTheMembersThatItHas)
{
    const CEffectRef compound(new CCompoundEffChain(203, 0, EffectFlag::CalcAsynch, nullptr));
    auto* first = new CStoredEffect({}, 200);
    auto* second = new CStoredEffect({15}, 201);
    first->AddBuffer("x");
    compound->AddEffect(first);
    compound->AddEffect(second);

    const std::string members =
        Record(200, BufferChunk(Noise(40000), 40000)) + Record(201, ValueChunk(15, 9)) + Record(EffectId::Resample, "");
    ASSERT_TRUE(LoadInto(*compound, Record(203, members)));
    EXPECT_EQ(compound->GetEffectCount(), 2);
    EXPECT_TRUE(first->Buffer() == Noise(32768)) << "an overlong spectrum is cut";
    EXPECT_EQ(second->Value(15), 9);

    CThirdPart third(*compound);
    ASSERT_TRUE(LoadInto(third, Record(202, ValueChunk(0, 1), 0xB182001)));
    EXPECT_EQ(second->Value(15), 9);
    ASSERT_TRUE(LoadInto(third, Record(202, ValueChunk(0, 1), 0xB182000)));
    EXPECT_EQ(second->Value(15), 2);
}
} // namespace

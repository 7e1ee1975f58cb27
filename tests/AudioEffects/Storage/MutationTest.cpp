// Seeded damage to valid stored settings. Whatever is made of them, the effect goes on giving finite audio.
// The environment variable TEMPOPITCH_MUTATIONS sets the number of rounds of each test.

#include "AudioEffects/Storage/PresetCatalogue.h"
#include "Effects/TempoPitchEff.h"
#include "StorageFixture.h"
#include "Support/Windows/HeapUse.h"
#include "host/Playback.h"

#include <cstring>
#include <random>

namespace
{
class DamagedSettingsSlow : public CStorageFixture
{
protected:
    static constexpr int kWarmUpRounds = 20;
    /// For what is allocated once, such as the first message box.
    static constexpr int64_t kHeapSlack = 16384;
    static constexpr DWORD kEngineReleaseMilliseconds = 500;

    static int Rounds()
    {
        const char* asked = std::getenv("TEMPOPITCH_MUTATIONS");
        return asked ? std::atoi(asked) : 100;
    }

    void TearDown() override { EXPECT_GT(m_audibleBlocks, Rounds() / 2); }

    host::TEffectPtr CreatePlayingContainer()
    {
        host::TEffectPtr container = CreateFullContainer();
        container->FindEffect(EffectId::TempoPitch, 0)->SetEnabled(true);
        return container;
    }

    /// Hands `load` one damaged copy of `valid` after another.
    template <typename TLoad>
    void Run(const std::string& valid, TLoad load)
    {
        int64_t heap = 0;
        for (int round = 0; round < Rounds() && !HasFailure(); ++round)
        {
            SCOPED_TRACE(round);
            if (round == kWarmUpRounds)
            {
                Sleep(kEngineReleaseMilliseconds);
                heap = HeapBytesInUse();
            }
            load(Mutate(valid, std::minstd_rand(round + 1)));
            boxes.Take(); // A damaged effect ID is reported to the user.
        }
        EXPECT_LE(HeapGrowthSince(heap + kHeapSlack), 0);
    }

    /// The effect may refuse to play; what it delivers must be finite.
    void ExpectFiniteBlock(IAudioEffect& effect)
    {
        m_source.position = 0;
        std::optional<host::CPlayback> playback;
        try
        {
            playback.emplace(effect, m_source);
        }
        catch (const std::runtime_error&)
        {
            return;
        }

        std::array<float, 1024> block{};
        playback->Calculate({reinterpret_cast<uint8_t*>(block.data()), sizeof block});
        m_audibleBlocks += std::ranges::any_of(block, [](float sample) { return sample != 0.0f; });
        EXPECT_TRUE(std::ranges::all_of(block, [](float sample) { return std::isfinite(sample); }));
    }

private:
    static std::string Mutate(std::string bytes, std::minstd_rand random)
    {
        constexpr uint32_t kWords[] = {0, 1, 4, 0x7FFFFFFF, 0x80000000, 0xFFFFFFF8, 0x7F800000, 0xFFC00000, 0x7F7FFFFF};
        constexpr const char* kTexts[] = {"nan", "-inf", "e38", "-", ",", "\n", "99999999999", "[", "="};

        random.discard(2);
        for (int edits = 1 + random() % 4; edits > 0 && bytes.size() > 8; --edits)
        {
            const size_t at = random() % (bytes.size() - 4);
            switch (random() % 6)
            {
            case 0:
                bytes[at] = static_cast<char>(random());
                break;
            case 1:
                bytes[at] ^= static_cast<char>(1 << random() % 8);
                break;
            case 2:
                bytes.erase(at, random() % 2 ? random() % 64 : std::string::npos);
                break;
            case 3:
                bytes.insert(at, kTexts[random() % std::size(kTexts)]);
                break;
            default:
                std::memcpy(&bytes[at / 4 * 4], &kWords[random() % std::size(kWords)], 4);
            }
        }
        return bytes;
    }

    static host::TAudio Hiss()
    {
        host::TAudio audio;
        for (const char sample : Noise(16384))
            audio.samples.push_back(sample / 256.0f);
        return audio;
    }

    host::CSource m_source{Hiss()};
    int m_audibleBlocks = 0;
};

TEST_F(DamagedSettingsSlow, Riff)
{
    CStoredEffect withBuffer{0};
    withBuffer.AddBuffer(Noise(40));
    withBuffer.userData = {1, 2, 3};
    Run(Save(withBuffer), [&](const std::string& record) {
        LoadInto(withBuffer, record);
        // The fixture's own list of notices is not the module's memory.
        withBuffer.announced.clear();
    });

    const host::TEffectPtr chain = Create(EffectId::Chain);
    chain->AddEffect(CreatePlayingContainer().release());
    Run(Save(*chain), [&](const std::string& record) {
        const host::TEffectPtr loaded = Create(EffectId::Chain);
        LoadInto(*loaded, record);
        ExpectFiniteBlock(*loaded);
    });
}

TEST_F(DamagedSettingsSlow, Ini)
{
    CStoredEffect withBuffer({}, EffectId::TempoPitch);
    withBuffer.AddBuffer(Noise(100));
    const host::TEffectPtr effect = Create(EffectId::TempoPitch);
    effect->SetParameterValueByID(ParameterId::Pitch, 3.0f, true);
    effect->SetEnabled(true);
    const std::string valid = folder.Path("valid.ini");
    ASSERT_TRUE(effect->SaveIniSettings(valid.c_str(), 0, 0) && withBuffer.SaveIniSettings(valid.c_str(), 0, 0));

    Run(ReadWholeFile(valid), [&](const std::string& text) {
        const std::string file = folder.Write("damaged.ini", text);
        withBuffer.LoadIniSettings(file.c_str(), 0, 0);
        withBuffer.announced.clear();
        EXPECT_TRUE(withBuffer.Buffer() == Noise(100) || withBuffer.Buffer() == std::string(100, '\0'));
        effect->LoadIniSettings(file.c_str(), 0, 0);
        ExpectFiniteBlock(*effect);
    });
}

TEST_F(DamagedSettingsSlow, PresetFiles)
{
    standIn.dataFolder = folder.Path();
    const TAudioFormat format = host::MakeFormat(standIn);
    const std::string valid = "[p]\ntempo factor=1.25\ntempo factor_min=0.5\ntempo factor_max=2\npitch factor=-3.5\n"
                              "algorithm=1\nalgorithm_max=9\nsmooth=2\nformant factor=1\n";
    Run(valid, [&](const std::string& text) {
        folder.Write("0#Ranges.KWTS", text);
        folder.Write("1#Preset.KWTS", text);
        const host::TEffectPtr effect(new CTempoPitchEff(&format));
        DeletePresetCatalogue();
        effect->SetEnabled(true);
        effect->ApplyPreset(0, 0, 0);
        ExpectFiniteBlock(*effect);
    });
}

TEST_F(DamagedSettingsSlow, SettingsBlock)
{
    const host::TEffectPtr container = CreatePlayingContainer();
    int words = 0;
    const uint32_t* valid = container->GetSettingsBlock(&words);
    ASSERT_TRUE(valid);

    Run({reinterpret_cast<const char*>(valid), words * sizeof *valid}, [&](const std::string& bytes) {
        // The first word is all that tells the module how much it may read: that one is the host's to get right.
        std::vector<uint32_t> block(std::max<size_t>(bytes.size() / 4, 1));
        std::memcpy(block.data(), bytes.data(), bytes.size() / 4 * 4);
        block[0] = std::min(block[0], static_cast<uint32_t>(block.size()));

        const host::TEffectPtr loaded = CreatePlayingContainer();
        loaded->ApplySettingsBlock(block.data());
        ExpectFiniteBlock(*loaded);
    });
}
} // namespace

#include "TempoPitch/Engine/InputRing.h"
#include "TempoPitch/Signal/SharedFft.h"

#include <TempoPitch/HostServices.h>
#include <TempoPitch/TimeParameters.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>

namespace
{
constexpr uint32_t kModes[] = {
    EngineMode::Automatic,  EngineMode::Slicing,         EngineMode::Standard, EngineMode::Monophone,
    EngineMode::Stretching, EngineMode::GrainResampling, EngineMode::Smoothed, EngineMode::StretchingSmoothed,
    EngineMode::None};

/// A host that has nothing but a marker source. Its markers are those of the last fill, at frames from its start.
class CMarkerHost final : public IAudioEffectHost, public IHostMarkerSource
{
public:
    struct TMarker
    {
        std::string name;
        int64_t frame;
    };

    std::vector<TMarker> markers;

    void* AE_CALL GetInterface(HostServiceId id) override
    {
        return id == IHostMarkerSource::kId ? static_cast<IHostMarkerSource*>(this) : nullptr;
    }

    void* AE_CALL FirstMarker(CAsynchFillContext*) override { return markers.empty() ? nullptr : markers.data(); }
    void* AE_CALL NextMarker(void* marker) override
    {
        TMarker* next = static_cast<TMarker*>(marker) + 1;
        return next < markers.data() + markers.size() ? next : nullptr;
    }
    void AE_CALL GetMarkerName(void* marker, char* name, int size) override
    {
        std::snprintf(name, static_cast<size_t>(size), "%s", static_cast<TMarker*>(marker)->name.c_str());
    }
    int64_t AE_CALL GetMarkerPosition(void* marker) override { return static_cast<TMarker*>(marker)->frame; }
    int64_t AE_CALL GetMarkerEnd(void* marker) override { return GetMarkerPosition(marker); }
    int AE_CALL GetMarkerKind(void*) override { return 1; }
    int AE_CALL GetEditorItem(CAsynchFillContext*, void*) override { return 0; }
    void AE_CALL GetMarkerArray(CAsynchFillContext*, TAEMarker**, int* count) override { *count = 0; }
    void AE_CALL FreeMarkerArray(TAEMarker**) override {}
    void AE_CALL ReleaseItem(void*) override {}
    int AE_CALL RequestRange(CAsynchFillContext*, int64_t, const char*, int, int) override { return 0; }

    void AE_CALL HandleSpaceKey(int) override {}
    int AE_CALL GetBlockLength(IAudioEffect*) override { return 0; }
    void AE_CALL NotifyModuleHit(int, int) override {}
    void AE_CALL MapPresetFolder(char*) override {}
    bool AE_CALL GetHostFlag(HostFlagId) override { return false; }
    void AE_CALL WriteLog(const char*, int) override {}
    void AE_CALL SendHostMessage(HostMessageId, const void*, const double*, const char*, int) override {}
    int AE_CALL QueryHost(HostQueryId, const void*, double*, char*, int) override { return 0; }
    int AE_CALL GetThreadSlot() override { return 0; }
    bool AE_CALL MayLock(int) override { return true; }
    bool AE_CALL TestThreadSlotA(int) override { return true; }
    bool AE_CALL TestThreadSlotB(int) override { return true; }
    bool AE_CALL TestThreadSlotC(int) override { return true; }
    void AE_CALL GetDataFolder(char* folder, int, int) override { *folder = '\0'; }
    void AE_CALL GetDspModuleFolder(char* folder, int, int) override { *folder = '\0'; }
    void AE_CALL GetGuiFontName(char* name, int, int) override { *name = '\0'; }
    int AE_CALL GetLanguageId() override { return 1; }
    void AE_CALL GetChannelMode(int*) override {}
    bool AE_CALL ManagesEffectWindows() override { return false; }
    bool AE_CALL SupportsFeature(HostFeatureId) override { return false; }
    void AE_CALL GetWorkArea(RECT*) override {}
    HWND AE_CALL EffectWindowCommand(EffectWindowCommandId, HWND, void*, int, int) override { return nullptr; }
    bool AE_CALL AcceptEffect(IAudioEffect*) override { return true; }
};

/// An effect whose source, parameters, automation and host markers are all up to chance.
class CRandomEffect final : public IStretchClient
{
public:
    explicit CRandomEffect(unsigned seed) : m_random(seed)
    {
        InitSharedFft();
        context.engineHandle = &m_handle;
        context.shortSamples = OneIn(2);
        m_rate = Pick<int>({8000, 22050, 44100, 44100, 96000, 192000});
    }
    ~CRandomEffect()
    {
        FreeStretchEngines(&context);
        ReleaseSharedFft(false);
    }

    bool OneIn(unsigned chances) { return m_random() % chances == 0; }

    template <typename TValue>
    TValue Pick(const std::vector<TValue>& values)
    {
        return values[m_random() % values.size()];
    }

    /// Mostly within the range, sometimes at its ends, beyond them or no number at all.
    float Around(float minimum, float maximum)
    {
        if (OneIn(6))
            return Pick<float>({minimum, maximum, 0.0f, 1.0f, 100.0f * maximum, -1e30f, NAN, INFINITY});
        return std::uniform_real_distribution(minimum, maximum)(m_random);
    }

    void ChangeSomething()
    {
        if (OneIn(3) || context.engineMode == EngineMode::None)
            context.engineMode = kModes[m_random() % std::size(kModes)];
        context.tempo = OneIn(2) ? Around(0.1f, 10.0f) : Around(0.5f, 2.0f);
        context.pitch = OneIn(3) ? 0.0f : Around(-24.0f, 24.0f);
        context.formant = Around(-12.0f, 12.0f);
        context.optionBits = m_random() & (EngineOption::PatchedMarkers | EngineOption::FormantCorrection |
                                           (OneIn(2) ? EngineOption::Automation : 0));
        m_parameters[ParameterId::Quality] = OneIn(2) ? 24.0f : Around(0, 24);
        for (const int id :
             {ParameterId::LongTransition, ParameterId::Smooth, ParameterId::AutomationSmoothing,
              ParameterId::HarmonizerVoices, ParameterId::DetectorVersion, ParameterId::HarmonizerOffset})
            if (OneIn(4))
                m_parameters[id] = Around(-1, 5);
        m_automation = Around(-64, 64);
        ChangeMarkers();

        if (OneIn(40))
            SetPitchPointAt(&context, m_position + m_random() % 5000, 1.0f);
        if (OneIn(20))
            ResetStretchFifo(&context);
    }

    int SampleRate() override { return m_rate; }
    double ParameterValue(int id) override { return m_parameters[id]; }
    void QueryAutomation(TAutomationQuery& query) override { query.value = m_automation; }

    int64_t NextInputFrame() override { return m_pulled; }
    int PullInput(int64_t position, float) override
    {
        m_position = std::max<int64_t>(position, 0);
        m_pulled += context.fillBytes / (context.shortSamples ? 4 : 8);
        const int bytes = context.shortSamples ? sizeof(int16_t) : sizeof(float);
        for (int i = 0; i < context.fillBytes / bytes; ++i)
        {
            const float sample = NextSample();
            const auto asShort = static_cast<int16_t>(std::isfinite(sample) ? sample * 32767 : 0);
            std::memcpy(context.fillBuffer + i * bytes,
                        context.shortSamples ? static_cast<const void*>(&asShort) : &sample, bytes);
        }
        BringMarkers(context.fillBytes / bytes / 2);
        return context.fillBytes;
    }

    CAsynchFillContext context;

private:
    /// The source's markers: none, beats at a steady interval, now and then another marker or one far off.
    void ChangeMarkers()
    {
        context.host = OneIn(3) ? nullptr : &m_host;
        context.markerCount = Pick<int>({0, 1, 2, 4, 50});
        m_beatInterval = Pick<int64_t>({1, 450, 4410, 22050, 90000});
        m_parameters[ParameterId::PatchedMarkers] = OneIn(2) ? 1.0 : 0.0;
    }

    /// The markers of the frames from `m_position` on that a fill delivers.
    void BringMarkers(int frames)
    {
        m_host.markers.clear();
        for (int64_t beat = (m_position + m_beatInterval - 1) / m_beatInterval * m_beatInterval;
             beat < m_position + frames && m_host.markers.size() < 100; beat += m_beatInterval)
            m_host.markers.push_back({"Beat", beat - m_position});
        if (OneIn(10))
        {
            const std::string name =
                Pick<std::string>({"Beat", "Quar", "Data end", "Loop end", "BPM_W_97.5", "LEN_F_4"});
            const int64_t frame = Pick<int64_t>({-1, 0, frames - 1, frames + 100'000, INT64_MIN, INT64_MAX});
            m_host.markers.push_back({name, frame});
        }
        context.pendingMarkerCount = static_cast<int>(m_host.markers.size());
    }

    /// Decaying notes of a sawtooth or of noise, at uneven times.
    float NextSample()
    {
        if (OneIn(20000))
        {
            m_level = 1.0f;
            m_step = Pick<float>({0.0f, 0.002f, 0.005f, 0.03f});
        }
        m_level *= 0.9997f;
        m_phase = m_step > 0.0f ? std::fmod(m_phase + m_step, 2.0f) : static_cast<float>(m_random() % 2000) / 1000.0f;
        return OneIn(500000) ? NAN : m_level * (m_phase - 1.0f);
    }

    std::minstd_rand m_random;
    CMarkerHost m_host;
    int64_t m_beatInterval = 1;
    CStretchEngineHandle m_handle{&context};
    std::map<int, double> m_parameters;
    int m_rate = 0;
    int64_t m_position = 0;
    int64_t m_pulled = 0;
    float m_automation = 0.0f;
    float m_level = 0.0f;
    float m_step = 0.0f;
    float m_phase = 0.0f;
};

/// Has one block calculated into memory that holds `unwritten`, a value that the engine never writes.
template <typename TSample>
void CheckBlock(CRandomEffect& effect, int frames, TSample unwritten)
{
    std::vector<TSample> block(2 * frames, unwritten);
    effect.context.outputBuffer = block.data();
    effect.context.outputBytes = static_cast<int>(block.size() * sizeof(TSample));
    ASSERT_EQ(ProcessStretchBlock(&effect.context, effect), 2 * frames);
    ASSERT_TRUE(
        std::ranges::all_of(block, [&](TSample sample) { return std::isfinite(sample) && sample != unwritten; }))
        << "mode " << effect.context.engineMode;
}
} // namespace

TEST(StretchStreamSlow, WritesEverySampleFiniteWhateverChangesDuringPlay)
{
    for (unsigned seed = 1; seed <= 30; ++seed)
    {
        SCOPED_TRACE(seed);
        CRandomEffect effect(seed);
        for (int block = 0; block < 150; ++block)
        {
            if (block == 0 || effect.OneIn(8))
                effect.ChangeSomething();

            const int frames = effect.Pick<int>({1, 17, 64, 512, 512, 2027, 5000});
            if (effect.context.shortSamples)
                ASSERT_NO_FATAL_FAILURE(CheckBlock<int16_t>(effect, frames, INT16_MIN));
            else
                ASSERT_NO_FATAL_FAILURE(CheckBlock<float>(effect, frames, NAN));
        }
    }
}

TEST(StretchStream, CountsNeutralBlocksUntilOneReachesTheEngine)
{
    CRandomEffect effect(1);
    std::vector<float> block(2 * 64);
    effect.context.outputBuffer = block.data();
    effect.context.outputBytes = static_cast<int>(block.size() * sizeof(float));
    effect.context.tempo = 1.0f;
    effect.context.engineMode = EngineMode::Standard;
    ASSERT_EQ(ProcessStretchBlock(&effect.context, effect), std::ssize(block));
    EXPECT_EQ(effect.context.engineReached, 1);

    // A mode that this module leaves to another has no engine here.
    effect.context.engineMode = EngineMode::Resynthesis;
    for (int neutral = 1; neutral <= 11; ++neutral)
    {
        ProcessStretchBlock(&effect.context, effect);
        EXPECT_EQ(effect.context.neutralBlocks, neutral);
        EXPECT_EQ(effect.context.engineReached, neutral <= 10) << neutral;
    }

    effect.context.engineMode = EngineMode::Standard;
    ProcessStretchBlock(&effect.context, effect);
    EXPECT_EQ(effect.context.neutralBlocks, 0);
    EXPECT_EQ(effect.context.engineReached, 1);
}

namespace
{
/// A steady tone that the host delivers as far as it has it, and no further.
class CToneSource final : public IStretchClient
{
public:
    explicit CToneSource(uint32_t mode)
    {
        InitSharedFft();
        context.engineHandle = &m_handle;
        context.engineMode = mode;
        context.tempo = 0.5f;
    }
    ~CToneSource()
    {
        FreeStretchEngines(&context);
        ReleaseSharedFft(false);
    }

    int SampleRate() override { return 44100; }
    double ParameterValue(int) override { return 0.0; }
    void QueryAutomation(TAutomationQuery&) override {}
    int64_t NextInputFrame() override { return m_next; }
    int PullInput(int64_t, float) override
    {
        auto* samples = reinterpret_cast<float*>(context.fillBuffer);
        const auto frames = static_cast<int>(std::clamp<int64_t>(available - m_next, 0, context.fillBytes / 8));
        for (int frame = 0; frame < frames; ++frame, ++m_next)
            samples[2 * frame] = samples[2 * frame + 1] = 0.5f * std::cos(0.0627f * static_cast<float>(m_next));
        return 8 * frames;
    }

    CAsynchFillContext context;
    int64_t available = INT64_MAX; ///< The frames that the host has delivered once it is asked for them.

private:
    CStretchEngineHandle m_handle{&context};
    int64_t m_next = 0;
};
} // namespace

// The host delivers a few frames and then fails, as the engine starts. Its first grains would read far beyond them, and
// silence made up for the rest would be laid into them and heard in blocks that answer success, or Monophone's detector
// would mark no pitch there and its time line would go on in silence past the frames not yet delivered: the engine
// waits for that input instead, in blocks that are silence and say so, and then plays the tone without a break.
TEST(StretchStream, AnEngineStartsOnlyWithTheInputThatItsFirstGrainsRead)
{
    for (const uint32_t mode : {EngineMode::Standard, EngineMode::Stretching, EngineMode::GrainResampling,
                                EngineMode::Smoothed, EngineMode::Monophone})
        for (const int64_t delivered : {int64_t{0}, int64_t{200}})
        {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << delivered << " frames delivered");
            CToneSource source(mode);
            source.available = delivered;
            constexpr int kFrames = 105;
            std::vector<float> block(2 * kFrames);
            source.context.outputBuffer = block.data();
            source.context.outputBytes = static_cast<int>(block.size() * sizeof(float));
            for (int failing = 0; failing < 2; ++failing)
            {
                EXPECT_LT(ProcessStretchBlock(&source.context, source), 0);
                EXPECT_TRUE(std::ranges::all_of(block, [](float sample) { return sample == 0.0f; }));
            }

            source.available = INT64_MAX;
            bool sounds = false;
            int silent = 0;
            // The tone comes in after silence, which it fades in from rather than click.
            float previous = 0.0f;
            float step = 0.0f;
            for (int count = 0; count < 400; ++count)
            {
                ASSERT_EQ(ProcessStretchBlock(&source.context, source), std::ssize(block));
                for (int frame = 0; frame < kFrames; ++frame)
                {
                    const bool zero = block[2 * frame] == 0.0f && block[2 * frame + 1] == 0.0f;
                    sounds = sounds || !zero;
                    silent += sounds && zero ? 1 : 0;
                    step = std::max(step, std::abs(block[2 * frame] - previous));
                    previous = block[2 * frame];
                }
            }
            EXPECT_TRUE(sounds);
            EXPECT_EQ(silent, 0) << "silent frames once the tone has started";
            EXPECT_LT(step, 1.5f * 0.5f * 0.0627f) << "the largest step, over the tone's own";
        }
}

// A short source that marks no end and whose fills fail past it never brings what the first grains read, nor what
// Monophone's detector needs past them to mark their pitch: the engine waits for a while, as for any failed fill, and
// then plays the frames that it has, with silence for the rest, rather than stay silent for good.
TEST(StretchStream, AnEngineThatWaitsForInputThatNeverComesStartsAfterAWhile)
{
    for (const uint32_t mode :
         {EngineMode::Standard, EngineMode::Stretching, EngineMode::Smoothed, EngineMode::Monophone})
    {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        CToneSource source(mode);
        source.available = 200;
        constexpr int kFrames = 512;
        std::vector<float> block(2 * kFrames);
        source.context.outputBuffer = block.data();
        source.context.outputBytes = static_cast<int>(block.size() * sizeof(float));
        int waited = 0;
        bool sounds = false;
        // Two seconds of output.
        for (int count = 0; count < 2 * 44100 / kFrames && !sounds; ++count)
        {
            const int status = ProcessStretchBlock(&source.context, source);
            waited += status < 0 ? 1 : 0;
            sounds = std::ranges::any_of(block, [](float sample) { return sample != 0.0f; });
        }
        EXPECT_TRUE(sounds);
        EXPECT_GT(waited, 0) << "the engine did not wait for the first grains' input";
    }
}

TEST(FrameRing, KeepsTheNewestFramesThroughWrappingAndGrowing)
{
    CFrameRing ring;
    ASSERT_TRUE(ring.Reserve(3));
    ring.Append(std::vector<float>{1, -1, 2, -2});
    ring.Append(std::vector<float>{3, NAN, 4, -4});
    ASSERT_TRUE(ring.Reserve(4));
    ring.Append(std::vector<int16_t>{16384, -32768});

    std::vector<float> read(14, 9.0f);
    ring.Read(-1, read);
    EXPECT_EQ(read, (std::vector<float>{0, 0, 0, 0, 2, -2, 3, 0, 4, -4, 0.5f, -1, 0, 0}));
}

TEST(HostTags, AreReadFromMarkerNames)
{
    THostTags tags;
    for (const char* name : {"Loop BPM_W_128.5", "LEN_F_64", "BPM", "Bar"})
        tags.Parse(name);
    EXPECT_TRUE(tags.tempoW && !tags.tempoA && !tags.remix);
    EXPECT_EQ(tags.tempo, 128.5f);
    EXPECT_EQ(tags.length, 64);
}

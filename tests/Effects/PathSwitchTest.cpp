#include "Support/Windows/StretchFixture.h"
#include "Support/Windows/TempFolder.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <thread>

namespace
{
constexpr int kRate = 44100;
constexpr int kBlock = 512;
constexpr float kTempo = 0.8f;

/// Where it is changed: on the active member, or the container's choice of member.
enum class Target
{
    Member,
    Container,
};

/// A change that moves the audio between the engine and a path that reads the input directly, and back.
struct TPathSwitch
{
    const char* algorithm;
    Target target;
    int parameter;
    float rateWhileOn;   ///< Source seconds a second while the change holds; the tempo before and after it.
    double highestHertz; ///< Of a tone of 440 Hz on either path.
    float tempo = kTempo;
};

const TPathSwitch kSwitches[] = {
    {"standard", Target::Container, ParameterId::EffectSelection, kTempo, 440},
    {"resample", Target::Container, ParameterId::EffectSelection, kTempo, 440},
    {"resample-hq", Target::Container, ParameterId::EffectSelection, kTempo, 440},
    // Monophone repeats each period at a tempo of 0.5, and the grains at the return reach back before its first frame.
    {"voice", Target::Container, ParameterId::EffectSelection, 0.5f, 440, 0.5f},
    {"standard", Target::Member, ParameterId::MultiSync, 1, 440},
    {"resample", Target::Member, ParameterId::HqGrainResampling, kTempo, 440 * kTempo},
    {"resample-hq", Target::Member, ParameterId::Automation, kTempo, 440 * kTempo},
};

std::ostream& operator<<(std::ostream& stream, const TPathSwitch& change)
{
    return stream << change.algorithm << (change.target == Target::Container ? ", container " : ", member ")
                  << change.parameter;
}

class PathSwitch : public CStretchFixture
{
protected:
    /// The change is made after 3 s and taken back 4 s later. Answers the output and, for each block, whether the
    /// change held for it.
    std::pair<TStereo, std::vector<bool>> PlaySwitching(host::CSource source, const TPathSwitch& change,
                                                        TSampleLayout layout)
    {
        const host::CTimeChain chain = MakeChain({change.algorithm, change.tempo, 0, layout});
        IAudioEffect& target = change.target == Target::Container ? chain.Container() : chain.Active();
        const double first = target.GetParameterValueByID(change.parameter);

        host::CPlayback playback(chain.Chain(), source, {layout, layout, kBlock});
        host::TAudio output = playback.EmptyOutput();
        std::vector<bool> on;
        for (int block = 0; block < 10 * kRate / kBlock; ++block)
        {
            const bool wanted = block >= 3 * kRate / kBlock && block < 7 * kRate / kBlock;
            if (!on.empty() && wanted != on.back())
                target.SetParameterValueByID(change.parameter, static_cast<float>(wanted ? 1 - first : first), true);
            on.push_back(wanted);
            playback.RenderBlock(output, kBlock);
        }
        return {std::move(output.samples), std::move(on)};
    }
};
} // namespace

TEST_F(PathSwitch, GoesOnFromTheSourceFrameLastPlayed)
{
    for (const TPathSwitch& change : kSwitches)
        for (const TSampleLayout layout : {Layout::FloatStereo, Layout::ShortStereo})
        {
            SCOPED_TRACE(testing::Message() << change << ", layout " << layout);
            const auto [output, on] = PlaySwitching(ClockSource(), change, layout);
            const auto heard = [&output](size_t block) {
                return HeardSeconds(std::span(output).subspan(2 * kBlock * block, 2 * kBlock));
            };
            for (size_t block = kRate / kBlock; block < on.size(); ++block)
            {
                const double rate = on[block] ? change.rateWhileOn : change.tempo;
                EXPECT_NEAR(heard(block) - heard(block - 1), rate * kBlock / kRate, 0.05) << "block " << block;
            }
        }
}

// Switched off, the active member passes its input dry from the frame heard, not from as far ahead as its engine read;
// switched on again, its engine goes on from there.
TEST_F(PathSwitch, GoesOnFromTheFrameHeardWhenTheMemberIsSwitchedOff)
{
    for (const char* algorithm : {"standard", "resample-hq"})
        for (const float tempo : {kTempo, 1.25f})
        {
            SCOPED_TRACE(testing::Message() << algorithm << ", tempo " << tempo);
            const host::CTimeChain chain = MakeChain({algorithm, tempo, 0, Layout::FloatStereo});
            host::CSource clock = ClockSource();
            host::CPlayback playback(chain.Chain(), clock, {Layout::FloatStereo, Layout::FloatStereo, kBlock});
            host::TAudio output = playback.EmptyOutput();
            std::vector<bool> off;
            for (int block = 0; block < 8 * kRate / kBlock; ++block)
            {
                const bool wanted = block >= 3 * kRate / kBlock && block < 5 * kRate / kBlock;
                if (!off.empty() && wanted != off.back())
                    chain.Active().SetEnabled(!wanted, false, false);
                off.push_back(wanted);
                playback.RenderBlock(output, kBlock);
            }

            const auto heard = [&output](size_t block) {
                return HeardSeconds(std::span(output.samples).subspan(2 * kBlock * block, 2 * kBlock));
            };
            for (size_t block = kRate / kBlock; block < off.size(); ++block)
            {
                const double rate = off[block] ? 1.0 : tempo;
                EXPECT_NEAR(heard(block) - heard(block - 1), rate * kBlock / kRate, 0.05) << "block " << block;
            }
        }
}

// A switch to the resample member right after a change of tempo goes on from the frame heard, while the engine still
// plays the grains that it laid at the old tempo: a phase vocoder lets hear their centres, which lag behind its time
// line as the old ratio has them, not as the new one would.
TEST_F(PathSwitch, GoesOnFromTheFrameHeardWhenTheMemberIsLeftRightAfterAChangeOfTempo)
{
    struct TCase
    {
        const char* algorithm;
        float tempo; ///< Before the change to 1.
        float pitch;
    };
    for (const auto& [algorithm, tempo, pitch] :
         {TCase{"smoothed", 2, -5}, TCase{"smoothed", 2, 0}, TCase{"smoothed", 0.5f, 5}})
    {
        SCOPED_TRACE(testing::Message() << algorithm << ", tempo " << tempo << ", pitch " << pitch);
        const host::CTimeChain chain = MakeChain({algorithm, tempo, pitch, Layout::FloatStereo});
        host::CSource clock = ClockSource();
        host::CPlayback playback(chain.Chain(), clock, {Layout::FloatStereo, Layout::FloatStereo, kBlock});
        host::TAudio output = playback.Render(2 * kRate);
        chain.Set(ParameterId::Tempo, 1);
        playback.RenderBlock(output, kBlock);
        const double left = HeardSeconds(output.samples);
        chain.Container().SetParameterValueByID(ParameterId::EffectSelection, 1, true);
        playback.RenderBlock(output, kBlock);
        // The resample member takes the tempo of 1 over, and passes the input on as it comes.
        EXPECT_NEAR(HeardSeconds(output.samples) - left, static_cast<double>(kBlock) / kRate, 0.005);
    }
}

TEST_F(PathSwitch, DoesNotClick)
{
    for (const TPathSwitch& change : kSwitches)
        for (const TSampleLayout layout : {Layout::FloatStereo, Layout::ShortStereo})
        {
            SCOPED_TRACE(testing::Message() << change << ", layout " << layout);
            const auto [output, on] = PlaySwitching(host::CSource({StereoTones(440, 0, 12)}), change, layout);

            // A sine at half scale moves by up to half of its angle a frame.
            const double ownStep = 0.5 * 2 * std::numbers::pi * change.highestHertz / kRate;
            const float step = LargestStep(Channel(output, 0, 0.5, 10));
            EXPECT_LT(step, 1.5 * ownStep);
        }
}

// The member that a change set fading from its former path is switched off a block later, in short blocks: the dry
// pass fades from the mix that was heard, and not from the member's new path alone.
TEST_F(PathSwitch, DoesNotClickWhenSwitchedOffWithinTheFadeOfAChange)
{
    constexpr int kShortBlock = 16;
    for (const TPathSwitch& change : kSwitches)
        for (const TSampleLayout layout : {Layout::FloatStereo, Layout::ShortStereo})
        {
            if (change.target != Target::Member)
                continue;
            SCOPED_TRACE(testing::Message() << change << ", layout " << layout);
            // A pitch of its own keeps the former path from sounding like the input that the new one passes.
            const host::CTimeChain chain = MakeChain({change.algorithm, kTempo, -5, layout});
            IAudioEffect& member = chain.Active();
            const double first = member.GetParameterValueByID(change.parameter);
            host::CSource source({StereoTones(440, 0, 4)});
            host::CPlayback playback(chain.Chain(), source, {layout, layout, kShortBlock});
            host::TAudio output = playback.EmptyOutput();
            const int changeBlock = kRate / kShortBlock;
            for (int block = 0; block < 2 * kRate / kShortBlock; ++block)
            {
                if (block == changeBlock)
                    member.SetParameterValueByID(change.parameter, static_cast<float>(1 - first), true);
                if (block == changeBlock + 1)
                    member.SetEnabled(false, false, false);
                playback.RenderBlock(output, kShortBlock);
            }

            // A sine at half scale moves by up to half of its angle a frame.
            const double ownStep = 0.5 * 2 * std::numbers::pi * 440 / kRate;
            EXPECT_LT(LargestStep(Channel(output.samples, 0, 0.5, 1.9)), 1.5 * ownStep);
        }
}

namespace
{
constexpr double kToleratedDrift = 0.01;

/// A change that is made and taken back again and again.
struct TToggledSwitch
{
    TPathSwitch change;
    std::vector<std::pair<int, float>> parameters; ///< Set before play.
    double rateBefore;                             ///< Source seconds a second before the first change.
    double toleratedDrift;
    std::vector<std::pair<int, float>> otherParameters{}; ///< Of the container's other member.
    bool resampleFirst = false; ///< The container's resample member comes before its tempo-pitch member.
};

// Each starts on a path whose place in the source is exact: a direct one, or the resample engine. The tempo-pitch
// engine's grains lie ahead of that place by an offset of their own, which the way back takes away again.
const TToggledSwitch kToggledSwitches[] = {
    {{"standard", Target::Member, ParameterId::MultiSync, kTempo, 440},
     {{ParameterId::MultiSync, 1}},
     1,
     kToleratedDrift},
    {{"resample", Target::Container, ParameterId::EffectSelection, kTempo, 440}, {}, kTempo, kToleratedDrift},
    {{"resample-hq", Target::Container, ParameterId::EffectSelection, kTempo, 440}, {}, kTempo, kToleratedDrift},
    {{"resample", Target::Member, ParameterId::HqGrainResampling, kTempo, 440 * kTempo}, {}, kTempo, kToleratedDrift},
    {{"standard", Target::Container, ParameterId::EffectSelection, kTempo, 440},
     {{ParameterId::MultiSync, 1}},
     1,
     kToleratedDrift},
    {{"standard", Target::Container, ParameterId::EffectSelection, kTempo, 440},
     {{ParameterId::MultiSync, 1}},
     1,
     kToleratedDrift,
     {{ParameterId::HqGrainResampling, 1}}},
    {{"resample", Target::Container, ParameterId::EffectSelection, kTempo, 440}, {}, kTempo, kToleratedDrift, {}, true},
};

/// The blocks of a run: of one length, or of a new one for each block.
struct TToggledBlocks
{
    int frames; ///< `kRandomBlocks` for 16 to 4096 frames at random.
    TSampleLayout layout;
};

constexpr int kRandomBlocks = 0;
constexpr int kFewestRandomFrames = 16;
constexpr int kMostRandomFrames = 4096;

const TToggledBlocks kToggledBlocks[] = {
    {64, Layout::FloatStereo},
    {64, Layout::ShortStereo},
    {512, Layout::FloatStereo},
    {4096, Layout::FloatStereo},
    {kRandomBlocks, Layout::FloatStereo},
    {kRandomBlocks, Layout::ShortStereo},
};

std::ostream& operator<<(std::ostream& stream, const TToggledBlocks& blocks)
{
    return stream << "blocks of " << (blocks.frames == kRandomBlocks ? "16 to 4096" : std::to_string(blocks.frames))
                  << ", layout " << blocks.layout;
}

constexpr double kToggledSeconds = 10;
constexpr double kFirstToggleSeconds = 1;
constexpr double kShortestToggleSeconds = 0.05;
constexpr double kLongestToggleSeconds = 0.2;
constexpr double kSettleSeconds = 0.5; ///< Of the path that plays first, before the first change and after the last.

/// The times at which the change is made or taken back, an even number of them.
std::vector<double> ToggleSeconds(std::mt19937& random)
{
    std::uniform_real_distribution<double> interval(kShortestToggleSeconds, kLongestToggleSeconds);
    std::vector<double> seconds;
    for (double at = kFirstToggleSeconds; at < kToggledSeconds - kSettleSeconds; at += interval(random))
        seconds.push_back(at);
    if (seconds.size() % 2 != 0)
        seconds.pop_back();
    return seconds;
}

/// What a run that toggles between two paths left.
struct TToggledRun
{
    TStereo output;
    std::vector<int> frames; ///< Of each block.
    std::vector<bool> on;    ///< Whether the change held for each block.
    int toggles = 0;
};

/// How far a run strayed from the source's time, in seconds.
struct TTimeErrors
{
    double largestJump = 0; ///< In one block.
    double drift = 0;       ///< All jumps together: source skipped, or repeated when below 0.
};

/// Each block's last frame tells how far the source has come, and the path that played the block its pace.
TTimeErrors MeasureTime(const TToggledRun& run, const TToggledSwitch& toggled)
{
    TTimeErrors errors;
    size_t start = 0;
    double heardBefore = 0;
    for (size_t block = 0; block < run.frames.size(); start += 2 * run.frames[block], ++block)
    {
        const double heard = HeardSeconds(std::span(run.output).subspan(start, 2 * run.frames[block]));
        const double rate = run.on[block] ? toggled.change.rateWhileOn : toggled.rateBefore;
        if (start >= 2 * kRate * (kFirstToggleSeconds - kSettleSeconds))
        {
            const double jump = heard - heardBefore - rate * run.frames[block] / kRate;
            errors.drift += jump;
            errors.largestJump = std::max(errors.largestJump, std::abs(jump));
        }
        heardBefore = heard;
    }
    return errors;
}

class PathToggling : public CStretchFixture
{
protected:
    /// Makes the change every 50 to 200 ms and takes it back, for 10 s, in the same way for the same seed.
    TToggledRun Play(host::CSource source, const TToggledSwitch& toggled, const TToggledBlocks& blocks, unsigned seed)
    {
        const TPathSwitch& change = toggled.change;
        const host::CTimeChain chain = MakeChain({change.algorithm, kTempo, 0, blocks.layout, toggled.parameters});
        if (toggled.resampleFirst)
            PutResampleFirst(chain.Container());
        const bool resamples = chain.Active().GetEffectID() == EffectId::Resample;
        IAudioEffect* other =
            chain.Container().FindEffect(resamples ? EffectId::TempoPitch : EffectId::Resample, FindFlag::ExistingOnly);
        for (const auto& [id, value] : toggled.otherParameters)
            other->SetParameterValueByID(id, value, true);
        IAudioEffect& target = change.target == Target::Container ? chain.Container() : chain.Active();
        const double first = target.GetParameterValueByID(change.parameter);

        std::mt19937 random(seed);
        std::uniform_int_distribution<int> randomFrames(kFewestRandomFrames, kMostRandomFrames);
        const std::vector<double> toggles = ToggleSeconds(random);

        host::CPlayback playback(chain.Chain(), source, {blocks.layout, blocks.layout, blocks.frames});
        host::TAudio output = playback.EmptyOutput();
        TToggledRun run;
        for (int64_t played = 0; played < kToggledSeconds * kRate;)
        {
            if (run.toggles < std::ssize(toggles) && played >= toggles[run.toggles] * kRate)
                target.SetParameterValueByID(change.parameter,
                                             static_cast<float>(++run.toggles % 2 ? 1 - first : first), true);
            const int frames = blocks.frames == kRandomBlocks ? randomFrames(random) : blocks.frames;
            playback.RenderBlock(output, frames);
            run.frames.push_back(frames);
            run.on.push_back(run.toggles % 2 != 0);
            played += frames;
        }
        run.output = std::move(output.samples);
        return run;
    }
};
} // namespace

TEST_F(PathToggling, KeepsItsPlaceAndDoesNotClickAtAnyBlockLength)
{
    for (size_t kind = 0; kind < std::size(kToggledSwitches); ++kind)
        for (size_t length = 0; length < std::size(kToggledBlocks); ++length)
        {
            const TToggledSwitch& toggled = kToggledSwitches[kind];
            const TToggledBlocks& blocks = kToggledBlocks[length];
            const auto seed = static_cast<unsigned>(kind * std::size(kToggledBlocks) + length);
            SCOPED_TRACE(testing::Message() << toggled.change << ", " << blocks << ", seed " << seed);

            const TToggledRun clock = Play(ClockSource(), toggled, blocks, seed);
            const TTimeErrors errors = MeasureTime(clock, toggled);
            EXPECT_GT(clock.toggles, 40);
            EXPECT_LT(errors.largestJump, 0.05);
            EXPECT_LT(std::abs(errors.drift), toggled.toleratedDrift);

            // A sine at half scale moves by up to half of its angle a frame.
            const TToggledRun tone = Play(host::CSource({StereoTones(440, 0, 12)}), toggled, blocks, seed);
            const double ownStep = 0.5 * 2 * std::numbers::pi * toggled.change.highestHertz / kRate;
            EXPECT_LT(LargestStep(Channel(tone.output, 0, kSettleSeconds, kToggledSeconds)), 1.5 * ownStep);
        }
}

namespace
{
/// Lets the audio thread go on with its blocks while the window thread's call to switch is under way, as a busy window
/// thread is overtaken by the audio thread.
class CSwitchPause final : public IHostEffectEvents
{
public:
    std::atomic<int> blocks = 0;      ///< Played so far.
    std::atomic<int> switching = 0;   ///< Calls to switch so far.
    std::atomic<bool> paused = false; ///< The window thread is inside a call to switch.
    std::atomic<std::thread::id> windowThread;

    void AE_CALL OnStatusFlagsChanged(IAudioEffect*, uint32_t, int) override {}
    void AE_CALL OnSwitchMaskChanged(IAudioEffect*, uint32_t, uint32_t) override {}
    void AE_CALL OnParameterChanged(IAudioEffect*, int id, float, float, int) override
    {
        if (std::this_thread::get_id() != windowThread || id != ParameterId::EffectSelection)
            return;

        // A block that waits for the call never comes.
        const int before = blocks;
        paused = true;
        ++switching;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        while (blocks == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        paused = false;
    }
};

class PathSwitchFromWindow : public CStretchFixture
{
protected:
    /// At the tempo, with the pitch shifted when the tempo-pitch member plays first.
    static host::CTimeChain MakeShiftingChain(const host::CModule& copy, IAudioEffectHost& host, const char* algorithm,
                                              float hqResampling)
    {
        host::CTimeChain chain(copy, host, host::FindAlgorithm(algorithm));
        chain.Set(ParameterId::Tempo, kTempo);
        if (chain.Active().GetEffectID() == EffectId::TempoPitch)
            chain.Set(ParameterId::Pitch, 7);
        chain.Container()
            .FindEffect(EffectId::Resample, FindFlag::ExistingOnly)
            ->SetParameterValueByID(ParameterId::HqGrainResampling, hqResampling, true);
        return chain;
    }

    CTempFolder folder;
};
} // namespace

TEST_F(PathSwitchFromWindow, NeverLetsTheHostsReadAheadThrough)
{
    // The host wants the switch at once, and the container asks it only once.
    standIn.flags.erase(HOST_FLAG_DEFERRED_UPDATES);
    CSwitchPause pause;
    standIn.Offer<IHostEffectEvents>(&pause);
    const host::CModule atOnce(folder.CopyBuilt("TempoPitch.dll", "AtOnce.dll"));
    const host::CTimeChain chain(atOnce, standIn, host::FindAlgorithm("standard"));
    chain.Set(ParameterId::Tempo, kTempo);

    host::CSource source = ClockSource();
    host::CPlayback playback(chain.Chain(), source, {Layout::FloatStereo, Layout::FloatStereo, kBlock});
    host::TAudio output = playback.EmptyOutput();
    constexpr int kBlocks = static_cast<int>(kToggledSeconds * kRate / kBlock);
    std::atomic<int> toggles = 0;
    int begunDuringSwitch = 0; ///< Blocks that began while the window thread was inside a call to switch.
    {
        std::jthread window([&](std::stop_token stop) {
            pause.windowThread = std::this_thread::get_id();
            for (int toggle = 1; !stop.stop_requested(); ++toggle)
            {
                while (toggles < toggle && !stop.stop_requested())
                    std::this_thread::yield();
                chain.Container().SetParameterValueByID(ParameterId::EffectSelection, static_cast<float>(toggle % 2),
                                                        true);
            }
        });

        // The next block begins while the switch is under way.
        std::mt19937 random(7);
        std::uniform_int_distribution<int> interval(static_cast<int>(kShortestToggleSeconds * kRate / kBlock),
                                                    static_cast<int>(kLongestToggleSeconds * kRate / kBlock));
        for (int due = static_cast<int>(kFirstToggleSeconds * kRate / kBlock); pause.blocks < kBlocks; ++pause.blocks)
        {
            if (pause.blocks == due)
            {
                ++toggles;
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
                while (pause.switching < toggles && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::yield();
                due += interval(random);
                begunDuringSwitch += pause.paused ? 1 : 0;
            }
            playback.RenderBlock(output, kBlock);
        }
    }

    // Both members play the source at the tempo, so every block moves it on alike.
    EXPECT_GT(toggles, 40);
    // Else the run would show nothing; a busy machine may let a few blocks come late.
    EXPECT_GT(begunDuringSwitch, 0);
    const auto heard = [&output](int block) {
        return HeardSeconds(std::span(output.samples).subspan(2 * kBlock * block, 2 * kBlock));
    };
    for (int block = static_cast<int>(kSettleSeconds * kRate / kBlock); block < kBlocks; ++block)
        EXPECT_NEAR(heard(block) - heard(block - 1), kTempo * kBlock / kRate, 0.05) << "block " << block;
}

TEST_F(PathSwitchFromWindow, ABlockSeesTheSwitchWholeOrNotAtAll)
{
    // A call sets the selection's value first and asks for the switch after it. A block that begins in between, while
    // a call is under way, finds the value of one selection and the members of the one before.
    struct TCase
    {
        bool defers;     ///< The host wants switches with the next block, else at once.
        bool fromWindow; ///< Else the calls come from the thread of the blocks, between two of them.
        const char* algorithm;
        float hqResampling; ///< Of the resample member.
    };
    const TCase cases[] = {
        {false, true, "standard", 0},    {false, true, "standard", 1}, {false, false, "standard", 0},
        {false, true, "resample-hq", 1}, {true, true, "standard", 0},
    };
    const host::CModule deferring(folder.CopyBuilt("TempoPitch.dll", "Deferring.dll"));
    standIn.flags.erase(HOST_FLAG_DEFERRED_UPDATES);
    const host::CModule atOnce(folder.CopyBuilt("TempoPitch.dll", "AtOnce.dll"));
    {
        // Each copy asks the host once, at its first container.
        standIn.flags.insert(HOST_FLAG_DEFERRED_UPDATES);
        const host::CTimeChain asked(deferring, standIn, host::FindAlgorithm("standard"));
        standIn.flags.erase(HOST_FLAG_DEFERRED_UPDATES);
    }

    for (const auto& [defers, fromWindow, algorithm, hqResampling] : cases)
    {
        SCOPED_TRACE(testing::Message() << (defers ? "deferring" : "at once") << (fromWindow ? ", window" : ", own")
                                        << ", " << algorithm << ", hq " << hqResampling);
        const host::CTimeChain chain = MakeShiftingChain(defers ? deferring : atOnce, standIn, algorithm, hqResampling);
        const bool resamples = chain.Active().GetEffectID() == EffectId::Resample;

        host::CSource source = ClockSource();
        host::CPlayback playback(chain.Chain(), source, {Layout::FloatStereo, Layout::FloatStereo, kBlock});
        host::TAudio output = playback.EmptyOutput();
        const auto call = [&](const std::function<void()>& step) {
            if (fromWindow)
                std::jthread(step).join();
            else
                step();
        };
        const float there = resamples ? 0.0f : 1.0f;
        const float back = 1 - there;

        playback.Render(3 * kRate, kBlock);
        output = playback.EmptyOutput();
        call([&] { chain.Container().SetParameterValueByID(ParameterId::EffectSelection, there, true); });
        call([&] { chain.Container().SetParameterValueByID(ParameterId::EffectSelection, back, /*notify*/ false); });
        for (int block = 0; block < 2; ++block)
            playback.RenderBlock(output, kBlock);
        call([&] { chain.Container().OnParameterChanged(ParameterId::EffectSelection); });
        while (output.Frames() < 2 * kRate)
            playback.RenderBlock(output, kBlock);

        // A switch that is made goes there and back, each way within its own jump.
        const TClockErrors errors = MeasureClock(output.samples, kBlock, kTempo, 0);
        EXPECT_LT(std::abs(errors.largestJump), 0.05) << "seconds in one block";
        EXPECT_LT(std::abs(errors.drift), 0.05) << "seconds";
    }
}

namespace
{
/// A host that lets any of its threads have a change made at once.
class CPermissiveHost final : public host::CStandInHost
{
public:
    bool AE_CALL TestThreadSlotB(int) override { return true; }
};
} // namespace

TEST_F(PathSwitchFromWindow, ABlockNeverPassesTheInputDryWhileAnotherThreadSwitches)
{
    // The window thread switches every 3 to 12 ms while a block is played every millisecond.
    CPermissiveHost permissive;
    permissive.flags.clear();
    const host::CModule module(folder.CopyBuilt("TempoPitch.dll", "Permissive.dll"));
    constexpr double kSeconds = 4;
    for (const float hqResampling : {0.0f, 1.0f})
    {
        SCOPED_TRACE(testing::Message() << "hq " << hqResampling);
        const host::CTimeChain chain = MakeShiftingChain(module, permissive, "standard", hqResampling);

        host::CSource source = ClockSource();
        host::CPlayback playback(chain.Chain(), source, {Layout::FloatStereo, Layout::FloatStereo, kBlock});
        host::TAudio output = playback.EmptyOutput();
        {
            std::jthread window([&](std::stop_token stop) {
                std::mt19937 random(11);
                std::uniform_int_distribution<int> milliseconds(3, 12);
                for (int toggle = 1; !stop.stop_requested(); ++toggle)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds(random)));
                    chain.Container().SetParameterValueByID(ParameterId::EffectSelection,
                                                            static_cast<float>(toggle % 2), true);
                }
            });
            const auto start = std::chrono::steady_clock::now();
            for (int block = 0; output.Frames() < kSeconds * kRate; ++block)
            {
                std::this_thread::sleep_until(start + std::chrono::milliseconds(block));
                playback.RenderBlock(output, kBlock);
            }
        }

        // Both members play the source at the tempo; the host's input lies 0.2 to 2 s ahead of what is heard.
        const TClockErrors errors = MeasureClock(output.samples, kBlock, kTempo, kSettleSeconds);
        EXPECT_LT(std::abs(errors.largestJump), 0.05) << "seconds in one block";
    }
}

TEST_F(PathSwitchFromWindow, ASwitchBetweenBlocksFadesFromTheInputPassedThrough)
{
    // A host that wants the switch at once has it made between two blocks, where its source cannot be read. The
    // tempo-pitch member passes the tone through in multi-sync; the resample member plays it at the tempo. A short trip
    // ends while both the container and the resample member still fade in from the tone passed through. Where the
    // first fills after the switch fail, the resample member fades in from the input that it gets then.
    standIn.flags.erase(HOST_FLAG_DEFERRED_UPDATES);
    const host::CModule atOnce(folder.CopyBuilt("TempoPitch.dll", "AtOnce.dll"));
    struct TTrip
    {
        int frames;
        float hqResampling;
        int failingFills = 0; ///< From the switch to the resample member on.
    };
    const TTrip trips[] = {{2 * kRate, 0.0f}, {2 * kRate, 1.0f},    {100, 0.0f},
                           {100, 1.0f},       {2 * kRate, 0.0f, 2}, {2 * kRate, 1.0f, 2}};
    for (const auto& [tripFrames, hqResampling, failingFills] : trips)
        for (const TSampleLayout layout : {Layout::FloatStereo, Layout::ShortStereo})
        {
            SCOPED_TRACE(testing::Message() << "trip of " << tripFrames << " frames, hq " << hqResampling << ", "
                                            << failingFills << " failing fills, layout " << layout);
            const host::CTimeChain chain = MakeShiftingChain(atOnce, standIn, "standard", hqResampling);
            chain.Set(ParameterId::Pitch, 0);
            chain.Set(ParameterId::MultiSync, 1);
            const auto select = [&chain](float selection) {
                chain.Container().SetParameterValueByID(ParameterId::EffectSelection, selection, true);
            };

            host::CSource source({StereoTones(440, 0, 12)});
            int failing = 0;
            source.beforePull = [&] {
                source.failing = failing > 0;
                failing -= source.failing ? 1 : 0;
            };
            host::CPlayback playback(chain.Chain(), source, {layout, layout, kBlock});
            host::TAudio output = playback.Render(2 * kRate);
            select(1);
            failing = failingFills;
            for (int frames = 0; frames < tripFrames; frames += std::min(kBlock, tripFrames))
                playback.RenderBlock(output, std::min(kBlock, tripFrames));
            select(0);
            for (int block = 0; block < 2 * kRate / kBlock; ++block)
                playback.RenderBlock(output, kBlock);

            // A sine at half scale moves by up to half of its angle a frame.
            const double ownStep = 0.5 * 2 * std::numbers::pi * 440 / kRate;
            const double seconds = static_cast<double>(4 * kRate + tripFrames) / kRate;
            EXPECT_LT(LargestStep(Channel(output.samples, 0, 0.5, seconds)), 1.5 * ownStep);
        }
}

TEST_F(PathSwitchFromWindow, ASwapOfTheMembersLetsTheFadeOfASwitchEnd)
{
    // The switch leaves the tone that the tempo-pitch member passed through for the resample member's, with a fade that
    // the swap, an edit of the container between blocks, comes upon before or within the blocks that play it.
    enum class Swap
    {
        WithTheSwitch,
        WithinTheFade,
    };
    standIn.flags.erase(HOST_FLAG_DEFERRED_UPDATES);
    const host::CModule atOnce(folder.CopyBuilt("TempoPitch.dll", "SwapsAtOnce.dll"));
    for (const Swap swap : {Swap::WithTheSwitch, Swap::WithinTheFade})
        for (const float hqResampling : {0.0f, 1.0f})
        {
            SCOPED_TRACE(testing::Message() << "swap " << static_cast<int>(swap) << ", hq " << hqResampling);
            const host::CTimeChain chain = MakeShiftingChain(atOnce, standIn, "standard", hqResampling);
            chain.Set(ParameterId::Pitch, 0);
            chain.Set(ParameterId::MultiSync, 1);
            IAudioEffect& container = chain.Container();
            const auto swapMembers = [&] {
                ASSERT_EQ(container.SwapEffects(container.GetEffectAt(0), container.GetEffectAt(1)), AE_OK);
            };

            host::CSource source({StereoTones(440, 0, 4)});
            host::CPlayback playback(chain.Chain(), source, {Layout::FloatStereo, Layout::FloatStereo, kBlock});
            host::TAudio output = playback.Render(kRate);
            container.SetParameterValueByID(ParameterId::EffectSelection, 1, true);
            if (swap == Swap::WithTheSwitch)
                swapMembers();
            if (swap == Swap::WithinTheFade)
            {
                playback.RenderBlock(output, 64);
                swapMembers();
            }
            for (int block = 0; block < kRate / kBlock; ++block)
                playback.RenderBlock(output, kBlock);

            const double ownStep = 0.5 * 2 * std::numbers::pi * 440 / kRate;
            EXPECT_LT(LargestStep(Channel(output.samples, 0, 0.5, 1.9)), 1.5 * ownStep);
        }
}

namespace
{
/// Runs a call of another thread's once, from within the next block, as the block's first effect below `outer` asks
/// for its thread: after `outer` has looked at its members, and before that member looks at its own switch.
class CThreadWithinBlock final : public host::CStandInHost
{
public:
    IAudioEffect* outer = nullptr;
    std::function<void()> call;

    int AE_CALL GetThreadSlot() override
    {
        if (call && outer && outer->GetState() == EffectState::CalcAsynch)
            std::thread(std::exchange(call, nullptr)).join();
        return CStandInHost::GetThreadSlot();
    }
};
} // namespace

TEST_F(PathSwitchFromWindow, AnEffectSwitchedOffRightAfterAWindDownGivesBackWhatItReadAhead)
{
    // An edit between blocks winds the chain down, and the effect that plays keeps its engine for its next block to go
    // on with: the container's members are swapped, or an effect that is off is added after the lone effect. Then the
    // effect is switched off or bypassed: in the container by another thread within that block, once the container
    // has found it on; alone, between the blocks. Its next block must not pass the host's input dry from as far ahead
    // as its engine had read.
    struct TCase
    {
        bool alone;
        const char* algorithm;
        bool bypasses; ///< Else the effect is switched off.
    };
    const TCase cases[] = {{false, "standard", false},    {false, "standard", true},   {false, "resample", false},
                           {false, "resample-hq", false}, {true, "standard", false},   {true, "standard", true},
                           {true, "resample", false},     {true, "resample-hq", false}};
    CThreadWithinBlock within;
    const host::CModule module(folder.CopyBuilt("TempoPitch.dll", "WithinBlock.dll"));
    for (const auto& [alone, algorithm, bypasses] : cases)
    {
        SCOPED_TRACE(testing::Message() << algorithm << (alone ? ", alone" : ", in the container")
                                        << (bypasses ? ", bypassed" : ", switched off"));
        const host::TAlgorithm& chosen = host::FindAlgorithm(algorithm);
        std::optional<host::CTimeChain> container;
        host::TEffectPtr chain;
        IAudioEffect* effect = nullptr;
        if (alone)
        {
            chain = host::CreateEffect(module, EffectId::Chain, host::MakeFormat(within));
            effect = host::CreateEffect(module, chosen.effect, host::MakeFormat(within)).release();
            ASSERT_GE(chain->AddEffect(effect), AE_OK); // The chain holds it.
            effect->SetParameterValueByID(chosen.parameter, chosen.value, true, true);
            effect->SetParameterValueByID(ParameterId::Tempo, kTempo, true, true);
            effect->SetEnabled(true);
        }
        else
        {
            container.emplace(module, within, chosen);
            container->Set(ParameterId::Tempo, kTempo);
            effect = &container->Active();
        }
        const auto switchOff = [effect, bypasses] { bypasses ? effect->SetBypassed(true) : effect->SetEnabled(false); };

        host::CSource source({StereoTones(440, 0, 4)});
        host::CPlayback playback(alone ? *chain : container->Chain(), source,
                                 {Layout::FloatStereo, Layout::FloatStereo, kBlock});
        host::TAudio output = playback.Render(kRate);
        if (alone)
        {
            IAudioEffect* off = host::CreateEffect(module, EffectId::Resample, host::MakeFormat(within)).release();
            ASSERT_GE(chain->AddEffect(off), AE_OK);
            switchOff();
        }
        else
        {
            IAudioEffect& members = container->Container();
            ASSERT_EQ(members.SwapEffects(members.GetEffectAt(0), members.GetEffectAt(1)), AE_OK);
            within.outer = &members;
            within.call = switchOff;
        }
        for (int block = 0; block < kRate / kBlock; ++block)
            playback.RenderBlock(output, kBlock);
        EXPECT_FALSE(within.call) << "the effect was never switched";
        within.outer = nullptr;

        // Both sides of the switch play the tone, at most as high as it is: a sine at half scale moves by up to half of
        // its angle a frame.
        const double ownStep = 0.5 * 2 * std::numbers::pi * 440 / kRate;
        EXPECT_LT(LargestStep(Channel(output.samples, 0, 0.5, 1.9)), 1.5 * ownStep);
    }
}

namespace
{
/// What plays: one time effect alone, or the container with one of its members chosen.
enum class Player
{
    TempoPitch,
    Resample,
    Container,
    ContainerResampleFirst,
};

/// A switch of the effect that plays into passing its input dry, and back.
enum class DrySwitch
{
    Off,
    Bypass,
};

/// From the audio thread between two blocks, or from another while a block runs, which the block cannot wait for.
enum class SwitchTime
{
    BetweenBlocks,
    DuringABlock,
};

struct TDryCase
{
    Player player;
    const char* algorithm;
    float hqResampling;
    int blockFrames = kBlock;
};

const TDryCase kDryCases[] = {
    {Player::TempoPitch, "standard", 0},
    {Player::TempoPitch, "standard", 0, 333},
    {Player::Resample, "resample", 0},
    {Player::Resample, "resample", 0, 16},
    {Player::Resample, "resample-hq", 1},
    {Player::Container, "standard", 0},
    {Player::Container, "resample", 0},
    {Player::Container, "resample", 0, 16},
    {Player::Container, "resample-hq", 1},
    {Player::ContainerResampleFirst, "standard", 0},
    {Player::ContainerResampleFirst, "resample", 0},
    {Player::ContainerResampleFirst, "resample", 0, 16},
    {Player::ContainerResampleFirst, "resample-hq", 1},
};

std::ostream& operator<<(std::ostream& stream, const TDryCase& dry)
{
    return stream << "player " << static_cast<int>(dry.player) << ", " << dry.algorithm << ", blocks of "
                  << dry.blockFrames;
}

class DryPathSwitch : public CStretchFixture
{
protected:
    /// Plays `source` at the tempo, switched to the dry pass after 2 s for 2 s. Answers the output and, for each block,
    /// whether it passed dry.
    std::pair<TStereo, std::vector<bool>> PlaySwitching(const TDryCase& dry, DrySwitch kind, SwitchTime time,
                                                        host::CSource source, TSampleLayout layout)
    {
        host::TEffectPtr lone;
        std::optional<host::CTimeChain> chain;
        IAudioEffect* player = nullptr;
        IAudioEffect* member = nullptr;
        if (dry.player == Player::TempoPitch || dry.player == Player::Resample)
        {
            lone = Create(dry.player == Player::Resample ? EffectId::Resample : EffectId::TempoPitch);
            lone->SetEnabled(true);
            lone->SetParameterValueByID(ParameterId::Tempo, kTempo, true);
            lone->SetParameterValueByID(ParameterId::HqGrainResampling, dry.hqResampling, true);
            player = member = lone.get();
        }
        else
        {
            chain.emplace(module, standIn, host::FindAlgorithm(dry.algorithm));
            if (dry.player == Player::ContainerResampleFirst)
                PutResampleFirst(chain->Container());
            chain->Set(ParameterId::Tempo, kTempo);
            player = &chain->Chain();
            member = &chain->Active();
        }

        bool due = false;
        bool wanted = false;
        const auto apply = [&] {
            if (!std::exchange(due, false))
                return;
            if (kind == DrySwitch::Off)
                member->SetEnabled(!wanted, false, false);
            else
                member->SetBypassed(wanted, false, false);
        };
        if (time == SwitchTime::DuringABlock)
            source.beforePull = apply;

        const int frames = dry.blockFrames;
        host::CPlayback playback(*player, source, {layout, layout, frames});
        host::TAudio output = playback.EmptyOutput();
        std::vector<bool> passes;
        for (int block = 0; block < 6 * kRate / frames; ++block)
        {
            const bool dryNow = block >= 2 * kRate / frames && block < 4 * kRate / frames;
            due = due || dryNow != wanted;
            wanted = dryNow;
            if (time == SwitchTime::BetweenBlocks)
                apply();
            passes.push_back(dryNow);
            playback.RenderBlock(output, frames);
        }
        return {std::move(output.samples), std::move(passes)};
    }
};
} // namespace

// Switched off or bypassed, and back, the effect goes on from the frame heard and fades from the path before, like
// any other switch of path, whichever plays and whenever the switch comes.
TEST_F(DryPathSwitch, GoesOnFromTheFrameHeardAndDoesNotClick)
{
    for (const TDryCase& dry : kDryCases)
        for (const DrySwitch kind : {DrySwitch::Off, DrySwitch::Bypass})
            for (const SwitchTime time : {SwitchTime::BetweenBlocks, SwitchTime::DuringABlock})
                for (const TSampleLayout layout : {Layout::FloatStereo, Layout::ShortStereo})
                {
                    SCOPED_TRACE(testing::Message() << dry << ", switch " << static_cast<int>(kind) << ", time "
                                                    << static_cast<int>(time) << ", layout " << layout);
                    const auto [clock, passes] = PlaySwitching(dry, kind, time, ClockSource(), layout);
                    const size_t frames = dry.blockFrames;
                    const auto heard = [&](size_t block) {
                        return HeardSeconds(std::span(clock).subspan(2 * frames * block, 2 * frames));
                    };
                    double worst = 0;
                    size_t worstBlock = 0;
                    for (size_t block = kRate / frames; block < passes.size(); ++block)
                    {
                        const double pace = passes[block] ? 1.0 : kTempo;
                        const double error = std::abs(heard(block) - heard(block - 1) - pace * frames / kRate);
                        if (error > worst)
                            std::tie(worst, worstBlock) = std::pair(error, block);
                    }
                    EXPECT_LT(worst, 0.025) << "seconds, block " << worstBlock;

                    const auto [tone, unused] =
                        PlaySwitching(dry, kind, time, host::CSource({StereoTones(440, 0, 8)}), layout);
                    // A sine at half scale moves by up to half of its angle a frame.
                    const double ownStep = 0.5 * 2 * std::numbers::pi * 440 / kRate;
                    EXPECT_LT(LargestStep(Channel(tone, 0, 0.5, 6)), 1.5 * ownStep);
                }
}

TEST_F(PathSwitchFromWindow, AMemberSwitchedOnDuringABlockFadesInOnce)
{
    // The audio thread switches the chosen member off between two blocks, and the window thread switches it on again
    // soon after, while a block is played every millisecond: its call lands anywhere in a block of the container,
    // before the container looks at its members, between that and the member's own block, or within it.
    struct TCase
    {
        const char* algorithm;
        float tempo;
        bool resampleFirst;
    };
    const TCase cases[] = {{"universal-hq", 2, true}, {"standard", 0.8f, false}, {"resample", 0.8f, false}};
    for (const auto& [algorithm, tempo, resampleFirst] : cases)
    {
        SCOPED_TRACE(testing::Message() << algorithm << ", tempo " << tempo
                                        << (resampleFirst ? ", resample first" : ""));
        const host::CTimeChain chain = MakeChain({algorithm, tempo});
        if (resampleFirst)
            PutResampleFirst(chain.Container());
        IAudioEffect& member = chain.Active();

        // Play goes on until the member has been switched off and on often enough, however busy the machine.
        constexpr double kSeconds = 4;
        constexpr double kMostSeconds = 16;
        constexpr int kOffs = 20;
        host::CSource source({StereoTones(440, 0, 2 + kMostSeconds * 2)});
        host::CPlayback playback(chain.Chain(), source, {Layout::FloatStereo, Layout::FloatStereo, kBlock});
        host::TAudio output = playback.Render(kRate);
        std::atomic<int> offs = 0; ///< Made by the audio thread; the window thread switches on after each.
        {
            std::jthread window([&](std::stop_token stop) {
                std::mt19937 random(13);
                std::uniform_int_distribution<int> microseconds(0, 3000);
                for (int done = 0; !stop.stop_requested();)
                {
                    if (offs == done)
                    {
                        std::this_thread::yield();
                        continue;
                    }
                    std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
                    done = offs;
                    member.SetEnabled(true);
                }
            });
            std::mt19937 random(17);
            std::uniform_int_distribution<int> blocks(3, 12);
            const auto start = std::chrono::steady_clock::now();
            for (int block = 0, due = blocks(random);
                 output.Frames() < (1 + (offs > kOffs ? kSeconds : kMostSeconds)) * kRate; ++block)
            {
                if (block >= due && member.IsEnabled())
                {
                    member.SetEnabled(false);
                    ++offs;
                    due = block + blocks(random);
                }
                std::this_thread::sleep_until(start + std::chrono::milliseconds(block));
                playback.RenderBlock(output, kBlock);
            }
            EXPECT_GT(offs, kOffs);
        }
        member.SetEnabled(true);
        playback.RenderBlock(output, kBlock);

        // A sine at half scale moves by up to half of its angle a frame, passed dry or at any tempo.
        const double ownStep = 0.5 * 2 * std::numbers::pi * 440 / kRate;
        const double heard = static_cast<double>(output.Frames()) / kRate;
        EXPECT_LT(LargestStep(Channel(output.samples, 0, 0.5, heard)), 1.5 * ownStep);
    }
}

// A host switches the linear resample member off as it leaves the member's bypass, as a host's single switch of the
// member does, and may choose the other member with it. What the member played last was its input at the factor 1;
// what it would have played next, which the next path fades from, goes on at that pace and not at the member's own
// factor, which was never heard.
TEST_F(DryPathSwitch, FadesFromTheBypassThatWasHeardWhenASwitchEndsIt)
{
    constexpr float kFastTempo = 2;
    for (const Player player : {Player::Container, Player::ContainerResampleFirst})
        for (const bool choosesOther : {false, true})
            for (const int frames : {16, kBlock})
            {
                SCOPED_TRACE(testing::Message() << "player " << static_cast<int>(player) << ", chooses the other "
                                                << choosesOther << ", blocks of " << frames);
                host::CTimeChain chain(module, standIn, host::FindAlgorithm("resample"));
                if (player == Player::ContainerResampleFirst)
                    PutResampleFirst(chain.Container());
                chain.Set(ParameterId::Tempo, kFastTempo);
                IAudioEffect& member = chain.Active();
                host::CSource tone({StereoTones(440, 0, 4)});
                host::CPlayback playback(chain.Chain(), tone, {Layout::FloatStereo, Layout::FloatStereo, frames});
                host::TAudio output = playback.EmptyOutput();
                for (int block = 0; block < 3 * kRate / frames; ++block)
                {
                    if (block == kRate / frames)
                        member.SetBypassed(true, false, false);
                    if (block == 2 * kRate / frames)
                    {
                        member.SetEnabled(false, false, false);
                        member.SetBypassed(false, false, false);
                        if (choosesOther)
                            chain.Container().SetParameterValueByID(ParameterId::EffectSelection, 0, true);
                    }
                    playback.RenderBlock(output, frames);
                }

                // Both sides of the switch play the tone as it comes: a sine at half scale moves by up to half of
                // its angle a frame.
                const double ownStep = 0.5 * 2 * std::numbers::pi * 440 / kRate;
                EXPECT_LT(LargestStep(Channel(output.samples, 0, 1.5, 2.9)), 1.5 * ownStep);
            }
}

TEST_F(PathSwitchFromWindow, AMemberSwitchedOffFromTheWindowFadesOut)
{
    // The window thread switches the chosen member off, or bypasses it, and back again every 0.5 to 3 ms, while a block
    // is played every millisecond: a call lands anywhere before, in or after a block of the container or of the member.
    struct TCase
    {
        const char* algorithm;
        float tempo;
        bool resampleFirst;
        bool bypasses; ///< Else the member is switched off.
    };
    const TCase cases[] = {{"standard", 2, false, false},
                           {"universal-hq", 2, true, false},
                           {"resample", 0.8f, false, false},
                           {"standard", 2, false, true}};
    for (const auto& [algorithm, tempo, resampleFirst, bypasses] : cases)
    {
        SCOPED_TRACE(testing::Message() << algorithm << ", tempo " << tempo << (resampleFirst ? ", resample first" : "")
                                        << (bypasses ? ", bypassed" : ", switched off"));
        const host::CTimeChain chain = MakeChain({algorithm, tempo});
        if (resampleFirst)
            PutResampleFirst(chain.Container());
        IAudioEffect& member = chain.Active();

        host::CSource source({StereoTones(440, 0, 12)});
        host::CPlayback playback(chain.Chain(), source, {Layout::FloatStereo, Layout::FloatStereo, kBlock});
        host::TAudio output = playback.Render(kRate);
        constexpr double kSeconds = 12;
        int switches = 0;
        {
            std::jthread window([&](std::stop_token stop) {
                std::mt19937 random(19);
                std::uniform_int_distribution<int> microseconds(500, 3000);
                for (bool off = true; !stop.stop_requested(); off = !off, ++switches)
                {
                    std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
                    if (bypasses)
                        member.SetBypassed(off);
                    else
                        member.SetEnabled(!off);
                }
            });
            const auto start = std::chrono::steady_clock::now();
            for (int block = 0; output.Frames() < (1 + kSeconds) * kRate; ++block)
            {
                std::this_thread::sleep_until(start + std::chrono::milliseconds(block));
                playback.RenderBlock(output, kBlock);
            }
        }
        EXPECT_GT(switches, 100);

        // A sine at half scale moves by up to half of its angle a frame, passed dry or at any tempo.
        const double ownStep = 0.5 * 2 * std::numbers::pi * 440 / kRate;
        EXPECT_LT(LargestStep(Channel(output.samples, 0, 0.5, 1 + kSeconds)), 1.5 * ownStep);
    }
}

TEST_F(PathSwitchFromWindow, ALoneEffectSwitchedOffFromTheWindowFadesOut)
{
    // The effect stands alone in the host's chain. The window thread switches it off, while a block is played every
    // millisecond: either the audio thread switches it on again between blocks a few blocks later, or the window thread
    // does, every 0.5 to 3 ms. A call lands anywhere before, in or after a block of the chain or of the effect.
    struct TCase
    {
        const char* algorithm;
        float tempo;
        bool windowSwitchesOn; ///< Else the audio thread does.
    };
    std::vector<TCase> cases;
    for (const char* algorithm : {"standard", "universal-hq", "resample", "resample-hq"})
        for (const float tempo : {0.8f, 1.25f})
            for (const bool windowSwitchesOn : {false, true})
                cases.push_back({algorithm, tempo, windowSwitchesOn});
    for (const auto& [algorithm, tempo, windowSwitchesOn] : cases)
    {
        SCOPED_TRACE(testing::Message() << algorithm << ", tempo " << tempo << ", switched on by the "
                                        << (windowSwitchesOn ? "window" : "audio") << " thread");
        const host::TAlgorithm& chosen = host::FindAlgorithm(algorithm);
        const host::TEffectPtr chain = Create(EffectId::Chain);
        IAudioEffect& effect = *Create(chosen.effect).release(); // The chain holds it.
        ASSERT_GE(chain->AddEffect(&effect), AE_OK);
        effect.SetParameterValueByID(chosen.parameter, chosen.value, true, true);
        effect.SetParameterValueByID(ParameterId::Tempo, tempo, true, true);
        effect.SetEnabled(true);

        // Play goes on until the window thread has switched the effect off often enough, however busy the machine.
        constexpr double kSeconds = 8;
        constexpr double kMostSeconds = 24;
        constexpr int kOffs = 50;
        host::CSource source({StereoTones(440, 0, 2 + kMostSeconds * 1.25)});
        host::CPlayback playback(*chain, source, {Layout::FloatStereo, Layout::FloatStereo, kBlock});
        host::TAudio output = playback.Render(kRate);
        std::atomic<int> ons = 0; ///< Made by the audio thread; the window thread switches off after each.
        std::atomic<int> offs = 0;
        {
            std::jthread window([&](std::stop_token stop) {
                std::mt19937 random(23);
                std::uniform_int_distribution<int> microseconds(500, 3000);
                // The effect is on at the start.
                for (int done = -1; !stop.stop_requested();)
                {
                    if (!windowSwitchesOn && ons == done)
                    {
                        std::this_thread::yield();
                        continue;
                    }
                    std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
                    done = ons;
                    const bool on = windowSwitchesOn && !effect.IsEnabled();
                    effect.SetEnabled(on);
                    offs += on ? 0 : 1;
                }
            });
            std::mt19937 random(29);
            std::uniform_int_distribution<int> blocks(2, 8);
            const auto start = std::chrono::steady_clock::now();
            for (int block = 0, due = 0; output.Frames() < (1 + (offs > kOffs ? kSeconds : kMostSeconds)) * kRate;
                 ++block)
            {
                if (!windowSwitchesOn && block >= due && !effect.IsEnabled())
                {
                    effect.SetEnabled(true);
                    ++ons;
                    due = block + blocks(random);
                }
                std::this_thread::sleep_until(start + std::chrono::milliseconds(block));
                playback.RenderBlock(output, kBlock);
            }
        }
        EXPECT_GT(offs, kOffs);

        // A sine at half scale moves by up to half of its angle a frame, passed dry or at any tempo; the resample
        // effect raises it with the tempo.
        const double hertz = chosen.effect == EffectId::Resample ? 440 * std::max(tempo, 1.0f) : 440;
        const double ownStep = 0.5 * 2 * std::numbers::pi * hertz / kRate;
        const double heard = static_cast<double>(output.Frames()) / kRate;
        EXPECT_LT(LargestStep(Channel(output.samples, 0, 0.5, heard)), 1.5 * ownStep);
    }
}

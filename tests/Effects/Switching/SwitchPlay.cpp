// Plays a round through the container in a chain, as a host does, with a window thread beside the audio thread.

#include "Support/Dice.h"
#include "SwitchRound.h"
#include "WindowThread.h"
#include "host/TimeChain.h"

#include <TempoPitch/EffectFlags.h>
#include <TempoPitch/TimeParameters.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

namespace
{
constexpr int kFewestFrames = 16;
constexpr int kMostFrames = 4096;
constexpr int kShortestToggleMs = 3;
constexpr int kLongestToggleMs = 12;
/// While the window thread toggles, the audio thread plays ten times as fast as real time, as a host that renders
/// does: between blocks of 512 frames, the window thread acts about every 10 to 40 blocks.
constexpr double kTimesRealTime = 10;
constexpr double kLongestFlurrySeconds = 0.5; ///< Of audio.
/// An engine has laid grains up to this far ahead of what it plays, at the pace that it had when it laid them.
constexpr double kLaidAheadSeconds = 0.3;

/// Slicing lays each slice whole, at the pitch of its time. A source without beats, as the clock and the tone are, it
/// cuts into slices of this many source frames.
constexpr double kSliceFrames = 40000;

/// Whether Slicing plays on after the act at another pitch or tempo, so that the slice under way plays on at its own
/// pitch and length beside the next one, which starts where the new tempo has it start.
bool SlicesAnew(const TPathState& before, const TPathState& after)
{
    return before.Slices() && after.Slices() && (before.pitch != after.pitch || before.tempo != after.tempo);
}

const host::TAlgorithm& StartingAlgorithm(const TPathState& state)
{
    if (state.resamples)
        return host::FindAlgorithm(state.highQuality ? "resample-hq" : "resample");
    return host::FindAlgorithm("standard"); // The algorithm is set afterwards, by its number.
}

class CRoundPlayer
{
public:
    CRoundPlayer(const TSwitchRound& round, const TRoundSetting& setting, const TPathState& start)
        : m_round(round), m_setting(setting), m_host(kHostKinds[round.hostKind]), m_state(start),
          m_chain(setting.module, setting.host, StartingAlgorithm(start)),
          m_tempoPitch(*m_chain.Container().FindEffect(EffectId::TempoPitch, FindFlag::ExistingOnly)),
          m_resample(*m_chain.Container().FindEffect(EffectId::Resample, FindFlag::ExistingOnly)),
          m_blockDice(round.seed ^ 0x5bd1e995u)
    {
        m_tempoPitch.SetParameterValueByID(ParameterId::Algorithm, static_cast<float>(start.algorithm), true, true);
        m_tempoPitch.SetParameterValueByID(ParameterId::Pitch, start.pitch, true, true);
        m_tempoPitch.SetParameterValueByID(ParameterId::MultiSync, start.multiSync, true);
        m_tempoPitch.SetParameterValueByID(ParameterId::HqGrainResampling, start.grainFlag, true);
        m_resample.SetParameterValueByID(ParameterId::HqGrainResampling, start.highQuality, true);
        Chosen().SetParameterValueByID(ParameterId::Tempo, start.tempo, true, true);
        Chosen().SetEnabled(start.enabled);
        Chosen().SetBypassed(start.bypassed);
        // The host moves its position during play, and has the chain start again from wherever it goes on.
        m_chain.Chain().AddEffectFlags(EffectFlag::FollowsJumps);
        if (round.resampleFirst)
        {
            IAudioEffect& container = m_chain.Container();
            container.SwapEffects(container.GetEffectAt(0), &m_resample);
        }
    }

    TPlayedRound Play(bool withActs)
    {
        host::CSource& source = m_setting.source;
        source.position = 0;
        source.failing = false;
        source.beforePull = [this, &source] {
            source.failing = m_failingFills > 0;
            m_fillsFailed = m_fillsFailed || source.failing;
            m_failingFills -= source.failing ? 1 : 0;
        };

        m_played.channels = Layout::IsStereo(m_setting.output) ? 2 : 1;
        const int announced = m_round.blockFrames * Layout::FrameBytes(m_setting.output);
        TAudioFormat format = host::MakeFormat(m_setting.host, m_round.rate, announced);
        m_chain.Chain().GlobalPlayStart(&format);
        for (size_t next = 0; m_outputFrames < m_round.frames;)
        {
            for (; withActs && next < m_round.acts.size() && m_round.acts[next].atFrame <= m_outputFrames; ++next)
                Do(static_cast<int>(next));
            RenderBlock(m_state.Possible());
        }
        m_chain.Chain().GlobalPlayStop();
        source.beforePull = nullptr;
        return std::move(m_played);
    }

private:
    IAudioEffect& Chosen() { return m_state.resamples ? m_resample : m_tempoPitch; }
    IAudioEffect& Other() { return m_state.resamples ? m_tempoPitch : m_resample; }

    void Do(int index)
    {
        const TAct& act = m_round.acts[index];
        m_lastAct = index;
        if (act.act == Act::Flurry)
            return Flurry(act);

        const TPathState before = m_state;
        TPathState after = m_state;
        Apply(act, after, m_host);
        // A member bypassed while its engine plays keeps the engine going at the pace of its input, to keep its delay:
        // the bypass does not leave the engine, and the grains laid at the old pace play out as at any change of pace.
        // Slicing lays no grains ahead, but each slice in the block that it starts in: at a new tempo its time line
        // takes the new pace at once, while the slice under way plays on at its own speed, as every slice does.
        const bool bypassesEngine = act.act == Act::Bypass && before.UsesEngine() && after.bypassed;
        // Once that bypass ends, the grains that the engine laid at the pace of its input play out in the same way.
        TPathState unbypassed = before;
        unbypassed.bypassed = false;
        const bool endsBypassOfEngine =
            before.bypassed && unbypassed.UsesEngine() && after.UsesEngine() && after.resamples == before.resamples;
        // Where the host cannot tell whether the member is on, it may be, and may have laid grains.
        const TPathState mayLay = before.Possible().front();
        const TPathState mayPlay = after.Possible().front();
        const bool slicesOn = mayLay.Slices() && mayPlay.Slices();
        if ((mayLay.UsesEngine() || endsBypassOfEngine) && !slicesOn && (mayPlay.UsesEngine() || bypassesEngine) &&
            mayLay.Pace() != mayPlay.Pace())
        {
            m_laidAhead = mayLay;
            m_laidAheadUntil = m_outputFrames + static_cast<int64_t>(kLaidAheadSeconds * m_round.rate);
        }
        else if (!after.UsesEngine() && before.Pace() != after.Pace())
        {
            // A path that leaves the engine plays none of the grains that it had laid, but fades from them at once.
            m_laidAheadUntil = std::min(m_laidAheadUntil, m_outputFrames);
        }
        else if (before.resamples != after.resamples && !act.fromWindow)
        {
            // Nor does the other member: the container fades from the tail of the one that it leaves, and the one that
            // takes over goes on from the frame heard, at its own pace.
            m_laidAheadUntil = std::min(m_laidAheadUntil, m_outputFrames);
        }
        if (SlicesAnew(before, after))
            m_slicesLaid.push_back({before, m_outputFrames + std::llround(kSliceFrames / before.FrequencyFactor())});
        if (!act.fromWindow)
        {
            Perform(act);
            m_state = after;
            return;
        }

        // The block sees the change whole, or not at all.
        m_window.Post([this, act] { Perform(act); });
        std::vector<TPathState> states = before.Possible();
        for (const TPathState& state : after.Possible())
            states.push_back(state);
        RenderBlock(states);
        m_window.Wait();
        m_state = after;
    }

    /// Does what the act says, on the calling thread.
    void Perform(const TAct& act)
    {
        IAudioEffect& container = m_chain.Container();
        const bool on = act.value != 0;
        switch (act.act)
        {
        case Act::Selection:
            container.SetParameterValueByID(ParameterId::EffectSelection, act.value, true);
            break;
        case Act::MultiSync:
            m_tempoPitch.SetParameterValueByID(ParameterId::MultiSync, act.value, true);
            break;
        case Act::GrainFlag:
            (act.member == 0 ? m_tempoPitch : m_resample)
                .SetParameterValueByID(ParameterId::HqGrainResampling, act.value, true);
            break;
        case Act::Hide:
            on ? Other().AddEffectFlags(EffectFlag::Hidden) : Other().ClearEffectFlags(EffectFlag::Hidden);
            break;
        case Act::Command:
            container.Command(static_cast<int>(act.value), nullptr);
            break;
        case Act::Swap:
            container.SwapEffects(container.GetEffectAt(0), container.GetEffectAt(1));
            break;
        case Act::Algorithm:
            m_tempoPitch.SetParameterValueByID(ParameterId::Algorithm, act.value, true, true);
            break;
        case Act::Tempo:
            Chosen().SetParameterValueByID(ParameterId::Tempo, act.value, true, true);
            break;
        case Act::Pitch:
            m_tempoPitch.SetParameterValueByID(ParameterId::Pitch, act.value, true, true);
            break;
        case Act::Enable:
            Chosen().SetEnabled(on);
            Chosen().SetBypassed(false);
            break;
        case Act::Bypass:
            Chosen().SetBypassed(on);
            break;
        case Act::Stop:
            m_chain.Chain().LocalPlayStop();
            GoOnFrom(static_cast<int64_t>(act.value));
            break;
        case Act::Reposition:
            m_chain.Chain().SetPosition(static_cast<int64_t>(act.value));
            GoOnFrom(static_cast<int64_t>(act.value));
            break;
        case Act::FailFills:
            m_failingFills = static_cast<int>(act.value);
            break;
        case Act::Flurry:
            break;
        }
    }

    void GoOnFrom(int64_t frame)
    {
        m_setting.source.position = m_frame = frame;
        m_failingFills = 0;
        m_fillsFailed = false;
        ++m_segment;
    }

    /// The window thread toggles the selection while the audio thread plays; each block may see either member.
    void Flurry(const TAct& act)
    {
        const std::vector<TPathState> states = FlurryStates(act, m_state, m_host);
        const int toggles = static_cast<int>(act.value);
        m_window.Post([this, toggles, first = m_state.resamples, dice = CDice(m_round.seed + toggles)]() mutable {
            for (int toggle = 1; toggle <= toggles; ++toggle)
            {
                const bool resamples = toggle % 2 != 0 ? !first : first;
                m_chain.Container().SetParameterValueByID(ParameterId::EffectSelection, resamples, true);
                std::this_thread::sleep_for(
                    std::chrono::milliseconds(dice.Between(kShortestToggleMs, kLongestToggleMs)));
            }
        });
        // A window thread that the system keeps waiting would else let the run go on for many seconds of audio.
        const int64_t end = m_outputFrames + static_cast<int64_t>(kLongestFlurrySeconds * m_round.rate);
        // A sleep shorter than the system's tick may return at once, and the audio thread would play the whole
        // flurry's audio before the window thread's second toggle: the pace is kept against the clock instead.
        using Clock = std::chrono::steady_clock;
        Clock::time_point due = Clock::now();
        while (m_window.Busy() && m_outputFrames < end)
        {
            RenderBlock(states);
            const double seconds = m_played.blocks.back().frames / kTimesRealTime / m_round.rate;
            due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
            while (Clock::now() < due)
                std::this_thread::yield();
        }
        m_window.Wait();
        Apply(act, m_state, m_host);
    }

    void RenderBlock(std::vector<TPathState> states)
    {
        const int frames = m_round.blockFrames ? m_round.blockFrames : m_blockDice.Between(kFewestFrames, kMostFrames);
        const TSampleLayout layout = m_setting.output;
        const int bytes = frames * Layout::FrameBytes(layout);
        m_block.resize(bytes);
        TPlayedBlock played{frames, m_segment, std::move(states), m_setting.source.position, m_lastAct};
        if (m_outputFrames < m_laidAheadUntil)
            played.laidAhead = m_laidAhead;
        std::erase_if(m_slicesLaid, [this](const TSlicesLaid& laid) { return laid.until <= m_outputFrames; });
        for (const TSlicesLaid& laid : m_slicesLaid)
            played.slicedAt.push_back(laid.state);

        const TFillSource source = m_setting.source.Descriptor();
        played.status = m_chain.Chain().CalcFromSource(m_block.data(), bytes, &source, m_frame, m_setting.input, layout,
                                                       host::CSource::Fill);
        played.fillsFailed = m_fillsFailed;
        m_frame += frames;
        m_outputFrames += frames;

        std::vector<float>& output = m_played.output;
        const int count = frames * m_played.channels;
        if (Layout::IsFloat(layout))
            output.insert(output.end(), reinterpret_cast<const float*>(m_block.data()),
                          reinterpret_cast<const float*>(m_block.data()) + count);
        else
            for (const int16_t sample : std::span(reinterpret_cast<const int16_t*>(m_block.data()), count))
                output.push_back(sample / host::kShortScale);
        m_played.blocks.push_back(std::move(played));
    }

    const TSwitchRound& m_round;
    const TRoundSetting& m_setting;
    const THostAnswers& m_host;
    TPathState m_state;
    host::CTimeChain m_chain;
    IAudioEffect& m_tempoPitch;
    IAudioEffect& m_resample;
    CDice m_blockDice;

    int64_t m_frame = 0; ///< The host's play position.
    int64_t m_outputFrames = 0;
    int m_segment = 0;
    int m_lastAct = -1;
    TPathState m_laidAhead;       ///< The state in which the engine laid the grains that it plays until then.
    int64_t m_laidAheadUntil = 0; ///< An output frame.
    /// A state in which Slicing laid a slice that plays until an output frame at the latest.
    struct TSlicesLaid
    {
        TPathState state;
        int64_t until;
    };
    std::vector<TSlicesLaid> m_slicesLaid;
    int m_failingFills = 0;
    bool m_fillsFailed = false;
    std::vector<uint8_t> m_block;
    TPlayedRound m_played;
    CWindowThread m_window; ///< Ends before the chain is released.
};
} // namespace

TPlayedRound PlaySwitchRound(const TSwitchRound& round, const TRoundSetting& setting)
{
    return CRoundPlayer(round, setting, round.start).Play(true);
}

TPlayedRound PlayWithoutSwitches(const TSwitchRound& round, const TRoundSetting& setting, const TPathState& state)
{
    return CRoundPlayer(round, setting, state).Play(false);
}

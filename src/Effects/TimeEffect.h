#pragma once

#include "AudioEffects/Core/AudioEffect.h"
#include "TempoPitch/Engine/StretchEngine.h"

#include <TempoPitch/TimeParameters.h>

#include <atomic>
#include <optional>
#include <thread>
#include <utility>

class CTempoPitchResampleEffContainer;

/// What the engine would have played next when an effect goes on without it: stereo frames on the scale of 1, for the
/// path that takes over to fade in from.
using TEngineTail = CStretchEngine::TTail;

/// The next frames of an effect's stereo input, as a tail; they stay unread. Nothing when they do not come.
std::optional<TEngineTail> UpcomingInput(CAudioEffect& effect, bool shortSamples);

/// `Update` with `updates` in mask B, which during play only queues them for the effect. It queues them without first
/// waiting for an exclusive section, in which a block that begins would pass the effect's input dry: input that lies
/// as far ahead of what is heard as the effect has read.
int UpdateBetweenBlocks(CAudioEffect& effect, uint32_t updates);

/// What the tempo-pitch and the resample effects share. They start switched off, pull stereo input at a pace of their
/// own, and reach the stretching engine through their fill context.
class CTimeEffect : public CAudioEffect
{
public:
    /// Switches the effect on or off, and counts the call: a container tells by the count whether the host switched a
    /// member since the container itself did.
    bool AE_CALL SetEnabled(bool on, bool self = false, bool automatic = false) override;
    uint32_t EnableCalls() const { return m_enables.count; }
    /// Bypasses the effect or ends its bypass, and counts the call, as `SetEnabled` does.
    bool AE_CALL SetBypassed(bool bypass, bool self = false, bool automatic = false) override;
    uint32_t BypassCalls() const { return m_bypasses.count; }
    /// The bypass that the last counted call gave, which it may not have stored yet.
    bool BypassGiven() const { return m_bypasses.given; }
    /// Switches the effect on or off for a container, and bypasses it or not, unless a caller has done so since the
    /// count was `calls`; as with `HandTempo`, one that a caller makes while this is set stands. Answers whether this
    /// one did.
    bool HandEnabled(bool on, uint32_t calls);
    bool HandBypassed(bool bypass, uint32_t calls);
    /// Sets a value, and counts the calls that set the tempo, whether or not they change it: a container tells by the
    /// count whether the host gave a member a tempo since the container itself did, even the one that it had.
    void AE_CALL SetParameterValueByID(int id, float value, bool notify, bool clamp = false, TEffectID effectId = 0,
                                       int instance = 0) override;
    /// The same by index, counted alike.
    void AE_CALL SetParameterValue(int index, float value, bool notify, bool clamp = false, TEffectID effectId = 0,
                                   int instance = 0) override;
    uint32_t TempoSets() const { return m_tempos.count; }
    /// Gives the effect a tempo of the container's unless a caller has given it one since the count was `sets`. One
    /// that a caller gives while this is set stands, whichever of the two is set first. Answers whether this one did.
    bool HandTempo(float value, uint32_t sets);

    /// A parameter's value; its default in place of one that is not finite, and 0 for an unknown id.
    float FiniteValue(int id) const;
    /// The same, within the range that the effect was built with. A preset file can widen the ranges that the
    /// parameters report, but not what the processing can take.
    float LimitedValue(int id) const;

    /// Goes on without the engine during play, from the source frame that it would have let hear next: the input that
    /// it read ahead goes back into `input`'s, to be read again, and a later block starts a new engine at the source
    /// frame that the other ways have reached by then. Answers the engine's tail; nothing when it held no input ahead,
    /// or when that cannot be given back.
    std::optional<TEngineTail> LeaveEngine(CAudioEffect& input);
    /// Whether the engine holds input that it read ahead of what was heard, which `LeaveEngine` would give back; also
    /// while another thread holds the stream, which may leave it so.
    bool HoldsEngineInput();
    /// Whether the effect holds input or a path's state that `LeaveChain` would give back or fade from.
    virtual bool HoldsInputAhead() { return HoldsEngineInput(); }
    /// Whether a block that finds the effect's local play stopped passes its input dry instead of starting it again,
    /// for the switch `on` as the caller read it once: another thread may have flipped it since.
    bool PassesDryOnRestart(bool on);
    /// A wind-down of the chain keeps the engine, or the path of the last block, for the next block to go on with.
    bool KeepsReadAheadForNextBlock() override;

    /// Leaves the chain's play to another member, from the source frame that this effect played last: what it read
    /// ahead goes back into `first`'s input, the member that the chain's input reaches first. Answers what this
    /// effect would have played next; nothing when it has not played since it last left.
    virtual std::optional<TEngineTail> LeaveChain(CAudioEffect& first) { return LeaveEngine(first); }
    /// What the effect would have let hear next when it left the chain at a time that the input which that takes could
    /// not be read, as between blocks: worked out from `first`'s input, which the next block can read, and once only.
    /// Nothing when it left otherwise; with `first` null it is forgotten, as when play goes on from elsewhere.
    virtual std::optional<TEngineTail> TakeLeftTail(CAudioEffect*) { return std::nullopt; }
    /// Mixes what is left of the fade into the effect's own output into `tail`, what the effect's path would have
    /// played next, so that it holds what the effect would have let hear. The fade ends with it: the effect no longer
    /// plays.
    void EndFadeInto(TEngineTail& tail) { m_fade.Apply(tail); }

    /// The frame of the input that the effect's next read brings, counted at the input of the container that holds it,
    /// or else in the effect's own count. In the container the members play in each other's place, so that only the
    /// input of the first one counts the source's frames whichever plays.
    int64_t EntryInputFrame();
    /// The input frames that the effect took and holds unread.
    int64_t UnreadInputFrames();
    /// That count moved by `frames` while the input stayed where it was: another member became the first.
    void RecountEntry(int64_t frames);

    /// Moves the input that this effect took and did not use to the front of `first`'s. Answers whether all of it
    /// went.
    bool ReturnUnreadInput(CAudioEffect& first);

    /// The next frames of the effect's input, which stay unread; nothing when they do not come.
    std::optional<TEngineTail> NextInputTail() { return UpcomingInput(*this, HasShortSamples()); }
    /// Audio was heard before the effect's next block, and its input, which that block should fade in from, did not
    /// come: an engine that starts then fades in from the input that it pulls, and so does an interpolation.
    void FadeInAtEngineStart() { m_fadesInAtStart = true; }
    bool FadesInAtEngineStart() const { return m_fadesInAtStart; }
    /// What the effect passed dry was not what was heard: a container that switched to it fades from the member that
    /// played, and the effect's own way must not fade in a second time, from its input.
    void ForgetDryPass() { m_passedDry = false; }
    /// Whether the effect was switched on during play since an engine last started; once.
    bool TakeSwitchOnInPlay() { return m_switchedOnInPlay.exchange(false); }

protected:
    /// `parameters` must outlive the effect. The presets are those of the format's factory mode.
    CTimeEffect(const TAudioFormat* format, std::span<const TParameterSpec> parameters);

    /// Loads the presets and resets the effect: the last step of a constructor.
    void FinishConstruction(const TAudioFormat* format);

    /// Whether there is a fill context and the block is a stereo one. Answers a status.
    int CheckStereoBlock(const uint8_t* buffer, int bytes, const CAEChannelSet* channels);
    bool HasShortSamples();
    bool IsAutomated() const { return IsFlagSet(ParameterId::Automation); }

    /// Has the engine calculate the block with the mode and the values that are in the fill context. Answers a status.
    int RunEngine(std::span<uint8_t> block);
    /// Whether a way of the effect's own that starts now fades in from the input that it reads, as `RunEngine` does for
    /// an engine; once.
    bool TakeFadeInAtStart() { return std::exchange(m_fadesInAtStart, false); }

    /// Tells the host whether to deliver the automation of a voice: 0 is the pitch, 1 to 3 the harmonizer's.
    void SwitchVoiceControl(int voice, bool on);
    void SwitchAllVoiceControls(bool on);

    /// Claims the stream for a change of path, unless this thread calculates the effect's block and holds it already.
    /// Answers whether the path may be changed.
    bool ClaimForPathChange(CStreamClaim& claim);

    int OnUnprepare() override;
    int DoLocalPlayStop() override;
    /// Unless the thread is the one of the blocks, of the container that holds the effect or else of the effect's own:
    /// a block that has begun would find the effect stopped within it and pass its input dry, without the fade from
    /// what the engine would have played next.
    bool LeavesStopToNextBlock() override;
    /// Notes the thread of the effect's blocks, whether they calculate or pass dry.
    void OnBeforeBlock() override;
    /// A dry pass fades in from the path that played before it.
    void OnDryBlock(std::span<uint8_t> block) override;
    /// A block that passes dry after a wind-down leaves what the engine, or the path of the last block, kept for it, as
    /// a stop within the block does.
    void OnDryPassUnstarted() override;
    /// After a dry pass, what it would have played next, for the effect's own way to fade in from; else nothing.
    std::optional<TEngineTail> TakeDryTail();
    /// Mixes what is left of the fade into the effect's block, which answers `status`.
    void ApplyFade(std::span<uint8_t> block, int status);
    int OnValidate() override { return AE_OK; }
    int GetHostMode(const THostSetup* setup) override;

    CTailFade m_fade; ///< From the path that played before.

private:
    void NoteSwitchOn(bool on);
    const TParameterSpec* FindSpec(int id) const;
    /// The container whose member the effect is, through the source of its input; null for none.
    CTempoPitchResampleEffContainer* HoldingContainer();
    void ForgetRewoundInput();
    /// Room at the front of `receiver`'s input for `bytes` bytes that this effect gives back; null when there is none.
    uint8_t* HandBack(CAudioEffect& receiver, int bytes);
    /// Counts a caller's tempo, as the setters store it.
    void CountTempoGiven(float value, bool clamp);

    std::span<const TParameterSpec> m_specs;
    /// A caller's calls that set one of the effect's settings, and the last value that one gave, as it was stored. The
    /// value is kept first: whoever sees the count move reads that caller's value, or a later one.
    template <typename T>
    struct TCountedCalls
    {
        std::atomic<uint32_t> count = 0;
        std::atomic<T> given{};

        void Count(T value)
        {
            given = value;
            ++count;
        }
    };
    TCountedCalls<bool> m_enables;
    TCountedCalls<bool> m_bypasses;
    TCountedCalls<float> m_tempos;
    bool m_passedDry = false; ///< The last block passed the input dry.
    std::atomic<bool> m_switchedOnInPlay = false;
    bool m_fadesInAtStart = false;
    std::atomic<std::thread::id> m_blockThread; ///< The one that began the effect's last block.
    /// The frame of the effect's own input that the engine reads next, as its last block left it: a stop of the
    /// effect's stream makes the input before it readable again, which the engine's ring holds already.
    int64_t m_engineReadEnd = 0;
};

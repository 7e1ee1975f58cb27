#include "Effects/TimeEffect.h"

#include "AudioEffects/Core/EffectOperations.h"
#include "AudioEffects/Core/FillSource.h"
#include "Base/HostControls.h"
#include "Base/Samples.h"
#include "Effects/TempoPitchResampleEffContainer.h"
#include "TempoPitch/Engine/InputRing.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>

namespace
{
constexpr int kStereo = 2;
constexpr int kTimeEffectHostMode = 4;
constexpr int kFadeFrames = CStretchEngine::kHandOverFrames;

/// Converted with the largest pieces that the stack takes comfortably.
constexpr int kConversionFrames = 1024;

/// The effect as its engine sees it, for one block. One that does not pull renders from what the ring holds, with
/// silence after it.
class CEngineClient final : public IStretchClient
{
public:
    CEngineClient(CTimeEffect& effect, CAsynchFillContext& context, bool pulls = true)
        : m_effect(effect), m_context(context), m_pulls(pulls)
    {
    }

    int SampleRate() override
    {
        const int rate = m_effect.GetSampleRate();
        return rate > 0 ? rate : GetDefaultSampleRate();
    }

    double ParameterValue(int id) override { return m_effect.LimitedValue(id); }
    void QueryAutomation(TAutomationQuery& query) override { m_effect.GetAutomationValue(&query); }
    int PullInput(int64_t position, float value) override
    {
        if (m_pulls)
            return m_context.PullFromSource(position, value);

        // The host's markers of the last pull must not come again with the silence.
        m_context.ReleaseMarkerItems();
        return 0;
    }

    int64_t NextInputFrame() override { return m_effect.EntryInputFrame(); }
    bool StartsAfterHeardInput() override { return m_effect.FadesInAtEngineStart(); }
    bool TakeSwitchOnInPlay() override { return m_effect.TakeSwitchOnInPlay(); }

private:
    CTimeEffect& m_effect;
    CAsynchFillContext& m_context;
    const bool m_pulls;
};

/// Writes the ring's frames from `position` on in the layout of the input.
void CopyFrames(const CFrameRing& frames, int64_t position, std::span<uint8_t> room, bool shortSamples)
{
    if (!shortSamples)
    {
        frames.Read(position, {reinterpret_cast<float*>(room.data()), room.size() / sizeof(float)});
        return;
    }

    const std::span samples(reinterpret_cast<int16_t*>(room.data()), room.size() / sizeof(int16_t));
    std::array<float, 2 * kConversionFrames> piece;
    for (size_t done = 0; done < samples.size(); done += piece.size(), position += kConversionFrames)
    {
        const std::span<float> floats = std::span(piece).first(std::min(piece.size(), samples.size() - done));
        frames.Read(position, floats);
        for (size_t i = 0; i < floats.size(); ++i)
            samples[done + i] = static_cast<int16_t>(std::lrint(floats[i] * kShortScale));
    }
}
} // namespace

CTimeEffect::CTimeEffect(const TAudioFormat* format, std::span<const TParameterSpec> parameters)
    : CAudioEffect(Switch::Off, EffectFlag::CalcAsynch | EffectFlag::StereoOutput, format), m_specs(parameters)
{
}

void CTimeEffect::FinishConstruction(const TAudioFormat* format)
{
    AddParameters(m_specs);
    LoadPresetFolder(nullptr, /*rangesOnly*/ false, format ? format->factoryMode : 0, /*list*/ 0);
    Reset();
}

const TParameterSpec* CTimeEffect::FindSpec(int id) const
{
    const auto spec = std::ranges::find(m_specs, id, &TParameterSpec::id);
    return spec != m_specs.end() ? &*spec : nullptr;
}

bool CTimeEffect::SetEnabled(bool on, bool self, bool automatic)
{
    m_enables.Count(on);
    NoteSwitchOn(on);
    return CAudioEffect::SetEnabled(on, self, automatic);
}

bool CTimeEffect::SetBypassed(bool bypass, bool self, bool automatic)
{
    m_bypasses.Count(bypass);
    return CAudioEffect::SetBypassed(bypass, self, automatic);
}

void CTimeEffect::SetParameterValueByID(int id, float value, bool notify, bool clamp, TEffectID effectId, int instance)
{
    if (id == ParameterId::Tempo)
        CountTempoGiven(value, clamp);
    CAudioEffect::SetParameterValueByID(id, value, notify, clamp, effectId, instance);
}

void CTimeEffect::SetParameterValue(int index, float value, bool notify, bool clamp, TEffectID effectId, int instance)
{
    if (CAudioEffect::GetParameterID(index) == ParameterId::Tempo)
        CountTempoGiven(value, clamp);
    CAudioEffect::SetParameterValue(index, value, notify, clamp, effectId, instance);
}

void CTimeEffect::CountTempoGiven(float value, bool clamp)
{
    float minimum = 0.0f;
    float maximum = 0.0f;
    const bool ranged = clamp && GetParameterRangeByID(ParameterId::Tempo, &minimum, &maximum, nullptr);
    m_tempos.Count(ranged ? std::clamp(value, minimum, maximum) : value);
}

namespace
{
/// A caller's value is stored after its count moves. One that moved the count before this looked at it may have been
/// stored before this one was, and is stored again; one that moves it later is stored later.
template <typename T, typename Counted, typename Store>
bool HandValue(T value, uint32_t calls, const Counted& counted, Store store)
{
    for (uint32_t seen = calls;; value = counted.given)
    {
        store(value);
        const uint32_t now = counted.count;
        if (now == seen)
            return now == calls;
        seen = now;
    }
}
} // namespace

bool CTimeEffect::HandTempo(float value, uint32_t sets)
{
    return HandValue(value, sets, m_tempos, [this](float tempo) {
        CAudioEffect::SetParameterValueByID(ParameterId::Tempo, tempo, /*notify*/ true);
    });
}

bool CTimeEffect::HandEnabled(bool on, uint32_t calls)
{
    return HandValue(on, calls, m_enables, [this](bool value) {
        NoteSwitchOn(value);
        CAudioEffect::SetEnabled(value);
    });
}

bool CTimeEffect::HandBypassed(bool bypass, uint32_t calls)
{
    return HandValue(bypass, calls, m_bypasses, [this](bool value) { CAudioEffect::SetBypassed(value); });
}

float CTimeEffect::FiniteValue(int id) const
{
    const float value = Value(id);
    return std::isfinite(value) ? value : FindSpec(id)->defaultValue;
}

float CTimeEffect::LimitedValue(int id) const
{
    const TParameterSpec* spec = FindSpec(id);
    return spec ? std::clamp(FiniteValue(id), spec->minimum, spec->maximum) : 0.0f;
}

int CTimeEffect::CheckStereoBlock(const uint8_t* buffer, int bytes, const CAEChannelSet* channels)
{
    if (const int status = CheckCalcArguments(buffer, bytes, channels); status < 0)
        return status;
    if (!m_input.context || ReadProperty(*this, Property::ChannelCount, kStereo) != kStereo)
        return AE_ERR_MISSING;
    return buffer && bytes > 0 ? AE_OK : AE_ERR_BAD_ARGUMENT;
}

bool CTimeEffect::HasShortSamples()
{
    return ReadProperty(*this, Property::SampleFormat, SampleFormat::Short) == SampleFormat::Short;
}

// Switched on during play, the effect restarts its stream and counts its input from there again, while what it passed
// dry up to then was heard: an engine that starts from there goes on from it.
void CTimeEffect::NoteSwitchOn(bool on)
{
    if (on && !IsEnabled() && HasState(StateFlag::LocalPlaying))
        m_switchedOnInPlay = true;
}

int CTimeEffect::RunEngine(std::span<uint8_t> block)
{
    CAsynchFillContext& context = *m_input.context;
    if (GetProperty(Property::InputLayout, &context.inputLayout) < 0)
        return AE_ERR_NOT_READY;

    context.outputBuffer = block.data();
    context.outputBytes = static_cast<int>(block.size());
    context.shortSamples = HasShortSamples();
    context.floatSamples = !context.shortSamples;
    if (!context.engineHandle)
        context.engineHandle = new (std::nothrow) CStretchEngineHandle(&context);

    CEngineClient client(*this, context);
    ForgetRewoundInput();
    const int result = context.engineHandle ? ProcessStretchBlock(&context, client) : AE_ERR_MISSING;
    m_fadesInAtStart = false;
    context.flags |= ContextFlag::Calculated;
    m_engineReadEnd = NextInputFrame();
    if (result >= 0)
        return AE_OK;

    std::ranges::fill(block, 0);
    return result;
}

std::optional<TEngineTail> CTimeEffect::LeaveEngine(CAudioEffect& input)
{
    CStreamClaim claim;
    CAsynchFillContext* context = m_input.context;
    CInputRing* ring = context ? context->ring : nullptr;
    if (!ClaimForPathChange(claim) || !ring || !context->engine)
        return std::nullopt;

    // What the resampler rendered ahead was not heard, and the silence that stands in for failed pulls is no input.
    const CFrameRing& frames = ring->Frames();
    const int64_t heard = context->engine->HeardPosition();
    const TTimeLineLead lead = context->engine->TimeLineLead();
    const int64_t aheadFrames = ring->DeliveredFrames(heard);
    if (aheadFrames == 0)
        return std::nullopt;

    // Input that this effect holds unread comes after the ring's, when both go elsewhere.
    ForgetRewoundInput();
    const TInputMark end{ring->DeliveredEnd(), EntryInputFrame()};
    const int unread = &input != this && m_dataBuffers.Count() == 1 ? m_dataBuffers[0].GetReadable() : 0;
    const int frameBytes = Layout::FrameBytes(context->shortSamples ? Layout::ShortStereo : Layout::FloatStereo);
    const int64_t bytes = aheadFrames * frameBytes + unread;
    uint8_t* room = bytes <= INT_MAX ? HandBack(input, static_cast<int>(bytes)) : nullptr;
    if (!room)
        return std::nullopt;

    const std::span returned(room, static_cast<size_t>(bytes));
    size_t copied = 0;
    ring->ForEachDeliveredRun(heard, [&](int64_t start, int64_t stop) {
        const auto runBytes = static_cast<size_t>((stop - start) * frameBytes);
        CopyFrames(frames, start, returned.subspan(copied, runBytes), context->shortSamples);
        copied += runBytes;
    });
    if (const uint8_t* rest = unread > 0 ? m_dataBuffers[0].Compact(unread) : nullptr)
        std::copy_n(rest, unread, returned.end() - unread);
    // At a factor of 1 the data buffer keeps what the engine read as history, which a stop of the stream would make
    // readable again: the input that went elsewhere would then come twice.
    if (&input != this && m_dataBuffers.Count() == 1)
        m_dataBuffers[0].ConsumeRead(CAEDataBuffer::kAllHistory);

    CEngineClient client(*this, *context, /*pulls*/ false);
    std::optional<TEngineTail> tail;
    try
    {
        ring->Prepare(context->ringFrames, {context, &client, context->shortSamples != 0, 1.0f});
        tail = context->engine->HandOver(client).tail;
    }
    catch (const std::bad_alloc&)
    {
        tail = TEngineTail{};
    }
    ring->Rewind(heard, end, lead);
    context->engineHandle->FreeEngine();
    return tail;
}

// From inside the effect's own calculation, a dry pass included, the stream is held already.
bool CTimeEffect::ClaimForPathChange(CStreamClaim& claim)
{
    if (CalculatesHere())
        return true;
    claim = ClaimStream();
    return static_cast<bool>(claim);
}

// Another thread that holds the stream, as a switch on does until the effect is on, leaves the engine as it was: it may
// hold input still, and a container that passed dry meanwhile would play the host's read-ahead. Inside the effect's own
// block the engine can be looked at.
bool CTimeEffect::HoldsEngineInput()
{
    CStreamClaim claim;
    if (!CalculatesHere() && !(claim = ClaimStream(0)))
        return true;
    const CAsynchFillContext* context = m_input.context;
    const CInputRing* ring = context ? context->ring : nullptr;
    return ring && context->engine && ring->DeliveredFrames(context->engine->HeardPosition()) > 0;
}

// At a tempo of 1 the data buffer keeps what the engine read as history, for a dry pass to take over from. A stop of
// the stream makes it readable again, while the engine's ring holds it still: it would come twice.
void CTimeEffect::ForgetRewoundInput()
{
    if (!m_input.context || !m_input.context->engine)
        return;

    const int frameBytes = Layout::FrameBytes(m_layouts.output);
    const int64_t rewound = frameBytes > 0 ? (m_engineReadEnd - NextInputFrame()) * frameBytes : 0;
    const int bytes = static_cast<int>(std::clamp<int64_t>(rewound, 0, GetUnreadBytes()));
    if (bytes > 0 && m_dataBuffers.Count() == 1 && m_dataBuffers[0].Compact(bytes))
        m_dataBuffers[0].ConsumeRead(CAEDataBuffer::kAllHistory);
}

// A time effect that gets input back goes on reading from it: its engine's read end moves back with it, else its next
// block would take the input for what a stop of its stream made readable again, and skip it. What such a stop made
// readable before goes first, while it still lies at the front. A receiver whose stream has stopped, as the members
// of a chain that the host stops stop one by one, starts again from wherever the host goes on, and would play there
// what it got back.
uint8_t* CTimeEffect::HandBack(CAudioEffect& receiver, int bytes)
{
    if (!receiver.HasState(StateFlag::LocalPlaying))
        return nullptr;
    auto* timeEffect = dynamic_cast<CTimeEffect*>(&receiver);
    if (timeEffect && timeEffect != this)
        timeEffect->ForgetRewoundInput();

    uint8_t* room = receiver.BeginReturnedInput(bytes);
    const int frameBytes = timeEffect ? Layout::FrameBytes(timeEffect->m_layouts.output) : 0;
    if (room && frameBytes > 0)
        timeEffect->m_engineReadEnd -= bytes / frameBytes;
    return room;
}

CTempoPitchResampleEffContainer* CTimeEffect::HoldingContainer()
{
    const TEffectSource* link = m_input.context ? GetEffectSource(m_input.context->source) : nullptr;
    return link ? dynamic_cast<CTempoPitchResampleEffContainer*>(From(link->source)) : nullptr;
}

int64_t CTimeEffect::EntryInputFrame()
{
    CTempoPitchResampleEffContainer* container = HoldingContainer();
    CAudioEffect* first = container ? container->FirstMember() : nullptr;
    if (!first || first == this)
        return NextInputFrame();

    // What this effect took from the first member and holds unread comes before the first member's next frame.
    return first->NextInputFrame() - UnreadInputFrames();
}

int64_t CTimeEffect::UnreadInputFrames()
{
    const int frameBytes = Layout::FrameBytes(m_layouts.output);
    return frameBytes > 0 ? GetUnreadBytes() / frameBytes : 0;
}

// A ring that an engine gave up takes up again where the count says, which must keep its meaning.
void CTimeEffect::RecountEntry(int64_t frames)
{
    const CStreamClaim claim = ClaimStream();
    if (claim && frames != 0 && m_input.context && m_input.context->ring)
        m_input.context->ring->Recount(frames);
}

bool CTimeEffect::ReturnUnreadInput(CAudioEffect& first)
{
    ForgetRewoundInput();
    const int unread = &first != this && m_dataBuffers.Count() == 1 ? m_dataBuffers[0].GetReadable() : 0;
    if (unread == 0)
        return true;

    uint8_t* room = HandBack(first, unread);
    const uint8_t* rest = room ? m_dataBuffers[0].Compact(unread) : nullptr;
    if (!rest)
        return false;

    std::copy_n(rest, unread, room);
    m_dataBuffers[0].ConsumeRead(CAEDataBuffer::kAllHistory);
    return true;
}

std::optional<TEngineTail> UpcomingInput(CAudioEffect& effect, bool shortSamples)
{
    const int frameBytes = Layout::FrameBytes(shortSamples ? Layout::ShortStereo : Layout::FloatStereo);
    const uint8_t* input = effect.ReadInput(kFadeFrames * frameBytes);
    if (!input)
        return std::nullopt;

    TEngineTail tail;
    if (shortSamples)
        std::ranges::transform(std::span(reinterpret_cast<const int16_t*>(input), tail.size()), tail.begin(),
                               [](int16_t sample) { return sample / kShortScale; });
    else
        std::copy_n(reinterpret_cast<const float*>(input), tail.size(), tail.begin());
    effect.UnreadInput(input, kFadeFrames * frameBytes);
    return tail;
}

int UpdateBetweenBlocks(CAudioEffect& effect, uint32_t updates)
{
    return effect.HasState(StateFlag::LocalPlaying) ? effect.AddPendingChanges(0, updates) : effect.Update(updates);
}

void CTimeEffect::SwitchVoiceControl(int voice, bool on)
{
    // The host takes the switch from the request's last word.
    EnableModuleControl(HostControlIds[kHostControlOfVoice[voice]], 0, SourceType::Object, on);
}

void CTimeEffect::SwitchAllVoiceControls(bool on)
{
    for (int voice = 0; voice < std::ssize(kHostControlOfVoice); ++voice)
        SwitchVoiceControl(voice, on);
}

int CTimeEffect::OnUnprepare()
{
    CAsynchFillContext* context = m_input.context;
    if (!context)
        return AE_ERR_MISSING;

    if (context->enginesAllocated)
        FreeStretchEngines(context);
    context->engineMode = EngineMode::None;
    m_fade.Stop();
    m_passedDry = false;
    m_fadesInAtStart = false;
    return AE_OK;
}

// Switched off during play, the effect passes its input dry: that goes on from the frame heard, not from as far ahead
// as the engine had read. Between blocks the container does it, and fades from what the engine would have played; so
// does the effect's own next block when another thread switched a lone effect off.
// Bypassed or left neutral, the effect passes its input dry too once its start is undone, as a wind-down of its chain
// undoes it; no switch of the container's follows then, so what the engine read ahead goes back to the container's
// first member.
int CTimeEffect::DoLocalPlayStop()
{
    // An edit of the container lets play go on from where it stood, and the fade with it. So does a switch off: the
    // dry pass, or the container, fades from the mix that was heard.
    CTempoPitchResampleEffContainer* container = HoldingContainer();
    if (IsEnabled() && (!container || !container->WindsDownForEdit()))
    {
        m_fade.Stop();
        m_fadesInAtStart = false;
    }
    if (!HasState(StateFlag::LocalPlaying))
        return AE_OK;

    // The dry pass that follows fades from what the engine would have played next. One that the effect's own block
    // chose passes dry whatever another thread switched since, even the effect back on. That block can read the input,
    // and leaves the way that the last block took, the interpolation too: else that way's next leave, at the
    // container's next block, would fade from what it would have played a dry block ago.
    CAudioEffect* first = container ? container->FirstMember() : nullptr;
    std::optional<TEngineTail> tail;
    const bool on = IsEnabled(); // Once: another thread may flip it between two readings.
    if (CalculatesBlock())
        tail = LeaveChain(*this);
    else if (!on && !container)
        tail = LeaveEngine(*this);
    else if (on && PassesDryOnRestart(on))
        tail = LeaveEngine(first ? *first : *this);
    if (tail)
        m_fade.Start(*tail);
    return AE_OK;
}

bool CTimeEffect::LeavesStopToNextBlock()
{
    const CTempoPitchResampleEffContainer* container = HoldingContainer();
    return container ? !container->CalculatesBlocksHere() : m_blockThread.load() != std::this_thread::get_id();
}

void CTimeEffect::OnBeforeBlock()
{
    m_blockThread = std::this_thread::get_id();
}

// A block that passed it dry would else play the input from as far ahead as the engine had read. What the engine or the
// path of the last block would have played next, the dry pass fades from.
bool CTimeEffect::KeepsReadAheadForNextBlock()
{
    return HasState(StateFlag::LocalPlaying) && !HasState(StateFlag::LocalStartDone) && HoldsInputAhead();
}

void CTimeEffect::OnDryPassUnstarted()
{
    if (std::optional<TEngineTail> tail = LeaveChain(*this))
        m_fade.Start(*tail);
}

bool CTimeEffect::PassesDryOnRestart(bool on)
{
    return !on || IsBypassed() || !IsActive();
}

void CTimeEffect::OnDryBlock(std::span<uint8_t> block)
{
    m_fade.Apply(block, HasShortSamples());
    m_passedDry = true;
    m_fadesInAtStart = false;
}

// A block that answers a failure is the silence of a fill that failed, and holds what is left of the fade into it. A
// member of the container that follows passes it on as a failure, as silence: the container fades into that silence
// instead, from what this effect would have let hear, as the block would have done.
void CTimeEffect::ApplyFade(std::span<uint8_t> block, int status)
{
    CTempoPitchResampleEffContainer* container = status < 0 && m_fade.IsUnderWay() ? HoldingContainer() : nullptr;
    if (container && container->IsFollowed(this))
    {
        TEngineTail tail{};
        m_fade.Apply(tail);
        container->FadeFromFailedMember(tail);
    }
    m_fade.Apply(block, HasShortSamples());
}

std::optional<TEngineTail> CTimeEffect::TakeDryTail()
{
    if (!std::exchange(m_passedDry, false))
        return std::nullopt;
    std::optional<TEngineTail> tail = NextInputTail();
    if (!tail)
        FadeInAtEngineStart();
    return tail;
}

int CTimeEffect::GetHostMode(const THostSetup*)
{
    return kTimeEffectHostMode;
}

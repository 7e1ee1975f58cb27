/*
 * Plays one seeded round of random calls against an effect or chain and checks the blocks it
 * calculates. Run adopts a subject and then takes weighted actions, which may restart, alter or
 * replace it, while an open editor adds an action of its own after each step. m_subject is what
 * plays; m_effects holds references to it and its nested members, from which the actions choose. A
 * second thread may change those effects meanwhile, so it must be stopped before the list is
 * touched. Some rounds end by checking that a clean tone comes back.
 */
#include "HostileRound.h"

#include "HostileInput.h"
#include "host/Settings.h"

#include <TempoPitch/TimeParameters.h>

#include <gtest/gtest.h>

#include <cstring>
#include <span>

namespace
{
constexpr int kSteps = 60;
// Seeds divisible by this, such as 0, 10 and 20, open an editor.
constexpr uint32_t kEditorInterval = 10;
constexpr int kLargestBlock = 16384;

/// As a float it is a NaN that no arithmetic makes, and as two 16-bit samples most unlikely.
constexpr uint8_t kUnwritten[] = {0xD1, 0xA3, 0xC5, 0x7F};
// A multiple of both the pattern's length and a float's size, so the block between the guards
// starts in step with the pattern and aligned for floats.
constexpr size_t kGuardBytes = 64;

// The container is listed twice, which gives it two draws in ten.
constexpr TEffectID kTimeEffects[] = {
    EffectId::TempoPitchAutomatic,
    EffectId::TempoPitchStandard,
    EffectId::TempoPitchBeatMarker,
    EffectId::TempoPitch,
    EffectId::DuctileAudio,
    EffectId::ResampleAlias,
    EffectId::Resample,
    EffectId::InverseResample,
    EffectId::Container,
    EffectId::Container,
};
constexpr TEffectID kOtherEffects[] = {EffectId::Chain, EffectId::Placeholder, EffectId::ShortToFloat,
                                       EffectId::MonoToStereo};

void Collect(IAudioEffect& effect, std::vector<host::TEffectPtr>& effects)
{
    // Duplicate without flags gives another reference to the same effect, not a copy. The
    // references must be gone before the destructor expects the subject's count to reach 0.
    effects.emplace_back(effect.Duplicate(0));
    for (int index = 0; IAudioEffect* member = effect.GetEffectAt(index); ++index)
        Collect(*member, effects);
}

bool IsTempoPitch(IAudioEffect& effect)
{
    // Having a Formant parameter is what identifies these effects. Only the result matters, so no
    // range is asked for.
    return effect.GetParameterRangeByID(ParameterId::Formant, nullptr, nullptr, nullptr);
}

void Question(CDice& dice, IAudioEffect& effect)
{
    TEffectInfo info{};
    effect.GetEffectInfo(&info);
    effect.IsActive();
    effect.CanProcess();
    effect.GetLatency(true, false);
    effect.GetBufferedBytes(0);
    // The kind of position is cast from a plain number, to try values without regard to the
    // enumerators.
    effect.GetPlayPosition(static_cast<PlayPosition>(dice.Between(-1, 5)));
    effect.GetCurrentPresetIndex(0);
    effect.GetProcessingWeight();
    effect.ValidateSubEffects(dice.OneIn(2));
}

/// What a user-interface thread does while the audio thread is at work.
void Meddle(CDice& dice, IAudioEffect& effect)
{
    // Five of the 31 values have a case of their own; the other 26 set a parameter.
    switch (dice.Between(0, 30))
    {
    case 0:
        effect.SetEnabled(!dice.OneIn(4), true);
        break;
    case 1:
        effect.SetBypassed(dice.OneIn(4), true);
        break;
    case 2:
        effect.Reset();
        break;
    case 3:
        // The copy is released at once. The flag allows for the audio thread being in the middle
        // of a block.
        host::TEffectPtr(effect.Duplicate(DuplicateFlag::NewInstance | DuplicateFlag::WhileCalculating));
        break;
    case 4:
        Question(dice, effect);
        break;
    default:
        SetHostileParameter(dice, effect);
    }
}

bool IsUnwritten(const std::vector<uint8_t>& block, size_t at)
{
    // Four bytes must remain from this position on; the caller checks that.
    return std::memcmp(&block[at], kUnwritten, sizeof kUnwritten) == 0;
}

std::span<const float> FloatsOf(const std::vector<uint8_t>& block)
{
    // Leaves out both guards: 4224 bytes hold (4224 - 128) / 4 = 1024 floats.
    return {reinterpret_cast<const float*>(&block[kGuardBytes]), (block.size() - 2 * kGuardBytes) / sizeof(float)};
}
} // namespace

CHostileRound::CHostileRound(const host::CModule& module, const CTempFolder& folder, uint32_t seed)
    : m_module(module), m_folder(folder), m_dice(seed), m_opensEditor(seed % kEditorInterval == 0)
{
    // These draws come before those for the subject, so a change here alters the whole round for a
    // given seed.
    for (host::TCurve& curve : m_host.automation.curves)
        curve = MakeHostileCurve(m_dice);
    m_host.blockBytes = m_dice.Of({-1, 0, 8, 4096});
    m_host.settings.SetFlag(HOST_SETTINGS_GROUP_GLOBAL_OPTIONS, HOST_OPTION_FORCE_HIQUAL, m_dice.OneIn(4));
}

CHostileRound::~CHostileRound()
{
    // Assigning an empty jthread asks the running one to stop and joins it. That has to come
    // first, because the thread reads m_effects. The list and the editor hold further references,
    // so they go before the final Release, which must return 0.
    m_meddler = {};
    m_effects.clear();
    m_editor.reset();
    if (m_subject)
    {
        EXPECT_EQ(m_subject.release()->Release(), 0);
    }
}

THostileTally CHostileRound::Run()
{
    using Self = CHostileRound;
    static constexpr struct
    {
        void (Self::*act)();
        int weight;
    } kActions[] = {
        {&Self::CalculateBlocks, 20}, {&Self::ChangeParameter, 18}, {&Self::ThrowSwitch, 3}, {&Self::Restart, 1},
        {&Self::StopStream, 1},       {&Self::DisturbSource, 2},    {&Self::Update, 2},      {&Self::Duplicate, 1},
        {&Self::SaveAndLoad, 1},      {&Self::AskQuestions, 1},
    };
    // Each action is entered as often as its weight says. The weights add up to 50, so calculating
    // blocks takes 20 steps in 50.
    std::vector<void (Self::*)()> actions;
    for (const auto& [act, weight] : kActions)
        actions.insert(actions.end(), weight, act);

    Adopt(CreateSubject());
    // The round stops at the first failure, since later ones would mostly be consequences of it.
    for (int step = 0; step < kSteps && !testing::Test::HasFailure(); ++step)
    {
        // The description is made before the action runs, so a failure is reported with the state
        // that the step started from.
        SCOPED_TRACE(testing::Message() << "step " << step << " with " << Describe());
        (this->*m_dice.From(actions))();
        if (m_editor)
            m_editor->Work(m_dice);
    }
    if (m_dice.OneIn(2) && !testing::Test::HasFailure())
        ExpectRecovery();
    return m_tally;
}

std::string CHostileRound::Describe() const
{
    testing::Message text;
    text << "layouts " << m_input << " to " << m_output << " at " << m_source.audio.sampleRate << " Hz";
    for (const host::TEffectPtr& effect : m_effects)
    {
        text << "\n  effect " << effect->GetEffectID() << ", switches " << effect->GetSwitchMask();
        for (int index = 0; index < effect->GetParameterCount(); ++index)
            text << ", " << effect->GetParameterID(index) << "="
                 << static_cast<float>(effect->GetParameterValue(index));
    }
    return text.GetString();
}

host::TEffectPtr CHostileRound::Create(TEffectID id)
{
    host::TEffectPtr effect = host::CreateEffect(m_module, id, host::MakeFormat(m_host));
    // For a container the settings below go to its tempo-pitch member, not to the container
    // itself.
    IAudioEffect* worker = effect.get();
    if (id == EffectId::Container)
    {
        effect->FindEffect(EffectId::Resample, 0);
        worker = effect->FindEffect(EffectId::TempoPitch, 0);
    }

    // Effects without these parameters are given them too; the results are not looked at.
    worker->SetParameterValueByID(ParameterId::Tempo, m_dice.Uniform(0.5f, 2.0f), true);
    worker->SetParameterValueByID(ParameterId::Algorithm, static_cast<float>(m_dice.Between(0, 9)), true, true);
    for (const int flag : {ParameterId::Automation, ParameterId::PatchedMarkers, ParameterId::HqGrainResampling})
        worker->SetParameterValueByID(flag, m_dice.OneIn(3), true);
    worker->SetEnabled(true);
    return effect;
}

host::TEffectPtr CHostileRound::CreateSubject()
{
    if (m_opensEditor)
    {
        m_editor.emplace(m_module, m_host, m_dice.From(host::kAlgorithms));
        // The subject is the editor's own chain under a second reference, so the panel works on
        // what is being played.
        return host::TEffectPtr(m_editor->Chain().Duplicate(0));
    }
    if (m_dice.OneIn(4))
        return Create(m_dice.OneIn(4) ? m_dice.From(kOtherEffects) : m_dice.From(kTimeEffects));

    // One time effect only: two at their fastest would read a hundred blocks for each one they give.
    host::TEffectPtr chain = Create(EffectId::Chain);
    // release() hands this reference over to the chain.
    chain->AddEffect(Create(m_dice.From(kTimeEffects)).release());
    while (m_dice.OneIn(3))
    {
        IAudioEffect* other = Create(m_dice.From(kOtherEffects)).release();
        chain->InsertEffect(other, nullptr, m_dice.OneIn(2), nullptr, true);
    }
    return chain;
}

// The subject that there was is released as it is, in the middle of its play.
void CHostileRound::Adopt(host::TEffectPtr subject)
{
    // The thread must end before the list it reads is cleared, and the old references must go
    // before the new subject is moved in. Meddling can start again only once the list is filled
    // and the subject plays.
    m_meddler = {};
    m_effects.clear();
    m_subject = std::move(subject);
    Collect(*m_subject, m_effects);
    Restart();
    if (m_dice.OneIn(3))
        StartMeddling();
}

void CHostileRound::StartMeddling()
{
    // The thread gets dice of its own, seeded by one draw. Sharing m_dice would be a data race and
    // would make the round depend on timing.
    m_meddler = std::jthread([this, dice = CDice(m_dice.Between(0, 1 << 30))](std::stop_token stop) mutable {
        while (!stop.stop_requested())
        {
            Meddle(dice, *dice.From(m_effects));
            std::this_thread::sleep_for(std::chrono::milliseconds(dice.Between(0, 2)));
        }
    });
}

void CHostileRound::Restart()
{
    // Also reached from Adopt with a subject that may never have been started, so stopping must
    // succeed then as well.
    EXPECT_GE(m_subject->GlobalPlayStop(), 0);

    const int rate = m_dice.Of({8000, 11025, 22050, 44100, 44100, 48000, 96000, 192000});
    m_finiteInput = !m_dice.OneIn(5);
    m_source = MakeHostileSource(m_dice, rate, m_finiteInput);
    // 0 means that each block draws its own length.
    m_blockFrames = m_dice.Of({0, 0, 1, 17, 64, 512, 2027, kLargestBlock});
    // The last choice, 2^33, does not fit 32 bits, so positions must stay 64 bits wide throughout.
    m_frame = m_dice.Of<int64_t>({0, 0, 12345, int64_t{1} << 33});

    // Most pairs are ones that the time effects can serve.
    m_input = m_dice.Between(Layout::ShortMono, Layout::FloatStereo);
    m_output = m_dice.OneIn(6) ? m_dice.Between(Layout::ShortMono, Layout::FloatStereo) : m_input | Layout::StereoBit;

    // The buffer size told to the effect may differ from the blocks it then gets, and may be 0.
    const int announced = m_dice.Of({m_blockFrames, m_blockFrames, 0, 16, 4096});
    TAudioFormat format = host::MakeFormat(m_host, rate, announced * Layout::FrameBytes(m_output));
    EXPECT_GE(m_subject->GlobalPlayStart(&format), 0);
}

void CHostileRound::CalculateBlocks()
{
    // The largest blocks come one at a time, which bounds the work of a step.
    const int blocks = m_dice.Between(1, m_blockFrames == kLargestBlock ? 1 : 12);
    for (int block = 0; block < blocks && !testing::Test::HasFailure(); ++block)
        CalculateBlock(m_blockFrames ? m_blockFrames : m_dice.Between(1, m_dice.Of({20, 3000})));
}

// Fills block and guards with the pattern, lets the subject calculate, and looks for what changed.
// A negative status is allowed and only lowers the tally of successes; the guards are checked
// either way, the content after a success alone.
int CHostileRound::CalculateBlock(int frames)
{
    const int bytes = frames * Layout::FrameBytes(m_output);
    m_block.resize(bytes + 2 * kGuardBytes);
    const auto pattern = [](size_t at) { return kUnwritten[at % sizeof kUnwritten]; };
    for (size_t at = 0; at < m_block.size(); ++at)
        m_block[at] = pattern(at);

    const TFillSource source = m_source.Descriptor();
    const int status = m_subject->CalcFromSource(&m_block[kGuardBytes], bytes, &source, m_frame, m_input, m_output,
                                                 host::CSource::Fill);
    // Time moves on after a failed block too.
    m_frame += frames;

    const size_t end = kGuardBytes + bytes;
    bool guardsIntact = true;
    // The pattern follows the index into the whole buffer, so it holds for lengths that are no
    // multiple of 4. A block of 34 bytes ends at 98, and the guard there starts with the pattern's
    // third byte.
    for (size_t at = 0; at < kGuardBytes; ++at)
        guardsIntact &= m_block[at] == pattern(at) && m_block[end + at] == pattern(end + at);
    EXPECT_TRUE(guardsIntact) << "the effect wrote beyond a block of " << frames << " frames";
    ++m_tally.blocks;
    if (status < 0)
        return status;

    ++m_tally.succeeded;
    size_t written = kGuardBytes;
    // Steps through the block four bytes at a time and stops at the first group that still holds
    // the pattern. A shorter tail counts as written.
    while (written < end && !(written + sizeof kUnwritten <= end && IsUnwritten(m_block, written)))
        written += sizeof kUnwritten;
    EXPECT_GE(written, end) << "part of a block of " << frames << " frames was not written";

    const auto isFinite = [](float sample) { return std::isfinite(sample); };
    // Infinite or NaN input may show in the output, and 16-bit output cannot be read as floats, so
    // both are let through before the samples are looked at.
    EXPECT_TRUE(!m_finiteInput || !Layout::IsFloat(m_output) || std::ranges::all_of(FloatsOf(m_block), isFinite));
    return status;
}

void CHostileRound::ChangeParameter()
{
    // Most of a chain has no parameters.
    for (const host::TEffectPtr& effect : m_effects)
        SetHostileParameter(m_dice, *effect);
}

void CHostileRound::ThrowSwitch()
{
    IAudioEffect& effect = AnyEffect();
    const bool self = m_dice.OneIn(2);
    const bool automatic = m_dice.OneIn(2);
    switch (m_dice.Between(0, 3))
    {
    case 0:
        effect.SetEnabled(!m_dice.OneIn(3), self, automatic);
        break;
    case 1:
        effect.SetBypassed(m_dice.OneIn(3), self, automatic);
        break;
    case 2:
        // The restoring calls may come with nothing to restore.
        effect.RestoreEnabled();
        break;
    default:
        effect.RestoreBypassed();
    }
}

void CHostileRound::StopStream()
{
    EXPECT_GE(m_subject->LocalPlayStop(), 0);
}

void CHostileRound::DisturbSource()
{
    // A failing source always recovers here; a working one starts to fail half of the time.
    m_source.failing = !m_source.failing && m_dice.OneIn(2);
    // Subject, frame counter and source all get the same new position, so that they keep agreeing.
    if (m_dice.OneIn(2))
        m_subject->SetPosition(m_frame = m_source.position = m_dice.Between(0, 40000));
}

void CHostileRound::Update()
{
    IAudioEffect& effect = AnyEffect();
    const bool exclusive = m_dice.OneIn(2);
    // The effect was chosen once and kept, so that EndUpdate reaches the one that BeginUpdate did.
    // Blocks are calculated in between on this same thread, which must not lock itself out.
    if (exclusive)
        effect.BeginUpdate();

    if (m_dice.OneIn(3))
        effect.Reset();
    else if (m_dice.OneIn(2))
        effect.OnParameterChanged(kAllParameters);
    else
        effect.ApplyPreset(m_dice.Between(-1, 3), 0, 0);
    CalculateBlocks();

    if (exclusive)
        effect.EndUpdate();
}

void CHostileRound::Duplicate()
{
    const uint32_t flags = DuplicateFlag::NewInstance | m_dice.Of({0u, DuplicateFlag::WhileCalculating});
    host::TEffectPtr copy(m_subject->Duplicate(flags));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetEffectCount(), m_subject->GetEffectCount());
    // Half of the copies take over as the subject, so that the copied state is played as well.
    if (m_dice.OneIn(2))
        Adopt(std::move(copy));
}

void CHostileRound::SaveAndLoad()
{
    const std::string path = m_folder.Path("settings");
    IAudioEffect& effect = AnyEffect();
    if (m_dice.OneIn(3) || effect.GetEffectType() != EffectType::Plain)
    {
        // Loading into a chain would double its members, so the record makes a new subject.
        ASSERT_TRUE(host::SaveEffect(*m_subject, path));
        // A record that cannot be loaded leaves the present subject in place.
        if (host::TEffectPtr loaded = host::LoadEffect(m_module, path, host::MakeFormat(m_host)))
            Adopt(std::move(loaded));
    }
    else if (m_dice.OneIn(2))
    {
        int words = 0;
        const uint32_t* block = effect.GetSettingsBlock(&words);
        // The words are copied first, because the pointer leads to a block obtained from the very
        // effect that is about to change.
        EXPECT_EQ(effect.ApplySettingsBlock(std::vector(block, block + words).data()), AE_OK);
    }
    else
    {
        effect.SaveIniSettings((path + ".ini").c_str(), 0, 0);
        effect.LoadIniSettings((path + ".ini").c_str(), 0, 0);
    }
}

void CHostileRound::AskQuestions()
{
    for (const host::TEffectPtr& effect : m_effects)
        Question(m_dice, *effect);
}

// Whatever went before, a new start with sane values gives the tone back.
void CHostileRound::ExpectRecovery()
{
    // The thread would otherwise overwrite the sane values set below.
    m_meddler = {};
    EXPECT_GE(m_subject->GlobalPlayStop(), 0);
    for (const host::TEffectPtr& effect : m_effects)
    {
        // Chains and containers are passed over; their members stand in the list themselves.
        if (effect->GetEffectType() != EffectType::Plain)
            continue;

        // Read before the reset and put back after it, so that recovery is tested with the
        // algorithm the round arrived at.
        const auto algorithm = static_cast<float>(effect->GetParameterValueByID(ParameterId::Algorithm));
        effect->ResetParameters();
        effect->SetParameterValueByID(ParameterId::Tempo, 1.25f, true);
        if (IsTempoPitch(*effect))
            effect->SetParameterValueByID(ParameterId::Algorithm, algorithm, true, true);
    }

    // Makes CalculateBlock insist on finite samples from here on, so a NaN kept from earlier input
    // fails the test.
    m_finiteInput = true;
    m_input = m_output = Layout::FloatStereo;
    m_source = MakeCleanSource(44100);
    SCOPED_TRACE("after a restart with " + Describe());
    TAudioFormat format = host::MakeFormat(m_host);
    ASSERT_GE(m_subject->GlobalPlayStart(&format), 0);

    float peak = 0.0f;
    // 40 blocks of 512 frames are 20480 frames, nearly half a second at 44100 Hz, which leaves the
    // effects time to get past their latency.
    for (int block = 0; block < 40; ++block)
    {
        ASSERT_GE(CalculateBlock(512), 0);
        for (const float sample : FloatsOf(m_block))
            peak = std::max(peak, std::abs(sample));
    }
    // The tone peaks at 0.5. The wide bounds allow for changes in level, but not for silence or
    // runaway output.
    EXPECT_GT(peak, 0.1f);
    EXPECT_LT(peak, 1.5f);
}

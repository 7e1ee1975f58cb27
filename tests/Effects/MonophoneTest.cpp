/*
 * Synthesizes tones of known pitch, plays them through the "voice" algorithm and measures pitch,
 * level, timing and resonance in the result. The generators return interleaved stereo; Play, or a
 * CPlayback kept across several settings, renders it, and Channel cuts a time window from one side
 * for the measuring functions. Windows into the output are in output seconds, so an event at
 * source time t is looked for at t / tempo. Tests that need automation curves put them in the
 * fixture's standIn before they call Play.
 */
#include "Support/Voices.h"
#include "Support/Windows/StretchFixture.h"

#include <algorithm>
#include <complex>
#include <numeric>

namespace
{
constexpr int kRate = 44100;

/// The right channel is half as loud.
TStereo InStereo(const std::vector<float>& mono)
{
    // Left and right samples alternate, so an index into a TStereo is twice the frame number, plus
    // one for the right side.
    TStereo stereo;
    for (const float sample : mono)
        stereo.insert(stereo.end(), {sample, sample / 2});
    return stereo;
}

TStereo Sawtooth(double hertz, double seconds, int rate = kRate)
{
    return InStereo(TVoice{.pitch = SteadyPitch(hertz), .lastPartial = 20, .sampleRate = rate}.Render(seconds));
}

/// Pulses of 150 Hz through a resonance at 1 kHz.
TStereo Vowel(double seconds)
{
    std::vector<float> mono(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < mono.size(); ++i)
    {
        // 44100 / 150 is exactly 294 frames, so the pulses repeat without jitter. Each one has
        // decayed to exp(-4), about 2 %, when the next restarts the sine at phase zero.
        const double sincePulse = static_cast<double>(i % (kRate / 150)) / kRate;
        mono[i] =
            static_cast<float>(0.6 * std::exp(-600 * sincePulse) * std::sin(2 * std::numbers::pi * 1000 * sincePulse));
    }
    return InStereo(mono);
}

/// The frequency of the first lag at which the signal repeats nearly as well as at any.
double Fundamental(std::span<const float> mono, int rate = kRate)
{
    // The longest lag sets the lowest pitch found, 45 Hz. At 44100 Hz it is 980 samples, and the
    // signal must be longer than 982, or the unsigned subtraction below wraps round.
    const int longest = rate / 45;
    const std::span window = mono.first(std::min<size_t>(mono.size() - longest - 2, 4 * longest));
    // Two entries more than the longest lag, because the search also reads the neighbour at lag +
    // 1.
    std::vector<double> distance(longest + 2);
    for (size_t lag = 0; lag < distance.size(); ++lag)
        for (size_t i = 0; i < window.size(); ++i)
            distance[lag] += (window[i] - mono[i + lag]) * (window[i] - mono[i + lag]);

    const double mean = std::reduce(distance.begin(), distance.end()) / static_cast<double>(distance.size());
    // Short lags are left out of the minimum because lag 0 matches perfectly. The upper half still
    // holds a period, or a multiple of one, for pitches from 45 Hz up. The margin of 5 % of the
    // mean lets a first period pass that fits slightly worse than a later one.
    const double close = *std::min_element(distance.begin() + longest / 2, distance.end()) + 0.05 * mean;
    for (int lag = rate / 1000; lag <= longest; ++lag)
    {
        const double before = distance[lag - 1];
        const double after = distance[lag + 1];
        // The vertex of a parabola through the three distances gives a fraction of a sample:
        // distances 4, 1, 2 put it at lag + 2 / 8, a quarter of a sample later. Whole lags alone
        // would be too coarse for a tolerance of 10 cents at high pitches.
        if (distance[lag] <= std::min({close, before, after}))
            return rate / (lag + (before - after) / (2 * (before + after - 2 * distance[lag])));
    }
    return 0;
}

/// The amplitude of the partial at that frequency.
double Partial(std::span<const float> mono, double hertz)
{
    // Correlates with a rotating phasor, so the phase of the partial does not matter. The rate is
    // fixed at kRate: signals of other rates would be measured at the wrong frequency.
    std::complex<double> sum;
    for (size_t i = 0; i < mono.size(); ++i)
        sum += std::polar(1.0, 2 * std::numbers::pi * hertz * static_cast<double>(i) / kRate) * double{mono[i]};
    return 2 * std::abs(sum) / static_cast<double>(mono.size());
}

/// The centre of the power of the partials up to 3 kHz.
double Resonance(std::span<const float> mono, double fundamental)
{
    double weighted = 0;
    double total = 0;
    // Only multiples of the fundamental are sampled, so the caller must pass the pitch after
    // shifting. At 150 Hz that makes 19 partials, up to 2850 Hz.
    for (double hertz = fundamental; hertz < 3000; hertz += fundamental)
    {
        const double power = std::pow(Partial(mono, hertz), 2);
        weighted += power * hertz;
        total += power;
    }
    return weighted / total;
}

double Shifted(double hertz, double semitones)
{
    return hertz * std::exp2(semitones / 12);
}

class Monophone : public CStretchFixture
{
protected:
    // Checks pitch, level and stereo balance of a stretched sawtooth in one go. At tempo 2 the 1.2
    // s of input last 0.6 s, which still covers the window from 0.3 to 0.5 s.
    void ExpectSawtooth(double hertz, const TStretch& stretch, int rate = kRate)
    {
        SCOPED_TRACE(testing::Message() << hertz << " Hz at " << rate << ", " << stretch);
        const TStereo input = Sawtooth(hertz, 1.2, rate);
        const TStereo output = Play(input, stretch, rate);
        const std::vector<float> left = Channel(output, 0, 0.3, 0.5, rate);
        EXPECT_NEAR(Cents(Fundamental(left, rate), Shifted(hertz, stretch.pitch)), 0, 10);
        // An octave down the grains no longer overlap, and their fades leave 3/8 of the power.
        const double gainDb = LevelDb(left) - LevelDb(Channel(input, 0, 0.3, 0.5, rate));
        // 10 log10(3/8) is -4.26 dB.
        EXPECT_NEAR(gainDb, stretch.pitch == -12 ? -4.26 : 0, stretch.pitch == -12 ? 2 : 4);
        // The right side was made half as loud, and 20 log10(2) is 6.02 dB; a change here means
        // that the channels were treated differently.
        EXPECT_NEAR(LevelDb(left) - LevelDb(Channel(output, 1, 0.3, 0.5, rate)), 6.02, 0.05);
    }
};

using MonophoneSlow = Monophone;
} // namespace

TEST_F(Monophone, ReturnsItsInputAtNeutralSettings)
{
    const TStereo input = Sawtooth(173, 0.7);
    // Automation, though it has no curve, keeps the effect from being passed over as idle.
    const TStereo output = Play(input, {.algorithm = "voice", .parameters = {{ParameterId::Automation, 1}}});
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR(output[i], input[i], 1e-4) << i;
}

TEST_F(Monophone, MovesTheResonanceOnlyWhenAskedTo)
{
    struct TCase
    {
        float pitch;
        float correction;
        float formant;
        double resonanceSemitones;
    };
    // The untouched vowel is measured in the same way as the output, so that any bias of the power
    // centre cancels out.
    const double resonance = Resonance(Channel(Vowel(0.4), 0, 0.3, 0.4), 150);
    // In order: a shift by 7 with correction leaves the resonance in place, without correction it
    // carries it along, and a formant shift of 5 moves it by 5 whatever the pitch does.
    for (const TCase& test : {TCase{7, 1, 0, 0}, {7, 0, 0, 7}, {1, 1, 5, 5}})
    {
        const TStretch stretch{
            .algorithm = "voice",
            .pitch = test.pitch,
            .parameters = {{ParameterId::FormantCorrection, test.correction}, {ParameterId::Formant, test.formant}}};
        const std::vector<float> left = Channel(Play(Vowel(0.6), stretch), 0, 0.3, 0.4);
        const double fundamental = Shifted(150, test.pitch);
        EXPECT_NEAR(Cents(Fundamental(left), fundamental), 0, 10) << stretch;
        // The partials sample the resonance at other frequencies after a shift, hence 10 %. That
        // is about 1.7 semitones, well below the 5 or 7 that the cases tell apart.
        EXPECT_NEAR(Resonance(left, fundamental) / Shifted(resonance, test.resonanceSemitones), 1, 0.1) << stretch;
    }
}

TEST_F(Monophone, StartsAtTheLevelThatItGoesOnAt)
{
    // The detector's first marks lie a period or more apart, where those that follow find the tone's own: a mark laid
    // again there must not rise under the grains before it.
    struct TCase
    {
        int rate;
        float tempo;
        float pitch;
    };
    for (const TCase& test : {TCase{22050, 0.5f, 0}, {96000, 0.5f, -5}, {44100, 1.25f, -5}, {44100, 0.5f, 3}})
    {
        const TStretch stretch{"voice", test.tempo, test.pitch};
        const TStereo output = Play(StereoTones(440, 440, 1, test.rate), stretch, test.rate);
        const auto peak = [&](double from, double to) {
            float most = 0;
            for (const float sample : Channel(output, 0, from, to, test.rate))
                most = std::max(most, std::abs(sample));
            return most;
        };
        // The later window is the settled level. At tempo 1.25 the second of input lasts 0.8 s, so
        // the window still lies within the tone.
        EXPECT_LT(peak(0, 0.1), 1.1f * peak(0.3, 0.6)) << test.rate << " Hz, " << stretch;
    }
}

TEST_F(MonophoneSlow, ChangesTempoAndPitchIndependently)
{
    // Upward shifts run with 16-bit samples and the others with float, so both layouts are covered
    // without doubling the 45 combinations.
    for (const double hertz : {100, 187, 400})
        for (const float tempo : {0.5f, 0.8f, 2.0f})
            for (const float pitch : {-12.0f, -5.0f, 0.0f, 3.0f, 12.0f})
                ExpectSawtooth(hertz, {"voice", tempo, pitch, pitch > 0 ? Layout::ShortStereo : Layout::FloatStereo});

    for (const int rate : {8000, 22050, 96000, 192000})
        ExpectSawtooth(100, {"voice", 1.3f, 4}, rate);
    for (const float version : {0.0f, 1.0f})
        ExpectSawtooth(220,
                       {.algorithm = "voice", .pitch = 4, .parameters = {{ParameterId::DetectorVersion, version}}});
}

TEST_F(MonophoneSlow, SoundsTheSameInBlocksOfAnyLength)
{
    const TStereo input = Sawtooth(140, 1.5);
    const TStereo expected = Play(input, {"voice", 0.8f, 3});
    for (const int blockFrames : {64, 1000, 8192})
    {
        const TStereo output =
            Play(input, {.algorithm = "voice", .tempo = 0.8f, .pitch = 3, .blockFrames = blockFrames});
        // The samples are interleaved, so kRate * 2 of them are the first second of output.
        for (size_t i = 0; i < kRate * 2; ++i)
            ASSERT_NEAR(output[i], expected[i], 0.01) << i << " in blocks of " << blockFrames;
    }
}

TEST_F(MonophoneSlow, StartsNotesAtTheirStretchedTimesAndStopsAtTheEndOfTheData)
{
    constexpr int kNotes = 20;
    constexpr int kApart = 30011;
    TStereo input(2 * (kNotes + 2) * kApart);
    // Slot 0 stays silent, and one note more than expected is written. Note 21 starts at frame
    // 630231, behind the end marker at 610220, so hearing it would give 21 onsets.
    for (int note = 1; note <= kNotes + 1; ++note)
        std::ranges::copy(Sawtooth(100 + 15 * note, 0.4), input.begin() + 2 * note * kApart);
    host::CSource source({input, 2, kRate});
    // The marker falls 10000 frames into note 20, which lasts 17640, so the output has to stop in
    // the middle of a sounding note.
    const int64_t dataEnd = kNotes * kApart + 10000;
    source.markers = {{dataEnd, "Data end"}};

    for (const float tempo : {0.5f, 0.8f, 2.0f})
    {
        const std::vector<float> left =
            Channel(Play(source, {"voice", tempo, 2}), 0, 0, source.audio.Seconds() / tempo - 0.01);
        const std::vector<int64_t> onsets = FindOnsets(left, 0.15f, 3000);
        ASSERT_EQ(std::ssize(onsets), kNotes) << tempo;
        for (int note = 1; note <= kNotes; ++note)
            EXPECT_NEAR(onsets[note - 1], note * kApart / tempo, 0.03 * kRate) << tempo;

        // Searching backwards, rend() - last counts the frames up to and including the last one
        // that is not zero. At tempo 0.5 it should be near 1220440.
        const auto last = std::find_if(left.rbegin(), left.rend(), [](float sample) { return sample != 0; });
        EXPECT_NEAR(left.rend() - last, dataEnd / tempo, 0.01 * kRate) << tempo;
    }
}

TEST_F(MonophoneSlow, GoesOnFromTheSamePlaceWhenTempoAndAlgorithmChange)
{
    // The pitch tells the source time: it rises by an octave in eight seconds.
    const TVoice glide{[](double seconds) { return 150 * std::exp2(seconds / 8); }, 1, 20};
    host::CSource source({InStereo(glide.Render(8)), 2, kRate});
    const host::CTimeChain chain = MakeChain({"voice", 1.002f});
    // One playback serves all the settings, so that each change happens in a running stream.
    host::CPlayback playback(chain.Chain(), source);

    double sourceSeconds = 0;
    for (const auto& [algorithm, tempo] : {std::pair{AlgorithmId::Monophone, 1.002f},
                                           {AlgorithmId::Monophone, 3.0f},
                                           {AlgorithmId::Monophone, 0.4f},
                                           {AlgorithmId::Standard, 1.5f},
                                           {AlgorithmId::Monophone, 1.5f}})
    {
        chain.Set(ParameterId::Algorithm, static_cast<float>(algorithm));
        chain.Set(ParameterId::Tempo, tempo);
        const TStereo output = playback.Render(kRate / 2).samples;
        // Inverts the glide: a pitch of 150 * 2^(1/8) Hz, about 163.6, means one second into the
        // source. The window is short because the pitch moves while it is measured.
        const double found = 8 * std::log2(Fundamental(Channel(output, 0, 0.28, 0.345)) / 150);
        EXPECT_NEAR(found, sourceSeconds + 0.3 * tempo, 0.15) << tempo;
        // Checks the whole half second, including the moment of the change, for a dropout.
        EXPECT_GT(LowestLevelDb(Channel(output, 0, 0, 0.5), 600), -7) << tempo;
        // Half a second of output uses up 0.5 * tempo seconds of source, so the expected starts
        // are 0, 0.501, 2.001, 2.201 and 2.951 s.
        sourceSeconds += 0.5 * tempo;
    }
}

TEST_F(MonophoneSlow, FollowsAnAutomationRamp)
{
    // The curve rises by 12 semitones over 4 s of source, 3 per second.
    standIn.automation.curves[0] = {{0, 0}, {4 * kRate, 12}};
    const TStereo output =
        Play(Sawtooth(150, 4), {.algorithm = "voice",
                                .tempo = 0.8f,
                                .parameters = {{ParameterId::Automation, 1}, {ParameterId::AutomationSmoothing, 0}}});
    for (const double seconds : {0.5, 2.0, 4.5})
    {
        const double found = Fundamental(Channel(output, 0, seconds - 0.02, seconds + 0.045));
        // The curve follows source time: 2 s into the output is 1.6 s into the source at tempo
        // 0.8, which asks for 4.8 semitones.
        EXPECT_NEAR(Cents(found, Shifted(150, 3 * 0.8 * seconds)), 0, 30) << seconds;
    }
}

TEST_F(MonophoneSlow, AddsHarmonizerVoicesWithAutomationOnly)
{
    // Three curves are set but two voices are asked for, so the one at 10 semitones must stay
    // silent.
    standIn.automation.curves[2] = {{0, 4}};
    standIn.automation.curves[3] = {{0, 7}};
    standIn.automation.curves[4] = {{0, 10}};
    TStretch stretch{.algorithm = "voice",
                     .parameters = {{ParameterId::HarmonizerVoices, 2}, {ParameterId::HarmonizerOffset, 1}}};
    const auto sounds = [](const TStereo& output, double semitones, double from) {
        return Partial(Channel(output, 0, from, from + 0.3), Shifted(200, semitones)) > 0.03;
    };
    EXPECT_FALSE(sounds(Play(Sawtooth(200, 2), stretch), 4, 1.5));

    stretch.parameters.push_back({ParameterId::Automation, 1});
    const TStereo chord = Play(Sawtooth(200, 2), stretch);
    EXPECT_TRUE(sounds(chord, 0, 1.5) && sounds(chord, 4, 1.5) && sounds(chord, 7, 1.5));
    EXPECT_FALSE(sounds(chord, 10, 1.5));

    // The first voice comes the whole offset late, the second half of it.
    EXPECT_TRUE(sounds(chord, 7, 0.65));
    // With an offset of 1 s the voice at 7 semitones enters at 0.5 s and the one at 4 at 1 s. The
    // window from 0.65 to 0.95 s lies between the two entries, and the one from 0.15 to 0.45 s
    // before both.
    EXPECT_FALSE(sounds(chord, 4, 0.65) || sounds(chord, 7, 0.15));
}

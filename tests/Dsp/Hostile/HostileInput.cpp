/*
 * Produces the audio, markers, pitch curves and parameter values that strain the effects, and one
 * clean tone to compare against. The random choices are drawn from the caller's dice, so adding,
 * removing or moving a draw changes what follows from the same seed. Sources come back complete
 * with markers, looping and type.
 */
#include "HostileInput.h"

#include <TempoPitch/TimeParameters.h>

#include <limits>
#include <numbers>

namespace
{
using TLimits = std::numeric_limits<float>;
using TSignal = float (*)(CDice& dice, int frame);

float Tone(int frame)
{
    constexpr int kPeriod = 100;
    // Taking the frame modulo the period keeps the angle below one turn, so precision does not
    // fade with time. Frame 25 gives the peak of 0.5.
    return 0.5f * std::sin(2 * std::numbers::pi_v<float> * static_cast<float>(frame % kPeriod) / kPeriod);
}

// Functions of the frame number, so that they need no state. The slow square wave is -1 for frames
// 0 to 49 and 1 for 50 to 99; the bursts fill 400 of every 9000 frames.
constexpr TSignal kSignals[] = {
    [](CDice& dice, int) { return dice.Uniform(-1.0f, 1.0f); },
    [](CDice&, int) { return 1.0f; },
    [](CDice&, int) { return 0.0f; },
    [](CDice&, int frame) { return frame / 50 % 2 ? 1.0f : -1.0f; },
    [](CDice&, int frame) { return frame % 2 ? 1.0f : -1.0f; },
    [](CDice& dice, int) { return TLimits::denorm_min() * static_cast<float>(dice.Between(-999, 999)); },
    [](CDice& dice, int frame) { return frame % 9000 < 400 ? dice.Uniform(-1.0f, 1.0f) : 0.0f; },
    [](CDice&, int frame) { return Tone(frame); },
};

std::vector<host::TSourceMarker> MakeMarkers(CDice& dice, int frames)
{
    std::vector<host::TSourceMarker> markers;
    const int largestGap = dice.Of({3, 300, 20000});
    const int count = dice.Of({0, 1, 10, 300});
    // The loop ends by count and not by length, so markers may lie beyond the audio. A gap of 0
    // puts several on one frame.
    for (int64_t frame = 0; std::ssize(markers) < count; frame += dice.Between(0, largestGap))
        markers.push_back({frame, dice.OneIn(20) ? dice.Of({"Loop end", "Bar", "Quar", "Verse"}) : "Beat"});

    if (dice.OneIn(4))
        markers.push_back({dice.Between(0, frames), "Data end"});
    // The end marker was appended at a random frame, so the list needs sorting; a stable sort
    // keeps the order of markers that share a frame.
    std::ranges::stable_sort(markers, {}, &host::TSourceMarker::frame);
    return markers;
}
} // namespace

host::CSource MakeHostileSource(CDice& dice, int sampleRate, bool finite)
{
    host::TAudio audio{{}, 2, sampleRate};
    const int frames = dice.Of({1, 1000, 30000});
    const TSignal left = dice.From(kSignals);
    // Usually both channels use one generator, but noise still differs between them because each
    // sample draws anew.
    const TSignal right = dice.OneIn(4) ? dice.From(kSignals) : left;
    for (int frame = 0; frame < frames; ++frame)
        audio.samples.insert(audio.samples.end(), {left(dice, frame), right(dice, frame)});
    // Picks may hit the same sample again, so 1000 is the most that can be spoilt. A source of one
    // frame has just two samples.
    for (int spoilt = finite ? 0 : dice.Of({1, 1000}); spoilt > 0; --spoilt)
        dice.From(audio.samples) = dice.Of({TLimits::quiet_NaN(), TLimits::infinity(), -TLimits::infinity()});

    host::CSource source(std::move(audio));
    source.markers = MakeMarkers(dice, frames);
    source.looped = !dice.OneIn(3);
    source.type = dice.Of({SourceType::Object, SourceType::Object, SourceType::Track});
    return source;
}

host::CSource MakeCleanSource(int sampleRate)
{
    host::TAudio audio{{}, 2, sampleRate};
    // 1000 frames are ten whole periods of the tone, so the loop closes without a jump.
    for (int frame = 0; frame < 1000; ++frame)
        audio.samples.insert(audio.samples.end(), 2, Tone(frame));

    host::CSource source(std::move(audio));
    source.looped = true;
    return source;
}

host::TCurve MakeHostileCurve(CDice& dice)
{
    host::TCurve curve;
    const float reach = dice.Of({3.0f, 24.0f, 1000.0f});
    // The chance to stop comes before the first point, so a quarter of the curves are empty; the
    // average is three points. Steps of at least 1 keep the frames strictly ascending.
    for (int64_t frame = 0; !dice.OneIn(4); frame += dice.Between(1, 20000))
        curve.push_back({frame, dice.OneIn(30) ? TLimits::quiet_NaN() : dice.Uniform(-reach, reach)});
    return curve;
}

void SetHostileParameter(CDice& dice, IAudioEffect& effect)
{
    const int count = effect.GetParameterCount();
    // With no parameters there is no index to draw below.
    if (count == 0)
        return;

    // The three that change the most get half of the attention.
    const int id = dice.OneIn(2) ? dice.Of({ParameterId::Tempo, ParameterId::Pitch, ParameterId::Algorithm})
                                 : effect.GetParameterID(dice.Between(0, count - 1));
    // The drawn ID may be one that this effect lacks; these values then serve as its range if the
    // call leaves them alone.
    float low = 0.0f;
    float high = 1.0f;
    float usual = 0.0f;
    effect.GetParameterRangeByID(id, &low, &high, &usual);

    float value = dice.Of({low, high, usual, dice.Uniform(low, high), std::round(dice.Uniform(low, high)),
                           usual + dice.Uniform(-0.5f, 0.5f), usual + dice.Uniform(-0.002f, 0.002f)});
    // One value in five is replaced by one at zero, outside the range, or not an ordinary number
    // at all.
    if (dice.OneIn(5))
        value = dice.Of({0.0f, low - 1, high + 1, high * 100, 1e30f, -1e30f, TLimits::denorm_min(), TLimits::infinity(),
                         -TLimits::infinity(), TLimits::quiet_NaN()});

    const bool notify = !dice.OneIn(4);
    effect.SetParameterValueByID(id, value, notify, dice.OneIn(4));
}

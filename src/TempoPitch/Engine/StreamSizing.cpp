#include "TempoPitch/Engine/StreamSizing.h"

#include <algorithm>
#include <cmath>

namespace
{
/// What the ring keeps behind the play position, for grains that reach back and for reads beyond the look-ahead.
constexpr int kHistoryFrames = 50000;
constexpr int kLargestSizeClass = 100;
constexpr int kLargestCount = 1 << 20;

/// The tempos from `inner` (exclusive) to `outer` times faster or slower than the source.
struct TTempoBand
{
    float inner;
    float outer;
    int sizeClass;

    bool Contains(float tempo) const
    {
        const float distance = std::max(tempo, 1.0f / tempo);
        return distance > inner && distance <= outer;
    }
};

constexpr TTempoBand kTempoBands[] = {{4.0f, INFINITY, 5}, {2.0f, 4.0f, 2}, {0.0f, 2.0f, 1}};

/// Beyond an octave either way, a pitch shift needs the larger size class.
constexpr float kNearPitchSemitones = 12.0f;

bool IsFarPitch(float pitch)
{
    return std::abs(pitch) > kNearPitchSemitones;
}

void UpdateSizeClass(CAsynchFillContext& context)
{
    const bool shiftsPitch = context.engineMode != EngineMode::GrainResampling;
    const bool farPitch = shiftsPitch && IsFarPitch(context.pitch);
    const bool pitchChanged = shiftsPitch && farPitch != IsFarPitch(context.sizingPitch);
    context.pitchClass = farPitch ? 2 : 1;

    const auto crossed = std::ranges::find_if(kTempoBands, [&](const TTempoBand& band) {
        return band.Contains(context.tempo) != band.Contains(context.sizingTempo);
    });
    if (crossed != std::ranges::end(kTempoBands))
        context.sizeClass = crossed->sizeClass * (pitchChanged ? context.pitchClass : 1);
    else if (pitchChanged)
        context.sizeClass = std::clamp(farPitch ? context.sizeClass * 2 : context.sizeClass / 2, 1, kLargestSizeClass);
    else
        return;

    context.sizingTempo = context.tempo;
    if (pitchChanged)
        context.sizingPitch = context.pitch;
}
} // namespace

void ResetSizing(CAsynchFillContext& context)
{
    context.sizingValue = context.sizingValueUsed = 0;
    context.sizingPitch = 0.0f;
    context.sizingTempo = 1.0f;
    context.pitchClass = context.sizeClass = 1;
    context.ringFrames = 0;
}

void SizeStream(CAsynchFillContext& context, const TEngineSettings& settings, int blockFrames)
{
    UpdateSizeClass(context);
    context.leadFrames = settings.leadFrames;
    context.mainFrames = settings.mainFrames;

    // Size class 1 covers tempos up to 2.
    const int inputFrames = blockFrames * std::max(2 * context.sizeClass, static_cast<int>(std::ceil(context.tempo)));
    const int count = context.countCallback ? std::clamp(context.countCallback(), 0, kLargestCount) : 0;
    const int needed = context.leadFrames + context.mainFrames + 2 * inputFrames + count + kHistoryFrames;
    context.ringFrames = context.ringFramesUsed = std::max(context.ringFrames, needed);
}

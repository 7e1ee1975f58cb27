/*
 * Plays sources through a time chain set up from a TStretch and measures how its clock runs.
 * ClockSource writes the time into the samples, HeardSeconds reads it back from the output, and
 * MeasureClock compares its advance from block to block with the pace asked for. MakeChain and the
 * two Play overloads turn a case into output.
 */
#include "Support/Windows/StretchFixture.h"

#include <algorithm>
#include <cmath>

std::ostream& operator<<(std::ostream& stream, const TStretch& stretch)
{
    stream << stretch.algorithm << ", tempo " << stretch.tempo << ", pitch " << stretch.pitch << ", layout "
           << stretch.layout << ", blocks of " << stretch.blockFrames;
    for (const auto& [id, value] : stretch.parameters)
        stream << ", " << id << "=" << value;
    return stream;
}

host::CSource ClockSource(int rate)
{
    host::CSource source({{}, 2, rate});
    // The right channel climbs from 0 to almost 0.5 over 30 seconds, while the left stays at 0.5
    // as a reference.
    for (int i = 0; i < 30 * rate; ++i)
        source.audio.samples.insert(source.audio.samples.end(), {0.5f, static_cast<float>(i / (60.0 * rate))});
    return source;
}

double HeardSeconds(std::span<const float> frames)
{
    // Dividing by the left channel cancels any gain common to both: 0.25 over 0.5 is 15 seconds.
    // Reads the last frame, in which the left must not be silent.
    return 30.0 * frames.back() / frames[frames.size() - 2];
}

TClockErrors MeasureClock(std::span<const float> output, int blockFrames, double pace, double from, int rate)
{
    TClockErrors errors;
    const auto samples = static_cast<size_t>(2 * blockFrames);
    const auto first = static_cast<size_t>(std::llround(from * rate / blockFrames));
    // Starts at block 1 at the earliest, as each block is compared with the one before. A part of
    // a block at the end is left out.
    for (size_t block = std::max<size_t>(first, 1); (block + 1) * samples <= output.size(); ++block)
    {
        // With a pace of 2, a block of 441 frames at 44100 should move the heard time on by 0.02
        // s.
        const double jump = HeardSeconds(output.subspan(block * samples, samples)) -
                            HeardSeconds(output.subspan((block - 1) * samples, samples)) - pace * blockFrames / rate;
        // The signed errors add up, so a jump forward and an equal one back cancel in the drift
        // but still show in largestJump.
        errors.drift += jump;
        if (std::abs(jump) > std::abs(errors.largestJump))
            errors.largestJump = jump;
    }
    return errors;
}

bool EndsBeforeBlockAt(int64_t frames, double seconds, int blockFrames, int rate)
{
    // Rounds to the nearest whole block: 1 second at 44100 in blocks of 1000 gives 44 blocks, so
    // 44000 frames.
    return frames == std::llround(seconds * rate / blockFrames) * blockFrames;
}

void PutResampleFirst(IAudioEffect& container)
{
    IAudioEffect* resample = container.FindEffect(EffectId::Resample, FindFlag::ExistingOnly);
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_GE(container.SwapEffects(container.GetEffectAt(0), resample), AE_OK);
    ASSERT_EQ(container.GetEffectAt(0), resample);
}

host::CTimeChain CStretchFixture::MakeChain(const TStretch& stretch)
{
    host::CTimeChain chain(module, standIn, host::FindAlgorithm(stretch.algorithm));
    chain.Set(ParameterId::Tempo, stretch.tempo);
    if (stretch.pitch != 0.0f)
        chain.Set(ParameterId::Pitch, stretch.pitch);
    // Set last, so an entry here is applied after the tempo and pitch above.
    for (const auto& [id, value] : stretch.parameters)
        chain.Set(id, value);
    return chain;
}

TStereo CStretchFixture::Play(host::CSource source, const TStretch& stretch, double seconds)
{
    const host::CTimeChain chain = MakeChain(stretch);
    host::CPlayback playback(chain.Chain(), source,
                             {stretch.layout, stretch.layout, stretch.announcesBlock ? stretch.blockFrames : 0});
    // 0 stands for the whole source at its new length: 30 seconds at tempo 2 play for 15.
    if (seconds == 0.0)
        seconds = source.audio.Seconds() / stretch.tempo;
    return playback.Render(std::llround(seconds * source.audio.sampleRate), stretch.blockFrames).samples;
}

TStereo CStretchFixture::Play(TStereo samples, const TStretch& stretch, int rate)
{
    return Play(host::CSource({std::move(samples), 2, rate}), stretch);
}

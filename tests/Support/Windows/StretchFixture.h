#pragma once

#include "Support/Stereo.h"
#include "Support/Windows/ModuleFixture.h"
#include "host/Playback.h"
#include "host/TimeChain.h"

#include <TempoPitch/TimeParameters.h>

/// What a source is played with.
struct TStretch
{
    const char* algorithm;
    float tempo = 1.0f;
    float pitch = 0.0f;
    TSampleLayout layout = Layout::FloatStereo;
    std::vector<std::pair<int, float>> parameters{};
    int blockFrames = 512;
    bool announcesBlock = true;
};

std::ostream& operator<<(std::ostream& stream, const TStretch& stretch);

/// A source whose frames tell which they are, whatever the gain: the left channel is constant, and the right one rises
/// to meet it in 30 s.
host::CSource ClockSource(int rate = 44100);

/// The second of `ClockSource` that the last frame of `frames` lets hear.
double HeardSeconds(std::span<const float> frames);

/// How far the output of `ClockSource` strays from the source's time, in seconds.
struct TClockErrors
{
    double largestJump = 0; ///< In one block: source skipped, or played again when below 0.
    double drift = 0;       ///< All jumps together.
};

/// Each block of `blockFrames` is to move the source on by `pace` times its length. Blocks before `from` seconds of
/// output are not measured.
TClockErrors MeasureClock(std::span<const float> output, int blockFrames, double pace, double from, int rate = 44100);

/// Whether output of that many frames ends where the block of `blockFrames` that holds `seconds` begins.
bool EndsBeforeBlockAt(int64_t frames, double seconds, int blockFrames, int rate = 44100);

/// Swaps the container's resample member to the front, as a host that inserts the members in another order leaves it.
void PutResampleFirst(IAudioEffect& container);

/// A test that plays audio through the built DLL as a host does: the container in a chain, fed by a source.
class CStretchFixture : public CModuleFixture
{
protected:
    /// A chain with the algorithm and the parameters set.
    host::CTimeChain MakeChain(const TStretch& stretch);

    /// The first `seconds` of output; by default as long as the source is when stretched.
    TStereo Play(host::CSource source, const TStretch& stretch, double seconds = 0.0);
    TStereo Play(TStereo samples, const TStretch& stretch, int rate = 44100);
};

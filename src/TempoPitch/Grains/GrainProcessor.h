#pragma once

#include "TempoPitch/Engine/InputRing.h"

/// A piece of the source and where it goes. Positions and lengths count stereo frames.
struct TGrainRecord
{
    int64_t srcStart;
    int64_t outStart;
    int length;
    int fadeIn = 0;
    int fadeOut = 0;
};

/// Fades a grain in and out linearly. Grains whose fades lie on each other add up to a gain of 1, also when a grain is
/// so short that its own two fades overlap.
void ApplyFades(std::span<float> samples, int fadeIn, int fadeOut);

/// Cuts grains from the input and adds them up in the output that lies ahead.
class CGrainProcessor
{
public:
    explicit CGrainProcessor(CInputRing& input) : m_input(input) {}

    CInputRing& Input() const { return m_input; }

    /// The output position of the next frame that `MixGrains` hands out.
    int64_t Position() const { return m_position; }

    /// Frames of the source, to be worked on in place. They last until the next grain is read or created.
    std::span<float> ReadGrain(int64_t srcStart, int frames);

    /// Adds frames to the output. Those that lie before `Position()` come too late and are dropped.
    void AddGrain(int64_t outStart, std::span<const float> samples);

    /// Reads, fades and adds a grain.
    void CreateGrain(const TGrainRecord& grain);

    /// Fades out what has been added so far over `frames` frames from `outStart` on, and drops what comes after.
    void FadeOutGrains(int64_t outStart, int frames);

    /// Hands out the next frames. Every grain that starts among them must have been added.
    void MixGrains(std::span<float> output);

private:
    /// The sums of the next `frames` output frames; silent as far as no grain has reached.
    std::span<float> Ahead(int64_t frames);

    CInputRing& m_input;
    CBuffer<float> m_grain;

    int64_t m_position = 0;
    CBuffer<float> m_sums;
    size_t m_first = 0; ///< The sums from `m_position` on are the `m_count` values from this index on.
    size_t m_count = 0;
};

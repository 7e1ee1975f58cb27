#pragma once

#include <cstdint>
#include <span>

/// A fade of any other shape is left out, frames and all.
enum class FadeShape
{
    Linear,
    RaisedCosine,
};

struct TFade
{
    float frames = 0;
    FadeShape shape = FadeShape::Linear;
};

/// A piece of a grain and where it goes, in frames.
struct TOverlapAdd
{
    int sourceOffset = 0;
    int length = 0;
    TFade fadeIn = {};
    TFade fadeOut = {};
    int targetOffset = 0;
    int extraOffset = 0; ///< Added to `sourceOffset`, unless the piece would then leave the source.
};

// Lay a piece of interleaved stereo into `target`: the fades are added to what is there, the middle replaces it.
// Fades that are longer than the piece are dropped. Frames outside either buffer are skipped.
void OverlapAddStereoFloat(std::span<const float> source, std::span<float> target, const TOverlapAdd& piece);
void OverlapAddStereoShort(std::span<const int16_t> source, std::span<int16_t> target, const TOverlapAdd& piece);

#pragma once

#include "Base/Buffer.h"

struct TCorrelation
{
    int size;            ///< Of the transform: a power of two.
    int count;           ///< The values in each window, at most `size`. Lags reach half as far either way.
    double lagScale = 1; ///< The answer is the lag divided by this.
};

/// The lag k at which first[i + k] is most like second[i], nearer lags being favoured. Each window holds `size` + 2
/// floats, zeros after its values, and is overwritten. Uses the shared FFT, and allocates only for `similarity`, which
/// becomes 0 for windows that match exactly and grows as they differ. Answers 0 for windows that are too short.
int CorrelateStereo(std::span<float> first, std::span<float> second, const TCorrelation& correlation,
                    double* similarity = nullptr);

/// Two windows of left plus right from one source. Keeping one between calls saves allocating it anew.
struct TFoldedWindows
{
    CBuffer<float> first;
    CBuffer<float> second;

    /// Takes `count` frames of interleaved stereo from each position on. False when a position is negative or within
    /// 1,024 frames of the end, and without memory.
    [[nodiscard]] bool Fold(std::span<const float> source, int firstFrame, int secondFrame,
                            const TCorrelation& correlation);
};

/// The same for two places of one stereo source; 0 when they cannot be folded.
int CorrelateStereo(std::span<const float> source, int firstFrame, int secondFrame, const TCorrelation& correlation,
                    TFoldedWindows& windows, double* similarity = nullptr);

/// Leaves in `second` the circular correlation: at k, the sum of first[i + k] times second[i].
[[nodiscard]] bool CorrelateCircularly(std::span<float> first, std::span<float> second, int size);

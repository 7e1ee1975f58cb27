#pragma once

#include <span>

struct TCorrelation
{
    int size;            ///< Of the transform: a power of two.
    int count;           ///< The values in each window, at most `size`. Lags reach half as far either way.
    double lagScale = 1; ///< The answer is the lag divided by this.

    bool IsValid() const { return count >= 1 && count <= size && lagScale > 0; }
};

/// The lag k at which first[i + k] is most like second[i], nearer lags being favoured. Each window holds `size` + 2
/// floats, zeros after its values, and is overwritten. Uses the shared FFT, and allocates only for `similarity`, which
/// becomes 0 for windows that match exactly and grows as they differ. Answers 0 for windows that are too short.
int CorrelateStereo(std::span<float> first, std::span<float> second, const TCorrelation& correlation,
                    double* similarity = nullptr);

/// Leaves in `second` the circular correlation: at k, the sum of first[i + k] times second[i].
[[nodiscard]] bool CorrelateCircularly(std::span<float> first, std::span<float> second, int size);

#pragma once

/// Streaming resamplers for interleaved stereo. A ratio is output frames for each input frame, and may change from
/// call to call without a seam. Neither delays: the first output frame lies on the first input frame.

#include <array>
#include <optional>
#include <span>

/// How far a call got. It stops when the input is used up or the output is full; offer the rest of the input again.
struct TResampled
{
    int consumed = 0;
    int produced = 0;
};

/// The gain of every resampled signal. The polyphase filter has it built in and the other ways apply it, so that the
/// level does not jump when the way of resampling changes.
inline constexpr float kResampledGain = 0.98f;

/// A smaller ratio, or one that is not a number, resamples nothing.
inline constexpr double kMinResampleRatio = 1.0 / 44100;

/// The first input frame at or after the last of that many output frames, the first of which lies at `time`.
int InputUpTo(double time, int outputFrames, double ratio);

/// Draws straight lines between the input frames.
class CLinearResampler
{
public:
    /// Forgets the stream.
    void Reset() { *this = {}; }
    /// Puts the next output frame on the next input frame.
    void ResetPositions() { m_time = 0; }

    /// Where the next output frame lies, in input frames from the next input frame.
    double NextTime() const { return m_time; }
    /// Takes over a stream: `history` ends with the frame before the next input frame, and `time` is above -1.
    void Resume(std::span<const float> history, double time);

    TResampled Process(std::span<const float> input, std::span<float> output, double ratio);
    /// With a ratio for each output frame, which says how far on the next one lies. Makes no more frames than that.
    TResampled Process(std::span<const float> input, std::span<float> output, std::span<const float> ratios);

    /// The input frames that suffice for that many output frames.
    int InputNeeded(int outputFrames, double ratio) const;

private:
    template <typename TStep>
    TResampled Interpolate(std::span<const float> input, std::span<float> output, TStep stepAfter);

    double m_time = 0; ///< Of the next output frame, in input frames from the next input frame; above -1.
    std::array<float, 2> m_previous{};
};

/// Filters with a Kaiser-windowed sinc that passes 0.95 of the lower Nyquist frequency, at a gain of `kResampledGain`.
/// It holds its buffers itself (about 80 KB) and never allocates.
class CPolyphaseResampler
{
public:
    /// The input frames on each side of an output frame, and so how far the input must be ahead of the output.
    static constexpr int kHalfLength = 64;

    /// Forgets the stream.
    void Reset();

    /// Where the next output frame lies, in input frames from the next input frame: about `kHalfLength` before it.
    double NextTime() const { return m_time - m_fill; }
    /// Takes over a stream: `history` holds more than `kHalfLength` frames and ends before the next input frame, and
    /// `time` is above -1.
    void Resume(std::span<const float> history, double time);

    /// Each new ratio below 1 rebuilds the filter, which takes about as long as 2,000 output frames.
    TResampled Process(std::span<const float> input, std::span<float> output, double ratio);

    /// The input frames that suffice for that many output frames.
    int InputNeeded(int outputFrames, double ratio) const;

private:
    static constexpr int kTaps = 2 * kHalfLength;
    /// The filter is tabulated at this many positions between two input frames, and interpolated between those.
    static constexpr int kPhases = 128;
    static constexpr int kCapacity = kTaps + 1024;

    using TFilter = std::array<std::array<float, kTaps>, kPhases + 1>;

    static const TFilter& KaiserWindow();
    void Design(float cutoff);
    int Absorb(std::span<const float> input);
    int Emit(std::span<float> output, double step);

    TFilter m_filter{};
    float m_cutoff = 0; ///< Of `m_filter`, as a share of the input's Nyquist frequency.
    std::array<float, kCapacity> m_left{};
    std::array<float, kCapacity> m_right{};
    int m_fill = kHalfLength;
    double m_time = kHalfLength; ///< Of the next output frame, as a position in the two buffers.
};

/// A resampling ratio that two whole sample rates with a small common multiple realise.
struct TRatePair
{
    double ratio; ///< Exactly the rates' quotient when they are standard rates, else within 1 / 44,100 of it.
    int sourceRate;
    int targetRate;
};

/// The pair of standard rates within 0.0001 of `ratio`, or else the next usable ratio above it. Nothing when there is
/// none, as for 0 and above 1,280: use the linear resampler then.
std::optional<TRatePair> SetUpRatio(double ratio);

/*
 * Runs pitch detection over one stream at a time. Both Process overloads hand CRun a reader, so
 * spans and rings take the same path, and they do nothing unless Init has succeeded. Without a
 * tracker each piece is analysed at once; with one, it stays queued until the tracker's count of
 * finished frames has passed it. Init makes a new CRun, so no queue, filter or mark state carries
 * over from an earlier run.
 */
#include "TempoPitch/Pitch/PitchEngine.h"

#include "Base/Samples.h"
#include "TempoPitch/Pitch/FundamentalFilter.h"
#include "TempoPitch/Pitch/InputGain.h"
#include "TempoPitch/Pitch/MarkScanner.h"
#include "TempoPitch/Pitch/PitchSmoother.h"
#include "TempoPitch/Pitch/Rapt/RaptTracker.h"

#include <cmath>
#include <new>
#include <optional>

namespace
{
// Marks are measured in samples, so a rate beyond these only costs accuracy.
constexpr int kLowestRate = 1000;
constexpr int kHighestRate = 768000;

constexpr int kOfflineQueueSamples = 170000;

/// Keeps powers and their sums finite and clear of the slow subnormal range.
float Tame(float sample)
{
    constexpr float kFaintest = 1e-6f;
    constexpr float kLoudest = 256 * kShortScale;
    // A NaN fails the comparison and becomes 0; an infinity is clamped like any other loud sample.
    return std::abs(sample) > kFaintest ? std::clamp(sample, -kLoudest, kLoudest) : 0;
}
} // namespace

/// Everything that belongs to one run. Input waits in a queue until the tracker has an estimate for it, then passes
/// the gain control into the history, from which the filter isolates the fundamental and the scanner marks it.
class CPitchEngine::CRun
{
public:
    CRun(int sampleRate, uint32_t options)
        : m_sampleRate(sampleRate), m_options(options), m_sizes(SizesFor(sampleRate, options)),
          m_gain(sampleRate, options), m_filter(m_sizes, sampleRate, options), m_scanner(m_sizes, options),
          m_smoother(sampleRate)
    {
    }

    [[nodiscard]] bool Allocate()
    {
        // The voicing decision looks back over the marks' whole lag.
        constexpr int kHistoryBlocks = 8;
        // Eight times a power of two is still a power of two, as CMonoRing demands.
        return m_history.Allocate(kHistoryBlocks * m_sizes.block) && m_filter.Allocate() &&
               (!(m_options & PitchOption::Rapt) || StartTracker());
    }

    /// Takes `frames` frames; `read(done, samples)` supplies those after the first `done`.
    template <typename TRead>
    void Process(int frames, int channels, float scale, int64_t basePosition, CAnalysisBlockStore& store, TRead read)
    {
        // Half a second at a time, so that the tracker's estimates are used before its ring overwrites them.
        for (int done = 0; done < frames;)
        {
            // Init clamps the rate to 1,000 or more, so a piece has at least one frame and the
            // loop moves on.
            const int piece = std::min(frames - done, m_sampleRate / 2);
            // Without memory the call ends here, and the frames from `done` on are not taken.
            if (!m_queue.Grow(m_queued + piece * channels, MemoryKind::Scratch))
                return;

            const std::span<float> samples = std::span(m_queue).subspan(m_queued, piece * channels);
            read(done, samples);
            for (float& sample : samples)
                sample = Tame(sample * scale);
            m_queued += piece * channels;
            m_largestBlock = std::max(m_largestBlock, piece);

            // The tracker answers a running total, from which the frames already analysed are
            // taken off: 30,000 less 22,050 leaves 7,950 to analyse. It reads the samples before
            // gain control, which acts on them only as they leave the queue.
            const int64_t ready = m_tracker ? m_tracker->ProcessBlock(samples, channels) - m_analysed : piece;
            if (ready > 0)
                AnalyseQueued(static_cast<int>(std::min<int64_t>(ready, m_queued / channels)), channels, basePosition,
                              store);
            done += piece;
        }
    }

private:
    bool StartTracker()
    {
        // Must come before the queue is allocated, since the queue's size depends on the tracker's
        // latency.
        if (!m_tracker.emplace().Init(m_sampleRate))
            return false;

        const int samples = m_options & PitchOption::Offline ? kOfflineQueueSamples : 2 * ScaleTo50kHz(m_sampleRate);
        return m_queue.Allocate(std::max(samples, 2 * m_tracker->GetLatency()), MemoryKind::Scratch);
    }

    void AnalyseQueued(int frames, int channels, int64_t basePosition, CAnalysisBlockStore& store)
    {
        // A burst from the tracker is cut into blocks no longer than the longest piece so far.
        // Process notes the current piece first, so the step is above 0.
        for (int done = 0; done < frames; done += m_largestBlock)
        {
            const int count = std::min(frames - done, m_largestBlock);
            AnalyseBlock(std::span(m_queue).subspan(done * channels, count * channels), channels, basePosition, store);
        }
        // Moves the samples still waiting to the front. The ranges may overlap, which std::copy
        // allows because the destination begins before the source.
        std::copy(m_queue.begin() + frames * channels, m_queue.begin() + m_queued, m_queue.begin());
        m_queued -= frames * channels;

        if ((m_options & PitchOption::GainControl) && (m_options & PitchOption::Regulariser))
            m_smoother.Process(store);
    }

    void AnalyseBlock(std::span<float> samples, int channels, int64_t basePosition, CAnalysisBlockStore& store)
    {
        if (m_options & PitchOption::GainControl)
            m_gain.ApplyInputGain(samples);

        // Steps by whole frames, so only the left channel enters the history, although the gain
        // has been applied to all channels.
        for (size_t left = 0; left < samples.size(); left += channels)
        {
            m_history[m_analysed++] = samples[left];
            if (m_analysed < m_filter.InputNeeded())
                continue;

            m_filter.Advance(m_history, m_tracker ? &*m_tracker : nullptr);
            // Scanning after each advance, not after the whole block, lets an unvoiced vote reach
            // the filter before its next frame.
            if (!m_scanner.Scan(m_filter.Output(), m_filter.OutputEnd(), {m_history, basePosition, store}))
                m_filter.Forget();
        }
    }

    const int m_sampleRate;
    const uint32_t m_options;
    // Declared before the filter and the scanner, because members are initialised in this order
    // and both constructors read it.
    const TPitchSizes m_sizes;

    // Interleaved and tamed, but not yet through the gain control.
    CBuffer<float> m_queue;
    int m_queued = 0; ///< In samples.
    int m_largestBlock = 0;
    std::optional<CRaptTracker> m_tracker;

    CInputGain m_gain;
    CMonoRing m_history;
    int64_t m_analysed = 0; ///< The frames that have entered the history.

    CFundamentalFilter m_filter;
    CMarkScanner m_scanner;
    CPitchSmoother m_smoother;
};

int ScaleTo50kHz(int count)
{
    // The double factor keeps the product from overflowing an int: 96,000 gives 108,844.
    return static_cast<int>(std::ceil(count * 50000.0 / 44100));
}

CPitchEngine::CPitchEngine() = default;
// Defined here, where CRun is complete, as std::unique_ptr needs for deleting it.
CPitchEngine::~CPitchEngine() = default;

TPitchSizes CPitchEngine::SizesFor(int sampleRate, uint32_t options)
{
    constexpr uint32_t kUndecimated = PitchOption::Offline | PitchOption::MedianPeriod;
    constexpr int kHopsPerFrame = 32;

    // Rounds to the nearest octave from 44.1 kHz: 48,000 gives 0 and a block of 4,096, 96,000
    // gives 1 and 8,192. The limit of -4 holds the block at 256 or more, so that even a quarter of
    // it leaves a hop of 2.
    const int octave = static_cast<int>(std::max(std::floor(0.5 + std::log2(sampleRate / 44100.0)), -4.0));
    const int block = 1 << (octave + 12);
    // Both options together are needed to switch decimation off; either alone still decimates by
    // 4.
    const int frame = (options & kUndecimated) == kUndecimated ? block : block / 4;
    return {block, frame, frame / kHopsPerFrame};
}

bool CPitchEngine::Init(int sampleRate, uint32_t options)
{
    // The old run is freed before the new one takes memory. After a failure no run is left.
    Release();
    m_run.reset(new (std::nothrow) CRun(std::clamp(sampleRate, kLowestRate, kHighestRate), options));
    if (m_run && !m_run->Allocate())
        Release();
    return m_run != nullptr;
}

bool CPitchEngine::Release()
{
    return std::exchange(m_run, nullptr) != nullptr;
}

void CPitchEngine::Process(std::span<const float> samples, int channels, int64_t basePosition,
                           CAnalysisBlockStore& store)
{
    if (!m_run)
        return;

    m_run->Process(static_cast<int>(samples.size()) / channels, channels, 1, basePosition, store,
                   [&](int done, std::span<float> piece) {
                       std::copy_n(samples.begin() + done * channels, piece.size(), piece.begin());
                   });
}

void CPitchEngine::Process(const CFrameRing& ring, int64_t position, int frames, int64_t basePosition,
                           CAnalysisBlockStore& store)
{
    if (!m_run)
        return;

    // The ring delivers stereo, and the scale brings it to the 16-bit range that the other
    // overload already expects.
    m_run->Process(frames, 2, kShortScale, basePosition, store,
                   [&](int done, std::span<float> piece) { ring.Read(position + done, piece); });
}

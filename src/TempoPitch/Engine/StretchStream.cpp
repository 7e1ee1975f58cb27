#include "Base/Samples.h"
#include "TempoPitch/Engine/StreamSizing.h"
#include "TempoPitch/Engine/StretchEngine.h"
#include "TempoPitch/Signal/Subnormals.h"
#include "TempoPitch/Signal/Vector.h"

#include <TempoPitch/Status.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>

namespace
{
/// A longer block is rendered in pieces, which bounds every buffer whatever the host asks for.
constexpr int kLongestPiece = 2048;

/// What the engine writes into `hostWord` for the sources before it.
constexpr int kHostWord = 120000;

/// After more neutral blocks than this in a row without an engine, the context says that none was reached.
constexpr int kNeutralRun = 10;

/// Whether the block leaves the audio as it is.
bool IsNeutralBlock(const CAsynchFillContext& context)
{
    const bool shiftsFormant = context.engineMode == EngineMode::Monophone && context.formant != 0.0f;
    return context.tempo == 1.0f && context.pitch == 0.0f && !shiftsFormant;
}

/// One block of a stream. The output's description is kept here because every pull overwrites it in the context.
class CStretchStream
{
public:
    CStretchStream(CAsynchFillContext& context, IStretchClient& client)
        : m_context(context), m_client(client), m_output(context.outputBuffer), m_shortSamples(context.shortSamples),
          m_bytes(m_output ? std::max(context.outputBytes, 0) : 0),
          m_frames(m_bytes / Layout::FrameBytes(m_shortSamples ? Layout::ShortStereo : Layout::FloatStereo))
    {
    }

    /// Produces the block and answers its number of samples. Throws `std::bad_alloc`.
    int Process()
    {
        const CFlushSubnormals flush;
        const double timeRatio = ClampRatios(m_context);
        CountNeutralBlock();
        if (!m_context.enginesAllocated)
            Prime();

        std::optional<TEngineSettings> settings = ConfigureMode(m_context, m_client, timeRatio);
        if (!settings)
        {
            // Nothing is rendered, and the host's buffer may hold anything.
            Silence();
            return 2 * m_frames;
        }

        settings->shortSamples = m_shortSamples;
        EnsureEngine(*settings);
        // A block that the engine waited through for its first input is silence, and says so.
        return Render(*settings) || m_frames == 0 ? 2 * m_frames : AE_ERR_MISSING;
    }

    void Silence() const { MyMemZero(m_output, m_bytes); }

private:
    /// A first, empty pull has the host say how many markers the source has, which decides on the mode.
    void Prime()
    {
        ResetSizing(m_context);
        m_context.hostWord = kHostWord;
        m_context.fillBuffer = nullptr;
        m_context.fillBytes = 0;
        m_client.PullInput(-1, 1.0f);
    }

    /// The count goes back to 0 whenever a block reaches the engine.
    void CountNeutralBlock() const
    {
        if (!IsNeutralBlock(m_context))
            return;

        m_context.neutralBlocks = std::min(m_context.neutralBlocks, INT32_MAX - 1) + 1;
        if (m_context.neutralBlocks > kNeutralRun)
            m_context.engineReached = false;
    }

    void EnsureEngine(const TEngineSettings& settings)
    {
        if (!m_context.engine)
        {
            AllocateEngine();
            // The ring goes on at the source frame that other ways may have reached before.
            m_context.ring->TakeUp(m_client.NextInputFrame(), m_client.TakeSwitchOnInPlay());
        }

        m_context.engineReached = true;
        m_context.neutralBlocks = 0;
        SizeStream(m_context, settings, kLongestPiece);
        m_context.ring->Prepare(m_context.ringFrames,
                                {&m_context, &m_client, m_shortSamples, static_cast<float>(settings.timeRatio)});
        if (!m_context.engine->Suits(settings.plan) || !m_context.engine->KeepsPlaceAt(settings, m_client))
            ReplaceEngine(settings);
    }

    void AllocateEngine() const
    {
        if (!m_context.engineHandle->Allocate())
            throw std::bad_alloc();
    }

    void ReplaceEngine(const TEngineSettings& settings) const
    {
        const CStretchEngine::THandOver handOver = m_context.engine->HandOver(m_client);
        m_context.engineHandle->FreeEngine();
        AllocateEngine();
        m_context.engine->TakeOver(handOver, settings);
    }

    /// Answers whether the engine rendered any of the block.
    bool Render(const TEngineSettings& settings) const
    {
        bool rendered = false;
        for (int done = 0; done < m_frames; done += kLongestPiece)
        {
            const auto samples = static_cast<size_t>(2 * std::min(m_frames - done, kLongestPiece));
            if (m_shortSamples)
                rendered = RenderShort({static_cast<int16_t*>(m_output) + 2 * done, samples}, settings) || rendered;
            else
                rendered =
                    m_context.engine->Render({static_cast<float*>(m_output) + 2 * done, samples}, settings, m_client) ||
                    rendered;
        }
        return rendered;
    }

    bool RenderShort(std::span<int16_t> output, const TEngineSettings& settings) const
    {
        std::array<float, 2 * kLongestPiece> samples;
        const std::span<float> rendered = std::span(samples).first(output.size());
        const bool started = m_context.engine->Render(rendered, settings, m_client);
        SigScaleToShort(rendered, kShortScale, output);
        return started;
    }

    CAsynchFillContext& m_context;
    IStretchClient& m_client;
    void* const m_output;
    const bool m_shortSamples;
    const int m_bytes;
    const int m_frames;
};
} // namespace

int ProcessStretchBlock(CAsynchFillContext* context, IStretchClient& client)
{
    if (!context)
        return 0;

    CStretchStream stream(*context, client);
    try
    {
        if (context->engineHandle)
            return stream.Process();
    }
    catch (const std::bad_alloc&)
    {
        context->engineHandle->FreeEngine();
    }
    stream.Silence();
    return AE_ERR_MISSING;
}

#include "host/Program/Convert.h"

#include "host/Music.h"
#include "host/Playback.h"
#include "host/Program/Files.h"
#include "host/Program/Format.h"
#include "host/Program/Wav.h"
#include "host/StandInHost.h"
#include "host/TimeChain.h"

#include <ostream>
#include <stdexcept>
#include <utility>

namespace host
{
namespace
{
constexpr double kTestSignalSeconds = 4.0;

/// The parameter's range is wider, but the stretching algorithms go no further.
constexpr float kLargestPitchShift = 24.0f;

/// A percentage that stays on one line of a terminal, and is gone with this object.
class CProgress
{
public:
    CProgress(std::ostream& terminal, bool visible) : m_terminal(visible ? &terminal : nullptr) {}
    CProgress(const CProgress&) = delete;
    CProgress& operator=(const CProgress&) = delete;
    ~CProgress() { Print("     "); }

    void Show(int64_t done, int64_t total)
    {
        const auto percent = static_cast<int>(100 * done / total);
        if (std::exchange(m_percent, percent) != percent)
            Print(Format("%3d %%", percent));
    }

private:
    void Print(const std::string& text)
    {
        if (m_terminal)
            *m_terminal << text << '\r' << std::flush;
    }

    std::ostream* m_terminal;
    int m_percent = -1;
};

struct TRendering
{
    TAudio audio;
    double moduleSeconds = 0.0;
    double slowestBlockSeconds = 0.0;
};

void SetWithinRange(const CTimeChain& chain, int id, float value)
{
    IAudioEffect& effect = chain.Active();
    float minimum = 0.0f;
    float maximum = 0.0f;
    if (!effect.GetParameterRangeByID(id, &minimum, &maximum, nullptr))
        throw std::runtime_error(Format("this algorithm has no parameter %d", id));
    if (!(value >= minimum && value <= maximum))
        throw std::runtime_error(
            Format("the %s must be from %g to %g, not %g", effect.GetParameterNameByID(id), minimum, maximum, value));
    chain.Set(id, value);
}

void ApplyOptions(const CTimeChain& chain, const TOptions& options)
{
    const bool resampling = chain.Active().GetEffectID() == EffectId::Resample;
    if (resampling && options.tempo && options.pitch)
        throw std::runtime_error("resampling ties pitch to tempo: give --tempo or --pitch, not both");
    if (resampling && !(options.markerFile.empty() && options.automationFile.empty()))
        throw std::runtime_error("resampling follows neither --markers nor --automation");
    if (options.pitch && !(std::abs(*options.pitch) <= kLargestPitchShift))
        throw std::runtime_error(Format("--pitch must be from -%g to %g", kLargestPitchShift, kLargestPitchShift));

    if (options.tempo)
        SetWithinRange(chain, ParameterId::Tempo, *options.tempo);
    if (options.pitch)
        SetWithinRange(chain, ParameterId::Pitch, *options.pitch);
    if (!options.markerFile.empty())
        chain.Set(ParameterId::PatchedMarkers, 1.0f);
    if (!options.automationFile.empty())
        chain.Set(ParameterId::Automation, 1.0f);
    for (const auto& [id, value] : options.settings)
        SetWithinRange(chain, id, value);
}

int64_t OutputFrames(const CTimeChain& chain, const TAudio& input, WavEncoding encoding)
{
    const double tempo = chain.Active().GetParameterValueByID(ParameterId::Tempo);
    const int64_t frames = std::llround(static_cast<double>(input.Frames()) / tempo);
    if (frames > MaxWavFrames(encoding))
        throw std::runtime_error("the output would be too long for a WAV file");
    return frames;
}

TPlaybackOptions PlaybackOptions(const TAudio& input, WavEncoding encoding, int blockFrames)
{
    const TSampleLayout stereo = encoding == WavEncoding::Pcm16 ? Layout::ShortStereo : Layout::FloatStereo;
    return {input.channels == 2 ? stereo : stereo & ~Layout::StereoBit, stereo, blockFrames};
}

TRendering Render(CPlayback& playback, int64_t frames, int blockFrames, CProgress progress)
{
    TRendering rendering{playback.EmptyOutput()};
    for (int64_t done = 0; done < frames; done += blockFrames)
    {
        progress.Show(done, frames);
        playback.RenderBlock(rendering.audio, static_cast<int>(std::min<int64_t>(blockFrames, frames - done)));
        rendering.moduleSeconds += playback.LastBlockSeconds();
        rendering.slowestBlockSeconds = std::max(rendering.slowestBlockSeconds, playback.LastBlockSeconds());
    }
    return rendering;
}

std::string Summary(const TAudio& input, const TRendering& rendering)
{
    const double speed = rendering.moduleSeconds > 0.0 ? input.Seconds() / rendering.moduleSeconds : 0.0;
    return Format("%.2f s in, %.2f s out, %.0f times real time, slowest block %.2f ms\n", input.Seconds(),
                  rendering.audio.Seconds(), speed, 1000 * rendering.slowestBlockSeconds);
}
} // namespace

void Convert(const TOptions& options, std::ostream& output, std::ostream& terminal)
{
    CStandInHost standIn;
    const CModule module;
    const CTimeChain chain(module, standIn, FindAlgorithm(options.algorithm));
    ApplyOptions(chain, options);

    if (options.makeInput)
        WriteWav(options.inputFile, {MakeMusic(kTestSignalSeconds), WavEncoding::Pcm16});
    auto [input, encoding] = ReadWav(options.inputFile);
    CSource source(std::move(input));
    if (!options.markerFile.empty())
        source.markers = ReadMarkers(options.markerFile, source.audio.sampleRate);
    if (!options.automationFile.empty())
        standIn.automation.curves.front() = ReadAutomation(options.automationFile, source.audio.sampleRate);

    const int64_t frames = OutputFrames(chain, source.audio, encoding);
    CheckWritable(options.outputFile);

    CPlayback playback(chain.Chain(), source, PlaybackOptions(source.audio, encoding, options.blockFrames));
    TRendering rendering = Render(playback, frames, options.blockFrames, {terminal, options.showProgress});
    const std::string summary = Summary(source.audio, rendering);
    WriteWav(options.outputFile, {std::move(rendering.audio), encoding});
    output << summary;
}
} // namespace host

/*
 * Turns one WAV file into another by having the module's chain calculate the output block by
 * block. Convert sets the chain up first, then opens the input, works out the output's length from
 * the tempo that the chain holds, and only then opens the writer. In Render the chain pulls its
 * input through CFileSource, and WriteBlock hands each result to the writer. A failure on the way
 * is thrown, so Finish is reached only after the last block.
 */
#include "host/Program/Convert.h"

#include "host/Music.h"
#include "host/Playback.h"
#include "host/Program/FileSource.h"
#include "host/Program/Files.h"
#include "host/Program/Format.h"
#include "host/Program/Interrupt.h"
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

/// A percentage that stays on one line of a terminal, and is gone with this object.
class CProgress
{
public:
    CProgress(std::ostream& terminal, bool visible) : m_terminal(visible ? &terminal : nullptr) {}
    CProgress(const CProgress&) = delete;
    CProgress& operator=(const CProgress&) = delete;
    // The five blanks cover a percentage, which Show pads to five characters. This runs when
    // Render ends, by return or by exception, and so before the summary is printed.
    ~CProgress() { Print("     "); }

    void Show(int64_t done, int64_t total)
    {
        // The total must not be 0. Render calls this only while frames are left, so the result
        // stays at 99 or less.
        const auto percent = static_cast<int>(100 * done / total);
        // Prints only when the number changes; the -1 at the start lets 0 through.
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
    int64_t frames = 0;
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
    // Written as a negated test so that NaN, which fails both comparisons, is refused too.
    if (!(value >= minimum && value <= maximum))
        throw std::runtime_error(
            Format("the %s must be from %g to %g, not %g", effect.GetParameterNameByID(id), minimum, maximum, value));
    chain.Set(id, value);
}

void ApplyOptions(const CTimeChain& chain, const TOptions& options)
{
    // Options that exclude one another are refused before any parameter is set.
    const bool resampling = chain.Active().GetEffectID() == EffectId::Resample;
    if (resampling && options.tempo && options.pitch)
        throw std::runtime_error("resampling ties pitch to tempo: give --tempo or --pitch, not both");
    if (resampling && !(options.markerFile.empty() && options.automationFile.empty()))
        throw std::runtime_error("resampling follows neither --markers nor --automation");
    if (options.pitch && !options.automationFile.empty())
        throw std::runtime_error("--automation gives the pitch all along: give --pitch or --automation, not both");

    if (options.tempo)
        SetWithinRange(chain, ParameterId::Tempo, static_cast<float>(*options.tempo));
    if (options.pitch)
        SetWithinRange(chain, ParameterId::Pitch, *options.pitch);
    if (!options.markerFile.empty())
        chain.Set(ParameterId::PatchedMarkers, 1.0f);
    if (!options.automationFile.empty())
        chain.Set(ParameterId::Automation, 1.0f);
    // These come last, so a setting that names tempo or pitch by its number replaces --tempo or
    // --pitch.
    for (const auto& [id, value] : options.settings)
        SetWithinRange(chain, id, value);
}

/// From the tempo as it was given, where the module holds it, for the module holds it as a float.
int64_t OutputFrames(const CTimeChain& chain, const TOptions& options, const CWavReader& input)
{
    // A tempo of 0.8 is held as about 0.800000012. For an hour at 44.1 kHz, 158760000 frames, that
    // would give 198449997 frames instead of 198450000, so the option's own value is used while it
    // still matches. When no tempo was given, or a later setting changed it, the held value
    // counts.
    const float held = chain.Active().GetParameterValueByID(ParameterId::Tempo);
    const double tempo = options.tempo && static_cast<float>(*options.tempo) == held ? *options.tempo : held;
    const int64_t frames = std::llround(static_cast<double>(input.Frames()) / tempo);
    if (frames > MaxWavFrames(input.Shape().encoding))
        throw std::runtime_error("the output would be too long for a WAV file");
    return frames;
}

/// The module gets 16-bit files as 16-bit and the others as float, and gives stereo back.
TPlaybackOptions PlaybackOptions(const TWavShape& shape, int blockFrames)
{
    const TSampleLayout stereo = shape.encoding == WavEncoding::Pcm16 ? Layout::ShortStereo : Layout::FloatStereo;
    return {shape.channels == 2 ? stereo : stereo & ~Layout::StereoBit, stereo, blockFrames};
}

/// Writes one block of the output layout: the file's own samples, or float for 24-bit files.
void WriteBlock(CWavWriter& writer, std::span<const uint8_t> block)
{
    // PlaybackOptions chose float for 24-bit files, so their blocks still need encoding; for the
    // other encodings the block already has the file's own bytes.
    if (writer.Shape().encoding == WavEncoding::Pcm24)
        writer.WriteSamples({reinterpret_cast<const float*>(block.data()), block.size() / sizeof(float)});
    else
        writer.WriteFrames({reinterpret_cast<const char*>(block.data()), block.size()});
}

/// Has the chain calculate `frames` frames from the source into the writer, block by block. Only the time within the
/// chain, less the waits for the file, counts as the module's.
TRendering Render(IAudioEffect& chain, CFileSource& source, CWavWriter& writer, int64_t frames,
                  const TPlaybackOptions& layouts, CProgress progress)
{
    CPlayback playback(chain, {source.Descriptor(), CFileSource::Fill, writer.Shape().sampleRate}, layouts);
    std::vector<uint8_t> block;

    TRendering rendering;
    for (; rendering.frames < frames; rendering.frames += layouts.blockFrames)
    {
        if (Interrupted())
            throw std::runtime_error("interrupted, so the output was not written");
        progress.Show(rendering.frames, frames);
        // The last block is cut to what is left: of 1000 frames in blocks of 512 it gets 488.
        block.resize(static_cast<size_t>(std::min<int64_t>(layouts.blockFrames, frames - rendering.frames)) *
                     Layout::FrameBytes(layouts.output));

        // Clears the fill times before Calculate starts its clock, so that those taken below
        // belong to this block alone.
        source.Prepare();
        const int status = playback.Calculate(block);
        // Must come before the status is looked at: TakeFillSeconds rethrows the exception that a
        // failed read left behind, which says more than a status number.
        const double seconds = playback.LastBlockSeconds() - source.TakeFillSeconds();
        if (status < 0)
            throw std::runtime_error(Format("calculating a block failed with status %d", status));

        rendering.moduleSeconds += seconds;
        rendering.slowestBlockSeconds = std::max(rendering.slowestBlockSeconds, seconds);
        WriteBlock(writer, block);
    }
    // The loop counts whole blocks and can end past the total, at 1024 for 1000 frames.
    rendering.frames = frames;
    return rendering;
}

std::string Summary(const std::string& outputFile, const CWavReader& input, const TRendering& rendering)
{
    const double rate = input.Shape().sampleRate;
    const double inputSeconds = static_cast<double>(input.Frames()) / rate;
    const double speed = rendering.moduleSeconds > 0.0 ? inputSeconds / rendering.moduleSeconds : 0.0;
    return Format("Wrote %s: %.2f s in, %.2f s out, %.0f times real time, slowest block %.2f ms\n", outputFile.c_str(),
                  inputSeconds, static_cast<double>(rendering.frames) / rate, speed,
                  1000 * rendering.slowestBlockSeconds);
}
} // namespace

void Convert(const TOptions& options, std::ostream& output, std::ostream& terminal)
{
    CStandInHost standIn;
    const CModule module;
    const CTimeChain chain(module, standIn, FindAlgorithm(options.algorithm));
    // Comes before any WAV file is opened or written, so a refused option leaves those files as
    // they were.
    ApplyOptions(chain, options);

    if (options.makeInput)
        WriteWav(options.inputFile, {MakeMusic(kTestSignalSeconds), WavEncoding::Pcm16});
    CWavReader input(options.inputFile);
    if (const std::string warning = input.Warning(); !warning.empty())
        terminal << "run: " << warning << "; that much is converted\n";
    const TWavShape& shape = input.Shape();
    std::vector<TSourceMarker> markers;
    if (!options.markerFile.empty())
        markers = ReadMarkers(options.markerFile, shape.sampleRate);
    if (!options.automationFile.empty())
        standIn.automation.curves.front() =
            ReadAutomation(options.automationFile, shape.sampleRate, kLargestPitchShift);

    // Throws for a length that a WAV file cannot hold, so it comes before the writer is opened.
    const int64_t frames = OutputFrames(chain, options, input);
    CFileSource source(input, std::move(markers));
    // Two channels even for mono input, as PlaybackOptions asks the chain for stereo.
    CWavWriter writer(options.outputFile, {2, shape.sampleRate, shape.encoding}, options.draftFile);
    const TRendering rendering = Render(chain.Chain(), source, writer, frames,
                                        PlaybackOptions(shape, options.blockFrames), {terminal, options.showProgress});
    // The output may be written over the input.
    input.Close();
    writer.Finish();
    // Still asks the closed reader for its shape and length, so Close must leave both readable.
    output << Summary(options.outputFile, input, rendering);
}
} // namespace host

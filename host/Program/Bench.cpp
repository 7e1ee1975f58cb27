/*
 * Times the module on one recording, with each algorithm under each scenario, and prints a row for
 * each pair as soon as it is measured. Bench takes the recording from a file or generates it, and
 * CBench keeps it, with one host and one module, for all passes. Measure builds a fresh chain,
 * calculates blocks until the recording is used up, and returns block times, input seconds and
 * heap growth, which Row turns into figures. The calculated audio itself is overwritten by the
 * next block and not looked at.
 */
#include "host/Program/Bench.h"

#include "host/HeapUse.h"
#include "host/Music.h"
#include "host/Playback.h"
#include "host/Program/Format.h"
#include "host/Program/Interrupt.h"
#include "host/Program/Wav.h"
#include "host/StandInHost.h"
#include "host/TimeChain.h"

#include <chrono>
#include <numbers>
#include <numeric>
#include <ostream>
#include <stdexcept>
#include <thread>

namespace host
{
namespace
{
constexpr int kBlockFrames = 512;
constexpr double kMusicSeconds = 60.0;
constexpr double kSweepBlocks = 700.0;
/// The slowest tempo of any pass, which takes the most blocks.
constexpr double kSlowestTempo = 0.5;

struct TScenario
{
    const char* name;
    int parameter;
    float value;
    bool swept = false; ///< Tempo from 0.5 to 2 and pitch from -12 to 12, changed before every block.
};

constexpr TScenario kScenarios[] = {
    {"tempo 0.8", ParameterId::Tempo, 0.8f},
    {"pitch +3", ParameterId::Pitch, 3.0f},
    {"swept", ParameterId::Tempo, 1.0f, true},
};

struct TMeasurement
{
    std::vector<double> blockSeconds;
    double inputSeconds = 0.0;
    int64_t heapBytes = 0;
};

void Sweep(const CTimeChain& chain, int block)
{
    // A tempo cycle takes 700 blocks, and pitch runs 1.5 times as fast, so the two meet in
    // changing combinations. The half step puts block 0 at about tempo 1.003 and pitch 0.08, not
    // exactly at 1 and 0.
    const double angle = 2 * std::numbers::pi * (block + 0.5) / kSweepBlocks;
    chain.Set(ParameterId::Pitch, static_cast<float>(12 * std::sin(1.5 * angle)));
    chain.Set(ParameterId::Tempo, static_cast<float>(std::exp2(std::sin(angle))));
}

/// Gives the engines that were released in the background time to go.
int64_t SettledHeapBytes()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    return HeapBytesInUse();
}

/// The layouts in which a conversion hands the recording over and takes the result back.
TPlaybackOptions Layouts(const TWav& recording)
{
    const TSampleLayout stereo = recording.encoding == WavEncoding::Pcm16 ? Layout::ShortStereo : Layout::FloatStereo;
    // Clearing the stereo bit gives the mono layout of the same sample type. Only the input can be
    // mono; the output is stereo in both cases.
    return {recording.audio.channels == 2 ? stereo : stereo & ~Layout::StereoBit, stereo, kBlockFrames};
}

class CBench
{
public:
    explicit CBench(TWav recording) : m_layouts(Layouts(recording)), m_source(std::move(recording.audio)) {}

    /// One pass over the whole recording, each block timed as a conversion times it.
    TMeasurement Measure(const TAlgorithm& algorithm, const TScenario& scenario)
    {
        const CTimeChain chain(m_module, m_host, algorithm);
        chain.Set(scenario.parameter, scenario.value);
        // The passes share one source, so each has to wind it back.
        m_source.position = 0;

        TMeasurement measurement;
        // The list of block times is the bench's, not the module's memory.
        measurement.blockSeconds.reserve(
            static_cast<size_t>(static_cast<double>(m_source.audio.Frames()) / (kSlowestTempo * kBlockFrames)) + 2);
        // Taken after the chain is built and the list reserved, so neither counts.
        const int64_t heapBefore = SettledHeapBytes();
        CPlayback playback(chain.Chain(), m_source, m_layouts);
        // Counts input, not output: at 44.1 kHz and tempo 0.8 a block uses 512 * 0.8 = 409.6
        // frames, about 9.3 ms.
        for (int block = 0; measurement.inputSeconds < m_source.audio.Seconds(); ++block)
        {
            if (Interrupted())
                throw std::runtime_error("interrupted");
            if (scenario.swept)
                Sweep(chain, block);
            if (const int status = playback.Calculate(m_block); status < 0)
                throw std::runtime_error(Format("calculating a block failed with status %d", status));

            const double tempo = chain.Active().GetParameterValueByID(ParameterId::Tempo);
            measurement.inputSeconds += tempo * kBlockFrames / m_source.audio.sampleRate;
            measurement.blockSeconds.push_back(playback.LastBlockSeconds());
        }
        // The playback still lives here, so what the module holds while it plays is counted.
        measurement.heapBytes = SettledHeapBytes() - heapBefore;
        return measurement;
    }

private:
    CStandInHost m_host;
    CModule m_module;
    // Has to stay declared before m_source, whose initialiser moves the audio out of the recording
    // that Layouts reads, and before m_block, which takes its size from these layouts.
    TPlaybackOptions m_layouts;
    CSource m_source;
    std::vector<uint8_t> m_block = std::vector<uint8_t>(kBlockFrames * Layout::FrameBytes(m_layouts.output));
};

/// Of the blocks after the first.
double Percentile(std::vector<double> blockSeconds, double share)
{
    // The list is a copy, so sorting leaves the caller's order alone. It must not be empty, for
    // subspan(1) needs a first block.
    const auto later = std::span(blockSeconds).subspan(1);
    std::ranges::sort(later);
    // With 2500 later blocks and a share of 0.999 the index is 2497, the third slowest. The share
    // must stay below 1, or the index runs past the end.
    return later.empty() ? 0.0 : later[static_cast<size_t>(share * static_cast<double>(later.size()))];
}

std::string Row(std::string algorithm, const char* scenario, const TMeasurement& measurement)
{
    const std::vector<double>& blocks = measurement.blockSeconds;
    const double speed = measurement.inputSeconds / std::accumulate(blocks.begin(), blocks.end(), 0.0);
    // The widths match those of the titles in Bench: a number of 10 and its unit of 3 fill a
    // column of 13.
    return Format("%-20s %-10s %15.0f %10.2f ms %10.2f ms %6.1f MB\n", algorithm.c_str(), scenario, speed,
                  1000 * blocks.front(), 1000 * Percentile(blocks, 0.999),
                  static_cast<double>(measurement.heapBytes) / 1e6);
}

std::string Heading(const std::string& name, const TWav& recording)
{
    const TAudio& audio = recording.audio;
    return Format("%s: %.1f s of %s %s at %.1f kHz, in blocks of %d frames\n", name.c_str(), audio.Seconds(),
                  audio.channels == 2 ? "stereo" : "mono",
                  recording.encoding == WavEncoding::Pcm16 ? "16-bit" : "float", audio.sampleRate / 1000.0,
                  kBlockFrames) +
           "One pass each. Times real time are seconds of input for each second in the module, with its pulls from the "
           "source,\nas a conversion counts them. Memory is what the module holds at the end of the pass.\n\n";
}
} // namespace

void Bench(const std::string& inputFile, std::ostream& output)
{
    TWav recording = inputFile.empty() ? TWav{MakeMusic(kMusicSeconds), WavEncoding::Float} : ReadWav(inputFile);
    RequireAudio(inputFile, recording.audio.Frames());
    output << Heading(inputFile.empty() ? "Generated music" : inputFile, recording)
           << Format("%-20s %-10s %15s %13s %13s %9s\n", "algorithm", "setting", "times real time", "first block",
                     "99.9 % block", "memory");

    CBench bench(std::move(recording));
    for (const TAlgorithm& algorithm : kAlgorithms)
        for (const TScenario& scenario : kScenarios)
        {
            // When nobody reads the rows any more, there is nothing left to measure.
            if (!(output << Row(std::string(algorithm.name), scenario.name, bench.Measure(algorithm, scenario))
                         << std::flush))
                return;
        }
}
} // namespace host

#include "host/Program/Bench.h"

#include "host/HeapUse.h"
#include "host/Music.h"
#include "host/Playback.h"
#include "host/Program/Format.h"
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
constexpr int kBlockCount = 10000;
constexpr double kMusicSeconds = 16.0;
constexpr double kSweepBlocks = 700.0;

/// Every run does the same work, so a block's shortest time is the one that other programs disturbed least.
constexpr int kRuns = 3;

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
    std::vector<double> blockSeconds = std::vector(kBlockCount, HUGE_VAL);
    double inputSeconds = 0.0;
    int64_t heapBytes = 0;
};

void Sweep(const CTimeChain& chain, int block)
{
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

class CBench
{
public:
    CBench() { m_source.looped = true; }

    TMeasurement Measure(const TAlgorithm& algorithm, const TScenario& scenario)
    {
        TMeasurement measurement;
        for (int run = 0; run < kRuns; ++run)
            Run(algorithm, scenario, measurement);
        return measurement;
    }

private:
    void Run(const TAlgorithm& algorithm, const TScenario& scenario, TMeasurement& measurement)
    {
        const CTimeChain chain(m_module, m_host, algorithm);
        chain.Set(scenario.parameter, scenario.value);
        m_source.position = 0;
        measurement.inputSeconds = 0.0;

        const int64_t heapBefore = SettledHeapBytes();
        CPlayback playback(chain.Chain(), m_source, {.blockFrames = kBlockFrames});
        for (int block = 0; block < kBlockCount; ++block)
        {
            if (scenario.swept)
                Sweep(chain, block);
            if (const int status = playback.Calculate(m_block); status < 0)
                throw std::runtime_error(Format("calculating a block failed with status %d", status));

            const double tempo = chain.Active().GetParameterValueByID(ParameterId::Tempo);
            measurement.inputSeconds += tempo * kBlockFrames / m_source.audio.sampleRate;
            measurement.blockSeconds[block] = std::min(measurement.blockSeconds[block], playback.LastBlockSeconds());
        }
        measurement.heapBytes = SettledHeapBytes() - heapBefore;
    }

    CStandInHost m_host;
    CModule m_module;
    CSource m_source{MakeMusic(kMusicSeconds)};
    std::vector<uint8_t> m_block = std::vector<uint8_t>(kBlockFrames * Layout::FrameBytes(Layout::FloatStereo));
};

/// Of the blocks after the first.
double Percentile(std::vector<double> blockSeconds, double share)
{
    const auto later = std::span(blockSeconds).subspan(1);
    std::ranges::sort(later);
    return later[static_cast<size_t>(share * static_cast<double>(later.size()))];
}

std::string Row(std::string algorithm, const char* scenario, const TMeasurement& measurement)
{
    const std::vector<double>& blocks = measurement.blockSeconds;
    const double speed = measurement.inputSeconds / std::accumulate(blocks.begin(), blocks.end(), 0.0);
    return Format("%-20s %-10s %15.0f %10.2f ms %10.2f ms %6.1f MB\n", algorithm.c_str(), scenario, speed,
                  1000 * blocks.front(), 1000 * Percentile(blocks, 0.999),
                  static_cast<double>(measurement.heapBytes) / 1e6);
}
} // namespace

void Bench(std::ostream& output)
{
    CBench bench;
    output << Format("Stereo float at 44.1 kHz, %d blocks of %d frames (%.1f ms each), best of %d runs\n\n",
                     kBlockCount, kBlockFrames, 1000.0 * kBlockFrames / TAudio().sampleRate, kRuns)
           << Format("%-20s %-10s %15s %13s %13s %9s\n", "algorithm", "setting", "times real time", "first block",
                     "99.9 % block", "memory");

    for (const TAlgorithm& algorithm : kAlgorithms)
        for (const TScenario& scenario : kScenarios)
            output << Row(std::string(algorithm.name), scenario.name, bench.Measure(algorithm, scenario)) << std::flush;
}
} // namespace host

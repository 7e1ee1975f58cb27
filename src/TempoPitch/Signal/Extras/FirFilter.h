#pragma once

#include "TempoPitch/Signal/SigStatus.h"

#include <array>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

/// The first tap weights the newest sample.
using TFirTaps = std::span<float>;

/// Twice as many samples as there are taps: each is stored twice, so that the newest always lie in one piece.
struct TFirDelayLine
{
    std::span<float> line;
    size_t index = 0;
};

TFirTaps MakeFirTaps(float* taps, int length);
TFirDelayLine MakeFirDelayLine(std::span<float> line);
void ClearFirDelayLine(TFirTaps taps, bool keep, std::span<float> line);
void LoadFirTaps(std::span<const float> source, TFirTaps taps);
/// `output` may be `input`.
SigStatus FirDirect(TFirTaps taps, TFirDelayLine& delay, std::span<const float> input, std::span<float> output);

/// A filter that owns its taps and its past samples. Past samples are given the newest first; missing ones are 0.
class CFirFilter
{
public:
    SigStatus Init(std::span<const float> taps, std::span<const float> past = {});
    SigStatus Free();

    /// As many taps as before.
    SigStatus SetTaps(std::span<const float> taps);
    SigStatus SetDelayLine(std::span<const float> past);
    std::span<const float> GetDelayLine() const { return std::span(m_line).subspan(m_index, m_taps.size()); }

    SigStatus Filter(std::span<const float> input, std::span<float> output);
    SigStatus FilterInPlace(std::span<float> samples) { return Filter(samples, samples); }

    /// Of the last call.
    SigStatus Status() const { return m_status; }

private:
    std::vector<float> m_taps;
    std::vector<float> m_line;
    size_t m_index = 0;
    SigStatus m_status = SigStatus::NoMemory;
};

/// The filters of one or two channels, whose taps a second thread may replace without a click: new filters take over
/// the past samples of the old. The filtering thread never waits, allocates or frees.
class CFirFilterBank
{
public:
    static constexpr int kMaxChannels = 2;
    using TPasts = std::array<std::span<const float>, kMaxChannels>;

    /// This and `FreeAll` need the filtering thread to rest, as does the first `PrepareTaps` of a bank without filters.
    SigStatus Init(std::span<const float> taps, const TPasts& pasts, int channels);
    void FreeAll();

    /// Builds the filters that the next switch puts in place; 0 channels means as many as there are.
    SigStatus PrepareTaps(std::span<const float> taps, const TPasts& pasts = {}, int channels = 0);
    void SwitchPending();

    /// Channel 0 switches first when `switchNow` is set.
    SigStatus Filter(std::span<const float> input, std::span<float> output, int channel, bool switchNow);
    /// Channel 0 always switches first, the other unless `keepPending` is set.
    SigStatus FilterInPlace(std::span<float> samples, int channel, bool keepPending);

    /// Changes the taps of the filters in use.
    SigStatus SetTaps(std::span<const float> taps);
    bool IsReady(int channel) const;

private:
    struct TChannel
    {
        std::unique_ptr<CFirFilter> current;
        std::unique_ptr<CFirFilter> pending;
        std::unique_ptr<CFirFilter> retired; ///< Left for the preparing thread to free.
    };

    std::array<TChannel, kMaxChannels> m_channels;
    int m_channelCount = 0;
    std::mutex m_switchLock;
};

/*
 * Runs FIR filters over a doubled delay line and lets their taps be exchanged while filtering goes
 * on. `FirDirect` does the arithmetic on borrowed memory, `CFirFilter` owns that memory, and
 * `CFirFilterBank` holds one filter for each channel. In the bank, new filters wait as pending
 * until the filtering thread takes them over, which also moves the old ones to retired. The next
 * `PrepareTaps` frees those. A lock guards the exchange, and the filtering thread just tries it.
 */
#include "TempoPitch/Signal/Extras/FirFilter.h"

#include "TempoPitch/Signal/Vector.h"

#include <algorithm>
#include <utility>

TFirTaps MakeFirTaps(float* taps, int length)
{
    return {taps, static_cast<size_t>(std::max(length, 0))};
}

TFirDelayLine MakeFirDelayLine(std::span<float> line)
{
    return {line};
}

void ClearFirDelayLine(TFirTaps taps, bool keep, std::span<float> line)
{
    if (!keep)
        std::ranges::fill(line.first(std::min(line.size(), 2 * taps.size())), 0.0f);
}

void LoadFirTaps(std::span<const float> source, TFirTaps taps)
{
    std::ranges::copy(source.first(std::min(source.size(), taps.size())), taps.begin());
}

SigStatus FirDirect(TFirTaps taps, TFirDelayLine& delay, std::span<const float> input, std::span<float> output)
{
    const size_t length = taps.size();
    if (length == 0)
        return SigStatus::NoState;
    if (delay.line.size() < 2 * length || input.size() < output.size())
        return SigStatus::BadSize;

    for (size_t index = 0; index < output.size(); ++index)
    {
        // Steps back by one, without going below 0. With 4 taps, index 0 becomes 3, the sample
        // goes to 3 and 7, and places 3 to 6 then hold the samples from newest to oldest.
        delay.index = (delay.index + length - 1) % length;
        delay.line[delay.index] = delay.line[delay.index + length] = input[index];
        // Written after the input sample has been stored, which is what lets both spans be the
        // same.
        output[index] = SigDot(taps, delay.line.subspan(delay.index));
    }
    return SigStatus::Ok;
}

SigStatus CFirFilter::Init(std::span<const float> taps, std::span<const float> past)
{
    m_taps.assign(taps.begin(), taps.end());
    m_line.resize(2 * taps.size());
    return SetDelayLine(past);
}

SigStatus CFirFilter::Free()
{
    // Found before the reset, which empties the taps and overwrites the status too.
    const SigStatus status = m_taps.empty() ? SigStatus::NoState : SigStatus::Ok;
    *this = {};
    return m_status = status;
}

SigStatus CFirFilter::SetTaps(std::span<const float> taps)
{
    if (m_taps.empty())
        return m_status = SigStatus::NoState;
    if (taps.size() != m_taps.size())
        return m_status = SigStatus::BadSize;
    LoadFirTaps(taps, m_taps);
    return m_status = SigStatus::Ok;
}

SigStatus CFirFilter::SetDelayLine(std::span<const float> past)
{
    // Clears the line before copying, so `past` must not point into this filter's own line.
    ClearFirDelayLine(m_taps, false, m_line);
    m_index = 0;
    past = past.first(std::min(past.size(), m_taps.size()));
    std::ranges::copy(past, m_line.begin());
    std::ranges::copy(past, m_line.begin() + std::ssize(m_taps));
    return m_status = m_taps.empty() ? SigStatus::NoState : SigStatus::Ok;
}

SigStatus CFirFilter::Filter(std::span<const float> input, std::span<float> output)
{
    // A view of the members; the index that `FirDirect` moves must be copied back for the next
    // block to carry on.
    TFirDelayLine delay{m_line, m_index};
    m_status = FirDirect(m_taps, delay, input, output);
    m_index = delay.index;
    return m_status;
}

SigStatus CFirFilterBank::Init(std::span<const float> taps, const TPasts& pasts, int channels)
{
    // Without current filters, `PrepareTaps` puts the new ones straight into use.
    FreeAll();
    return PrepareTaps(taps, pasts, channels);
}

void CFirFilterBank::FreeAll()
{
    const std::scoped_lock lock(m_switchLock);
    m_channels = {};
}

SigStatus CFirFilterBank::PrepareTaps(std::span<const float> taps, const TPasts& pasts, int channels)
{
    const int count = channels == 0 ? m_channelCount : channels;
    if (taps.empty() || count < 1 || count > kMaxChannels)
        return SigStatus::BadSize;

    const std::scoped_lock lock(m_switchLock);
    // A bank without filters has nothing to switch from, so the new ones become current at once.
    // Later calls leave `m_channelCount` as it is.
    const bool first = !m_channels[0].current;
    if (first)
        m_channelCount = count;
    for (int index = 0; index < count; ++index)
    {
        TChannel& channel = m_channels[index];
        auto filter = std::make_unique<CFirFilter>();
        filter->Init(taps, pasts[index]);
        // Frees the old filter here. It also leaves `retired` empty for the next switch, which
        // would otherwise free a filter on the filtering thread.
        channel.retired.reset();
        (first ? channel.current : channel.pending) = std::move(filter);
    }
    return SigStatus::Ok;
}

void CFirFilterBank::SwitchPending()
{
    // If `PrepareTaps` holds the lock, the old filters stay in use and a later call tries again.
    const std::unique_lock lock(m_switchLock, std::try_to_lock);
    if (!lock)
        return;

    for (TChannel& channel : m_channels)
    {
        if (!channel.pending || !channel.current)
            continue;
        // The past comes from the filter in use at the moment of the switch and replaces what
        // `PrepareTaps` was given. If the new filter has more taps, the older samples it lacks are
        // 0.
        channel.pending->SetDelayLine(channel.current->GetDelayLine());
        channel.retired = std::exchange(channel.current, std::move(channel.pending));
    }
}

SigStatus CFirFilterBank::Filter(std::span<const float> input, std::span<float> output, int channel, bool switchNow)
{
    // A switch covers both channels, so doing it at channel 0 gives both the new taps from the
    // same block on.
    if (channel == 0 && switchNow)
        SwitchPending();
    return IsReady(channel) ? m_channels[channel].current->Filter(input, output) : SigStatus::NoState;
}

SigStatus CFirFilterBank::FilterInPlace(std::span<float> samples, int channel, bool keepPending)
{
    if (channel == 0 || !keepPending)
        SwitchPending();
    // The switch has been dealt with above, so `Filter` is told not to try another.
    return Filter(samples, samples, channel, false);
}

SigStatus CFirFilterBank::SetTaps(std::span<const float> taps)
{
    SigStatus status = SigStatus::NoState;
    for (int channel = 0; IsReady(channel); ++channel)
        status = m_channels[channel].current->SetTaps(taps);
    // The last ready channel's status, or `NoState` if channel 0 has no filter.
    return status;
}

bool CFirFilterBank::IsReady(int channel) const
{
    return channel >= 0 && channel < m_channelCount && m_channels[channel].current;
}

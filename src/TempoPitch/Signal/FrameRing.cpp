#include "TempoPitch/Signal/FrameRing.h"

#include "Base/Samples.h"

#include <cmath>

namespace
{
/// Far above full scale, yet small enough for every square and sum of the analyses to stay finite.
constexpr float kLargestSample = 65536.0f;

float ToStored(float sample)
{
    return std::abs(sample) <= kLargestSample ? sample : 0.0f;
}

float ToStored(int16_t sample)
{
    return sample / kShortScale;
}
} // namespace

std::span<const float> CFrameRing::Run(int64_t position, int64_t frames) const
{
    const int64_t capacity = Capacity();
    const int64_t index = (position % capacity + capacity) % capacity;
    return {m_samples.data() + 2 * index, static_cast<size_t>(2 * std::min(frames, capacity - index))};
}

std::span<float> CFrameRing::Run(int64_t position, int64_t frames)
{
    const std::span<const float> run = std::as_const(*this).Run(position, frames);
    return {const_cast<float*>(run.data()), run.size()};
}

bool CFrameRing::Reserve(int frames)
{
    if (frames <= Capacity())
        return true;

    CFrameRing larger;
    if (!larger.m_samples.Allocate(int64_t{2} * frames, MemoryKind::Scratch))
        return false;

    larger.Restart(m_start);
    while (larger.m_end < m_end)
        larger.Append(Run(larger.m_end, m_end - larger.m_end));
    *this = std::move(larger);
    return true;
}

template <typename TSample>
void CFrameRing::AppendAny(std::span<const TSample> samples)
{
    while (samples.size() >= 2)
    {
        const std::span<float> run = Run(m_end, std::ssize(samples) / 2);
        for (size_t i = 0; i < run.size(); ++i)
            run[i] = ToStored(samples[i]);
        samples = samples.subspan(run.size());
        m_end += std::ssize(run) / 2;
    }
    m_start = std::max(m_start, m_end - Capacity());
}

void CFrameRing::Append(std::span<const float> samples)
{
    AppendAny(samples);
}

void CFrameRing::Append(std::span<const int16_t> samples)
{
    AppendAny(samples);
}

void CFrameRing::Read(int64_t position, std::span<float> samples) const
{
    const int64_t frames = std::ssize(samples) / 2;
    const int64_t end = std::min(position + frames, m_end);
    auto out = std::fill_n(samples.begin(), 2 * std::clamp<int64_t>(m_start - position, 0, frames), 0.0f);
    for (position = std::max(position, m_start); position < end;)
    {
        const std::span<const float> run = Run(position, end - position);
        out = std::ranges::copy(run, out).out;
        position += std::ssize(run) / 2;
    }
    std::fill(out, samples.end(), 0.0f);
}

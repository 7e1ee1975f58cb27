#pragma once

#include "Base/Buffer.h"

#include <bit>

/// A stretch of a one-channel stream, addressed by position. Positions a whole length apart share their sample.
class CMonoRing
{
public:
    /// The length is a power of two. The ring starts silent.
    [[nodiscard]] bool Allocate(int length)
    {
        assert(std::has_single_bit(static_cast<unsigned>(length)));
        return m_samples.Allocate(length);
    }

    int Length() const { return m_samples.Count(); }

    float& operator[](int64_t position) { return m_samples[Index(position)]; }
    float operator[](int64_t position) const { return m_samples[Index(position)]; }

    /// `samples` is no longer than the ring.
    void Read(int64_t position, std::span<float> samples) const
    {
        const size_t beforeWrap = std::min(samples.size(), m_samples.size() - Index(position));
        std::copy_n(m_samples.begin() + Index(position), beforeWrap, samples.begin());
        std::copy_n(m_samples.begin(), samples.size() - beforeWrap, samples.begin() + beforeWrap);
    }

private:
    int Index(int64_t position) const { return static_cast<int>(position & (Length() - 1)); }

    CBuffer<float> m_samples;
};

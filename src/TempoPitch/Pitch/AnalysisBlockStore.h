#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

/// The bits that shape the pitch detector.
namespace PitchOption
{
inline constexpr uint32_t Offline = 0x01;      ///< Large blocks are expected.
inline constexpr uint32_t MedianPeriod = 0x02; ///< Lower gates; with `Offline`, no decimation and a median period.
inline constexpr uint32_t GainControl = 0x04;  ///< Quiet input is levelled, and the regulariser, if any, runs.
inline constexpr uint32_t Rapt = 0x08;         ///< The RAPT tracker steers the search for the fundamental.
inline constexpr uint32_t PureTone = 0x10;     ///< Marks come from a synthetic tone, not from the filtered input.
inline constexpr uint32_t Regulariser = 0x20;
inline constexpr uint32_t OnCrossings = 0x40; ///< Marks sit on the zero crossings instead of trailing them.
} // namespace PitchOption

struct TAnalysisSettings
{
    uint32_t options = 0;
    int sampleRate = 0; ///< 0 means 44,100.
    int version = 0;    ///< Of the detector: 1 adds the gain control, 2 everything else.
};

namespace MarkFlag
{
inline constexpr uint32_t Regularised = 0x03;
} // namespace MarkFlag

/// The start of one pitch period.
struct TPitchMark
{
    int64_t position = 0;
    float fraction = 0;
    float voicing = 0;   ///< 0, 0.5 or 1.
    float amplitude = 0; ///< Since the mark before, on the scale of 1.
    uint32_t flags = 0;

    double Time() const { return static_cast<double>(position) + std::clamp(fraction, -1.0f, 1.0f); }
    void SetTime(double time);
};

/// The newest pitch marks of a run. Marks are numbered from 0 in the order of their positions.
class CAnalysisBlockStore
{
public:
    static constexpr int kCapacity = 4000;

    /// Empties the store and derives the detector's options from the settings.
    void Init(const TAnalysisSettings& settings);

    uint32_t Options() const { return m_options; }
    int Version() const { return m_version; }
    double SampleRate() const { return m_sampleRate; }

    /// The number of the oldest mark that is still held, and the one after the newest committed mark.
    int64_t Begin() const { return std::max<int64_t>(m_end - (kCapacity - 1), 0); }
    int64_t End() const { return m_end; }

    /// How many marks of the run are final. Those from here to `End` may still be moved by the regulariser.
    int64_t MarkCount() const { return m_end - m_withheld; }

    TPitchMark& operator[](int64_t number) { return m_ring[static_cast<size_t>(number % kCapacity)]; }
    const TPitchMark& operator[](int64_t number) const { return m_ring[static_cast<size_t>(number % kCapacity)]; }

    /// The mark being filled in; `Commit` makes it the newest.
    TPitchMark& Current() { return (*this)[m_end]; }
    void Commit() { ++m_end; }

    void Remove(int64_t number);
    /// Puts `count` copies of a mark in front of it.
    void Repeat(int64_t number, int count);

    /// From here on, that many of the newest marks do not count as final.
    void Withhold(int count) { m_withheld = count; }

private:
    uint32_t m_options = 0;
    int m_version = 0;
    double m_sampleRate = 0;
    int64_t m_end = 0;
    int m_withheld = 0;
    std::array<TPitchMark, kCapacity> m_ring{};
};

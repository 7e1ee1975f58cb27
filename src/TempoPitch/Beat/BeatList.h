#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

/// The position of the end of a stream whose end is not known.
inline constexpr int64_t kUnknownEnd = INT64_MAX;

/// What a marker is, and what has been done with it.
namespace MarkerFlag
{
inline constexpr uint32_t Beat = 0x1; ///< A jump of the level. The start, the end and the host's markers have it too.
inline constexpr uint32_t Grid = 0x2; ///< Fills a long gap.
inline constexpr uint32_t Measured = 0x4;
inline constexpr uint32_t Deleted = 0x20;
inline constexpr uint32_t Transient = 0x40;  ///< An onset in the spectrum, or a beat that absorbed one.
inline constexpr uint32_t Fixed = 0x80;      ///< The start of the stream.
inline constexpr uint32_t Protected = 0x100; ///< The host's; no conflict deletes it.
inline constexpr uint32_t End = 0x400;
} // namespace MarkerFlag

/// The kind bits of a finished beat: `Beat`, `Grid`, `Transient`, `Protected` and `End` of its flags, and these.
namespace BeatKind
{
inline constexpr uint32_t Strong = 0x100; ///< A beat that is a transient in nearly every band.
inline constexpr uint32_t Plain = 0x200;  ///< Any other beat.
} // namespace BeatKind

/// What the audio after a marker is like.
struct TSoundMeasure
{
    int level = 0;     ///< The mean magnitude, in thousands of the 16-bit scale.
    int zeroClass = 0; ///< By its zero crossings: 1 bright, 2 middling, 3 dark; 0 when not measured.
};

struct TBeat
{
    int64_t position = 0;
    uint32_t kindBits = 0;
    TSoundMeasure sound;
    float rise = 0.0f; ///< How far the peak level jumped, on the 16-bit scale of both channels' sum.
};

/// The latest beats, in rising order. Beats are numbered from 0 on; a new one takes the place of the oldest.
class CBeatList
{
public:
    static constexpr int kCapacity = 100;

    void Clear() { m_count = 0; }
    void Append(const TBeat& beat) { m_beats[m_count++ % kCapacity] = beat; }

    /// The list holds the beats numbered from `First()` up to, but not including, `Count()`.
    int64_t First() const { return std::max<int64_t>(m_count - kCapacity, 0); }
    int64_t Count() const { return m_count; }
    const TBeat& operator[](int64_t number) const { return m_beats[number % kCapacity]; }

    /// The number of the first beat at or after the position; `Count()` when there is none.
    int64_t FindFrom(int64_t position) const
    {
        int64_t number = m_count;
        while (number > First() && (*this)[number - 1].position >= position)
            --number;
        return number;
    }

    bool Contains(int64_t position) const
    {
        const int64_t number = FindFrom(position);
        return number < m_count && (*this)[number].position == position;
    }

private:
    std::array<TBeat, kCapacity> m_beats{};
    int64_t m_count = 0;
};

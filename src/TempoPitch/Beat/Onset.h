#pragma once

/// What the beat analysis does once it has seen the level jump. Levels are sums of both channels' magnitudes on the
/// 16-bit scale.

#include "TempoPitch/Beat/BeatList.h"
#include "TempoPitch/Signal/FrameRing.h"

inline constexpr int kSubWindowFrames = 100;
inline constexpr int kSubWindows = 10;
/// The frames after a marker that describe its sound.
inline constexpr int kMeasuredFrames = 600;

/// The peak levels of the sub-windows of one window, numbered from 0, and of the window before, up to -1.
class CSubWindowPeaks
{
public:
    int& operator[](int index) { return m_peaks[kSubWindows + index]; }
    int operator[](int index) const { return m_peaks[kSubWindows + index]; }

    /// The first of the window's loudest sub-windows.
    int Loudest() const { return static_cast<int>(std::max_element(Current(), m_peaks.end()) - Current()); }

    /// Makes the window the one before, and begins a silent one.
    void NextWindow() { std::fill(std::shift_left(m_peaks.begin(), m_peaks.end(), kSubWindows), m_peaks.end(), 0); }

private:
    using TPeaks = std::array<int, 2 * kSubWindows>;
    TPeaks::const_iterator Current() const { return m_peaks.begin() + kSubWindows; }

    TPeaks m_peaks{};
};

/// The sub-window in which the window's jump of level begins; it may lie in the window before.
int LocateOnset(const CSubWindowPeaks& peaks);

/// How many frames lie between a zero crossing and the frame before `end`; 0 when there is none within `reach`, of
/// which at most 450 frames are searched.
int FramesBackToZeroCrossing(const CFrameRing& ring, int64_t end, int64_t reach);

/// Measures the `kMeasuredFrames` frames from the position on. Those that the ring does not hold count as 0.
TSoundMeasure MeasureLevelAt(const CFrameRing& ring, int64_t position);

#include "TempoPitch/Grains/StandardStretch.h"

#include "TempoPitch/Engine/Scratch.h"
#include "TempoPitch/Signal/Correlation.h"
#include "TempoPitch/Signal/Vector.h"

#include <bit>
#include <cfloat>
#include <cmath>

namespace
{
/// A long run is laid in fill pieces of one crossfade and this, so that a new tempo takes hold soon.
constexpr int kFillFrames = 2500;

/// The shortest run that moving a splice for a beat may leave.
constexpr int kShortestHop = 100;

/// How a splice keeps clear of a beat. Detected beats are less exact than the host's.
struct TClearance
{
    int margin;
    int furthest;
};
constexpr TClearance kDetectedClearance{250, 3000};
constexpr TClearance kHostClearance{100, INT_MAX};
constexpr int kSearchSlack = 300;

/// A jump back must leave the start of a segment behind by this much, or its beat would sound twice.
constexpr int kBeatGuard = 200;

constexpr unsigned kLongestCorrelation = 32768;

/// How far the lag that the correlation finds may yet be moved.
int RefinementReach(int overlap)
{
    return overlap / 16;
}

/// Grows with the likeness of two windows, whatever the level of the second.
float Likeness(std::span<const float> first, std::span<const float> second)
{
    return SigDot(first, second) / std::sqrt(SigDot(second, second) + FLT_MIN);
}

/// A grain of up to this many frames is laid whole.
int LongestGrain(int overlap)
{
    return std::max(4000, 4 * overlap + kFillFrames) + 2 * overlap;
}

/// The earliest source frame that a splice back may go to: past the segment's start by the beat guard, with room to
/// refine its lag.
int64_t EarliestSpliceBack(int64_t start, int overlap)
{
    return start + kBeatGuard + overlap / 2 + RefinementReach(overlap);
}

int OffsetToClear(const CBeatList& beats, int64_t from, int64_t to, TClearance clearance)
{
    const int64_t number = beats.FindFrom(from);
    if (number == beats.Count() || beats[number].position > to)
        return 0;
    return -std::min(static_cast<int>(to - beats[number].position) + clearance.margin, clearance.furthest);
}
} // namespace

int CStandardStretch::FurthestRead(int overlap)
{
    return LongestGrain(overlap) + 3 * overlap;
}

double CStandardStretch::FramesToSplice(double ratio, int overlap) const
{
    if (ratio == 1.0)
        return INFINITY;

    const double ahead = static_cast<double>(m_readPos - m_lag) - m_srcPos - m_leadMoved;
    return ((ratio > 1.0 ? overlap : -overlap) - ahead) / (1.0 - 1.0 / ratio);
}

bool CStandardStretch::StretchProcess(const TGrainBlock& block, const TRest& rest)
{
    // The grains are heard ahead of the time line by a mean lead that goes with the ratio, a crossfade or more apart
    // between lengthening and shortening. At a change of ratio they splice about a place moved by the difference, so
    // that what is heard goes on from where it was on average, rather than skipping or repeating that much. A segment
    // ends on its beat at the beat's stretched time, whatever the lead, so the next one starts on its time line; but
    // one without a beat ahead, as in a source without beats, goes on for good and would keep the difference.
    if (m_start != m_leadSegment)
    {
        m_leadMoved = 0;
        m_leadSegment = m_start;
    }
    if (block.ratio != m_leadRatio)
    {
        if (m_leadRatio > 0)
            m_leadMoved += MeanLead(block.settings, m_leadRatio) - MeanLead(block.settings, block.ratio);
        m_leadRatio = block.ratio;
    }
    const int overlap = CrossfadeLength(block.settings, block.ratio);
    const double due = FramesToSplice(block.ratio, overlap);
    const bool fills = due + overlap > LongestGrain(overlap);

    // The grain must be long enough to finish the fade-in that the last one left it.
    const int shortest = std::max(m_fadeIn - (fills ? 0 : overlap), 1);
    int hop = fills ? overlap + kFillFrames : static_cast<int>(std::lround(std::max(due, 0.0)));
    if (!fills && !m_segmented && hop > kShortestHop)
        hop = std::max(hop + MarkerOffset(block, m_readPos + hop + overlap, overlap), kShortestHop);
    // A splice back that is due before it can go back a whole crossfade past the segment's start waits until it can.
    // Held short of it instead, it would keep the difference as its lag and skip ahead, and the next splice would go
    // back that much further: soon after the grains take over from another way of playing, that is heard as a jump.
    if (!fills && block.ratio > 1.0)
        hop = static_cast<int>(
            std::max<int64_t>(hop, EarliestSpliceBack(m_start, overlap) + overlap + m_lag - m_readPos));
    hop = std::max(hop, shortest);

    const int reach = hop + (block.ratio > 1.0 ? overlap : 3 * overlap);
    if (m_readPos + reach > rest.end || hop + overlap > rest.output)
        return false;

    if (fills)
        PlaceGrain(hop, 0, block.ratio);
    else
        ScheduleGrain(hop, overlap, block.ratio);
    return true;
}

int CStandardStretch::MarkerOffset(const TGrainBlock& block, int64_t splice, int overlap) const
{
    // What a splice plays twice when lengthening, and fades or drops when shortening.
    const bool lengthens = block.ratio > 1.0;
    const int64_t from = splice - (lengthens ? 2 * overlap : overlap) - kSearchSlack;
    const int64_t to = lengthens ? splice : splice + overlap;

    const int offset = block.detectedBeats ? OffsetToClear(*block.detectedBeats, from, to, kDetectedClearance) : 0;
    return offset != 0 ? offset : OffsetToClear(m_grains.Input().HostBeats(), from, to, kHostClearance);
}

void CStandardStretch::ScheduleGrain(int hop, int overlap, double ratio)
{
    PlaceGrain(hop, overlap, ratio);

    const int64_t tail = m_readPos;
    const int64_t nominal = tail - m_lag + (ratio > 1.0 ? -overlap : overlap);
    const int64_t candidate = std::max(nominal, EarliestSpliceBack(m_start, overlap));
    m_readPos = candidate + FindCorrelationLag(tail, candidate, overlap);
    m_readPos += RefineLag(tail, m_readPos, overlap);
    m_lag = static_cast<int>(m_readPos - nominal);
}

std::span<float> CStandardStretch::LoadWindow(CBuffer<float>& window, int64_t position, int frames, int size)
{
    const std::span<const float> stereo = m_grains.ReadGrain(position, frames);
    const std::span<float> mono = Scratch(window, size + 2);
    for (int i = 0; i < frames; ++i)
        mono[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
    std::ranges::fill(mono.subspan(frames), 0.0f);
    return mono;
}

int CStandardStretch::FindCorrelationLag(int64_t tail, int64_t candidate, int frames)
{
    const unsigned count = std::min(static_cast<unsigned>(frames), kLongestCorrelation);
    const TCorrelation correlation{static_cast<int>(2 * std::bit_ceil(count)), static_cast<int>(count)};
    const std::span<float> played = LoadWindow(m_windowA, tail, correlation.count, correlation.size);
    const std::span<float> next = LoadWindow(m_windowB, candidate, correlation.count, correlation.size);
    return CorrelateStereo(next, played, correlation);
}

/// Two windows overlap less the further they are shifted, which draws the correlation's peak towards lag 0. For a bass
/// note that is many frames at each splice, and puts it out of tune. Here whole windows are compared, uphill.
int CStandardStretch::RefineLag(int64_t tail, int64_t candidate, int frames)
{
    const int reach = RefinementReach(frames);
    const int widened = frames + 2 * reach;
    const std::span<const float> played = LoadWindow(m_windowA, tail, frames, frames).first(frames);
    const std::span<const float> next = LoadWindow(m_windowB, candidate - reach, widened, widened);
    const auto likenessAt = [&](int lag) { return Likeness(played, next.subspan(reach + lag, frames)); };

    int lag = 0;
    float best = likenessAt(0);
    for (const int step : {1, -1})
        for (; std::abs(lag + step) <= reach; lag += step)
        {
            const float likeness = likenessAt(lag + step);
            if (likeness <= best)
                break;
            best = likeness;
        }
    return lag;
}

#pragma once

#include <array>
#include <cstdint>

/// Where the output that has been laid ahead stands on the source's time line. Each piece keeps the ratio that it was
/// laid with, so that after a change of tempo the frames laid before it are not taken back at the new ratio: those
/// lie off a line drawn back from the last frame laid by what was laid ahead times the change.
class CLaidTimeLine
{
public:
    /// One output frame and the source frame that it stands for.
    struct TPoint
    {
        double output;
        double source;
    };

    /// Laying starts afresh from that point.
    explicit CLaidTimeLine(TPoint start) : m_points{start} {}

    /// Laying goes on from `point` at another ratio than before it.
    void Bend(TPoint point);

    /// The output before `output` is played: the points before it are no more asked for.
    void Played(double output);

    /// The source frame that `output` stands for, with laying up to `head` and at `ratio` output frames a source frame
    /// since the last bend.
    double SourceAt(double output, TPoint head, double ratio) const;

    /// Whether output laid at an earlier ratio than the last still plays after `output`.
    bool BentAfter(double output) const { return m_count > 1 && At(m_count - 1).output > output; }

private:
    /// Enough for many changes within what is laid ahead. Beyond, the oldest goes, whose ratio was about that of the
    /// next one when they change that often.
    static constexpr int kMostPoints = 16;

    const TPoint& At(int index) const { return m_points[(m_first + index) % kMostPoints]; }

    std::array<TPoint, kMostPoints> m_points;
    int m_first = 0;
    int m_count = 1;
};

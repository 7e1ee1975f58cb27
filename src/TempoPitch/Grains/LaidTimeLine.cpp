/*
 * Keeps the bends of the time line in a ring, oldest first, and reads source positions off the
 * straight pieces between them.
 */
#include "TempoPitch/Grains/LaidTimeLine.h"

void CLaidTimeLine::Bend(TPoint point)
{
    if (m_count == kMostPoints)
    {
        m_first = (m_first + 1) % kMostPoints;
        --m_count;
    }
    m_points[(m_first + m_count) % kMostPoints] = point;
    ++m_count;
}

void CLaidTimeLine::Played(double output)
{
    // The last point at or before `output` stays, since the piece being played starts there.
    while (m_count > 1 && At(1).output <= output)
    {
        m_first = (m_first + 1) % kMostPoints;
        --m_count;
    }
}

double CLaidTimeLine::SourceAt(double output, TPoint head, double ratio) const
{
    int piece = m_count - 1;
    while (piece > 0 && At(piece).output > output)
        --piece;
    if (piece == m_count - 1)
        return head.source - (head.output - output) / ratio;

    // Between two points the output was laid at one ratio.
    const TPoint& from = At(piece);
    const TPoint& to = At(piece + 1);
    const double span = to.output - from.output;
    // On a piece from (0, 0) to (100, 50), output 40 gives source 20.
    return span > 0 ? from.source + (output - from.output) * (to.source - from.source) / span : to.source;
}

#include "TempoPitch/Grains/Monophone.h"

#include "TempoPitch/Pitch/Chords.h"

#include <cmath>
#include <new>

namespace
{
/// Without automation there is nothing to give further notes their pitch.
constexpr int kSingleNoteChord = 0;
/// Marks that may stand in for a grain that reaches back before the input's first frame: enough for the repeats of
/// the slowest tempo, few enough that a cursor whose marks have run out stops soon.
constexpr int kMostStandIns = 12;

/// The longest grain, and the widest spacing, in frames: 3,000 at 44.1 kHz.
double LongestGrain(const TPitchSizes& sizes)
{
    return 3000.0 * sizes.block / 4096;
}

/// False for a cursor that stopped short of the position because the marks ran out.
bool IsNearest(const TPitchMarkCursor& cursor, double position)
{
    return position <= (cursor.positions[1] + cursor.positions[2]) / 2;
}

/// The marks of one of the detector's blocks settle once it has analysed the next.
int64_t MarksReachOf(const TPitchSizes& sizes)
{
    return 2 * int64_t{sizes.block};
}

float ChordGain(int notes)
{
    return std::min(1 / (0.6f * static_cast<float>(notes)), 1.0f);
}
} // namespace

// The detector starts one of its blocks early, so that the first frames already lie between settled marks.
CMonophone::CMonophone(CGrainProcessor& grains, int64_t start, const TEnginePlan& plan)
    : m_input(grains.Input()), m_maker(grains), m_sizes(CPitchEngine::SizesFor(plan.sampleRate, 0)),
      m_analysisStart(start - m_sizes.block), m_analysedEnd(m_analysisStart), m_srcAnchor(static_cast<double>(start)),
      m_laid({0, m_srcAnchor})
{
    if (!SetUpAnalysis(m_analysis, {.sampleRate = plan.sampleRate, .version = plan.detectorVersion}))
        throw std::bad_alloc();
}

void CMonophone::LayGrains(const TGrainBlock& block)
{
    AnalyseInput();
    if (block.start == 0)
        AlignWithFirstMark(block.ratio);
    m_laid.Played(static_cast<double>(block.start));
    if (block.ratio != m_anchorRatio && m_anchorRatio > 0)
        m_laid.Bend({m_outAnchor, m_srcAnchor});
    m_anchorRatio = block.ratio;

    const int notes =
        block.settings.automated ? 1 + block.settings.harmonizer.voices : ChordNoteCount(kSingleNoteChord);
    for (TVoice& voice : std::span(m_voices).first(notes))
        RenderPitchMarks(block, voice, ChordGain(notes));

    // Silent notes keep step, to come in on the spot.
    const double laid = m_voices[0].outTime;
    for (TVoice& voice : std::span(m_voices).subspan(notes))
    {
        voice.outTime = laid;
        voice.fall = 0;
    }

    m_srcAnchor = SourceAt(laid, block.ratio);
    m_outAnchor = laid;
}

int64_t CMonophone::MarksReach(const TEnginePlan& plan)
{
    return MarksReachOf(CPitchEngine::SizesFor(plan.sampleRate, 0));
}

double CMonophone::SourceAtEnd(const TGrainBlock& block) const
{
    return SourceAt(static_cast<double>(block.end), block.ratio);
}

double CMonophone::LaidSourceAtEnd(const TGrainBlock& block) const
{
    const double ratio = m_anchorRatio > 0 ? m_anchorRatio : block.ratio;
    return m_laid.SourceAt(static_cast<double>(block.end), {m_outAnchor, m_srcAnchor}, ratio);
}

/// The last mark before the start goes exactly to its stretched time; neutral settings then return the input.
void CMonophone::AlignWithFirstMark(double ratio)
{
    TPitchMarkCursor cursor;
    // Without the marks about the start, the grains start from it as they come.
    if (!SeekMark(cursor, m_srcAnchor))
        return;
    const double mark = cursor.positions[cursor.positions[1] <= m_srcAnchor ? 1 : 0];
    for (TVoice& voice : m_voices)
        voice.outTime = (mark - m_srcAnchor) * ratio;
}

/// Grains differ in length, so laying goes on until even the longest would start after the block.
void CMonophone::RenderPitchMarks(const TGrainBlock& block, TVoice& voice, float gain)
{
    const double reach = LongestGrain(m_sizes) / 2;
    while (voice.outTime - reach * voice.grainRatio < static_cast<double>(block.end))
        if (!LayGrain(block, voice, gain))
        {
            // The block stays silent and the time line goes on; the next grain starts after it, rising over its whole
            // first period, once the source delivers again.
            voice.outTime = static_cast<double>(block.end) + reach * voice.grainRatio;
            voice.fall = 0;
        }
}

bool CMonophone::LayGrain(const TGrainBlock& block, TVoice& voice, float gain)
{
    const double position = SourceAt(voice.outTime, block.ratio);
    if (!SeekMark(voice.cursor, position))
        return false;
    const double longest = LongestGrain(m_sizes);
    const CChordNote::TRatios ratios = voice.note.ChordNoteRatio(block, std::max(position, 0.0), voice.spacing);
    const double outCentre = voice.outTime + voice.note.ChordNoteDelay(block.settings);
    // Where play goes on after other ways played the input, the frames before the ring's first one never came, also
    // where the effect's own count of its input starts there; a grain that reached back into them would be heard as a
    // gap. The grains of the next marks stand in for it while that silence would fall after what has been played.
    const auto first = static_cast<double>(m_input.Frames().Start());
    const auto letsHearGap = [&](const TPitchMarkCursor& cursor) {
        const auto [previous, mark, next] = cursor.positions;
        const double silenceEnd = outCentre - (mark - first) * ratios.grain;
        return mark - std::clamp(mark - previous, 1.0, longest / 2) < first &&
               silenceEnd > static_cast<double>(block.start) + 1;
    };
    for (int tried = 0; tried < kMostStandIns && letsHearGap(voice.cursor); ++tried)
        if (!SeekMark(voice.cursor, voice.cursor.positions[2]))
            return false;
    const auto [previous, mark, next] = voice.cursor.positions;
    // Where the marks' spacing changes, as where the detector settles or the voicing sets in, a mark that is laid
    // again would rise over its longer period, under two grains before it: their windows would add up to half as loud
    // again. It rises over no more than the last grain's fall, which it takes over from.
    const double rise = voice.fall > 0 ? voice.fall / ratios.grain : longest / 2;
    const double before = std::clamp(std::min(mark - previous, rise), 1.0, longest / 2);
    const double after = std::clamp(next - mark, 1.0, longest / 2);

    if (position < static_cast<double>(m_input.DataEnd().value_or(INT64_MAX)))
        m_maker.CreateGrain({mark, before, after, outCentre, ratios.grain, gain});

    // Unvoiced sounds have no pitch to shift, and keep their spacing. A mark's voicing is that of the period it ends.
    const double voicing = voice.cursor.weights[2];
    voice.spacing = std::clamp(after * std::lerp(1.0, ratios.period, voicing), 1.0, longest);
    voice.outTime += voice.spacing;
    voice.grainRatio = ratios.grain;
    voice.fall = after * ratios.grain;
    return true;
}

/// Keeping up with the input, rather than analysing on demand, spreads the detector's work evenly over the blocks.
void CMonophone::AnalyseInput()
{
    const CFrameRing& ring = m_input.Frames();
    m_analysis.detector.Process(ring, m_analysedEnd, static_cast<int>(ring.End() - m_analysedEnd), m_analysisStart,
                                m_analysis.store);
    m_analysedEnd = ring.End();
}

/// The input's lead covers the detector's usual lag; more is read ahead when it does not. Those frames are not due
/// yet, so a pull that fails stops the search, where silence made up for them would be heard once they are; before
/// the material's end, that is, and once the engine gave up waiting for the first grains' input, as far as the marks of
/// the frames delivered need: a short source whose fills fail past an end that it never marks would else never be
/// heard, and more silence would only delay a source that comes back. False where the source stopped short of the
/// marks about the position.
bool CMonophone::SeekMark(TPitchMarkCursor& cursor, double position)
{
    constexpr int kMostBlocksOfLag = 64;
    const auto furthest = static_cast<int64_t>(position) + kMostBlocksOfLag * m_sizes.block;
    while ((!CPitchMarkReader::Seek(cursor, m_analysis.store, position) || !IsNearest(cursor, position)) &&
           m_analysedEnd < furthest)
    {
        const int64_t end = m_analysedEnd + m_sizes.block;
        const int64_t delivered = m_input.DeliveredEnd();
        const bool marksDelivered =
            static_cast<double>(delivered) > position && m_analysedEnd < delivered + MarksReachOf(m_sizes);
        if ((m_makesUpInput && marksDelivered) || m_analysedEnd >= m_input.DataEnd().value_or(INT64_MAX))
            m_input.FillTo(end);
        else
            m_input.ReadAhead(end);
        m_makesUpInput = m_makesUpInput && m_input.DeliveredEnd() < m_input.Frames().End();
        if (m_input.Frames().End() == m_analysedEnd)
            return false;
        AnalyseInput();
    }
    return true;
}

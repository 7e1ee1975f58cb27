#pragma once

#include "TempoPitch/Grains/ChordNote.h"
#include "TempoPitch/Grains/LaidTimeLine.h"
#include "TempoPitch/Grains/MarkGrain.h"
#include "TempoPitch/Pitch/AnalysisBlock.h"

/// For a single voice: takes the two periods around each pitch mark as a grain. Repeating or skipping grains changes
/// the tempo, their spacing gives the pitch, and resampling them moves the formants, so the three are independent.
/// With automation the harmonizer lays the same grains again, at the spacings of its own notes.
class CMonophone final : public IGrainMode
{
public:
    /// Throws `std::bad_alloc`.
    CMonophone(CGrainProcessor& grains, int64_t start, const TEnginePlan& plan);

    void LayGrains(const TGrainBlock& block) override;
    double SourceAtEnd(const TGrainBlock& block) const override;
    double LaidSourceAtEnd(const TGrainBlock& block) const override;
    void StartsShortOfInput() override { m_makesUpInput = true; }

    /// How far past a source frame the input reaches before the detector has settled the pitch marks about it.
    static int64_t MarksReach(const TEnginePlan& plan);

private:
    struct TVoice
    {
        CChordNote note;
        TPitchMarkCursor cursor{};
        double outTime = 0;    ///< The centre of its next grain, before the note's delay.
        double spacing = 0;    ///< From its last grain to that one.
        double grainRatio = 1; ///< Of its last grain.
        double fall = 0;       ///< The output frames over which its last grain fades out; 0 before the first.
    };

    void AlignWithFirstMark(double ratio);
    void RenderPitchMarks(const TGrainBlock& block, TVoice& voice, float gain);
    /// False, laying nothing, while the source has not delivered the frames that find the marks there.
    bool LayGrain(const TGrainBlock& block, TVoice& voice, float gain);

    /// The source frame that an output frame stands for.
    double SourceAt(double outTime, double ratio) const { return m_srcAnchor + (outTime - m_outAnchor) / ratio; }

    void AnalyseInput();
    bool SeekMark(TPitchMarkCursor& cursor, double position);

    CInputRing& m_input;
    CMarkGrainMaker m_maker;
    const TPitchSizes m_sizes;
    const int64_t m_analysisStart;
    int64_t m_analysedEnd;
    TAnalysisBlock m_analysis;

    std::array<TVoice, 1 + THarmonizer::kMostVoices> m_voices{
        {{CChordNote(0)}, {CChordNote(1)}, {CChordNote(2)}, {CChordNote(3)}}};

    /// One point of the stretched time line: as far as grains have been laid, so that a new tempo starts from there.
    double m_outAnchor = 0;
    double m_srcAnchor;
    double m_anchorRatio = 0; ///< That the grains up to the anchor were laid with; 0 before the first.
    CLaidTimeLine m_laid;     ///< Up to the anchor's predecessors, where the ratio changed.
    /// Silence stands in for the input that the marks of the frames delivered need, from a start without the first
    /// grains' input until the input ends in frames delivered again.
    bool m_makesUpInput = false;
};

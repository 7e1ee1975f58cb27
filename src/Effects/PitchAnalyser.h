#pragma once

#include "AudioEffects/Analysis/Analyse.h"
#include "TempoPitch/Pitch/AnalysisBlock.h"

/// Appends one `TPitchAnalysisRecord` for each pitch period of the source to a `TPitchAnalysisTarget`.
class CAEAnalyse_PitchDetetction final : public CAEAnalyse
{
public:
    explicit CAEAnalyse_PitchDetetction(IAudioEffect* effect) : CAEAnalyse(effect) {}

    bool Init(void* target, int* blockFrames) override;
    /// False when the target, its effect or its buffer is missing.
    bool Analyse(void* target) override;

private:
    void Detect(int frames);
    bool AppendRecords(const TPitchAnalysisTarget& target);
    void WriteRecords(const TPitchAnalysisTarget& target);
    TPitchAnalysisRecord TakeRecord();

    TAnalysisBlock m_analysis;
    int64_t m_nextMark = 0;
    double m_previousTime = 0;
};

/// Null without memory.
IAEAnalyse* CreatePitchDetectionAnalyser(IAudioEffect* effect);
void DeletePitchDetectionAnalyser(IAEAnalyse* analyser);

#pragma once

#include "TempoPitch/Pitch/AnalysisBlockStore.h"

/// The regulariser. An interval between marks that is 1 % or more off the median of the five around it becomes that
/// median; when this has carried the marks a whole period away from where they were found, one is dropped or the gap
/// is filled. It stays five marks behind the newest, and never touches a mark twice.
class CPitchSmoother
{
public:
    explicit CPitchSmoother(int sampleRate) : m_sampleRate(sampleRate) {}

    /// Regularises the marks that were committed since the last call.
    void Process(CAnalysisBlockStore& store);

private:
    static constexpr int kWindow = 5;

    void NoteInterval(int slot, double time);
    float MedianHertz() const;
    void RegulariseNext(CAnalysisBlockStore& store);
    void FillGap(CAnalysisBlockStore& store, double period);
    void Place(CAnalysisBlockStore& store);

    const double m_sampleRate;
    std::array<float, kWindow> m_hertz{};
    double m_lookAheadTime = 0; ///< Of the newest mark whose interval is in the window.
    int64_t m_next = 0;         ///< The number of the first mark that is not yet regularised.
    double m_time = 0;          ///< Where the last mark was placed.
    double m_offset = 0;        ///< How much later that is than where it was found.
};

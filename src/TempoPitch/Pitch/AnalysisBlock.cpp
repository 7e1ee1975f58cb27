/*
 * Finds the pitch mark nearest to a time, with its two neighbours, and sets up or releases the
 * analysis behind the marks.
 */
#include "TempoPitch/Pitch/AnalysisBlock.h"

#include "Base/Samples.h"

bool CPitchMarkReader::Seek(TPitchMarkCursor& cursor, const CAnalysisBlockStore& store, double time)
{
    // The outermost marks cannot be the middle one, as both neighbours are read: from Begin() 0,
    // five marks allow 1 to 3, and two make Seek fail with the cursor untouched.
    const int64_t first = store.Begin() + 1;
    const int64_t last = store.MarkCount() - 2;
    if (last < first)
        return false;

    const auto halfwayToNext = [&](int64_t number) { return (store[number].Time() + store[number + 1].Time()) / 2; };
    // The search resumes at the last mark found, clamped in case the store's range has moved.
    int64_t middle = std::clamp(cursor.markIndex, first, last);
    while (middle < last && time > halfwayToNext(middle))
        ++middle;
    while (middle > first && time < halfwayToNext(middle - 1))
        --middle;

    cursor.markIndex = middle;
    for (int i = 0; i < 3; ++i)
    {
        cursor.positions[i] = store[middle - 1 + i].Time();
        cursor.weights[i] = store[middle - 1 + i].voicing;
    }
    return true;
}

bool SetUpAnalysis(TAnalysisBlock& block, TAnalysisSettings settings)
{
    if (settings.sampleRate == 0)
        settings.sampleRate = GetDefaultSampleRate();

    // Comes first, because the detector takes its options from the store.
    block.store.Init(settings);
    return block.detector.Init(settings.sampleRate, block.store.Options());
}

void ReleaseAnalysis(TAnalysisBlock& block)
{
    block.detector.Release();
}

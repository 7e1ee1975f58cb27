#pragma once

#include "TempoPitch/Pitch/PitchEngine.h"

/// Three consecutive marks, as a reader that moves along the store holds them.
struct TPitchMarkCursor
{
    int64_t markIndex = 0;                       ///< The number of the middle one.
    std::array<double, 3> positions{-1, -1, -1}; ///< Negative until marks have been read.
    std::array<float, 3> weights{};              ///< Their voicing.
};

/// Moves cursors along the final marks of a store.
class CPitchMarkReader
{
public:
    static void InitCursor(TPitchMarkCursor& cursor) { cursor = {}; }

    /// Centres the cursor on the mark nearest to `time` that has a neighbour on each side. False, and nothing changes,
    /// while the store has fewer than three final marks.
    static bool Seek(TPitchMarkCursor& cursor, const CAnalysisBlockStore& store, double time);
};

/// A pitch detector with the store that it fills.
struct TAnalysisBlock
{
    CPitchEngine detector;
    CAnalysisBlockStore store;
};

/// Readies the block for a new run. False without memory.
[[nodiscard]] bool SetUpAnalysis(TAnalysisBlock& block, TAnalysisSettings settings);
void ReleaseAnalysis(TAnalysisBlock& block);

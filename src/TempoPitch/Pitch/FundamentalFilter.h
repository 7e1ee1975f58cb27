#pragma once

#include "TempoPitch/Pitch/FundamentalSearch.h"
#include "TempoPitch/Pitch/InstFreqTracker.h"
#include "TempoPitch/Pitch/MonoRing.h"
#include "TempoPitch/Pitch/PitchSizes.h"

class CRaptTracker;

/// Turns the input into a decimated signal that holds its fundamental alone, and so rises through zero once in each
/// period. Input is decimated in half-overlapping blocks, and then analysed in heavily overlapping frames.
class CFundamentalFilter
{
public:
    CFundamentalFilter(const TPitchSizes& sizes, int sampleRate, uint32_t options);
    [[nodiscard]] bool Allocate();

    /// The position up to which the input must be there for the next `Advance`.
    int64_t InputNeeded() const { return m_decimatedEnd * m_sizes.Decimation() + m_sizes.block; }

    /// Takes one block of input and analyses the frames that it completes. The tracker may be null.
    void Advance(const CMonoRing& input, const CRaptTracker* tracker);

    /// The result, complete up to `OutputEnd`. Frames are added into it, so its reader clears what it has read.
    CMonoRing& Output() { return m_output; }
    int64_t OutputEnd() const { return m_nextFrame - m_sizes.hop; }

    /// Drops the fundamental that the search is following.
    void Forget() { m_search.Forget(); }

private:
    void Decimate(const CMonoRing& input);
    /// False for a silent frame.
    bool LoadFrame();
    void AddBand();
    void WriteTone(float hintHertz);

    const TPitchSizes m_sizes;
    const int m_sampleRate;
    const bool m_pureTone;
    const float m_silentPower;

    CRealFft m_blockFft;
    CRealFft m_frameFft;
    CBuffer<float> m_window;
    CBuffer<float> m_block;
    CBuffer<float> m_frame;
    CBuffer<float> m_laterFrame; ///< One sample on.

    CMonoRing m_decimated;
    int64_t m_decimatedEnd = 0; ///< Behind it lies half a block that waits for the next to be added.
    int64_t m_nextFrame = 0;
    CMonoRing m_output;

    CFundamentalSearch m_search;
    CInstFreqTracker m_tone;
};

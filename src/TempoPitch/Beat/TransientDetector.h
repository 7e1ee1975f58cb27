#pragma once

#include "TempoPitch/Beat/MarkerStore.h"
#include "TempoPitch/Signal/FrameRing.h"

#include <memory>

/// Finds onsets in the spectrum of the left channel: moments at which most bins of some bands grow louder together.
/// It sees notes that begin without a jump of level, but places them only roughly, up to 3,000 frames early.
class CTransientDetector
{
public:
    CTransientDetector();
    ~CTransientDetector();

    /// Readies the detector for a new stream. A rate below 1 counts as 44,100.
    void Init(int sampleRate);
    void Release();

    /// Takes the `frames` frames of the ring from `blockStart` on, and inserts the onsets that they complete.
    /// False when the detector is not ready.
    bool Process(const CFrameRing& ring, int64_t blockStart, int frames, CMarkerStore& markers);

private:
    class CState;

    /// Nearly 200 kB that most streams never need.
    std::unique_ptr<CState> m_state;
};

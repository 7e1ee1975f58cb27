/*
 * Finds where a segment ends: at the first later beat that starts a segment, or at the end of the
 * material, whichever comes first.
 */
#include "TempoPitch/Grains/GrainMode.h"

namespace
{
/// Grid markers, and transients that are no beats, start no segment.
bool StartsSegment(const TBeat& beat)
{
    const bool mereTransient = (beat.kindBits & MarkerFlag::Transient) && !(beat.kindBits & MarkerFlag::Beat);
    return !mereTransient && !(beat.kindBits & MarkerFlag::Grid);
}

int64_t NextMarkerIndex(const CBeatList& beats, int64_t position)
{
    // Searching from the next frame keeps a segment that starts on a beat from ending there.
    int64_t number = beats.FindFrom(position + 1);
    while (number < beats.Count() && !StartsSegment(beats[number]))
        ++number;
    return number;
}
} // namespace

std::optional<int64_t> NextSegment(const TGrainBlock& block, const CInputRing& input, int64_t position)
{
    const CBeatList& beats = block.detectedBeats ? *block.detectedBeats : input.HostBeats();
    const int64_t number = NextMarkerIndex(beats, position);
    if (number == beats.Count())
        return input.DataEnd();
    // An unknown end counts as INT64_MAX, so the beat wins.
    return std::min(beats[number].position, input.DataEnd().value_or(INT64_MAX));
}

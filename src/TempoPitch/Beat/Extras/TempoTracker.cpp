/*
 * Weighs tempo records, a tempo histogram and taps against each other and puts the outcome into
 * words. `CheckMetricRelatives` fills the slots with matching records through
 * `SearchTempoCandidates`. The two status methods call `ChooseTempo` first and then look in those
 * slots for a tempo near the tapped one, so they can adopt only what an earlier search left there.
 * The histogram estimates work apart from the slots: they age the histogram, cluster it and return
 * a tempo without entering it in `state.estimates`. `lockPosition` both steers the choice of
 * candidates and selects the status text.
 */
#include "TempoPitch/Beat/Extras/TempoTracker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numeric>

namespace
{
constexpr float kStrongShare = 0.2f;
constexpr float kSameTempo = 2.0f;
constexpr float kRelatedTempo = 2.5f;
constexpr float kAdoptedTempo = 3.3325f;

constexpr int kBeatsInBar = 4;
constexpr size_t kRecentOnsets = 10;
constexpr size_t kTappableCandidates = 4;

constexpr int kTapsNeeded = 5;
constexpr float kFastestTapTempo = 300.0f;
constexpr float kSureConfidence = 0.5f;
constexpr float kHeavyHistogram = 450.0f;

constexpr float kMetricRatios[] = {1.0f / 3, 0.5f,  2.0f / 3, 0.4f, 0.75f, 0.8f, 0.85f,
                                   1.0f,     1.25f, 4.0f / 3, 1.5f, 2.0f,  2.5f, 8.0f / 3};
constexpr float kOctaveRatios[] = {1.0f, 2.0f, 0.5f};

/// The beats from the nearest multiple of `period` beats on the record's grid to a position.
double BeatsOffGrid(const TTempoRecord& record, double position, int period = 1)
{
    // The result is signed and at most half a period either way: 3.25 beats after the record's
    // position is 0.25 for a period of 1, but -0.75 for a period of 4.
    return std::remainder((position - record.position) / BeatFrames(record.tempo), period);
}

bool StartsBar(const TTempoRecord& record, int32_t position)
{
    return std::abs(BeatsOffGrid(record, position, kBeatsInBar)) < 0.5;
}

// Moves the record's grid onto a recent onset and keeps its tempo. Of the onsets near a beat, the
// one closest to the old position wins; the position changes only after the loop, so that all are
// judged by the same grid. Without a fitting onset the record comes back unchanged.
TTempoRecord AlignToOnsets(TTempoRecord record, std::span<const int32_t> onsets)
{
    const auto distance = [&](int64_t onset) { return std::abs(onset - record.position); };

    std::optional<int32_t> nearest;
    for (const int32_t onset : onsets.last(std::min(onsets.size(), kRecentOnsets)))
    {
        const bool onGrid = StartsBar(record, onset) || std::abs(BeatsOffGrid(record, onset)) < 0.4;
        if (onGrid && (!nearest || distance(onset) < distance(*nearest)))
            nearest = onset;
    }
    record.position = nearest.value_or(record.position);
    return record;
}

// A flag can only be cleared here, so results add up over several searches. With a reference of
// 120, a found tempo of 61 clears `half` and leaves the others; a found tempo of 0 clears nothing.
void StrikeRelatives(TMissingRelatives& missing, float found, float reference)
{
    const auto differs = [found](float tempo) { return found == 0.0f || std::abs(found - tempo) > kRelatedTempo; };
    missing = {missing.half && differs(reference / 2), missing.equal && differs(reference),
               missing.twice && differs(reference * 2)};
}

std::array<float, 4> HeaviestTempi(const TTempoClusters& clusters)
{
    return {clusters[0].centroid, clusters[1].centroid, clusters[2].centroid, clusters[3].centroid};
}

std::span<const TTempoRecord> TappableCandidates(const TTrackerSlot& slot)
{
    return std::span(slot.candidates).first(std::min(slot.candidates.size(), kTappableCandidates));
}

void ChooseByQuarterBeat(TTrackerSlot& slot, int32_t tappedPosition)
{
    // The added beat keeps the phase positive. A tap a quarter beat late gives 1.25, then 5, then
    // quarter 1; a quarter beat early gives 0.75 and quarter 3. The slot must have a candidate,
    // which `FindSlotNear` ensures, and a quarter beyond the last one leaves the choice as it was.
    const double phase = BeatsOffGrid(slot.candidates.front(), tappedPosition) + 1.0;
    const size_t quarter = static_cast<size_t>(std::lround(phase * kTappableCandidates)) % kTappableCandidates;
    if (quarter < slot.candidates.size())
        slot.chosen = quarter;
}

void ChooseNearestBeat(TTrackerSlot& slot, int32_t tappedPosition)
{
    const auto distance = [=](const TTempoRecord& record) { return std::abs(BeatsOffGrid(record, tappedPosition)); };
    const std::span candidates = TappableCandidates(slot);
    // On a tie the earlier candidate wins, which is the stronger one after the sort in
    // `SearchTempoCandidates`.
    slot.chosen = std::ranges::min_element(candidates, {}, distance) - candidates.begin();
}

std::string WithTempo(const char* format, float tempo)
{
    char text[64];
    std::snprintf(text, sizeof text, format, tempo);
    return text;
}

std::string AutomaticText(const TTempoTrackerState& state)
{
    const float estimate = state.estimates.front();
    if (estimate == 0.0f)
        return "???";
    return WithTempo(state.confidence >= kSureConfidence ? "Auto %.1f" : "Auto ? %.1f", estimate);
}
} // namespace

void CTempoTracker::ResetTempoTracker()
{
    // The locked tempo outlives the reset. `lockPosition` and the slots lie outside `state` and
    // are not touched either.
    const float lockedTempo = state.lockedTempo;
    state = {};
    state.lockedTempo = lockedTempo;
    records = {};
}

CTempoTracker::TBestRecords CTempoTracker::FindBestTempoRecords() const
{
    float smallest = HUGE_VALF;
    const auto findSmaller = [&](float TTempoRecord::*score) {
        std::optional<size_t> best;
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].tempo > 0.0f && records[i].*score < smallest)
            {
                smallest = records[i].*score;
                best = i;
            }
        return best;
    };
    // The braces run the searches from left to right, and both share `smallest`: the second names
    // a record only if its `secondScore` is below the lowest `score` found by the first.
    return {findSmaller(&TTempoRecord::score), findSmaller(&TTempoRecord::secondScore)};
}

bool CTempoTracker::IsStrongTempoRecord(size_t record, float referenceStrength) const
{
    return records[record].strength > kStrongShare * referenceStrength;
}

float CTempoTracker::SearchTempoCandidates(float tempo, TTrackerSlot& slot, const TCandidateSearch& search) const
{
    std::vector<TTempoRecord>& candidates = slot.candidates;
    candidates.clear();
    slot.chosen.reset();
    for (size_t i = 0; i < records.size() && candidates.size() < TTrackerSlot::kMaxCandidates; ++i)
    {
        // The record named by the search is admitted whatever its tempo, but must still be strong
        // enough. Candidates are taken in record order until the slot is full, before they are
        // sorted.
        const bool wanted = std::abs(records[i].tempo - tempo) <= kSameTempo || i == search.record;
        if (wanted && records[i].tempo > 0.0f && IsStrongTempoRecord(i, search.referenceStrength))
            candidates.push_back(AlignToOnsets(records[i], state.onsets));
    }
    if (candidates.empty())
        return 0.0f;

    std::ranges::stable_sort(candidates, std::greater(), &TTempoRecord::strength);
    // A lock overrides the bar position of the search. The strongest candidate with a bar starting
    // there is chosen; without a match, or without any position, it is simply the strongest.
    const std::optional<int32_t> bar = lockPosition ? lockPosition : search.barPosition;
    const auto match =
        std::ranges::find_if(candidates, [&](const TTempoRecord& record) { return bar && StartsBar(record, *bar); });
    slot.chosen = match != candidates.end() ? match - candidates.begin() : 0;
    return candidates[*slot.chosen].tempo;
}

std::array<TMissingRelatives, 2> CTempoTracker::CheckMetricRelatives(float tempo, const std::array<float, 2>& others,
                                                                     const TCandidateSearch& search)
{
    // Each search uses up one slot, 14 for the metric ratios and 3 for each of the two others, so
    // the slot iterator cannot run past the end.
    static_assert(std::size(kMetricRatios) + 2 * std::size(kOctaveRatios) == std::tuple_size_v<decltype(slots)>);

    std::array<TMissingRelatives, 2> missing;
    auto slot = slots.begin();
    const auto searchFor = [&](float relative) {
        slot->bestTempo = SearchTempoCandidates(relative, *slot, search);
        for (size_t i = 0; i < others.size(); ++i)
            StrikeRelatives(missing[i], slot->bestTempo, others[i]);
        ++slot;
    };

    for (const float ratio : kMetricRatios)
        searchFor(tempo * ratio);
    for (const float other : others)
        for (const float ratio : kOctaveRatios)
            searchFor(other * ratio);
    return missing;
}

/// Answers whether there are enough taps to go by.
bool CTempoTracker::ChooseTempo()
{
    // Taps enclose one beat fewer than their number: 5 taps over 2000 ms are 4 beats in 1/30
    // minute, a tempo of 120. A single tap or a span of 0 gives 0.
    const float minutes = std::abs(static_cast<float>(state.tapSpanMilliseconds)) / 60000.0f;
    const auto beats = static_cast<float>(state.tapCount - 1);
    state.tapTempo = beats > 0.0f && minutes > 0.0f ? std::min(beats / minutes, kFastestTapTempo) : 0.0f;

    const bool tapped = state.tapCount >= kTapsNeeded;
    // Taps that disagree with the locked tempo release the lock, which is why the status methods
    // read `lockPosition` only after this call.
    if (tapped && std::abs(state.tapTempo - state.lockedTempo) > kSameTempo)
    {
        lockPosition.reset();
        state.lockedTempo = 0.0f;
    }

    // From one to four taps, the chosen tempo and its source stay as they were.
    if (tapped || state.tapCount == 0)
    {
        state.chosenTempo = tapped ? state.tapTempo : state.estimates.front();
        state.source = tapped ? TempoSource::Tapped : TempoSource::Automatic;
    }
    return tapped;
}

TTrackerSlot* CTempoTracker::FindSlotNear(float tempo)
{
    const auto isNear = [tempo](const TTrackerSlot& slot) {
        return !slot.candidates.empty() && std::abs(slot.bestTempo - tempo) <= kAdoptedTempo;
    };
    // Takes the first slot within reach in the order of filling, not the nearest. It is sure to
    // have candidates, on which both ways of choosing one rely.
    const auto slot = std::ranges::find_if(slots, isNear);
    return slot != slots.end() ? &*slot : nullptr;
}

std::string CTempoTracker::UpdateTapStatus()
{
    if (!ChooseTempo())
        return state.tapCount == 0 ? AutomaticText(state) : WithTempo("Tap %.1f", state.tapTempo);

    const auto distance = [this](float tempo) { return std::abs(tempo - state.tapTempo); };
    const float nearestEstimate = std::ranges::min(state.estimates, {}, distance);
    TTrackerSlot* slot = FindSlotNear(state.tapTempo);
    // If there is a slot but no tapped position, neither branch applies and the tapped tempo
    // itself stays chosen.
    if (slot && state.tappedPosition)
    {
        state.chosenTempo = slot->bestTempo;
        ChooseByQuarterBeat(*slot, *state.tappedPosition);
    }
    else if (!slot && distance(nearestEstimate) <= kAdoptedTempo)
    {
        state.chosenTempo = nearestEstimate;
    }
    return WithTempo(lockPosition ? "Locked %.1f" : "Free %.1f", state.tapTempo);
}

std::string CTempoTracker::UpdateTapAndLockStatus()
{
    const bool tapped = ChooseTempo();
    if (TTrackerSlot* slot = tapped && state.tappedPosition ? FindSlotNear(state.tapTempo) : nullptr)
    {
        state.chosenTempo = slot->bestTempo;
        ChooseNearestBeat(*slot, *state.tappedPosition);
    }

    // The space flag in the format puts a blank before a positive number, so this reads "Locked
    // 120.0".
    return (lockPosition ? WithTempo("Locked% .1f", state.lockedTempo) : "Unlocked") +
           (tapped ? WithTempo(", Tapped% .1f", state.tapTempo) : ", Tapped - ");
}

void CTempoTracker::AgeHistogram()
{
    // The copy keeps the counts from before the ageing. Once the total exceeds the limit, each bin
    // loses 1 and stops at 0, so that rare tempi vanish and leave the empty bins that separate
    // clusters.
    state.histogramCopy = state.histogram;
    if (std::accumulate(state.histogram.begin(), state.histogram.end(), 0.0f) > kHeavyHistogram)
        for (float& count : state.histogram)
            count = std::max(count - 1.0f, 0.0f);
}

float CTempoTracker::EstimateTempoFromHistogram(bool refine)
{
    AgeHistogram();
    state.clusters = FindSeparateClusters(state.histogram);

    const float harmonic = refine ? SelectHarmonicTempo(HeaviestTempi(state.clusters)) : 0.0f;
    // Without a harmonic tempo the heaviest cluster decides; its centroid is 0 when there are no
    // clusters.
    return harmonic != 0.0f ? harmonic : state.clusters.front().centroid;
}

float CTempoTracker::EstimateTempoFromPeaks(bool refine)
{
    AgeHistogram();
    state.clusters = FindPeakClusters(state.histogram);

    const std::array<float, 4> tempi = HeaviestTempi(state.clusters);
    // A tempo compatible with the one in use goes before a harmonic one, and the heaviest cluster
    // is the last resort.
    if (refine)
        for (const float tempo : {SelectTempoInRange(tempi, state.chosenTempo), SelectHarmonicTempo(tempi)})
            if (tempo != 0.0f)
                return tempo;
    return tempi.front();
}

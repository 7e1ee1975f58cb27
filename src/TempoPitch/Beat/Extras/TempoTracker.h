#pragma once

/// Tap tempo: chooses between a tapped tempo, an estimated one and a lock. The units are those of TempoEstimates.h.

#include "TempoPitch/Beat/Extras/TempoEstimates.h"

#include <optional>
#include <string>
#include <vector>

/// One hypothesis about the beat.
struct TTempoRecord
{
    float tempo = 0.0f; ///< 0 for an empty record.
    float strength = 0.0f;
    int32_t position = 0; ///< Of a beat.
    int32_t secondPosition = 0;
    float score = 0.0f; ///< Both scores are better when smaller.
    float secondScore = 0.0f;
    std::array<float, 2> userValues{};
};

/// The records that a search for one tempo found, with their positions moved onto recent onsets.
struct TTrackerSlot
{
    static constexpr size_t kMaxCandidates = 20;

    float bestTempo = 0.0f;
    std::vector<TTempoRecord> candidates; ///< The strongest first; the taps choose among the first four.
    std::optional<size_t> chosen;
};

enum class TempoSource
{
    None = 0,
    Automatic = 1,
    Tapped = 2,
    Locked = 3,
};

struct TTempoTrackerState
{
    // What the user did.
    int tapCount = 0;
    int tapSpanMilliseconds = 0;           ///< From the first tap to the last.
    std::optional<int32_t> tappedPosition; ///< Where the taps put the start of a bar.
    float lockedTempo = 0.0f;

    // What the audio shows.
    TTempoHistogram histogram{};
    TTempoHistogram histogramCopy{}; ///< As the last estimate found it.
    std::vector<int32_t> onsets;     ///< The latest hundred, oldest first.
    TTempoClusters clusters;
    std::array<float, 3> estimates{}; ///< The best first.
    float confidence = 0.0f;

    // The outcome.
    float tapTempo = 0.0f;
    float chosenTempo = 0.0f;
    TempoSource source = TempoSource::None;
};

/// What a search for candidates goes by, beside the tempo.
struct TCandidateSearch
{
    float referenceStrength = 0.0f;
    std::optional<size_t> record;       ///< Counts whatever its tempo.
    std::optional<int32_t> barPosition; ///< Prefer a candidate whose bars start here. A lock position overrules it.
};

/// Whether no tempo that was found is half of, equal to or double a reference tempo.
struct TMissingRelatives
{
    bool half = true;
    bool equal = true;
    bool twice = true;
};

class CTempoTracker
{
public:
    TTempoTrackerState state;
    std::array<TTempoRecord, 120> records;
    std::array<TTrackerSlot, 20> slots;
    std::optional<int32_t> lockPosition;

    /// Forgets the records, the taps and all that the audio showed. The lock stays.
    void ResetTempoTracker();

    struct TBestRecords
    {
        std::optional<size_t> byScore;
        std::optional<size_t> bySecondScore; ///< Only one that beats the best first score.
    };
    TBestRecords FindBestTempoRecords() const;

    bool IsStrongTempoRecord(size_t record, float referenceStrength) const;

    /// Fills a slot with the strong records within two beats a minute of `tempo`, and answers the chosen one's tempo.
    float SearchTempoCandidates(float tempo, TTrackerSlot& slot, const TCandidateSearch& search) const;

    /// Fills all slots: with the metric relatives of `tempo`, and with the two other tempi, their halves and their
    /// doubles. Answers what was not found of each of those two.
    std::array<TMissingRelatives, 2> CheckMetricRelatives(float tempo, const std::array<float, 2>& others,
                                                          const TCandidateSearch& search);

    /// Choose the tempo from taps, lock and estimates, and answer a line for a display. The first picks a slot's
    /// candidate by the quarter of a beat that was tapped, the second the candidate nearest to the tapped beat.
    std::string UpdateTapStatus();
    std::string UpdateTapAndLockStatus();

    /// Find the histogram's clusters and answer the heaviest one's tempo or, with `refine`, one that the others bear
    /// out. A histogram that has grown heavy is worn down first.
    float EstimateTempoFromHistogram(bool refine);
    float EstimateTempoFromPeaks(bool refine);

private:
    void AgeHistogram();
    bool ChooseTempo();
    TTrackerSlot* FindSlotNear(float tempo);
};

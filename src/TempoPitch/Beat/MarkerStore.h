#pragma once

#include "TempoPitch/Beat/BeatList.h"
#include "TempoPitch/Beat/NodePool.h"

/// How markers are found and how close they may stand.
enum class MarkerMode
{
    Unthinned = 0, ///< No conflicts; emitted positions count from the start position.
    Beats = 1,     ///< At least 50 ms apart.
    Spectral = 2,  ///< Transients and a grid too, at least 227 ms apart.
    Graded = 3,    ///< At least 45 ms apart, with `BeatKind` bits.
    Dense = 4,     ///< At least 11 ms apart.
    Measured = 5,  ///< The same, each measured at its own position and weighed by its sound.
};

/// The mode of an algorithm kind. The engine's kinds are 0 (Standard), 1 (smoothed beat stretching), 2 (slicing) and
/// 3 (beat stretching).
constexpr MarkerMode MarkerModeOf(int algorithmKind)
{
    using enum MarkerMode;
    constexpr std::array kModes{Beats, Graded, Beats, Beats, Spectral, Spectral, Dense, Measured, Unthinned};
    return algorithmKind >= 0 && algorithmKind < std::ssize(kModes) ? kModes[algorithmKind] : Beats;
}

/// The sound that `GetWeight` favours in `MarkerMode::Measured`.
enum class FavouredSound
{
    Any = 0,
    Dark = 1,
    Middling = 2,
    Bright = 3,
};

/// The transient detector's number of frequency bands.
inline constexpr int kTransientBands = 6;

struct TMarkerNode : TPoolNode
{
    int64_t position;
    uint32_t flags;
    TSoundMeasure sound;
    float rise;
    uint32_t bands; ///< A bit for each band in which a transient showed.

    bool Has(uint32_t anyFlag) const { return flags & anyFlag; }
    bool Matches(uint32_t want, uint32_t skip) const { return Has(want) && !Has(skip); }
    void Delete() { flags |= MarkerFlag::Deleted; }
};

/// The candidates for beats, in order of position. They wait here, being merged and thinned, until no later audio can
/// change them; then they are emitted. In the searches a marker must have a flag of `want` and none of `skip`.
class CMarkerStore
{
public:
    CMarkerStore() = default;
    CMarkerStore(const CMarkerStore&) = delete;
    CMarkerStore& operator=(const CMarkerStore&) = delete;

    /// Empties the store for a stream that begins at `startPosition`. A rate below 1 counts as 44,100.
    void Init(MarkerMode mode, int64_t startPosition, int sampleRate, FavouredSound favoured = FavouredSound::Any);
    void Release();
    bool IsReady() const { return m_ready; }

    /// A new marker, behind others of the same position. Null in the emitted past and when memory is exhausted.
    TMarkerNode* Insert(int64_t position, uint32_t flags);

    /// The nearest marker other than `exclude`, the later of two that are equally near; null when there is none.
    TMarkerNode* FindNearest(const TMarkerNode* exclude, int64_t position, uint32_t want, uint32_t skip) const;
    static TMarkerNode* NextMatching(const TMarkerNode* marker, uint32_t want, uint32_t skip);
    static TMarkerNode* PrevMatching(const TMarkerNode* marker, uint32_t want, uint32_t skip);
    static TMarkerNode* NextNonGrid(const TMarkerNode* marker);
    /// The marker after `previous` (the first for null) that lies before `end` and wants measuring.
    TMarkerNode* NextToMeasure(const TMarkerNode* previous, int64_t end) const;

    // The passes, in the order in which they follow a block. `cutoff` is the end of the analysed audio.

    /// Makes each transient part of a beat that is near it.
    void MergeTransients();
    /// Of markers that are too close, keeps the weightier.
    void ResolveConflicts();
    /// In `MarkerMode::Spectral`, breaks long gaps up and marks the stream's end (`kUnknownEnd` for none).
    void FillGrid(int64_t cutoff, int64_t endPosition);
    /// Moves the markers that lie more than `EmitMargin()` before the cutoff to the list.
    void Emit(CBeatList& beats, int64_t cutoff);
    void PurgeDeleted();

    int EmitMargin() const { return m_emitMargin; }
    uint32_t GetKindBits(const TMarkerNode& marker) const;
    /// How much the marker matters, up to 1; -1 for a grid marker.
    float GetWeight(const TMarkerNode& marker) const;

private:
    TMarkerNode* First() const { return static_cast<TMarkerNode*>(ListFirst(&m_root.children)); }
    TMarkerNode* Last() const { return static_cast<TMarkerNode*>(ListLast(&m_root.children)); }
    static TMarkerNode* Next(const TMarkerNode* marker) { return static_cast<TMarkerNode*>(ListNext(marker)); }
    static TMarkerNode* Prev(const TMarkerNode* marker) { return static_cast<TMarkerNode*>(ListPrev(marker)); }

    /// A length in frames at 44.1 kHz, at the store's rate.
    int Scaled(int frames) const;
    /// `FindNearest`, when that marker is less than `distance` away.
    TMarkerNode* FindWithin(int distance, const TMarkerNode* exclude, int64_t position, uint32_t want,
                            uint32_t skip = MarkerFlag::Deleted) const;

    void DropBeatsBesideTransients();
    void MoveGridAside();
    void DropLighterNeighbours();
    bool AdvanceGrid(int64_t latest);
    void FillGapBefore(const TMarkerNode& marker, int64_t cutoff);
    void MarkEnd(int64_t endPosition);
    void MakeRoomBefore(const TMarkerNode& end);
    float WeightAfterLastEmitted(const TMarkerNode& marker, float weight) const;

    TPoolParent m_root{};
    CNodePool m_pool;
    bool m_ready = false;

    MarkerMode m_mode = MarkerMode::Beats;
    FavouredSound m_favoured = FavouredSound::Any;
    uint32_t m_emittedFlags = 0;
    int m_sampleRate = 0;

    // Distances, in frames.
    int m_gridStep = 0;      ///< The longest gap that the grid leaves.
    int m_halfTolerance = 0; ///< A beat and a transient closer than this are one event.
    int m_nearWindow = 0;    ///< The room that a grid marker leaves before another marker.
    int m_modeWindow = 0;    ///< Closer markers are in conflict.
    int m_emitMargin = 0;

    int64_t m_startPosition = 0;
    int64_t m_insertionFloor = 0;
    int64_t m_emitCursor = 0;
    int64_t m_gridCursor = 0;
    TBeat m_lastEmitted;
};

#pragma once

#include "TempoPitch/Beat/BeatList.h"
#include "TempoPitch/Engine/StretchApi.h"
#include "TempoPitch/Signal/FrameRing.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

/// What the host says of the material in markers named like "RMX", "BPM_W_128.5" and "LEN_F_64".
struct THostTags
{
    bool remix = false;
    bool tempoW = false;
    bool tempoA = false;
    float tempo = 0.0f; ///< Beats a minute.
    int length = 0;

    /// Takes what the name says; any other name changes nothing.
    void Parse(std::string_view name);
};

/// Ties the effect's count of its input frames, that of `IStretchClient::NextInputFrame`, to source frames, which the
/// ring's positions are.
struct TInputMark
{
    int64_t sourceFrame;
    int64_t inputFrame; ///< The effect's count at that source frame.

    int64_t SourceFrameOf(int64_t input) const { return sourceFrame + (input - inputFrame); }
};

/// How the frame heard lies to the time line, as an engine leaves it to the one that plays next.
struct TTimeLineLead
{
    int64_t frames = 0; ///< By how much the frame heard lies ahead of the time line.
    /// The source frames that Slicing has yet to play of the slice under way, in which it makes up for the lead; none
    /// where no slice was under way.
    std::optional<int64_t> sliceLeft{};
};

/// The source of a stream: the frames pulled from the effect, addressed by their source frame from the stream's start,
/// and the host's markers among them. It outlives a change of engine, so that the new one goes on where the old one
/// stopped, and an excursion of the audio to a way that reads the input directly, so that markers and automation
/// still find their frames when the engine comes back.
class CInputRing
{
public:
    /// Where the frames come from, for the length of one block.
    struct TSource
    {
        CAsynchFillContext* context = nullptr;
        IStretchClient* client = nullptr;
        bool shortSamples = false;
        float timeRatio = 1.0f;
    };

    /// Makes room for `frames` frames and connects the ring to its source. Throws `std::bad_alloc`.
    void Prepare(int frames, const TSource& source);

    /// Forgets the stream.
    void Reset();

    /// Pulls until the frames before `end` are held, and perhaps a few more. Silence stands in for what the source
    /// fails to deliver.
    void FillTo(int64_t end);
    /// The same for frames that are wanted only later: it stops where the source fails, to try again in a later
    /// block. A fill that fails for a moment then costs nothing, where made-up silence would be heard once its time
    /// came, and the audio after it would come late by its length.
    void ReadAhead(int64_t end);

    /// Fills `samples` with stereo frames, pulling what is missing. Frames that are no longer held are silent.
    void Read(int64_t position, std::span<float> samples);

    const CFrameRing& Frames() const { return m_frames; }
    const CBeatList& HostBeats() const { return m_beats; }
    const CBeatList& HostQuarters() const { return m_quarters; }
    const THostTags& Tags() const { return m_tags; }

    /// Where the material ends, once the host has said so. The first word on it holds.
    std::optional<int64_t> DataEnd() const { return m_dataEnd; }
    void SetPendingEnd(int64_t position) { m_dataEnd = m_dataEnd.value_or(position); }

    /// The source frame that the next output frame stands for. It moves back only where a stream or an engine starts.
    int64_t PlayPosition() const { return m_playPosition; }
    void AdvancePlayPosition(int64_t position) { m_playPosition = std::max(m_playPosition, position); }
    /// For an engine that starts its time line elsewhere, as one that takes over from another during play.
    void RestartPlayAt(int64_t position) { m_playPosition = position; }

    /// Calls `visit(start, end)` for each run of frames from `position` on that the source delivered, in order: the
    /// silence that stands in for a failed pull is left out.
    template <typename TVisit>
    void ForEachDeliveredRun(int64_t position, TVisit visit) const;
    /// The frames of those runs.
    int64_t DeliveredFrames(int64_t position) const;
    /// The frame after the last one that the source delivered.
    int64_t DeliveredEnd() const;

    /// Gives up the frames from `position` on, which the source is to deliver again, while other ways read the input.
    /// `end` ties the effect's count to `DeliveredEnd()`. The host's markers stay where they are. `lead` is how far
    /// the frame heard at `position` lay ahead of the engine's time line, for the next engine to make up for.
    void Rewind(int64_t position, const TInputMark& end, const TTimeLineLead& lead);
    /// The lead that the last engine left; once.
    TTimeLineLead TakeTimeLineLead() { return std::exchange(m_timeLineLead, {}); }
    /// Whether the last `TakeUp` went on from a frame that other ways played up to, rather than from the start; once.
    bool TakeGoesOn() { return std::exchange(m_goesOn, false); }
    /// The same without taking it.
    bool GoesOn() const { return m_goesOn; }
    /// Puts back what the last two answered, for an engine that did not start after all.
    void GiveBack(const TTimeLineLead& lead, bool goesOn)
    {
        m_timeLineLead = lead;
        m_goesOn = goesOn;
    }

    /// Starts a new ring, or goes on after `Rewind`, at the source frame that the effect's next input frame is: other
    /// ways may have read the input before. Where they played no more than the frames given up, those stay as the
    /// history that grains and analyses reach back into. `heardBefore` says that the input was heard up to there
    /// whatever the count says. Does nothing when the ring is in use.
    void TakeUp(int64_t nextInputFrame, bool heardBefore = false);
    /// The effect's count of its input moved by `frames` while the source stayed where it was, as when another
    /// member of a container becomes the first: the ring takes up from the same source frame.
    void Recount(int64_t frames)
    {
        if (m_takeUpMark)
            m_takeUpMark->inputFrame += frames;
    }

private:
    /// Frames of silence that a failed pull left in the ring.
    struct TMadeUp
    {
        int64_t start;
        int64_t end;
    };
    /// Far more than the failed pulls in a ring's length, unless every pull fails, when the runs join.
    static constexpr int kMostMadeUpRuns = 16;
    static constexpr TInputMark kStartOfPlay{0, 0};

    /// What a pull does with frames that the source fails to deliver.
    enum class Shortfall
    {
        MadeUp, ///< Silence stands in for them.
        Waits,  ///< The ring ends where the source stopped.
    };

    void Fill(int64_t end, Shortfall shortfall);
    /// Pulls `frames` once. Answers whether the source delivered them all.
    template <typename TSample>
    bool Pull(CBuffer<TSample>& buffer, int frames, Shortfall shortfall);
    void NoteMadeUp(int64_t start, int64_t end);
    void TakeHostMarkers(int64_t fillStart);

    TSource m_source;
    CFrameRing m_frames;
    CBuffer<float> m_floatFill;
    CBuffer<int16_t> m_shortFill;

    CBeatList m_beats;
    CBeatList m_quarters;
    THostTags m_tags;
    std::optional<int64_t> m_dataEnd;
    int64_t m_playPosition = 0;
    TTimeLineLead m_timeLineLead;

    std::array<TMadeUp, kMostMadeUpRuns> m_madeUp{}; ///< In rising order.
    int m_madeUpRuns = 0;
    /// Where `TakeUp` finds its place; a new ring counts source frames from the start of play, as the effect does.
    std::optional<TInputMark> m_takeUpMark = kStartOfPlay;
    /// The first frame given up by `Rewind`, while the frames from there on are the input that other ways play.
    std::optional<int64_t> m_givenUpFrom;
    bool m_rewound = false; ///< The mark to take up is where an engine left off.
    bool m_goesOn = false;
};

template <typename TVisit>
void CInputRing::ForEachDeliveredRun(int64_t position, TVisit visit) const
{
    position = std::max(position, m_frames.Start());
    for (const TMadeUp& run : std::span(m_madeUp).first(static_cast<size_t>(m_madeUpRuns)))
    {
        if (const int64_t end = std::min(run.start, m_frames.End()); end > position)
            visit(position, end);
        position = std::max(position, run.end);
    }
    if (position < m_frames.End())
        visit(position, m_frames.End());
}

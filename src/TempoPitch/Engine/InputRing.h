#pragma once

#include "TempoPitch/Beat/BeatList.h"
#include "TempoPitch/Engine/StretchApi.h"
#include "TempoPitch/Signal/FrameRing.h"

#include <optional>
#include <string_view>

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

/// The source of a stream: the frames pulled from the effect, addressed from the stream's start, and the host's markers
/// among them. It outlives a change of engine, so that the new one goes on where the old one stopped.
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

    /// Pulls until the frames before `end` are held, and perhaps a few more.
    void FillTo(int64_t end);

    /// Fills `samples` with stereo frames, pulling what is missing. Frames that are no longer held are silent.
    void Read(int64_t position, std::span<float> samples);

    const CFrameRing& Frames() const { return m_frames; }
    const CBeatList& HostBeats() const { return m_beats; }
    const CBeatList& HostQuarters() const { return m_quarters; }
    const THostTags& Tags() const { return m_tags; }

    /// Where the material ends, once the host has said so. The first word on it holds.
    std::optional<int64_t> DataEnd() const { return m_dataEnd; }
    void SetPendingEnd(int64_t position) { m_dataEnd = m_dataEnd.value_or(position); }

    /// The source frame that the next output frame stands for. It never moves back.
    int64_t PlayPosition() const { return m_playPosition; }
    void AdvancePlayPosition(int64_t position) { m_playPosition = std::max(m_playPosition, position); }

    /// Forgets the frames from `position` on, which the source is to deliver again, and plays on from there. The
    /// host's markers stay where they are.
    void Rewind(int64_t position)
    {
        m_frames.Restart(position);
        m_playPosition = position;
    }

private:
    template <typename TSample>
    void Pull(CBuffer<TSample>& buffer, int frames);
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
};

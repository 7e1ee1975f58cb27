/*
 * Pulls source frames into a ring and keeps the host's markers on the same count. A request for
 * frames goes through Fill, which splits it into pulls; each pull lends a buffer to the context,
 * appends what came, notes any silence put in its place and then files the markers of that fill.
 * Prepare has to come first, since it supplies the context, the client and the buffer. Rewind
 * leaves a mark that the next TakeUp uses up to find the source frame to go on from.
 */
#include "TempoPitch/Engine/InputRing.h"

#include "Base/Text.h"
#include "TempoPitch/Engine/HostMarkers.h"

#include <charconv>
#include <new>

namespace
{
/// A pull runs through the whole chain before the effect, so very short ones are not worth their cost.
constexpr int kShortestPull = 1024;
constexpr int kLongestPull = 8192;

/// Marker positions come from outside, and must survive being added to a stream position.
constexpr int64_t kFurthestMarker = int64_t{1} << 40;

// Keeps the list strictly rising: a marker at or before the last position held is dropped, so a
// repeated one is not listed twice.
void AppendIfLater(CBeatList& list, int64_t position)
{
    if (list.Count() == 0 || position > list[list.Count() - 1].position)
        list.Append({.position = position, .kindBits = MarkerFlag::Beat | MarkerFlag::Protected, .sound = {}});
}

/// Drops `length` characters and the underscores after them.
void Skip(std::string_view& text, size_t length)
{
    // When only underscores follow, the search finds nothing and answers the largest size_t, which
    // the minimum turns into the whole text.
    text.remove_prefix(std::min(text.find_first_not_of('_', length), text.size()));
}

/// Moves behind `tag`, when the text has it.
bool SkipPast(std::string_view& text, std::string_view tag)
{
    const size_t at = text.find(tag);
    if (at != std::string_view::npos)
        Skip(text, at + tag.size());
    return at != std::string_view::npos;
}

/// Moves behind `letter`, when the text begins with it.
bool SkipLetter(std::string_view& text, std::string_view letter)
{
    return text.starts_with(letter) && SkipPast(text, letter);
}
} // namespace

void THostTags::Parse(std::string_view name)
{
    // Only the first tag that matches counts, wherever it stands in the name. "BPM_W_128.5"
    // becomes "W_128.5", then "128.5", which sets tempoW and a tempo of 128.5. Where no number
    // follows, from_chars leaves the old value in place.
    if (SkipPast(name, "RMX"))
        remix = true;
    else if (SkipPast(name, "BPM"))
    {
        if (SkipLetter(name, "W"))
            tempoW = true;
        else if (SkipLetter(name, "A"))
            tempoA = true;
        std::from_chars(name.data(), name.data() + name.size(), tempo);
    }
    else if (SkipPast(name, "LEN"))
    {
        // Either letter may stand before the number and neither is recorded: "LEN_F_64" and
        // "LEN_64" both give 64.
        if (!SkipLetter(name, "F"))
            SkipLetter(name, "O");
        std::from_chars(name.data(), name.data() + name.size(), length);
    }
}

void CInputRing::Prepare(int frames, const TSource& source)
{
    m_source = source;
    // Only the buffer of the source's sample format is grown. It holds the longest pull in stereo,
    // 2 * 8192 samples, so Fill must not ask for more at once.
    const bool hasFillBuffer =
        source.shortSamples ? m_shortFill.Grow(2 * kLongestPull) : m_floatFill.Grow(2 * kLongestPull);
    if (!hasFillBuffer || !m_frames.Reserve(frames))
        throw std::bad_alloc();
}

void CInputRing::Reset()
{
    m_frames.Restart();
    m_beats.Clear();
    m_quarters.Clear();
    m_tags = {};
    m_dataEnd.reset();
    m_playPosition = 0;
    m_timeLineLead = {};
    m_madeUpRuns = 0;
    // The next TakeUp then counts source frame 0 as input frame 0 again. The source and the
    // buffers stay as Prepare left them.
    m_takeUpMark = kStartOfPlay;
    m_givenUpFrom.reset();
    m_rewound = false;
    m_goesOn = false;
}

template <typename TSample>
bool CInputRing::Pull(CBuffer<TSample>& buffer, int frames, Shortfall shortfall)
{
    // Cleared first, so that a source that fails gives silence.
    const std::span<TSample> samples = std::span(buffer).first(2 * frames);
    std::ranges::fill(samples, TSample{});

    // Noted before the append moves the end, because marker offsets count from the start of this
    // fill.
    const int64_t start = m_frames.End();
    CAsynchFillContext& context = *m_source.context;
    context.fillBuffer = reinterpret_cast<uint8_t*>(samples.data());
    context.fillBytes = static_cast<int>(samples.size_bytes());
    // The answer is in bytes: 4096 bytes of 16-bit stereo are 1024 frames. The clamp turns a
    // negative answer into no frames and keeps the count within the buffer.
    const int delivered = std::clamp(
        m_source.client->PullInput(start, m_source.timeRatio) / static_cast<int>(sizeof(TSample) * 2), 0, frames);
    context.fillBuffer = nullptr;
    context.fillBytes = 0;

    const bool madeUp = shortfall == Shortfall::MadeUp;
    m_frames.Append(madeUp ? samples : samples.first(2 * static_cast<size_t>(delivered)));
    if (madeUp && delivered < frames)
        NoteMadeUp(start + delivered, m_frames.End());
    TakeHostMarkers(start);
    return delivered == frames;
}

void CInputRing::NoteMadeUp(int64_t start, int64_t end)
{
    // Runs that lie wholly before the ring's start can no longer be read, so their slots are freed
    // first.
    int gone = 0;
    while (gone < m_madeUpRuns && m_madeUp[gone].end <= m_frames.Start())
        ++gone;
    std::shift_left(m_madeUp.begin(), m_madeUp.begin() + m_madeUpRuns, gone);
    m_madeUpRuns -= gone;

    // Failed pulls in a row join: after 0 to 1024, a run from 1024 to 2048 makes one run from 0 to
    // 2048.
    if (m_madeUpRuns > 0 && m_madeUp[m_madeUpRuns - 1].end == start)
        m_madeUp[m_madeUpRuns - 1].end = end;
    else
    {
        // Should every slot hold a run, the oldest would come back as input, which is the lesser harm.
        if (m_madeUpRuns == kMostMadeUpRuns)
            std::shift_left(m_madeUp.begin(), m_madeUp.end(), 1);
        m_madeUpRuns = std::min(m_madeUpRuns + 1, kMostMadeUpRuns);
        m_madeUp[m_madeUpRuns - 1] = {start, end};
    }
}

int64_t CInputRing::DeliveredFrames(int64_t position) const
{
    int64_t frames = 0;
    ForEachDeliveredRun(position, [&frames](int64_t start, int64_t end) { frames += end - start; });
    return frames;
}

int64_t CInputRing::DeliveredEnd() const
{
    // Only the last run can touch the ring's end. It may have begun before the oldest frame held,
    // hence the maximum.
    const bool endsMadeUp = m_madeUpRuns > 0 && m_madeUp[m_madeUpRuns - 1].end == m_frames.End();
    return endsMadeUp ? std::max(m_madeUp[m_madeUpRuns - 1].start, m_frames.Start()) : m_frames.End();
}

void CInputRing::Rewind(int64_t position, const TInputMark& end, const TTimeLineLead& lead)
{
    // Made-up silence is not the input that the other ways play.
    const bool givesUpInput = DeliveredFrames(position) == m_frames.End() - position && position >= m_frames.Start();
    // The frames stay in the ring for now, as TakeUp decides how many of them to keep once it
    // knows how far the input was played.
    m_givenUpFrom = givesUpInput ? std::optional(position) : std::nullopt;
    if (!givesUpInput)
    {
        m_frames.Restart(position);
        m_madeUpRuns = 0;
    }
    m_playPosition = position;
    m_timeLineLead = lead;
    m_takeUpMark = end;
    m_rewound = true;
}

void CInputRing::TakeUp(int64_t nextInputFrame, bool heardBefore)
{
    if (!m_takeUpMark)
        return;

    // Taking the mark out makes further calls do nothing until Rewind or Reset sets a new one.
    // With a mark of source frame 48000 at input frame 1000, a next input frame of 1500 gives
    // position 48500.
    const TInputMark mark = *std::exchange(m_takeUpMark, std::nullopt);
    const int64_t position = mark.SourceFrameOf(nextInputFrame);
    const std::optional<int64_t> givenUpFrom = std::exchange(m_givenUpFrom, std::nullopt);
    // Cutting the ring at the position keeps the frames before it. Outside the given-up range the
    // ring would not join up with the next pull, so it starts empty there.
    if (givenUpFrom && position >= *givenUpFrom && position <= m_frames.End())
        m_frames.Truncate(position);
    else
        m_frames.Restart(position);
    m_playPosition = position;
    // An engine played before, or other ways read input since play started. The frame counts themselves say nothing:
    // once a swap gives the container another first member, they are that member's.
    m_goesOn = std::exchange(m_rewound, false) || nextInputFrame != mark.inputFrame || heardBefore;
}

void CInputRing::FillTo(int64_t end)
{
    Fill(end, Shortfall::MadeUp);
}

void CInputRing::ReadAhead(int64_t end)
{
    Fill(end, Shortfall::Waits);
}

void CInputRing::Fill(int64_t end, Shortfall shortfall)
{
    bool delivered = true;
    while (delivered && m_frames.End() < end)
    {
        // A shortage of 100 frames pulls 1024, and one of 10000 pulls 8192 and then 1808. The ring
        // can therefore end up to 1023 frames past the request.
        const auto frames = static_cast<int>(std::clamp<int64_t>(end - m_frames.End(), kShortestPull, kLongestPull));
        delivered = m_source.shortSamples ? Pull(m_shortFill, frames, shortfall) : Pull(m_floatFill, frames, shortfall);
        // Made-up silence lengthens the ring even when nothing came, so that loop still ends; when
        // waiting, the first short pull stops it.
        delivered = delivered || shortfall == Shortfall::MadeUp;
    }
}

void CInputRing::Read(int64_t position, std::span<float> samples)
{
    FillTo(position + std::ssize(samples) / 2);
    m_frames.Read(position, samples);
}

void CInputRing::TakeHostMarkers(int64_t fillStart)
{
    ForEachHostMarker(*m_source.context, [&](const THostMarker& marker) {
        const int64_t offset = marker.Position();
        const int64_t position = fillStart + std::clamp(offset, -kFurthestMarker, kFurthestMarker);
        // A "Data end" with a negative offset falls through to the last test, where it changes
        // nothing, as it holds none of the tags.
        if (EqualsNoCase(marker.name, "Beat"))
            AppendIfLater(m_beats, position);
        else if (EqualsNoCase(marker.name, "Quar"))
            AppendIfLater(m_quarters, position);
        else if (EqualsNoCase(marker.name, "Data end") && offset >= 0)
            SetPendingEnd(position);
        else if (static_cast<uint8_t>(marker.service.GetMarkerKind(marker.handle)) != 0)
            m_tags.Parse(marker.name);
    });
}

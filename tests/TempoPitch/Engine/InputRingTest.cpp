#include "TempoPitch/Engine/InputRing.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
constexpr int kRingFrames = 1 << 16;

/// Frames that tell their number, from a source whose fills fail on demand. A failed fill delivers nothing, and the
/// next one goes on where the last good one stopped, as a host's does.
class CNumberedSource final : public IStretchClient
{
public:
    CAsynchFillContext context{};
    bool failing = false;
    int64_t next = 0; ///< The number of the next frame delivered.

    int SampleRate() override { return 44100; }
    double ParameterValue(int) override { return 0.0; }
    void QueryAutomation(TAutomationQuery&) override {}
    int64_t NextInputFrame() override { return next; }

    int PullInput(int64_t, float) override
    {
        if (failing)
            return 0;
        auto* samples = reinterpret_cast<float*>(context.fillBuffer);
        for (int frame = 0; frame < context.fillBytes / kFrameBytes; ++frame, ++next)
            samples[2 * frame] = samples[2 * frame + 1] = NumberToSample(next);
        return context.fillBytes;
    }

    static float NumberToSample(int64_t number) { return static_cast<float>(number) / kRingFrames; }

private:
    static constexpr int kFrameBytes = 2 * sizeof(float);
};

/// A ring and its source.
struct TStream
{
    TStream() { ring.Prepare(kRingFrames, {&source.context, &source, false, 1.0f}); }

    /// The number of the frame that the ring holds at a position; -1 for silence.
    int64_t NumberAt(int64_t position) const
    {
        std::array<float, 2> frame{};
        ring.Frames().Read(position, frame);
        return frame[0] == 0.0f && position != 0 ? -1 : std::lround(frame[0] * kRingFrames);
    }

    CNumberedSource source;
    CInputRing ring;
};
} // namespace

// What is read ahead is wanted only later, and the source may deliver it by then; silence that stood in for it would be
// heard when its time came, and put the audio after it late by its length.
TEST(InputRing, ReadsAheadOnlyWhatTheSourceDeliversAndMakesUpOnlyWhatIsDue)
{
    TStream stream;
    auto& [source, ring] = stream;
    ring.ReadAhead(4000);
    ASSERT_GE(ring.Frames().End(), 4000);

    source.failing = true;
    const int64_t held = ring.Frames().End();
    ring.ReadAhead(held + 8000);
    EXPECT_EQ(ring.Frames().End(), held);

    source.failing = false;
    ring.ReadAhead(held + 8000);
    EXPECT_GE(ring.Frames().End(), held + 8000);
    for (const int64_t position : {int64_t{1}, held - 1, held, held + 7999})
        EXPECT_EQ(stream.NumberAt(position), position) << "at " << position;

    // Frames that are due now are made up, and are no input.
    source.failing = true;
    const int64_t end = ring.Frames().End();
    ring.FillTo(end + 1000);
    EXPECT_GE(ring.Frames().End(), end + 1000);
    EXPECT_EQ(stream.NumberAt(end), -1);
    EXPECT_EQ(ring.DeliveredFrames(0), end);
}

// The other ways play the frames that the ring gave up, from the one heard on. When the engine comes back within them,
// those played are the history that grains and analyses reach back into; beyond them, or after made-up silence, the
// ring starts anew.
TEST(InputRing, KeepsTheFramesThatOtherWaysPlayedAsHistory)
{
    const struct
    {
        const char* name;
        int64_t played; ///< By the other ways, from the frame heard on.
        bool madeUp;    ///< A fill failed while the engine read ahead.
        bool keeps;
    } cases[] = {
        {"back at once", 0, false, true},
        {"within the frames given up", 3000, false, true},
        {"beyond them", 30000, false, false},
        {"after made-up silence", 3000, true, false},
    };
    for (const auto& [name, played, madeUp, keeps] : cases)
    {
        SCOPED_TRACE(name);
        TStream stream;
        auto& [source, ring] = stream;
        ring.ReadAhead(20000);
        if (madeUp)
        {
            source.failing = true;
            ring.FillTo(ring.Frames().End() + 1000);
            source.failing = false;
        }

        // The engine heard frame 5000 next; the effect's input goes back to it, and the other ways play on from there.
        constexpr int64_t kHeard = 5000;
        const TInputMark end{ring.DeliveredEnd(), source.next};
        source.next = kHeard;
        ring.Rewind(kHeard, end, {});
        source.next += played;
        ring.TakeUp(source.NextInputFrame());

        const int64_t position = kHeard + played;
        EXPECT_EQ(ring.PlayPosition(), position);
        EXPECT_EQ(ring.Frames().End(), position);
        EXPECT_EQ(ring.Frames().Start(), keeps ? 0 : position);
        if (keeps && played > 0)
        {
            EXPECT_EQ(stream.NumberAt(position - 1), position - 1);
        }

        // The source goes on with the frame that is due there.
        ring.FillTo(position + 100);
        EXPECT_EQ(stream.NumberAt(position), position);
    }
}

// An engine that starts where an engine left off, or where other ways played on from the start of play, goes on from
// a frame heard rather than opening as at the start. The frame's number tells nothing of it: once the effect counts its
// input at another member, the frame that the mark gives may lie at or before 0.
TEST(InputRing, TellsWhetherPlayGoesOnWhateverTheFrameNumber)
{
    const struct
    {
        const char* name;
        bool rewound;     ///< An engine left off before.
        int64_t position; ///< The source frame that the take-up goes on at.
        bool goesOn;
    } cases[] = {
        {"start of play", false, 0, false},
        {"after other ways from the start", false, 3000, true},
        {"after an engine", true, 8000, true},
        {"after an engine, at frame 0", true, 0, true},
        {"after an engine, before frame 0", true, -6000, true},
    };
    for (const auto& [name, rewound, position, goesOn] : cases)
    {
        SCOPED_TRACE(name);
        TStream stream;
        auto& [source, ring] = stream;
        TInputMark mark{0, 0};
        if (rewound)
        {
            ring.ReadAhead(20000);
            mark = {ring.DeliveredEnd(), source.next};
            ring.Rewind(5000, mark, {});
        }
        ring.TakeUp(mark.inputFrame + position - mark.sourceFrame);
        EXPECT_EQ(ring.PlayPosition(), position);
        EXPECT_EQ(ring.TakeGoesOn(), goesOn);
        EXPECT_FALSE(ring.TakeGoesOn()) << "once";
    }
}

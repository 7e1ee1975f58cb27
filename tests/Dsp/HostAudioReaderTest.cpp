/*
 * Checks which samples ReadHostAudioBlock puts into interleaved stereo frames, and that it closes
 * the readers it opens. The source encodes handle and position in each sample, so an expected
 * value tells where it was read: 208 is handle 2 at sample 8.
 */
#include "Base/HostAudioReader.h"

#include "host/StandInHost.h"

#include <gtest/gtest.h>

namespace
{
/// Sources whose samples count up from 100 times their handle.
struct TCountingAudio final : IHostAudioSource
{
    // Readers opened less readers closed; closing one twice would show as a negative number.
    int open = 0;

    void* AE_CALL OpenReader(TAEReaderOpenInfo info, int64_t start, int, const char*, int, int) override
    {
        ++open;
        // The reader is a counter on the heap. Its start counts samples, not frames: stereo frame
        // 8 starts at sample 16 and so gives 116.
        return new int64_t(100 * info.handle + start);
    }
    float AE_CALL ReadSample(void* reader) override { return static_cast<float>((*static_cast<int64_t*>(reader))++); }
    float AE_CALL ReadSampleValue(void* reader) override { return ReadSample(reader); }
    void AE_CALL CloseReader(void* reader, const char*, int) override
    {
        --open;
        delete static_cast<int64_t*>(reader);
    }
};
} // namespace

TEST(HostAudioReader, IsSilentOutsideTheSourceAndClosesItsReaders)
{
    TCountingAudio audio;
    host::CStandInHost standIn;
    standIn.Offer<IHostAudioSource>(&audio);

    // The right channel's source is read as one channel, whatever it reports.
    const struct
    {
        // With one channel the left side comes from the first source and the right from the
        // second, hence 108 beside 208. With two, the first source supplies both sides. Three give
        // silence.
        int channels;
        int secondChannels;
        int64_t position;
        std::vector<float> expected;
    } cases[] = {{2, 2, -1, {0, 0, 100, 101, 102, 103}}, {2, 2, 8, {116, 117, 118, 119, 0, 0}},
                 {1, 1, 8, {108, 208, 109, 209, 0, 0}},  {1, 2, 8, {108, 208, 109, 209, 0, 0}},
                 {1, 2, -1, {0, 0, 100, 200, 101, 201}}, {3, 3, 0, {0, 0, 0, 0, 0, 0}}};
    for (const auto& [channels, secondChannels, position, expected] : cases)
    {
        THostAudioRequest request{.host = &standIn, .position = position, .endPosition = 10, .frameEnd = 3};
        request.first = {0, 0, sizeof(int16_t), channels, 1, 0};
        request.second = {0, 0, sizeof(int16_t), secondChannels, 2, 0};

        // The -1 fill shows whether silence is really written as zeros.
        std::vector<float> frames(6, -1.0f);
        ReadHostAudioBlock(frames.data(), request);
        EXPECT_EQ(frames, expected);
        EXPECT_EQ(audio.open, 0);
    }
}

TEST(HostAudioReader, WritesNoFrameBeforeTheFirst)
{
    TCountingAudio audio;
    host::CStandInHost standIn;
    standIn.Offer<IHostAudioSource>(&audio);

    // Frames -2 and -1 lie before the buffer and are dropped. Frame 0 still reads position 0, and
    // the floats from frame 2 on keep their -1.
    THostAudioRequest request{.host = &standIn, .position = 0, .endPosition = 10, .firstFrame = -2, .frameEnd = 2};
    request.first = {0, 0, sizeof(int16_t), 2, 1, 0};
    std::vector<float> frames(8, -1.0f);
    ReadHostAudioBlock(frames.data(), request);
    EXPECT_EQ(frames, (std::vector<float>{100, 101, 102, 103, -1, -1, -1, -1}));
}

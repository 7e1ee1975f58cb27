/*
 * Tests the command-line program from its options to the files it writes, by calling RunProgram in
 * the same process with string streams for its output and errors. Most tests write an input to a
 * temporary folder, call Run and read the result back with ReadWav, while others check the bytes
 * of a WAV file or call the readers directly. ExpectRefusal is the common check for failures. It
 * requires that no output exists, so a test that has produced one removes it first.
 */
#include "host/Program/Program.h"

#include "Support/Stereo.h"
#include "Support/Windows/TempFolder.h"
#include "host/Music.h"
#include "host/Program/Files.h"
#include "host/Program/Wav.h"
#include "host/TimeChain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>

using namespace host;
using namespace std::string_literals;

namespace
{
class Program : public testing::Test
{
protected:
    // Puts the two file names in front of the options and clears both streams, so each call sees
    // its own text. It uses in and out as they are at the time of the call, which lets a test
    // redirect them.
    int Run(std::vector<std::string> options)
    {
        output.str("");
        errors.str("");
        options.insert(options.begin(), {in, out});
        return RunProgram(options, output, errors);
    }

    /// Expects a failure with one line that contains `reason`, and no output file, finished or not.
    void ExpectRefusal(const std::vector<std::string>& options, const std::string& reason)
    {
        SCOPED_TRACE(reason);
        EXPECT_NE(Run(options), 0);
        const std::string line = errors.str();
        EXPECT_NE(line.find(reason), std::string::npos) << line;
        // The first line break has to be the last character, so there is one line and it is
        // complete.
        EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_EQ(Drafts(), 0);
    }

    /// The hidden files that the program left in the folder beside the output.
    int Drafts() const
    {
        std::error_code ignored;
        // With the error code, a folder that cannot be listed counts as empty instead of throwing.
        return static_cast<int>(
            std::ranges::count_if(std::filesystem::directory_iterator(folder.Path(), ignored),
                                  [](const auto& entry) { return entry.path().filename().string().starts_with('.'); }));
    }

    CTempFolder folder;
    std::string in = folder.Path("in.wav");
    std::string out = folder.Path("out.wav");
    std::ostringstream output;
    std::ostringstream errors;
};

/// Mono, 24-bit in the extensible format, 8 kHz, behind a chunk of odd length: 0.5, -1 and the smallest step.
const std::string kForeignWav = "RIFF\x52\0\0\0WAVEjunk\1\0\0\0x\0"
                                "fmt \x28\0\0\0\xFE\xFF\1\0\x40\x1F\0\0\xC0\x5D\0\0\3\0\x18\0"
                                "\x16\0\x18\0\4\0\0\0\1\0\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71"
                                "data\x09\0\0\0\0\0\x40\0\0\x80\1\0\0"s;
} // namespace

TEST_F(Program, ReadsAWavFileOfAnotherProgram)
{
    const TWav wav = ReadWav(folder.Write("in.wav", kForeignWav));
    // The samples are 0x400000, 0x800000 and 0x000001, least significant byte first. Divided by
    // 2^23 as signed numbers they give 0.5, -1 and 2^-23. Reaching them takes stepping over the
    // padding byte behind the odd chunk.
    EXPECT_EQ(wav.audio.samples, (std::vector{0.5f, -1.0f, 0x1p-23f}));
    EXPECT_EQ(wav.audio.channels, 1);
    EXPECT_EQ(wav.audio.sampleRate, 8000);
}

TEST_F(Program, WritesStereoOfTheStretchedLengthInTheInputsEncoding)
{
    TAudio ramp{{}, 1, 22050};
    // Each sample is a whole number of 16-bit steps, so all three encodings hold it exactly and
    // the checks below can ask for equality.
    for (int i = 0; i < 3001; ++i)
        ramp.samples.push_back(i / kShortScale);

    for (const WavEncoding encoding : {WavEncoding::Pcm16, WavEncoding::Pcm24, WavEncoding::Float})
    {
        WriteWav(in, {ramp, encoding});
        // An octave up by resampling plays at double speed, which halves the length although the
        // tempo is 1. From 3001 frames come 1501, as the half frame is rounded up.
        ASSERT_EQ(Run({"--algorithm", "resample", "--pitch", "12", "--tempo", "1", "--block", "100"}), 0)
            << errors.str();
        EXPECT_TRUE(output.str().starts_with("Wrote " + out + ": 0.14 s in, 0.07 s out, ")) << output.str();

        const TWav result = ReadWav(out);
        EXPECT_EQ(result.encoding, encoding);
        EXPECT_EQ(result.audio.sampleRate, 22050);
        ASSERT_EQ(result.audio.samples.size(), 2u * 1501);
        // Output frame 999 holds input sample 2000, which is 2 * (999 + 1), and a mono input
        // appears in both channels.
        EXPECT_EQ(result.audio.samples[2 * 999], 2000 / kShortScale);
        EXPECT_EQ(result.audio.samples[2 * 999 + 1], 2000 / kShortScale);
    }
}

TEST_F(Program, WritesFloatWithItsLongerFormatAndACountOfTheFrames)
{
    WriteWav(in, {{{0.5f, -0.25f, 1.0f}, 1, 8000}, WavEncoding::Float});
    const std::string file = ReadWholeFile(in);
    // Copies the four bytes because a field may lie at an offset that is not a multiple of four,
    // such as 46. The bytes are least significant first, as in the processor's own order.
    const auto word = [&file](size_t offset) {
        uint32_t value = 0;
        std::memcpy(&value, file.data() + offset, sizeof value);
        return value;
    };

    // The format's 16 bytes, the size of an empty extension, then the frames, then the samples.
    ASSERT_EQ(file.size(), 58u + 12);
    EXPECT_EQ(file.substr(0, 4), "RIFF");
    // The RIFF length leaves out its own eight bytes: 70 - 8 = 62.
    EXPECT_EQ(word(4), file.size() - 8);
    EXPECT_EQ(file.substr(12, 8), "fmt \x12\0\0\0"s);
    EXPECT_EQ(file.substr(36, 2), "\0\0"s);
    EXPECT_EQ(file.substr(38, 8), "fact\4\0\0\0"s);
    EXPECT_EQ(word(46), 3u);
    EXPECT_EQ(file.substr(50, 4), "data");
    EXPECT_EQ(word(54), 12u);
    EXPECT_EQ(ReadWav(in).audio.samples, (std::vector{0.5f, -0.25f, 1.0f}));

    // Integer samples keep the short header that every reader knows.
    WriteWav(in, {{{0.5f, -0.25f, 1.0f}, 1, 8000}, WavEncoding::Pcm16});
    EXPECT_EQ(ReadWholeFile(in).substr(12, 8), "fmt \x10\0\0\0"s);
    EXPECT_EQ(ReadWholeFile(in).size(), 44u + 6);
}

TEST_F(Program, PassesLongFilesThroughUnchanged)
{
    // Longer than the pieces in which files are read and written, and of an odd length.
    TAudio noise{{}, 2, 44100};
    uint32_t state = 1;
    // A small generator with unsigned arithmetic, which wraps at 2^32 and so gives the same noise
    // everywhere. Its upper 16 bits become a sample, which each of the encodings can hold without
    // rounding.
    for (int i = 0; i < 2 * 300001; ++i)
        noise.samples.push_back(static_cast<int16_t>((state = state * 1664525 + 1013904223) >> 16) / kShortScale);
    TAudio mono{{}, 1, 44100};
    TAudio monoAsStereo{{}, 2, 44100};
    for (size_t i = 0; i < noise.samples.size(); i += 2)
    {
        mono.samples.push_back(noise.samples[i]);
        monoAsStereo.samples.insert(monoAsStereo.samples.end(), 2, noise.samples[i]);
    }

    // The second part of each pair is a reference, so the long recordings are not copied again.
    // Output is stereo even when the input is mono.
    const std::pair<TWav, const TAudio&> outputOfInput[] = {
        {{noise, WavEncoding::Pcm16}, noise},
        {{mono, WavEncoding::Float}, monoAsStereo},
        {{noise, WavEncoding::Pcm24}, noise},
    };
    for (const auto& [wav, expected] : outputOfInput)
    {
        WriteWav(in, wav);
        ASSERT_EQ(Run({"--algorithm", "resample", "--tempo", "1", "--pitch", "0"}), 0) << errors.str();
        const TWav result = ReadWav(out);
        EXPECT_EQ(result.encoding, wav.encoding);
        // Compared inside EXPECT_TRUE, so that a failure does not print hundreds of thousands of
        // samples.
        EXPECT_TRUE(result.audio.samples == expected.samples) << static_cast<int>(wav.encoding);
    }
}

TEST_F(Program, WritesOverItsInputWhenAskedTo)
{
    WriteWav(in, {MakeMusic(0.5)});
    // Input and output are now the same file, so the result may replace it only after the reading
    // is done. Half a second is 22050 frames, and double tempo leaves 11025.
    out = in;
    ASSERT_EQ(Run({"--tempo", "2"}), 0) << errors.str();
    EXPECT_EQ(ReadWav(in).audio.Frames(), 11025);
}

TEST_F(Program, WritesNoFileThatWasThereButTheOutput)
{
    // A browser's unfinished download has the name that a draft beside the output might have.
    WriteWav(in = out + ".part", {MakeMusic(0.5)});
    const std::string input = ReadWholeFile(in);
    ASSERT_EQ(Run({"--tempo", "2"}), 0) << errors.str();
    EXPECT_EQ(ReadWholeFile(in), input);
    EXPECT_EQ(ReadWav(out).audio.Frames(), 11025);
    // The checks below expect that no output exists.
    std::filesystem::remove(out);

    // A caller that puts the output in place itself gives an empty draft, and a file with content is never one.
    const std::string draft = folder.Write("draft", "");
    ASSERT_EQ(Run({"--tempo", "2", "--draft", draft}), 0) << errors.str();
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(ReadWav(draft).audio.Frames(), 11025);
    // The draft still holds the result of the run before. The refusal must leave it alone, which
    // the next line checks. Its name does not begin with a dot, so Drafts does not count it.
    ExpectRefusal({"--draft", draft}, "its draft " + draft + " is not empty");
    EXPECT_EQ(ReadWav(draft).audio.Frames(), 11025);
    EXPECT_EQ(ReadWholeFile(in), input);
}

TEST_F(Program, ConvertsWhatAFileCutShortHoldsAndSaysSo)
{
    WriteWav(in, {MakeMusic(0.5), WavEncoding::Pcm16});
    const std::string whole = ReadWholeFile(in);
    const std::string audio = whole.substr(44);
    // The length of the audio is the last field of both headers passed in, so the last four bytes
    // are replaced.
    const auto withLength = [&](std::string header, uint32_t length) {
        return header.replace(header.size() - 4, 4, reinterpret_cast<const char*>(&length), 4);
    };

    // A recorder that was stopped leaves the length that it meant to write; one that wrote to a pipe, none.
    folder.Write("in.wav", whole.substr(0, whole.size() / 2));
    ASSERT_EQ(Run({}), 0) << errors.str();
    EXPECT_EQ(errors.str(), "run: " + in +
                                " is cut short: it holds 0.25 s of audio, where its header gives 0.50 s; "
                                "that much is converted\n");
    // Half of the 88244 bytes less the header of 44 leaves 44078. At four bytes per frame that is
    // 11019 frames, and the two bytes left over are dropped.
    EXPECT_EQ(ReadWav(out).audio.Frames(), 11019);

    const std::string unknownLength = withLength(whole.substr(0, 44), 0xFFFFFFFF) + audio;
    const uint64_t audioBytes = audio.size();
    // The long form has 0xFFFFFFFF in its 32-bit lengths and the real ones in the chunk ds64,
    // whose 28 bytes are the file's length, the audio's length, the number of frames and the size
    // of an empty table. The format and the start of the data chunk are taken from the plain file.
    const std::string longForm = "RF64\xFF\xFF\xFF\xFFWAVEds64\x1C\0\0\0"s + std::string(8, '\0') +
                                 std::string(reinterpret_cast<const char*>(&audioBytes), sizeof audioBytes) +
                                 std::string(12, '\0') + withLength(whole.substr(12, 32), 0xFFFFFFFF) + audio;
    for (const std::string& content : {unknownLength, longForm})
    {
        folder.Write("in.wav", content);
        ASSERT_EQ(Run({}), 0) << errors.str();
        // An unknown length is no sign of a cut file, so nothing is reported.
        EXPECT_EQ(errors.str(), "");
        EXPECT_EQ(ReadWav(out).audio.samples, ReadWav(folder.Write("whole.wav", whole)).audio.samples);
    }
    std::filesystem::remove(out);

    // The long form's length is signed, and one below zero gives no audio.
    constexpr int64_t kBackwards = -4;
    // 12 bytes of RF64 heading, 8 of chunk heading and 8 for the file's length come before it.
    constexpr size_t kLongLengthOffset = 28;
    folder.Write("in.wav",
                 std::string(longForm).replace(kLongLengthOffset, sizeof kBackwards,
                                               reinterpret_cast<const char*>(&kBackwards), sizeof kBackwards));
    ExpectRefusal({}, in + " gives its audio a length below zero");

    // Of which there may be more than the 4 GiB that the header could give.
    constexpr int64_t kLongAudioBytes = int64_t{5} << 30;
    std::filesystem::resize_file(folder.Write("in.wav", unknownLength), 44 + kLongAudioBytes);
    // With the length unknown, the size of the file decides: 5 GiB at four bytes per frame.
    EXPECT_EQ(CWavReader(in).Frames(), kLongAudioBytes / 4);
}

TEST_F(Program, PrintsThePitchUpToTheEndOfTheFile)
{
    WriteWav(in, {{StereoTones(210, 210, 1), 2, 44100}, WavEncoding::Pcm16});
    // Calls RunProgram directly, since this task takes an input but no output.
    ASSERT_EQ(RunProgram({"--analyse", in}, output, errors), 0) << errors.str();

    const std::string table = output.str();
    EXPECT_TRUE(table.starts_with("seconds,hertz,amplitude,voiced\n0.00000,0.00,")) << table;
    EXPECT_NE(table.find(",210.00,0.4999,1\n"), std::string::npos) << table;
    // The recording lasts one second, so no row may begin at 1 second or later.
    EXPECT_EQ(table.find("\n1."), std::string::npos) << table;
}

TEST_F(Program, BenchesEveryAlgorithmInOnePassOverTheRecording)
{
    WriteWav(in, {MakeMusic(0.5), WavEncoding::Pcm16});
    ASSERT_EQ(RunProgram({"--bench", in}, output, errors), 0) << errors.str();

    std::istringstream lines(output.str());
    std::string line;
    std::getline(lines, line);
    // The first line describes the recording, and the rows of the table follow it.
    EXPECT_EQ(line, in + ": 0.5 s of stereo 16-bit at 44.1 kHz, in blocks of 512 frames");
    size_t rows = 0;
    while (std::getline(lines, line))
        if (line.ends_with(" MB"))
        {
            // The speed follows the columns of the algorithm and the setting, 20 and 10 wide.
            EXPECT_GT(std::stod(line.substr(32, 15)), 1) << line;
            ++rows;
        }
    // Three rows are expected for each algorithm.
    EXPECT_EQ(rows, 3 * std::size(kAlgorithms));
}

TEST_F(Program, RefusesToMeasureAFileWithoutAudio)
{
    WriteWav(in, {{{}, 2, 44100}, WavEncoding::Pcm16});
    for (const char* task : {"--bench", "--analyse"})
    {
        SCOPED_TRACE(task);
        EXPECT_EQ(RunProgram({task, in}, output, errors), 1);
        EXPECT_EQ(errors.str(), "run: " + in + " holds no audio\n");
        // Run would clear the stream, but the program is called directly here, so the second task
        // would find the text of the first.
        errors.str("");
    }
}

TEST_F(Program, SaysWhenTheInputBecomesShorterWhileItIsRead)
{
    // Longer than the piece of the file that opening it reads.
    WriteWav(in, {MakeMusic(10.0), WavEncoding::Pcm16});
    CWavReader reader(in);
    // The reader has already taken the length from the header, so Frames still gives the old
    // count, and the last 1024 frames now lie far behind the end of the file.
    std::filesystem::resize_file(in, 1000);
    std::vector<char> frames(4 * 1024);
    try
    {
        reader.ReadFrames(reader.Frames() - 1024, frames);
        // Records a failure without throwing, so the handler below does not catch it.
        ADD_FAILURE() << "read what is no longer there";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_EQ(error.what(), "cannot read " + in + ": it has become shorter since it was opened");
    }
}

TEST_F(Program, RefusesBadFilesInOneLine)
{
    ExpectRefusal({}, "cannot read " + in + ": No such file or directory");
    std::filesystem::create_directory(in);
    ExpectRefusal({}, "cannot read " + in + ": Is a directory");
    // The files below need this name, so the directory has to go first.
    std::filesystem::remove(in);

    const auto changed = [](size_t offset, char byte) { return std::string(kForeignWav).replace(offset, 1, 1, byte); };
    // The format's fields begin at byte 30: 12 for the heading, 10 for the odd chunk with its
    // padding and 8 for the chunk's own heading. The channels are thus at 32, the frame length at
    // 42 and the bits per sample at 44. A cut at 30 leaves a format chunk with no content.
    const std::pair<std::string, std::string> reasonOfContent[] = {
        {"", "is not a WAV file"},
        {kForeignWav.substr(0, 12), "holds no audio"},
        {kForeignWav.substr(0, 30), "is cut short"},
        {changed(32, 6), "is neither mono nor stereo"},
        {changed(42, 0), "frame length"},
        {changed(44, 8), "is not 16-bit"},
    };
    for (const auto& [content, reason] : reasonOfContent)
    {
        folder.Write("in.wav", content);
        ExpectRefusal({}, reason);
    }

    folder.Write("in.wav", kForeignWav);
    ExpectRefusal({"--markers", folder.Write("beats.txt", "0.5\n\n1 2\n")}, "line 3");
    ExpectRefusal({"--automation", folder.Write("pitch.txt", "0.5\n")}, "line 1");
    ExpectRefusal({"--automation", folder.Write("pitch.txt", "0 1\n1 -30\n")},
                  "line 2 of " + folder.Path("pitch.txt") + " asks for -30 semitones");
    std::filesystem::create_directory(out);
    // ExpectRefusal does not fit here, because it requires that nothing exists under the output's
    // name, and that is now a directory.
    EXPECT_NE(Run({}), 0);
    EXPECT_EQ(errors.str(), "run: cannot write " + out + ": Is a directory\n");
    EXPECT_EQ(Drafts(), 0);
    std::filesystem::remove(out);
    out = folder.Path("absent\\out.wav");
    ExpectRefusal({}, "cannot write " + out + ": No such file or directory");
}

TEST_F(Program, RefusesBadOptionsInOneLine)
{
    WriteWav(in, {MakeMusic(0.5)});
    // Limits are checked before anything is written, and a value that is not a number, nan, has to
    // fail the same check as one out of range.
    ExpectRefusal({"--tempo", "0"}, "from 0.1 to 10");
    ExpectRefusal({"--tempo", "nan"}, "from 0.1 to 10");
    ExpectRefusal({"--tempo", "fast"}, "--tempo");
    ExpectRefusal({"--tempo", ""}, "--tempo: takes a number, not ''");
    ExpectRefusal({"--pitch", "-25"}, "--pitch must be from -24 to 24, not -25");
    ExpectRefusal({"--set", "1=30"}, "--set 1 must be from -24 to 24, not 30");
    ExpectRefusal({"--set", "1=-30"}, "--set 1 must be from -24 to 24, not -30");
    ExpectRefusal({"--block", "0"}, "--block");
    ExpectRefusal({"--block", "1.5"}, "--block: takes a whole number, not 1.5");
    // The value begins with a dash but is still taken as the value of --block, not as an option.
    ExpectRefusal({"--block", "-5"}, "--block: Value -5 not in range");
    ExpectRefusal({"--algorithm", "best"}, "no algorithm best");
    ExpectRefusal({"--set", "16"}, "ID=VALUE");
    // The first setting is accepted, so the message has to name the second.
    ExpectRefusal({"--set", "16=1", "--set", "77=1"}, "no parameter 77");
    // Resampling changes speed and pitch together, so the two options would contradict each other.
    ExpectRefusal({"--algorithm", "resample", "--tempo", "2", "--pitch", "1"}, "not both");
    // Half a second at this tempo would last 50,000 seconds. The refusal is for that length, not
    // for the range from 0.1 to 10.
    ExpectRefusal({"--algorithm", "resample", "--tempo", "0.00001"}, "too long");
    ExpectRefusal({"--pitch", "1", "--automation", folder.Write("pitch.txt", "0 1\n")}, "not both");
    ExpectRefusal({"--loud"}, "--loud");
    ExpectRefusal({"-t", "0.8", "more"}, "not expected: -t 0.8 more");
    ExpectRefusal({"--", "more"}, "not expected: more");
    ExpectRefusal({"--editor", "--screenshot", folder.Path("panel.png")}, "must end in .bmp, not ");
}

TEST_F(Program, TakesNamesThatBeginWithADashAfterTheEndOfTheOptions)
{
    WriteWav(in, {MakeMusic(0.5)});
    const std::filesystem::path before = std::filesystem::current_path();
    // A full path would not begin with a dash, so the names have to be relative to the current
    // folder.
    std::filesystem::current_path(PathOf(folder.Path()));
    const int status = RunProgram({"--tempo", "2", "--", "in.wav", "-dash.wav"}, output, errors);
    // Looked up before the folder changes back, because the name is relative. The expectations
    // come after that, so the other tests find the process in its old folder whatever the result.
    const bool written = std::filesystem::exists("-dash.wav");
    std::filesystem::current_path(before);
    EXPECT_EQ(status, 0) << errors.str();
    EXPECT_TRUE(written);
}

TEST_F(Program, PutsMarkersAndAutomationInOrderOfTime)
{
    // Times become frames at the given rate: 0.25 * 8000 = 2000 and 1.5 * 8000 = 12000. The file
    // has them in the other order, with Windows line ends, a leading blank and an empty line.
    const std::vector<TSourceMarker> markers = ReadMarkers(folder.Write("beats.txt", "1.5\r\n 0.25\r\n\r\n"), 8000);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].frame, 2000);
    EXPECT_EQ(markers[1].frame, 12000);

    // Some editors begin the file with a mark of its byte order.
    const std::string byteOrderMark = "\xEF\xBB\xBF";
    // The mark stands directly before the first number, which could not be read unless the mark is
    // skipped. The last line has no line end and still counts. The 24 is the limit in semitones on
    // either side.
    const TCurve curve = ReadAutomation(folder.Write("pitch.txt", byteOrderMark + "2 -3.5\n0 1"), 8000, 24.0f);
    ASSERT_EQ(curve.size(), 2u);
    EXPECT_EQ(curve[1].frame, 16000);
    EXPECT_EQ(curve[1].value, -3.5f);
    EXPECT_EQ(ReadMarkers(folder.Write("beats.txt", byteOrderMark + "1\n"), 8000).front().frame, 8000);
}

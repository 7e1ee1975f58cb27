#pragma once

#include "host/Audio.h"
#include "host/Program/Files.h"

#include <fstream>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace host
{
/// Each one's value is the bytes of a sample.
enum class WavEncoding
{
    Pcm16 = 2,
    Pcm24 = 3,
    Float = 4,
};

/// What the samples of a file are.
struct TWavShape
{
    int channels = 2;
    int sampleRate = 44100;
    WavEncoding encoding = WavEncoding::Float;

    int FrameBytes() const { return channels * static_cast<int>(encoding); }
};

struct TWav
{
    TAudio audio;
    WavEncoding encoding = WavEncoding::Float;
};

/// A mono or stereo file, read in pieces in any order.
class CWavReader
{
public:
    /// Opens the file by its UTF-8 name. Throws, saying what is wrong with it.
    explicit CWavReader(const std::string& name);

    const TWavShape& Shape() const { return m_shape; }
    /// The frames that the file holds, which for a file that was cut short are fewer than its header gives.
    int64_t Frames() const { return m_frames; }

    /// What the user should know of a file that can be read, such as that it was cut short; empty if nothing.
    std::string Warning() const;

    /// Fills `bytes`, whole frames in the file's encoding, with the frames from `first` on. Past the end of the audio
    /// they are silence. Throws when the file can no longer be read.
    void ReadFrames(int64_t first, std::span<char> bytes);

    /// The same on the scale of 1, interleaved.
    void ReadSamples(int64_t first, std::span<float> samples);

    /// Reads ahead of the frame when less than half a piece of the file is in memory there, so that the reads which
    /// follow need not wait for the file.
    void KeepAhead(int64_t first);

    /// The seconds that waiting for the file took since the last call.
    double TakeFileSeconds() { return std::exchange(m_fileSeconds, 0.0); }

    /// Lets the file go, so that another can take its place. Nothing can be read after that.
    void Close();

private:
    /// Where a chunk's content lies in the file.
    struct TChunk
    {
        int64_t offset;
        int64_t bytes;         ///< That are in the file.
        int64_t declaredBytes; ///< That the chunk's header gives.
    };

    void ReadLayout();
    int64_t ReadLongDataBytes();
    TChunk FindChunk(std::string_view id);
    void ReadAt(int64_t offset, std::span<char> bytes);
    void ReadWindow(int64_t offset, int64_t bytes);
    void Require(bool done) const;

    std::string m_name;
    std::ifstream m_file;
    int64_t m_fileBytes = 0;
    std::vector<char> m_window; ///< The bytes of the file that were read last.
    int64_t m_windowOffset = 0; ///< Where they are in the file.
    double m_fileSeconds = 0.0;
    int64_t m_dataOffset = 0;
    int64_t m_frames = 0;
    int64_t m_declaredFrames = 0;
    TWavShape m_shape;
    std::vector<char> m_scratch;
};

/// A file that is written in pieces and appears complete or not at all, when it is finished.
class CWavWriter
{
public:
    /// Throws when the file cannot be written. With a draft, see `CDraft`.
    CWavWriter(const std::string& name, const TWavShape& shape, const std::string& draftName = {});

    /// Appends whole frames in the file's encoding. Throws when they cannot be written or would make the file longer
    /// than a WAV file can be.
    void WriteFrames(std::string_view bytes);

    /// Appends interleaved samples on the scale of 1, rounded and saturated for the integer encodings.
    void WriteSamples(std::span<const float> samples);

    /// Completes the header and puts the file in its place.
    void Finish();

    const TWavShape& Shape() const { return m_shape; }

private:
    CDraft m_draft;
    TWavShape m_shape;
    int64_t m_dataBytes = 0;
    std::string m_scratch;
};

/// Reads a whole mono or stereo file by its UTF-8 name. Throws, saying what is wrong with it.
TWav ReadWav(const std::string& name);

/// Rounds and saturates for the integer encodings. Throws, and leaves no file, when it cannot be written.
void WriteWav(const std::string& name, const TWav& wav);

/// Throws "NAME holds no audio" when a file has no frames, for what needs some to work on.
void RequireAudio(const std::string& name, int64_t frames);

/// The most stereo frames that a file can hold.
int64_t MaxWavFrames(WavEncoding encoding);
} // namespace host

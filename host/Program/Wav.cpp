#include "host/Program/Wav.h"

#include "host/Program/Format.h"

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace host
{
namespace
{
constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;
constexpr size_t kExtensibleTagOffset = 24;
constexpr size_t kLongestFormatBytes = 40;
constexpr uint32_t kHighestRate = 10'000'000;

/// The length that a program which wrote to a pipe leaves in the header.
constexpr uint32_t kUnknownLength = 0xFFFFFFFF;

/// The long form's chunk of lengths: of the file, of the audio, and of its frames, each in 64 bits.
constexpr size_t kLongLengthsBytes = 24;
constexpr size_t kLongDataLengthOffset = 8;

constexpr size_t kIdBytes = 4;
constexpr size_t kChunkHeaderBytes = 8;
constexpr size_t kFileHeaderBytes = 12;

/// The content of the chunk "fmt ".
struct TWavFormat
{
    uint16_t tag;
    uint16_t channels;
    uint32_t sampleRate;
    uint32_t bytesPerSecond;
    uint16_t frameBytes;
    uint16_t sampleBits;
};

/// Samples that are not integers take a longer chunk "fmt ", which gives the size of an extension that here is empty,
/// and a chunk "fact" with the count of the frames, as the conventions of the format ask for them.
constexpr uint16_t kNoExtension = 0;
constexpr uint32_t kFactBytes = sizeof(uint32_t);

bool HasFact(WavEncoding encoding)
{
    return encoding == WavEncoding::Float;
}

uint32_t FormatBytes(WavEncoding encoding)
{
    return sizeof(TWavFormat) + (HasFact(encoding) ? sizeof kNoExtension : 0);
}

/// The bytes of a file that has its chunks and no samples.
uint32_t EmptyFileBytes(WavEncoding encoding)
{
    return kFileHeaderBytes + 2 * kChunkHeaderBytes + FormatBytes(encoding) +
           (HasFact(encoding) ? kChunkHeaderBytes + kFactBytes : 0);
}

/// Where the lengths are that a file's header gives. The count of the frames, where there is one, comes right before
/// the chunk of the samples.
constexpr int64_t kFileLengthOffset = kIdBytes;
int64_t DataLengthOffset(WavEncoding encoding)
{
    return EmptyFileBytes(encoding) - sizeof(uint32_t);
}
int64_t FactFramesOffset(WavEncoding encoding)
{
    return EmptyFileBytes(encoding) - kChunkHeaderBytes - kFactBytes;
}

/// The most bytes of samples that a file can hold.
int64_t MostDataBytes(WavEncoding encoding)
{
    return UINT32_MAX - EmptyFileBytes(encoding) - 1;
}

/// Samples are converted this many at a time.
constexpr size_t kPieceSamples = 4096;

/// Says, after the file's name, what is wrong with it.
struct TBadWav
{
    const char* complaint;
};

template <typename T>
T Load(std::string_view bytes, size_t offset)
{
    T value;
    if (offset + sizeof value > bytes.size())
        throw TBadWav{"is cut short"};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

template <typename T>
std::string_view AsBytes(const T& value)
{
    return {reinterpret_cast<const char*>(&value), sizeof value};
}

WavEncoding EncodingOf(const TWavFormat& format)
{
    if (format.tag == kTagPcm && format.sampleBits == 16)
        return WavEncoding::Pcm16;
    if (format.tag == kTagPcm && format.sampleBits == 24)
        return WavEncoding::Pcm24;
    if (format.tag == kTagFloat && format.sampleBits == 32)
        return WavEncoding::Float;
    throw TBadWav{"is not 16-bit, 24-bit or 32-bit float"};
}

TWavShape ReadFormat(std::string_view chunk)
{
    auto format = Load<TWavFormat>(chunk, 0);
    if (format.tag == kTagExtensible)
        format.tag = Load<uint16_t>(chunk, kExtensibleTagOffset);

    if (format.channels != 1 && format.channels != 2)
        throw TBadWav{"is neither mono nor stereo"};
    if (format.sampleRate < 1 || format.sampleRate > kHighestRate)
        throw TBadWav{"has an impossible sample rate"};
    const TWavShape shape{format.channels, static_cast<int>(format.sampleRate), EncodingOf(format)};
    if (format.frameBytes != shape.FrameBytes())
        throw TBadWav{"has a frame length that does not fit its samples"};
    return shape;
}

float DecodeSample(const char* bytes, WavEncoding encoding)
{
    // An integer sample becomes the high bytes of the word.
    const auto count = static_cast<size_t>(encoding);
    int32_t word = 0;
    std::memcpy(reinterpret_cast<char*>(&word) + sizeof word - count, bytes, count);
    return encoding == WavEncoding::Float ? std::bit_cast<float>(word) : static_cast<float>(word) * 0x1p-31f;
}

/// The sample in the low bytes of a word.
int32_t EncodeSample(float sample, WavEncoding encoding)
{
    if (encoding == WavEncoding::Float)
        return std::bit_cast<int32_t>(sample);
    if (encoding == WavEncoding::Pcm16)
        return ToShort(sample);

    constexpr float kScale = 0x1p23f;
    return std::isnan(sample) ? 0 : std::lrint(std::clamp(sample * kScale, -kScale, kScale - 1));
}

TWavFormat FormatOf(const TWavShape& shape)
{
    const int frameBytes = shape.FrameBytes();
    return {.tag = shape.encoding == WavEncoding::Float ? kTagFloat : kTagPcm,
            .channels = static_cast<uint16_t>(shape.channels),
            .sampleRate = static_cast<uint32_t>(shape.sampleRate),
            .bytesPerSecond = static_cast<uint32_t>(shape.sampleRate * frameBytes),
            .frameBytes = static_cast<uint16_t>(frameBytes),
            .sampleBits = static_cast<uint16_t>(8 * static_cast<int>(shape.encoding))};
}

/// The header of a file that has no samples yet.
std::string EmptyHeader(const TWavShape& shape)
{
    const WavEncoding encoding = shape.encoding;
    std::string header = "RIFF";
    header += AsBytes<uint32_t>(EmptyFileBytes(encoding) - kChunkHeaderBytes);
    header += "WAVEfmt ";
    header += AsBytes<uint32_t>(FormatBytes(encoding));
    header += AsBytes(FormatOf(shape));
    if (HasFact(encoding))
    {
        header += AsBytes(kNoExtension);
        header += "fact";
        header += AsBytes(kFactBytes);
        header += AsBytes<uint32_t>(0);
    }
    header += "data";
    header += AsBytes<uint32_t>(0);
    return header;
}
} // namespace

CWavReader::CWavReader(const std::string& name) : m_name(name)
{
    RefuseFolder("read", name);
    errno = 0;
    m_file.open(PathOf(name), std::ios::binary | std::ios::ate);
    m_fileBytes = m_file.tellg();
    Require(m_file.is_open() && m_fileBytes >= 0);

    try
    {
        ReadLayout();
    }
    catch (const TBadWav& bad)
    {
        throw std::runtime_error(name + " " + bad.complaint);
    }
}

void CWavReader::ReadLayout()
{
    std::array<char, kFileHeaderBytes> header{};
    if (m_fileBytes >= std::ssize(header))
        ReadAt(0, header);
    const std::string_view file(header.data(), header.size());
    const bool longForm = file.starts_with("RF64");
    if (m_fileBytes < std::ssize(header) || !(file.starts_with("RIFF") || longForm) ||
        !file.substr(kChunkHeaderBytes).starts_with("WAVE"))
        throw TBadWav{"is not a WAV file"};
    const int64_t longDataBytes = longForm ? ReadLongDataBytes() : 0;

    const TChunk formatChunk = FindChunk("fmt ");
    std::array<char, kLongestFormatBytes> format{};
    const auto formatBytes = static_cast<size_t>(std::min<int64_t>(formatChunk.bytes, std::ssize(format)));
    ReadAt(formatChunk.offset, std::span(format).first(formatBytes));
    m_shape = ReadFormat({format.data(), formatBytes});

    const TChunk data = FindChunk("data");
    // The long form gives the length of its audio in a chunk of its own when the data chunk's would not hold it.
    const int64_t declaredBytes = longForm && data.declaredBytes == kUnknownLength ? longDataBytes : data.declaredBytes;
    const bool unknown = declaredBytes == kUnknownLength;
    m_dataOffset = data.offset;
    m_frames = (unknown ? data.bytes : std::min(data.bytes, declaredBytes)) / m_shape.FrameBytes();
    m_declaredFrames = unknown ? m_frames : declaredBytes / m_shape.FrameBytes();
}

int64_t CWavReader::ReadLongDataBytes()
{
    const TChunk lengths = FindChunk("ds64");
    std::array<char, kLongLengthsBytes> content{};
    if (lengths.bytes < std::ssize(content))
        throw TBadWav{"is cut short"};
    ReadAt(lengths.offset, content);
    const auto bytes = Load<int64_t>({content.data(), content.size()}, kLongDataLengthOffset);
    if (bytes < 0)
        throw TBadWav{"gives its audio a length below zero"};
    return bytes;
}

std::string CWavReader::Warning() const
{
    if (m_declaredFrames <= m_frames)
        return {};
    const double rate = m_shape.sampleRate;
    return Format("%s is cut short: it holds %.2f s of audio, where its header gives %.2f s", m_name.c_str(),
                  static_cast<double>(m_frames) / rate, static_cast<double>(m_declaredFrames) / rate);
}

CWavReader::TChunk CWavReader::FindChunk(std::string_view id)
{
    for (int64_t offset = kFileHeaderBytes; offset < m_fileBytes;)
    {
        std::array<char, kChunkHeaderBytes> header{};
        if (m_fileBytes - offset < std::ssize(header))
            throw TBadWav{"is cut short"};
        ReadAt(offset, header);

        const std::string_view headerBytes(header.data(), header.size());
        const auto length = Load<uint32_t>(headerBytes, kIdBytes);
        const int64_t present = m_fileBytes - offset - std::ssize(header);
        // A chunk of unknown length runs to the end of the file, however long that is.
        const TChunk chunk{offset + std::ssize(header),
                           length == kUnknownLength ? present : std::min<int64_t>(length, present), length};
        if (headerBytes.starts_with(id))
            return chunk;
        // Only the audio may be cut short, as a recorder that was stopped leaves it; the chunks after it are lost.
        if (chunk.bytes < length && length != kUnknownLength)
            throw TBadWav{"is cut short"};
        offset = chunk.offset + chunk.bytes + chunk.bytes % 2;
    }
    throw TBadWav{"holds no audio"};
}

void CWavReader::ReadFrames(int64_t first, std::span<char> bytes)
{
    const int frameBytes = m_shape.FrameBytes();
    const int64_t frames = std::ssize(bytes) / frameBytes;
    const int64_t present = std::clamp<int64_t>(m_frames - first, 0, frames);
    if (present > 0)
        ReadAt(m_dataOffset + first * frameBytes, bytes.first(static_cast<size_t>(present * frameBytes)));
    std::ranges::fill(bytes.subspan(static_cast<size_t>(present * frameBytes)), '\0');
}

void CWavReader::ReadSamples(int64_t first, std::span<float> samples)
{
    const auto sampleBytes = static_cast<size_t>(m_shape.encoding);
    const auto pieceFrames = static_cast<int64_t>(kPieceSamples / m_shape.channels);
    for (; !samples.empty(); first += pieceFrames)
    {
        const size_t count = std::min(samples.size(), static_cast<size_t>(pieceFrames * m_shape.channels));
        m_scratch.resize(count * sampleBytes);
        ReadFrames(first, m_scratch);
        for (size_t i = 0; i < count; ++i)
            samples[i] = DecodeSample(&m_scratch[i * sampleBytes], m_shape.encoding);
        samples = samples.subspan(count);
    }
}

void CWavReader::Close()
{
    m_file.close();
    m_window = {};
}

void CWavReader::KeepAhead(int64_t first)
{
    const int64_t offset = m_dataOffset + std::clamp<int64_t>(first, 0, m_frames) * m_shape.FrameBytes();
    const int64_t wanted = std::min<int64_t>(kFileBufferBytes / 2, m_fileBytes - offset);
    if (offset < m_windowOffset || offset + wanted > m_windowOffset + std::ssize(m_window))
        ReadWindow(offset, kFileBufferBytes);
}

void CWavReader::ReadAt(int64_t offset, std::span<char> bytes)
{
    // The module asks for small pieces, and the stream would pass each one to the system, which is slow under Wine.
    if (offset < m_windowOffset || offset + std::ssize(bytes) > m_windowOffset + std::ssize(m_window))
        ReadWindow(offset, std::max<int64_t>(std::ssize(bytes), kFileBufferBytes));
    // The header gave the length of the file that was opened, so a read that ends early with no error of the system's
    // finds that it has become shorter since.
    if (offset + std::ssize(bytes) > m_windowOffset + std::ssize(m_window) && errno == 0)
        throw std::runtime_error("cannot read " + m_name + ": it has become shorter since it was opened");
    Require(offset + std::ssize(bytes) <= m_windowOffset + std::ssize(m_window));
    std::copy_n(m_window.begin() + (offset - m_windowOffset), bytes.size(), bytes.begin());
}

void CWavReader::ReadWindow(int64_t offset, int64_t bytes)
{
    const auto start = std::chrono::steady_clock::now();
    m_window.resize(static_cast<size_t>(std::min(bytes, m_fileBytes - offset)));
    m_windowOffset = offset;
    errno = 0;
    if (!m_file.seekg(offset).read(m_window.data(), std::ssize(m_window)))
        m_window.clear();
    m_fileSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void CWavReader::Require(bool done) const
{
    if (!done)
        throw FileError("read", m_name, errno);
}

CWavWriter::CWavWriter(const std::string& name, const TWavShape& shape, const std::string& draftName)
    : m_draft(name, draftName), m_shape(shape)
{
    m_draft.Write(EmptyHeader(shape));
}

void CWavWriter::WriteFrames(std::string_view bytes)
{
    if (m_dataBytes + std::ssize(bytes) > MostDataBytes(m_shape.encoding))
        throw std::runtime_error("the output would be too long for a WAV file");
    m_draft.Write(bytes);
    m_dataBytes += std::ssize(bytes);
}

void CWavWriter::WriteSamples(std::span<const float> samples)
{
    const auto sampleBytes = static_cast<size_t>(m_shape.encoding);
    for (; !samples.empty(); samples = samples.subspan(std::min(samples.size(), kPieceSamples)))
    {
        m_scratch.clear();
        for (const float sample : samples.first(std::min(samples.size(), kPieceSamples)))
            m_scratch.append(AsBytes(EncodeSample(sample, m_shape.encoding)).substr(0, sampleBytes));
        WriteFrames(m_scratch);
    }
}

void CWavWriter::Finish()
{
    const WavEncoding encoding = m_shape.encoding;
    const auto dataBytes = static_cast<uint32_t>(m_dataBytes);
    if (dataBytes % 2 != 0)
        m_draft.Write({"", 1});
    m_draft.Overwrite(kFileLengthOffset,
                      AsBytes<uint32_t>(EmptyFileBytes(encoding) - kChunkHeaderBytes + dataBytes + dataBytes % 2));
    if (HasFact(encoding))
        m_draft.Overwrite(FactFramesOffset(encoding), AsBytes<uint32_t>(dataBytes / m_shape.FrameBytes()));
    m_draft.Overwrite(DataLengthOffset(encoding), AsBytes(dataBytes));
    m_draft.Publish();
}

TWav ReadWav(const std::string& name)
{
    CWavReader reader(name);
    TWav wav{{{}, reader.Shape().channels, reader.Shape().sampleRate}, reader.Shape().encoding};
    wav.audio.samples.resize(static_cast<size_t>(reader.Frames() * wav.audio.channels));
    reader.ReadSamples(0, wav.audio.samples);
    return wav;
}

void WriteWav(const std::string& name, const TWav& wav)
{
    CWavWriter writer(name, {wav.audio.channels, wav.audio.sampleRate, wav.encoding});
    writer.WriteSamples(wav.audio.samples);
    writer.Finish();
}

void RequireAudio(const std::string& name, int64_t frames)
{
    if (frames == 0)
        throw std::runtime_error(name + " holds no audio");
}

int64_t MaxWavFrames(WavEncoding encoding)
{
    return (UINT32_MAX - EmptyFileBytes(encoding)) / (2 * static_cast<int>(encoding));
}
} // namespace host

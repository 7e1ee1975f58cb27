#include "host/Program/Wav.h"

#include "host/Program/Files.h"

#include <bit>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace host
{
namespace
{
constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;
constexpr size_t kExtensibleTagOffset = 24;
constexpr uint32_t kHighestRate = 10'000'000;

/// The length that a program which wrote to a pipe leaves in the header.
constexpr uint32_t kUnknownLength = 0xFFFFFFFF;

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

/// The bytes of a file that has the two chunks and no samples.
constexpr uint32_t kEmptyFileBytes = kFileHeaderBytes + 2 * kChunkHeaderBytes + sizeof(TWavFormat);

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
void Append(std::string& bytes, const T& value, size_t count = sizeof(T))
{
    bytes.append(reinterpret_cast<const char*>(&value), count);
}

std::string_view FindChunk(std::string_view file, std::string_view id)
{
    for (std::string_view rest = file.substr(kFileHeaderBytes); !rest.empty();)
    {
        const auto length = Load<uint32_t>(rest, kIdBytes);
        const std::string_view content = rest.substr(kChunkHeaderBytes, length);
        if (content.size() < length && length != kUnknownLength)
            throw TBadWav{"is cut short"};
        if (rest.starts_with(id))
            return content;
        rest.remove_prefix(std::min(rest.size(), kChunkHeaderBytes + content.size() + content.size() % 2));
    }
    throw TBadWav{"holds no audio"};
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

TWavFormat ReadFormat(std::string_view chunk)
{
    auto format = Load<TWavFormat>(chunk, 0);
    if (format.tag == kTagExtensible)
        format.tag = Load<uint16_t>(chunk, kExtensibleTagOffset);

    if (format.channels != 1 && format.channels != 2)
        throw TBadWav{"is neither mono nor stereo"};
    if (format.sampleRate < 1 || format.sampleRate > kHighestRate)
        throw TBadWav{"has an impossible sample rate"};
    if (format.frameBytes != format.channels * static_cast<int>(EncodingOf(format)))
        throw TBadWav{"has a frame length that does not fit its samples"};
    return format;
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

TWav Decode(std::string_view file)
{
    if (file.size() < kFileHeaderBytes || !file.starts_with("RIFF") ||
        !file.substr(kChunkHeaderBytes).starts_with("WAVE"))
        throw TBadWav{"is not a WAV file"};

    const TWavFormat format = ReadFormat(FindChunk(file, "fmt "));
    const std::string_view data = FindChunk(file, "data");

    TWav wav{{{}, format.channels, static_cast<int>(format.sampleRate)}, EncodingOf(format)};
    wav.audio.samples.resize(data.size() / format.frameBytes * format.channels);
    for (size_t i = 0; i < wav.audio.samples.size(); ++i)
        wav.audio.samples[i] = DecodeSample(&data[i * static_cast<size_t>(wav.encoding)], wav.encoding);
    return wav;
}

TWavFormat FormatOf(const TWav& wav)
{
    const int sampleBytes = static_cast<int>(wav.encoding);
    const int frameBytes = sampleBytes * wav.audio.channels;
    return {.tag = wav.encoding == WavEncoding::Float ? kTagFloat : kTagPcm,
            .channels = static_cast<uint16_t>(wav.audio.channels),
            .sampleRate = static_cast<uint32_t>(wav.audio.sampleRate),
            .bytesPerSecond = static_cast<uint32_t>(wav.audio.sampleRate * frameBytes),
            .frameBytes = static_cast<uint16_t>(frameBytes),
            .sampleBits = static_cast<uint16_t>(8 * sampleBytes)};
}
} // namespace

TWav ReadWav(const std::string& name)
{
    try
    {
        return Decode(ReadBytes(name));
    }
    catch (const TBadWav& bad)
    {
        throw std::runtime_error(name + " " + bad.complaint);
    }
}

void WriteWav(const std::string& name, const TWav& wav)
{
    const auto sampleBytes = static_cast<size_t>(wav.encoding);
    const auto dataBytes = static_cast<uint32_t>(wav.audio.samples.size() * sampleBytes);
    const uint32_t fileBytes = kEmptyFileBytes + dataBytes + dataBytes % 2;

    std::string file = "RIFF";
    file.reserve(fileBytes);
    Append<uint32_t>(file, fileBytes - kChunkHeaderBytes);
    file += "WAVEfmt ";
    Append<uint32_t>(file, sizeof(TWavFormat));
    Append(file, FormatOf(wav));
    file += "data";
    Append(file, dataBytes);
    for (const float sample : wav.audio.samples)
        Append(file, EncodeSample(sample, wav.encoding), sampleBytes);
    file.resize(fileBytes);
    WriteBytes(name, file);
}

int64_t MaxWavFrames(WavEncoding encoding)
{
    return (UINT32_MAX - kEmptyFileBytes) / (2 * static_cast<int>(encoding));
}
} // namespace host

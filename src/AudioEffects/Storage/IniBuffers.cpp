/*
 * Stores a parameter buffer as ini keys and reads it back. Writing prefers plain text for text
 * buffers, then a zlib stream in hex lines, then the unpacked bytes in hex lines. The head key
 * records the size and the mode chosen, and reading follows that mode alone. Data are checked in
 * temporary memory before `Store` touches the buffer.
 */
#include "AudioEffects/Storage/IniBuffers.h"

#include "Base/Text.h"

#include <TempoPitch/EffectFlags.h>

#include <zlib.h>

#include <vector>

namespace
{
// The numbers are written to the file, in the head key's value and in the line keys, so changing
// them makes stored buffers unreadable.
enum class StorageMode
{
    Raw = 0,
    Text = 1,
    Packed = 2,
};

constexpr size_t kBytesPerLine = 32;
/// No zlib stream unpacks to more than this many times its length.
constexpr int64_t kMaxPackingRatio = 1032;

std::string HeadKey(const CAudioParameterBuffer& buffer)
{
    return Format("B%04d", buffer.GetID());
}

/// Lines count from 1.
std::string LineKey(const std::string& head, StorageMode mode, int line)
{
    // For ID 7 the first raw line is "B0007_1" and the first packed one "B0007_2_1". Lines of
    // different modes thus never share a key.
    return mode == StorageMode::Raw ? Format("%s_%d", head.c_str(), line)
                                    : Format("%s_%d_%d", head.c_str(), static_cast<int>(mode), line);
}

// Used for both the room to pack into and the limit on reading back, so the two must agree: 1000
// bytes allow 1112.
int64_t MaxPackedSize(int64_t size)
{
    return size + size / 10 + 12;
}

/// The bytes packed into `room`; empty when that fails.
std::span<const uint8_t> Pack(std::span<const uint8_t> bytes, CBuffer<uint8_t>& room)
{
    if (!room.Allocate(MaxPackedSize(std::ssize(bytes)), MemoryKind::Data))
        return {};

    // zlib takes the room's capacity in `size` and replaces it with the packed length.
    uLongf size = room.Count();
    const bool packed = compress(room.data(), &size, bytes.data(), static_cast<uLong>(bytes.size())) == Z_OK;
    return {room.data(), packed ? size : 0};
}

/// Empty unless the stream holds exactly `size` bytes. What follows the stream's end does not matter.
CBuffer<uint8_t> Unpack(std::span<const uint8_t> packed, int size)
{
    CBuffer<uint8_t> bytes;
    // Keeps a damaged size from causing a huge allocation: 10 packed bytes can't claim more than
    // 10320.
    if (size > std::ssize(packed) * kMaxPackingRatio || !bytes.Allocate(size, MemoryKind::Data))
        return {};

    uLongf unpacked = size;
    const int status = uncompress(bytes.data(), &unpacked, packed.data(), static_cast<uLong>(packed.size()));
    // A stream shorter than expected also ends in `Z_OK`, so the length needs its own test.
    if (status != Z_OK || unpacked != bytes.size())
        return {};
    return bytes;
}

bool WriteLines(const CIniSection& section, const std::string& head, StorageMode mode, std::span<const uint8_t> bytes)
{
    for (int line = 1; !bytes.empty(); ++line)
    {
        // 100 bytes make three lines of 64 digits and one of 8.
        const size_t count = std::min(bytes.size(), kBytesPerLine);
        std::string digits;
        for (const uint8_t byte : bytes.first(count))
            digits += Format("%02x", byte);
        if (!section.Write(LineKey(head, mode, line), digits))
            return false;
        bytes = bytes.subspan(count);
    }
    return true;
}

/// False when the line is empty or holds anything but pairs of digits.
bool AppendLine(std::string_view digits, std::vector<uint8_t>& bytes)
{
    if (digits.empty() || digits.size() % 2 != 0)
        return false;

    for (size_t at = 0; at < digits.size(); at += 2)
    {
        // Lines hold the high digit first but `ParseHexDigits` wants the lowest first, so each
        // pair is swapped: "1f" is passed as "f1" and gives 31.
        const char lowFirst[] = {digits[at + 1], digits[at]};
        const std::optional<uint32_t> byte = ParseHexDigits({lowFirst, 2});
        if (!byte)
            return false;
        bytes.push_back(static_cast<uint8_t>(*byte));
    }
    return true;
}

/// The bytes up to the first missing or bad line. `limit` keeps out the lines that a longer save has left behind.
std::vector<uint8_t> ReadLines(const CIniSection& section, const std::string& head, StorageMode mode, int64_t limit)
{
    std::vector<uint8_t> bytes;
    int line = 1;
    // The limit is tested between lines, so the last line can carry the result past it. Callers
    // must accept surplus bytes.
    while (std::ssize(bytes) < limit && AppendLine(section.Read(LineKey(head, mode, line)), bytes))
        ++line;
    return bytes;
}

bool Store(CAudioParameterBuffer& buffer, const void* data, int size, bool resize)
{
    return buffer.WriteData(data, size, 0, 1, resize) == size;
}
} // namespace

bool WriteBufferToIni(const CIniSection& section, const CAudioParameterBuffer& buffer)
{
    const std::span<const uint8_t> bytes = buffer.GetBytes();
    if (buffer.HasFlags(ParameterFlag::NotSaved) || bytes.empty())
        return true;

    const std::string head = HeadKey(buffer);
    const auto writeHead = [&](StorageMode mode) {
        const char* name = buffer.GetName() ? buffer.GetName() : "";
        // The name comes last, where a comma in it can't shift the two numbers that are read back.
        return section.Write(head, Format("%d, %d, %.99s", buffer.GetByteSize(), static_cast<int>(mode), name));
    };

    if (buffer.HasFlags(ParameterFlag::Text))
    {
        const std::string text(bytes.begin(), std::ranges::find(bytes, 0));
        // Text that an ini value would alter falls through to the hex modes, which keep every
        // byte.
        if (CIniSection::CanHold(text))
            return writeHead(StorageMode::Text) && section.Write(LineKey(head, StorageMode::Text, 1), text);
    }

    CBuffer<uint8_t> room;
    const std::span<const uint8_t> packed = Pack(bytes, room);
    const StorageMode mode = packed.empty() ? StorageMode::Raw : StorageMode::Packed;
    return writeHead(mode) && WriteLines(section, head, mode, packed.empty() ? bytes : packed);
}

bool ReadBufferFromIni(const CIniSection& section, CAudioParameterBuffer& buffer)
{
    if (buffer.HasFlags(ParameterFlag::NotSaved))
        return true;

    const std::string head = HeadKey(buffer);
    const std::string description = section.Read(head);
    if (description.empty())
    {
        buffer.ApplyDefault();
        return true;
    }

    // A missing or unreadable number becomes -1, which fails the size test or matches no mode.
    const int size = ParseIniField(description, 0).value_or(-1);
    const auto mode = static_cast<StorageMode>(ParseIniField(description, 1).value_or(-1));
    // A buffer that has no bytes yet is refused, whatever the file holds.
    if (buffer.GetBytes().empty() || size < 1)
        return false;

    if (mode == StorageMode::Text)
    {
        const std::string text = section.Read(LineKey(head, mode, 1));
        // The extra byte is the terminator. The size in the head key isn't used for text.
        return Store(buffer, text.c_str(), static_cast<int>(text.size()) + 1, /*resize*/ false);
    }
    if (mode == StorageMode::Raw)
    {
        const std::vector<uint8_t> bytes = ReadLines(section, head, mode, size);
        return std::ssize(bytes) >= size && Store(buffer, bytes.data(), size, /*resize*/ true);
    }
    if (mode == StorageMode::Packed)
    {
        // Leftover lines may follow the stream within the limit; zlib stops at the stream's own
        // end.
        const CBuffer<uint8_t> bytes = Unpack(ReadLines(section, head, mode, MaxPackedSize(size)), size);
        return !bytes.empty() && Store(buffer, bytes.data(), size, /*resize*/ true);
    }
    return false;
}

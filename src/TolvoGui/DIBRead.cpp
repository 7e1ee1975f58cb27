/*
 * Loads a BMP, with either a Windows or an OS/2 header, from the current position of an open file.
 * Both public readers go through `ReadBmp`, which checks the file header, has the info header and
 * colour table read, compares the sizes with the file and then fetches the pixels. Errors travel
 * as text pointers, and null means success. The pixels go into a local image that replaces this
 * one as the last step, so a failed read leaves the object as it was.
 */
#include "TolvoGui/DIB.h"

namespace
{
constexpr WORD kBitmapSignature = 0x4D42; // "BM"
constexpr const char* kUnknownFormat = "Datei hat kein Windows oder PM DIB-Format";
constexpr const char* kMissingPixels = "Fehler beim Lesen der Bildbit's";

template <typename T>
bool ReadRecords(std::FILE* file, T* records, size_t count = 1)
{
    // A count of 0 succeeds, since `fread` then returns 0; an image without colour table relies on
    // that.
    return std::fread(records, sizeof(T), count, file) == count;
}

// Leaves the file position at the end, so the caller has to seek before it reads on.
int64_t FileLength(std::FILE* file)
{
    std::fseek(file, 0, SEEK_END);
    return std::ftell(file);
}

BITMAPINFOHEADER WindowsHeader(const BITMAPCOREHEADER& core)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = core.bcWidth;
    header.biHeight = core.bcHeight;
    header.biPlanes = core.bcPlanes;
    header.biBitCount = core.bcBitCount;
    return header;
}

/// Reads an OS/2 header and its colour table of three bytes an entry.
const char* ReadCoreHeader(std::FILE* file, BITMAPINFOHEADER& header, std::span<RGBQUAD> colours)
{
    BITMAPCOREHEADER core{};
    if (!ReadRecords(file, &core))
        return "Fehler beim Lesen des BITMAPCOREHEADER";

    header = WindowsHeader(core);
    for (RGBQUAD& colour : colours.first(DIBColourCount(header)))
    {
        RGBTRIPLE triple{};
        if (!ReadRecords(file, &triple))
            return "Fehler beim Lesen der RGBTRIPLE!";
        colour = {triple.rgbtBlue, triple.rgbtGreen, triple.rgbtRed, 0};
    }
    return nullptr;
}
} // namespace

bool CDIB::Read(std::FILE* file)
{
    return Report(ReadBmp(file));
}

bool CDIB::ReadSilently(std::FILE* file)
{
    return !ReadBmp(file);
}

CDIB::TError CDIB::ReadHeader(std::FILE* file, TInfo& info)
{
    // Both kinds of header begin with their size, so the longer one is read first to tell them
    // apart. An OS/2 header is shorter, and its colour table starts within the bytes already read;
    // hence the return to this position.
    const long start = std::ftell(file);
    if (!ReadRecords(file, &info.header))
        return "Fehler beim Lesen des BITMAPINFOHEADER";

    if (info.header.biSize == sizeof(BITMAPCOREHEADER))
    {
        std::fseek(file, start, SEEK_SET);
        return ReadCoreHeader(file, info.header, info.colours);
    }
    if (info.header.biSize != sizeof info.header)
        return kUnknownFormat;

    const uint32_t colourCount = DIBColourCount(info.header);
    if (colourCount > kMaxColours || !ReadRecords(file, info.colours, colourCount))
        return "Fehler beim Lesen der Farbtabelle!";
    return nullptr;
}

CDIB::TError CDIB::ReadBmp(std::FILE* file)
{
    const int64_t start = std::ftell(file);
    BITMAPFILEHEADER fileHeader{};
    if (!ReadRecords(file, &fileHeader))
        return "";
    if (fileHeader.bfType != kBitmapSignature)
        return "Keine Bitmap-Datei";

    TInfo info{};
    if (const TError error = ReadHeader(file, info))
        return error;

    // Held in 64 bits so that the sums below cannot wrap. With pixels at offset 54 and 300 bytes
    // of them, `bfSize` must be at least 354.
    const int64_t size = PixelBytes(info.header);
    if (size == 0)
        return kUnknownFormat;
    // Checked before anything is allocated, so that a few bytes cannot ask for gigabytes.
    if (fileHeader.bfOffBits + size > fileHeader.bfSize || start + fileHeader.bfSize > FileLength(file))
        return kMissingPixels;

    info.header.biSizeImage = static_cast<DWORD>(size);
    CDIB image(nullptr);
    if (const TError error = image.Allocate(info, kLoading))
        return error;

    std::fseek(file, static_cast<long>(start + fileHeader.bfOffBits), SEEK_SET);
    if (!ReadRecords(file, image.m_pixels.data(), image.m_pixels.size()))
        return kMissingPixels;

    *this = std::move(image);
    return nullptr;
}

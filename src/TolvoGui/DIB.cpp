/*
 * Creates, copies, stacks and cuts bitmaps in memory. PixelBytes is the gate for new pictures: it
 * checks the header and gives the size, and Allocate refuses a size of 0. Allocate builds a
 * complete image aside before it replaces the current one, which keeps header and pixels in step.
 * Errors travel as TError texts until Report shows them and turns them into a bool.
 */
#include "TolvoGui/DIB.h"

#include "DspDllSpecials/Messages.h"

#include <cstring>

namespace
{
constexpr int kMaxSide = 0xFFFF;
constexpr int kInitialSide = 16;

bool IsRunLengthCoded(const BITMAPINFOHEADER& header)
{
    return (header.biCompression == BI_RLE8 && header.biBitCount == 8) ||
           (header.biCompression == BI_RLE4 && header.biBitCount == 4);
}

bool HasPossibleShape(const BITMAPINFOHEADER& header)
{
    constexpr WORD kDepths[] = {1, 4, 8, 16, 24, 32};
    // A positive height leaves out pictures stored from the top down, since the row arithmetic
    // here counts from the bottom. The limit on colours makes the table fit into TInfo.
    return header.biSize == sizeof header && std::ranges::count(kDepths, header.biBitCount) == 1 &&
           header.biWidth > 0 && header.biWidth <= kMaxSide && header.biHeight > 0 && header.biHeight <= kMaxSide &&
           DIBColourCount(header) <= CDIB::kMaxColours;
}
} // namespace

uint32_t DIBColourCount(const BITMAPINFOHEADER& header)
{
    // The OS/2 header is shorter and has no biClrUsed, so that field may be read only after this
    // test.
    const bool core = header.biSize == sizeof(BITMAPCOREHEADER);
    if (!core && header.biClrUsed != 0)
        return header.biClrUsed;

    BITMAPCOREHEADER coreHeader{};
    std::memcpy(&coreHeader, &header, sizeof coreHeader);
    const int bitCount = core ? coreHeader.bcBitCount : header.biBitCount;
    // Without a stated count the table is full: 2, 16 or 256 colours. Deeper pixels need none.
    return bitCount == 1 || bitCount == 4 || bitCount == 8 ? 1u << bitCount : 0;
}

CDIB::CDIB()
{
    Create(kInitialSide, kInitialSide, 1);
}

CDIB::CDIB(const CDIB* source)
{
    if (source && !source->IsEmpty())
        CopyPicture(*source->GetInfo(), source->GetBits(), kCreating);
}

bool CDIB::Create(int width, int height, int bytesPerPixel)
{
    *this = CDIB(nullptr);

    TInfo info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bytesPerPixel * 8);
    // Each index stands for its own grey, which DrawGrey relies on when it copies 8-bit indices.
    for (uint32_t index = 0; index < kMaxColours; ++index)
    {
        const auto grey = static_cast<BYTE>(index);
        info.colours[index] = {grey, grey, grey, 0};
    }
    // Impossible measurements come back as an empty message, so they fail without a box; a lack of
    // memory shows one.
    return Report(Allocate(info, kCreating));
}

bool CDIB::CreateFromMemory(const BITMAPINFO* info, const void* bits)
{
    *this = CDIB(nullptr);
    return info && bits && CopyPicture(*info, bits, kCreating);
}

bool CDIB::AppendBelow(const BITMAPINFOHEADER* header, const void* bits)
{
    // Equal width and depth give both pictures the same row size, so whole blocks can be joined.
    // Run-length coded pixels can't be joined that way. The other picture's colour table is not
    // looked at; this image's table stays.
    if (!HasRows() || GetBitCount() < 8 || !header || !bits || PixelBytes(*header) == 0 ||
        header->biCompression != BI_RGB || header->biWidth != GetWidth() || header->biBitCount != GetBitCount())
        return false;

    TInfo info = m_info[0];
    // The sum can pass the limit on height, as 40000 + 30000 does; Allocate then refuses it and
    // this image stays as it was.
    info.header.biHeight += header->biHeight;
    info.header.biSizeImage = static_cast<DWORD>(PixelBytes(info.header));
    CDIB stacked(nullptr);
    if (!Report(stacked.Allocate(info, kCreating)))
        return false;

    // The rows that come first in memory are the lower ones.
    uint8_t* upper = std::copy_n(static_cast<const uint8_t*>(bits), PixelBytes(*header), stacked.m_pixels.data());
    // This image is still intact here, so it can even be appended to itself.
    std::ranges::copy(m_pixels, upper);
    *this = std::move(stacked);
    return true;
}

bool CDIB::AppendDIBBelow(const CDIB* other)
{
    return other && !other->IsEmpty() && AppendBelow(&other->Header(), other->GetBits());
}

bool CopyDIBRect(CDIB* target, const CDIB* source, const CRect& rect)
{
    if (!target || !source || !source->HasRows() || source->GetBitCount() < 8 || rect.IsEmpty() || rect.left < 0 ||
        rect.top < 0 || rect.right > source->GetWidth() || rect.bottom > source->GetHeight())
        return false;

    // The piece inherits depth and colour table. It is built aside, so `target` may be the source
    // itself and keeps its picture on failure.
    CDIB::TInfo info = source->m_info[0];
    info.header.biWidth = rect.Width();
    info.header.biHeight = rect.Height();
    info.header.biSizeImage = static_cast<DWORD>(CDIB::PixelBytes(info.header));
    CDIB piece(nullptr);
    if (!CDIB::Report(piece.Allocate(info, CDIB::kCreating)))
        return false;

    const int pixelSize = source->GetBitCount() / 8;
    // The rectangle counts from the top but rows count from the bottom: in a height of 100, a
    // rectangle from 10 to 30 covers rows 70 to 89.
    const int firstRow = source->GetHeight() - rect.bottom;
    for (int row = 0; row < rect.Height(); ++row)
        std::ranges::copy(source->Row(firstRow + row).subspan(rect.left * pixelSize, rect.Width() * pixelSize),
                          piece.Row(row).begin());
    *target = std::move(piece);
    return true;
}

std::span<const RGBQUAD> CDIB::GetColours() const
{
    if (IsEmpty())
        return {};
    return std::span(m_info[0].colours).first(GetColourCount());
}

std::span<uint8_t> CDIB::Row(int row)
{
    const auto size = static_cast<size_t>(RowBytes(Header()));
    return std::span(m_pixels).subspan(row * size, size);
}

std::span<const uint8_t> CDIB::Row(int row) const
{
    const auto size = static_cast<size_t>(RowBytes(Header()));
    return std::span(m_pixels).subspan(row * size, size);
}

std::span<TPixel> CDIB::Pixels(int row)
{
    // The span ends at the last pixel and leaves out the padding. The image must have 24 bits a
    // pixel, or the width would not match the bytes.
    return {reinterpret_cast<TPixel*>(Row(row).data()), static_cast<size_t>(GetWidth())};
}

std::span<const TPixel> CDIB::Pixels(int row) const
{
    return {reinterpret_cast<const TPixel*>(Row(row).data()), static_cast<size_t>(GetWidth())};
}

bool CDIB::Report(TError error)
{
    // Three outcomes: null is success, an empty text fails silently, and any other text is shown
    // first.
    if (error && *error)
        ShowMessage(error, MB_OK);
    return !error;
}

int64_t CDIB::RowBytes(const BITMAPINFOHEADER& header)
{
    // Rounds the bits up to whole groups of 32: 5 pixels of 24 bits are 120 bits, so 4 groups or
    // 16 bytes.
    return (int64_t{header.biBitCount} * header.biWidth + 31) / 32 * 4;
}

int64_t CDIB::PixelBytes(const BITMAPINFOHEADER& header)
{
    if (!HasPossibleShape(header))
        return 0;
    // The size of coded pixels can't be worked out from the shape, so the header has to state it;
    // 0 there means refusal.
    if (IsRunLengthCoded(header))
        return header.biSizeImage;
    return header.biCompression == BI_RGB ? RowBytes(header) * header.biHeight : 0;
}

CDIB::TError CDIB::Allocate(const TInfo& info, const TMemoryMessages& messages)
{
    const int64_t size = PixelBytes(info.header);
    if (size == 0)
        return "";

    CDIB image(nullptr);
    if (!image.m_info.Allocate(1))
        return messages.header;
    if (!image.m_pixels.Allocate(size))
        return messages.pixels;

    // Both blocks exist from here on, so a failure above leaves the old image whole.
    image.m_info[0] = info;
    *this = std::move(image);
    return nullptr;
}

bool CDIB::CopyPicture(const BITMAPINFO& info, const void* bits, const TMemoryMessages& messages)
{
    const int64_t size = PixelBytes(info.bmiHeader);
    const DWORD statedSize = info.bmiHeader.biSizeImage;
    // A stated size of 0 is allowed for uncompressed pixels. One that is too small is refused, as
    // the copy below would read past the picture; a larger one is accepted and the surplus
    // ignored.
    if (size == 0 || (statedSize != 0 && statedSize < size))
        return false;

    TInfo copy{};
    // The check above has limited the table to 256 colours, so it fits the copy; entries beyond it
    // stay zero. This must not run before that check.
    std::memcpy(&copy, &info, sizeof copy.header + DIBColourCount(info.bmiHeader) * sizeof(RGBQUAD));
    if (!Report(Allocate(copy, messages)))
        return false;

    std::memcpy(m_pixels.data(), bits, m_pixels.size());
    return true;
}

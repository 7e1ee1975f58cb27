#pragma once

#include "Base/Buffer.h"
#include "Platform/Geometry.h"

#include <cstdio>
#include <span>
#include <string>

/// One pixel of a 24-bit image.
struct TPixel
{
    uint8_t blue, green, red;

    static TPixel From(COLORREF colour) { return {GetBValue(colour), GetGValue(colour), GetRValue(colour)}; }
    COLORREF Colour() const { return RGB(red, green, blue); }
    uint8_t Grey() const { return static_cast<uint8_t>((blue + green + red) / 3); }
    bool operator==(const TPixel&) const = default;
};

/// The colour that keyed drawing leaves out: magenta.
inline constexpr COLORREF kTransparentColour = RGB(255, 0, 255);
inline constexpr int kOpaque = 255;

/// What `CDIB::ModifyColours` does. Images with a colour table know only `Replace`.
struct TColourChange
{
    enum class Mode
    {
        Grey = 1,
        Darken,
        Replace,
        MapGreys,
    };

    Mode mode;
    COLORREF from = 0;                 ///< `Replace`: the colour that goes.
    COLORREF to = 0;                   ///< `Replace`: the colour that takes its place.
    const COLORREF* greyMap = nullptr; ///< `MapGreys`: a colour for each of the 256 greys.
};

/// The length of the colour table behind a Windows or OS/2 bitmap header.
uint32_t DIBColourCount(const BITMAPINFOHEADER& header);

/// A device-independent bitmap in memory: rows from the bottom up, each padded to four bytes. An image is either
/// empty or has every pixel that its header promises; an empty one measures 0 by 0 and draws nothing.
/// Failures to read or to allocate are shown in a message box.
class CDIB
{
public:
    static constexpr uint32_t kMaxColours = 256;

    /// 16 by 16 black pixels of 8 bits.
    CDIB();
    /// A copy of `source`; empty for null.
    explicit CDIB(const CDIB* source);

    /// Black pixels and a grey colour table. On failure the image is empty.
    bool Create(int width, int height, int bytesPerPixel);
    /// Copies a picture. On failure the image is empty.
    bool CreateFromMemory(const BITMAPINFO* info, const void* bits);
    /// Reads a BMP file from its current position. On failure, as with the next three, the image stays as it was.
    bool Read(std::FILE* file);
    /// The same without a message box.
    bool ReadSilently(std::FILE* file);
    /// Loads one of the module's bitmap resources; false without a message when there is none of that name.
    bool LoadFromResource(const char* name);
    /// Reads a JPEG file into 24 bits a pixel; false without a message when that fails.
    bool ReadJpeg(const std::string& fileName);

    /// Stacks a picture of the same width and depth, 8 bits or more, under this one.
    bool AppendBelow(const BITMAPINFOHEADER* header, const void* bits);
    bool AppendDIBBelow(const CDIB* other);

    /// Recolours the image. `MapGreys` keeps to `area`, and reads from `source` when that is an image like this one.
    void ModifyColours(const TColourChange& change, const RECT* area = nullptr, const CDIB* source = nullptr);

    /// Stretches `source`, whose rows count from the bottom of the picture, into `target`.
    int StretchDraw(HDC dc, const CRect& target, const CRect& source) const;
    /// Fills `target` from `source` on, rows counted from the bottom: pixel for pixel, or by stretching a piece as
    /// large as the whole image.
    int Draw(HDC dc, const CRect& target, CPoint source = {}, bool wholeSource = false) const;
    /// The same, combined with the inverse of what is there.
    int DrawErase(HDC dc, const CRect& target, CPoint source = {}, bool wholeSource = false) const;
    int DrawAt(HDC dc, CPoint position = {}) const;
    void DrawOnScreen(CPoint position) const;
    /// Blends a 24-bit image in, one row lower than `DrawAt` puts it and without its `kTransparentColour` pixels.
    void DrawTransparent(HDC dc, CPoint position, int alpha = kOpaque) const;
    /// Draws 24-bit pixels as their grey and 8-bit pixels as the grey of their index.
    int DrawGrey(HDC dc, CPoint position = {}) const;

    bool IsEmpty() const { return m_pixels.empty(); }
    int GetWidth() const { return IsEmpty() ? 0 : Header().biWidth; }
    int GetHeight() const { return IsEmpty() ? 0 : Header().biHeight; }
    CSize GetSize() const { return {GetWidth(), GetHeight()}; }
    int GetBitCount() const { return IsEmpty() ? 0 : Header().biBitCount; }
    int GetColourCount() const { return IsEmpty() ? 0 : static_cast<int>(DIBColourCount(Header())); }
    std::span<const RGBQUAD> GetColours() const;

    /// Whether the image has uncompressed pixels of that depth, which `Row` and `Pixels` need.
    bool HasDepth(int bitCount) const { return GetBitCount() == bitCount && HasRows(); }
    /// A row's bytes; row 0 is the bottom one.
    std::span<uint8_t> Row(int row);
    std::span<const uint8_t> Row(int row) const;
    /// A row of a 24-bit image.
    std::span<TPixel> Pixels(int row);
    std::span<const TPixel> Pixels(int row) const;

    /// The header with its colour table, and the pixels; null when empty.
    const BITMAPINFO* GetInfo() const { return reinterpret_cast<const BITMAPINFO*>(m_info.data()); }
    const void* GetBits() const { return m_pixels.data(); }

    friend bool CopyDIBRect(CDIB* target, const CDIB* source, const CRect& rect);

private:
    struct TInfo
    {
        BITMAPINFOHEADER header;
        RGBQUAD colours[kMaxColours];
    };

    /// What to tell the user when either block cannot be had.
    struct TMemoryMessages
    {
        const char* header;
        const char* pixels;
    };
    static constexpr TMemoryMessages kCreating{"Kein Speicher für DIB-Header!", "Kein Speicher für DIB-Bits!"};
    static constexpr TMemoryMessages kLoading{"Nicht genügend Speicher für den Bitmap-Vorspann!",
                                              "Nicht genügend Speicher für die DIB-Bits"};

    /// Null for success; else the message for the user, which is empty for a silent failure.
    using TError = const char*;
    static bool Report(TError error);

    static int64_t RowBytes(const BITMAPINFOHEADER& header);
    /// The size of the pixels that a header describes; 0 when no picture can have that header.
    static int64_t PixelBytes(const BITMAPINFOHEADER& header);
    static TError ReadHeader(std::FILE* file, TInfo& info);

    const BITMAPINFOHEADER& Header() const { return m_info[0].header; }
    bool HasRows() const { return !IsEmpty() && Header().biCompression == BI_RGB; }
    TError Allocate(const TInfo& info, const TMemoryMessages& messages);
    bool CopyPicture(const BITMAPINFO& info, const void* bits, const TMemoryMessages& messages);
    TError ReadBmp(std::FILE* file);
    int Transfer(HDC dc, const CRect& target, const CRect& source, DWORD operation) const;
    void BlendKeyed(HDC dc, CPoint position, COLORREF key, int alpha) const;
    void MapGreys(const COLORREF* greyMap, const RECT* area, const CDIB* source);

    CBuffer<TInfo> m_info;
    CBuffer<uint8_t> m_pixels;
};

/// Makes `target` the piece `rect`, counted from the top left, of a source of 8 bits a pixel or more.
/// False when the rectangle leaves the source.
bool CopyDIBRect(CDIB* target, const CDIB* source, const CRect& rect);

/*
 * Reads a BMP file into memory, copies a window's or the screen's pixels into the same form, draws
 * that form and turns it back into file bytes. A picture is two buffers: m_info holds what lies
 * between the file header and the pixels, and m_bits the pixels. Load and Capture fill both; Draw
 * and Encode only read them.
 */
#include "host/Picture.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace host
{
namespace
{
constexpr WORD kSignature = 'B' | 'M' << 8;

int64_t PixelBytes(const BITMAPINFOHEADER& header)
{
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, and (72 + 31) / 32 * 4 = 12
    // bytes. With a positive width, a negative height gives a result below zero, which Load
    // refuses.
    return (int64_t{header.biWidth} * header.biBitCount + 31) / 32 * 4 * header.biHeight;
}
} // namespace

CPicture CPicture::Load(const std::string& path)
{
    std::ostringstream content;
    content << std::ifstream(path, std::ios::binary).rdbuf();
    const std::string_view bytes = content.view();

    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER header{};
    constexpr size_t kHeaderBytes = sizeof(file) + sizeof(header);
    // A missing or short file leaves both headers zeroed, so the signature test below fails and
    // Load throws.
    if (bytes.size() > kHeaderBytes)
    {
        std::memcpy(&file, bytes.data(), sizeof(file));
        std::memcpy(&header, bytes.data() + sizeof(file), sizeof(header));
    }
    if (file.bfType != kSignature || header.biCompression != BI_RGB || file.bfOffBits < kHeaderBytes ||
        PixelBytes(header) <= 0 || file.bfOffBits + PixelBytes(header) > std::ssize(bytes))
        throw std::runtime_error("cannot read the picture " + path);

    CPicture picture;
    picture.m_info.assign(bytes.begin() + sizeof(file), bytes.begin() + file.bfOffBits);
    picture.m_bits.assign(bytes.begin() + file.bfOffBits, bytes.end());
    return picture;
}

CPicture CPicture::Capture(HWND window)
{
    RECT area{};
    // GetDC takes null for the screen, but GetClientRect needs a real window.
    GetClientRect(window ? window : GetDesktopWindow(), &area);

    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), area.right, area.bottom, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    CPicture picture;
    picture.m_info.resize(sizeof(BITMAPINFOHEADER));
    std::memcpy(picture.m_info.data(), &info, picture.m_info.size());
    picture.m_bits.resize(PixelBytes(info.bmiHeader));

    const HDC source = GetDC(window);
    const HDC memory = CreateCompatibleDC(source);
    const HBITMAP copy = CreateCompatibleBitmap(source, area.right, area.bottom);
    SelectObject(memory, copy);
    BitBlt(memory, 0, 0, area.right, area.bottom, source, 0, 0, SRCCOPY);
    // GetDIBits needs a bitmap that is selected into no device context, so the memory context goes
    // first.
    DeleteDC(memory);
    GetDIBits(source, copy, 0, area.bottom, picture.m_bits.data(), &info, DIB_RGB_COLORS);
    DeleteObject(copy);
    ReleaseDC(window, source);
    return picture;
}

void CPicture::Draw(HDC dc, int x, int y) const
{
    SetDIBitsToDevice(dc, x, y, Width(), Height(), 0, 0, 0, Height(), Bits(), Info(), DIB_RGB_COLORS);
}

std::string CPicture::Encode() const
{
    const auto bitsOffset = static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + m_info.size());
    const BITMAPFILEHEADER file{kSignature, static_cast<DWORD>(bitsOffset + m_bits.size()), 0, 0, bitsOffset};
    return std::string(reinterpret_cast<const char*>(&file), sizeof(file))
        .append(m_info.begin(), m_info.end())
        .append(m_bits.begin(), m_bits.end());
}
} // namespace host

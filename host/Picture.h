#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace host
{
/// A BMP file in memory.
class CPicture
{
public:
    /// Throws when the file is no complete, uncompressed bitmap.
    static CPicture Load(const std::string& path);
    /// What the window's client area, or for null the screen, shows: 24 bits a pixel.
    static CPicture Capture(HWND window);

    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(m_info.data()); }
    const void* Bits() const { return m_bits.data(); }
    int Width() const { return Info()->bmiHeader.biWidth; }
    int Height() const { return Info()->bmiHeader.biHeight; }

    void Draw(HDC dc, int x, int y) const;
    /// The bytes of the file.
    std::string Encode() const;

    bool operator==(const CPicture&) const = default;

private:
    std::vector<char> m_info;
    std::vector<char> m_bits;
};
} // namespace host

#include "Platform/Jpeg.h"
#include "Platform/Module.h"
#include "TolvoGui/DIB.h"

bool CDIB::LoadFromResource(const char* name)
{
    const HINSTANCE module = GetModuleInstance();
    const HRSRC resource = FindResourceA(module, name, RT_BITMAP);
    const auto* bytes = resource ? static_cast<const uint8_t*>(LockResource(LoadResource(module, resource))) : nullptr;
    if (!bytes || SizeofResource(module, resource) < sizeof(BITMAPINFOHEADER))
        return false;

    const auto& info = *reinterpret_cast<const BITMAPINFO*>(bytes);
    const int64_t pixelOffset = sizeof info.bmiHeader + int64_t{DIBColourCount(info.bmiHeader)} * sizeof(RGBQUAD);
    return pixelOffset + PixelBytes(info.bmiHeader) <= SizeofResource(module, resource) &&
           CopyPicture(info, bytes + pixelOffset, kLoading);
}

bool CDIB::ReadJpeg(const std::string& fileName)
{
    const CJpegReader reader(fileName);
    const CSize size = reader.GetSize();

    TInfo info{};
    info.header = {sizeof info.header, size.cx, size.cy, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    CDIB image(nullptr);
    if (image.Allocate(info, kLoading) || !reader.ReadPixels(image.m_pixels))
        return false;

    *this = std::move(image);
    return true;
}

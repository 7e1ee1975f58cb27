#include "Platform/Jpeg.h"

#include <algorithm>

namespace
{
using Microsoft::WRL::ComPtr;

std::wstring Widen(const std::string& text)
{
    std::wstring wide(text.size(), L'\0');
    const int size = static_cast<int>(text.size());
    wide.resize(MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), size));
    return wide;
}

ComPtr<IWICBitmapSource> OpenPicture(const std::string& path)
{
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICBitmapSource> picture;
    const bool opened =
        SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) &&
        SUCCEEDED(factory->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromFilename(Widen(path).c_str(), GENERIC_READ)) &&
        SUCCEEDED(factory->CreateDecoder(GUID_ContainerFormatJpeg, nullptr, &decoder)) &&
        SUCCEEDED(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) &&
        SUCCEEDED(WICConvertBitmapSource(GUID_WICPixelFormat24bppBGR, frame.Get(), &picture));
    return opened ? picture : nullptr;
}
} // namespace

CJpegReader::CComScope::CComScope() : m_started(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}

CJpegReader::CComScope::~CComScope()
{
    if (m_started)
        CoUninitialize();
}

CJpegReader::CJpegReader(const std::string& path) : m_picture(OpenPicture(path)) {}

CSize CJpegReader::GetSize() const
{
    UINT width = 0;
    UINT height = 0;
    if (!m_picture || FAILED(m_picture->GetSize(&width, &height)))
        return {};
    return {static_cast<int>(width), static_cast<int>(height)};
}

bool CJpegReader::ReadPixels(std::span<uint8_t> pixels) const
{
    const auto height = static_cast<UINT>(GetSize().cy);
    if (height == 0)
        return false;

    const auto size = static_cast<UINT>(pixels.size());
    const UINT stride = size / height;
    if (FAILED(m_picture->CopyPixels(nullptr, stride, size, pixels.data())))
        return false;

    // The decoder delivers the top row first.
    const auto row = [&](UINT index) { return pixels.begin() + index * stride; };
    for (UINT index = 0; index < height / 2; ++index)
        std::swap_ranges(row(index), row(index + 1), row(height - 1 - index));
    return true;
}

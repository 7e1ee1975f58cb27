#pragma once

#include "Platform/Geometry.h"

#include <wincodec.h>
#include <wrl/client.h>

#include <cstdint>
#include <span>
#include <string>

/// One JPEG file, open in Windows' own decoder.
class CJpegReader
{
public:
    explicit CJpegReader(const std::string& path);

    /// 0 by 0 when the file is missing or no JPEG.
    CSize GetSize() const;

    /// Decodes into blue, green and red bytes: rows from the bottom up that share `pixels` equally.
    bool ReadPixels(std::span<uint8_t> pixels) const;

private:
    /// Keeps COM running on this thread, in whichever apartment the host may have chosen.
    class CComScope
    {
    public:
        CComScope();
        CComScope(const CComScope&) = delete;
        CComScope& operator=(const CComScope&) = delete;
        ~CComScope();

    private:
        bool m_started;
    };

    CComScope m_com;
    Microsoft::WRL::ComPtr<IWICBitmapSource> m_picture;
};

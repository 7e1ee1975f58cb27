/*
 * Loads bitmap files by name, cuts pieces out of skin images and stacks such pieces into composite
 * strips. FindAndLoadBitmap looks up the real file name first and leaves the reading to
 * LoadDIBFile. AppendSkinStrip takes its rectangle from the skin's ini file and grows an "off" and
 * an "on" composite in step, so that one rectangle fits both.
 */
#include "TolvoGui/SkinBitmaps.h"

#include "Base/File.h"
#include "Base/Text.h"
#include "DspDllSpecials/Paths.h"
#include "TolvoGui/Skin.h"

namespace
{
std::string FindBitmapFile(const std::string& name, const std::string& folder)
{
    WIN32_FIND_DATAA match{};
    // The pattern accepts any extension, so the search goes on until a match is a .bmp in either
    // case; a file of the same name and another type is passed over.
    const HANDLE search = FindFirstFileA(JoinPath(folder, name + ".*").c_str(), &match);
    if (search == INVALID_HANDLE_VALUE)
        return {};

    const auto isBitmap = [&match] { return EqualsNoCase(SplitDirAndName(match.cFileName).extension, ".BMP"); };
    bool found = isBitmap();
    while (!found && FindNextFileA(search, &match))
        found = isBitmap();
    FindClose(search);
    return found ? match.cFileName : "";
}
} // namespace

std::unique_ptr<CDIB> LoadDIBFile(const std::string& fileName, const std::string& folder,
                                  std::unique_ptr<CDIBPal>* palette)
{
    // Cleared first, so the caller holds no old palette if loading fails. An image for which no
    // palette can be created is still returned.
    if (palette)
        palette->reset();

    auto image = std::make_unique<CDIB>(nullptr);
    const CFile file = OpenStream(JoinPath(folder, fileName).c_str(), "rb");
    if (!file || !image->Read(file.get()))
        return nullptr;

    if (CDIBPal created; palette && created.Create(image.get()))
        *palette = std::make_unique<CDIBPal>(std::move(created));
    return image;
}

std::unique_ptr<CDIB> FindAndLoadBitmap(const std::string& name, const std::string& folder)
{
    const std::string fileName = FindBitmapFile(name, folder);
    return fileName.empty() ? nullptr : LoadDIBFile(fileName, folder);
}

CDIB CutSkinImage(const CDIB* skin, const CRect& rect)
{
    CDIB piece(nullptr);
    if (skin && (skin->HasDepth(8) || skin->HasDepth(24)))
        CopyDIBRect(&piece, skin, rect);
    return piece;
}

CRect AppendSkinStrip(const char* section, const char* key, const CDIB* skinOff, const CDIB* skinOn,
                      std::unique_ptr<CDIB>& compositeOff, std::unique_ptr<CDIB>& compositeOn, CPoint& offset)
{
    CRect rect;
    // Without the key, the composites and the offset stay as they are.
    if (!ReadSkinRect(section, key, rect))
        return {};

    // Strips under one another need the same width, so one that differs is cut from column 0 at
    // the composite's width and keeps only its rows.
    if (compositeOff && rect.Width() != compositeOff->GetWidth())
        rect = CRect(0, rect.top, compositeOff->GetWidth(), rect.bottom);
    CDIB pieceOff(nullptr);
    CDIB pieceOn(nullptr);
    CopyDIBRect(&pieceOff, skinOff, rect);
    CopyDIBRect(&pieceOn, skinOn, rect);

    int top = 0;
    if (compositeOff && compositeOn)
    {
        top = compositeOff->GetHeight();
        compositeOff->AppendDIBBelow(&pieceOff);
        compositeOn->AppendDIBBelow(&pieceOn);
    }
    else
    {
        compositeOff = std::make_unique<CDIB>(&pieceOff);
        compositeOn = std::make_unique<CDIB>(&pieceOn);
    }
    // Added to a skin position, this gives the row in the composite: a strip from skin row 40
    // placed below 100 rows gets 60, so skin row 45 lands on 105.
    offset = CPoint(0, top - rect.top);
    return {CPoint(0, top), pieceOff.GetSize()};
}

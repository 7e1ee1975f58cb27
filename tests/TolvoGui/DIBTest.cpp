/*
 * Tests how bitmaps are read from BMP and JPEG files and from memory, and how they are cut,
 * stacked, drawn and recoloured. Images are built with Paint, Plain or Chart, encoded into the
 * fixture's temporary folder where a file is needed, and loaded back. A Chart pixel carries its
 * own column and row as red and green, so a flipped or shifted image shows in its colours.
 * Messages raised by a refused file are collected in the fixture's boxes and have to be taken
 * before the test ends, or its destructor reports them.
 */
#include "Base/File.h"
#include "SkinFixture.h"
#include "TolvoGui/SkinBitmaps.h"

#include <cstring>
#include <random>

namespace
{
/// 5 by 16 pixels, the upper half red and the lower blue.
constexpr uint8_t kJpeg[] = {
    0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
    0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x03, 0x02, 0x02, 0x03, 0x03, 0x03, 0x03, 0x04, 0x03, 0x03,
    0x04, 0x05, 0x08, 0x05, 0x05, 0x04, 0x04, 0x05, 0x0A, 0x07, 0x07, 0x06, 0x08, 0x0C, 0x0A, 0x0C, 0x0C, 0x0B, 0x0A,
    0x0B, 0x0B, 0x0D, 0x0E, 0x12, 0x10, 0x0D, 0x0E, 0x11, 0x0E, 0x0B, 0x0B, 0x10, 0x16, 0x10, 0x11, 0x13, 0x14, 0x15,
    0x15, 0x15, 0x0C, 0x0F, 0x17, 0x18, 0x16, 0x14, 0x18, 0x12, 0x14, 0x15, 0x14, 0xFF, 0xDB, 0x00, 0x43, 0x01, 0x03,
    0x04, 0x04, 0x05, 0x04, 0x05, 0x09, 0x05, 0x05, 0x09, 0x14, 0x0D, 0x0B, 0x0D, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
    0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
    0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
    0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x10, 0x00, 0x05, 0x03, 0x01, 0x11, 0x00,
    0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xFF, 0xC4, 0x00, 0x15, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x08, 0xFF, 0xC4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xC4, 0x00, 0x15, 0x01, 0x01,
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x07, 0xFF, 0xC4,
    0x00, 0x14, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00, 0x9D, 0x10, 0xC2, 0xA6,
    0x02, 0x38, 0xC1, 0xD1, 0xFF, 0xD9};

class Bitmap : public CSkinFixture
{
protected:
    // Gives null when the file is refused. The name is passed without its extension, and each call
    // overwrites the file of the one before.
    std::unique_ptr<CDIB> Load(const std::string& bytes)
    {
        folder.Write("Test.bmp", bytes);
        return FindAndLoadBitmap("Test", folder.Path());
    }

    // Works on its own copy, so one good file can serve for several damaged ones. It overwrites
    // four bytes, so offset + 4 must not exceed the size.
    static std::string Patched(std::string bytes, size_t offset, int32_t value)
    {
        std::memcpy(&bytes[offset], &value, sizeof value);
        return bytes;
    }
};

TEST_F(Bitmap, ReadsWindowsAndOs2Files)
{
    EXPECT_EQ(ColourAt(*Load(Encode(Chart({5, 3}))), 4, 2), RGB(4, 2, 0));

    // One column of six pixels, and two colours of three bytes each.
    using namespace std::string_literals;
    // The file is 14 + 12 + 6 + 24 = 56 (0x38) bytes long, and its pixels begin at 32 (0x20). The
    // suffix s is needed because a plain literal would end at the first zero byte. Each row is
    // padded to four bytes, and the top bit of 0x80 selects colour 1, stored as blue 4, green 5,
    // red 6.
    const auto image = Load("BM\x38\0\0\0\0\0\0\0\x20\0\0\0"
                            "\x0C\0\0\0\1\0\6\0\1\0\1\0"
                            "\1\2\3\4\5\6"s +
                            std::string(24, '\x80'));
    ASSERT_TRUE(image);
    const CMemoryDC canvas(nullptr, {1, 1});
    image->DrawAt(canvas);
    EXPECT_EQ(GetPixel(canvas, 0, 0), RGB(6, 5, 4));

    CDIBPal palette;
    EXPECT_TRUE(palette.Create(image.get()));
    EXPECT_EQ(palette.GetNumColours(), 2);
    // The image has 24 bits per pixel and thus no colour table to build a palette from.
    EXPECT_FALSE(palette.Create(&normal));
    EXPECT_EQ(boxes.Take(), std::vector<std::string>{"Keine Farbtabelle vorhanden"});
}

TEST_F(Bitmap, RefusesHeadersThatPromiseTooMuch)
{
    constexpr size_t kInfo = sizeof(BITMAPFILEHEADER);
    const std::string good = Encode(CDIB());
    // Each case damages one thing: the signature, the length of the info header (30 bytes leave 16
    // of its 40), its declared size, the number of colours (257, where eight bits can index 256),
    // the width, the height (17 rows, where the file holds 16) and the last byte of the pixels.
    const std::pair<std::string, std::string> cases[] = {
        {"XX" + good.substr(2), "Keine Bitmap-Datei"},
        {good.substr(0, 30), "Fehler beim Lesen des BITMAPINFOHEADER"},
        {Patched(good, kInfo, 108), "Datei hat kein Windows oder PM DIB-Format"},
        {Patched(good, kInfo + offsetof(BITMAPINFOHEADER, biClrUsed), 257), "Fehler beim Lesen der Farbtabelle!"},
        {Patched(good, kInfo + offsetof(BITMAPINFOHEADER, biWidth), -1), "Datei hat kein Windows oder PM DIB-Format"},
        {Patched(good, kInfo + offsetof(BITMAPINFOHEADER, biHeight), 17), "Fehler beim Lesen der Bildbit's"},
        {good.substr(0, good.size() - 1), "Fehler beim Lesen der Bildbit's"},
    };
    for (const auto& [bytes, message] : cases)
    {
        EXPECT_FALSE(Load(bytes)) << message;
        // Taking the boxes in each round proves that one message was shown, and leaves none for
        // the next case.
        EXPECT_EQ(boxes.Take(), std::vector{message});
    }
}

// Feeds damaged headers through reading, drawing, recolouring, cutting and appending. The calls
// after ReadSilently run whether or not the file was accepted, so an image has to stay usable
// after a failed read too.
TEST_F(Bitmap, SurvivesMutatedFiles)
{
    const std::string originals[] = {Encode(Chart({9, 7})), Encode(CDIB())};
    const CMemoryDC canvas(nullptr, {32, 32});
    const std::string path = folder.Path("Mutant.bmp");
    // The fixed seed gives the same mutants in every run, so a failure can be repeated.
    std::mt19937 random(8);
    int accepted = 0;
    for (int round = 0; round < 300; ++round)
    {
        std::string bytes = originals[round % 2];
        // Offsets 2 to 53 cover both headers (14 + 40 bytes) except the signature, without which a
        // file would be refused at once. Two out of three changes write a small number from 0 to
        // 32, which is more likely to pass as a plausible size or depth than an arbitrary byte.
        for (int change = 0; change < 2; ++change)
            bytes[2 + random() % 52] = static_cast<char>(random() % 3 ? random() % 33 : random());
        folder.Write("Mutant.bmp", bytes);

        CDIB image(nullptr);
        accepted += image.ReadSilently(OpenStream(path.c_str(), "rb").get());
        image.DrawAt(canvas);
        image.DrawGrey(canvas);
        image.DrawTransparent(canvas, {});
        image.ModifyColours({TColourChange::Mode::Replace, 0, kRed});
        CDIB piece = CutSkinImage(&image, {{}, image.GetSize()});
        piece.AppendDIBBelow(&image);
    }
    // Both outcomes have to be frequent. If nearly all mutants were refused, the drawing code
    // would hardly be tried, and if nearly all were accepted, the checks would not be.
    EXPECT_GT(accepted, 30);
    EXPECT_LT(accepted, 270);
}

TEST_F(Bitmap, TakesAHostImageWithoutItsSize)
{
    const CDIB source = Chart({5, 3});
    BITMAPINFO info = *source.GetInfo();
    CDIB image;
    // Zero is allowed for uncompressed images, so the size has to be worked out from width, height
    // and depth.
    info.bmiHeader.biSizeImage = 0;
    ASSERT_TRUE(image.CreateFromMemory(&info, source.GetBits()));
    EXPECT_EQ(ColourAt(image, 4, 0), RGB(4, 0, 0));

    // Five pixels take 15 bytes, padded to 16, so three rows need 48 and 47 is one too few. The
    // refusal also discards the image that the first call created.
    info.bmiHeader.biSizeImage = 47;
    EXPECT_FALSE(image.CreateFromMemory(&info, source.GetBits()));
    EXPECT_TRUE(image.IsEmpty());
}

TEST_F(Bitmap, LoadsAJpegUpright)
{
    const std::string_view jpeg(reinterpret_cast<const char*>(kJpeg), sizeof kJpeg);
    CDIB image;
    EXPECT_FALSE(image.ReadJpeg(folder.Write("Broken.jpg", jpeg.substr(0, 100))));
    // The 100 bytes end before the picture data. The failed read leaves the 16 by 16 image of a
    // default CDIB in place.
    EXPECT_EQ(image.GetSize(), CSize(16, 16));

    ASSERT_TRUE(image.ReadJpeg(folder.Write("Flag.jpg", jpeg)));
    EXPECT_EQ(image.GetSize(), CSize(5, 16));
    // A DIB stores its bottom row first and a JPEG its top row, so red at the top proves that the
    // rows were turned round. JPEG is lossy, hence a threshold and not an exact colour.
    EXPECT_GT(GetRValue(ColourAt(image, 4, 0)), 240);
    EXPECT_GT(GetBValue(ColourAt(image, 4, 15)), 240);
    // Looking an image up by name does not find one that is there as a JPEG.
    EXPECT_FALSE(FindAndLoadBitmap("Flag", folder.Path()));
}

TEST_F(Bitmap, CutsAndStacks)
{
    const CDIB chart = Chart({10, 10});
    CDIB piece;
    // The right edge of 11 lies beyond the ten columns. Such a rectangle is refused, not clipped.
    EXPECT_FALSE(CopyDIBRect(&piece, &chart, {2, 3, 11, 5}));
    ASSERT_TRUE(CopyDIBRect(&piece, &chart, {2, 3, 6, 5}));
    EXPECT_EQ(ColourAt(piece, 0, 0), RGB(2, 3, 0));

    CDIB other = Plain({4, 3}, kBlue);
    ASSERT_TRUE(piece.AppendDIBBelow(&other));
    // The piece had two rows, so its own pixels stay in rows 0 and 1, and the blue ones follow in
    // rows 2 to 4. Column 3, row 1 came from column 2 + 3, row 3 + 1 of the chart.
    EXPECT_EQ(ColourAt(piece, 3, 1), RGB(5, 4, 0));
    EXPECT_EQ(ColourAt(piece, 3, 4), kBlue);

    // Stacking needs equal widths, here 4 against 10, and equal depths: the next image fits in
    // width but has one byte per pixel instead of three.
    EXPECT_FALSE(piece.AppendDIBBelow(&chart));
    other.Create(4, 3, 1);
    EXPECT_FALSE(piece.AppendDIBBelow(&other));
}

TEST_F(Bitmap, DrawsKeyedOneRowLowerAndRecolours)
{
    CDIB image = Paint({3, 1}, [](int column, int) { return column == 1 ? kTransparentColour : RGB(255, 255, 255); });
    const CMemoryDC canvas(nullptr, {3, 2});
    // Over black, 255 * 128 / 256 gives 127. An alpha of 255 has to give full white, where the
    // same sum would give 254.
    for (const auto& [alpha, expected] : {std::pair(128, RGB(127, 127, 127)), {255, RGB(255, 255, 255)}})
    {
        FillSolidRect(canvas, {0, 0, 3, 2}, 0);
        image.DrawTransparent(canvas, {}, alpha);
        EXPECT_EQ(GetPixel(canvas, 2, 1), expected);
        // The pixel in the key colour leaves the background as it was.
        EXPECT_EQ(GetPixel(canvas, 1, 1), 0u);
        // Drawn at row 0, the image appears in row 1, so the row above stays black.
        EXPECT_EQ(GetPixel(canvas, 2, 0), 0u);
    }

    CRecolourableImage tinted = Plain({1, 1}, RGB(31, 20, 10));
    tinted.Recolor({TColourChange::Mode::Darken});
    tinted.Recolor({TColourChange::Mode::Grey});
    // (31 + 20 + 10) / 3 is 20, the mean of the colours as first given. Recolor thus starts from
    // the original and does not add to the darkening before it.
    EXPECT_EQ(ColourAt(tinted, 0, 0), RGB(20, 20, 20));
}
} // namespace

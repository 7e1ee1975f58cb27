/*
 * Provides what the control and bitmap tests share: small images with known pixels, a parent
 * window that records its messages, simulated mouse input and one skin file. Mouse and Click send
 * input straight to a control, while Take and Shown first pump the queue, so that posted messages
 * and repaints are done before a result is read. The fixture points the skin code at its own
 * folder for the length of a test, and fails the test if a message box was left unread.
 */
#include "SkinFixture.h"

#include "TolvoGui/Skin.h"

namespace
{
// The sections hold the odd cases beside the plain ones, such as empty numbers, a gap in a
// numbered list and a shape with fewer points than it announces. Changing an entry can affect
// several tests.
constexpr std::string_view kSurfaceIni = R"(
[values]
SectionOffset=10,20
Rect=1,2,3,4
Flat=1,2,3,0
Empty=
Comma=,
Gap=1,,3
Colour=1,2,3
NoColour=256,0,0
[strips]
Wide=0,10,30,110
Narrow=5,110,20,150
[controls]
Box=13,13,73,73
BoxDeflate=10,10
Outside=150,100,260,170
Dot=5,5,6,6
Fader=3,3,113,23
Upright=3,3,23,113
UprightScale_0=8,12
UprightScale_1=28,0
UprightScale_2=108,-80
UprightScale_4=120,-90
FaderScale_0=50,1
[diamond]
NumPoints=4
Point_0=100,0
Point_1=200,75
Point_2=100,150
Point_3=0,75
[triangle]
NumPoints=3
Point_0=100,0
Point_1=200,75
Point_2=100,150
[unfinished]
NumPoints=4
Point_0=100,0
[Strip]
BitmapName=Frames
rcPlacement=13,13,53,53
NumFramesXY=3,2
)";

// The size is in bytes, so a range may go on behind the object, as the colours do behind the
// header in Encode.
template <typename T>
std::string BytesOf(const T* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}
} // namespace

CDIB Paint(CSize size, const std::function<COLORREF(int, int)>& colourAt)
{
    CDIB image;
    image.Create(size.cx, size.cy, 3);
    for (int row = 0; row < size.cy; ++row)
    {
        int column = 0;
        // Rows are stored from the bottom up, so the top row of the picture goes into the last
        // stored one.
        for (TPixel& pixel : image.Pixels(size.cy - 1 - row))
            pixel = TPixel::From(colourAt(column++, row));
    }
    return image;
}

CDIB Plain(CSize size, COLORREF colour)
{
    return Paint(size, [colour](int, int) { return colour; });
}

// RGB keeps the low byte of each part, so columns and rows from 256 on would repeat.
CDIB Chart(CSize size)
{
    return Paint(size, [](int column, int row) { return RGB(column, row, 0); });
}

COLORREF ColourAt(const CDIB& image, int column, int row)
{
    return image.Pixels(image.GetHeight() - 1 - row)[column].Colour();
}

std::string Encode(const CDIB& image)
{
    const std::string info = BytesOf(image.GetInfo(), sizeof(BITMAPINFOHEADER) + image.GetColours().size_bytes());
    const std::string bits = BytesOf(image.GetBits(), image.Row(0).size() * image.GetHeight());
    // The pixels follow both headers and the colour table. Without colours that is 14 + 40 = 54.
    const auto offset = static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + info.size());
    const BITMAPFILEHEADER header{MAKEWORD('B', 'M'), static_cast<DWORD>(offset + bits.size()), 0, 0, offset};
    return BytesOf(&header, sizeof header) + info + bits;
}

CListener::CListener()
{
    // The window has to be visible, because Shown reads pixels back from the device context of a
    // control.
    CreatePopup(WS_VISIBLE, 0, nullptr);
    MoveWindow({20, 20, 320, 220});
}

std::vector<TNotice> CListener::Take(UINT message)
{
    Pump();
    std::vector<TNotice> taken;
    // Moves the matching notices out in their order and keeps the others for a later call with
    // their own number.
    std::erase_if(m_notices, [&](const TNotice& notice) {
        if (notice.message == message)
            taken.push_back(notice);
        return notice.message == message;
    });
    return taken;
}

LRESULT CListener::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    m_notices.push_back({message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
}

void Pump()
{
    for (MSG message; PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);)
    {
        // A real mouse move is taken off the queue but not delivered, as it would disturb a
        // simulated drag.
        if (message.message != WM_MOUSEMOVE)
            DispatchMessageA(&message);
    }
}

void Mouse(const CWnd& control, UINT message, int x, int y, WPARAM keys)
{
    control.Send(message, keys, MAKELPARAM(x, y));
}

void Click(const CWnd& control, int x, int y)
{
    Mouse(control, WM_LBUTTONDOWN, x, y);
    // No key flags here, since the button is already up when this message is sent.
    Mouse(control, WM_LBUTTONUP, x, y, 0);
}

COLORREF Shown(CWnd& control, int x, int y)
{
    Pump();
    return GetPixel(CClientDC(control.Handle()), x, y);
}

CSkinFixture::CSkinFixture()
{
    // The override drops what follows the last backslash, so the path of the file itself names its
    // folder.
    SetSkinFolderOverride(folder.Write("Surface.ini", kSurfaceIni).c_str());
}

CSkinFixture::~CSkinFixture()
{
    ClearSkinFolderOverride();
    EXPECT_EQ(boxes.Take(), std::vector<std::string>());
}

/*
 * Opens a dialog that is drawn from a picture and examines its pixels, its movement and its
 * outline. The chart gives each pixel its own position as colour, so one read pixel tells which
 * part of the image is shown there. Open has to come first in the tests that draw or drag, as it
 * sets the images before the window is created.
 */
#include "TolvoGui/Extras/BitmapDialog.h"

#include "Editor/DialogIds.h"
#include "SkinFixture.h"
#include "TolvoGui/TilKnob.h"

namespace
{
class BitmapDialog : public CSkinFixture
{
protected:
    void Open(bool draggable)
    {
        dialog.SetBitmaps(&chart, nullptr, draggable);
        dialog.Create();
        dialog.MoveWindow({{350, 50}, dialog.GetWindowRect().Size()});
        dialog.ShowWindow(SW_SHOW);
        Pump();
    }

    // Declared before the dialog, which is handed its address, so that it is destroyed after it.
    const CDIB chart = Chart(kSkinSize);
    CBitmapDialog dialog{IDD_FX_RACK, nullptr};
};

TEST_F(BitmapDialog, ShowsItsImageOverFrameAndClientArea)
{
    Open(false);
    EXPECT_EQ(dialog.GetWindowRect().Size(), kSkinSize);
    // A window DC starts at the outer corner, so these points include the frame and not just the
    // client area.
    const CWindowDC dc(dialog.Handle());
    for (const CPoint point : {CPoint(100, 1), {100, 148}, {3, 3}, {196, 146}})
        EXPECT_EQ(GetPixel(dc, point.x, point.y), RGB(point.x, point.y, 0));
    for (const int side : {1, 198})
        EXPECT_EQ(GetRValue(GetPixel(dc, side, 80)), side);
}

TEST_F(BitmapDialog, MovesByDraggingAndPassesTheWheelToTheControlUnderTheCursor)
{
    Open(true);
    Mouse(dialog, WM_LBUTTONDOWN, 10, 10);
    Mouse(dialog, WM_MOUSEMOVE, 15, 12);
    Mouse(dialog, WM_LBUTTONUP, 10, 10);
    Mouse(dialog, WM_MOUSEMOVE, 50, 50);
    // The drag moves by (15, 12) - (10, 10) = (5, 2) from (350, 50). The move after the release
    // adds nothing.
    EXPECT_EQ(dialog.GetWindowRect().TopLeft(), CPoint(355, 52));

    CTilKnob knob;
    CreateSkinKnob(knob, {&dialog, "controls"}, "Box", kId, 120, 0);
    const CPoint over = knob.ClientToScreen({5, 5});
    // The wheel message carries no position here, so the real cursor decides which control gets
    // it.
    SetCursorPos(over.x, over.y);
    dialog.Send(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA));
    EXPECT_EQ(knob.GetValue(), 110);
}

TEST_F(BitmapDialog, TakesAnOutlineOfAtLeastFourPointsFromTheSkin)
{
    Open(false);
    // GetWindowRgn copies into a region that must already exist. It answers ERROR while the window
    // has none.
    const CRgn region(CreateRectRgn(0, 0, 0, 0));
    for (const char* section : {"controls", "triangle", "unfinished"})
    {
        dialog.ApplySkinOutline(section);
        EXPECT_EQ(GetWindowRgn(dialog.Handle(), region), ERROR) << section;
    }

    dialog.ApplySkinOutline("diamond");
    ASSERT_EQ(GetWindowRgn(dialog.Handle(), region), COMPLEXREGION);
    // The diamond has its left corner at mid-height, so (10, 75) is inside and the window's corner
    // is not.
    EXPECT_TRUE(PtInRegion(region, 10, 75));
    EXPECT_FALSE(PtInRegion(region, 10, 10));
}

TEST_F(BitmapDialog, LoadsBothImagesOrNeither)
{
    EXPECT_FALSE(dialog.LoadBitmaps("FXRack_off", "Absent", true));
    EXPECT_TRUE(dialog.LoadBitmaps("FXRack_off", "FXRack_on", true));
}
} // namespace

/*
 * Drives the skin controls with mouse, wheel and timer messages and checks what they draw and what
 * they tell their parent. The fixture's parent window collects the notices, and reading them also
 * removes them, so each check sees those since the last one. Colours come from plain skin images:
 * green shows the pressed image and red the normal one. The last test repeats the whole exchange
 * with images and rectangles that do not fit.
 */
#include "SkinFixture.h"
#include "TolvoGui/DualRingCtrl.h"
#include "TolvoGui/DynMenu.h"
#include "TolvoGui/Extras/ControlVariants.h"
#include "TolvoGui/Extras/Fader.h"

namespace
{
class Controls : public CSkinFixture
{
protected:
    using TCodes = std::vector<WORD>;

    // The notification code is in the high word of a command's wParam. The codes keep the order in
    // which they came.
    TCodes TakeCommands()
    {
        TCodes codes;
        for (const TNotice& notice : parent.Take(WM_COMMAND))
            codes.push_back(HIWORD(notice.wParam));
        return codes;
    }

    // Answers -1 if no notice came, which cannot be mistaken for a position on these knobs, whose
    // values start at 0.
    LPARAM LastKnobValue()
    {
        const std::vector<TNotice> notices = parent.Take(WM_KNOB_CHANGED);
        return notices.empty() ? -1 : notices.back().lParam;
    }

    // The window is created without a place and gets one after Setup has supplied the images and
    // the rectangle. Both axes run from 0 to 240 and start in the middle.
    void CreatePad(CDualRingCtrl& pad, const CRect& rect, uint32_t style)
    {
        pad.Create("", kControlWindowStyle, kUnplacedRect, &parent, kId);
        pad.Setup(skin.normal, skin.pressed, rect, RGB(255, 255, 255), style);
        pad.PlaceInDialogFrame(rect);
        pad.SetXRange(0, 240, 120);
        pad.SetYRange(0, 240, 120);
    }

    void WriteMasks(CSize size)
    {
        CDIB mask;
        mask.Create(size.cx, size.cy, 1);
        for (const char* name : {"DualRingAlphaFG.bmp", "StereoAlphaFG.bmp", "StereoAlphaFGBG.bmp"})
            folder.Write(name, Encode(mask));
        for (int row = 0; row < size.cy; ++row)
            std::ranges::fill(mask.Row(row), 255);
        // Written last, after the rows are filled with 255, so it differs from the three masks
        // above.
        folder.Write("DualRingAlphaFGBG.bmp", Encode(mask));
    }
};

TEST_F(Controls, ButtonTogglesWithThreeCodesAndSpringsUpWhenDraggedOut)
{
    TH_UniButton button;
    CreateSkinUniButtonStyled(button, skin, "Box", kId, ButtonStyle::Toggle, {0, 12});
    EXPECT_EQ(button.GetWindowRect() - parent.GetWindowRect().TopLeft(), CRect(10, 10, 70, 70));

    Mouse(button, WM_LBUTTONDOWN, 5, 5);
    EXPECT_EQ(Shown(button, 5, 5), kGreen);
    Mouse(button, WM_MOUSEMOVE, 55, 7);
    Mouse(button, WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(Shown(button, 5, 5), kRed);
    // Letting go after being dragged out is no click: just the press was reported, although the
    // mouse was released over the button again.
    EXPECT_EQ(TakeCommands(), TCodes{BN_UNI_PRESSED});
    // The position is packed with x in the high word and y in the low one, the reverse of an
    // ordinary mouse message.
    EXPECT_EQ(parent.Take(WM_STATIC_MOUSEMOVE).back().lParam, 55 << 16 | 7);

    Click(button);
    EXPECT_EQ(TakeCommands(), (TCodes{BN_UNI_PRESSED, BN_UNI_RELEASED, BN_CLICKED}));
    EXPECT_EQ(button.GetState(), 1);
    EXPECT_EQ(Shown(button, 5, 5), kGreen);
}

TEST_F(Controls, ButtonSpringsUpWhenAnotherWindowTakesTheMouse)
{
    TH_UniButton button;
    CreateSkinUniButton(button, skin, "Box", kId, ButtonStyle::Toggle);
    Mouse(button, WM_LBUTTONDOWN, 5, 5);
    // Taking the capture away means the button will see no release, so it has to spring up by
    // itself.
    parent.SetCapture();
    EXPECT_EQ(Shown(button, 5, 5), kRed);
}

TEST_F(Controls, ButtonRepeatsWhileHeldAndOneThatIgnoresTheMouseNeverClicks)
{
    TH_UniButton button;
    CreateSkinUniButton(button, skin, "Box", kId, ButtonStyle::AutoRepeat);
    Mouse(button, WM_LBUTTONDOWN, 5, 5);
    button.Send(WM_TIMER, kId);
    // At least one, because the real timer may tick as well as the message sent here.
    EXPECT_GE(std::ranges::count(TakeCommands(), BN_CLICKED), 1);
    EXPECT_EQ(button.GetState(), -1);

    CreateSkinUniButton(button, skin, "Box", kId, ButtonStyle::IgnoreMouse);
    Mouse(button, WM_MOUSEMOVE, 5, 5, 0);
    Click(button);
    EXPECT_EQ(TakeCommands(), TCodes());
}

TEST_F(Controls, TextsAreShortenedButKeepTheirFirstCharacter)
{
    const CMemoryDC dc;
    // One pixel has no room for any letter, yet the first is kept. A single letter gets no dots,
    // as nothing was cut off.
    EXPECT_EQ(ShortenToFit(dc, "W", -1, 1), "W");
    EXPECT_EQ(ShortenToFit(dc, "Wide text", 7, 1), "W...");
    EXPECT_EQ(ShortenToFit(dc, "Wide text", 7, MeasureText(dc, "Wide...").cx), "Wide...");

    // The values fit a rest until 5000 and then one character per 300, out and back: 8600 is 600
    // past the turn at 8000, so 10 - 2 = 8 remain.
    for (const auto& [time, scrolled] : {std::pair(4999, 0), {5300, 1}, {8000, 10}, {8600, 8}, {12000, 0}})
        EXPECT_EQ(TH_Static::ScrolledCharacters(time, 10), scrolled) << time;
}

TEST_F(Controls, LabelShowsNumbersOnItsPieceOfTheSkin)
{
    TH_Static label;
    CreateSkinStatic(label, skin, "Box", {kId, "", 40, kBlue, SS_CENTER});
    // The minus sign is dropped for -0.05 but kept for -0.2, even where the digits round to zero.
    // Asking for 9 decimals still gives one.
    for (const auto& [value, decimals, text] :
         {std::tuple(-0.05f, 0, "0"), {-0.05f, 1, "0.0"}, {-0.2f, 0, "-0"}, {-0.1f, 1, "-0.1"}, {2.26f, 9, "2.3"}})
    {
        label.SetFloat(value, decimals);
        EXPECT_EQ(label.GetText(), text);
    }
    label.SetText("I");
    EXPECT_EQ(Shown(label, 30, 30), kBlue);
    EXPECT_EQ(Shown(label, 5, 30), kRed);
    EXPECT_TRUE(LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(7092)));
}

TEST_F(Controls, KnobShowsTheFrameOfItsValue)
{
    folder.Write("Frames.bmp", Encode(Chart({120, 80})));
    CTilKnob knob;
    CreateSkinKnob(knob, skin, "Strip", kId, 120, KnobStyle::Filmstrip);
    // The strip has three frames of 40 by 40 in each of two rows. Value 119 gives 119 * 6 / 240 =
    // 2, the last of the first row, and 120 gives 3, the first of the second. The top value would
    // give 6 and is held at 5.
    for (const auto& [value, corner] :
         {std::pair(0, RGB(0, 0, 0)), {119, RGB(80, 0, 0)}, {120, RGB(0, 40, 0)}, {240, RGB(80, 40, 0)}})
    {
        knob.SetValue(value);
        EXPECT_EQ(Shown(knob, 0, 0), corner) << value;
    }
    // Setting a value from code sends no notice.
    EXPECT_EQ(LastKnobValue(), -1);
}

TEST_F(Controls, KnobTurnsByDragWheelDoubleClickAndSpinCorner)
{
    CTilKnob knob;
    CreateSkinKnob(knob, skin, "Box", kId, 120, 0);
    EXPECT_EQ(Shown(knob, 30, 15), RGB(100, 0, 0));

    Mouse(knob, WM_LBUTTONDOWN, 30, 30);
    // Right and up both count as more: 5 + 55 = 60 on top of 120. The drag goes on outside the
    // window.
    Mouse(knob, WM_MOUSEMOVE, 35, -25);
    Mouse(knob, WM_LBUTTONUP, 35, -25);
    EXPECT_EQ(LastKnobValue(), 180);
    knob.Send(WM_WHEEL_STEP, -WHEEL_DELTA);
    EXPECT_EQ(LastKnobValue(), 170);
    // A double click goes to the default of 120, and a second one brings back the value before it.
    for (const int expected : {120, 170})
    {
        Click(knob, 30, 30);
        Mouse(knob, WM_LBUTTONDBLCLK, 30, 30);
        EXPECT_EQ(LastKnobValue(), expected);
    }

    knob.Init({kId, 240, 0, 0, &parent, KnobStyle::SpinCorners | KnobStyle::FullCircle}, 0);
    // The lower left corner steps down by one. On a full circle 0 and 240 are the same position,
    // so one below 0 is 239.
    Click(knob, 1, 58);
    EXPECT_EQ(LastKnobValue(), 239);
}

TEST_F(Controls, KnobFollowsTheAngleButNotAcrossItsGap)
{
    CTilKnob knob;
    CreateSkinKnob(knob, skin, "Box", kId, 120, KnobStyle::AngularDrag);
    Mouse(knob, WM_LBUTTONDOWN, 10, 10);
    // The one-pixel move is too small to turn the knob. After that the angle sets the value over a
    // sweep of 300 degrees: 90 degrees right of the top is 120 + 72 = 192. The last two points lie
    // in the gap at the bottom, where the value must stay at 240 and not jump to 0.
    for (const auto& [point, expected] :
         {std::pair(CPoint(11, 10), 120), {{30, 1}, 120}, {{59, 30}, 192}, {{35, 59}, 240}, {{25, 59}, 240}})
    {
        Mouse(knob, WM_MOUSEMOVE, point.x, point.y);
        EXPECT_NEAR(knob.GetValue(), expected, 1) << point.x;
    }
}

TEST_F(Controls, PadFollowsTheMouseUntilItLosesIt)
{
    CDualRingCtrl pad;
    CreatePad(pad, {13, 13, 74, 74}, PadStyle::BlueTint);
    Mouse(pad, WM_LBUTTONDOWN, 15, 15);
    // The pad is 61 pixels wide, so 15 of 60 steps make 60 of 240. The vertical axis points up,
    // which turns the same distance into 180.
    EXPECT_EQ(CPoint(pad.GetX(), pad.GetY()), CPoint(60, 180));
    Mouse(pad, WM_MOUSEMOVE, 500, 500);
    EXPECT_EQ(CPoint(pad.GetX(), pad.GetY()), CPoint(240, 0));
    EXPECT_EQ(Shown(pad, 5, 5), kGreen);

    ReleaseCapture();
    Mouse(pad, WM_MOUSEMOVE, 0, 0);
    // The press and the first move count. The move after the capture was lost sends nothing.
    EXPECT_EQ(parent.Take(WM_DUALRING_CHANGED).size(), 2u);
    Mouse(pad, WM_LBUTTONDBLCLK, 0, 0);
    EXPECT_EQ(parent.Take(WM_DUALRING_CHANGED).size(), 1u);
    EXPECT_EQ(Shown(pad, 5, 5), RGB(100, 100, 0));
}

TEST_F(Controls, PadBlendsThroughMasksOnlyOfItsOwnSize)
{
    constexpr COLORREF kWhite = RGB(255, 255, 255);
    // The pad measures 61 by 61. Masks one pixel smaller are not used, and the background colour
    // given to Setup shows instead.
    for (const auto& [side, behind, ahead] : {std::tuple(61, kGreen, kRed), {60, kWhite, kWhite}})
    {
        WriteMasks({side, side});
        CDualRingCtrl pad;
        CreatePad(pad, {13, 13, 74, 74}, PadStyle::MaskBlend);
        EXPECT_EQ(Shown(pad, 5, 55), behind);
        EXPECT_EQ(Shown(pad, 55, 55), ahead);
    }
}

TEST_F(Controls, MenuDrawsTheSelectedItemInItsOwnColours)
{
    CDynMenu menu;
    menu.CreatePopup();
    menu.SetBkColors(kRed, kGreen);
    // The temporary string is gone after this statement, so the text read back below has to be the
    // menu's own copy.
    menu.AppendItem(MF_STRING, kId, std::string("A text that the caller forgets").c_str());
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA | MIIM_FTYPE;
    GetMenuItemInfoA(menu.Handle(), kId, FALSE, &info);
    EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
    EXPECT_STREQ(reinterpret_cast<const char*>(info.dwItemData), "A text that the caller forgets");

    const CMemoryDC canvas(nullptr, {100, 20});
    for (const auto& [state, colour] : {std::pair<UINT, COLORREF>(ODS_SELECTED, kGreen), {0, kRed}})
    {
        DRAWITEMSTRUCT item{ODT_MENU, 0, kId, ODA_SELECT, state, nullptr, canvas, {0, 0, 100, 20}, info.dwItemData};
        menu.DrawItem(&item);
        EXPECT_EQ(GetPixel(canvas, 1, 1), colour);
    }
}

using ControlsSlow = Controls;

// The alias gives the same fixture a second suite name, so that this long test can be selected or
// left out by a filter.
TEST_F(ControlsSlow, AllSurviveABadSkin)
{
    CDIB indexed;
    indexed.Create(kSkinSize.cx, kSkinSize.cy, 1);
    const CDIB tiny = Plain({2, 2}, kBlue);
    const CDIB empty(nullptr);
    const std::pair<const CDIB*, const CDIB*> images[] = {{&normal, &pressed}, {&indexed, &indexed},
                                                          {&normal, &tiny},    {&normal, &indexed},
                                                          {&empty, &empty},    {nullptr, nullptr}};

    for (const auto& [first, second] : images)
    {
        for (const char* key : {"Box", "Outside", "Dot", "Absent"})
        {
            skin = {&parent, "controls", first, second};
            TH_UniButton button;
            TH_Static label;
            CTilKnob knobs[2];
            CDualRingCtrl pads[2];
            TH_Fader fader;
            CRect rect;
            ReadSkinRect(skin.section, key, rect);
            CreateSkinUniButton(button, skin, key, kId, ButtonStyle::WindowText);
            button.SetText("W");
            CreateSkinStatic(label, skin, key, {kId, "Far too long for its place", 12, 0, 0, LabelStyle::Notify});
            CreateSkinKnob(knobs[0], skin, key, kId, 120, 0);
            CreateSkinKnob(knobs[1], skin, key, kId, 120, KnobStyle::Filmstrip | KnobStyle::AngularDrag);
            CreatePad(pads[0], rect, PadStyle::BlueTint);
            CreatePad(pads[1], rect, PadStyle::MaskBlend);
            CreateSkinFaderWithScale(fader, skin, key, {.id = kId, .thumbSize = {10, 10}}, 1);

            // The double click follows a full press, move and release, as it would from a real
            // mouse. The redraw at the end makes each control paint at once, while the unsuitable
            // images are still in use.
            for (CWnd* control :
                 std::initializer_list<CWnd*>{&button, &label, knobs, knobs + 1, pads, pads + 1, &fader})
            {
                for (const UINT message :
                     {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN})
                    Mouse(*control, message, 0, message == WM_MOUSEMOVE ? 9 : 0);
                control->Send(WM_WHEEL_STEP, WHEEL_DELTA);
                control->RedrawWindow();
            }
            // The double click leaves the knob at 120 and the wheel step adds 10, so the value
            // does not depend on the skin.
            EXPECT_EQ(knobs[1].GetValue(), 130);
        }
    }
    // The controls go out of scope in each round and must take their windows with them.
    EXPECT_EQ(GetWindow(parent.Handle(), GW_CHILD), nullptr);
}
} // namespace

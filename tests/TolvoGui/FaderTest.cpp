/*
 * Tests the scale that maps positions to values, and the fader control that is moved by mouse,
 * wheel and code. The tests create a fader on the fixture's listener window, send it messages, and
 * check either the notices that the parent received or the pixels on the screen. The skin's normal
 * image is red and its pressed image green, so a green pixel marks the thumb unless a test sets
 * other images or colours.
 */
#include "TolvoGui/Extras/Fader.h"

#include "SkinFixture.h"

namespace
{
class Fader : public CSkinFixture
{
protected:
    /// 100 pixels of travel, from 5 to 105.
    void Create(uint32_t style, int value)
    {
        // The rectangle "Fader" is 110 pixels wide and the thumb 10, which leaves 100 for a range
        // of 100. The value v therefore has its thumb from x = v to v + 10, with the centre at v +
        // 5. The default is 50.
        CreateSkinFader(fader, skin, "Fader", {kId, 100, 50, value, FaderStyle::Horizontal | style, {10, 10}});
    }

    // Gives -1 when there was no such notice. Reading also removes the notices, so a second call
    // tells only what came in between.
    LPARAM LastValue(UINT message = WM_FADER_H_CHANGED)
    {
        const std::vector<TNotice> notices = parent.Take(message);
        return notices.empty() ? -1 : notices.back().lParam;
    }

    TH_Fader fader;
};

TEST(Scale, ReversesItsPointsAndReachesTheEndsOfItsRange)
{
    CScale scale;
    scale.SetRange(0, 120);
    scale.SetPoints(std::vector<TScalePoint>{{100, 0}, {0, 10}});
    // The points come out sorted by position. The last is extended to the end of the range with
    // the same slope, 10 / 100 per pixel: at 120 the value is 0 - 20 * 0.1 = -2.
    EXPECT_TRUE(std::ranges::equal(scale.Points(), std::vector<TScalePoint>{{0, 10}, {100, 0}, {120, -2}}));
    // Values beyond the scale, such as 11 and -30, give its nearest end.
    for (const auto& [value, position] : {std::pair(11.0f, 0), {5, 50}, {-1, 110}, {-30, 120}})
        EXPECT_EQ(scale.GetPosition(value), position);
    EXPECT_FLOAT_EQ(scale.GetValue(110), -1);
    EXPECT_FLOAT_EQ(scale.GetValue(-5), 10);

    scale.SetPoints(std::vector<TScalePoint>{{3, 4}});
    // One point gives no slope, so the scale is not ready and answers 0.
    EXPECT_FALSE(scale.IsReady());
    EXPECT_EQ(scale.GetPosition(4), 0);
}

TEST_F(Fader, FollowsDragTrackWheelAndDoubleClick)
{
    Create(0, 20);
    EXPECT_EQ(Shown(fader, 25, 10), kGreen);
    EXPECT_EQ(Shown(fader, 65, 10), kRed);

    Mouse(fader, WM_LBUTTONDOWN, 25, 10);
    Mouse(fader, WM_MOUSEMOVE, 300, 10);
    // Far beyond the right end the value stops at 100. The scroll code is in the low word and the
    // position in the high word.
    EXPECT_EQ(parent.Take(WM_HSCROLL).back().wParam, MAKEWPARAM(SB_TOP, 100));
    fader.SetSnap(25, 3);
    // The centre at 78 would mean 73, which is within 3 of 75, a multiple of 25.
    Mouse(fader, WM_MOUSEMOVE, 78, 10);
    Mouse(fader, WM_LBUTTONUP, 78, 10);
    EXPECT_EQ(parent.Take(WM_HSCROLL).back().wParam, MAKEWPARAM(SB_THUMBPOSITION, 75));
    EXPECT_EQ(Shown(fader, 80, 10), kGreen);

    // A click beside the thumb moves it by one step of 10 towards the pointer, from 75 to 65, and
    // a notch of the wheel moves it by the same step.
    Click(fader, 5, 10);
    EXPECT_EQ(LastValue(), 65);
    fader.Send(WM_WHEEL_STEP, WHEEL_DELTA);
    EXPECT_EQ(LastValue(), 75);
    // A double click on the thumb goes to the default, and one at the default returns to the value
    // before it.
    Mouse(fader, WM_LBUTTONDBLCLK, 80, 10);
    EXPECT_EQ(LastValue(), 50);
    Mouse(fader, WM_LBUTTONDBLCLK, 55, 10);
    EXPECT_EQ(LastValue(), 75);
}

TEST_F(Fader, KeepsThumbAndValueInsideItsRange)
{
    Create(FaderStyle::Jump, 50);
    Mouse(fader, WM_LBUTTONDOWN, 109, 10);
    EXPECT_EQ(LastValue(), 100);
    Mouse(fader, WM_LBUTTONUP, 109, 10);
    // Releasing the button brings back 50, which here is both the starting value and the default.
    EXPECT_EQ(LastValue(), 50);

    fader.SetRange(50, 150);
    // The value 50 is now the lowest, so the thumb stands at the left end. It is centred in the
    // height of 20.
    EXPECT_EQ(fader.GetThumbRect(), CRect(0, 5, 10, 15));
}

TEST_F(Fader, LetsGoOfTheMouseWhenItIsDisabledDuringADrag)
{
    Create(FaderStyle::KeepWindowEnabled, 20);
    Mouse(fader, WM_LBUTTONDOWN, 25, 10);
    ASSERT_TRUE(fader.HasCapture());
    fader.SetEnabled(false);
    EXPECT_FALSE(fader.HasCapture());
    // No button-up has arrived, so this also shows that the drag no longer holds the position.
    fader.SetPosition(70, false);
    EXPECT_EQ(fader.GetPosition(), 70);
}

TEST_F(Fader, FillsFromTheDefaultToTheThumb)
{
    const CDIB chart = Chart(kSkinSize);
    Create(0, 90);
    fader.SetFillImage(&chart);
    // Setting the image alone draws nothing. Row 2 lies above the thumb, which covers rows 5 to
    // 14.
    EXPECT_EQ(Shown(fader, 70, 2), kRed);

    fader.SetShowFill(true);
    // The fill runs from the default, at x = 55, to the thumb's centre at 95, so it covers column
    // 70 but not 40. With the value 10 it runs from 15 to 55, and the two change places.
    EXPECT_EQ(Shown(fader, 70, 2), RGB(70, 2, 0));
    EXPECT_EQ(Shown(fader, 40, 2), kRed);
    fader.SetPosition(10, false);
    EXPECT_EQ(Shown(fader, 70, 2), kRed);
    EXPECT_EQ(Shown(fader, 40, 2), RGB(40, 2, 0));
}

TEST_F(Fader, ShowsAThumbOfItsOwnAtTheDefaultAndWhileItBlinks)
{
    // Red tells which of the three thumbs, at columns 3, 13 and 23 of the skin, is shown.
    pressed = Chart(kSkinSize);
    // The skin holds a pointer to pressed, so the fader is created with the chart just assigned.
    Create(0, 20);
    EXPECT_EQ(GetRValue(Shown(fader, 20, 10)), 3);
    fader.SetPosition(50, false);
    EXPECT_EQ(GetRValue(Shown(fader, 50, 10)), 13);

    fader.Send(WM_TIMER, kId);
    EXPECT_EQ(GetRValue(Shown(fader, 50, 10)), 23);
    fader.SetBlink(false);
    EXPECT_EQ(GetRValue(Shown(fader, 50, 10)), 13);
}

TEST_F(Fader, DrawsAMeterThatIsDraggedAnywhere)
{
    constexpr COLORREF kEmpty = RGB(190, 190, 190);
    constexpr uint32_t kStyle = FaderStyle::Horizontal | FaderStyle::Meter | FaderStyle::RedBorderAtStart;
    fader.Create("", kControlWindowStyle, {0, 0, 100, 30}, &parent, kId);
    fader.SetupFromResources({kId, 100, 50, 50, kStyle}, &parent, {});
    fader.SetColors(std::nullopt, kGreen, kBlue);
    EXPECT_EQ(fader.GetClientRect().Size(), CSize(100, 10));
    EXPECT_EQ(Shown(fader, 20, 0), RGB(50, 50, 50));
    // One pixel stands for one step, and the bar fills the columns below the value. At the default
    // it has the third colour, elsewhere the second.
    EXPECT_EQ(Shown(fader, 49, 5), kBlue);
    EXPECT_EQ(Shown(fader, 50, 5), kEmpty);

    Mouse(fader, WM_LBUTTONDOWN, 5, 8);
    Mouse(fader, WM_MOUSEMOVE, 15, 3);
    Mouse(fader, WM_LBUTTONUP, 15, 3);
    // Moving 10 to the right and 5 up both add, so 50 becomes 65. The drag is relative, which is
    // why it can start anywhere.
    EXPECT_EQ(LastValue(), 65);
    EXPECT_EQ(Shown(fader, 64, 5), kGreen);
    EXPECT_EQ(Shown(fader, 65, 5), RGB(0, 0, 0));
    fader.SetPosition(1, false);
    EXPECT_EQ(Shown(fader, 20, 0), RGB(240, 13, 13));

    fader.SetupFromResources({kId, 100, 50, 30, kStyle | FaderStyle::WedgeMarker}, &parent, {});
    EXPECT_EQ(Shown(fader, 30, 1), RGB(255, 0, 0));
    // The wedge widens by a column on each side per row: row 3 reaches 2 columns from its centre
    // and row 4 reaches 3.
    EXPECT_EQ(Shown(fader, 33, 3), kEmpty);
    EXPECT_EQ(Shown(fader, 33, 4), RGB(255, 0, 0));
}

TEST_F(Fader, StartsWhereItsScaleHasTheValue)
{
    skin.offset = {30, 40};
    CreateSkinFaderWithScale(fader, skin, "Upright", {.id = kId, .thumbSize = {10, 10}}, -40);
    // The scale's 8, 28 and 108 are skin rows. Less the control's top of 3 and half a thumb, they
    // lie 0, 20 and 100 pixels down the travel. The value -40 is halfway between the last two, 60
    // down, and the position counts from the bottom: 100 - 60 = 40. The skin's offset must not
    // shift this.
    EXPECT_EQ(fader.GetPosition(), 40);
    Mouse(fader, WM_LBUTTONDOWN, 10, 65);
    Mouse(fader, WM_MOUSEMOVE, 10, 15);
    // The thumb's centre at 15 is 10 pixels down the travel, halfway between 12 and 0.
    EXPECT_FLOAT_EQ(fader.Scale().GetValue(static_cast<int>(LastValue(WM_FADER_V_CHANGED))), 6);

    // This scale has a single point, too few to interpolate.
    EXPECT_FALSE(fader.LoadScale(skin.section, "Fader", 0, FaderStyle::Horizontal));
}
} // namespace

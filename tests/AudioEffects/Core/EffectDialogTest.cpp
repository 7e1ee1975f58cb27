/*
 * Takes one effect dialog from placement to release, with a host that logs each window command and
 * an editor window that logs the values it is sent. The effect has the host show, create and
 * attach a frame, passes values on to the window, and later asks for the close. Releasing the
 * effect then ends the window and clears the mirror pointer.
 */
#include "EffectFixture.h"
#include "Platform/Window.h"

namespace
{
/// Has no frames of its own, but remembers where it was asked to show one.
class CFramingHost final : public host::CStandInHost
{
public:
    RECT shown{};
    std::vector<EffectWindowCommandId> commands;

    void AE_CALL GetWorkArea(RECT* area) override { *area = {0, 0, 640, 480}; }

    HWND AE_CALL EffectWindowCommand(EffectWindowCommandId command, HWND, void* argument, int, int) override
    {
        commands.push_back(command);
        if (command == EFFECT_WINDOW_SHOW)
            shown = *static_cast<RECT*>(argument);
        // Null answers the close; the other commands get a real window handle.
        return command == EFFECT_WINDOW_CLOSE ? nullptr : GetDesktopWindow();
    }
};

class CEditorWindow final : public CWnd
{
public:
    std::vector<LPARAM> values;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == 0x574)
            values.push_back(lParam);
        // Hiding leaves the handle in place, and the message still goes on to the base class.
        if (message == WM_COMMAND && wParam == IDOK)
            ShowWindow(SW_HIDE);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(EffectDialog, IsKeptInsideTheWorkAreaAndGoesWithItsEffect)
{
    CFramingHost host;
    CEditorWindow window;
    ASSERT_TRUE(window.CreatePopup(WS_POPUP, 0, nullptr));
    SetWindowPos(window.Handle(), nullptr, 0, 0, 200, 100, SWP_SHOWWINDOW);

    CWnd* mirror = nullptr;
    CEffectRef effect(new CTestEffect);
    effect->SetHost(&host);
    effect->SetDialogPosition(-50, 400);
    effect->PlaceDialogWindow(&window, &mirror, TDialogRecord::kTakesValues, true);
    EXPECT_EQ(mirror, &window);
    // The 200 by 100 window was asked to stand at (-50, 400). Left is raised to 0 and top is
    // lowered to 480 - 100 = 380, where the bottom edge meets that of the work area.
    EXPECT_EQ(std::tuple(host.shown.left, host.shown.top, host.shown.right), std::tuple(0, 380, 200));

    // Of these two values only 5 reaches the window; -1 is held back.
    effect->SendDialogValue(-1);
    effect->SendDialogValue(5);
    EXPECT_EQ(window.values, std::vector<LPARAM>{5});
    EXPECT_TRUE(effect->IsDialogVisible(effect.get()));
    EXPECT_TRUE(effect->TestEffectFlags(EffectFlag::EditorVisible));

    EXPECT_EQ(effect->CloseDialog(nullptr), 1);
    EXPECT_EQ(host.commands,
              (std::vector{EFFECT_WINDOW_SHOW, EFFECT_WINDOW_CREATE, EFFECT_WINDOW_ATTACH, EFFECT_WINDOW_CLOSE}));

    effect.reset();
    EXPECT_EQ(window.Handle(), nullptr);
    EXPECT_EQ(mirror, nullptr);
}
} // namespace

/*
 * Opens a frame window, has the container's panel build its controls there, and passes window
 * messages on to that panel. Pump takes messages off the queue and offers each to the module
 * first. Dispatch finds the editor through the window's user data, and OnMessage either answers or
 * leaves the message to Windows. WM_CLOSE only sets m_closed, which ends Run; the window itself
 * lives until the destructor.
 */
#include "host/EditorWindow.h"

#include "host/ObjectAccess.h"

#include <algorithm>
#include <stdexcept>

namespace host
{
namespace
{
constexpr const char* kClassName = "StandInHostEditor";
constexpr DWORD kFrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

/// The skin's pictures include a frame this wide, which the client area leaves out.
constexpr int kSkinFrame = 3;
/// The panel's strip of the pictures; the rack's own buttons lie below it.
constexpr int kPanelHeight = 270;
} // namespace

CEditorWindow::CEditorWindow(const CModule& module, IAudioEffect& container, const std::string& skinFolder)
    : m_module(module), m_off(CPicture::Load(skinFolder + "FXRack_off.bmp")),
      m_on(CPicture::Load(skinFolder + "FXRack_on.bmp")), m_panel(container.CreateFXModule())
{
    if (!m_panel)
        throw std::runtime_error("the module has no editor");
    // CreateGUI takes the window's handle, so the frame comes first. If this throws, m_panel still
    // deletes the panel, although the destructor does not run.
    CreateFrame();

    IAudioEffect* effect = &container;
    TAudioFXModuleIds ids = kIdBases;
    m_panel->Init(effect, 0, 0, m_off.Width(), kPanelHeight, 0, 0, skinFolder.c_str(), nullptr,
                  CObjectAccess::kObjectId, CObjectAccess::kEffectIndex, -1);
    m_panel->CreateGUI(&effect, m_window, m_off.Info(), m_off.Bits(), m_on.Info(), m_on.Bits(), &ids);
    ShowWindow(m_window, SW_SHOWNORMAL);
}

CEditorWindow::~CEditorWindow()
{
    // The panel goes first, while its window still exists. Messages that DestroyWindow sends then
    // find m_panel empty and get the default handling.
    m_panel.reset();
    DestroyWindow(m_window);
}

void CEditorWindow::CreateFrame()
{
    WNDCLASSA description{};
    description.lpfnWndProc = Dispatch;
    description.hInstance = GetModuleHandleA(nullptr);
    description.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    description.lpszClassName = kClassName;
    RegisterClassA(&description);

    // The client area is the picture less its frame on both sides: a picture 270 or more high
    // gives 264. AdjustWindowRect then adds the caption and borders.
    RECT frame{0, 0, m_off.Width() - 2 * kSkinFrame, std::min(m_off.Height(), kPanelHeight) - 2 * kSkinFrame};
    AdjustWindowRect(&frame, kFrameStyle, FALSE);
    m_window = CreateWindowExA(0, kClassName, "TempoPitch", kFrameStyle, CW_USEDEFAULT, 0, frame.right - frame.left,
                               frame.bottom - frame.top, nullptr, nullptr, description.hInstance, nullptr);
    if (!m_window)
        throw std::runtime_error("cannot open a window; is there a display?");
    // Messages sent during creation come before this, so Dispatch sees a null editor and leaves
    // them to Windows.
    SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void CEditorWindow::Pump()
{
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        m_closed |= message.message == WM_QUIT;
        // A message that the module or OnKey has used goes no further. A key that OnKey refuses is
        // still translated, so typing reaches the edit fields.
        if (m_module.FilterDspDllMsg(&message) || (message.message == WM_KEYDOWN && OnKey(message.wParam)))
            continue;

        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void CEditorWindow::Run()
{
    // The queue is emptied before each wait, since WaitMessage does not return for messages that
    // an earlier look has already seen.
    for (Pump(); !m_closed; Pump())
        WaitMessage();
}

CPicture CEditorWindow::Screenshot()
{
    Pump();
    // RDW_UPDATENOW paints before the call returns, so the capture shows the current state.
    RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return CPicture::Capture(m_window);
}

LRESULT CALLBACK CEditorWindow::Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* editor = reinterpret_cast<CEditorWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (editor && editor->m_panel)
        if (const auto result = editor->OnMessage(message, wParam, lParam))
            return *result;
    return DefWindowProcA(window, message, wParam, lParam);
}

std::optional<LRESULT> CEditorWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto dc = reinterpret_cast<HDC>(wParam);
    switch (message)
    {
    case WM_ERASEBKGND:
        // Shifted up and left by 3 pixels, so the picture's frame falls outside the client area.
        m_off.Draw(dc, -kSkinFrame, -kSkinFrame);
        return TRUE;
    case WM_CTLCOLOREDIT:
        if (!m_panel->OnCtlColor(reinterpret_cast<HWND>(lParam), dc))
            return std::nullopt;
        // DC_BRUSH paints with the colour set in the DC, so there is no brush to create or free.
        SetDCBrushColor(dc, m_panel->GetCtlBkColor());
        return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_KNOB_CHANGED:
        return m_panel->OnKnobChanged(static_cast<unsigned>(wParam), static_cast<int>(lParam));
    case WM_DUALRING_CHANGED:
        return m_panel->OnDualRingChanged(reinterpret_cast<CWnd*>(wParam), lParam);
    case WM_FXMODULE_SWAP_EFFECT:
        m_panel->OnEffectSwapped();
        return TRUE;
    case WM_MOUSEWHEEL:
    {
        // Wheel messages carry screen coordinates. The child under the pointer gets the step,
        // wherever the focus is.
        POINT point{MAKEPOINTS(lParam).x, MAKEPOINTS(lParam).y};
        ScreenToClient(m_window, &point);
        return SendMessageA(ChildWindowFromPoint(m_window, point), WM_WHEEL_STEP, GET_WHEEL_DELTA_WPARAM(wParam), 0);
    }
    case WM_CLOSE:
        // Not passed on, because the default handling would destroy the window here.
        m_closed = true;
        return 0;
    default:
        return std::nullopt;
    }
}

void CEditorWindow::OnCommand(UINT id, UINT code)
{
    // BN_CLICKED is 0, the code that menu choices carry as well, so OnMenuCommand is asked first
    // and OnCommand gets what it refuses.
    if (code == EN_KILLFOCUS)
        m_panel->OnEditKillFocus(static_cast<int>(id));
    else if (code == BN_CLICKED && !m_panel->OnMenuCommand(id, 0))
        m_panel->OnCommand(id);
}

bool CEditorWindow::OnKey(WPARAM key)
{
    switch (key)
    {
    case VK_RETURN:
        m_panel->ApplyEditText(EditFields::Focused, 0);
        return true;
    case VK_TAB:
        return m_panel->FocusNextEdit(GetFocus());
    case VK_ADD:
    case VK_SUBTRACT:
        m_panel->NudgeValue(key == VK_ADD ? 1.0f : -1.0f);
        return true;
    default:
        return false;
    }
}
} // namespace host

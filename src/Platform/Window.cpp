#include "Platform/Window.h"

#include "Base/Lock.h"
#include "Platform/Menu.h"
#include "Platform/Module.h"

#include <exception>
#include <map>
#include <utility>

namespace
{
/// Which object answers for which window. Any of the host's threads may ask.
class CWindowMap
{
public:
    void Add(HWND window, CWnd* object)
    {
        const std::scoped_lock lock(m_lock);
        m_objects[window] = object;
    }

    void Remove(HWND window)
    {
        const std::scoped_lock lock(m_lock);
        m_objects.erase(window);
    }

    CWnd* Find(HWND window) const
    {
        const std::scoped_lock lock(m_lock);
        const auto entry = m_objects.find(window);
        return entry != m_objects.end() ? entry->second : nullptr;
    }

private:
    mutable CCriticalSection m_lock;
    std::map<HWND, CWnd*> m_objects;
};

CWindowMap g_windows;

/// The class of plain windows. Windows keeps a library's classes after it unloads, so this one takes itself back.
class CPlainWindowClass
{
public:
    static const char* Name()
    {
        static const CPlainWindowClass registration;
        return kName;
    }

private:
    static constexpr const char* kName = "TempoPitchWindow";

    CPlainWindowClass()
    {
        WNDCLASSA description{};
        description.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        description.lpfnWndProc = DefWindowProcA;
        description.hInstance = m_instance;
        description.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        description.lpszClassName = kName;
        RegisterClassA(&description);
    }
    ~CPlainWindowClass() { UnregisterClassA(kName, m_instance); }

    HINSTANCE m_instance = GetModuleInstance();
};

WNDPROC ExchangeWindowProc(HWND window, WNDPROC procedure)
{
    return reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}
} // namespace

CWnd::~CWnd()
{
    // The derived parts are gone already, so the window's last messages go to its class alone.
    if (m_classProc)
        ::DestroyWindow(Unsubclass());
}

std::unique_ptr<CWnd> CWnd::FromHandle(HWND window)
{
    if (!window)
        return nullptr;

    auto standIn = std::make_unique<CWnd>();
    standIn->m_window = window;
    return standIn;
}

bool CWnd::PreTranslateTree(MSG* message)
{
    for (HWND window = message->hwnd; window; window = ::GetParent(window))
    {
        CWnd* object = g_windows.Find(window);
        if (object && object->PreTranslateMessage(message))
            return true;
        // The owner of a popup has no say in the popup's keys.
        if (!(GetWindowLongA(window, GWL_STYLE) & WS_CHILD))
            break;
    }
    return false;
}

bool CWnd::Create(const char* text, DWORD style, const CRect& rect, CWnd* parent, UINT id)
{
    return CreateChild(CPlainWindowClass::Name(), text, style, rect, parent, id);
}

bool CWnd::CreatePopup(DWORD style, DWORD extendedStyle, CWnd* owner)
{
    DestroyWindow();
    return SubclassWindow(CreateWindowExA(extendedStyle, CPlainWindowClass::Name(), "", style | WS_POPUP, 0, 0, 1, 1,
                                          SafeHandle(owner), nullptr, GetModuleInstance(), nullptr));
}

bool CWnd::CreateChild(const char* windowClass, const char* text, DWORD style, const CRect& place, CWnd* parent,
                       UINT id)
{
    DestroyWindow();
    const CRect rect = place.Limited(kFurthestEdge);
    return SubclassWindow(CreateWindowExA(0, windowClass, text, style | WS_CHILD, rect.left, rect.top, rect.Width(),
                                          rect.Height(), SafeHandle(parent), reinterpret_cast<HMENU>(UINT_PTR{id}),
                                          GetModuleInstance(), nullptr));
}

void CWnd::DestroyWindow()
{
    if (m_classProc)
        ::DestroyWindow(m_window);
}

bool CWnd::SubclassWindow(HWND window)
{
    if (!window)
        return false;

    g_windows.Add(window, this);
    m_window = window;
    m_classProc = ExchangeWindowProc(window, Dispatch);
    return true;
}

HWND CWnd::Unsubclass()
{
    ExchangeWindowProc(m_window, std::exchange(m_classProc, nullptr));
    g_windows.Remove(m_window);
    return std::exchange(m_window, nullptr);
}

LRESULT CALLBACK CWnd::Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* object = g_windows.Find(window);
    if (!object)
        return DefWindowProcA(window, message, wParam, lParam);

    if (message == WM_NCDESTROY)
    {
        const WNDPROC classProc = object->m_classProc;
        const LRESULT result = CallWindowProcA(classProc, object->Unsubclass(), message, wParam, lParam);
        object->PostNcDestroy();
        return result;
    }

    try
    {
        return object->WindowProc(message, wParam, lParam);
    }
    catch (const std::exception&)
    {
        // No exception may unwind through Windows.
        return 0;
    }
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
    {
        // A command may end the window, and the object with it, whether or not it counts as handled.
        const HWND window = m_window;
        if (OnCommand(wParam, lParam) || g_windows.Find(window) != this)
            return 0;
    }
    if (CMenu::HandleOwnerDraw(message, lParam))
        return TRUE;
    return Default(message, wParam, lParam);
}

LRESULT CWnd::Default(UINT message, WPARAM wParam, LPARAM lParam)
{
    return m_classProc ? CallWindowProcA(m_classProc, m_window, message, wParam, lParam) : 0;
}

bool CWnd::OnCommand(WPARAM wParam, LPARAM)
{
    return HIWORD(wParam) == BN_CLICKED && OnClicked(LOWORD(wParam));
}

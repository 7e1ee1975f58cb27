#pragma once

#include "host/Module.h"
#include "host/Picture.h"

#include <TempoPitch/IAudioFXModule.h>

#include <memory>
#include <optional>

namespace host
{
/// A window that holds the container's panel, as a real host's rack would. The host object must offer its object
/// access, or the panel stays empty.
class CEditorWindow
{
public:
    /// The first id of each kind of control.
    static constexpr TAudioFXModuleIds kIdBases{51500, 51600, 51000, 51100, 51200, 51300, 51400};

    /// Shows the panel with the pictures of that folder. Throws when it cannot.
    CEditorWindow(const CModule& module, IAudioEffect& container,
                  const std::string& skinFolder = ProgramFolder() + "Bitmaps\\");
    CEditorWindow(const CEditorWindow&) = delete;
    CEditorWindow& operator=(const CEditorWindow&) = delete;
    ~CEditorWindow();

    HWND Handle() const { return m_window; }
    IAudioFXModule& Panel() const { return *m_panel; }

    /// Handles the messages that are waiting.
    void Pump();
    /// Handles messages until the user closes the window.
    void Run();
    /// The panel, freshly painted.
    CPicture Screenshot();

private:
    struct TPanelDeleter
    {
        void operator()(IAudioFXModule* panel) const { panel->ScalarDeletingDestructor(1); }
    };

    static LRESULT CALLBACK Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void CreateFrame();
    std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCommand(UINT id, UINT code);
    bool OnKey(WPARAM key);

    const CModule& m_module;
    CPicture m_off;
    CPicture m_on;
    std::unique_ptr<IAudioFXModule, TPanelDeleter> m_panel;
    HWND m_window = nullptr;
    bool m_closed = false;
};
} // namespace host

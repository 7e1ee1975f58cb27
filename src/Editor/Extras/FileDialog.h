#pragma once

#include "Editor/Extras/TextOrId.h"
#include "Platform/Window.h"

#include <TempoPitch/IAudioEffectHost.h>

#include <commdlg.h>

#include <array>
#include <optional>
#include <string>

/// The further controls of a file dialog.
namespace FileDialogOption
{
inline constexpr unsigned ExtraButton = 0x1;
inline constexpr unsigned LabelAndField = 0x2;
inline constexpr unsigned CheckBox = 0x4; ///< Among the result bits: it is ticked.
} // namespace FileDialogOption

struct TFileDialogSetup
{
    bool open = true;
    int titleId = 0;
    std::string folder = {};
    std::string fileName = {};
    std::string defaultExtension = {};
    std::string filter = {}; ///< Descriptions and patterns, each ended by '|'.
    DWORD flags = OFN_HIDEREADONLY;
    unsigned options = 0;
    unsigned resultBits = 0;
};

/// The system's file dialog with a row of the host's recent folders, which is this object's window.
class CTivFileDialog : public CWnd
{
public:
    CTivFileDialog(TFileDialogSetup setup, CWnd* parent, IAudioEffectHost* host);

    /// `IDOK` or `IDCANCEL`.
    int DoModal();
    std::string GetPathName() const { return m_path.data(); }
    unsigned GetResultBits() const { return m_setup.resultBits; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    static UINT_PTR CALLBACK Hook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnInitDialog();
    void OnFileNameOK();
    void OnFolderChange();
    void OnSize();
    void RefillFolderCombo();

    TFileDialogSetup m_setup;
    HWND m_owner;
    IAudioEffectHost* m_host;
    std::array<char, kPathBufferSize> m_path{};
};

/// Asks for a file to open and answers its path; nothing when the user cancels. `folder`, `fileName` and, when given,
/// `resultBits` say where to start and receive the choice.
std::optional<std::string> ShowFileOpenDialog(int titleId, std::string& folder, std::string& fileName,
                                              const TTextOrId& filter, unsigned options, unsigned* resultBits,
                                              IAudioEffectHost* host);

std::string GetFolderOfPath(std::string_view path);
std::string GetFileNameOfPath(std::string_view path);

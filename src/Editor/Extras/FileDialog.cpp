#include "Editor/Extras/FileDialog.h"

#include "Base/Text.h"
#include "DspDllSpecials/Paths.h"
#include "Editor/DialogIds.h"
#include "Editor/DialogItems.h"
#include "Editor/Extras/FolderCombo.h"
#include "Platform/Module.h"

#include <dlgs.h>

#include <algorithm>

namespace
{
constexpr size_t kLongestFilter = 2047;

const char* NullIfEmpty(const std::string& text)
{
    return text.empty() ? nullptr : text.c_str();
}
} // namespace

CTivFileDialog::CTivFileDialog(TFileDialogSetup setup, CWnd* parent, IAudioEffectHost* host)
    : m_setup(std::move(setup)), m_owner(SafeHandle(parent)), m_host(host)
{
    SafeStrCopy(m_path.data(), m_setup.fileName.c_str(), m_path.size());
}

int CTivFileDialog::DoModal()
{
    std::string filter = m_setup.filter.empty() ? "" : m_setup.filter + "||";
    std::ranges::replace(filter, '|', '\0');
    const std::string title = GetLocalizedString(m_setup.titleId);

    OPENFILENAMEA request{};
    request.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    request.hwndOwner = m_owner ? m_owner : GetActiveWindow();
    request.lpstrFilter = NullIfEmpty(filter);
    request.lpstrFile = m_path.data();
    request.nMaxFile = static_cast<DWORD>(m_path.size());
    request.lpstrInitialDir = NullIfEmpty(m_setup.folder);
    request.lpstrTitle = NullIfEmpty(title);
    request.lpstrDefExt = NullIfEmpty(m_setup.defaultExtension);
    request.Flags = m_setup.flags | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLESIZING;
    request.lpTemplateName = MAKEINTRESOURCEA(
        m_setup.options & FileDialogOption::CheckBox ? IDD_FILE_FOLDERS_AND_OPTIONS : IDD_FILE_FOLDERS);
    request.hInstance = FindResourceHandle(request.lpTemplateName, RT_DIALOG);
    request.lpfnHook = Hook;
    request.lCustData = reinterpret_cast<LPARAM>(this);
    return (m_setup.open ? GetOpenFileNameA(&request) : GetSaveFileNameA(&request)) ? IDOK : IDCANCEL;
}

UINT_PTR CALLBACK CTivFileDialog::Hook(HWND window, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;

    auto* dialog = reinterpret_cast<CTivFileDialog*>(reinterpret_cast<OPENFILENAMEA*>(lParam)->lCustData);
    dialog->SubclassWindow(window);
    dialog->OnInitDialog();
    return TRUE;
}

void CTivFileDialog::OnInitDialog()
{
    const std::string okCaption = m_setup.titleId == IDS_PROJECT_DELETE ? GetLocalizedString(IDS_KEEP_NO) : "OK";
    SendToParent(CDM_SETCONTROLTEXT, IDOK, reinterpret_cast<LPARAM>(okCaption.c_str()));

    ShowDlgItem(this, IDC_FILE_EXTRA, m_setup.options & FileDialogOption::ExtraButton);
    for (const int id : {IDC_FILE_PAIR_LABEL, IDC_FILE_PAIR_FIELD})
        ShowDlgItem(this, id, m_setup.options & FileDialogOption::LabelAndField);
    CheckDlgButton(Handle(), IDC_FILE_OPTION,
                   m_setup.resultBits & FileDialogOption::CheckBox ? BST_CHECKED : BST_UNCHECKED);
    FillFolderCombo(this, IDC_FILE_FOLDERS, true, m_host);
}

LRESULT CTivFileDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const UINT notice = message == WM_NOTIFY ? reinterpret_cast<NMHDR*>(lParam)->code : 0;
    if (notice == CDN_FILEOK)
        OnFileNameOK();
    else if (notice == CDN_FOLDERCHANGE)
        OnFolderChange();
    else if (message == WM_SIZE)
        OnSize();
    return CWnd::WindowProc(message, wParam, lParam);
}

bool CTivFileDialog::OnCommand(WPARAM wParam, LPARAM)
{
    if (wParam != MAKEWPARAM(IDC_FILE_FOLDERS, CBN_SELCHANGE))
        return false;

    RefillFolderCombo();
    return true;
}

void CTivFileDialog::RefillFolderCombo()
{
    OnFolderComboSelected(this, IDC_FILE_FOLDERS, true, m_host);
}

void CTivFileDialog::OnFileNameOK()
{
    const bool ticked = IsDlgButtonChecked(Handle(), IDC_FILE_OPTION) == BST_CHECKED;
    m_setup.resultBits = ticked ? m_setup.options & FileDialogOption::CheckBox : 0;
}

void CTivFileDialog::OnFolderChange()
{
    char folder[kPathBufferSize] = {};
    SendToParent(CDM_GETFOLDERPATH, sizeof(folder), reinterpret_cast<LPARAM>(folder));
    SelectFolderInCombo(this, IDC_FILE_FOLDERS, folder, m_host);
}

/// The folders are as wide as the system's list of file types. A combo box's height is that of its open list, and
/// stays.
void CTivFileDialog::OnSize()
{
    CRect fileTypes;
    CRect opened;
    const HWND folders = GetDlgItem(IDC_FILE_FOLDERS);
    SendMessageA(folders, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&opened));
    if (::GetClientRect(::GetDlgItem(GetParent(), cmb1), &fileTypes))
        SetWindowPos(folders, nullptr, 0, 0, fileTypes.Width(), std::max(opened.Height(), fileTypes.Height()),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::optional<std::string> ShowFileOpenDialog(int titleId, std::string& folder, std::string& fileName,
                                              const TTextOrId& filter, unsigned options, unsigned* resultBits,
                                              IAudioEffectHost* host)
{
    // A drive without its backslash names that drive's current folder, not its root.
    if (!IsDriveRoot(folder))
        StripTrailingBackslash(folder);

    CTivFileDialog dialog({.titleId = titleId,
                           .folder = folder,
                           .fileName = fileName,
                           .filter = filter.text.substr(0, kLongestFilter),
                           .options = options,
                           .resultBits = resultBits ? *resultBits : 0},
                          nullptr, host);
    if (dialog.DoModal() != IDOK)
        return std::nullopt;

    std::string path = dialog.GetPathName();
    NotifyHostOfPath(path, host);
    fileName = GetFileNameOfPath(path);
    folder = GetFolderOfPath(path);
    if (resultBits)
        *resultBits = dialog.GetResultBits();
    return path;
}

std::string GetFolderOfPath(std::string_view path)
{
    return SplitDirAndName(path).Folder();
}

std::string GetFileNameOfPath(std::string_view path)
{
    return SplitDirAndName(path).Name();
}

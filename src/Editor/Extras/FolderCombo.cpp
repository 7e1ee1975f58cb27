#include "Editor/Extras/FolderCombo.h"

#include "Base/Text.h"
#include "DspDllSpecials/Language.h"
#include "DspDllSpecials/Paths.h"
#include "Editor/Extras/DialogTools.h"

#include <TempoPitch/HostServices.h>

#include <dlgs.h>

#include <optional>

namespace
{
// The item data of the special entries. A recent folder's is the host's index.
constexpr LPARAM kProjectFolderItem = -2;
constexpr LPARAM kLastFolderItem = -3;

// The value that goes with a message or a question about recent folders.
constexpr double kPlain = 0.0;
constexpr double kBrowsing = 1.0;

int CountRecentFolders(IAudioEffectHost& host, double mode)
{
    return host.QueryHost(HOST_QUERY_RECENT_FOLDER_COUNT, nullptr, &mode, nullptr, 0);
}

std::optional<std::string> GetRecentFolder(IAudioEffectHost& host, int64_t index, double mode)
{
    char folder[kPathBufferSize] = {};
    if (!host.QueryHost(HOST_QUERY_RECENT_FOLDER, &index, &mode, folder, kPathBufferSize - 1))
        return std::nullopt;
    return folder;
}

void UpdateRecentFolder(IAudioEffectHost& host, int64_t index, double mode)
{
    host.SendHostMessage(HOST_MSG_UPDATE_RECENT_FOLDER, &index, &mode, nullptr, 0);
}

/// Its handle is 0 when there is none.
TAESourceDesc GetProjectSource(IAudioEffectHost& host)
{
    TAESourceDesc source{};
    if (auto* sources = GetHostService<IHostSourceInfo>(&host))
        sources->GetCurrentSource(&source);
    return source;
}

std::string GetProjectFolder(IAudioEffectHost& host)
{
    char path[kPathBufferSize] = {};
    if (const TAESourceDesc source = GetProjectSource(host); source.handle != 0)
        GetHostService<IHostSourceInfo>(&host)->GetSourcePath(source, path, kPathBufferSize);

    std::string folder = SplitDirAndName(path).Folder();
    AppendBackslash(folder);
    return folder;
}

/// The last folder but the one that is open now, which the host is told to forget.
std::string TakeLastFolder(IAudioEffectHost& host)
{
    if (const int count = CountRecentFolders(host, kBrowsing); count > 1)
        UpdateRecentFolder(host, count - 1, kBrowsing);

    const int count = CountRecentFolders(host, kBrowsing);
    return count > 0 ? GetRecentFolder(host, count - 1, kBrowsing).value_or("") : "";
}

void AddItem(HWND combo, const std::string& text, LPARAM data)
{
    const LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (index >= 0)
        SendMessageA(combo, CB_SETITEMDATA, index, data);
}

void SelectItem(HWND combo, int index)
{
    SendMessageA(combo, CB_SETCURSEL, index, 0);
}

/// The system's dialog has no message for this; it opens a folder whose name is entered like a file's.
void OpenFolder(HWND fileDialog, const std::string& folder, bool keepFileName)
{
    const HWND nameField = GetDlgItem(fileDialog, GetDlgItem(fileDialog, cmb13) ? cmb13 : edt1);
    if (!nameField)
        return;

    const std::string fileName = GetWindowString(nameField);
    SetWindowTextA(nameField, folder.c_str());
    SendMessageA(fileDialog, WM_COMMAND, IDOK, 0);
    if (keepFileName)
        SetWindowTextA(nameField, fileName.c_str());
}

std::string WithBackslash(std::string folder)
{
    AppendBackslash(folder);
    return folder;
}
} // namespace

void FillFolderCombo(CWnd* dialog, int comboId, bool withSpecials, IAudioEffectHost* host)
{
    const HWND combo = FindDlgItem(dialog, comboId);
    if (!combo || !host)
        return;

    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    if (withSpecials && GetProjectSource(*host).handle != 0)
        AddItem(combo, GetLocalizedString(IDS_CURRENT_PROJECT_FOLDER, "<Current project folder>"), kProjectFolderItem);
    if (withSpecials)
        AddItem(combo, GetLocalizedString(IDS_LAST_FOLDER, "<Last folder>"), kLastFolderItem);

    const int count = CountRecentFolders(*host, kPlain);
    for (int index = 0; index < count; ++index)
        if (const auto folder = GetRecentFolder(*host, index, kPlain))
            AddItem(combo, *folder, index);
    AdjustComboDropWidth(combo);
}

void OnFolderComboSelected(CWnd* dialog, int comboId, bool keepFileName, IAudioEffectHost* host)
{
    const HWND combo = FindDlgItem(dialog, comboId);
    if (!combo || !host)
        return;

    const LRESULT item = SendMessageA(combo, CB_GETITEMDATA, SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
    std::string folder;
    if (item >= 0)
        folder = GetRecentFolder(*host, item, kPlain).value_or("");
    else if (item == kProjectFolderItem)
        folder = GetProjectFolder(*host);
    else if (item == kLastFolderItem)
        folder = TakeLastFolder(*host);

    const bool exists = GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (item == kLastFolderItem || !exists)
        SelectItem(combo, -1);

    if (exists)
        OpenFolder(dialog->GetParent(), folder, keepFileName);
    else if (item >= 0)
    {
        UpdateRecentFolder(*host, item, kPlain);
        FillFolderCombo(dialog, comboId, true, host);
    }
}

void SelectFolderInCombo(CWnd* dialog, int comboId, const std::string& folder, IAudioEffectHost* host)
{
    if (!host)
        return;

    host->SendHostMessage(HOST_MSG_ADD_RECENT_FOLDER, nullptr, &kBrowsing, folder.c_str(), 0);
    const HWND combo = FindDlgItem(dialog, comboId);
    for (int index = 0; index < SendMessageA(combo, CB_GETCOUNT, 0, 0); ++index)
        if (WithBackslash(GetComboItemText(combo, index)) == WithBackslash(folder))
            return SelectItem(combo, index);
    SelectItem(combo, -1);
}

void NotifyHostOfPath(const std::string& path, IAudioEffectHost* host)
{
    if (host)
        host->SendHostMessage(HOST_MSG_ADD_RECENT_FOLDER, nullptr, &kPlain, path.c_str(), 0);
}

bool FillPresetFileCombo(CWnd* dialog, int comboId, std::string_view extension, const std::string& folderPath,
                         IAudioEffectHost* host)
{
    const HWND combo = FindDlgItem(dialog, comboId);
    if (!combo)
        return false;

    char folder[kPathBufferSize];
    SafeStrCopy(folder, FitPath(SplitDirAndName(folderPath).Folder()).c_str(), sizeof(folder));
    CreateDirectoryTree(folder);
    if (host)
        host->MapPresetFolder(folder);

    WIN32_FIND_DATAA file{};
    const HANDLE search = FindFirstFileA(MakePathWithExt(folder, "*", extension).c_str(), &file);
    if (search == INVALID_HANDLE_VALUE)
        return false;

    const std::unique_ptr<void, decltype(&FindClose)> closer(search, FindClose);
    const LRESULT countBefore = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    do
    {
        std::string name = SplitDirAndName(file.cFileName).title;
        if (host && host->GetHostFlag(HOST_FLAG_DISPLAY_NAMES))
            name = GetIniDisplayName(JoinPath(folder, file.cFileName), name, true);
        if (!(file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            SendMessageA(combo, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(name.c_str())) == CB_ERR)
            AddItem(combo, name, 0);
    } while (FindNextFileA(search, &file));
    return SendMessageA(combo, CB_GETCOUNT, 0, 0) > countBefore;
}

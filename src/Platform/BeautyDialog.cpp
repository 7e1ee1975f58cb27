#include "Platform/BeautyDialog.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace
{
constexpr int kLargestUnit = 4000;

/// Exactly so many numbers from 0 to `limit`, with commas between them.
template <size_t kCount>
std::optional<std::array<int, kCount>> ReadNumbers(const std::string& path, const char* section, const char* key,
                                                   int limit)
{
    char text[128] = {};
    GetPrivateProfileStringA(section, key, "", text, sizeof(text), path.c_str());
    std::ranges::replace(text, ',', ' ');

    std::istringstream stream(text);
    std::array<int, kCount> numbers{};
    for (int& number : numbers)
        if (!(stream >> number) || number < 0 || number > limit)
            return std::nullopt;
    return numbers;
}

std::optional<COLORREF> ReadColour(const std::string& path, const char* key)
{
    const auto parts = ReadNumbers<3>(path, "Colours", key, 255);
    return parts ? std::optional(RGB(parts->at(0), parts->at(1), parts->at(2))) : std::nullopt;
}
} // namespace

bool CKW_BeautyDialog::BDD_Load(const std::string& folder, const std::string& fileName)
{
    const std::string path = folder + (folder.empty() || folder.ends_with('\\') ? "" : "\\") + fileName;
    if (path.size() >= MAX_PATH || GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return false;

    LoadColours(path);
    LoadSize(path);
    for (const TNamedControl& control : m_controls)
        LoadPlace(path, control);
    return true;
}

void CKW_BeautyDialog::LoadColours(const std::string& path)
{
    if (const auto background = ReadColour(path, "Background"))
    {
        m_background = *background;
        m_backgroundBrush = MakeBrush(m_background);
        m_text = ReadColour(path, "Text");
    }
}

void CKW_BeautyDialog::LoadSize(const std::string& path)
{
    const auto size = ReadNumbers<2>(path, "Dialog", "Size", kLargestUnit);
    if (!size)
        return;

    CRect client(0, 0, size->at(0), size->at(1));
    MapDialogRect(Handle(), &client);
    CRect window = GetWindowRect();
    window.right += client.Width() - GetClientRect().Width();
    window.bottom += client.Height() - GetClientRect().Height();
    MoveWindow(window);
}

void CKW_BeautyDialog::LoadPlace(const std::string& path, const TNamedControl& control)
{
    const auto place = ReadNumbers<4>(path, "Controls", control.name, kLargestUnit);
    if (!place)
        return;

    CRect rect(CPoint(place->at(0), place->at(1)), CSize(place->at(2), place->at(3)));
    MapDialogRect(Handle(), &rect);
    ::MoveWindow(GetDlgItem(control.id), rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
}

LRESULT CKW_BeautyDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool asksColours = message == WM_CTLCOLORDLG || message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN;
    if (!asksColours || !m_backgroundBrush)
        return CDialog::WindowProc(message, wParam, lParam);

    const auto dc = reinterpret_cast<HDC>(wParam);
    SetBkColor(dc, m_background);
    SetTextColor(dc, m_text.value_or(GetSysColor(COLOR_BTNTEXT)));
    return reinterpret_cast<LRESULT>(m_backgroundBrush.Handle());
}

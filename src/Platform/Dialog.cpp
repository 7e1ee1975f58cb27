#include "Platform/Dialog.h"

#include "Platform/Module.h"

#include <vector>

namespace
{
std::vector<HWND> RadioButtonsOfGroup(HWND first)
{
    std::vector<HWND> buttons;
    for (HWND control = first; control; control = GetWindow(control, GW_HWNDNEXT))
    {
        if (control != first && (GetWindowLongA(control, GWL_STYLE) & WS_GROUP))
            break;
        if (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
            buttons.push_back(control);
    }
    return buttons;
}
} // namespace

void CDataExchange::Radio(int firstId, int& index) const
{
    if (m_save)
        index = -1;

    int position = 0;
    for (const HWND button : RadioButtonsOfGroup(GetDlgItem(m_dialog, firstId)))
    {
        if (!m_save)
            SendMessageA(button, BM_SETCHECK, position == index, 0);
        else if (SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED)
            index = position;
        ++position;
    }
}

void CDataExchange::Check(int id, bool& checked) const
{
    if (m_save)
        checked = IsDlgButtonChecked(m_dialog, id) == BST_CHECKED;
    else
        CheckDlgButton(m_dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool CDialog::Create()
{
    return CreateOwnedBy(m_parent);
}

bool CDialog::CreateOwnedBy(HWND owner)
{
    const char* name = MAKEINTRESOURCEA(m_templateId);
    m_result.reset();
    return CreateDialogParamA(FindResourceHandle(name, RT_DIALOG), name, owner, DialogProc,
                              reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;

    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    try
    {
        dialog->SubclassWindow(window);
        return dialog->OnInitDialog();
    }
    catch (const std::exception&)
    {
        dialog->EndDialog(-1);
        return FALSE;
    }
}

int CDialog::DoModal()
{
    const HWND owner = GetAncestor(m_parent ? m_parent : GetActiveWindow(), GA_ROOT);
    if (!CreateOwnedBy(owner))
        return -1;

    const bool ownerWasEnabled = owner && !::EnableWindow(owner, FALSE);
    RunModalLoop();

    // The owner must be enabled before the dialog goes, or Windows activates another program.
    if (ownerWasEnabled)
        ::EnableWindow(owner, TRUE);
    if (owner && GetActiveWindow() == Handle())
        SetActiveWindow(owner);
    DestroyWindow();
    return m_result.value_or(IDCANCEL);
}

void CDialog::RunModalLoop()
{
    if (!m_result)
        ShowWindow(SW_SHOWNORMAL);

    while (!m_result && Handle())
    {
        MSG message{};
        if (GetMessageA(&message, nullptr, 0, 0) <= 0)
        {
            // The request to quit is meant for the host's own loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (!PreTranslateTree(&message))
        {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

void CDialog::EndDialog(int result)
{
    m_result = result;
    // A sent message may have brought us here while the loop waits for a posted one.
    Post(WM_NULL);
}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDialog::OnOK()
{
    UpdateData(true);
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::UpdateData(bool save)
{
    DoDataExchange(CDataExchange(Handle(), save));
}

bool CDialog::OnClicked(UINT id)
{
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
    return id == IDOK || id == IDCANCEL;
}

bool CDialog::PreTranslateMessage(MSG* message)
{
    return IsDialogMessageA(Handle(), message);
}

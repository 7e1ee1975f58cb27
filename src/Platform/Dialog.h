#pragma once

#include "Platform/Window.h"

#include <optional>

/// Moves values between a dialog's controls and its fields, in one direction.
class CDataExchange
{
public:
    CDataExchange(HWND dialog, bool save) : m_dialog(dialog), m_save(save) {}

    /// `index` counts the radio buttons from `firstId` to the end of its group; -1 is none.
    void Radio(int firstId, int& index) const;
    void Check(int id, bool& checked) const;

private:
    HWND m_dialog;
    bool m_save;
};

/// A dialog made from a template of the language library or, failing that, of the module.
class CDialog : public CWnd
{
public:
    CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_parent(SafeHandle(parent)) {}

    /// Creates the dialog modeless. It is hidden unless its template says otherwise.
    bool Create();

    /// Shows the dialog, with its owner disabled, until `EndDialog`, and answers that result; -1 when the dialog
    /// cannot be created. Without a parent the thread's active window is the owner.
    virtual int DoModal();
    void EndDialog(int result);

protected:
    /// The controls exist; true gives the focus to the first of them. This one moves the fields into the controls.
    virtual bool OnInitDialog();
    /// Reads the controls into the fields and ends with `IDOK`.
    virtual void OnOK();
    /// Ends with `IDCANCEL`.
    virtual void OnCancel();

    /// Names each pair of control and field.
    virtual void DoDataExchange(const CDataExchange& /*exchange*/) {}
    /// Reads the controls into the fields (`save`), or the other way round.
    void UpdateData(bool save);

    bool OnClicked(UINT id) override;
    /// Works the keyboard: Tab, the arrows, Return, Escape and the mnemonics.
    bool PreTranslateMessage(MSG* message) override;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool CreateOwnedBy(HWND owner);
    void RunModalLoop();

    UINT m_templateId;
    HWND m_parent;
    std::optional<int> m_result;
};

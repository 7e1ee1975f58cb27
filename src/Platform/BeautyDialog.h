#pragma once

#include "Platform/Dialog.h"
#include "Platform/Gdi.h"

#include <optional>
#include <string>
#include <vector>

/// A dialog that a layout file can skin. The file is an ini file in which every key may be left out:
///
///     [Colours]    Background=r,g,b   Text=r,g,b
///     [Dialog]     Size=width,height
///     [Controls]   NAME=left,top,width,height
///
/// Sizes are in dialog units, so a layout follows the dialog's font as the template does.
class CKW_BeautyDialog : public CDialog
{
public:
    using CDialog::CDialog;

protected:
    /// Gives a control the name by which the layout file knows it.
    void NameControl(const char* name, int id) { m_controls.push_back({name, id}); }

    /// Skins the dialog and places the named controls. False, with the template's look, when there is no such file.
    bool BDD_Load(const std::string& folder, const std::string& fileName);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct TNamedControl
    {
        const char* name;
        int id;
    };

    void LoadColours(const std::string& path);
    void LoadSize(const std::string& path);
    void LoadPlace(const std::string& path, const TNamedControl& control);

    std::vector<TNamedControl> m_controls;
    COLORREF m_background = 0;
    CBrush m_backgroundBrush; ///< None for the system's colours.
    std::optional<COLORREF> m_text;
};

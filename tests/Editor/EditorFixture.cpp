/*
 * Reads and drives the controls of the panel by window messages sent straight to them. Click and
 * Type then pump the window's queue, so that posted messages are handled before the test looks.
 */
#include "EditorFixture.h"

#include "Platform/Window.h"

std::string CEditorFixture::Text(int id) const
{
    return GetWindowString(Item(id));
}

void CEditorFixture::Mouse(int id, UINT message, int x, int y)
{
    SendMessageA(Item(id), message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
}

void CEditorFixture::Click(int id, int x, int y)
{
    Mouse(id, WM_LBUTTONDOWN, x, y);
    Mouse(id, WM_LBUTTONUP, x, y);
    window->Pump();
}

void CEditorFixture::Type(int id, std::string_view text)
{
    SetFocus(Item(id));
    // Selects the whole text, so that the first character replaces it.
    SendMessageA(Item(id), EM_SETSEL, 0, -1);
    for (const char character : text)
        SendMessageA(Item(id), WM_CHAR, character, 1);
    PressKey(Item(id), VK_RETURN);
    window->Pump();
}

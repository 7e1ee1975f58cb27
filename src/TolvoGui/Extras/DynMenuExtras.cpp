#include "TolvoGui/DynMenu.h"

bool CDynMenu::InsertItem(UINT position, UINT flags, UINT_PTR id, const char* text)
{
    return InsertMenuA(Handle(), position, flags | MF_OWNERDRAW, id, Keep(text));
}

bool CDynMenu::ModifyItem(UINT position, UINT flags, UINT_PTR id, const char* text)
{
    return ModifyMenuA(Handle(), position, flags | MF_OWNERDRAW, id, Keep(text));
}

void CDynMenu::CopyFrom(HMENU source)
{
    const int count = source ? GetMenuItemCount(source) : 0;
    for (int position = 0; position < count; ++position)
    {
        char text[256] = "";
        GetMenuStringA(source, position, text, sizeof text, MF_BYPOSITION);
        if (const HMENU submenu = GetSubMenu(source, position))
            AppendItem(MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), text);
        else if (GetMenuState(source, position, MF_BYPOSITION) & MF_SEPARATOR)
            AppendItem(MF_SEPARATOR, 0, "");
        else
            AppendItem(MF_STRING, GetMenuItemID(source, position), text);
    }
}

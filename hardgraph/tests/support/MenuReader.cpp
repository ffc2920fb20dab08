/*
 * Copies a menu's entries, in position order, into plain records; an invalid handle counts as -1
 * entries and gives an empty list.
 */
#include "MenuReader.h"

std::vector<SMenuEntry> ReadMenu(HMENU hMenu)
{
    std::vector<SMenuEntry> entries;
    for (int i = 0; i < GetMenuItemCount(hMenu); ++i)
    {
        wchar_t text[128] = {};
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 127;
        GetMenuItemInfoW(hMenu, i, TRUE, &info);
        const bool bSeparator = (info.fType & MFT_SEPARATOR) != 0;
        // A separator gets id 0 and is never grey, whatever its state.
        entries.push_back(SMenuEntry{bSeparator ? 0u : info.wID, text, !bSeparator && (info.fState & MFS_GRAYED) != 0});
    }
    return entries;
}

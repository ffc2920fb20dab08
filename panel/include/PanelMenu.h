#pragma once
// The control panel's popup menus (the main menu, the tray menu and the mixer page's Rack menu):
// the skinned menu with the panel's pictures and colours, a borrowed font and an extra item
// height of the caller's.
//
// Ownership: as CSkinMenu; the font is the caller's. UI thread only.
#include "SkinMenu.h"

class CPanelMenu : public CSkinMenu
{
public:
    // Makes the popup (hooked) with the panel's look; false when no menu could be made.
    bool Prepare(HFONT hFont, int nExtraHeight);
    // Tracks the menu at the screen point (the chosen command goes to the owner), then frees it.
    void Run(UINT nFlags, int x, int y, CWnd* pOwner);
};

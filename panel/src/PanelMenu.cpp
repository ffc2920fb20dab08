/*
 * Puts the panel's skin on a popup menu and runs it once. Prepare comes first, the caller then
 * adds items, and Run shows the menu and destroys it, so another showing needs Prepare again.
 */
#include "PanelMenu.h"

#include "KitShared.h"

bool CPanelMenu::Prepare(HFONT hFont, int nExtraHeight)
{
    if (!CreatePopup())
        return false;
    const HMODULE hSkin = CKitShared::SkinModule();
    SetBkImage(NULL, hSkin);
    SetRightBkImage(NULL, hSkin);
    SetSelectedImage(NULL, hSkin);
    SetSeparatorImage(NULL, hSkin);
    SetCheckImage(hSkin);
    m_crText = RGB(151, 169, 185);
    m_crSelectedText = RGB(255, 255, 255);
    m_crBorder = RGB(112, 123, 136);
    // Only the handle is kept, so the caller's font must last until Run returns.
    m_hFont = hFont;
    m_nExtraHeight = nExtraHeight;
    return true;
}

void CPanelMenu::Run(UINT nFlags, int x, int y, CWnd* pOwner)
{
    TrackPopupMenu(nFlags, x, y, pOwner);
    DestroyItems();
    DestroyMenu();
}

// The state of one command's user-interface item (a menu item or a control), handed to an
// ON_UPDATE_COMMAND_UI handler so it can enable, check or rename the item.
//
// Menus are updated when they drop down (WM_INITMENUPOPUP reaching a CWnd); a tool strip of
// controls is updated when its owner calls CWnd::UpdateDialogControls (for example at idle).
#pragma once
#include "QxMfcBase.h"

class CCmdTarget;
class CWnd;

class QXMFC_API CCmdUI
{
public:
    CCmdUI();
    virtual ~CCmdUI();

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);      // 0 clear, 1 checked, 2 indeterminate
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);
    // Lets the handler pass the update on to the next command target.
    void ContinueRouting();

    // Asks pTarget's route for a handler; when none exists and bDisableIfNoHndler, the item
    // is disabled. TRUE when a handler took the update.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    UINT m_nID;
    UINT m_nIndex;          // the item's position in m_hMenu
    UINT m_nIndexMax;       // the menu's item count
    HMENU m_hMenu;          // the menu being updated, or NULL for a control
    CWnd* m_pOther;         // the control being updated, or NULL for a menu item
    BOOL m_bEnableChanged;
    BOOL m_bContinueRouting;
};

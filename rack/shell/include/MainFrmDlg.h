#pragma once
// The rack program's main window: the top-level window of dialog template 100 (window class
// "00D52D1506C11402CE1D"), whose skinned controls the main-frame builder makes and whose control
// events it receives. So far it shows the frame as built and closes it: closing gives the
// single-instance mutex back and destroys the window, which ends the program's message loop.
//
// Ownership: the application object creates and deletes this object; the object borrows the UI
// manager the application owns. UI thread only.
#include <UICommonNotify.h>
#include <UIDialogBase.h>

class CMainFrmDlg : public CUIDialogBase, public CUICommonNotify
{
public:
    explicit CMainFrmDlg(CUIManager* pManager);
    ~CMainFrmDlg() override;

    // From now on moves and sizes of the window are the user's.
    void SetPlacementDone() { m_bPlacementDone = TRUE; }
    BOOL IsPlacementDone() const { return m_bPlacementDone; }

    int OnCommandUI(CUIControl* pSender, UINT nType, UINT_PTR wParam, LONG_PTR lParam) override;

protected:
    // Enter and Escape do not end the rack's window.
    void OnOK() override {}
    void OnCancel() override {}

private:
    void CloseFrame();

    BOOL m_bPlacementDone;
};

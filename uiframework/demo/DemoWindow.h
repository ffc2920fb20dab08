#pragma once
// The demonstration window: the standard skinned window with every caption button. Its skin
// button switches between the library's two skin pictures and repaints every skinned window of
// the process; closing it ends the program.
//
// Ownership: the program's main function owns this object; it owns the window's manager, and the
// modeless dialog object from creation until the window's last message (then released here).
#include <Lumarel.h>

class CDemoWindow : public CUICommonBuilder, public CUICommonNotify
{
public:
    CDemoWindow();
    ~CDemoWindow() override;

    bool Create();   // shows the window; false when it could not be made

    void InitUI(CUIManager* pManager) override;
    int OnInitDialogUI() override;
    int OnCommandUI(CUIControl* pSender, UINT nType, UINT_PTR wParam, LONG_PTR lParam) override;
    void PostNcDestroyUI(void* pHost) override;

private:
    void NextSkin();
    void CenterOnWorkArea();

    CUIManager m_manager;
    CWnd* m_pDialog;
    int m_nSkin;
};

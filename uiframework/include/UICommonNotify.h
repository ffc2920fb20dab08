#pragma once
// The standard notify sink: splits a window's event stream into one callback per event and gives
// the caption buttons their usual meaning. Skinned dialogs derive and override what they need.
// The manager is known from the dialog-initialised event on; before it the window callbacks do
// nothing.
#include <QxMfc.h>
#include "IUINotify.h"
#include "LumarelExport.h"

class CUIManager;

class LUMAREL_API CUICommonNotify : public IUINotify
{
public:
    CUICommonNotify();
    CUICommonNotify(const CUICommonNotify& other) = default;
    CUICommonNotify& operator=(const CUICommonNotify& other) = default;
    ~CUICommonNotify() override;

    int Notify(tagUIEvent& event) override;
    virtual int PreTranslateMessageUI(MSG* pMsg);
    virtual int OnInitDialogUI();
    virtual int OnCommandUI(CUIControl* pSender, UINT nType, UINT_PTR wParam, LONG_PTR lParam);
    virtual void OnActivateUI(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    virtual void PostNcDestroyUI(void* pHost);
    virtual int OnCloseUI();
    virtual void OnDestroyUI();
    virtual void OnCtlColorUI(HDC hDC, HWND hWndChild, UINT nCtlColor, HBRUSH hBrush);
    virtual int OnTimerUI(UINT_PTR nIDEvent);
    virtual void OnMinimizeUI();
    virtual int OnMaximizeUI();
    virtual void OnInitControlUI(CUIControl* pControl);

    CUIManager* GetUIManager() const { return m_pManager; }

protected:
    CUIManager* m_pManager;
};

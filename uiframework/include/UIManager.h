#pragma once
// The manager behind one skinned window: owns its control tree (a root CUIDialog) and its tool
// tip, has a builder create the tree, turns window messages into control events (keeping the hot,
// captured and focused controls), paints the tree through a cached DIB section, and passes window
// events and control events to the notify sink.
//
// Ownership: the host program owns the manager (and the borrowed builder and sink); the manager
// owns the tree, the tool tip and its memory DC. A control that is deleted (removed, or its tree
// rebuilt) is forgotten as hot, captured or focused control at once. UI thread only.
//
// The virtual operations keep their order; a program changes all its windows by deriving.
#include <QxMfc.h>
#include "LumarelExport.h"
#include "UIEvent.h"

class CUIControl;
class CUIDialog;
class CUIToolTip;
class IUINotify;
class IUIBuilder;

class LUMAREL_API CUIManager
{
public:
    CUIManager();
    virtual ~CUIManager();

    virtual void Init(HWND hWnd);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnInitDialog();
    virtual void OnDraw(CDC* pDC, const CRect& rcPaint);
    virtual void OnLButtonDown(UINT nFlags, CPoint pt);
    virtual void OnLButtonUp(UINT nFlags, CPoint pt);
    virtual void OnNcLButtonUp(UINT nHitTest, CPoint pt);
    virtual void OnRButtonDown(UINT nFlags, CPoint pt);
    virtual void OnRButtonUp(UINT nFlags, CPoint pt);
    virtual void OnMouseMove(UINT nFlags, CPoint pt);
    virtual void OnMouseLeave();
    virtual void OnMouseHover(UINT nFlags, CPoint pt);
    virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint pt);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    virtual void PostNcDestroy(void* pHost);
    virtual BOOL OnClose();
    virtual void OnDestroy();
    virtual void OnCtlColor(HDC hDC, HWND hWndChild, UINT nCtlColor, HBRUSH hBrush);
    virtual BOOL OnTimer(UINT_PTR nIDEvent);
    virtual void OnMove(int x, int y);
    virtual CRect GetClientRect() const;
    virtual void SetClientRect(const CRect& rc);
    virtual SIZE GetMaxSize() const;
    virtual void SetMaxSize(int cx, int cy);
    virtual SIZE GetMinSize() const;
    virtual void SetMinSize(int cx, int cy);
    virtual void EnableResize(BOOL bEnable);
    virtual void EnableMaximize(BOOL bEnable);
    virtual void EnableMinimize(BOOL bEnable);
    virtual void OnMinimize();
    virtual BOOL OnMaximize();
    virtual void SetUIBuilder(IUIBuilder* pBuilder);
    virtual IUIBuilder* GetUIBuilder() const;
    virtual HWND GetHwnd() const;
    virtual void SetFocus(CUIControl* pControl);
    virtual CUIControl* GetFocus() const;

    void SetNotify(IUINotify* pNotify) { m_pNotify = pNotify; }
    IUINotify* GetNotify() const { return m_pNotify; }
    void SetRootDlg(CUIDialog* pRoot);
    CUIDialog* GetRootDlg() const { return m_pRoot; }
    BOOL IsEnableResize() const { return m_bResize; }
    BOOL IsEnableMaximize() const { return m_bMaximize; }
    BOOL IsEnableMinimize() const { return m_bMinimize; }
    void NeedRepaint(BOOL bNeed) { m_bNeedRepaint = bNeed; }
    BOOL IsNeedRepaint() const { return m_bNeedRepaint; }
    void Invalidate();
    // Invalidates a part of the client area without erasing (nothing without a window).
    void InvalidateRect(const CRect& rc);
    CUIControl* FindControlById(int nID) const;
    int SendNotify(CUIControl* pSender, UINT nType, UINT_PTR wParam, LONG_PTR lParam);
    int SendNotify(tagUIEvent& event);

    CUIControl* GetHotControl() const { return m_pHot; }
    CUIControl* GetCapturedControl() const { return m_pCaptured; }
    CUIToolTip* GetToolTip() const { return m_pToolTip; }
    BOOL IsToolTipShown() const { return m_bToolTipShown; }
    // Called by a control's destructor: a deleted control is no longer hot, captured or focused.
    void ForgetControl(const CUIControl* pControl);

    // The call that asks the system for hover and leave messages (::TrackMouseEvent). A test puts
    // a stand-in here that answers as another Windows version does; NULL restores the system's.
    // Answers the previous one. Every manager of the process uses it.
    typedef BOOL(WINAPI* TrackMouseEventFn)(LPTRACKMOUSEEVENT);
    static TrackMouseEventFn SetTrackMouseEventFn(TrackMouseEventFn pfn);

private:
    CUIManager(const CUIManager&) = delete;
    CUIManager& operator=(const CUIManager&) = delete;

    void Deinit();
    void FreeMemoryBitmap();
    bool RebuildMemoryBitmap(CDC* pDC, const CRect& rcClient);
    tagUIEvent MouseEvent(int nType, CUIControl* pSender, CPoint pt) const;
    int NotifyWindowEvent(UINT nType, UINT_PTR wParam, LONG_PTR lParam);
    void ArmMouseTracking(CPoint pt);
    void ShowToolTipFor(CUIControl* pControl);
    void HideToolTip();
    static void ResizeWindow(HWND hWnd, const CRect& rc);

    HWND m_hWnd;
    IUINotify* m_pNotify;
    IUIBuilder* m_pBuilder;
    CUIDialog* m_pRoot;
    CUIToolTip* m_pToolTip;
    CRect m_rcClient;
    SIZE m_maxSize;
    SIZE m_minSize;
    BOOL m_bResize;
    BOOL m_bMaximize;
    BOOL m_bMinimize;
    BOOL m_bNeedRepaint;
    BOOL m_bMouseTracking;
    TRACKMOUSEEVENT m_trackMouse;
    int m_xLast;
    int m_yLast;
    CUIControl* m_pCaptured;
    CUIControl* m_pFocused;
    CUIControl* m_pHot;
    BOOL m_bToolTipShown;
    CString m_strToolTip;   // the shown tip's text: the tool tip window reads it while it shows
    BITMAPINFO m_bmpInfo;
    HBITMAP m_hBitmap;
    CDC m_memDC;
    HGDIOBJ m_hOldBitmap;
    bool* m_pDeathFlag;     // raised by the destructor while a handler calls out (see LifeGuard)
    int m_nClicksInHand;    // button-up handlers running: a menu the click opens loops inside one
};

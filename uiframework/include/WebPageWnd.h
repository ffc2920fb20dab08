#pragma once
// A child window that owns one web view of the engine: the view paints off-screen into a 32-bit
// buffer that the window copies to the screen when a 20 ms timer finds the view changed, and the
// window's mouse, wheel, context-menu, key and focus messages go to the view.
//
// Ownership: the view is created in WM_CREATE and destroyed in WM_DESTROY; the memory DC and the
// DIB section are the window object's and go with it. UI thread only.
#include <QxMfc.h>
#include <wke.h>
#include "LumarelExport.h"

class LUMAREL_API CWebPageWnd : public CWnd
{
public:
    CWebPageWnd();
    ~CWebPageWnd() override;

    // WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN are always added to dwStyle.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = NULL) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    wke::IWebView* GetWebView() const { return m_pWebView; }

    // The view's key flag word for a key message's lParam: 0x4000 when the key was already down
    // (bit 30), 0x100 for an extended key (bit 24).
    static UINT KeyFlags(LPARAM lParam);
    // The MK_ button and modifier flags of a mouse message's wParam (its low five bits).
    static UINT MouseFlags(WPARAM wParam);

    static const UINT_PTR kRepaintTimer = 1;
    static const UINT kRepaintMs = 20;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPaint();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnImeStartComposition(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Mouse buttons and moves; TRUE when the view handled the message.
    BOOL ForwardMouse(UINT message, WPARAM wParam, LPARAM lParam);
    static WPARAM CurrentMouseFlags();
    void EnsurePixelBuffer();

    wke::IWebView* m_pWebView;
    void* m_pPixels;        // into m_hDib; null when it must be recreated
    CDC m_memDC;
    int m_nWidth;
    int m_nHeight;
    HBITMAP m_hDib;
    HGDIOBJ m_hOldBitmap;   // what m_memDC held before the first DIB
};

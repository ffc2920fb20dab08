// A tool-tip control: the small window that names a tool (a control or a rectangle of a window)
// when the mouse rests on it. The owner relays its mouse messages with RelayEvent (from its
// PreTranslateMessage), or uses a tracking tip that it shows and moves itself
// (AddTool with TTF_TRACK, then TrackPosition and TrackActivate).
//
// Texts: the control keeps its own copy of each tool's text.
#pragma once
#include "CWnd.h"
#include <commctrl.h>

class QXMFC_API CToolTipCtrl : public CWnd
{
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    CToolTipCtrl();

    // A top-most popup owned by pParentWnd; dwStyle adds TTS_ALWAYSTIP, TTS_NOPREFIX, TTS_BALLOON...
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);

    // A tool: the window pWnd itself when nIDTool is 0 and lpRectTool NULL, else the rectangle
    // lpRectTool of pWnd with id nIDTool. nFlags adds TTF_ flags (TTF_TRACK | TTF_ABSOLUTE for a
    // tracking tip).
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = NULL, UINT_PTR nIDTool = 0,
                 UINT nFlags = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    BOOL GetToolInfo(TOOLINFO& toolInfo, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    void SetToolInfo(LPTOOLINFO lpToolInfo);
    int GetToolCount() const;

    void Activate(BOOL bActivate);
    void SetDelayTime(UINT nDelay);   // the initial delay; the others follow from it
    void SetDelayTime(DWORD dwDuration, int iTime);   // TTDT_INITIAL, TTDT_AUTOPOP, TTDT_RESHOW
    int GetDelayTime(DWORD dwDuration) const;
    int SetMaxTipWidth(int iWidth);
    void RelayEvent(LPMSG lpMsg);
    void Pop();

    // Tracking tips: shown at a screen point while activated, whatever the mouse does.
    void TrackPosition(int x, int y);
    void TrackActivate(BOOL bActivate, CWnd* pWnd, UINT_PTR nIDTool = 0);

private:
    static TOOLINFO MakeToolInfo(CWnd* pWnd, UINT_PTR nIDTool);
};

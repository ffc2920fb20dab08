#pragma once
// A clickable text that opens itself with the shell (an address, usually): green under the
// mouse, blue after, the hand cursor over it. Create it with SS_NOTIFY so it sees the mouse.
// The owner sets the colour and the font description directly (rebuild m_font after changing
// m_lf). It draws no background of its own: give it the parent's painted background
// (m_pParentBkDC, borrowed) and it shows the part under it, as the kit's other controls do.
#include "QxMfc.h"

#include "ParentBkCopy.h"
#include "TestHook.h"

class CLinkStatic : public CStatic
{
public:
    typedef HINSTANCE(WINAPI* PFN_SHELL_EXECUTE)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);

    CLinkStatic();

    COLORREF m_crText;
    LOGFONT m_lf;
    CFont m_font;
    CDC* m_pParentBkDC;   // borrowed; none: what lies under the text is left as it is

    // How a click opens the text (the shell's ShellExecuteW); tests put a recorder here.
    static CTestHook<PFN_SHELL_EXECUTE> s_pfnShellExecute;

protected:
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseHover(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void Recolor(COLORREF crText);

    BOOL m_bHovering;
    CParentBkCopy m_bk;
};

/*
 * Drives the comctl32 tool tip window, turning calls into messages for the control. Calls that
 * name a tool by window and id build its record in MakeToolInfo, and the control finds the tool by
 * that pair, so later calls must repeat the pair given to AddTool. Create has to succeed first,
 * since the messages go to its window.
 */
#include "CToolTipCtrl.h"
#include "AfxHelpers.h"
#include <vector>

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

namespace
{
// The longest text GetText reads; tool tips are short.
const int kMaxTipText = 1024;
}

CToolTipCtrl::CToolTipCtrl() {}

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    AfxInitCommonControls();
    return CWnd::CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSW, NULL, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, pParentWnd != NULL ? pParentWnd->GetSafeHwnd() : NULL, NULL);
}

// Id 0 means the window as a whole: uId then carries the window's own handle, marked by
// TTF_IDISHWND. Another id goes in as given and is looked up within pWnd.
TOOLINFO CToolTipCtrl::MakeToolInfo(CWnd* pWnd, UINT_PTR nIDTool)
{
    // The size of the version-1 record: every comctl32 accepts it.
    TOOLINFO info = {};
    info.cbSize = TTTOOLINFOW_V1_SIZE;
    info.hwnd = pWnd != NULL ? pWnd->GetSafeHwnd() : NULL;
    if (nIDTool == 0)
    {
        info.uFlags = TTF_IDISHWND;
        info.uId = (UINT_PTR)info.hwnd;
    }
    else
    {
        info.uId = nIDTool;
    }
    return info;
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool, UINT nFlags)
{
    TOOLINFO info = MakeToolInfo(pWnd, nIDTool);
    // The flags are added, not assigned, or TTF_IDISHWND from MakeToolInfo would be lost.
    info.uFlags |= nFlags;
    // A non-zero id without a rectangle keeps the empty one and gets no TTF_SUBCLASS here.
    if (lpRectTool != NULL)
        info.rect = *lpRectTool;
    else if (nIDTool == 0)
        info.uFlags |= TTF_SUBCLASS;   // the whole window: the control watches its mouse itself
    info.lpszText = (LPWSTR)lpszText;
    return (BOOL)::SendMessageW(m_hWnd, TTM_ADDTOOLW, 0, (LPARAM)&info);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO info = MakeToolInfo(pWnd, nIDTool);
    ::SendMessageW(m_hWnd, TTM_DELTOOLW, 0, (LPARAM)&info);
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO info = MakeToolInfo(pWnd, nIDTool);
    info.lpszText = (LPWSTR)lpszText;
    ::SendMessageW(m_hWnd, TTM_UPDATETIPTEXTW, 0, (LPARAM)&info);
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const
{
    // One element more than the count sent, all zero, so str ends up empty if the control writes
    // nothing.
    std::vector<wchar_t> buffer(kMaxTipText + 1, 0);
    TOOLINFO info = MakeToolInfo(pWnd, nIDTool);
    info.lpszText = buffer.data();
    ::SendMessageW(m_hWnd, TTM_GETTEXTW, (WPARAM)kMaxTipText, (LPARAM)&info);
    str = buffer.data();
}

BOOL CToolTipCtrl::GetToolInfo(TOOLINFO& toolInfo, CWnd* pWnd, UINT_PTR nIDTool) const
{
    toolInfo = MakeToolInfo(pWnd, nIDTool);
    toolInfo.lpszText = NULL;   // the text is read with GetText
    return (BOOL)::SendMessageW(m_hWnd, TTM_GETTOOLINFOW, 0, (LPARAM)&toolInfo);
}

void CToolTipCtrl::SetToolInfo(LPTOOLINFO lpToolInfo) { ::SendMessageW(m_hWnd, TTM_SETTOOLINFOW, 0, (LPARAM)lpToolInfo); }
int CToolTipCtrl::GetToolCount() const { return (int)::SendMessageW(m_hWnd, TTM_GETTOOLCOUNT, 0, 0); }
void CToolTipCtrl::Activate(BOOL bActivate) { ::SendMessageW(m_hWnd, TTM_ACTIVATE, bActivate, 0); }
// TTDT_AUTOMATIC scales all the delays from one value: 500 gives 500 ms initial, 5000 showing and
// 100 between tools.
void CToolTipCtrl::SetDelayTime(UINT nDelay) { ::SendMessageW(m_hWnd, TTM_SETDELAYTIME, TTDT_AUTOMATIC, nDelay); }

// dwDuration is a TTDT_ selector, not a time. The time travels in 16 bits, so 65536 would arrive
// as 0.
void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime)
{
    ::SendMessageW(m_hWnd, TTM_SETDELAYTIME, dwDuration, MAKELPARAM(iTime, 0));
}

int CToolTipCtrl::GetDelayTime(DWORD dwDuration) const
{
    return (int)::SendMessageW(m_hWnd, TTM_GETDELAYTIME, dwDuration, 0);
}

int CToolTipCtrl::SetMaxTipWidth(int iWidth) { return (int)::SendMessageW(m_hWnd, TTM_SETMAXTIPWIDTH, 0, iWidth); }
void CToolTipCtrl::RelayEvent(LPMSG lpMsg) { ::SendMessageW(m_hWnd, TTM_RELAYEVENT, 0, (LPARAM)lpMsg); }
void CToolTipCtrl::Pop() { ::SendMessageW(m_hWnd, TTM_POP, 0, 0); }
void CToolTipCtrl::TrackPosition(int x, int y) { ::SendMessageW(m_hWnd, TTM_TRACKPOSITION, 0, MAKELPARAM(x, y)); }

void CToolTipCtrl::TrackActivate(BOOL bActivate, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO info = MakeToolInfo(pWnd, nIDTool);
    ::SendMessageW(m_hWnd, TTM_TRACKACTIVATE, bActivate, (LPARAM)&info);
}

/*
 * Turns the framework's events into calls of separate handlers and supplies their default
 * behaviour. Notify unpacks wParam and lParam according to the event type; clicks, tab changes,
 * commands and close requests go through OnCommandUI, which acts on clicks of the caption buttons.
 * The manager arrives with the dialog's init event, and until then closing, minimizing and
 * maximizing do nothing.
 */
#include "UICommonNotify.h"
#include "UICommonBuilder.h"
#include "UIControl.h"
#include "UIManager.h"

CUICommonNotify::CUICommonNotify() : m_pManager(NULL)
{
}

CUICommonNotify::~CUICommonNotify() = default;

int CUICommonNotify::Notify(tagUIEvent& event)
{
    switch (event.Type) {
    case UIEVENT_CLICK:
        return OnCommandUI(event.pSender, UIEVENT_CLICK, 0, 0);
    case UIEVENT_INITCONTROL:
        OnInitControlUI(event.pSender);
        return 1;
    case UIEVENT_TABCHANGED:
        return OnCommandUI(event.pSender, UIEVENT_TABCHANGED, event.wParam, event.lParam);
    case UIEVENT_COMMAND:
        return OnCommandUI(NULL, UIEVENT_COMMAND, event.wParam, event.lParam);
    case UIEVENT_INITDIALOG:
        // Stored before OnInitDialogUI is called, so that handler can already use the manager.
        m_pManager = reinterpret_cast<CUIManager*>(event.wParam);
        return OnInitDialogUI();
    case UIEVENT_PRETRANSLATE:
        return PreTranslateMessageUI(reinterpret_cast<MSG*>(event.lParam));
    case UIEVENT_CLOSE:
        return OnCommandUI(NULL, UIEVENT_CLOSE, event.wParam, event.lParam);
    case UIEVENT_DESTROY:
        OnDestroyUI();
        return 1;
    case UIEVENT_POSTNCDESTROY:
        PostNcDestroyUI(reinterpret_cast<void*>(event.wParam));
        return 1;
    case UIEVENT_ACTIVATE:
        // wParam packs two values: the activation state in the low word and the minimized flag in
        // the high word.
        OnActivateUI(LOWORD(event.wParam), reinterpret_cast<CWnd*>(event.lParam), HIWORD(event.wParam));
        return 1;
    case UIEVENT_CTLCOLOR:
        OnCtlColorUI(reinterpret_cast<HDC>(event.wParam), event.hWndChild, UINT(event.lParam), event.hBrush);
        return 1;
    case UIEVENT_TIMER:
        return OnTimerUI(UINT_PTR(event.lParam));
    // An event type not listed here is reported as unhandled with 0.
    default:
        return 0;
    }
}

int CUICommonNotify::PreTranslateMessageUI(MSG* /*pMsg*/)
{
    return 0;
}

int CUICommonNotify::OnInitDialogUI()
{
    return 1;
}

int CUICommonNotify::OnCommandUI(CUIControl* pSender, UINT nType, UINT_PTR /*wParam*/, LONG_PTR /*lParam*/)
{
    // Tab changes, commands and close requests stop here with 0; the last two also arrive without
    // a sender, whose ID is needed below.
    if (nType != UIEVENT_CLICK || !pSender)
        return 0;
    switch (pSender->GetID()) {
    case UIID_CLOSE:
        return OnCloseUI();
    case UIID_MAXRESTORE:
        // The result of OnMaximizeUI is dropped: the click counts as handled even if there is no
        // manager.
        OnMaximizeUI();
        return 1;
    case UIID_MINIMIZE:
        OnMinimizeUI();
        return 1;
    default:
        return 0;
    }
}

void CUICommonNotify::OnActivateUI(UINT, CWnd*, BOOL) {}
void CUICommonNotify::PostNcDestroyUI(void*) {}
void CUICommonNotify::OnDestroyUI() {}
void CUICommonNotify::OnCtlColorUI(HDC, HWND, UINT, HBRUSH) {}
void CUICommonNotify::OnInitControlUI(CUIControl*) {}

int CUICommonNotify::OnCloseUI()
{
    // Asks the window to close through WM_CLOSE, so its own close handling runs, and SendMessageW
    // returns only after that. The answer is 1 even when there is no window.
    if (m_pManager && m_pManager->GetHwnd())
        ::SendMessageW(m_pManager->GetHwnd(), WM_CLOSE, 0, 0);
    return 1;
}

int CUICommonNotify::OnTimerUI(UINT_PTR /*nIDEvent*/)
{
    return 0;
}

void CUICommonNotify::OnMinimizeUI()
{
    if (m_pManager)
        m_pManager->OnMinimize();
}

int CUICommonNotify::OnMaximizeUI()
{
    return m_pManager ? m_pManager->OnMaximize() : 0;
}

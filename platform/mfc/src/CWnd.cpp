// CWnd: the window map, creation, message dispatch, routing and modal loops. The thin members
// over the Windows API and the default handlers are in CWndMembers.cpp.
#include "CWnd.h"
#include "CDC.h"
#include "CCmdUI.h"
#include "COleControlSite.h"
#include "CMenu.h"
#include "CWinApp.h"
#include "CWindowMap.h"
#include "ModalLoop.h"
#include "ReaderWriterLock.h"
#include "CWindowCreateHook.h"
#include "CUserException.h"
#include <set>
#include <string>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

namespace
{
// The message each thread is handling now, for Default(); nested sends save and restore it.
thread_local MSG t_msgCur = {};

// The map stores handlers of differing signatures under one member pointer type. F must be the
// exact type the handler was declared with, which the entry's nSig tells; a wrong F passes wrong
// arguments.
template <typename F>
F Handler(const AFX_MSGMAP_ENTRY* pEntry)
{
    return reinterpret_cast<F>(static_cast<AFX_PMSGW>(pEntry->pfn));
}

// The colour messages are seven consecutive numbers, so a range test is enough, and the distance
// from WM_CTLCOLORMSGBOX gives the control type, 0 to 6.
bool IsColorMessage(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }
} // namespace

LRESULT AFXAPI AfxAnswerAfterException(const MSG* pMsg)
{
    // -1 for WM_CREATE and FALSE for WM_NCCREATE make CreateWindowExW fail, so a half-built window
    // does not survive an exception in its handler.
    if (pMsg->message == WM_CREATE || pMsg->message == WM_NCCREATE)
        return pMsg->message == WM_CREATE ? -1 : FALSE;
    // An area left invalid would bring WM_PAINT back at once, and the same exception with it.
    if (pMsg->message == WM_PAINT)
        ::ValidateRect(pMsg->hwnd, NULL);
    return 0;
}

LRESULT AFXAPI AfxProcessWndProcException(CException* e, const MSG* pMsg)
{
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL)
        return pThread->ProcessWndProcException(e, pMsg);
    // A thread without a framework thread object has nobody to show the error to.
    wchar_t szError[256];
    // e is NULL when something other than a CException was thrown.
    if (e == NULL || !e->GetErrorMessage(szError, 256))
        lstrcpynW(szError, L"unknown", 256);
    AfxTrace(L"Exception in a handler of message 0x%04X: %s\n", pMsg->message, szError);
    return AfxAnswerAfterException(pMsg);
}

// ---------------------------------------------------------------------------------------------
// The window map

CWnd::CWnd() : m_hWnd(NULL), m_pfnSuper(NULL), m_nFlags(0), m_nModalResult(-1), m_pCtrlSite(NULL) {}

CWnd::~CWnd()
{
    // Only the owner destroys the window; a temporary object's handle is not in the permanent map
    // under its name. WM_NCDESTROY then runs FinishNcDestroy, which detaches, so m_hWnd is usually
    // NULL at the next test. A derived PostNcDestroy that deletes the object is out of reach here,
    // so there is no second delete.
    if (m_hWnd != NULL && CWindowMap::Instance().LookupPermanent(m_hWnd) == this)
    {
        // Destroyed while its window lives: the window goes too (the derived part is gone, so
        // only CWnd's own handlers run).
        ::DestroyWindow(m_hWnd);
    }
    if (m_hWnd != NULL)
        Detach();
    delete m_pCtrlSite;
}

CWnd* PASCAL CWnd::FromHandle(HWND hWnd)
{
    if (hWnd == NULL)
        return NULL;
    // A temporary object is good for use at once, not for keeping: DeleteTempMap, called from the
    // thread's idle work, deletes it. Code that needs to know whether a real object owns the
    // window uses FromHandlePermanent.
    CWnd* pWnd = CWindowMap::Instance().LookupPermanent(hWnd);
    return pWnd != NULL ? pWnd : CWindowMap::Instance().Temporary(hWnd);
}

CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd)
{
    return hWnd != NULL ? CWindowMap::Instance().LookupPermanent(hWnd) : NULL;
}

void PASCAL CWnd::DeleteTempMap() { CWindowMap::Instance().DeleteTemporaries(); }

BOOL CWnd::Attach(HWND hWndNew)
{
    // AddPermanent comes last because it changes the map; the tests before it must not leave an
    // entry behind. Together they keep one object per window and one window per object.
    if (hWndNew == NULL || m_hWnd != NULL || !CWindowMap::Instance().AddPermanent(hWndNew, this))
        return FALSE;
    m_hWnd = hWndNew;
    return TRUE;
}

HWND CWnd::Detach()
{
    // Breaks the link between object and handle only. The window lives on, and its window
    // procedure is not put back; UnsubclassWindow does that.
    HWND hWnd = m_hWnd;
    if (hWnd != NULL)
        CWindowMap::Instance().RemovePermanent(hWnd, this);
    m_hWnd = NULL;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // Checked up front because AttachAndSubclass calls PreSubclassWindow and swaps the window
    // procedure without looking at the result of Attach. Another thread may still take the window
    // in between, hence the comparison at the end.
    if (hWnd == NULL || m_hWnd != NULL || CWindowMap::Instance().LookupPermanent(hWnd) != NULL)
        return FALSE;
    CWindowCreateHook::AttachAndSubclass(this, hWnd);
    return m_hWnd == hWnd;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hWndControl = pParent != NULL ? ::GetDlgItem(pParent->m_hWnd, (int)nID) : NULL;
    return hWndControl != NULL && SubclassWindow(hWndControl);
}

HWND CWnd::UnsubclassWindow()
{
    if (m_hWnd == NULL)
        return NULL;
    // The old procedure is put back only while AfxWndProc is the outermost one. If other code has
    // subclassed the window since, writing m_pfnSuper would cut that code out of the chain;
    // AfxWndProc then stays in place and hands the ownerless window's messages to DefWindowProcW.
    if (m_pfnSuper != NULL && (WNDPROC)::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC) == &AfxWndProc)
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
    m_pfnSuper = NULL;
    return Detach();
}

void AFXAPI AfxGetWindowMapCounts(INT_PTR* pnPermanent, INT_PTR* pnTemporary)
{
    // The permanent count covers the process, the temporary count just the calling thread. Either
    // pointer may be NULL.
    if (pnPermanent != NULL)
        *pnPermanent = CWindowMap::Instance().PermanentCount();
    if (pnTemporary != NULL)
        *pnTemporary = CWindowMap::Instance().TemporaryCount();
}

// ---------------------------------------------------------------------------------------------
// Creation and destruction

void PASCAL CWnd::HookWindowCreate(CWnd* pWnd) { CWindowCreateHook::Hook(pWnd); }
BOOL PASCAL CWnd::UnhookWindowCreate() { return CWindowCreateHook::Unhook(); }

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    // An object that has a window is refused without PostNcDestroy, since that may delete the
    // object while its window is alive.
    if (m_hWnd != NULL)
        return FALSE;
    CREATESTRUCT cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    // PreCreateWindow may change any field of cs, so the call below reads from cs and not from the
    // parameters. FALSE cancels the creation, and PostNcDestroy runs so that an object that
    // deletes itself there is not leaked.
    if (!PreCreateWindow(cs))
    {
        PostNcDestroy();
        return FALSE;
    }
    // Must come right before the creation call: the hook binds this object to the next window the
    // thread makes.
    HookWindowCreate(this);
    HWND hWnd = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // When the window never came to be, WM_NCDESTROY never ran: clean up as it would have.
    if (!UnhookWindowCreate())
        PostNcDestroy();
    // Only the local is read, as the object may be gone. If OnCreate returned -1, the window was
    // attached and WM_NCDESTROY already ran PostNcDestroy; UnhookWindowCreate then answers TRUE
    // and the clean-up is not done twice.
    return hWnd != NULL;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // Turns edges into a size: left 10, top 20, right 110, bottom 70 gives 100 by 50. The ID
    // travels in the menu parameter, which Windows reads as the control ID for a child window and
    // as a menu handle for others.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd != NULL ? pParentWnd->m_hWnd : NULL,
                    (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext)
{
    // WS_CHILD is forced, so a parent is required. pContext arrives in OnCreate as lpCreateParams.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, (LPVOID)pContext);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // A window without a class name gets a registered one. An override that wants this default
    // calls the base or fills in lpszClass itself.
    if (cs.lpszClass == NULL)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(NULL, IDC_ARROW));
    return TRUE;
}

void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}

BOOL CWnd::DestroyWindow()
{
    // The handle and the ownership are read beforehand, because the object may not exist after the
    // call. A permanent object has its m_hWnd cleared by FinishNcDestroy; for a temporary one no
    // such handler runs, so it is cleared here.
    HWND hWnd = m_hWnd;
    if (hWnd == NULL)
        return FALSE;
    bool bPermanent = CWindowMap::Instance().LookupPermanent(hWnd) == this;
    // A permanent object may be deleted by its own PostNcDestroy inside this call.
    BOOL bResult = ::DestroyWindow(hWnd);
    if (!bPermanent)
        m_hWnd = NULL;
    return bResult;
}

void CWnd::OnNcDestroy() { FinishNcDestroy(TRUE); }

void CWnd::FinishNcDestroy(BOOL bPassOn)
{
    // The order matters. The thread's pointers to this window go first, so nothing finds it
    // through GetMainWnd any more. Default needs m_pfnSuper and m_hWnd, which UnsubclassWindow
    // clears, so it comes before that. PostNcDestroy is last because the object may delete itself
    // there.
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL && pThread->m_pMainWnd == this)
    {
        // The program ends with its main window (a library's windows never end the program).
        if (pThread == AfxGetApp() && !AfxGetModuleState()->m_bDLL)
            ::PostQuitMessage(0);
        pThread->m_pMainWnd = NULL;
    }
    if (pThread != NULL && pThread->m_pActiveWnd == this)
        pThread->m_pActiveWnd = NULL;
    // A window destroyed inside its own modal loop ends that loop with IDABORT; otherwise the flag
    // would keep it waiting.
    if (m_nFlags & WF_CONTINUEMODAL)
        EndModalLoop(IDABORT);
    if (bPassOn)
        Default();   // the window's own procedure frees what it holds
    UnsubclassWindow();
    PostNcDestroy();   // may delete this
}

// ---------------------------------------------------------------------------------------------
// Message dispatch

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Windows calls this on the window's thread for every subclassed window. A window that has
    // lost its object, after Detach for instance, gets the system's default handling.
    CWnd* pWnd = CWindowMap::Instance().LookupPermanent(hWnd);
    if (pWnd == NULL)
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    // What another thread sends while a box or a wait holds this thread may have to wait for it.
    LRESULT lPutOff = 0;
    // When either call takes the message, lPutOff is the answer and the object's handlers do not
    // run for it now. InSendMessage limits the second case to messages sent by another thread.
    if (CModalLoop::DeliverPutOff(hWnd, message, wParam, lParam, &lPutOff) ||
        (CModalLoop::IsRunning() && ::InSendMessage() && CModalLoop::PutOffSent(hWnd, message, wParam, lParam, &lPutOff)))
        return lPutOff;
    if (message == WM_WINDOWPOSCHANGED && (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW) != 0 &&
        CModalLoop::IsBoxUp())
        CModalLoop::HoldShownWindow(hWnd);

    // A handler may send further messages and come back here. Without the copy, a later Default()
    // in the outer handler would pass on the inner message's parameters. No exception leaves the
    // try block below unhandled, so the restore at the end is reached.
    MSG msgSaved = t_msgCur;
    t_msgCur.hwnd = hWnd;
    t_msgCur.message = message;
    t_msgCur.wParam = wParam;
    t_msgCur.lParam = lParam;
    LRESULT lResult = 0;
    // An exception must not travel on into the system code that called this procedure. Framework
    // exceptions are thrown as pointers, so the catch also has to release them with Delete.
    try
    {
        lResult = pWnd->WindowProc(message, wParam, lParam);   // pWnd may be gone after this
    }
    catch (CException* e)
    {
        lResult = AfxProcessWndProcException(e, &t_msgCur);
        e->Delete();
    }
    catch (...)
    {
        lResult = AfxProcessWndProcException(NULL, &t_msgCur);
    }
    // The handle is looked up again because pWnd may have been deleted. If the base OnNcDestroy
    // ran, the entry is gone and nothing more happens.
    if (message == WM_NCDESTROY)
    {
        // A handler that mapped WM_NCDESTROY without calling the base: finish the teardown.
        if (CWnd* pLeft = CWindowMap::Instance().LookupPermanent(hWnd))
            pLeft->FinishNcDestroy(FALSE);
    }
    t_msgCur = msgSaved;
    return lResult;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pCtrlSite != NULL)
        OnControlContainerMessage(message, lParam);
    LRESULT lResult = 0;
    // FALSE from OnWndMsg means that nobody handled the message; the original window procedure
    // then gets it.
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // m_pfnSuper is the procedure the window had before AfxWndProc took its place, such as that of
    // a system edit control. CallWindowProcW is needed since SetWindowLongPtrW may return a
    // special handle in place of a plain function address.
    if (m_pfnSuper != NULL)
        return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Uses the parameters as they arrived, so a handler that changed its own arguments has no
    // effect on what the default procedure sees. It is meant for use inside a handler, on the
    // window's thread.
    return DefWindowProc(t_msgCur.message, t_msgCur.wParam, t_msgCur.lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message)
    {
    case WM_COMMAND:
        // An unhandled command leaves at once for the default procedure; a map entry for
        // WM_COMMAND itself is not looked up. The same holds for WM_NOTIFY below.
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 1;
        return TRUE;
    case WM_NOTIFY:
    {
        LRESULT lResult = 0;
        if (!OnNotify(wParam, lParam, &lResult))
            return FALSE;
        *pResult = lResult;
        return TRUE;
    }
    case WM_INITMENUPOPUP:
        // A nonzero high word marks the window's system menu, whose items are not program
        // commands.
        if (!HIWORD(lParam))
            UpdateMenuCommands((HMENU)wParam);
        break;
    case WM_DRAWITEM:
    {
        const DRAWITEMSTRUCT* pDraw = (const DRAWITEMSTRUCT*)lParam;
        // For a menu item, hwndItem holds a menu handle and must not be looked up as a window.
        if (pDraw->CtlType != ODT_MENU && ReflectToChild(pDraw->hwndItem, message, wParam, lParam, pResult))
            return TRUE;
        break;
    }
    case WM_MEASUREITEM:
    {
        const MEASUREITEMSTRUCT* pMeasure = (const MEASUREITEMSTRUCT*)lParam;
        // MEASUREITEMSTRUCT carries no window handle, so the control is found by its ID.
        if (pMeasure->CtlType != ODT_MENU &&
            ReflectToChild(::GetDlgItem(m_hWnd, (int)pMeasure->CtlID), message, wParam, lParam, pResult))
            return TRUE;
        break;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        // lParam is zero for the window's own scroll bars; only a separate scroll bar control can
        // be asked to handle its own message.
        if (lParam != 0 && ReflectToChild((HWND)lParam, message, wParam, lParam, pResult))
            return TRUE;
        break;
    default:
        if (IsColorMessage(message))
            return OnColorMessage(message, wParam, lParam, pResult);
        break;
    }
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(message, 0, 0);
    if (pEntry == NULL)
        return FALSE;
    *pResult = DispatchWindowMessage(pEntry, message, wParam, lParam);
    return TRUE;
}

BOOL CWnd::OnColorMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    HWND hWndControl = (HWND)lParam;
    // The control gets the first say, then this window's WM_CTLCOLOR entry, which serves all seven
    // colour messages. The handler's third argument tells them apart: WM_CTLCOLOREDIT less
    // WM_CTLCOLORMSGBOX is 1, the value of CTLCOLOR_EDIT.
    if (ReflectToChild(hWndControl, message, wParam, lParam, pResult))
        return TRUE;
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(WM_CTLCOLOR, 0, 0);
    if (pEntry == NULL)
        return FALSE;
    auto pfn = Handler<HBRUSH (CWnd::*)(CDC*, CWnd*, UINT)>(pEntry);
    *pResult = (LRESULT)(this->*pfn)(CDC::FromHandle((HDC)wParam), CWnd::FromHandle(hWndControl),
                                     message - WM_CTLCOLORMSGBOX);
    return TRUE;
}

LRESULT CWnd::DispatchWindowMessage(const AFX_MSGMAP_ENTRY* pEntry, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Coordinates are signed 16-bit values, negative on a monitor left of or above the primary
    // one. An lParam of 0x0014FFF6 gives x = -10 and y = 20; without the cast to short, x would be
    // 65526.
    CPoint point((int)(short)LOWORD(lParam), (int)(short)HIWORD(lParam));
    switch (pEntry->nSig)
    {
    case AfxSig_v_v:
        (this->*Handler<void (CWnd::*)()>(pEntry))();
        return 0;
    case AfxSig_i_CREATE:
        return (this->*Handler<int (CWnd::*)(LPCREATESTRUCT)>(pEntry))((LPCREATESTRUCT)lParam);
    case AfxSig_b_DC:
        return (this->*Handler<BOOL (CWnd::*)(CDC*)>(pEntry))(CDC::FromHandle((HDC)wParam));
    // Sizes are taken unsigned, unlike the coordinates in point.
    case AfxSig_v_u_i_i:
        (this->*Handler<void (CWnd::*)(UINT, int, int)>(pEntry))((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case AfxSig_v_i_i:
        (this->*Handler<void (CWnd::*)(int, int)>(pEntry))(point.x, point.y);
        return 0;
    case AfxSig_v_u_pt:
        (this->*Handler<void (CWnd::*)(UINT, CPoint)>(pEntry))((UINT)wParam, point);
        return 0;
    // The short keeps the sign of the wheel's turn: a high word of 0xFF88 is -120, one notch
    // towards the user.
    case AfxSig_b_u_s_pt:
        return (this->*Handler<BOOL (CWnd::*)(UINT, short, CPoint)>(pEntry))(LOWORD(wParam), (short)HIWORD(wParam),
                                                                             point);
    case AfxSig_v_u_u_u:
        (this->*Handler<void (CWnd::*)(UINT, UINT, UINT)>(pEntry))((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case AfxSig_v_hot:
        (this->*Handler<void (CWnd::*)(UINT, UINT, UINT)>(pEntry))((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
        return 0;
    // The handler's arguments are not in the order of the message's: state from the low word of
    // wParam, the other window from lParam, the minimized flag from the high word of wParam.
    case AfxSig_v_u_W_b:
        (this->*Handler<void (CWnd::*)(UINT, CWnd*, BOOL)>(pEntry))(LOWORD(wParam), CWnd::FromHandle((HWND)lParam),
                                                                    (BOOL)HIWORD(wParam));
        return 0;
    case AfxSig_v_W:
        (this->*Handler<void (CWnd::*)(CWnd*)>(pEntry))(CWnd::FromHandle((HWND)wParam));
        return 0;
    case AfxSig_v_W_pt:
        (this->*Handler<void (CWnd::*)(CWnd*, CPoint)>(pEntry))(CWnd::FromHandle((HWND)wParam), point);
        return 0;
    case AfxSig_l_pt:
        return (this->*Handler<LRESULT (CWnd::*)(CPoint)>(pEntry))(point);
    case AfxSig_v_MINMAX:
        (this->*Handler<void (CWnd::*)(MINMAXINFO*)>(pEntry))((MINMAXINFO*)lParam);
        return 0;
    // The handler returns nothing, but WM_SIZING expects TRUE when processed. WM_MEASUREITEM and
    // WM_DRAWITEM do likewise in their cases further down.
    case AfxSig_v_u_RECT:
        (this->*Handler<void (CWnd::*)(UINT, LPRECT)>(pEntry))((UINT)wParam, (LPRECT)lParam);
        return TRUE;
    case AfxSig_v_TIMER:
        (this->*Handler<void (CWnd::*)(UINT_PTR)>(pEntry))((UINT_PTR)wParam);
        return 0;
    // NULL tells the handler that the window's own scroll bar moved and not a control.
    case AfxSig_v_u_u_SB:
        (this->*Handler<void (CWnd::*)(UINT, UINT, CScrollBar*)>(pEntry))(
            LOWORD(wParam), HIWORD(wParam), lParam != 0 ? (CScrollBar*)CWnd::FromHandle((HWND)lParam) : NULL);
        return 0;
    case AfxSig_b_W_u_u:
        return (this->*Handler<BOOL (CWnd::*)(CWnd*, UINT, UINT)>(pEntry))(CWnd::FromHandle((HWND)wParam),
                                                                           LOWORD(lParam), HIWORD(lParam));
    case AfxSig_b_u_dw:
        return (this->*Handler<BOOL (CWnd::*)(UINT, DWORD_PTR)>(pEntry))((UINT)wParam, (DWORD_PTR)lParam);
    case AfxSig_v_DROP:
        (this->*Handler<void (CWnd::*)(HDROP)>(pEntry))((HDROP)wParam);
        return 0;
    case AfxSig_hc_v:
        return (LRESULT)(this->*Handler<HCURSOR (CWnd::*)()>(pEntry))();
    case AfxSig_b_HELP:
        return (this->*Handler<BOOL (CWnd::*)(HELPINFO*)>(pEntry))((HELPINFO*)lParam);
    case AfxSig_v_u_l:
        (this->*Handler<void (CWnd::*)(UINT, LPARAM)>(pEntry))((UINT)wParam, lParam);
        return 0;
    case AfxSig_v_b:
        (this->*Handler<void (CWnd::*)(BOOL)>(pEntry))((BOOL)wParam);
        return 0;
    case AfxSig_b_v:
        return (this->*Handler<BOOL (CWnd::*)()>(pEntry))();
    case AfxSig_u_u_l:
        return (this->*Handler<UINT (CWnd::*)(UINT, LPARAM)>(pEntry))((UINT)wParam, lParam);
    case AfxSig_v_POS:
        (this->*Handler<void (CWnd::*)(WINDOWPOS*)>(pEntry))((WINDOWPOS*)lParam);
        return 0;
    case AfxSig_v_i_STYLE:
        (this->*Handler<void (CWnd::*)(int, LPSTYLESTRUCT)>(pEntry))((int)wParam, (LPSTYLESTRUCT)lParam);
        return 0;
    case AfxSig_u_v:
        return (this->*Handler<UINT (CWnd::*)()>(pEntry))();
    case AfxSig_v_b_u:
        (this->*Handler<void (CWnd::*)(BOOL, UINT)>(pEntry))((BOOL)wParam, (UINT)lParam);
        return 0;
    case AfxSig_v_i_MEASURE:
        (this->*Handler<void (CWnd::*)(int, LPMEASUREITEMSTRUCT)>(pEntry))((int)wParam, (LPMEASUREITEMSTRUCT)lParam);
        return TRUE;
    case AfxSig_v_i_DRAW:
        (this->*Handler<void (CWnd::*)(int, LPDRAWITEMSTRUCT)>(pEntry))((int)wParam, (LPDRAWITEMSTRUCT)lParam);
        return TRUE;
    case AfxSig_v_M_u_b:
        (this->*Handler<void (CWnd::*)(CMenu*, UINT, BOOL)>(pEntry))(CMenu::FromHandle((HMENU)wParam), LOWORD(lParam),
                                                                     (BOOL)HIWORD(lParam));
        return 0;
    case AfxSig_v_b_CALC:
        (this->*Handler<void (CWnd::*)(BOOL, NCCALCSIZE_PARAMS*)>(pEntry))((BOOL)wParam, (NCCALCSIZE_PARAMS*)lParam);
        return 0;
    case AfxSig_l_w_l:
        return (this->*Handler<LRESULT (CWnd::*)(WPARAM, LPARAM)>(pEntry))(wParam, lParam);
    // An entry with an unlisted signature counts as handled with answer 0, yet its handler is not
    // called. A new signature needs a case here as well as its map macro.
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Commands, notifications and reflection

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    int nCode = HIWORD(wParam);
    HWND hWndControl = (HWND)lParam;
    // With a control handle, nCode is the control's notification code and 1 keeps its own meaning
    // there; it stands for an accelerator only when lParam is zero. The control may handle its
    // notification itself, and one with ID 0 goes no further, as no map entry could name it.
    if (hWndControl != NULL)
    {
        if (ReflectToChild(hWndControl, WM_COMMAND, wParam, lParam, NULL))
            return TRUE;
        if (nID == 0)
            return FALSE;
    }
    else if (nCode == 1)
    {
        nCode = CN_COMMAND;   // from an accelerator: the same command as the menu's
    }
    return OnCmdMsg(nID, nCode, NULL, NULL);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = (NMHDR*)lParam;
    if (pNMHDR == NULL)
        return FALSE;
    if (ReflectToChild(pNMHDR->hwndFrom, WM_NOTIFY, 0, lParam, pResult))
        return TRUE;
    // WM_NOTIFY in the high word keeps these codes apart from WM_COMMAND codes, which have a zero
    // there. NM_CLICK is -2, so its low word 0xFFFE gives 0x004EFFFE. The handler writes its
    // answer through notify into pResult.
    AFX_NOTIFY notify = {pResult, pNMHDR};
    return OnCmdMsg((UINT)pNMHDR->idFrom, (int)MAKELONG(pNMHDR->code, WM_NOTIFY), &notify, NULL);
}

BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The window's own map comes first, so it can override a command that the thread or
    // application also handles.
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // A top-level window hands the commands it does not handle to the thread, then the application.
    if ((nCode != CN_COMMAND && nCode != (int)CN_UPDATE_COMMAND_UI) || m_hWnd == NULL || (GetStyle() & WS_CHILD))
        return FALSE;
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL && pThread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    // On the main thread the application object is the thread object and has just been asked, so
    // the comparison keeps it from being asked twice.
    return pApp != NULL && (CWinThread*)pApp != pThread && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CWnd::ReflectToChild(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Only a permanent object can have handlers of its own. The test against this stops a window
    // from reflecting a message to itself when the message names it as the control.
    CWnd* pChild = FromHandlePermanent(hWndChild);
    if (pChild == NULL || pChild == this)
        return FALSE;
    return pChild->OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Runs on the control and looks in the control's own map, where reflected entries sit at
    // WM_REFLECT_BASE plus the message number. FALSE lets the parent go on with its own handling;
    // pResult may be NULL, as it is from OnCommand.
    if (message == WM_COMMAND)
    {
        const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0);
        if (pEntry == NULL)
            return FALSE;
        if (pResult != NULL)
            *pResult = 0;
        (this->*pEntry->pfn)();
        return TRUE;
    }
    if (message == WM_NOTIFY)
    {
        NMHDR* pNMHDR = (NMHDR*)lParam;
        const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(WM_REFLECT_BASE + WM_NOTIFY, pNMHDR->code, 0);
        if (pEntry == NULL)
            return FALSE;
        // A local result gives the handler somewhere to write even when the caller passed no
        // pResult.
        LRESULT lResult = 0;
        AFX_NOTIFY notify = {&lResult, pNMHDR};
        DispatchCmdMsg(0, pEntry, &notify);
        if (pResult != NULL)
            *pResult = lResult;
        return TRUE;
    }
    if (IsColorMessage(message))
    {
        // A control that answers no brush leaves the colour to its parent.
        const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0);
        if (pEntry == NULL)
            return FALSE;
        HBRUSH hbr = (this->*Handler<HBRUSH (CWnd::*)(CDC*, UINT)>(pEntry))(CDC::FromHandle((HDC)wParam),
                                                                           message - WM_CTLCOLORMSGBOX);
        if (hbr == NULL)
            return FALSE;
        if (pResult != NULL)
            *pResult = (LRESULT)hbr;
        return TRUE;
    }
    // Other reflected messages through ON_MESSAGE(WM_REFLECT_BASE + message, ...).
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(WM_REFLECT_BASE + message, 0, 0);
    // The signature is checked before the cast, since the call below is right for just this one
    // handler type.
    if (pEntry == NULL || pEntry->nSig != AfxSig_l_w_l)
        return FALSE;
    LRESULT lResult = (this->*Handler<LRESULT (CWnd::*)(WPARAM, LPARAM)>(pEntry))(wParam, lParam);
    if (pResult != NULL)
        *pResult = lResult;
    return TRUE;
}

void CWnd::UpdateMenuCommands(HMENU hMenu)
{
    // No handler does not grey an item: many windows handle commands in an OnCommand override.
    CCmdUI state;
    state.m_hMenu = hMenu;
    // DoUpdate works from these fields: the menu, the number of items and, inside the loop, the
    // current position and ID.
    state.m_nIndexMax = (UINT)::GetMenuItemCount(hMenu);
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++)
    {
        UINT nID = ::GetMenuItemID(hMenu, (int)state.m_nIndex);
        if (nID == 0 || nID == (UINT)-1)
            continue;   // separators and sub-menus
        state.m_nID = nID;
        state.DoUpdate(this, FALSE);
    }
}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    CCmdUI state;
    for (HWND hWndChild = ::GetWindow(m_hWnd, GW_CHILD); hWndChild != NULL;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT))
    {
        // The ID is cut to 16 bits to match the IDs in message maps; a label with ID -1 becomes
        // 65535. Unlike the menu case, the caller decides whether a control without a handler is
        // disabled.
        state.m_nID = (UINT)(WORD)::GetDlgCtrlID(hWndChild);
        state.m_pOther = FromHandle(hWndChild);
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// ---------------------------------------------------------------------------------------------
// Pre-translation and modal loops

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // Starts at the window the message is for and moves outwards, so an inner window can take a
    // key before the frame does. hWndStop itself is still asked before the walk ends; with NULL
    // the walk goes on until there is no parent.
    for (HWND hWnd = pMsg->hwnd; hWnd != NULL; hWnd = ::GetParent(hWnd))
    {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != NULL && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg)
{
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL)
        return pThread->PreTranslateMessage(pMsg);
    return pMsg->hwnd != NULL && CWnd::WalkPreTranslateTree(NULL, pMsg);
}

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

void CWnd::EndModalLoop(int nResult)
{
    // The result is stored even when no loop is running. Only clearing the flag ends a loop, so a
    // second call during the same loop changes the result without posting again.
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL)
    {
        m_nFlags &= ~WF_CONTINUEMODAL;
        PostMessage(WM_NULL);   // wakes the loop if it waits for a message
    }
}

namespace
{
// Messages that say the user did something, after which idle processing runs again.
bool IsIdleMessage(const MSG& msg)
{
    // WM_NULL is left out because EndModalLoop posts it just to wake the loop.
    return msg.message != WM_TIMER && msg.message != WM_PAINT && msg.message != 0x0118 /* WM_SYSTIMER */ &&
           msg.message != WM_NULL;
}
} // namespace

int CWnd::RunModalLoop(DWORD dwFlags)
{
    bool bIdle = true;
    LONG lIdleCount = 0;
    // Only a window that is still hidden is shown later, on the first empty queue, once the
    // messages from its set-up have been handled.
    bool bShowIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    HWND hWnd = m_hWnd;
    HWND hWndParent = ::GetParent(hWnd);
    m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
    MSG msg;
    for (;;)
    {
        // One idle round: the window is shown if that is due, the parent gets WM_ENTERIDLE once
        // while the count is 0, then WM_KICKIDLE goes to the window with counts 0, 1, 2 and so on
        // until it answers 0. A message arriving meanwhile ends the round, and idling resumes when
        // the queue is empty again.
        while (bIdle && !::PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            if (bShowIdle)
            {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = false;
            }
            if (!(dwFlags & MLF_NOIDLEMSG) && hWndParent != NULL && lIdleCount == 0)
                ::SendMessageW(hWndParent, WM_ENTERIDLE, MSGF_DIALOGBOX, (LPARAM)hWnd);
            if ((dwFlags & MLF_NOKICKIDLE) || !::SendMessageW(hWnd, WM_KICKIDLE, MSGF_DIALOGBOX, lIdleCount++))
                bIdle = false;
        }
        do
        {
            // Tested before waiting, because a handler run during idle work may have called
            // EndModalLoop and GetMessageW could then block with nothing left to do.
            if (!ContinueModal())
                goto ExitModal;
            if (!::GetMessageW(&msg, NULL, 0, 0))
            {
                // The program is quitting: end the loop and leave WM_QUIT for the outer loop.
                ::PostQuitMessage((int)msg.wParam);
                // -1 tells the caller that the loop ended because the program quits, not through
                // EndModalLoop.
                m_nModalResult = -1;
                goto ExitModal;
            }
            // A message that PutOffPosted takes is neither translated nor dispatched here.
            if (!CModalLoop::PutOffPosted(msg) && !AfxPreTranslateMessage(&msg))
            {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
            if (!ContinueModal())
                goto ExitModal;
            if (IsIdleMessage(msg))
            {
                bIdle = true;
                lIdleCount = 0;
            }
        } while (::PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE));
    }
ExitModal:
    // Both flags go, whichever way the loop ended, so ContinueModal answers FALSE from here on.
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}

// ---------------------------------------------------------------------------------------------
// Free functions

namespace
{
CReaderWriterLock g_classLock;
// Names of the classes registered so far; never erased, so the returned names stay valid.
std::set<std::wstring>* g_pClassNames = NULL;
} // namespace

LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    HINSTANCE hInst = AfxGetInstanceHandle();
    wchar_t szName[96];
    // The name is built from all the arguments and the module, so equal requests share one class
    // and different ones cannot clash. With 64-bit pointers it takes at most 82 characters (6 for
    // the prefix, 64 for four pointers, 8 for the style, 4 colons), within the 95 allowed.
    _snwprintf(szName, 95, L"QxWnd:%p:%x:%p:%p:%p", (void*)hInst, nClassStyle, (void*)hCursor, (void*)hbrBackground,
               (void*)hIcon);
    // _snwprintf writes no terminator when the text fills the limit.
    szName[95] = 0;
    // Held across both the check and the registration, so two threads asking for the same class do
    // not both try to register it.
    g_classLock.LockExclusive();
    if (g_pClassNames == NULL)
        g_pClassNames = new std::set<std::wstring>();
    // insert returns the existing string if the name is already there. A set does not move its
    // elements, so the pointer stays good as later names are added.
    auto inserted = g_pClassNames->insert(szName);
    LPCTSTR pszName = inserted.first->c_str();
    WNDCLASSW wc = {};
    if (!::GetClassInfoW(hInst, pszName, &wc))
    {
        wc.style = nClassStyle;
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = hInst;
        wc.hIcon = hIcon;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.lpszClassName = pszName;
        // On failure the caller gets NULL. The name stays in the set, but GetClassInfoW decides
        // whether the class exists, so the next call tries again.
        if (!::RegisterClassW(&wc))
            pszName = NULL;
    }
    g_classLock.UnlockExclusive();
    return pszName;
}

CWnd* AFXAPI AfxGetMainWnd()
{
    // The calling thread's own window comes first; a worker thread without one gets the
    // application's. The result may still be NULL, before a main window exists or after it was
    // destroyed.
    CWinThread* pThread = AfxGetThread();
    CWnd* pWnd = pThread != NULL ? pThread->GetMainWnd() : NULL;
    if (pWnd == NULL)
    {
        CWinApp* pApp = AfxGetApp();
        pWnd = pApp != NULL ? pApp->GetMainWnd() : NULL;
    }
    return pWnd;
}

/*
 * Hosts a skinned interface in a frameless MFC dialog built from a template in memory. Window
 * messages are forwarded to the CUIManager given at construction, and what it leaves unhandled in
 * commands, timers, closing and message translation goes on to CDialog. The class itself does the
 * hit testing, dragging and size limits that a window without a standard frame needs. ShowModalDlg
 * keeps the dialog on its stack for the run, while ShowModelessDlg allocates one that
 * ReleaseModelessDlg can delete. PrepareTemplate has to run before the window is created, since it
 * also records which of the two kinds this is.
 */
#include "UIDialogBase.h"
#include "ResourceManager.h"
#include "UIManager.h"
#include "WindowMap.h"

namespace {

const int kEdge = 3;     // the sizing band along the frame
const int kCorner = 6;   // the corner zones
// The low bits of SC_MOVE carry the hit code: 0xF010 with HTCAPTION (2) is 0xF012, which starts a
// mouse drag at once. Plain SC_MOVE would wait for the keyboard.
const UINT kMoveByCaption = SC_MOVE | HTCAPTION;
const wchar_t kNoManagerText[] = L"\u521b\u5efa\u7a97\u53e3\u5931\u8d25\uff1a\u65e0\u6548\u7684\u754c\u9762\u7ba1\u7406\u5668\u3002";

CRect WorkArea()
{
    RECT rc = {0, 0, 800, 600};
    // The fallback is written again because a failed call makes no promise about what it left in
    // the rectangle.
    if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rc, 0))
        ::SetRect(&rc, 0, 0, 800, 600);
    return CRect(rc);
}

} // namespace

BEGIN_MESSAGE_MAP(CUIDialogBase, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_ACTIVATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEHOVER()
    ON_WM_MOUSELEAVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONUP()
    ON_WM_GETMINMAXINFO()
    ON_WM_CTLCOLOR()
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CUIDialogBase::CUIDialogBase(CUIManager* pManager)
    : m_pManager(pManager), m_template(), m_rcUpdate(), m_bModeless(FALSE)
{
    // Template sizes are dialog units, not pixels. A builder can set the real size later, as
    // CUIInputDlg does with SetClientRect.
    m_template.dlg.cx = 100;
    m_template.dlg.cy = 100;
}

CUIDialogBase::~CUIDialogBase()
{
    // Destroyed here, while this class's handlers still run (the window map entry goes with it).
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

// The result points into this object, so the object must outlive the window's creation. The
// modeless flag is stored here because OnInitDialog and PostNcDestroy both depend on it.
const DLGTEMPLATE* CUIDialogBase::PrepareTemplate(DWORD dwStyle, DWORD dwExStyle, BOOL bModeless)
{
    m_template.dlg.style = dwStyle;
    m_template.dlg.dwExtendedStyle = dwExStyle;
    m_bModeless = bModeless;
    return &m_template.dlg;
}

// ---------------------------------------------------------------------------------------------
// Start and end

bool CUIDialogBase::FailWithoutManager()
{
    if (m_pManager)
        return false;
    // Nothing can be shown without a manager: say so and end the run.
    CModalLoop::ShowMessageBox(m_hWnd, kNoManagerText, L"Error", MB_OK);
    // EndDialog only ends a modal loop; a modeless window has to be destroyed. The -1 becomes the
    // result of DoModal.
    if (m_bModeless)
        DestroyWindow();
    else
        EndDialog(-1);
    return true;
}

BOOL CUIDialogBase::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (FailWithoutManager())
        return FALSE;
    // The entry is made only once the manager is known to exist, and OnDestroy takes it out again.
    CResourceManager::WindowMap().Add(m_hWnd, m_pManager);
    CResourceManager* pResources = CResourceManager::GetInstance();
    HICON hIcon = pResources ? pResources->GetMainWndSmallIcon() : NULL;
#ifdef QX47_COMPACT
    if (hIcon)
        SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hIcon));
    ShowWindow(SW_SHOW);
    m_pManager->Init(m_hWnd);
#else
    m_pManager->Init(m_hWnd);
    ShowWindow(SW_SHOW);
    if (hIcon)
        SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hIcon));
#endif
    // FALSE tells the system that the focus is already set; TRUE lets it focus the first control
    // with a tab stop.
    return m_pManager->OnInitDialog();
}

void CUIDialogBase::OnClose()
{
    // A true answer from the manager ends the matter here, and the window stays open unless the
    // manager closed it.
    if (!m_pManager || !m_pManager->OnClose())
        CDialog::OnClose();
}

void CUIDialogBase::OnDestroy()
{
    // The handle is copied first so that Remove gets the right key whatever the calls in between
    // do. The map entry is still present while the manager handles the destruction.
    const HWND hWnd = m_hWnd;
    CDialog::OnDestroy();
    if (m_pManager)
        m_pManager->OnDestroy();
    CResourceManager::WindowMap().Remove(hWnd);
}

// A modal dialog lives on the stack of ShowModalDlg and needs no such notice, so only modeless
// ones report their end.
void CUIDialogBase::PostNcDestroy()
{
    // The owner may delete this object inside the event: nothing of it is touched afterwards.
    if (m_bModeless && m_pManager)
        m_pManager->PostNcDestroy(this);
}

BOOL CUIDialogBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // An IDOK or IDCANCEL that the manager does not claim reaches CDialog, which ends the modal
    // run. CUIInputDlg closes itself by sending these commands.
    if (m_pManager && m_pManager->OnCommand(wParam, lParam))
        return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CUIDialogBase::PreTranslateMessage(MSG* pMsg)
{
    if (m_pManager && m_pManager->PreTranslateMessage(pMsg))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------------------------------------------
// Painting and window events

void CUIDialogBase::OnPaint()
{
    // This must come before CPaintDC: its constructor calls BeginPaint, which validates the window
    // and would leave an empty update rectangle.
    GetUpdateRect(&m_rcUpdate, FALSE);
    CPaintDC dc(this);
    if (m_pManager && !::IsRectEmpty(&m_rcUpdate))
        m_pManager->OnDraw(&dc, CRect(m_rcUpdate));
}

BOOL CUIDialogBase::OnEraseBkgnd(CDC* /*pDC*/)
{
    // Claiming the background as erased stops Windows from filling it before OnDraw paints, which
    // would flicker.
    return TRUE;
}

void CUIDialogBase::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (m_pManager)
        m_pManager->OnSize(nType, cx, cy);
}

void CUIDialogBase::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    if (m_pManager)
        m_pManager->OnMove(x, y);
}

void CUIDialogBase::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    if (m_pManager)
        m_pManager->OnActivate(nState, pWndOther, bMinimized);
}

HBRUSH CUIDialogBase::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hBrush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // The manager is told about the brush, but its answer is not used: the brush from CDialog is
    // returned either way.
    if (m_pManager)
        m_pManager->OnCtlColor(pDC->GetSafeHdc(), pWnd ? pWnd->GetSafeHwnd() : NULL, nCtlColor, hBrush);
    return hBrush;
}

void CUIDialogBase::OnTimer(UINT_PTR nIDEvent)
{
    if (!m_pManager || !m_pManager->OnTimer(nIDEvent))
        CDialog::OnTimer(nIDEvent);
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys: the manager's alone (it may close the window, so nothing follows the call)

void CUIDialogBase::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_pManager)
        m_pManager->OnLButtonDown(nFlags, point);
}

void CUIDialogBase::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_pManager)
        m_pManager->OnLButtonUp(nFlags, point);
}

void CUIDialogBase::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_pManager)
        m_pManager->OnLButtonDblClk(nFlags, point);
}

void CUIDialogBase::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (m_pManager)
        m_pManager->OnRButtonDown(nFlags, point);
}

void CUIDialogBase::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (m_pManager)
        m_pManager->OnRButtonUp(nFlags, point);
}

void CUIDialogBase::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_pManager)
        m_pManager->OnMouseMove(nFlags, point);
}

void CUIDialogBase::OnMouseHover(UINT nFlags, CPoint point)
{
    if (m_pManager)
        m_pManager->OnMouseHover(nFlags, point);
}

void CUIDialogBase::OnMouseLeave()
{
    if (m_pManager)
        m_pManager->OnMouseLeave();
}

BOOL CUIDialogBase::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // Unlike the points of the other client mouse messages, the wheel's point is in screen
    // coordinates.
    return m_pManager ? m_pManager->OnMouseWheel(nFlags, zDelta, pt) : FALSE;
}

void CUIDialogBase::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_pManager)
        m_pManager->OnKeyDown(nChar, nRepCnt, nFlags);
}

void CUIDialogBase::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_pManager)
        m_pManager->OnKeyUp(nChar, nRepCnt, nFlags);
}

// ---------------------------------------------------------------------------------------------
// The frameless window's dragging and sizing

UINT CUIDialogBase::FrameHitTest(const RECT& rc, POINT pt)
{
    // Returns the HT code for a point on the frame, or 0 for one inside. Both arguments must use
    // the same coordinates.
    const int x = pt.x, y = pt.y;
    // The strict comparisons make the left and top bands 4 pixels wide (0 to 3) and the right and
    // bottom ones 3 (197 to 199 in a window 200 wide). A point at (5, 5) is already inside, so the
    // corner zones lengthen the corners along the band only.
    if (rc.left + kEdge < x && x < rc.right - kEdge && rc.top + kEdge < y && y < rc.bottom - kEdge)
        return 0;
    // Corners are tested before edges, or they would be taken for plain sides: (5, 2) is
    // HTTOPLEFT, while (50, 2) falls through to HTTOP.
    if (x <= rc.left + kCorner && y <= rc.top + kCorner)
        return HTTOPLEFT;
    if (x >= rc.right - kCorner && y <= rc.top + kCorner)
        return HTTOPRIGHT;
    if (x <= rc.left + kCorner && y >= rc.bottom - kCorner)
        return HTBOTTOMLEFT;
    if (x >= rc.right - kCorner && y >= rc.bottom - kCorner)
        return HTBOTTOMRIGHT;
    if (x <= rc.left + kEdge)
        return HTLEFT;
    if (x >= rc.right - kEdge)
        return HTRIGHT;
    if (y <= rc.top + kEdge)
        return HTTOP;
    if (y >= rc.bottom - kEdge)
        return HTBOTTOM;
    return 0;
}

UINT CUIDialogBase::SysCommandForHit(UINT nHitTest)
{
    // The codes from HTLEFT (10) to HTBOTTOMRIGHT (17) run in the same order as the sizing edges 1
    // to 8, so the bottom right corner gives SC_SIZE + 8.
    if (nHitTest >= HTLEFT && nHitTest <= HTBOTTOMRIGHT)
        return SC_SIZE + (nHitTest - 9);   // the matching WMSZ_ edge
    if (nHitTest == HTCAPTION)
        return kMoveByCaption;
    return 0;
}

LRESULT CUIDialogBase::OnNcHitTest(CPoint point)
{
    if (!m_pManager || !m_pManager->IsEnableResize())
        return CDialog::OnNcHitTest(point);
    CRect rcWindow;
    // Window rectangle and hit test point are both in screen coordinates, so no conversion is
    // needed.
    GetWindowRect(&rcWindow);
    const UINT nHit = FrameHitTest(rcWindow, point);
    return nHit ? LRESULT(nHit) : CDialog::OnNcHitTest(point);
}

void CUIDialogBase::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    // Presses that CUIDialog passes on as HTCAPTION arrive here too. The send returns only when
    // the move or size loop has ended.
    const UINT nCommand = SysCommandForHit(nHitTest);
    if (nCommand)
        SendMessage(WM_SYSCOMMAND, nCommand, MAKELPARAM(point.x, point.y));
    else
        CDialog::OnNcLButtonDown(nHitTest, point);
}

void CUIDialogBase::OnNcLButtonUp(UINT nHitTest, CPoint point)
{
    if (m_pManager)
        m_pManager->OnNcLButtonUp(nHitTest, point);
    CDialog::OnNcLButtonUp(nHitTest, point);
}

void CUIDialogBase::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    if (!m_pManager || !m_pManager->IsEnableResize()) {
        CDialog::OnGetMinMaxInfo(lpMMI);
        return;
    }
    const CRect rcWork = WorkArea();
    // The maximized size is the work area, so that the frameless window does not take the whole
    // screen and cover the taskbar.
    lpMMI->ptMaxSize.x = rcWork.Width();
    lpMMI->ptMaxSize.y = rcWork.Height();
    lpMMI->ptMaxPosition.x = 0;
    lpMMI->ptMaxPosition.y = 0;
    // Limits the program left unset become permanent: the work area, and the builder's size.
    const SIZE maxSize = m_pManager->GetMaxSize(), minSize = m_pManager->GetMinSize();
    // A limit counts as unset only when both parts are 0; 800 by 0 is kept as it is.
    if (maxSize.cx == 0 && maxSize.cy == 0)
        m_pManager->SetMaxSize(rcWork.Width(), rcWork.Height());
    if (minSize.cx == 0 && minSize.cy == 0) {
        const CRect rcClient = m_pManager->GetClientRect();
        m_pManager->SetMinSize(rcClient.Width(), rcClient.Height());
    }
    // The limits are read again because the local copies still hold zeros when defaults were just
    // stored.
    lpMMI->ptMaxTrackSize.x = m_pManager->GetMaxSize().cx;
    lpMMI->ptMaxTrackSize.y = m_pManager->GetMaxSize().cy;
    lpMMI->ptMinTrackSize.x = m_pManager->GetMinSize().cx;
    lpMMI->ptMinTrackSize.y = m_pManager->GetMinSize().cy;
}

// ---------------------------------------------------------------------------------------------
// Runs

int ShowModalDlg(CUIManager* pManager, CWnd* pParent, CWnd** ppDialog)
{
    CUIDialogBase dialog(pManager);
    // The caller's pointer is valid only during DoModal and is cleared before the dialog leaves
    // the stack.
    if (ppDialog)
        *ppDialog = &dialog;
    dialog.InitModalIndirect(dialog.PrepareTemplate(CUIDialogBase::kModalStyle, 0, FALSE), pParent);
    const int nResult = int(dialog.DoModal());
    if (ppDialog)
        *ppDialog = NULL;
    return nResult;
}

int ShowModelessDlg(CUIManager* pManager, CWnd** ppDialog, CWnd* pParent, int nShowCmd)
{
    // On a refused call the caller's pointer is left untouched, while a failed creation sets it to
    // NULL.
    if (!ppDialog || !pManager)
        return 0;
    *ppDialog = NULL;
    CUIDialogBase* pDialog = new CUIDialogBase(pManager);
    *ppDialog = pDialog;
    // The pointer is already with the caller at this point, so handlers that run during creation
    // can use it.
    const DLGTEMPLATE* pTemplate =
        pDialog->PrepareTemplate(CUIDialogBase::kModelessStyle, CUIDialogBase::kModelessExStyle, TRUE);
    if (!pDialog->CreateIndirect(pTemplate, pParent)) {
        *ppDialog = NULL;
        delete pDialog;
        return 0;
    }
    // OnInitDialog has already shown the window with SW_SHOW; this call settles its final state.
    pDialog->ShowWindow(nShowCmd);
    return 1;
}

void ReleaseModelessDlg(CWnd* pDialog)
{
    // The virtual destructor leads to CUIDialogBase's own, which destroys a window that still
    // exists. Null is accepted.
    delete pDialog;
}

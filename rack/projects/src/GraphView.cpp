// The canvas input, painting, scroll range and forwarded commands both effect views share.
#include "GraphView.h"

#include <SettingConfig.h>
#include <TesselIds.h>
#include <imm.h>
#include "EffPrjFile.h"
#include "IRackShell.h"
#include "ViewBackdrop.h"
#include "ViewScrollRange.h"

namespace
{
enum
{
    CTRL_KEY_FLAG = MK_CONTROL,
};
} // namespace

// WM_PAINT is not handled here: the KX view takes it itself and calls PaintBackdrop, which comes
// back through Paint for the content. Messages without an entry go on to CViewEx.
BEGIN_MESSAGE_MAP(CGraphView, CViewEx)
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_CONTEXTMENU()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CGraphView::CGraphView(CGraphFacade& facade, IRackShell* pShell)
    : m_pPrjFile(nullptr), m_pMultiLineSetting(&CSettingConfig::m_ConfigData.m_nDrawLineMode), m_bEditLock(0),
      m_pScrollHelper(nullptr), m_hHandCursor(nullptr), m_hGrabCursor(nullptr), m_BitmapHeader(), m_Facade(facade),
      m_pShell(pShell)
{
    // The facade is only a reference at this point. The KX view passes in its own m_Brennet, which
    // is constructed after this base class, so nothing in this constructor may call it.
    CViewBackdrop::InitHeader(m_BitmapHeader);
    m_Gradient.SetEnable(true);
}

CGraphView::~CGraphView()
{
    // The KX view hands this pointer to its editor in Init. Deleting it here, after the derived
    // destructor has run, keeps it valid for as long as the editor can use it.
    delete m_pScrollHelper;
    m_pScrollHelper = nullptr;
}

// Needs the window to exist, so it runs from OnCreate and not from the constructor. In the KX view
// it comes before the editor's Init and InitScrollData, since both use the scroll helper made
// here. The cursors are shared resources and are not destroyed; a handle is null when loading
// fails, which is why each use tests it.
void CGraphView::CreateCanvasParts()
{
    EnableScrollBarCtrl(SB_BOTH, TRUE);
    m_pScrollHelper = new CScrollHelper();
    m_pScrollHelper->AttachWnd(this);
    const HINSTANCE hResources = AfxGetResourceHandle();
    m_hHandCursor = ::LoadCursor(hResources, MAKEINTRESOURCE(CURSOR_HAND));
    m_hGrabCursor = ::LoadCursor(hResources, MAKEINTRESOURCE(CURSOR_GRAB));
}

void CGraphView::PaintBackdrop()
{
    CViewBackdrop::Paint(m_hWnd, m_BitmapHeader, m_Gradient, [this](CDC* pDC) { Paint(pDC); });
}

BOOL CGraphView::OnEraseBkgnd(CDC*)
{
    // Reporting the background as erased stops Windows from filling it before each paint, which
    // would flicker under the backdrop that PaintBackdrop draws.
    return TRUE;
}

void CGraphView::OnSize(UINT nType, int cx, int cy)
{
    CViewEx::OnSize(nType, cx, cy);
    CRect rcClient;
    GetClientRect(rcClient);
    // The client rectangle in window pixels is converted to canvas units, and its top left corner
    // becomes the origin again, so a resize shows more or less canvas without shifting what is in
    // view.
    const CRect rcCanvas = m_Transform.LogToPhy(rcClient);
    m_Transform.SetPhyRect(rcCanvas);
    m_Transform.SetPhyOrigin(rcCanvas.left, rcCanvas.top);
    // The helper is null until CreateCanvasParts has run.
    if (m_pScrollHelper != nullptr)
        m_pScrollHelper->OnSize(nType, cx, cy);
}

// ---------------------------------------------------------------------------------------------
// Canvas input: canvas units to the editor; nothing that edits while the edit lock is set

void CGraphView::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_bEditLock)
        return;
    SetFocus();
    // With the capture the release arrives even when the button comes up outside the window.
    // OnLButtonUp also reads it as the sign that a drag began here.
    SetCapture();
    // Windows sends no WM_SETCURSOR while the mouse is captured, so the grab cursor set here stays
    // until OnLButtonUp puts the open hand back.
    if (m_Facade.GetCurrEditStatus() == OP_OBJ_HAND && m_hGrabCursor != nullptr)
        ::SetCursor(m_hGrabCursor);
    m_Facade.OnLButtonDown(nFlags, ToCanvas(point));
    ::ImmAssociateContext(m_hWnd, nullptr);
    CViewEx::OnLButtonDown(nFlags, point);
}

// A transfer may set the lock in the middle of a drag (a KX routing effect dragged in sends its
// defaults): the drag still ends whole. The capture goes back, and the release reaches the editor,
// which records the move or places the new box as one step; a link being drawn is taken back
// instead, since a new link would change the program the card is taking.
void CGraphView::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Read before ReleaseCapture, which would make the test false.
    const bool bCaptured = ::GetCapture() == m_hWnd;
    // An effect being inserted counts as a drag even without the capture, because its drag need
    // not have started with a press in this view.
    const bool bDragging = bCaptured || m_Facade.GetCurrEditStatus() == OP_OBJ_INSERT;
    if (bCaptured)
        ::ReleaseCapture();
    if (m_bEditLock)
    {
        // With the lock set and no drag to finish, the release belongs to a press that
        // OnLButtonDown ignored, so it is dropped too.
        if (!bDragging)
            return;
        m_Facade.TakeBackLinkDrag();
    }
    m_Facade.OnLButtonUp(nFlags, ToCanvas(point));
    if (m_Facade.GetCurrEditStatus() == OP_OBJ_HAND && m_hHandCursor != nullptr)
        ::SetCursor(m_hHandCursor);
    // Comes after the editor has handled the release, so that the main window and the status line
    // see the finished step.
    NotifyMain();
    UpdateStatus();
    CViewEx::OnLButtonUp(nFlags, point);
}

// A double click reaches the editor under the edit lock too, unlike a press or a move.
void CGraphView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    m_Facade.OnLButtonDblClk(nFlags, ToCanvas(point));
    CViewEx::OnLButtonDblClk(nFlags, point);
}

void CGraphView::OnMouseMove(UINT nFlags, CPoint point)
{
    // If the lock arrives during a drag, the editor gets no more moves and next hears of the drag
    // at the release.
    if (m_bEditLock)
        return;
    m_Facade.OnMouseMove(nFlags, ToCanvas(point));
    CViewEx::OnMouseMove(nFlags, point);
}

void CGraphView::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (m_bEditLock)
        return;
    // Focus is taken and the input method detached from the window, so that later keystrokes come
    // to OnKeyDown as plain keys and not as composed text.
    SetFocus();
    ::ImmAssociateContext(m_hWnd, nullptr);
    CViewEx::OnRButtonDown(nFlags, point);
}

// The editor takes window pixels here.
void CGraphView::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (m_bEditLock)
        return;
    SetFocus();
    // Read before the editor handles the click, since that call may change the state. The arrow
    // then replaces the hand cursor at once, without waiting for the mouse to move.
    const OpOBJ_TYPE state = m_Facade.GetCurrEditStatus();
    m_Facade.OnRButtonUp(nFlags, point);
    if (state == OP_OBJ_HAND)
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    NotifyMain();
    UpdateStatus();
}

void CGraphView::OnContextMenu(CWnd* pWnd, CPoint)
{
    // A child window's unhandled WM_CONTEXTMENU is passed up to its parent, so a menu request that
    // did not start on this view is ignored.
    if (pWnd == nullptr || pWnd->m_hWnd != m_hWnd)
        return;
    // The cursor position is used instead of the message's point, which is (-1, -1) when the menu
    // is called from the keyboard.
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    ScreenToClient(&ptCursor);
    CRect rcClient;
    GetClientRect(rcClient);
    // The scroll bars lie outside the client rectangle, so a right click on them opens no editor
    // menu.
    if (rcClient.PtInRect(ptCursor))
        m_Facade.ShowPopupMenu(ptCursor);
}

void CGraphView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // While the lock is set, KeysPassTheLock decides whether a key goes on; a refused key reaches
    // neither the editor nor the base class.
    if (m_bEditLock && !KeysPassTheLock())
        return;
    m_Facade.OnKeyDown(nChar, nRepCnt, nFlags);
    CViewEx::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CGraphView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_bEditLock && !KeysPassTheLock())
        return;
    m_Facade.OnKeyUp(nChar, nRepCnt, nFlags);
    CViewEx::OnKeyUp(nChar, nRepCnt, nFlags);
}

// The editor moves the canvas origin for the wheel; the bars follow unless Ctrl zooms instead.
BOOL CGraphView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // The wheel message carries screen coordinates, unlike the other mouse messages. The editor
    // needs them converted, while the scroll helper is given the original point.
    CPoint ptClient = pt;
    ScreenToClient(&ptClient);
    m_Facade.OnMouseWheel(nFlags, zDelta, ToCanvas(ptClient));
    if (!(nFlags & CTRL_KEY_FLAG) && m_pScrollHelper != nullptr)
        m_pScrollHelper->OnMouseWheel(nFlags, zDelta, pt);
    return TRUE;
}

void CGraphView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (m_pScrollHelper != nullptr)
        m_pScrollHelper->OnHScroll(nSBCode, nPos, pScrollBar);
    // The helper has moved the view by now, so the whole client area is repainted; FALSE leaves
    // out the erase, which OnEraseBkgnd would skip anyway.
    Invalidate(FALSE);
    CViewEx::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CGraphView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (m_pScrollHelper != nullptr)
        m_pScrollHelper->OnVScroll(nSBCode, nPos, pScrollBar);
    Invalidate(FALSE);
    CViewEx::OnVScroll(nSBCode, nPos, pScrollBar);
}

BOOL CGraphView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Drawing a new text note takes precedence over the hand tool. Returning TRUE ends the
    // handling, or the default processing would put the window's own cursor back.
    if (m_Facade.IsDrawNewText())
    {
        ::SetCursor(::LoadCursor(nullptr, IDC_CROSS));
        return TRUE;
    }
    if (m_Facade.GetCurrEditStatus() == OP_OBJ_HAND && m_hHandCursor != nullptr)
    {
        ::SetCursor(m_hHandCursor);
        return TRUE;
    }
    return CViewEx::OnSetCursor(pWnd, nHitTest, message);
}

// ---------------------------------------------------------------------------------------------
// The main window and the scroll range

HWND CGraphView::MainHwnd() const
{
    return m_pShell != nullptr ? m_pShell->GetMainHwnd() : nullptr;
}

bool CGraphView::IsAnotherViewShown() const
{
    const CViewEx* pShown = m_pShell != nullptr ? m_pShell->GetCurrentView() : nullptr;
    // Without a shell or a current view the answer is false, so the KX view's UpdateStatus still
    // writes the status line. It holds back only when a different view is known to be shown.
    return pShown != nullptr && pShown != this;
}

void CGraphView::NotifyMain()
{
    const HWND hMain = MainHwnd();
    // SendMessage returns only after the main window has handled the notice, so the undo state
    // must be final before this is called.
    if (hMain != nullptr)
        ::SendMessage(hMain, WM_UNDO_STATE_CHANGED, 0, 0);
}

// Callers need not check whether the window has been created: until it and the scroll helper
// exist, nothing happens.
void CGraphView::FitScrollRange()
{
    if (m_hWnd != nullptr && m_pScrollHelper != nullptr)
        CViewScrollRange::Fit(*this, m_Transform, *m_pScrollHelper, GetPlugInList());
}

// ---------------------------------------------------------------------------------------------
// Forwarded commands (locked: nothing while the edit lock is set)

void CGraphView::OnEditCopy() { m_Facade.OnEditCopy(); }
void CGraphView::OnEditMove() { m_Facade.OnEditMove(); }

// A paste adds effects and their links: like the other commands that change the graph it waits
// for the lock to go, the same from the main menu, its shortcut and the editor's own menu.
void CGraphView::OnEditPaste()
{
    if (m_bEditLock)
        return;
    m_Facade.OnEditPaste();
    Invalidate(FALSE);
    NotifyMain();
}

int CGraphView::LoadPlugin(CString strPath, CString strName) { return m_Facade.LoadPlugin(strPath, strName); }
int CGraphView::ShowPluginDlg(CSmpEffect* pEffect) { return m_Facade.ShowPluginDlg(pEffect); }

// Also serves as a plain query: the KX view's ViewStates passes null and uses only the returned
// value. Without an undo object the answer is 0.
int CGraphView::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    const int bOn = m_pUnRedo != nullptr ? m_pUnRedo->UndoEnable() : 0;
    if (pCmdUI != nullptr)
        pCmdUI->Enable(bOn);
    return bOn;
}

int CGraphView::OnUpdateEditRedo(CCmdUI* pCmdUI)
{
    const int bOn = m_pUnRedo != nullptr ? m_pUnRedo->RedoEnable() : 0;
    if (pCmdUI != nullptr)
        pCmdUI->Enable(bOn);
    return bOn;
}

// Each use defines a handler that calls the editor's method of the same name, or does nothing
// while the edit lock is set. A command that must also refit the scroll range or repaint needs a
// body of its own, as OnPluginLevelEq has.
#define QX47_LOCKED_FORWARD(name)                                                                                       \
    void CGraphView::name()                                                                                             \
    {                                                                                                                   \
        if (!m_bEditLock)                                                                                               \
            m_Facade.name();                                                                                            \
    }
// The KX view has its own OnAutoAlign, which runs under the lock as well.
QX47_LOCKED_FORWARD(OnEditSelectAll)
QX47_LOCKED_FORWARD(OnEditCancelSelect)
QX47_LOCKED_FORWARD(OnMinAll)
QX47_LOCKED_FORWARD(OnMaxAll)
QX47_LOCKED_FORWARD(OnMinSelectVst)
QX47_LOCKED_FORWARD(OnMaxSelectVst)
QX47_LOCKED_FORWARD(OnPluginOnLeft)
QX47_LOCKED_FORWARD(OnPluginOnTop)
QX47_LOCKED_FORWARD(OnAutoAlign)
QX47_LOCKED_FORWARD(OnEditDelete)
QX47_LOCKED_FORWARD(OnEditSideRoad)
QX47_LOCKED_FORWARD(OnEditNoSideRoad)
QX47_LOCKED_FORWARD(OnEditDisconnect)
QX47_LOCKED_FORWARD(OnEditReconnect)
QX47_LOCKED_FORWARD(OnEditMute)
QX47_LOCKED_FORWARD(OnEditRespeak)
#undef QX47_LOCKED_FORWARD

#define QX47_UPDATE_FORWARD(name)                                                                                       \
    void CGraphView::name(CCmdUI* pCmdUI) { m_Facade.name(pCmdUI); }
QX47_UPDATE_FORWARD(OnUpdateEditSideRoad)
QX47_UPDATE_FORWARD(OnUpdateEditNoSideRoad)
QX47_UPDATE_FORWARD(OnUpdateEditDisconnect)
QX47_UPDATE_FORWARD(OnUpdateEditReconnect)
QX47_UPDATE_FORWARD(OnUpdateEditMute)
QX47_UPDATE_FORWARD(OnUpdateEditRespeak)
QX47_UPDATE_FORWARD(OnUpdateEditCancelSelect)
QX47_UPDATE_FORWARD(OnUpdateEditSelectAll)
QX47_UPDATE_FORWARD(OnUpdateEditMinSelect)
QX47_UPDATE_FORWARD(OnUpdateEditMaxSelect)
QX47_UPDATE_FORWARD(OnUpdatePluginOnLeft)
QX47_UPDATE_FORWARD(OnUpdatePluginOnTop)
QX47_UPDATE_FORWARD(OnUpdateDrawBkGrid)
QX47_UPDATE_FORWARD(OnUpdatePluginLevelEq)
QX47_UPDATE_FORWARD(OnUpdatePluginVerEq)
QX47_UPDATE_FORWARD(OnUpdateMenuSnapShots)
#undef QX47_UPDATE_FORWARD

int CGraphView::OnUpdateMmMouseHand(CCmdUI* pCmdUI) { return m_Facade.OnUpdateMmMouseHand(pCmdUI); }

// These commands go to the editor whether or not the edit lock is set.
void CGraphView::SwitchPlugInShowState() { m_Facade.SwitchPlugInShowState(); }
void CGraphView::OnDrawBkGrid() { m_Facade.OnDrawBkGrid(); }
void CGraphView::OnMenuSnapShots() { m_Facade.OnMenuSnapShots(); }
void CGraphView::OnViewNormal() { m_Facade.OnViewNormal(); }
void CGraphView::OnShowAllObj() { m_Facade.OnShowAllObj(); }
void CGraphView::OnMmMouseHand() { m_Facade.OnMmMouseHand(); }
void CGraphView::OnMmMouseArrow() { m_Facade.OnMmMouseArrow(); }

void CGraphView::OnPluginLevelEq()
{
    if (m_bEditLock)
        return;
    m_Facade.OnPluginLevelEq();
    // Aligning can move boxes beyond the old range, so the scroll range is fitted again before the
    // repaint.
    FitScrollRange();
    Invalidate(FALSE);
}

void CGraphView::OnPluginVerEq()
{
    if (m_bEditLock)
        return;
    m_Facade.OnPluginVerEq();
    FitScrollRange();
    Invalidate(FALSE);
}

void CGraphView::CancelHandTool()
{
    // Leaves any other tool as it is, so callers can use this without knowing which tool is
    // active.
    if (m_Facade.GetCurrEditStatus() != OP_OBJ_HAND)
        return;
    m_Facade.CancelHandTool();
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

void CGraphView::ToggleEditLock()
{
    // Goes straight to the facade, because this view's own OnEditCancelSelect does nothing under
    // the lock. The selection is thus cleared when locking and when unlocking.
    m_Facade.OnEditCancelSelect();
    m_bEditLock = !m_bEditLock;
}

void CGraphView::OnUpdateEditLock(CCmdUI* pCmdUI)
{
    if (pCmdUI != nullptr)
        pCmdUI->SetCheck(m_bEditLock ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// The project and its notes

int CGraphView::IsProjectModified()
{
#ifdef QX47_COMPACT
    // The compact program never reports a change, in line with its close, which asks nothing.
    return 0;
#else
    return m_pPrjFile != nullptr && m_pPrjFile->IsPrjModified() ? 1 : 0;
#endif
}

BOOL CGraphView::AskSaveAndClose()
{
    CloseProject();
    // An answer of 0 means the close was called off: the KX view's CloseProject then returns early
    // with its effect windows still open, and this gives FALSE. IDNO is 7, so declining to save
    // lets the close go on.
    return m_pPrjFile == nullptr || m_pPrjFile->m_nSaveAnswer != 0;
}

void CGraphView::CloseGoesOn()
{
    if (m_pPrjFile != nullptr)
        m_pPrjFile->CloseGoesOn();
}

// Asks the same question as a close but closes no effect windows, so the view is still complete if
// the session goes on after all.
BOOL CGraphView::AskSaveForSessionEnd()
{
    if (m_pPrjFile == nullptr)
        return TRUE;
#ifdef QX47_COMPACT
    m_pPrjFile->m_nSaveAnswer = IDNO;   // as at its close, the compact program asks nothing
#else
    m_pPrjFile->AskSavePrj();
#endif
    return m_pPrjFile->m_nSaveAnswer != 0;
}

CString CGraphView::GetProjectPath()
{
    return m_pPrjFile != nullptr ? m_pPrjFile->m_strPath : CString();
}

void CGraphView::GetLPDrawTextList(CTextObjList** ppList)
{
    // Hands out the address of the editor's own list, not a copy. The KX view calls this in its
    // constructor and gives the pointer to the undo object, so the text object must exist by then
    // and outlive that use.
    if (ppList != nullptr)
        *ppList = &m_Facade.m_pTessel->m_pDrawTextObject->m_TextList;
}

CDrawTextObject* CGraphView::GetTextNote()
{
    // Null while the editor has no m_pTessel, so callers have to test the result.
    return m_Facade.m_pTessel ? m_Facade.m_pTessel->m_pDrawTextObject : nullptr;
}

void CGraphView::ClearAllTextList()
{
    m_Facade.ClearAllTextList();
}

// The dialogs the main window opens itself: the text note of the current view (command 2032, from
// the toolbar, a shortcut or the note layer), the ASIO channel marks (command 43482) and the
// background chooser of the caption's skin button.
#include "MainFrmDlg.h"

#include <ASIOChnnManagerDlg.h>
#include <DrawTextObject.h>
#include <SOBJ_DATA.h>
#include <UIDialogBase.h>
#include <UIManager.h>
#include <UISkinBuilder.h>
#include <UITextDlg.h>
#include <UnRedo.h>
#include <ViewEx.h>

#include "MainFrmHost.h"

namespace {

// Records an edited note as one undo step of its old and new state. The history's recording
// switches are held on meanwhile, whatever the editor left them at.
void RecordNoteEdit(CUnRedo* pUndo, const text_obj& before, const text_obj& after)
{
    if (!pUndo)
        return;
    text_update_obj change;
    change.nID = before.nID;
    change.first = before;
    change.second = after;
    SOBJ_DATA record;
    record.m_nKind = SOBJ_TEXT;
    record.m_TextUpdateList.Add(change);
    const int bEnable = pUndo->GetEnable();
    const int bSameDo = pUndo->GetSameDo();
    pUndo->SetEnable(1);
    pUndo->SetSameDo(1);
    pUndo->Add(&record, OP_UPDATE);
    pUndo->SetSameDo(bSameDo);
    pUndo->SetEnable(bEnable);
}

} // namespace

void CMainFrmDlg::OnTextNote()
{
    CViewEx* pView = m_pCurView;
    CDrawTextObject* pNotes = pView ? pView->GetTextNote() : NULL;
    if (!pNotes)
        return;
    const int nIndex = pNotes->m_nEditIndex;
    // An index the list no longer holds is written nowhere, so nothing is recorded for it.
    const bool bEdit = nIndex >= 0 && nIndex < pNotes->m_TextList.GetCount();
    const text_obj before = bEdit ? pNotes->m_TextList.GetAt(nIndex) : text_obj();
    CUITextDlg dlg(pNotes, nIndex);
    if (CUITextDlg::ShowModalBuilder(&dlg, pView) != IDOK || !IsWindowOf(pView))
        return;
    if (nIndex < 0) {
        // The new note waits for the user's click on the canvas.
        pView->CancelHandTool();
        RefreshToolbar();
    } else if (bEdit) {
        RecordNoteEdit(pView->m_pUnRedo, before, pNotes->m_TextList.GetAt(nIndex));
    }
    pView->Invalidate();
}

void CMainFrmDlg::OnAsioMarks()
{
    CASIOChnnManagerDlg dlg(CMainFrmHost::Engine(false), this);
    dlg.DoModal();
}

void CMainFrmDlg::ShowSkinChooser()
{
    if (!m_pSkinBuilder)
        m_pSkinBuilder = new CUISkinBuilder;
    CWnd* pWindow = m_pSkinBuilder->m_pWindow;
    if (IsWindowOf(pWindow)) {
        POINT ptCursor = {0, 0};
        ::GetCursorPos(&ptCursor);
        const CPoint corner = CUISkinBuilder::PlaceBesideCursor(ptCursor, ::GetSystemMetrics(SM_CYSCREEN));
        pWindow->SetWindowPos(NULL, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        pWindow->ShowWindow(SW_SHOW);
        return;
    }
    // The last window is gone with its controls; a new one starts from a fresh manager.
    delete m_pSkinManager;
    m_pSkinManager = new CUIManager;
    m_pSkinManager->SetUIBuilder(m_pSkinBuilder);
    m_pSkinManager->SetNotify(m_pSkinBuilder);
    ShowModelessDlg(m_pSkinManager, &m_pSkinBuilder->m_pWindow, this, SW_SHOW);
}

void CMainFrmDlg::ReleaseSkinChooser()
{
    // The chooser's window goes before the manager it paints through.
    if (m_pSkinBuilder && IsWindowOf(m_pSkinBuilder->m_pWindow))
        m_pSkinBuilder->m_pWindow->DestroyWindow();
    delete m_pSkinManager;
    m_pSkinManager = NULL;
    delete m_pSkinBuilder;
    m_pSkinBuilder = NULL;
}

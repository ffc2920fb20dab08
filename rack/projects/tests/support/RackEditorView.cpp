/*
 * Wraps one graph editor as a child view of the rack host and gives it a project object. CreateIn
 * builds the view's window, then the editor, then the project object, and Close takes the project
 * object down first. In between, requests about title, linker and notes arrive through the CViewEx
 * overrides.
 */
#include "RackEditorView.h"
#include <Brennet.h>

CRackEditorView::CRackEditorView(CGraphCanvasHost& editor, CTextObjList& notes, CBrennet* pBrennet)
    : m_Editor(editor), m_Notes(notes), m_pBrennet(pBrennet)
{
}

CRackEditorView::~CRackEditorView()
{
    Close();
}

BOOL CRackEditorView::CreateIn(CWnd* pHost, const CRect& rc, UINT nID, SonaferDealEntry* pEngine, int nKind,
                               IRackShell* pShell)
{
    if (!Create(nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rc, pHost, nID))
        return FALSE;
    // The editor makes its own topmost frame; the view takes it in as a child, as the rack's views
    // hold their editor's canvas.
    CPoint ptScreen = rc.TopLeft();
    pHost->ClientToScreen(&ptScreen);
    if (!m_Editor.Create(ptScreen.x, ptScreen.y, rc.Width() - CGraphCanvasHost::STRIP_WIDTH, rc.Height()))
        return FALSE;
    // WS_CHILD has to be set before SetParent, which does not change the style itself.
    // SWP_FRAMECHANGED makes the window take up the new styles, and 0, 0 now means the view's
    // corner, not the screen's.
    HWND hFrame = m_Editor.m_Frame.m_hWnd;
    ::SetWindowLongPtrW(hFrame, GWL_EXSTYLE, 0);
    ::SetWindowLongPtrW(hFrame, GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
    ::SetParent(hFrame, m_hWnd);
    ::SetWindowPos(hFrame, nullptr, 0, 0, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // Made last, so PrjFile() may be used only after CreateIn has returned TRUE.
    m_pPrjFile.reset(new CEffPrjFile(pEngine->m_pPlugInList, pEngine, this, nKind, pShell));
    return TRUE;
}

void CRackEditorView::Close()
{
    m_pPrjFile.reset();
    m_Editor.Close();
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CRackEditorView::ClearAllTextList()
{
    m_Notes.RemoveAll();
    ::InvalidateRect(m_Editor.CanvasWnd(), nullptr, FALSE);
}

void CRackEditorView::OnResetLinker()
{
    if (m_pBrennet != nullptr)
        m_pBrennet->OnResetLinker();
}

void CRackEditorView::SetProjectTitle(CString strTitle)
{
    m_Titles.push_back((LPCWSTR)strTitle);
    SetWindowText(strTitle);
}

int CRackEditorView::IsProjectModified()
{
    return m_pPrjFile != nullptr && m_pPrjFile->IsPrjModified();
}

/*
 * Routes the view's commands and requests for the hosted facade. A command goes to the facade
 * first, and only when it declines does the view run undo, redo or its counter. Undo and redo act
 * on the history built in the constructor, and InitFacade hands that same history to the facade.
 */
#include "SoftCanvasHost.h"

BEGIN_MESSAGE_MAP(CSoftView, CCanvasView)
    ON_MESSAGE(WM_GET_MIC_TYPE, &CSoftView::OnGetMicType)
    ON_MESSAGE(WM_SHOW_ASIO_IO_DIALOG, &CSoftView::OnShowAsioDialog)
END_MESSAGE_MAP()

// The facade's commands first, as the VST view hands them on (a menu entry the user chose).
BOOL CSoftView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (m_Host.m_Calvex.OnCommand((UINT)wParam, (long)lParam))
        return TRUE;
    if (LOWORD(wParam) == ID_CALVEX_VIEW_UNDO)
        m_Host.Undo();
    else if (LOWORD(wParam) == ID_CALVEX_VIEW_REDO)
        m_Host.Redo();
    else if (LOWORD(wParam) == 43475)
        ++m_nOwnerChanged;
    // Undo, redo and the counted command also reach the base view; only a command the facade took
    // stops earlier.
    return CCanvasView::OnCommand(wParam, lParam);
}

LRESULT CSoftView::OnGetMicType(WPARAM, LPARAM)
{
    return m_nMicType;
}

LRESULT CSoftView::OnShowAsioDialog(WPARAM wParam, LPARAM)
{
    m_AsioDialogs.push_back(wParam);
    return 0;
}

CSoftCanvasHost::CSoftCanvasHost(SonaferDealEntry* pEngine)
    : CGraphCanvasHost(m_Calvex, m_View, L"Calvex test host"), m_pEngine(pEngine), m_View(*this)
{
    // Reads through the facade's pointers before InitFacade has run, so the CCalvex constructor
    // alone must have set them up.
    m_pUnRedo.reset(new CHostHistory(pEngine->m_pPlugInList, pEngine, &m_Calvex.m_pTessel->m_pDrawTextObject->m_TextList,
                                     nullptr));
    m_pUnRedo->SetEnable(1);
}

// The level-bar thread ends before the windows go.
CSoftCanvasHost::~CSoftCanvasHost()
{
    m_Calvex.OnClose();
    Close();
}

void CSoftCanvasHost::InitFacade()
{
    m_View.m_ScrollHelper.InitScrollData(&m_View.m_Transform, m_pEngine->m_pPlugInList);
    m_Calvex.Init(m_pEngine, m_pEngine->m_pPlugInList, &m_View.m_Transform, &m_View, &m_nMultiLine, m_pUnRedo.get(),
                  &m_View.m_ScrollHelper);
}

void CSoftCanvasHost::DragIn(const wchar_t* pszPath, const wchar_t* pszName)
{
    m_Calvex.DragAndPaintSoftPlugIn(pszPath, pszName);
}

void CSoftCanvasHost::Delete()
{
    m_Calvex.OnCommand(ID_CALVEX_DELETE, 0);
}

// The level bars keep out while the history changes the graph, as in the VST view.
int CSoftCanvasHost::Undo()
{
    CDealSpectrumGraph::CDrawLock drawing(&m_Calvex.m_Spectrum);
    // With nothing to undo the result is 0, yet the facade call and the repaint still follow. The
    // lock is held until the function returns, so it covers them too.
    const int r = m_pUnRedo->UndoEnable() ? m_pUnRedo->Undo() : 0;
    m_Calvex.OnEditUndo();
    m_View.Invalidate(FALSE);
    return r;
}

int CSoftCanvasHost::Redo()
{
    CDealSpectrumGraph::CDrawLock drawing(&m_Calvex.m_Spectrum);
    const int r = m_pUnRedo->RedoEnable() ? m_pUnRedo->Redo() : 0;
    m_Calvex.OnEditRedo();
    m_View.Invalidate(FALSE);
    return r;
}

// The facade's set-up, the level-bar thread, painting, placing of effects and their windows.
#include "Calvex.h"
#include "GraphHelpers.h"
#include "UIPluginDlg.h"

// Calls go through the hook object rather than straight to the function, so a replacement put
// there reaches every caller.
CTestHook<CCalvex::PFN_OPEN_WINDOW> CCalvex::s_pfnOpenWindow(&CUIPluginDlg::Open);
CTestHook<CCalvex::PFN_MESSAGE_BOX> CCalvex::s_pfnMessageBox(&CModalLoop::ShowMessageBox);

namespace
{
const int kNoEditorText = 418;
const int kCaptionText = 1;

// Filled by position: the order must stay that of SCommandIds' fields, or a command answers to
// another's ID.
const CGraphFacade::SCommandIds kCommands = {
    ID_CALVEX_DELETE,     ID_CALVEX_DISCONNECT,  ID_CALVEX_RECONNECT,  ID_CALVEX_SIDE_ROAD,  ID_CALVEX_NO_SIDE_ROAD,
    ID_CALVEX_MUTE,       ID_CALVEX_RESPEAK,     ID_CALVEX_EDITOR_WINDOW, ID_CALVEX_COPY,    ID_CALVEX_PASTE,
    ID_CALVEX_MIN_SELECT, ID_CALVEX_MAX_SELECT,  ID_CALVEX_UNDO,       ID_CALVEX_REDO,       ID_CALVEX_SELECT_ALL,
    ID_CALVEX_EDIT_NOTE,  ID_CALVEX_DELETE_NOTE, ID_CALVEX_RENAME};
// Holds the hooks' addresses, not their present targets, so it does not matter that s_pfnTrackMenu
// is defined in another source file.
const CGraphFacade::SWindowHooks kHooks = {&CCalvex::s_pfnOpenWindow, &CCalvex::s_pfnTrackMenu};
} // namespace

CCalvex::CCalvex() : CGraphFacade(new CDrawSoftObjList, kCommands, kHooks) {}

// The level-bar thread ends first: it reads the graph that the canvas shows.
CCalvex::~CCalvex()
{
    OnClose();
}

void CCalvex::Init(SonaferDealEntry* pDealEntry, CPlugInList* pPlugInList, CTransform* pTransform, CWnd* pView,
                   int* pMultiLineSetting, CUnRedo* pUnRedo, CScrollHelper* pScrollHelper)
{
    InitCanvas(pDealEntry, pPlugInList, pTransform, pView, pMultiLineSetting, pUnRedo, pScrollHelper);
    // Comes after InitCanvas because the drawer keeps the m_hWnd it is given here for its whole
    // life. While a drawer is running, a second call changes nothing in it.
    m_Spectrum.InitSpectrumData(pDealEntry, pPlugInList, pTransform, m_hWnd);
}

void CCalvex::Paint(HDC hDC)
{
    m_pTessel->Paint(hDC);
}

// ---- the level-bar thread

void CCalvex::StartSpectrum()
{
    // Only sets a flag; the bars come back with the thread's next turn.
    m_Spectrum.Continue();
}

void CCalvex::StopSpectrum()
{
    // Blocks until the thread ends a turn, at most PAUSE_WAIT_MS. While the parent window is
    // minimised no turn ends, so the wait can run its full length.
    m_Spectrum.Pause();
}

void CCalvex::OnClose()
{
    // May be called again, as the destructor does after an explicit close: a joined thread leaves
    // nothing to do, and one that outlasted the wait is tried once more.
    m_Spectrum.CloseThread();
}

void CCalvex::CloseSpectrum()
{
    OnClose();
}

// ---- the pending object

void CCalvex::DragAndPaintSoftPlugIn(const wchar_t* pszPath, const wchar_t* pszName)
{
    StartDragIn(new CDrawPlugIn, pszPath, pszName);
}

CGraphLinkLayer* CCalvex::NewLinkLine()
{
    return new CDrawLinkLine;
}

CGraphEditState* CCalvex::NewEditState()
{
    return new CDealPlugInGraph(this);
}

// ---- placing effects and their windows

CSmpEffect* CCalvex::LoadEffect(const char* pszPath)
{
    // Keeps drawing passes off the graph while the load may add to it; a pass that finds the lock
    // taken skips its turn. The same thread may enter the lock again.
    CDealSpectrumGraph::CDrawLock drawing(&m_Spectrum);
    return m_pDealEntry->LoadPlugin(pszPath);
}

void CCalvex::TellNoEditor()
{
    s_pfnMessageBox(nullptr, Text(kNoEditorText), Text(kCaptionText), MB_ICONWARNING);
}

void CCalvex::RefreshWindow(HWND hWnd)
{
    ::SendMessage(hWnd, WM_COMMAND, ID_CALVEX_WINDOW_REFRESH, 0);
}

// ---- command states

int CCalvex::OnUpdateEditMove(CCmdUI* pCmdUI)
{
    // The menu entry's state is set by this call; the return value separately tells whether a move
    // is under way.
    m_pTessel->OnUpdateSymMove(pCmdUI);
    return m_CurrEditStatus == OP_OBJ_MOVE;
}

int CCalvex::OnUpdateMmMouseArrow(CCmdUI*)
{
    return m_CurrEditStatus == OP_OBJ_IDLE;
}


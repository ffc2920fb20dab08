// The facade's set-up, the level-bar thread, painting, placing of effects and their windows.
#include "Calvex.h"
#include "GraphHelpers.h"
#include "UIPluginDlg.h"

CCalvex::PFN_OPEN_WINDOW CCalvex::s_pfnOpenWindow = &CUIPluginDlg::Open;
CCalvex::PFN_MESSAGE_BOX CCalvex::s_pfnMessageBox = &::MessageBoxW;

namespace
{
const int kNoEditorText = 418;
const int kCaptionText = 1;
const VstInt32 kHasEditor = 1;

const CGraphFacade::SCommandIds kCommands = {
    ID_CALVEX_DELETE,     ID_CALVEX_DISCONNECT,  ID_CALVEX_RECONNECT,  ID_CALVEX_SIDE_ROAD,  ID_CALVEX_NO_SIDE_ROAD,
    ID_CALVEX_MUTE,       ID_CALVEX_RESPEAK,     ID_CALVEX_EDITOR_WINDOW, ID_CALVEX_COPY,    ID_CALVEX_PASTE,
    ID_CALVEX_MIN_SELECT, ID_CALVEX_MAX_SELECT,  ID_CALVEX_UNDO,       ID_CALVEX_REDO,       ID_CALVEX_SELECT_ALL,
    ID_CALVEX_EDIT_NOTE,  ID_CALVEX_DELETE_NOTE};
} // namespace

CCalvex::CCalvex() : CGraphFacade(new CDrawSoftObjList, kCommands) {}

// The level-bar thread ends first: it reads the graph that the canvas shows.
CCalvex::~CCalvex()
{
    OnClose();
}

void CCalvex::Init(SonaferDealEntry* pDealEntry, CPlugInList* pPlugInList, CTransform* pTransform, CWnd* pView,
                   int* pMultiLineSetting, CUnRedo* pUnRedo, CScrollHelper* pScrollHelper)
{
    InitCanvas(pDealEntry, pPlugInList, pTransform, pView, pMultiLineSetting, pUnRedo, pScrollHelper);
    m_Spectrum.InitSpectrumData(pDealEntry, pPlugInList, pTransform, m_hWnd);
}

void CCalvex::Paint(HDC hDC)
{
    m_pTessel->Paint(hDC);
}

// ---- the level-bar thread

void CCalvex::StartSpectrum()
{
    m_Spectrum.Continue();
}

void CCalvex::StopSpectrum()
{
    m_Spectrum.Pause();
}

void CCalvex::OnClose()
{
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

// ---- input

// ---- hit tests

// ---- placing effects and their windows

// Six to a row on the 110-pixel grid; a path that does not fit the engine's buffer is refused.
int CCalvex::LoadPlugin(CString strPath, CString strName)
{
    char szPath[CDrawPlugIn::PATH_BYTES] = {};
    if (m_pDealEntry == nullptr || !GraphKit::ToAnsiWhole(strPath, szPath, sizeof(szPath)))
        return 0;
    CSmpEffect* pEffect = nullptr;
    {
        CDealSpectrumGraph::CDrawLock drawing(&m_Spectrum);
        pEffect = m_pDealEntry->LoadPlugin(szPath);
    }
    if (pEffect == nullptr)
        return 0;
    const int n = m_pPlugInList->GetCount() - 1;
    GraphKit::ToAnsi(strName, pEffect->m_szName, sizeof(pEffect->m_szName));
    const CPoint cell((n % GRID_COLUMNS) * GRID_PIXELS, (n / GRID_COLUMNS) * GRID_PIXELS);
    const CPoint at = m_pTransform != nullptr ? m_pTransform->LogToPhy(cell) : cell;
    pEffect->m_x = at.x;
    pEffect->m_y = at.y;
    m_pTessel->SetSelAndUnRedo(pEffect);
    return 1;
}

int CCalvex::ShowPluginDlg(CSmpEffect* pEffect)
{
    if (pEffect == nullptr || pEffect->m_pEffect == nullptr)
        return 0;
    if (!(pEffect->m_pEffect->flags & kHasEditor))
    {
        s_pfnMessageBox(nullptr, GraphKit::Text(kNoEditorText), GraphKit::Text(kCaptionText), MB_ICONWARNING);
        return 0;
    }
    return OpenPluginWindow(pEffect);
}

void CCalvex::RefreshPluginView(CSmpEffect* pEffect)
{
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        CSmpEffect* pOne = m_pPlugInList->GetAt(i);
        if (pOne != nullptr && (pEffect == nullptr || pOne == pEffect) && pOne->m_hEditorWnd != nullptr)
            ::SendMessage(pOne->m_hEditorWnd, WM_COMMAND, ID_CALVEX_WINDOW_REFRESH, 0);
    }
}

// ---- command states

int CCalvex::OnUpdateEditMove(CCmdUI* pCmdUI)
{
    m_pTessel->OnUpdateSymMove(pCmdUI);
    return m_CurrEditStatus == OP_OBJ_MOVE;
}

int CCalvex::OnUpdateMmMouseArrow(CCmdUI*)
{
    return m_CurrEditStatus == OP_OBJ_IDLE;
}


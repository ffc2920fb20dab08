// The facade's set-up, painting, placing of effects and their windows.
#include "Brennet.h"
#include "PlugInDlg.h"
#include <DeviceManager.h>
#include <VSTHost.h>
#include "GraphHelpers.h"
#include "ParamCallbackWnd.h"

CBrennet::PFN_OPEN_WINDOW CBrennet::s_pfnOpenWindow = &CPlugInDlg::Open;

namespace
{
const int kNoEditorText = 418;
const VstInt32 kHasEditor = 1;
} // namespace

namespace
{
const CGraphFacade::SCommandIds kCommands = {
    ID_BRENNET_DELETE,     ID_BRENNET_DISCONNECT, ID_BRENNET_RECONNECT,     ID_BRENNET_SIDE_ROAD, ID_BRENNET_NO_SIDE_ROAD,
    ID_BRENNET_MUTE,       ID_BRENNET_RESPEAK,    ID_BRENNET_EDITOR_WINDOW, ID_BRENNET_COPY,      ID_BRENNET_PASTE,
    ID_BRENNET_MIN_SELECT, ID_BRENNET_MAX_SELECT, ID_BRENNET_UNDO,          ID_BRENNET_REDO,      ID_BRENNET_SELECT_ALL,
    ID_BRENNET_EDIT_NOTE,  ID_BRENNET_DELETE_NOTE};
} // namespace

CBrennet::CBrennet() : CGraphFacade(new CDrawHardObjList, kCommands), m_pDeviceManager(nullptr) {}

CBrennet::~CBrennet() {}

void CBrennet::Init(SonaferDealEntry* pDealEntry, CPlugInList* pPlugInList, CTransform* pTransform, CWnd* pView,
                    int* pMultiLineSetting, CUnRedo* pUnRedo, CScrollHelper* pScrollHelper,
                    CDeviceManager* pDeviceManager)
{
    m_pDeviceManager = pDeviceManager;
    CVSTHost::fnSetParamNotify = &CBrennet::OnSetParamNotify;
    CVSTHost::fnGetRealRegValue = &CBrennet::OnGetRealRegValue;
    CParamCallbackWnd::Instance().Create();
    g_DspManager.Init(pPlugInList, pDeviceManager);
    InitCanvas(pDealEntry, pPlugInList, pTransform, pView, pMultiLineSetting, pUnRedo, pScrollHelper);
    m_Overlay.Init(pDeviceManager, m_hWnd, &g_DspManager.m_UsedCount, &g_DspManager.m_TotalCount);
}

void CBrennet::Paint(HDC hDC)
{
    if (CSettingConfig::m_ConfigData.m_ShowResCount)
        m_Overlay.Paint(hDC);
    m_pTessel->Paint(hDC);
}

// ---- the editor's own classes

void CBrennet::DragAndPaintHardPlugIn(const wchar_t* pszPath, const wchar_t* pszName)
{
    StartDragIn(new CDrawHardPlugIn, pszPath, pszName);
}

CGraphLinkLayer* CBrennet::NewLinkLine()
{
    return new CDrawHardLinkLine;
}

CGraphEditState* CBrennet::NewEditState()
{
    return new CDealHardPlugInGraph(this);
}

// ---- placing effects and their windows

int CBrennet::LoadPlugin(CString strPath, CString strName)
{
    // A path whose ANSI form does not fit is refused rather than cut to another file's name.
    char szPath[MAX_PATH] = {};
    if (m_pDealEntry == nullptr || !GraphKit::ToAnsiWhole(strPath, szPath, sizeof(szPath)) ||
        CDrawHardPlugIn::IsRefusedSecondOutput(m_pPlugInList, strPath))
        return 0;
    CSmpEffect* pEffect = m_pDealEntry->LoadPlugin(szPath);
    if (pEffect == nullptr)
        return 0;
    const int n = m_pPlugInList->GetCount() - 1;
    GraphKit::ToAnsi(strName, pEffect->m_szName, sizeof(pEffect->m_szName));
    const CPoint cell((n % GRID_COLUMNS) * GRID_PIXELS, (n / GRID_COLUMNS) * GRID_PIXELS);
    const CPoint at = m_pTransform != nullptr ? m_pTransform->LogToPhy(cell) : cell;
    pEffect->m_x = at.x;
    pEffect->m_y = at.y;
    m_pTessel->SetSelAndUnRedo(pEffect);
    wchar_t szInfo[CDrawHardPlugIn::REG_INFO_SIZE] = {};
    pEffect->GetRegInfo(szInfo, CDrawHardPlugIn::REG_INFO_SIZE);
    if (szInfo[0] != 0)
        CHardMessageBox::Show(nullptr, szInfo, 0);
    if (m_hWnd != nullptr)
        ::SetFocus(m_hWnd);
    return 1;
}

int CBrennet::ShowPluginDlg(CSmpEffect* pEffect)
{
    if (pEffect == nullptr || pEffect->m_pEffect == nullptr)
        return 0;
    if (!(pEffect->m_pEffect->flags & kHasEditor))
    {
        CHardMessageBox::Show(m_hWnd, GraphKit::Text(kNoEditorText), MB_ICONEXCLAMATION);
        return 0;
    }
    return OpenPluginWindow(pEffect);
}

void CBrennet::RefreshPluginView(CSmpEffect* pEffect)
{
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        CSmpEffect* pOne = m_pPlugInList->GetAt(i);
        if (pOne != nullptr && (pEffect == nullptr || pOne == pEffect) && pOne->m_hEditorWnd != nullptr)
            ::InvalidateRect(pOne->m_hEditorWnd, nullptr, FALSE);
    }
}

// ---- command states

CPoint CBrennet::GetSelChannelPoint(int bOutputSide, int nPin, CPoint boxPos)
{
    return CPoint(boxPos.x + (bOutputSide ? GraphKit::MIN_BOX_WIDTH : 0),
                  boxPos.y + GraphKit::PIN_TOP + GraphKit::PIN_STEP * nPin);
}

void CBrennet::OnUpdateEditMove(CCmdUI* pCmdUI) { m_pTessel->OnUpdateSymMove(pCmdUI); }

void CBrennet::OnUpdateMmMouseArrow(CCmdUI* pCmdUI)
{
    if (pCmdUI != nullptr)
        pCmdUI->SetCheck(m_CurrEditStatus == OP_OBJ_IDLE ? 1 : 0);
}

void CBrennet::OnUpdateMaxAll(CCmdUI* pCmdUI) { UpdateFold(pCmdUI, true); }
void CBrennet::OnUpdateMinAll(CCmdUI* pCmdUI) { UpdateFold(pCmdUI, false); }


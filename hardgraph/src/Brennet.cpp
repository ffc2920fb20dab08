// The facade's set-up, painting, placing of effects and their windows.
#include "Brennet.h"
#include "PlugInDlg.h"
#include <DeviceManager.h>
#include <VSTHost.h>
#include "GraphHelpers.h"
#include "ParamCallbackWnd.h"

// The default opener is CPlugInDlg::Open; the base class reaches it through kHooks, so a
// replacement set here takes effect without rebuilding the facade.
CTestHook<CBrennet::PFN_OPEN_WINDOW> CBrennet::s_pfnOpenWindow(&CPlugInDlg::Open);

namespace
{
const int kNoEditorText = 418;

// Positional: the entries must follow the field order of SCommandIds. All fields are UINT, so two
// swapped IDs would still compile and a menu entry would run the wrong command.
const CGraphFacade::SCommandIds kCommands = {
    ID_BRENNET_DELETE,     ID_BRENNET_DISCONNECT, ID_BRENNET_RECONNECT,     ID_BRENNET_SIDE_ROAD, ID_BRENNET_NO_SIDE_ROAD,
    ID_BRENNET_MUTE,       ID_BRENNET_RESPEAK,    ID_BRENNET_EDITOR_WINDOW, ID_BRENNET_COPY,      ID_BRENNET_PASTE,
    ID_BRENNET_MIN_SELECT, ID_BRENNET_MAX_SELECT, ID_BRENNET_UNDO,          ID_BRENNET_REDO,      ID_BRENNET_SELECT_ALL,
    ID_BRENNET_EDIT_NOTE,  ID_BRENNET_DELETE_NOTE, ID_BRENNET_RENAME};
const CGraphFacade::SWindowHooks kHooks = {&CBrennet::s_pfnOpenWindow, &CBrennet::s_pfnTrackMenu};
} // namespace

// The base class owns the new object list. The device manager stays null until Init, which is why
// OnEditorCommand tests it before disconnecting.
CBrennet::CBrennet() : CGraphFacade(new CDrawHardObjList, kCommands, kHooks), m_pDeviceManager(nullptr) {}

CBrennet::~CBrennet() {}

void CBrennet::Init(SonaferDealEntry* pDealEntry, CPlugInList* pPlugInList, CTransform* pTransform, CWnd* pView,
                    int* pMultiLineSetting, CUnRedo* pUnRedo, CScrollHelper* pScrollHelper,
                    CDeviceManager* pDeviceManager)
{
    m_pDeviceManager = pDeviceManager;
    // These two callbacks are static members of CVSTHost, shared by all its users, so a later Init
    // simply sets them again.
    CVSTHost::fnSetParamNotify = &CBrennet::OnSetParamNotify;
    CVSTHost::fnGetRealRegValue = &CBrennet::OnGetRealRegValue;
    CParamCallbackWnd::Instance().Create();
    g_DspManager.Init(pPlugInList, pDeviceManager);
    InitCanvas(pDealEntry, pPlugInList, pTransform, pView, pMultiLineSetting, pUnRedo, pScrollHelper);
    // Must follow InitCanvas, which binds the window that m_hWnd names. The overlay gets the
    // addresses of the counters, not their present values.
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

bool CBrennet::IsLoadRefused(const CString& strPath)
{
    return CDrawHardPlugIn::IsRefusedSecondOutput(m_pPlugInList, strPath) != FALSE;
}

void CBrennet::AfterLoad(CSmpEffect& effect)
{
    // Zero-filled, so an effect that writes no text leaves szInfo[0] at 0 and no message box
    // appears.
    wchar_t szInfo[CDrawHardPlugIn::REG_INFO_SIZE] = {};
    effect.GetRegInfo(szInfo, CDrawHardPlugIn::REG_INFO_SIZE);
    if (szInfo[0] != 0)
        CHardMessageBox::Show(nullptr, szInfo, 0);
    // Gives the keyboard focus back to the canvas window, which the message box may have taken.
    if (m_hWnd != nullptr)
        ::SetFocus(m_hWnd);
}

void CBrennet::TellNoEditor()
{
    CHardMessageBox::Show(m_hWnd, Text(kNoEditorText), MB_ICONEXCLAMATION);
}

void CBrennet::RefreshWindow(HWND hWnd)
{
    ::InvalidateRect(hWnd, nullptr, FALSE);
}

// ---- command states

CPoint CBrennet::GetSelChannelPoint(int bOutputSide, int nPin, CPoint boxPos)
{
    // Pins count from 0: output pin 2 lies MIN_BOX_WIDTH to the right of boxPos and PIN_TOP + 2 *
    // PIN_STEP below it.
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


// The facade's set-up, input routing, hit tests, placing of effects, tools and painting.
#include "Brennet.h"
#include <DeviceManager.h>
#include <VSTHost.h>
#include "HardGraphHelpers.h"
#include "ParamCallbackWnd.h"

CBrennet::PFN_OPEN_WINDOW CBrennet::s_pfnOpenWindow = nullptr;

namespace
{
const int kNoEditorText = 418;
const VstInt32 kHasEditor = 1;
} // namespace

CBrennet::CBrennet()
    : m_pObjList(new CDrawHardObjList), m_bAllExpanded(0), m_pView(nullptr),
      m_bDrawGrid(CSettingConfig::m_ConfigData.m_DrawGridFlag), m_CurrEditStatus(OP_OBJ_IDLE), m_hWnd(nullptr),
      m_pDealEntry(nullptr), m_pPlugInList(nullptr), m_pTessel(new CTessel), m_pTransform(nullptr),
      m_pMultiLineSetting(nullptr), m_pScrollHelper(nullptr), m_pDeviceManager(nullptr), m_ptRButton(0, 0),
      m_State(), m_pUnRedo(nullptr)
{
    memset(m_CopyIdMap, 0, sizeof(m_CopyIdMap));
}

CBrennet::~CBrennet()
{
    delete m_pObjList;
    DeletePending();
    delete m_pTessel;
    m_CopyList.RemoveAll();
}

void CBrennet::Init(SonaferDealEntry* pDealEntry, CPlugInList* pPlugInList, CTransform* pTransform, CWnd* pView,
                    int* pMultiLineSetting, CUnRedo* pUnRedo, CScrollHelper* pScrollHelper,
                    CDeviceManager* pDeviceManager)
{
    m_pView = pView;
    m_hWnd = pView != nullptr ? pView->GetSafeHwnd() : nullptr;
    m_pDealEntry = pDealEntry;
    m_pTransform = pTransform;
    m_pMultiLineSetting = pMultiLineSetting;
    m_pDeviceManager = pDeviceManager;
    m_pPlugInList = pPlugInList;
    CVSTHost::fnSetParamNotify = &CBrennet::OnSetParamNotify;
    CVSTHost::fnGetRealRegValue = &CBrennet::OnGetRealRegValue;
    CParamCallbackWnd::Instance().Create();
    g_DspManager.Init(pPlugInList, pDeviceManager);
    m_Overlay.Init(pDeviceManager, m_hWnd, &g_DspManager.m_UsedCount, &g_DspManager.m_TotalCount);
    m_pUnRedo = pUnRedo;
    m_pScrollHelper = pScrollHelper;
    m_pObjList->InitScrollHelperData(pScrollHelper);
    m_pTessel->InitTessel(m_hWnd, pPlugInList, pTransform, m_pObjList, &m_CurrEditStatus, pUnRedo, pScrollHelper);
}

void CBrennet::Paint(HDC hDC)
{
    if (CSettingConfig::m_ConfigData.m_ShowResCount)
        m_Overlay.Paint(hDC);
    m_pTessel->Paint(hDC);
}

void CBrennet::Refresh()
{
    if (m_hWnd != nullptr && m_pTransform != nullptr)
        ::InvalidateRect(m_hWnd, m_pTransform->PhyToLog(m_pTransform->GetPhyRect()), TRUE);
}

CSmpEffect* CBrennet::SelectedEffect(int nIndex) const
{
    const CSelObj& sel = Selection()[nIndex];
    return sel.m_nType == CSelObj::TYPE_EFFECT && m_pPlugInList != nullptr ? m_pPlugInList->GetPlugInByID(sel.m_nPlugInID)
                                                                           : nullptr;
}

// ---- the pending object

void CBrennet::DeletePending()
{
    delete m_pTessel->m_pInsertObj;
    m_pTessel->m_pInsertObj = nullptr;
}

void CBrennet::InitPending(CDrawObject* pObject, OpOBJ_TYPE state)
{
    m_pTessel->m_pInsertObj = pObject;
    m_CurrEditStatus = state;
    pObject->Init(&m_CurrEditStatus, m_hWnd, m_pDealEntry, m_pPlugInList, m_pTransform, m_pUnRedo,
                  m_pObjList->m_pSelObjList, m_pScrollHelper);
    if (m_pMultiLineSetting != nullptr)
        pObject->InitOnceDrawMultiLineSetting(*m_pMultiLineSetting);
}

void CBrennet::DrawLinkLine()
{
    DeletePending();
    InitPending(new CDrawHardLinkLine, OP_OBJ_LINE);
}

void CBrennet::DragAndPaintHardPlugIn(const wchar_t* pszPath, const wchar_t* pszName)
{
    DeletePending();
    CDrawHardPlugIn* pBox = new CDrawHardPlugIn;
    m_strDragPath = pszPath != nullptr ? pszPath : L"";
    pBox->InitPlugInPath(pszPath, pszName);
    InitPending(pBox, OP_OBJ_INSERT);
}

// ---- input

// Held on the keyboard now, or in the state the thread's messages carry.
static bool IsKeyHeld(int vk)
{
    return ::GetAsyncKeyState(vk) < 0 || ::GetKeyState(vk) < 0;
}

void CBrennet::OnMouseMove(UINT nFlags, CPoint point) { m_pTessel->OnMouseMove(nFlags, point); }
void CBrennet::OnLButtonUp(UINT nFlags, CPoint point) { m_pTessel->OnLButtonUp(nFlags, point); }
void CBrennet::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { m_pTessel->OnKeyDown(nChar, nRepCnt, nFlags); }
void CBrennet::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) { m_pTessel->OnKeyUp(nChar, nRepCnt, nFlags); }
void CBrennet::OnMouseWheel(UINT nFlags, short zDelta, CPoint point) { m_pTessel->OnMouseWheel(nFlags, zDelta, point); }

void CBrennet::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_CurrEditStatus == OP_OBJ_HAND || IsNeedDrawLinkLine(point))
    {
        m_pTessel->OnLButtonDown(nFlags, point);
        return;
    }
    DeletePending();
    CEditStatusDealEntry& entry = m_pTessel->m_EditStatusDealEntry;
    delete entry.m_pCurDeal;
    entry.m_pCurDeal = nullptr;
    const bool bKeys = IsKeyHeld(VK_CONTROL) || IsKeyHeld(VK_SHIFT);
    if (IsNeedEditDealVst(point) && !bKeys)
    {
        CDealHardPlugInGraph* pDeal = new CDealHardPlugInGraph(this);
        entry.m_pCurDeal = pDeal;
        pDeal->Init(m_hWnd, m_pPlugInList, m_pTessel);
        pDeal->InitEditStatusDeal(m_hWnd, m_pTransform, m_pObjList, &m_CurrEditStatus, m_pUnRedo, m_pScrollHelper);
    }
    m_pTessel->OnLButtonDown(nFlags, point);
}

void CBrennet::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    m_pTessel->m_bEditTextOnDblClk = !IsNeedEditDealVst(point);
    m_pTessel->OnLButtonDblClk(nFlags, point);
}

void CBrennet::OnRButtonUp(UINT nFlags, CPoint windowPoint)
{
    const CPoint point = m_pTransform->LogToPhy(windowPoint);
    CDrawTextObject* pNotes = m_pTessel->m_pDrawTextObject;
    if (IsNeedEditDealVst(point) || m_pTessel->m_pObjList == nullptr)
        pNotes->CancelSelect();
    else
    {
        m_ptRButton = windowPoint;
        const UINT nHit = pNotes->OnRButtonUp(nFlags, windowPoint);
        Refresh();
        if (nHit == 2)
        {
            Selection().CancleSelect();
            ShowNoteMenu(windowPoint);
            return;
        }
    }
    const bool bPending = m_pTessel->m_pInsertObj != nullptr &&
                          (m_CurrEditStatus == OP_OBJ_INSERT || m_CurrEditStatus == OP_OBJ_LINE);
    if (m_CurrEditStatus == OP_OBJ_MOVE || m_CurrEditStatus == OP_OBJ_HAND || bPending)
    {
        m_pTessel->OnRButtonUp(nFlags, point);
        if (m_CurrEditStatus == OP_OBJ_HAND)
            return;
    }
    ShowPopupMenu(windowPoint);
}

// ---- hit tests

int CBrennet::IsPtInPlugInChannel(const CSmpEffect& effect, CPoint point)
{
    if (!effect.m_bUIAttrSet)
        return 0;
    for (int i = 0; i < (int)effect.m_InputPins.GetCount(); ++i)
    {
        const int px = effect.m_x + effect.m_InputPins[i].x, py = effect.m_y + effect.m_InputPins[i].y;
        if (CRect(px, py - CDrawHardLinkLine::PORT_HALF, px + CDrawHardLinkLine::PORT_LENGTH, py + CDrawHardLinkLine::PORT_HALF).PtInRect(point))
            return 1;
    }
    for (int i = 0; i < (int)effect.m_OutputPins.GetCount(); ++i)
    {
        const int px = effect.m_x + effect.m_OutputPins[i].x, py = effect.m_y + effect.m_OutputPins[i].y;
        if (CRect(px - CDrawHardLinkLine::PORT_LENGTH, py - CDrawHardLinkLine::PORT_HALF, px, py + CDrawHardLinkLine::PORT_HALF).PtInRect(point))
            return 1;
    }
    return 0;
}

int CBrennet::IsNeedDrawLinkLine(CPoint point)
{
    for (int i = m_pPlugInList->GetCount() - 1; i >= 0; --i)
    {
        const CSmpEffect* pEffect = m_pPlugInList->GetAt(i);
        if (pEffect == nullptr || !IsPtInPlugInChannel(*pEffect, point))
            continue;
        Selection().CancleSelect();
        DrawLinkLine();
        return 1;
    }
    return 0;
}

int CBrennet::IsPtInPlugIn(const CSmpEffect& effect, CPoint point)
{
    return HardGraph::HitRect(effect).PtInRect(point);
}

int CBrennet::IsNeedEditDealVst(CPoint point)
{
    for (int i = m_pPlugInList->GetCount() - 1; i >= 0; --i)
        if (const CSmpEffect* pEffect = m_pPlugInList->GetAt(i))
            if (IsPtInPlugIn(*pEffect, point))
                return 1;
    return 0;
}

int CBrennet::IsVstInSelectList(int nID)
{
    return Selection().IsPluginSelected(nID);
}

CSmpEffect* CBrennet::IsRClickOnVst(CPoint point)
{
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        CSmpEffect* pEffect = m_pPlugInList->GetAt(i);
        if (pEffect == nullptr || !IsPtInPlugIn(*pEffect, point))
            continue;
        if (!IsVstInSelectList(pEffect->m_nPlugInID))
        {
            Selection().Add(CSelObj::Effect(pEffect->m_nPlugInID));
            Refresh();
        }
        return pEffect;
    }
    return nullptr;
}

// The output end is where the link is painted, at the box's right edge.
bool CBrennet::LinkHitsSquare(const CSmpEffect& out, const SChannelAttr& end, CPoint point)
{
    const CSmpEffect* pPeer = m_pPlugInList->GetPlugInByID(end.m_nPeerID);
    if (pPeer == nullptr || (!out.m_bUIAttrSet && !pPeer->m_bUIAttrSet))
        return false;
    const CPoint from = HardGraph::LinkEnd(out, true, end.m_nPin);
    const CPoint to = HardGraph::LinkEnd(*pPeer, false, end.m_nPeerPin);
    return CLineUtils(from, to).IsInside(point.x - 6, point.y - 6, point.x + 6, point.y + 6) == 1;
}

int CBrennet::IsRClickOnLine(CPoint point)
{
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        const CSmpEffect* pOut = m_pPlugInList->GetAt(i);
        for (int j = 0; pOut != nullptr && j < pOut->m_ChannelList.GetCount(); ++j)
        {
            const SChannelAttr& end = pOut->m_ChannelList[j];
            if (end.m_nDirection != 1 || !LinkHitsSquare(*pOut, end, point) ||
                m_pObjList->LinkLayer()->IsChannelInSelectList(end))
                continue;
            Selection().Add(CSelObj(pOut->m_nPlugInID, CSelObj::TYPE_LINK, 1, end.m_nPin, end.m_nPeerID, end.m_nPeerPin));
            Refresh();
            return 1;
        }
    }
    return 0;
}

int CBrennet::IsPointAtSelectVst(int nID, CPoint point)
{
    const CSmpEffect* pEffect = m_pPlugInList->GetPlugInByID(nID);
    return pEffect != nullptr && IsVstInSelectList(nID) && IsPtInPlugIn(*pEffect, point) ? 1 : 0;
}

CPoint CBrennet::GetSelChannelPoint(int bOutputSide, int nPin, CPoint boxPos)
{
    return CPoint(boxPos.x + (bOutputSide ? HardGraph::MIN_BOX_WIDTH : 0),
                  boxPos.y + HardGraph::PIN_TOP + HardGraph::PIN_STEP * nPin);
}

int CBrennet::IsPointAtSelectObj(CPoint point)
{
    for (int i = 0; i < Selection().GetCount(); ++i)
    {
        const CSelObj& sel = Selection()[i];
        const CSmpEffect* pEffect = m_pPlugInList->GetPlugInByID(sel.m_nPlugInID);
        if (pEffect == nullptr)
            continue;
        if (sel.m_nType == CSelObj::TYPE_EFFECT && IsPointAtSelectVst(sel.m_nPlugInID, point))
            return 1;
        if (sel.m_nType == CSelObj::TYPE_LINK &&
            LinkHitsSquare(*pEffect, SChannelAttr(1, sel.m_nPin, sel.m_nPeerID, sel.m_nPeerPin), point))
            return 1;
    }
    return 0;
}

// ---- placing effects and their windows

int CBrennet::LoadPlugin(CString strPath, CString strName)
{
    char szPath[MAX_PATH] = {};
    HardGraph::ToAnsi(strPath, szPath, sizeof(szPath));
    if (m_pDealEntry == nullptr || CDrawHardPlugIn::IsRefusedSecondOutput(m_pPlugInList, strPath))
        return 0;
    CSmpEffect* pEffect = m_pDealEntry->LoadPlugin(szPath);
    if (pEffect == nullptr)
        return 0;
    const int n = m_pPlugInList->GetCount() - 1;
    HardGraph::ToAnsi(strName, pEffect->m_szName, sizeof(pEffect->m_szName));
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
        CHardMessageBox::Show(m_hWnd, HardGraph::Text(kNoEditorText), MB_ICONEXCLAMATION);
        return 0;
    }
    return s_pfnOpenWindow != nullptr ? s_pfnOpenWindow(pEffect, m_hWnd, m_pUnRedo) : 0;
}

void CBrennet::ClosePlugInDlg()
{
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
        if (CSmpEffect* pEffect = m_pPlugInList->GetAt(i))
            if (pEffect->m_hEditorWnd != nullptr && ::IsWindow(pEffect->m_hEditorWnd))
                ::DestroyWindow(pEffect->m_hEditorWnd);
}

void CBrennet::SwitchPlugInShowState()
{
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        CSmpEffect* pEffect = m_pPlugInList->GetAt(i);
        if (pEffect == nullptr || pEffect->m_hEditorWnd == nullptr || ::IsIconic(pEffect->m_hEditorWnd))
            continue;
        ::ShowWindow(pEffect->m_hEditorWnd, ::IsWindowVisible(pEffect->m_hEditorWnd) ? SW_HIDE : SW_SHOW);
    }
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

// ---- tools, zoom and grid

void CBrennet::OnEditMove()
{
    DeletePending();
    m_pTessel->OnSymMove();
}

void CBrennet::OnUpdateEditMove(CCmdUI* pCmdUI) { m_pTessel->OnUpdateSymMove(pCmdUI); }

void CBrennet::OnMmMouseHand()
{
    DeletePending();
    m_pTessel->OnMmMouseHand();
}

void CBrennet::CancelHandTool()
{
    if (m_CurrEditStatus == OP_OBJ_HAND)
        m_pTessel->OnMmMouseHand();
}

int CBrennet::OnUpdateMmMouseHand(CCmdUI*) { return m_CurrEditStatus == OP_OBJ_HAND; }

void CBrennet::OnMmMouseArrow()
{
    DeletePending();
    m_CurrEditStatus = OP_OBJ_IDLE;
}

void CBrennet::OnUpdateMmMouseArrow(CCmdUI* pCmdUI)
{
    if (pCmdUI != nullptr)
        pCmdUI->SetCheck(m_CurrEditStatus == OP_OBJ_IDLE ? 1 : 0);
}

void CBrennet::OnViewZoomIn() { m_pTessel->OnZoomIn(); }
void CBrennet::OnViewZoomOut() { m_pTessel->OnZoomOut(); }
void CBrennet::OnViewNormal() { m_pTessel->OnRestoreShow(); }

void CBrennet::OnShowViewMid()
{
    if (m_pPlugInList->GetCount() > 0)
        m_pTessel->OnShowViewMid();
}

void CBrennet::GetShowAllAreaRect(CRect& rc)
{
    m_pTessel->GetShowAllAreaRect(rc);
}

void CBrennet::OnShowAllObj()
{
    CRect rc;
    if (m_pPlugInList->GetCount() == 0)
        return;
    GetShowAllAreaRect(rc);
    m_pTessel->OnShowAllObj(rc);
}

void CBrennet::OnDrawBkGrid()
{
    m_bDrawGrid = !m_bDrawGrid;
    CSettingConfig::m_ConfigData.m_DrawGridFlag = m_bDrawGrid;
    m_pTessel->OnDrawBkGrid(m_bDrawGrid);
    Refresh();
}

int CBrennet::OnUpdateDrawBkGrid(CCmdUI*)
{
    m_bDrawGrid = CSettingConfig::m_ConfigData.m_DrawGridFlag;
    m_pTessel->OnDrawBkGrid(m_bDrawGrid);
    return m_bDrawGrid;
}

void CBrennet::SetAllFolded(bool bFolded, bool bSelectedOnly)
{
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
        if (CSmpEffect* pEffect = m_pPlugInList->GetAt(i))
            if (!bSelectedOnly || IsVstInSelectList(pEffect->m_nPlugInID))
                pEffect->m_bUIAttrSet = bFolded ? 0 : 1;
    Refresh();
}

void CBrennet::OnMinAll() { SetAllFolded(true, false); }
void CBrennet::OnMaxAll() { SetAllFolded(false, false); }
void CBrennet::OnMinSelectVst() { SetAllFolded(true, true); }
void CBrennet::OnMaxSelectVst() { SetAllFolded(false, true); }

// Enabled while some box is in the other state; also notes whether every box is expanded.
static void UpdateFoldCommand(CPlugInList* pList, CCmdUI* pCmdUI, bool bExpand, int& bAllExpanded)
{
    int nExpanded = 0, nCount = 0;
    for (int i = 0; i < pList->GetCount(); ++i)
        if (const CSmpEffect* pEffect = pList->GetAt(i))
        {
            ++nCount;
            nExpanded += pEffect->m_bUIAttrSet != 0;
        }
    bAllExpanded = nCount > 0 && nExpanded == nCount;
    const bool bEnable = nCount > 0 && (bExpand ? nExpanded < nCount : nExpanded > 0);
    if (pCmdUI != nullptr)
        pCmdUI->Enable(bEnable);
}

void CBrennet::OnUpdateMaxAll(CCmdUI* pCmdUI) { UpdateFoldCommand(m_pPlugInList, pCmdUI, true, m_bAllExpanded); }
void CBrennet::OnUpdateMinAll(CCmdUI* pCmdUI) { UpdateFoldCommand(m_pPlugInList, pCmdUI, false, m_bAllExpanded); }

void CBrennet::GetLPDrawTextList(CDrawTextObject** ppList)
{
    if (ppList != nullptr)
        *ppList = m_pTessel->m_pDrawTextObject;
}

void CBrennet::ClearAllTextList()
{
    m_pTessel->m_pDrawTextObject->m_TextList.RemoveAll();
}

int CBrennet::IsDrawNewText()
{
    return m_pTessel->m_pDrawTextObject != nullptr ? m_pTessel->m_pDrawTextObject->m_bDrawNewText : 0;
}

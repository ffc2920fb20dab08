#include "DrawHardPlugIn.h"
#include <Sonafer.h>
#include <VSTHost.h>
#include <DeviceManager.h>
#include <algorithm>
#include "DspManager.h"
#include "HardGraphHelpers.h"
#include "HardMessageBox.h"

using HardGraph::CSelect;

namespace
{
const int kSecondOutputText = 308;
const wchar_t* const kSingleOutputs[] = {L"kxlt.hdp", L"output.hdp", L"kxlt_old.hdp"};
const int kRoutingIds[] = {273, 274};
const int kRoutingNotifyIndex = 4;
const COLORREF kPortPen = RGB(89, 228, 232);
const COLORREF kAsioBody = RGB(88, 0, 177);
const COLORREF kGreyTitle = RGB(92, 92, 92);
// "宋体"
const wchar_t kTitleFace[] = L"\x5B8B\x4F53";

bool IsSingleOutputName(const CString& strLowerName)
{
    return std::any_of(std::begin(kSingleOutputs), std::end(kSingleOutputs),
                       [&](const wchar_t* p) { return strLowerName == p; });
}

const CConfigData& Config()
{
    return CSettingConfig::m_ConfigData;
}
} // namespace

CDrawHardPlugIn::CDrawHardPlugIn()
    : m_bLoaded(0), m_bLoading(0), m_pNewEffect(nullptr), m_ptPendingMove(0, 0), m_bPendingMove(0),
      m_bInsertCancelled(0)
{
}

CDrawHardPlugIn::~CDrawHardPlugIn() {}

void CDrawHardPlugIn::SetState(OpOBJ_TYPE state)
{
    if (m_pEditStatus != nullptr)
        *m_pEditStatus = state;
}

CPoint CDrawHardPlugIn::L(int x, int y) const
{
    return m_pTransform->PhyToLog(CPoint(x, y));
}

// ---- the insert object

void CDrawHardPlugIn::OnMouseMove(UINT nFlags, CPoint point)
{
    if (State() != OP_OBJ_INSERT || !(nFlags & MK_LBUTTON) || m_strPlugInPath.IsEmpty())
    {
        SetState(OP_OBJ_IDLE);
        m_pNewEffect = nullptr;
        m_bLoaded = 0;
        return;
    }
    if (!m_bLoaded && !m_bLoading)
        LoadNewEffect();
    if (m_pNewEffect != nullptr)
    {
        m_pNewEffect->m_x = point.x;
        m_pNewEffect->m_y = point.y;
    }
    Refresh();
}

BOOL CDrawHardPlugIn::IsRefusedSecondOutput(CPlugInList* pList, const CString& strPath)
{
    CString strName = strPath.Mid(strPath.ReverseFind(L'\\') + 1);
    strName.MakeLower();
    if (!IsSingleOutputName(strName) || pList == nullptr)
        return FALSE;
    for (int i = 0; i < pList->GetCount(); ++i)
    {
        const CSmpEffect* pEffect = pList->GetAt(i);
        if (pEffect == nullptr || pEffect->m_nPortKind != 2 || !IsSingleOutputName(HardGraph::FileNameLower(pEffect->m_szPath)))
            continue;
        CString strExisting = HardGraph::FromAnsi(pEffect->m_szPath, sizeof(pEffect->m_szPath));
        strExisting = strExisting.Mid(strExisting.ReverseFind(L'\\') + 1);
        const int nDot = strExisting.ReverseFind(L'.');
        if (nDot >= 0)
            strExisting = strExisting.Left(nDot);
        CString strText;
        strText.Format(HardGraph::Text(kSecondOutputText), (const wchar_t*)strExisting);
        CHardMessageBox::Show(nullptr, strText, 0);
        return TRUE;
    }
    return FALSE;
}

void CDrawHardPlugIn::LoadNewEffect()
{
    m_bLoading = 1;
    if (IsRefusedSecondOutput(m_pPlugInList, m_strPlugInPath) || m_pDealEntry == nullptr)
    {
        m_bLoading = 0;
        return;
    }
    char szPath[MAX_PATH] = {};
    HardGraph::ToAnsi(m_strPlugInPath, szPath, sizeof(szPath));
    CSmpEffect* pEffect = m_pDealEntry->LoadPlugin(szPath);
    if (pEffect == nullptr)
    {
        m_bLoading = 0;   // the next move tries again
        return;
    }
    m_pNewEffect = pEffect;
    if (m_hWnd != nullptr)
        ::SetFocus(m_hWnd);
    if (!m_strPlugInName.IsEmpty())
    {
        HardGraph::ToAnsi(m_strPlugInName, pEffect->m_szName, sizeof(pEffect->m_szName));
        m_strPlugInName.Empty();
    }
    TakeRoutingDefaults(*pEffect);
    m_bLoaded = 1;
    m_bLoading = 0;
}

// A routing plug-in dropped while a card is connected starts on the card's first named route;
// without a route it keeps its own defaults.
void CDrawHardPlugIn::TakeRoutingDefaults(CSmpEffect& effect)
{
    if (std::find(std::begin(kRoutingIds), std::end(kRoutingIds), effect.m_nUniqueID) == std::end(kRoutingIds))
        return;
    CDeviceManager* pDevice = g_DspManager.m_pDeviceManager;
    if (pDevice == nullptr || !pDevice->IsConnectDevice() || effect.m_nRoutingNameCount <= 0)
        return;
    const SRoutingName& route = effect.m_RoutingNames[0];
    const int8_t values[4] = {route.kind1, route.channel1, route.kind2, route.channel2};
    for (int i = 0; i < 4; ++i)
        effect.EffSetParameter(i + 1, (float)values[i]);
    if (CVSTHost::fnSetParamNotify != nullptr)
        CVSTHost::fnSetParamNotify(&effect, kRoutingNotifyIndex, 0.0f);
}

void CDrawHardPlugIn::OnLButtonUp(UINT, CPoint)
{
    if (m_pNewEffect == nullptr)
        return;
    if (m_bInsertCancelled)
    {
        m_bInsertCancelled = 0;
        return;
    }
    PlaceNewEffect();
}

void CDrawHardPlugIn::PlaceNewEffect()
{
    m_pSelObjList->CancleSelect();
    m_pSelObjList->Add(CSelObj::Effect(m_pNewEffect->m_nPlugInID));
    m_pUnRedo->SetSameDo(1);
    if (m_pUnRedo->GetEnable())
    {
        SOBJ_DATA record;
        record.m_nKind = SOBJ_PLUGIN;
        record.m_Plugin.CopyPlugin(m_pNewEffect);
        record.m_Plugin.m_szName[0] = 0;
        record.m_Plugin.m_LineList.RemoveAll();
        m_pUnRedo->Add(&record, OP_ADD);
    }
    wchar_t szInfo[REG_INFO_SIZE] = {};
    m_pNewEffect->GetRegInfo(szInfo, REG_INFO_SIZE);
    if (szInfo[0] != 0)
        CHardMessageBox::Show(nullptr, szInfo, 0);
    Refresh();
    m_pUnRedo->SetSameDo(0);
    if (m_hWnd != nullptr)
        ::SendMessage(m_hWnd, WM_COMMAND, ID_PLUGINS_MOVED, 0);
}

void CDrawHardPlugIn::OnRButtonUp(UINT nFlags, CPoint)
{
    if (State() != OP_OBJ_INSERT || !(nFlags & MK_LBUTTON))
        return;
    m_bInsertCancelled = 1;
    SetState(OP_OBJ_IDLE);
    m_bLoaded = 0;
    if (m_pNewEffect != nullptr)
    {
        RemoveEffect(m_pNewEffect);
        m_pNewEffect = nullptr;
    }
    Refresh();
}

// By identity: the graph may have changed since the load.
void CDrawHardPlugIn::RemoveEffect(CSmpEffect* pEffect)
{
    CSmPluginList* pOrder = g_DspManager.GetOrderList();
    if (pOrder != nullptr)
        for (int i = (int)pOrder->GetCount() - 1; i >= 0; --i)
            if (pOrder->GetAt(i) == pEffect)
                pOrder->RemoveAt(i);
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
        if (m_pPlugInList->GetAt(i) == pEffect)
        {
            m_pPlugInList->RemoveAt(i);
            return;
        }
}

// ---- moving

CSmpEffect* CDrawHardPlugIn::SelectedEffect(int nIndex) const
{
    const CSelObj& sel = (*m_pSelObjList)[nIndex];
    return sel.m_nType == CSelObj::TYPE_EFFECT ? m_pPlugInList->GetPlugInByID(sel.m_nPlugInID) : nullptr;
}

void CDrawHardPlugIn::OnKeyDown(UINT nChar, UINT, UINT)
{
    switch (nChar)
    {
    case VK_LEFT: case VK_NUMPAD4: MoveSelection(CPoint(-KEY_STEP, 0)); break;
    case VK_UP: case VK_NUMPAD8: MoveSelection(CPoint(0, -KEY_STEP)); break;
    case VK_RIGHT: case VK_NUMPAD6: MoveSelection(CPoint(KEY_STEP, 0)); break;
    case VK_DOWN: case VK_NUMPAD2: MoveSelection(CPoint(0, KEY_STEP)); break;
    default: break;
    }
}

// A cancelled move tool ends with a final (0, 0): nothing moved, so no step is recorded.
void CDrawHardPlugIn::Move(CPoint delta, int bFinal)
{
    if (!bFinal)
    {
        m_ptPendingMove = delta;
        m_bPendingMove = 1;
        return;
    }
    m_bPendingMove = 0;
    m_ptPendingMove = CPoint(0, 0);
    if (delta != CPoint(0, 0))
        MoveSelection(delta);
}

void CDrawHardPlugIn::MoveSelection(CPoint delta)
{
    SOBJ_DATA record;
    record.m_nKind = SOBJ_UPDATE;
    for (int i = 0; i < m_pSelObjList->GetCount(); ++i)
    {
        CSmpEffect* pEffect = SelectedEffect(i);
        if (pEffect == nullptr)
            continue;
        SPluginUpdate update;
        update.m_nPlugInID = pEffect->m_nPlugInID;
        update.m_nOldX = pEffect->m_x;
        update.m_nOldY = pEffect->m_y;
        pEffect->m_x += delta.x;
        pEffect->m_y += delta.y;
        update.m_nNewX = pEffect->m_x;
        update.m_nNewY = pEffect->m_y;
        record.m_PluginUpdateList.Add(update);
    }
    if (record.m_PluginUpdateList.GetCount() == 0 || m_pUnRedo == nullptr)
        return;
    m_pUnRedo->SetSameDo(1);
    m_pUnRedo->Add(&record, OP_UPDATE);
    m_pUnRedo->SetSameDo(0);
    Refresh();
}

// ---- selection

BOOL CDrawHardPlugIn::IsExistSelListByPlugInID(int nID)
{
    return m_pSelObjList->IsPluginSelected(nID);
}

void CDrawHardPlugIn::DecreaseSel(int nID)
{
    for (int i = m_pSelObjList->GetCount() - 1; i >= 0; --i)
    {
        const CSelObj& sel = (*m_pSelObjList)[i];
        if (sel.m_nType == CSelObj::TYPE_EFFECT && sel.m_nPlugInID == nID)
        {
            m_pSelObjList->RemoveAt(i);
            return;
        }
    }
}

static void RemoveEffectEntries(CSelObjList& selection)
{
    for (int i = selection.GetCount() - 1; i >= 0; --i)
        if (selection[i].m_nType == CSelObj::TYPE_EFFECT)
            selection.RemoveAt(i);
}

void CDrawHardPlugIn::SelectObjByPoint(const CPoint& point, int, int bToggle)
{
    if (!bToggle)
        RemoveEffectEntries(*m_pSelObjList);
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        CSmpEffect* pEffect = m_pPlugInList->GetAt(i);
        if (pEffect == nullptr || !HardGraph::HitRect(*pEffect).PtInRect(point))
            continue;
        if (bToggle && IsExistSelListByPlugInID(pEffect->m_nPlugInID))
            DecreaseSel(pEffect->m_nPlugInID);
        else
            m_pSelObjList->Add(CSelObj::Effect(pEffect->m_nPlugInID));
        return;
    }
}

void CDrawHardPlugIn::SelectRect(const CRect& rect, int bAdd, int bToggle, bool bCrossing, bool bLastFirst)
{
    if (!bAdd && !bToggle)
        RemoveEffectEntries(*m_pSelObjList);
    const int n = m_pPlugInList->GetCount();
    for (int k = 0; k < n; ++k)
    {
        CSmpEffect* pEffect = m_pPlugInList->GetAt(bLastFirst ? n - 1 - k : k);
        if (pEffect == nullptr)
            continue;
        const CRect rc = HardGraph::HitRect(*pEffect);
        CRect rcCommon;
        const bool bHit = bCrossing ? rcCommon.IntersectRect(rc, rect) != 0
                                    : rect.PtInRect(rc.TopLeft()) && rect.PtInRect(rc.BottomRight());
        if (!bHit)
            continue;
        const BOOL bSelected = IsExistSelListByPlugInID(pEffect->m_nPlugInID);
        if (bToggle && bSelected)
            DecreaseSel(pEffect->m_nPlugInID);
        else if (!(bAdd && bSelected))
            m_pSelObjList->Add(CSelObj::Effect(pEffect->m_nPlugInID));
    }
}

void CDrawHardPlugIn::SelectObjByRect(const CRect& rect, int bAdd, int bToggle)
{
    SelectRect(rect, bAdd, bToggle, false, true);
}

void CDrawHardPlugIn::SelectObjByReverseRect(const CRect& rect, int bAdd, int bToggle)
{
    SelectRect(rect, bAdd, bToggle, true, false);
}

void CDrawHardPlugIn::OnSelectAll()
{
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
        if (CSmpEffect* pEffect = m_pPlugInList->GetAt(i))
            m_pSelObjList->Add(CSelObj::Effect(pEffect->m_nPlugInID));
}

// ---- deleting

void CDrawHardPlugIn::DeleteObj()
{
    int nUnlinked = 0;
    for (int i = m_pSelObjList->GetCount() - 1; i >= 0; --i)
    {
        if (i >= m_pSelObjList->GetCount() || (*m_pSelObjList)[i].m_nType != CSelObj::TYPE_EFFECT)
            continue;
        const int nID = (*m_pSelObjList)[i].m_nPlugInID;
        nUnlinked += DeleteVst(nID) == 1;
        m_pSelObjList->RemoveAt(i);
    }
    g_DspManager.UpdateAfterRemoval(nUnlinked > 0, true);
}

int CDrawHardPlugIn::DeleteVst(int nID)
{
    CSmpEffect* pEffect = m_pPlugInList->GetPlugInByID(nID);
    if (pEffect == nullptr)
        return 0;
    AddUnRedoData(nID);
    const int nResult = g_DspManager.DeletePluginConnectLinks(pEffect);
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        CSmpEffect* pOther = m_pPlugInList->GetAt(i);
        if (pOther == nullptr || pOther == pEffect)
            continue;
        CChannelList& links = pOther->m_ChannelList;
        for (int j = links.GetCount() - 1; j >= 0; --j)
            if (links[j].m_nPeerID == nID)
                links.RemoveAt(j);
    }
    RemoveEffect(pEffect);
    return nResult;
}

void CDrawHardPlugIn::AddUnRedoData(int nID)
{
    CSmpEffect* pEffect = m_pPlugInList->GetPlugInByID(nID);
    if (pEffect == nullptr || m_pUnRedo == nullptr)
        return;
    SOBJ_DATA record;
    record.m_nKind = SOBJ_PLUGIN;
    record.m_Plugin.CopyPlugin(pEffect);
    record.m_Plugin.m_LineList.RemoveAll();
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        const CSmpEffect* pOther = m_pPlugInList->GetAt(i);
        if (pOther == nullptr || pOther == pEffect)
            continue;
        for (int j = pOther->m_ChannelList.GetCount() - 1; j >= 0; --j)
        {
            const SChannelAttr& end = pOther->m_ChannelList[j];
            if (end.m_nPeerID != nID || end.m_nDirection == -1)
                continue;
            SLINE line;
            line.nID = nID;
            line.nPin = end.m_nPeerPin;
            line.nDirection = end.m_nDirection;
            line.nPeerID = pOther->m_nPlugInID;
            line.nPeerPin = end.m_nPin;
            record.m_Plugin.m_LineList.Add(line);
        }
    }
    m_pUnRedo->Add(&record, OP_DELETE);
}

BOOL CDrawHardPlugIn::IsChannelPort(int nDirection, int nPin, const CChannelList& links)
{
    for (int i = 0; i < links.GetCount(); ++i)
        if (links[i].m_nDirection == nDirection && links[i].m_nPin == nPin)
            return TRUE;
    return FALSE;
}

// ---- painting

CString CDrawHardPlugIn::GetVstName(const CSmpEffect& effect)
{
    if (effect.m_szName[0] != 0)
        return HardGraph::FromAnsi(effect.m_szName, sizeof(effect.m_szName));
    CString strPath = HardGraph::FromAnsi(effect.m_szPath, sizeof(effect.m_szPath));
    if (strPath.IsEmpty())
        return L"ASIO";
    CString strName = strPath.Mid(strPath.ReverseFind(L'\\') + 1);
    const int nDot = strName.ReverseFind(L'.');
    return nDot >= 0 ? strName.Left(nDot) : strName;
}

COLORREF CDrawHardPlugIn::StateColor(const CSmpEffect& effect)
{
    const CConfigData& c = Config();
    if (effect.m_bDisconnected)
        return (COLORREF)c.m_ColorPlugDisConnect;
    if (effect.m_bBypass && effect.m_bMute)
        return (COLORREF)c.m_ColorPlugSideMute;
    if (effect.m_bBypass)
        return (COLORREF)c.m_ColorPlugSideRoad;
    if (effect.m_bMute)
        return (COLORREF)c.m_ColorPlugMute;
    return (COLORREF)c.m_ColorPlugTop;
}

void CDrawHardPlugIn::PaintMulti(HDC hDC)
{
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
        if (CSmpEffect* pEffect = m_pPlugInList->GetAt(i))
            PaintPlugIn(hDC, *pEffect);
}

void CDrawHardPlugIn::PaintSingle(HDC hDC)
{
    if (m_pNewEffect != nullptr)
        PaintPlugIn(hDC, *m_pNewEffect);
}

void CDrawHardPlugIn::PaintPlugIn(HDC hDC, CSmpEffect& effect)
{
    if (m_pTransform == nullptr)
        return;
    const COLORREF crState = StateColor(effect);
    PaintTitle(hDC, effect, crState);
    PaintFoldButton(hDC, effect);
    if (effect.m_bUIAttrSet)
    {
        PaintBody(hDC, effect);
        PaintPorts(hDC, effect);
    }
    CSelect pen(hDC, ::CreatePen(PS_SOLID, 1, crState));
    CSelect brush(hDC, ::GetStockObject(NULL_BRUSH), false);
    const CRect rc = HardGraph::HitRect(effect);
    const CPoint tl = L(rc.left, rc.top), br = L(rc.right, rc.bottom);
    ::Rectangle(hDC, tl.x, tl.y, br.x, br.y);
}

void CDrawHardPlugIn::PaintTitle(HDC hDC, CSmpEffect& effect, COLORREF crState)
{
    const CString strName = GetVstName(effect);
    if (effect.SetPrenameIfChanged(strName))
    {
        effect.UpdatePluginRect(&effect);
        Refresh();
    }
    const int x = effect.m_x, y = effect.m_y, w = HardGraph::BoxWidth(effect);
    {
        CSelect pen(hDC, ::CreatePen(PS_SOLID, 1, kPortPen));
        CSelect brush(hDC, ::CreateSolidBrush(crState));
        const CPoint tl = L(x, y), br = L(x + w, y + HardGraph::TITLE_HEIGHT);
        ::Rectangle(hDC, tl.x, tl.y, br.x, br.y);
    }
    ::SetTextColor(hDC, effect.m_bRoutingMatched ? (COLORREF)Config().m_ColorPlugFont : kGreyTitle);
    CSelect font(hDC, HardGraph::ZoomedFont(kTitleFace, m_pTransform->GetZoom(), 12, 7));
    const CPoint tl = L(x, y + 5), br = L(x + w - 15, y + HardGraph::TITLE_HEIGHT);
    RECT rcText = {tl.x, tl.y, br.x, br.y};
    ::DrawTextW(hDC, strName, strName.GetLength(), &rcText, 0);
}

void CDrawHardPlugIn::PaintFoldButton(HDC hDC, const CSmpEffect& effect)
{
    const COLORREF crMain = (COLORREF)Config().m_ColorPlugMain;
    CSelect pen(hDC, ::CreatePen(PS_SOLID, 1, crMain));
    CSelect brush(hDC, ::CreateSolidBrush(crMain));
    const int r = effect.m_x + effect.m_rcBox.right, y = effect.m_y;
    const bool bOpen = effect.m_bUIAttrSet != 0;
    const POINT tri[3] = {L(r - 14, y + (bOpen ? 12 : 8)), L(r - 4, y + (bOpen ? 12 : 8)), L(r - 9, y + (bOpen ? 5 : 15))};
    ::Polygon(hDC, tri, 3);
    const CPoint from = L(r - 14, y + (bOpen ? 15 : 5)), to = L(r - 3, y + (bOpen ? 15 : 5));
    ::MoveToEx(hDC, from.x, from.y, nullptr);
    ::LineTo(hDC, to.x, to.y);
}

// An off-screen body blended onto the canvas, so that the plug-in transparency shows the grid.
void CDrawHardPlugIn::PaintBody(HDC hDC, const CSmpEffect& effect)
{
    const CRect& box = effect.m_rcBox;
    const int x = effect.m_x, y = effect.m_y;
    const CPoint tl = L(x + box.left, y + box.top + HardGraph::BODY_TOP), br = L(x + box.right, y + box.bottom);
    const int cx = std::max(1, (int)(br.x - tl.x)), cy = std::max(1, (int)(br.y - tl.y));
    HDC hMem = ::CreateCompatibleDC(hDC);
    {
        CSelect bitmap(hMem, ::CreateCompatibleBitmap(hDC, cx, cy));
        const bool bAsio = effect.m_nPlugInID == CSmpEffect::ASIO_INPUT_ID || effect.m_nPlugInID == CSmpEffect::ASIO_OUTPUT_ID;
        {
            CSelect brush(hMem, ::CreateSolidBrush(bAsio ? kAsioBody : (COLORREF)Config().m_ColorPlugMain));
            ::Rectangle(hMem, 0, 0, cx, cy);
        }
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, (BYTE)std::clamp(255 - Config().m_PluginTransparency, 0, 255), 0};
        ::AlphaBlend(hDC, tl.x, tl.y, cx, cy, hMem, 0, 0, cx, cy, blend);
    }
    ::DeleteDC(hMem);
    ::SetTextColor(hDC, (COLORREF)Config().m_ColorPlugNumFont);
    CSelect font(hDC, HardGraph::ZoomedFont(L"Arial", m_pTransform->GetZoom(), 15, 9));
    const int R = x + box.right, B = y + box.bottom, w = HardGraph::BoxWidth(effect);
    CString strId;
    CPoint at;
    if (effect.m_nPlugInID == CSmpEffect::ASIO_INPUT_ID)
        strId = L"IN", at = L(R - 46, B - 20);
    else if (effect.m_nPlugInID == CSmpEffect::ASIO_OUTPUT_ID)
        strId = L"OUT", at = L(R - 47, B - 20);
    else
        strId.Format(L"%d", effect.m_nPlugInID), at = L(R - (w - 70) / 2 - 41, B - 20);
    ::TextOutW(hDC, at.x, at.y, strId, strId.GetLength());
}

void CDrawHardPlugIn::PaintPorts(HDC hDC, const CSmpEffect& effect)
{
    const CConfigData& c = Config();
    CSelect pen(hDC, ::CreatePen(PS_SOLID, 1, kPortPen));
    for (int i = 0; i < (int)effect.m_InputPins.GetCount(); ++i)
    {
        const int px = effect.m_x + effect.m_InputPins[i].x, py = effect.m_y + effect.m_InputPins[i].y;
        if (IsChannelPort(0, i, effect.m_ChannelList))
        {
            CSelect brush(hDC, ::CreateSolidBrush((COLORREF)c.m_ColorLinkChannel));
            const POINT tri[3] = {L(px, py - 3), L(px, py + 3), L(px + 10, py)};
            ::Polygon(hDC, tri, 3);
            continue;
        }
        CSelect brush(hDC, ::CreateSolidBrush((COLORREF)c.m_ColorNoLinkChannel));
        const CPoint tl = L(px, py - 3), br = L(px + 12, py + 3);
        ::Rectangle(hDC, tl.x, tl.y, br.x, br.y);
    }
    for (int i = 0; i < (int)effect.m_OutputPins.GetCount(); ++i)
    {
        const int px = effect.m_x + effect.m_OutputPins[i].x, py = effect.m_y + effect.m_OutputPins[i].y;
        const bool bLinked = IsChannelPort(1, i, effect.m_ChannelList) != 0;
        CSelect brush(hDC, ::CreateSolidBrush((COLORREF)(bLinked ? c.m_ColorLinkChannel : c.m_ColorNoLinkChannel)));
        const CPoint tl = L(px - 12, py - 3), br = L(px, py + 3);
        ::Rectangle(hDC, tl.x, tl.y, br.x, br.y);
    }
}

void CDrawHardPlugIn::PaintSelObj(HDC hDC)
{
    if (m_pTransform == nullptr || m_pSelObjList == nullptr)
        return;
    {
        CSelect pen(hDC, ::CreatePen(PS_SOLID, 1, (COLORREF)Config().m_ColorSelectPlug));
        CSelect brush(hDC, ::GetStockObject(NULL_BRUSH), false);
        for (int i = 0; i < m_pSelObjList->GetCount(); ++i)
        {
            const CSmpEffect* pEffect = SelectedEffect(i);
            if (pEffect == nullptr)
                continue;
            const CRect rc = HardGraph::HitRect(*pEffect);
            const CPoint tl = L(rc.left, rc.top), br = L(rc.right, rc.bottom);
            ::Rectangle(hDC, tl.x, tl.y, br.x, br.y);
        }
    }
    if (!m_bPendingMove)
        return;
    const double dZoom = m_pTransform->GetZoom();
    const CPoint org = m_pTransform->GetLogOrigin();
    m_pTransform->SetLogOrigin(org.x + (int)(m_ptPendingMove.x * dZoom + 0.5), org.y + (int)(m_ptPendingMove.y * dZoom + 0.5));
    for (int i = 0; i < m_pSelObjList->GetCount(); ++i)
    {
        CSmpEffect* pEffect = SelectedEffect(i);
        if (pEffect != nullptr)
            PaintPlugIn(hDC, *pEffect);
    }
    m_pTransform->SetLogOrigin(org.x, org.y);
}

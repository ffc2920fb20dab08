#include "DrawHardLinkLine.h"
#include <Sonafer.h>
#include <algorithm>
#include "DspManager.h"
#include "HardGraphHelpers.h"
#include "LineUtils.h"

using HardGraph::CSelect;

namespace
{
const int kLabelSingle = 305;
const int kLabelDouble = 306;
const int kLabelMany = 307;
const int kLabelPointSize = 125;

const CConfigData& Config()
{
    return CSettingConfig::m_ConfigData;
}

int PenStyle()
{
    const int nStyle = Config().m_PathType;
    return nStyle >= PS_SOLID && nStyle <= PS_DASHDOTDOT ? nStyle : PS_SOLID;
}

CSelObj LinkEntry(int nOutID, const SChannelAttr& end)
{
    return CSelObj(nOutID, CSelObj::TYPE_LINK, 1, end.m_nPin, end.m_nPeerID, end.m_nPeerPin);
}

bool Matches(const CSelObj& sel, const SChannelAttr& end)
{
    return sel.m_nType == CSelObj::TYPE_LINK && sel.m_nDirection == end.m_nDirection && sel.m_nPin == end.m_nPin &&
           sel.m_nPeerID == end.m_nPeerID && sel.m_nPeerPin == end.m_nPeerPin;
}

// One link as an undo line seen from its output end (the end flag 0: this end is an output).
SLINE OutputLine(int nOutID, int nOutPin, int nInID, int nInPin, int nEndFlag)
{
    SLINE line;
    line.nID = nOutID;
    line.nPin = nOutPin;
    line.nDirection = nEndFlag;
    line.nPeerID = nInID;
    line.nPeerPin = nInPin;
    return line;
}

void AddLines(CUnRedo* pUnRedo, SOBJ_DATA& record, OP_TYPE op)
{
    if (pUnRedo != nullptr && record.m_LineList.GetCount() > 0)
        pUnRedo->Add(&record, op);
}
} // namespace

CDrawHardLinkLine::CDrawHardLinkLine()
    : m_bDrawing(0), m_ptIn(0, 0), m_ptOut(0, 0), m_nStartIndex(-1), m_bInFixed(0), m_bOutFixed(0), m_bOutHit(0),
      m_nInPlugID(0), m_nOutPlugID(0), m_nInPin(0), m_nOutPin(0), m_ptMouse(0, 0), m_nLinkCount(0)
{
    ResetMaxDrawLine();
    m_nLinkCount = m_nMaxDrawLine;
}

CDrawHardLinkLine::~CDrawHardLinkLine() {}

// ---- drawing a link

// The keys as the message carries them or as the thread's keyboard state has them.
int CDrawHardLinkLine::LinkCount(UINT nFlags) const
{
    if ((nFlags & MK_CONTROL) || ::GetKeyState(VK_CONTROL) < 0)
        return CTRL_LINKS;
    if ((nFlags & MK_SHIFT) || ::GetKeyState(VK_SHIFT) < 0)
        return 1;
    return m_nMaxDrawLine;
}

// The pins of one side whose port band holds the point: an input reaches 15 units right of its
// pin, an output 15 units left. A hit fixes that end of the link.
BOOL CDrawHardLinkLine::HitPins(CSmpEffect& effect, int nIndex, CPoint point, bool bOutput)
{
    const int nPins = bOutput ? (int)effect.m_OutputPins.GetCount() : (int)effect.m_InputPins.GetCount();
    for (int i = 0; i < nPins; ++i)
    {
        const int px = effect.m_x + (bOutput ? effect.m_OutputPins[i].x : effect.m_InputPins[i].x);
        const int py = effect.m_y + (bOutput ? effect.m_OutputPins[i].y : effect.m_InputPins[i].y);
        const int left = bOutput ? px - PORT_LENGTH : px;
        if (!CRect(left, py - PORT_HALF, left + PORT_LENGTH, py + PORT_HALF).PtInRect(point))
            continue;
        (bOutput ? m_ptOut : m_ptIn) = CPoint(px, py);
        (bOutput ? m_nOutPin : m_nInPin) = i;
        (bOutput ? m_bOutFixed : m_bInFixed) = 1;
        (bOutput ? m_nOutPlugID : m_nInPlugID) = effect.m_nPlugInID;
        m_bOutHit = bOutput ? 1 : 0;
        m_nStartIndex = nIndex;
        return TRUE;
    }
    return FALSE;
}

int CDrawHardLinkLine::IsPointInPort(CPoint point)
{
    if (m_pPlugInList == nullptr)
        return 0;
    for (int i = m_pPlugInList->GetCount() - 1; i >= 0; --i)
    {
        CSmpEffect* pEffect = m_pPlugInList->GetAt(i);
        if (pEffect == nullptr || i == m_nStartIndex || !pEffect->m_bUIAttrSet || pEffect->m_bDisconnected)
            continue;
        if (!m_bInFixed && HitPins(*pEffect, i, point, false))
            return 1;
        if (!m_bOutFixed && HitPins(*pEffect, i, point, true))
            return 1;
    }
    return 0;
}

void CDrawHardLinkLine::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_bDrawing || !IsPointInPort(point))
        return;
    m_bDrawing = 1;
    m_ptMouse = point;
    m_nLinkCount = LinkCount(nFlags);
}

void CDrawHardLinkLine::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bDrawing)
        return;
    (m_bOutFixed ? m_ptIn : m_ptOut) = point;
    m_ptMouse = point;
    m_nLinkCount = LinkCount(nFlags);
    Refresh();
}

void CDrawHardLinkLine::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bDrawing && IsPointInPort(point))
    {
        m_nLinkCount = LinkCount(nFlags);
        SaveLineDataToList();
        m_nStartIndex = -1;
        m_bInFixed = 0;
    }
    m_bDrawing = 0;
    m_ptIn = m_ptOut = CPoint(0, 0);
    Refresh();
}

void CDrawHardLinkLine::ResetDrag()
{
    m_bDrawing = 0;
    m_ptIn = m_ptOut = CPoint(0, 0);
    m_bInFixed = m_bOutFixed = m_bOutHit = 0;
    m_nInPlugID = m_nOutPlugID = 0;
    m_nInPin = m_nOutPin = 0;
    m_nStartIndex = -1;
}

void CDrawHardLinkLine::OnRButtonUp(UINT, CPoint)
{
    ResetDrag();
    Refresh();
}

void CDrawHardLinkLine::DeleteOneChannel(int nDirection, CChannelList& links, int nOwnPin, int nPeerID, int nPeerPin)
{
    const SChannelAttr end(nDirection, nOwnPin, nPeerID, nPeerPin);
    for (int i = links.GetCount() - 1; i >= 0; --i)
        if (links[i] == end)
            links.RemoveAt(i);
}

// The DSP program is told of every displaced link, so that it never keeps one the canvas no
// longer shows, also when the new link is then refused.
int CDrawHardLinkLine::RemoveDisplacedLinks(CSmpEffect& in, int n)
{
    SOBJ_DATA removal;
    removal.m_nKind = SOBJ_LINES;
    for (int i = 0; i < n; ++i)
    {
        const int nPin = m_nInPin + i;
        for (int j = 0; j < in.m_ChannelList.GetCount(); ++j)
        {
            const SChannelAttr old = in.m_ChannelList[j];
            if (old.m_nDirection != 0 || old.m_nPin != nPin)
                continue;
            CSmpEffect* pPeer = m_pPlugInList->GetPlugInByID(old.m_nPeerID);
            DeleteOneChannel(0, in.m_ChannelList, nPin, old.m_nPeerID, old.m_nPeerPin);
            if (pPeer != nullptr)
            {
                DeleteOneChannel(1, pPeer->m_ChannelList, old.m_nPeerPin, in.m_nPlugInID, nPin);
                g_DspManager.DeleteConnectLine(pPeer, old.m_nPeerPin, &in, nPin);
            }
            removal.m_LineList.Add(OutputLine(in.m_nPlugInID, nPin, old.m_nPeerID, old.m_nPeerPin, 1));
            break;
        }
    }
    AddLines(m_pUnRedo, removal, OP_DELETE);
    return (int)removal.m_LineList.GetCount();
}

void CDrawHardLinkLine::SaveLineDataToList()
{
    CSmpEffect* pIn = m_pPlugInList->GetPlugInByID(m_nInPlugID);
    CSmpEffect* pOut = m_pPlugInList->GetPlugInByID(m_nOutPlugID);
    if (pIn == nullptr || pOut == nullptr || m_pUnRedo == nullptr)
        return;
    m_pUnRedo->SetSameDo(1);
    const int n = std::min({(int)pIn->m_InputPins.GetCount() - m_nInPin, (int)pOut->m_OutputPins.GetCount() - m_nOutPin,
                            m_nLinkCount});
    const int nDisplaced = RemoveDisplacedLinks(*pIn, n);
    SOBJ_DATA addition;
    addition.m_nKind = SOBJ_LINES;
    bool bSent = false;
    for (int i = 0; i < n; ++i)
    {
        const int nIn = m_nInPin + i, nOut = m_nOutPin + i;
        const SChannelAttr atIn(0, nIn, pOut->m_nPlugInID, nOut), atOut(1, nOut, pIn->m_nPlugInID, nIn);
        pIn->m_ChannelList.Add(atIn);
        pOut->m_ChannelList.Add(atOut);
        const int nResult = g_DspManager.AddConnectLine(pOut, nOut, pIn, nIn);
        if (nResult == ADD_LINE_REFUSED)
        {
            pIn->m_ChannelList.RemoveAt(pIn->m_ChannelList.GetChannelIndex(atIn));
            pOut->m_ChannelList.RemoveAt(pOut->m_ChannelList.GetChannelIndex(atOut));
            continue;
        }
        bSent = bSent || nResult != ADD_LINE_NOT_SENT;
        addition.m_LineList.Add(OutputLine(pIn->m_nPlugInID, nIn, pOut->m_nPlugInID, nOut, 1));
    }
    if (nDisplaced > 0 && !bSent)
        g_DspManager.SendChanges();
    AddLines(m_pUnRedo, addition, OP_ADD);
    m_pUnRedo->SetSameDo(0);
}

void CDrawHardLinkLine::DeleteLine(int nOutID, int, int nOutPin, int nInID, int nInPin)
{
    CSmpEffect* pOut = m_pPlugInList->GetPlugInByID(nOutID);
    CSmpEffect* pIn = m_pPlugInList->GetPlugInByID(nInID);
    if (pOut != nullptr)
        DeleteOneChannel(1, pOut->m_ChannelList, nOutPin, nInID, nInPin);
    if (pIn != nullptr)
        DeleteOneChannel(0, pIn->m_ChannelList, nInPin, nOutID, nOutPin);
    g_DspManager.DeleteConnectLine(pOut, nOutPin, pIn, nInPin);
}

void CDrawHardLinkLine::DeleteObj()
{
    if (m_pSelObjList == nullptr || m_pSelObjList->GetCount() == 0)
        return;
    SOBJ_DATA removal;
    removal.m_nKind = SOBJ_LINES;
    for (int i = m_pSelObjList->GetCount() - 1; i >= 0; --i)
    {
        const CSelObj sel = (*m_pSelObjList)[i];
        if (sel.m_nType != CSelObj::TYPE_LINK)
            continue;
        removal.m_LineList.Add(OutputLine(sel.m_nPlugInID, sel.m_nPin, sel.m_nPeerID, sel.m_nPeerPin, 0));
        DeleteLine(sel.m_nPlugInID, 0, sel.m_nPin, sel.m_nPeerID, sel.m_nPeerPin);
        m_pSelObjList->RemoveAt(i);
    }
    AddLines(m_pUnRedo, removal, OP_DELETE);
}

// ---- selection

CRect CDrawHardLinkLine::LinkSegment(const CSmpEffect& out, const SChannelAttr& end)
{
    const CPoint from = HardGraph::LinkEnd(out, true, end.m_nPin);
    const CPoint to = GetLinkChannelPoint(0, end.m_nPeerID, end.m_nPeerPin);
    return CRect(from.x, from.y, to.x, to.y);
}

bool CDrawHardLinkLine::BothFolded(const CSmpEffect& out, const SChannelAttr& end)
{
    const CSmpEffect* pPeer = m_pPlugInList->GetPlugInByID(end.m_nPeerID);
    return !out.m_bUIAttrSet && pPeer != nullptr && !pPeer->m_bUIAttrSet;
}

CPoint CDrawHardLinkLine::GetLinkChannelPoint(int bOutputSide, int nPlugID, int nPin)
{
    const CSmpEffect* pEffect = m_pPlugInList->GetPlugInByID(nPlugID);
    return pEffect != nullptr ? HardGraph::LinkEnd(*pEffect, bOutputSide != 0, nPin) : CPoint(0, 0);
}

int CDrawHardLinkLine::IsAcrossRect(const CRect& segment, CRect rect) const
{
    return CLineUtils(segment.left, segment.top, segment.right, segment.bottom)
        .IsInside(rect.left, rect.top, rect.right, rect.bottom);
}

int CDrawHardLinkLine::IsChannelInSelectList(const SChannelAttr& end)
{
    for (int i = 0; i < m_pSelObjList->GetCount(); ++i)
        if (Matches((*m_pSelObjList)[i], end))
            return 1;
    return 0;
}

void CDrawHardLinkLine::DecreaseSel(const SChannelAttr& end)
{
    for (int i = 0; i < m_pSelObjList->GetCount(); ++i)
        if (Matches((*m_pSelObjList)[i], end))
        {
            m_pSelObjList->RemoveAt(i);
            return;
        }
}

void CDrawHardLinkLine::RemoveLinkEntries()
{
    for (int i = m_pSelObjList->GetCount() - 1; i >= 0; --i)
        if ((*m_pSelObjList)[i].m_nType == CSelObj::TYPE_LINK)
            m_pSelObjList->RemoveAt(i);
}

void CDrawHardLinkLine::AddSelected(const CSmpEffect& out, const SChannelAttr& end)
{
    m_pSelObjList->Add(LinkEntry(out.m_nPlugInID, end));
}

void CDrawHardLinkLine::ToggleLink(const CSmpEffect& out, const SChannelAttr& end)
{
    if (IsChannelInSelectList(end))
        DecreaseSel(end);
    else
        AddSelected(out, end);
}

// Every link end stored at its output box: boxes and each box's ends in the order asked; fn
// answers true to go on with the next box.
template <class FN> void CDrawHardLinkLine::ForEachOutputEnd(bool bBoxesLastFirst, bool bEndsLastFirst, FN fn)
{
    const int nBoxes = m_pPlugInList->GetCount();
    for (int k = 0; k < nBoxes; ++k)
    {
        const CSmpEffect* pOut = m_pPlugInList->GetAt(bBoxesLastFirst ? nBoxes - 1 - k : k);
        if (pOut == nullptr)
            continue;
        const int nEnds = pOut->m_ChannelList.GetCount();
        for (int j = 0; j < nEnds; ++j)
        {
            const SChannelAttr end = pOut->m_ChannelList[bEndsLastFirst ? nEnds - 1 - j : j];
            if (end.m_nDirection == 1 && fn(*pOut, end))
                break;
        }
    }
}

void CDrawHardLinkLine::SelectObjByPoint(const CPoint& point, int bShift, int bCtrl)
{
    if (!bShift && !bCtrl)
        RemoveLinkEntries();
    const CRect square(point.x - CLICK_HALF, point.y - CLICK_HALF, point.x + CLICK_HALF, point.y + CLICK_HALF);
    ForEachOutputEnd(true, false, [&](const CSmpEffect& out, const SChannelAttr& end) {
        if (BothFolded(out, end) || IsAcrossRect(LinkSegment(out, end), square) != 1)
            return false;
        if (IsChannelInSelectList(end))
        {
            DecreaseSel(end);
            return false;
        }
        AddSelected(out, end);
        return true;   // one link of each box
    });
}

void CDrawHardLinkLine::SelectObjByRect(const CRect& rect, int bShift, int bCtrl)
{
    if (!bShift && !bCtrl)
        RemoveLinkEntries();
    ForEachOutputEnd(true, false, [&](const CSmpEffect& out, const SChannelAttr& end) {
        const CRect seg = LinkSegment(out, end);
        if (!rect.PtInRect(seg.TopLeft()) || !rect.PtInRect(seg.BottomRight()))
            return false;
        if (bCtrl && IsChannelInSelectList(end))
            DecreaseSel(end);
        else if (!IsChannelInSelectList(end))
            AddSelected(out, end);
        return false;
    });
}

void CDrawHardLinkLine::SelectObjByReverseRect(const CRect& rect, int bShift, int bCtrl)
{
    if (!bShift && !bCtrl)
        RemoveLinkEntries();
    ForEachOutputEnd(false, true, [&](const CSmpEffect& out, const SChannelAttr& end) {
        if (!BothFolded(out, end) && IsAcrossRect(LinkSegment(out, end), rect) == 1)
            ToggleLink(out, end);
        return false;
    });
}

void CDrawHardLinkLine::OnSelectAll()
{
    ForEachOutputEnd(false, false, [&](const CSmpEffect& out, const SChannelAttr& end) {
        AddSelected(out, end);
        return false;
    });
}

// ---- painting

void CDrawHardLinkLine::PaintLine(HDC hDC, CPoint from, CPoint to)
{
    CSelect pen(hDC, ::CreatePen(PenStyle(), 1, (COLORREF)Config().m_ColorDrewLine));
    ::SetBkMode(hDC, TRANSPARENT);
    const CPoint a = m_pTransform->PhyToLog(from), b = m_pTransform->PhyToLog(to);
    ::MoveToEx(hDC, a.x, a.y, nullptr);
    ::LineTo(hDC, b.x, b.y);
}

void CDrawHardLinkLine::PaintSelLine(HDC hDC, CPoint from, CPoint to)
{
    CSelect pen(hDC, ::CreatePen(PS_SOLID, 1, (COLORREF)Config().m_ColorSelectLine));
    const CPoint a = m_pTransform->PhyToLog(from), b = m_pTransform->PhyToLog(to);
    ::MoveToEx(hDC, a.x, a.y, nullptr);
    ::LineTo(hDC, b.x, b.y);
}

void CDrawHardLinkLine::PaintMulti(HDC hDC)
{
    if (m_pTransform == nullptr || m_pPlugInList == nullptr)
        return;
    ForEachOutputEnd(false, false, [&](const CSmpEffect& out, const SChannelAttr& end) {
        const CRect seg = LinkSegment(out, end);
        PaintLine(hDC, seg.TopLeft(), seg.BottomRight());
        return false;
    });
}

void CDrawHardLinkLine::PaintSelObj(HDC hDC)
{
    if (m_pTransform == nullptr || m_pSelObjList == nullptr)
        return;
    for (int i = 0; i < m_pSelObjList->GetCount(); ++i)
    {
        const CSelObj& sel = (*m_pSelObjList)[i];
        const CSmpEffect* pOut = sel.m_nType == CSelObj::TYPE_LINK ? m_pPlugInList->GetPlugInByID(sel.m_nPlugInID) : nullptr;
        if (pOut == nullptr)
            continue;
        const CRect seg = LinkSegment(*pOut, SChannelAttr(1, sel.m_nPin, sel.m_nPeerID, sel.m_nPeerPin));
        PaintSelLine(hDC, seg.TopLeft(), seg.BottomRight());
    }
}

void CDrawHardLinkLine::PaintSingle(HDC hDC)
{
    if (m_pTransform == nullptr || m_ptIn == CPoint(0, 0) || m_ptOut == CPoint(0, 0))
        return;
    {
        CSelect pen(hDC, ::CreatePen(PenStyle(), 1, (COLORREF)Config().m_ColorDrawingLine));
        const CPoint a = m_pTransform->PhyToLog(m_ptIn), b = m_pTransform->PhyToLog(m_ptOut);
        ::MoveToEx(hDC, a.x, a.y, nullptr);
        ::LineTo(hDC, b.x, b.y);
    }
    const CPoint free = m_bOutHit ? m_ptIn : m_ptOut;
    const int nText = m_nLinkCount == 1 ? kLabelSingle : m_nLinkCount == 2 ? kLabelDouble : kLabelMany;
    const CString strLabel = HardGraph::Text(nText);
    LOGFONTW lf = {};
    lf.lfHeight = -::MulDiv(kLabelPointSize, ::GetDeviceCaps(hDC, LOGPIXELSY), 720);
    lf.lfCharSet = DEFAULT_CHARSET;
    wcscpy(lf.lfFaceName, L"Rod");
    CSelect font(hDC, ::CreateFontIndirectW(&lf));
    ::SetTextColor(hDC, (COLORREF)Config().m_ColorPlugTipsFont);
    ::SetBkMode(hDC, TRANSPARENT);
    const CPoint at = m_pTransform->PhyToLog(CPoint(free.x + 4, free.y - 10));
    ::TextOutW(hDC, at.x, at.y, strLabel, strLabel.GetLength());
    PaintMouseOnPort(hDC);
}

int CDrawHardLinkLine::IsThisChannelNoUsed(const CSmpEffect& effect, int nPin)
{
    for (int i = 0; i < effect.m_ChannelList.GetCount(); ++i)
        if (effect.m_ChannelList[i].m_nDirection == 0 && effect.m_ChannelList[i].m_nPin == nPin)
            return 0;
    return 1;
}

void CDrawHardLinkLine::PaintMouseOnPort(HDC hDC)
{
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        const CSmpEffect* pEffect = m_pPlugInList->GetAt(i);
        if (pEffect == nullptr || i == m_nStartIndex || !pEffect->m_bUIAttrSet || pEffect->m_bDisconnected)
            continue;
        for (int p = 0; !m_bInFixed && p < (int)pEffect->m_InputPins.GetCount(); ++p)
        {
            const int px = pEffect->m_x + pEffect->m_InputPins[p].x, py = pEffect->m_y + pEffect->m_InputPins[p].y;
            CRect zone(px, py - MARK_HALF, px + MARK_LENGTH, py + MARK_HALF);
            if (!zone.PtInRect(m_ptMouse))
                continue;
            if (!IsThisChannelNoUsed(*pEffect, p))
                break;
            PaintMouseOnThisPort(hDC, zone);
        }
        for (int p = 0; !m_bOutFixed && p < (int)pEffect->m_OutputPins.GetCount(); ++p)
        {
            const int px = pEffect->m_x + pEffect->m_OutputPins[p].x, py = pEffect->m_y + pEffect->m_OutputPins[p].y;
            CRect zone(px - MARK_LENGTH, py - MARK_HALF, px, py + MARK_HALF);
            if (zone.PtInRect(m_ptMouse))
                PaintMouseOnThisPort(hDC, zone);
        }
    }
}

void CDrawHardLinkLine::PaintMouseOnThisPort(HDC hDC, CRect& rcZone)
{
    CSelect pen(hDC, ::CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
    CSelect brush(hDC, ::CreateSolidBrush((COLORREF)Config().m_ColorMouseOnChannel));
    const CPoint tl = m_pTransform->PhyToLog(rcZone.TopLeft()), br = m_pTransform->PhyToLog(rcZone.BottomRight());
    ::Rectangle(hDC, tl.x, tl.y, br.x, br.y);
}

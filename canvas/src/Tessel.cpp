/*
 * Runs the canvas: it routes paint, mouse, key and wheel events, draws grid and tips, and manages
 * zoom and centring. An object being inserted takes precedence over the edit handler behind
 * m_EditStatusDealEntry, while the text object is served alongside. Points come in canvas
 * coordinates, and PhyToLog turns them into window coordinates for GDI and the text object. Hit
 * tests leave tip data that a following Paint draws, and Paint also recomputes the scroll data
 * once the zoom layer has changed. InitTessel must precede the events.
 */
#include "Tessel.h"
#include <Sonafer.h>
#include <GdiSelection.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include "Transform.h"
#include "ScrollHelper.h"
#include "DrawObject.h"
#include "DrawObjList.h"
#include "SelObjList.h"
#include "EditStatusDeal.h"
#include "DrawTextObject.h"
#include "TesselIds.h"
#include "CanvasHelpers.h"

namespace
{
// The face of the tips: "宋体".
const wchar_t kTipFace[] = L"\x5B8B\x4F53";
const int kTipPointSize = 10;
const int kNameTipHeight = 15;
const int kNameTipWidth = 9;

CString AnsiToWide(const char* psz, int nMax, UINT nCodePage)
{
    // nMax bounds the search, so a field filled to its last byte without a terminator is not read
    // past its end.
    const int nLen = (int)strnlen(psz, nMax);
    CString str;
    if (nLen == 0)
        return str;
    const int nWide = ::MultiByteToWideChar(nCodePage, 0, psz, nLen, NULL, 0);
    LPWSTR pBuf = str.GetBuffer(nWide);
    ::MultiByteToWideChar(nCodePage, 0, psz, nLen, pBuf, nWide);
    // MultiByteToWideChar given an explicit length writes no terminator, so the string length has
    // to be passed here.
    str.ReleaseBuffer(nWide);
    return str;
}

int Remainder(int v)
{
    return v % CTessel::GRID;   // takes the sign of v
}
} // namespace

CTessel::CTessel()
    : m_pTransform(NULL), m_pPlugInList(NULL), m_bDrawGrid(CSettingConfig::m_ConfigData.m_DrawGridFlag),
      m_pEditStatus(NULL), m_bPaintPortTip(0), m_bPortValid(0), m_rcPort(0, 0, 0, 0), m_bPortTipShown(0),
      m_rcPlugNameTip(0, 0, 0, 0), m_bPaintPlugName(0), m_bPlugNameShown(0), m_pInsertObj(NULL), m_pObjList(NULL),
      m_pListRef(new STesselListRef{NULL, NULL}), m_pUnRedo(NULL), m_pScrollHelper(NULL), m_nLastZoomLayer(0),
      m_bPressOnPlugIn(0), m_pDrawTextObject(new CDrawTextObject), m_bEditTextOnDblClk(0), m_hWnd(NULL),
      m_nWheelZoomCount(0)
{
}

CTessel::~CTessel()
{
    DeleteInsertObj();
    delete m_pListRef;
    m_pDrawTextObject->m_TextList.RemoveAll();
    delete m_pDrawTextObject;
    delete m_EditStatusDealEntry.m_pCurDeal;
    // The entry is a member and its destructor runs after this body; the cleared pointer keeps it
    // from deleting the handler a second time.
    m_EditStatusDealEntry.m_pCurDeal = NULL;
}

// The passed objects are borrowed and have to outlive this one; the destructor frees none of them.
// The edit handlers get the same pointers through InitEditStatusDealEntry, so both sides share one
// transform, one object list and one edit state.
void CTessel::InitTessel(HWND hWnd, CPlugInList* pPlugInList, CTransform* pTransform, CDrawObjList* pObjList,
                         OpOBJ_TYPE* pEditStatus, CUnRedo* pUnRedo, CScrollHelper* pScrollHelper)
{
    m_hWnd = hWnd;
    m_pPlugInList = pPlugInList;
    m_pTransform = pTransform;
    m_pObjList = pObjList;
    m_pEditStatus = pEditStatus;
    m_pUnRedo = pUnRedo;
    m_pScrollHelper = pScrollHelper;
    if (m_pObjList != NULL)
        m_pObjList->InitDrawMulti(hWnd, pPlugInList, pTransform, pUnRedo);
    m_EditStatusDealEntry.InitEditStatusDealEntry(hWnd, pTransform, pObjList, pEditStatus, pPlugInList, pUnRedo,
                                                  pScrollHelper);
    m_pListRef->pObjList = pObjList;
    m_pListRef->hWnd = hWnd;
    m_pDrawTextObject->Init(pUnRedo, this);
}

void CTessel::DeleteInsertObj()
{
    delete m_pInsertObj;
    m_pInsertObj = NULL;
}

void CTessel::Refresh()
{
    TesselHelpers::InvalidateVisibleCanvas(m_hWnd, m_pTransform);
}

// bDefaultWhenEmpty is for callers that centre or divide by the size: without a window or with an
// empty client they get the default size instead of zeros.
CRect CTessel::ClientRect(bool bDefaultWhenEmpty) const
{
    CRect rc(0, 0, 0, 0);
    if (m_hWnd != NULL)
        ::GetClientRect(m_hWnd, rc);
    if (bDefaultWhenEmpty && rc.IsRectEmpty())
        rc = CRect(0, 0, DEFAULT_CLIENT_CX, DEFAULT_CLIENT_CY);
    return rc;
}

int CTessel::GetSelCount()
{
    if (m_pObjList == NULL || m_pObjList->m_pSelObjList == NULL)
        return 0;
    return m_pObjList->m_pSelObjList->GetCount();
}

BOOL CTessel::IsExistPlugObjInSelList()
{
    return GetSelCount() > 0 && m_pObjList->m_pSelObjList->FirstSelectedEffect() != -1;
}

// ---- painting

void CTessel::Paint(HDC hDC)
{
    if (m_pTransform == NULL)
        return;
    if (m_bDrawGrid)
        DrawReticle(hDC);
    m_pDrawTextObject->DrawEditText(hDC);
    // While IsEditFinish is false the objects, handler and tips are left out, and a pending tip
    // keeps its flag for a later paint.
    if (m_pPlugInList == NULL || m_pPlugInList->IsEditFinish())
    {
        if (m_pObjList != NULL)
            m_pObjList->PaintMulti(hDC);
        if (m_pInsertObj != NULL)
            m_pInsertObj->PaintSingle(hDC);
        m_EditStatusDealEntry.Paint(hDC);
        if (GetSelCount() > 0)
            m_pObjList->PaintSelObj(hDC);
        if (m_bPaintPortTip)
        {
            PaintMouseOnPort(hDC);
            PaintTipMsg(hDC);
            // A request for the tip is good for one paint; further mouse moves over the port set
            // the flag again and redraw.
            m_bPaintPortTip = 0;
        }
        if (m_bPaintPlugName)
        {
            PaintTippPlugName(hDC);
            m_bPaintPlugName = 0;
        }
    }
    // Comparing layers here catches a zoom from whichever method caused it. The last layer starts
    // at 0, so a first paint at layer 0 recomputes nothing.
    if (m_pTransform->GetCurrZoomLayer() != m_nLastZoomLayer)
    {
        ResetScrollBarByZoom();
        m_nLastZoomLayer = m_pTransform->GetCurrZoomLayer();
    }
}

void CTessel::DrawReticle(HDC hDC)
{
    CRect rc = m_pTransform->GetPhyRect();
    rc.NormalizeRect();
    // Rounds toward zero to a multiple of GRID. If GRID were 10, a left edge of 17 would give 10
    // and one of -17 would give -10, which lies inside the view; the lines therefore begin one
    // GRID before nLeft and nTop to reach the edge.
    const int nLeft = rc.left - Remainder(rc.left);
    const int nTop = rc.top - Remainder(rc.top);
    CGdiSelection pen(hDC, ::CreatePen(PS_SOLID, 1, (COLORREF)CSettingConfig::m_ConfigData.m_ColorGrid), CGdiSelection::OWN);
    for (int x = nLeft; x < rc.right; x += GRID)
    {
        const CPoint from = m_pTransform->PhyToLog(CPoint(x, nTop - GRID));
        const CPoint to = m_pTransform->PhyToLog(CPoint(x, rc.bottom));
        ::MoveToEx(hDC, from.x, from.y, NULL);
        ::LineTo(hDC, to.x, to.y);
    }
    for (int y = nTop; y < rc.bottom; y += GRID)
    {
        const CPoint from = m_pTransform->PhyToLog(CPoint(nLeft - GRID, y));
        const CPoint to = m_pTransform->PhyToLog(CPoint(rc.right, y));
        ::MoveToEx(hDC, from.x, from.y, NULL);
        ::LineTo(hDC, to.x, to.y);
    }
}

void CTessel::PaintMouseOnPort(HDC hDC)
{
    if (!m_bPortValid)
        return;
    CGdiSelection pen(hDC, ::CreatePen(PS_SOLID, 1, RGB(255, 0, 0)), CGdiSelection::OWN);
    CGdiSelection brush(hDC, ::CreateSolidBrush((COLORREF)CSettingConfig::m_ConfigData.m_ColorMouseOnChannel), CGdiSelection::OWN);
    const CPoint tl = m_pTransform->PhyToLog(m_rcPort.TopLeft());
    const CPoint br = m_pTransform->PhyToLog(m_rcPort.BottomRight());
    ::Rectangle(hDC, tl.x, tl.y, br.x, br.y);
}

void CTessel::PaintTipMsg(HDC hDC)
{
    if (m_strPortTip.IsEmpty())
        return;
    LOGFONTW lf = {};
    // A negative height asks GDI for the character height: 10 points at 96 dots per inch is 13.3,
    // rounded to -13. This tip does not follow the zoom, unlike the name tip.
    lf.lfHeight = -::MulDiv(kTipPointSize, ::GetDeviceCaps(hDC, LOGPIXELSY), 72);
    lf.lfCharSet = DEFAULT_CHARSET;
    wcscpy(lf.lfFaceName, kTipFace);
    CGdiSelection font(hDC, ::CreateFontIndirectW(&lf), CGdiSelection::OWN);
    ::SetTextColor(hDC, (COLORREF)CSettingConfig::m_ConfigData.m_ColorPlugTipsFont);
    ::TextOutW(hDC, m_pTransform->PhyToLogX(m_rcPort.right + 4), m_pTransform->PhyToLogY(m_rcPort.bottom - 10),
               m_strPortTip, m_strPortTip.GetLength());
}

void CTessel::PaintTippPlugName(HDC hDC)
{
    if (m_strPlugNameTip.IsEmpty())
        return;
    LOGFONTW lf = {};
    lf.lfHeight = CTransform::Trunc(kNameTipHeight * m_pTransform->GetZoom());
    lf.lfWidth = CTransform::Trunc(kNameTipWidth * m_pTransform->GetZoom());
    // GDI reads a height of 0 as its default size, so a far zoomed-out view needs at least 1: at
    // zoom 0.06, 15 becomes 0.9 and is cut to 0.
    if (lf.lfHeight < 1)
        lf.lfHeight = lf.lfWidth = 1;
    lf.lfCharSet = DEFAULT_CHARSET;
    wcscpy(lf.lfFaceName, kTipFace);
    CGdiSelection font(hDC, ::CreateFontIndirectW(&lf), CGdiSelection::OWN);
    ::SetTextColor(hDC, (COLORREF)CSettingConfig::m_ConfigData.m_ColorPlugTipsFont);
    ::TextOutW(hDC, m_pTransform->PhyToLogX(m_rcPlugNameTip.left + 10), m_pTransform->PhyToLogY(m_rcPlugNameTip.top),
               m_strPlugNameTip, m_strPlugNameTip.GetLength());
}

// ---- hit tests

void CTessel::SetPortHit(const CRect& rcPort, const CString& strTip)
{
    m_rcPort = rcPort;
    m_bPortValid = 1;
    m_strPortTip = strTip;
}

BOOL CTessel::IsPointInPort(CPoint point)
{
    if (m_pPlugInList == NULL)
        return FALSE;
    // Walks the list from the end, so of two overlapping effects the later one takes the hit.
    // Disconnected effects and those without m_bUIAttrSet are passed over, and a hit also stores
    // the tip through SetPortHit.
    for (int i = m_pPlugInList->GetCount() - 1; i >= 0; --i)
    {
        CSmpEffect* pEffect = m_pPlugInList->GetAt(i);
        if (pEffect == NULL || !pEffect->m_bUIAttrSet || pEffect->m_bDisconnected)
            continue;
        if (PointInVstPort(point, *pEffect))
            return TRUE;
    }
    return FALSE;
}

// An input port reaches to the right of its pin and an output port to the left, both centred on
// the pin's height. PtInRect leaves out the right and bottom edges, so a point at px + PORT_LENGTH
// misses an input.
BOOL CTessel::PointInVstPort(CPoint point, CSmpEffect& effect)
{
    const bool bHardware = effect.m_nKind != 0;
    for (int i = 0; i < (int)effect.m_InputPins.GetCount(); ++i)
    {
        const _InputPos& pin = effect.m_InputPins[i];
        const int px = effect.m_x + pin.x, py = effect.m_y + pin.y;
        const CRect rc(px, py - PORT_HALF_HEIGHT, px + PORT_LENGTH, py + PORT_HALF_HEIGHT);
        if (!rc.PtInRect(point))
            continue;
        SetPortHit(rc, bHardware ? AnsiToWide(pin.szRegName, sizeof(pin.szRegName), CP_ACP)
                                 : AsioChannelTip(effect, true, i));
        return TRUE;
    }
    for (int j = 0; j < (int)effect.m_OutputPins.GetCount(); ++j)
    {
        const _OutputPos& pin = effect.m_OutputPins[j];
        const int px = effect.m_x + pin.x, py = effect.m_y + pin.y;
        const CRect rc(px - PORT_LENGTH, py - PORT_HALF_HEIGHT, px, py + PORT_HALF_HEIGHT);
        if (!rc.PtInRect(point))
            continue;
        SetPortHit(rc, bHardware ? AnsiToWide(pin.szRegName, sizeof(pin.szRegName), CP_ACP)
                                 : AsioChannelTip(effect, false, j));
        return TRUE;
    }
    return FALSE;
}

// The driver channel name behind a pin of an ASIO node: the output node's inputs feed output
// channels, the input node's outputs come from input channels. Empty for a channel past the
// names the driver gave and for every other node.
CString CTessel::AsioChannelTip(const CSmpEffect& effect, bool bInputPin, int nPin)
{
    if (bInputPin && effect.m_nPlugInID == CSmpEffect::ASIO_OUTPUT_ID)
    {
        const int c = GetOutAsioChannelByLinkIndex(nPin);
        if (c != -1 && c < (int)effect.m_OutAsioChaNameList.GetCount())
            return AnsiToWide(effect.m_OutAsioChaNameList[c].szName, 32, CP_ACP);
    }
    if (!bInputPin && effect.m_nPlugInID == CSmpEffect::ASIO_INPUT_ID)
    {
        const int c = GetInAsioChannelByLinkIndex(nPin);
        if (c != -1 && c < (int)effect.m_InAsioChaNameList.GetCount())
            return AnsiToWide(effect.m_InAsioChaNameList[c].szName, 32, CP_ACP);
    }
    return CString();
}

// The channel of the first entry of an ASIO node's pin-to-channel list that names the pin.
template <class LIST> static int ChannelOfPin(const LIST& links, int nPin)
{
    for (int i = 0; i < (int)links.GetCount(); ++i)
        if (links[i].nLinkIndex == nPin)
            return links[i].nAsioChannel;
    return -1;
}

// Returns -1 when there is no plug-in list, no ASIO input node or no entry for the pin, and
// AsioChannelTip then gives an empty tip.
int CTessel::GetInAsioChannelByLinkIndex(int nPin)
{
    CSmpEffect* pNode = m_pPlugInList != NULL ? m_pPlugInList->GetPlugInByID(CSmpEffect::ASIO_INPUT_ID) : NULL;
    return pNode != NULL ? ChannelOfPin(pNode->m_InLinkAsioList, nPin) : -1;
}

int CTessel::GetOutAsioChannelByLinkIndex(int nPin)
{
    CSmpEffect* pNode = m_pPlugInList != NULL ? m_pPlugInList->GetPlugInByID(CSmpEffect::ASIO_OUTPUT_ID) : NULL;
    return pNode != NULL ? ChannelOfPin(pNode->m_OutLinkAsioList, nPin) : -1;
}

BOOL CTessel::IsThisChannelNoUsed(CSmpEffect& effect, int nPin)
{
    for (int i = 0; i < effect.m_ChannelList.GetCount(); ++i)
    {
        const SChannelAttr& link = effect.m_ChannelList[i];
        // Only links with direction 0 occupy the pin; a link with another direction and the same
        // pin number is passed over.
        if (link.m_nDirection == 0 && link.m_nPin == nPin)
            return FALSE;
    }
    return TRUE;
}

BOOL CTessel::IsPointInVst(CPoint point)
{
    if (m_pPlugInList == NULL)
        return FALSE;
    for (int i = m_pPlugInList->GetCount() - 1; i >= 0; --i)
    {
        const CSmpEffect* pEffect = m_pPlugInList->GetAt(i);
        if (pEffect == NULL)
            continue;
        // Without UI attributes only a title strip at the origin of the effect can be hit, as wide
        // as the right edge of the box. Disconnected effects count here, unlike in the port test.
        CRect rc = pEffect->m_bUIAttrSet ? CRect(pEffect->m_rcBox) : CRect(0, 0, pEffect->m_rcBox.right, TITLE_HEIGHT);
        rc.OffsetRect(pEffect->m_x, pEffect->m_y);
        if (!rc.PtInRect(point))
            continue;
        CString strName = AnsiToWide(pEffect->m_szPath, sizeof(pEffect->m_szPath), CP_THREAD_ACP);
        // ReverseFind gives -1 for a path without a backslash, so Mid starts at 0 and keeps the
        // whole name.
        strName = strName.Mid(strName.ReverseFind(L'\\') + 1);
        const wchar_t* pszExt = pEffect->m_nKind != 0 ? L".hdp" : L".dll";
        // The comparison is exact: Reverb.dll becomes Reverb, while Reverb.DLL keeps its ending.
        if (strName.GetLength() >= 4 && strName.Right(4) == pszExt)
            strName = strName.Left(strName.GetLength() - 4);
        m_strPlugNameTip = strName;
        m_rcPlugNameTip = CRect(point.x + 3, point.y, point.x + 12, point.y + 3);
        m_bPaintPlugName = 1;
        m_bPlugNameShown = 1;
        Refresh();
        return TRUE;
    }
    return FALSE;
}

// ---- event routing

void CTessel::OnMouseMove(UINT nFlags, CPoint point)
{
    // In the hand state tips and text hovering are skipped, and the move goes on to the insert
    // object or the handler.
    const bool bHand = State() == OP_OBJ_HAND;
    if (!bHand)
    {
        if (nFlags & MK_LBUTTON)
        {
            m_bPaintPortTip = IsPointInPort(point);
            Refresh();
        }
        else
        {
            if (IsPointInPort(point))
            {
                m_bPaintPortTip = 1;
                Refresh();
                // Outlives m_bPaintPortTip, which Paint clears, so that leaving the port triggers
                // one redraw to erase the tip.
                m_bPortTipShown = 1;
            }
            else if (m_bPortTipShown)
            {
                Refresh();
                m_bPortTipShown = 0;
            }
            // IsPointInVst has to stand first: it must run on each of these moves to set the name
            // tip, even while none is shown.
            if (!IsPointInVst(point) && m_bPlugNameShown)
            {
                m_bPlugNameShown = 0;
                Refresh();
            }
        }
    }
    if (m_pInsertObj != NULL)
        m_pInsertObj->OnMouseMove(nFlags, point);
    else if (!m_pDrawTextObject->m_bDragging)
        m_EditStatusDealEntry.OnMouseMove(nFlags, point);
    if (!bHand && m_pTransform != NULL)
    {
        m_pDrawTextObject->OnMouseMove(nFlags, m_pTransform->PhyToLog(point));
        Refresh();
    }
}

void CTessel::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (State() != OP_OBJ_HAND && m_pTransform != NULL)
    {
        // A press on an effect drops the text selection, any other press goes to the text object.
        // In both cases the press continues below to the insert object or the handler.
        if (IsPointInVst(point))
        {
            m_bPressOnPlugIn = 1;
            m_pDrawTextObject->CancelSelect();
        }
        else
        {
            m_bPressOnPlugIn = 0;
            m_pDrawTextObject->OnLButtonDown(nFlags, m_pTransform->PhyToLog(point));
            Refresh();
        }
    }
    if (m_pInsertObj != NULL)
        m_pInsertObj->OnLButtonDown(nFlags, point);
    else
        m_EditStatusDealEntry.OnLButtonDown(nFlags, point);
}

void CTessel::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_bPressOnPlugIn = 0;
    if (State() != OP_OBJ_HAND && m_pTransform != NULL)
        m_pDrawTextObject->OnLButtonUp(nFlags, m_pTransform->PhyToLog(point));
    if (m_pInsertObj != NULL)
        m_pInsertObj->OnLButtonUp(nFlags, point);
    else
        m_EditStatusDealEntry.OnLButtonUp(nFlags, point);
}

void CTessel::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_bEditTextOnDblClk && m_pTransform != NULL && m_pDrawTextObject->OnEditText(m_pTransform->PhyToLog(point)))
    {
        Refresh();
        return;
    }
    if (m_pInsertObj != NULL)
        m_pInsertObj->OnLButtonDblClk(nFlags, point);
    else
        m_EditStatusDealEntry.OnLButtonDblClk(nFlags, point);
}

void CTessel::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (m_pInsertObj == NULL)
        m_EditStatusDealEntry.OnRButtonDown(nFlags, point);
}

void CTessel::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (m_pInsertObj != NULL)
        m_pInsertObj->OnRButtonUp(nFlags, point);
    else
        m_EditStatusDealEntry.OnRButtonUp(nFlags, point);
}

// ---- keys

void CTessel::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (DealDirectionKey(nChar, nRepCnt, nFlags))
        return;
    if (m_pInsertObj != NULL)
    {
        m_pInsertObj->OnKeyDown(nChar, nRepCnt, nFlags);
        if (nChar != VK_ESCAPE)
            return;
        DeleteInsertObj();
    }
    else
        m_EditStatusDealEntry.OnKeyDown(nChar, nRepCnt, nFlags);
    Refresh();
}

void CTessel::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_pInsertObj != NULL)
        m_pInsertObj->OnKeyUp(nChar, nRepCnt, nFlags);
    else
        m_EditStatusDealEntry.OnKeyUp(nChar, nRepCnt, nFlags);
}

BOOL CTessel::DealDirectionKey(UINT nChar, UINT, UINT)
{
    // With Ctrl held the view does not scroll: an arrow key is swallowed if something is selected,
    // and everything else counts as unhandled. The range test works because the four arrow codes
    // are consecutive.
    if (::GetKeyState(VK_LCONTROL) < 0 || ::GetKeyState(VK_RCONTROL) < 0)
        return GetSelCount() > 0 && nChar >= VK_LEFT && nChar <= VK_DOWN;
    // The key is reported as unhandled, so that OnKeyDown passes it to the move handler just set
    // up. The argument 1 keeps repeated presses from toggling the move state off.
    if (CDrawObjList::IsDirectionKey(nChar) && IsExistPlugObjInSelList())
    {
        // A box being placed takes the key itself: it is neither dropped nor replaced.
        if (m_pInsertObj == NULL)
            m_EditStatusDealEntry.SetEditDealStatus(OP_OBJ_MOVE, 1);
        return FALSE;
    }
    if (m_pTransform == NULL)
        return FALSE;
    CPoint org = m_pTransform->GetPhyOrigin();
    const int h = m_pTransform->GetPhyRect().Height();
    switch (nChar)
    {
    case VK_PRIOR: case VK_NUMPAD9: org.y -= h; break;
    case VK_NEXT: case VK_NUMPAD3: org.y += h; break;
    // Arrows push the content in their own direction, so left raises x; the page keys move the
    // view instead, by one view height.
    case VK_LEFT: case VK_NUMPAD4: org.x += KEY_STEP; break;
    case VK_UP: case VK_NUMPAD8: org.y += KEY_STEP; break;
    case VK_RIGHT: case VK_NUMPAD6: org.x -= KEY_STEP; break;
    case VK_DOWN: case VK_NUMPAD2: org.y -= KEY_STEP; break;
    default: return FALSE;
    }
    if (org == m_pTransform->GetPhyOrigin())
        return FALSE;
    MoveOrigin(org);
    TesselHelpers::SendCommand(m_hWnd, ID_PLUGINS_MOVED);
    return TRUE;
}

void CTessel::MoveOrigin(CPoint ptOrigin)
{
    m_pTransform->SetPhyOrigin(ptOrigin.x, ptOrigin.y);
    Refresh();
}

// ---- wheel, zoom and centring

void CTessel::OnMouseWheel(UINT nFlags, short zDelta, CPoint)
{
    if (nFlags & MK_CONTROL)
    {
        ++m_nWheelZoomCount;
        if (zDelta > 0 && m_nWheelZoomCount < 2)
            OnZoomIn();
        else
            OnZoomOut();
        m_nWheelZoomCount = 0;
        return;
    }
    if (m_pScrollHelper == NULL || m_pTransform == NULL)
        return;
    const CRect rcClient = ClientRect(false);
    const CSize display = m_pScrollHelper->GetDisplaySize();
    const CSize page = m_pScrollHelper->GetPageSize();
    if (display.cx <= rcClient.Width() && display.cy <= rcClient.Height())
        return;
    const double dZoom = m_pTransform->GetZoom();
    const CRect& limit = m_pScrollHelper->m_rcOrgLimit;
    CPoint org = m_pTransform->GetPhyOrigin();
    // A notch of 120 means 60 window units, converted to canvas units so that the content travels
    // about equally far at each zoom.
    const int nStep = m_pTransform->UnScale(zDelta / 2);
    if (nFlags & MK_SHIFT)
    {
        if (display.cx <= rcClient.Width())
            return;
        // The hidden part of the content in canvas units: display 1000, page 600 and zoom 0.5 give
        // 800, so the origin may run from limit.left to limit.left + 800.
        const int rx = CTransform::Round((display.cx - page.cx) / dZoom);
        org.x = std::clamp(org.x - nStep, (LONG)limit.left, (LONG)(limit.left + rx));
    }
    else
    {
        if (display.cy <= rcClient.Height())
            return;
        const int ry = CTransform::Round((display.cy - page.cy) / dZoom);
        org.y = std::clamp(org.y - nStep, (LONG)limit.top, (LONG)(limit.top + ry));
    }
    MoveOrigin(org);
}

CPoint CTessel::GetPhyCenterPoint(CRect& rc)
{
    const CRect rcPhy = m_pTransform->LogToPhy(rc);
    return CPoint((rcPhy.left + rcPhy.right) / 2, (rcPhy.top + rcPhy.bottom) / 2);
}

// Finds the origin that puts ptCentre in the middle of the client. For centre 500, zoom 0.5 and
// client width 400: 250 - 200 = 50, and 50 / 0.5 = 100; the view then spans 100 to 900. Each step
// truncates, so reordering the arithmetic can shift the result.
CPoint CTessel::OriginCentring(CPoint ptCentre, CSize client) const
{
    const double dZoom = m_pTransform->GetZoom();
    const int x = CTransform::Trunc(ptCentre.x * dZoom) - CTransform::Trunc(client.cx * 0.5);
    const int y = CTransform::Trunc(ptCentre.y * dZoom) - CTransform::Trunc(client.cy * 0.5);
    return CPoint(CTransform::Trunc(x / dZoom), CTransform::Trunc(y / dZoom));
}

void CTessel::SetPhyOrigin(CPoint& ptCentre, CRect rcClient)
{
    const CPoint org = OriginCentring(ptCentre, rcClient.Size());
    m_pTransform->SetPhyOrigin(org.x, org.y);
    // LogToPhy depends on the origin, so the rectangle is computed after the new origin is set.
    m_pTransform->SetPhyRect(m_pTransform->LogToPhy(rcClient));
}

void CTessel::GetShowAllAreaRect(CRect& rc)
{
    TesselHelpers::UnionOfEffects(m_pPlugInList, rc);
}

// Centres the view on the union of the effects without changing the zoom, and leaves it as it is
// when there is no such area.
void CTessel::OnShowViewMid()
{
    CRect rcArea;
    if (m_pTransform == NULL || !TesselHelpers::UnionOfEffects(m_pPlugInList, rcArea))
        return;
    const CPoint centre((rcArea.left + rcArea.right) / 2, (rcArea.top + rcArea.bottom) / 2);
    const CPoint org = OriginCentring(centre, ClientRect(true).Size());
    m_pTransform->SetPhyOrigin(org.x, org.y);
    Refresh();
}

// The centre is read while the old zoom still applies and is restored after the layer changes;
// swapping the two would convert it at the wrong scale. m_pTransform must not be null, which the
// callers check.
void CTessel::ZoomTo(int nLayer, bool bDefaultClientForCentre)
{
    OnShowViewMid();
    CRect rcClient = ClientRect(bDefaultClientForCentre);
    CPoint centre = GetPhyCenterPoint(rcClient);
    m_pTransform->SetCurrZoomLayer(nLayer);
    SetPhyOrigin(centre, ClientRect(true));
    Refresh();
}

void CTessel::OnZoomIn()
{
    // A lower layer number shows the canvas larger, so zooming in counts down and stops at
    // MIN_ZOOM_LAYER.
    if (m_pTransform == NULL || m_pTransform->GetCurrZoomLayer() <= CTransform::MIN_ZOOM_LAYER)
        return;
    ZoomTo(m_pTransform->GetCurrZoomLayer() - 1, false);
}

void CTessel::OnZoomOut()
{
    if (m_pTransform == NULL || m_pTransform->GetCurrZoomLayer() >= CTransform::MAX_ZOOM_LAYER)
        return;
    ZoomTo(m_pTransform->GetCurrZoomLayer() + 1, false);
}

void CTessel::OnRestoreShow()
{
    if (m_pTransform != NULL)
        ZoomTo(0, true);
}

void CTessel::OnShowAllObj(CRect rcArea)
{
    if (m_pTransform == NULL)
        return;
    // Layer 0 is the starting point: an area that fits the client is shown there and is not
    // enlarged further.
    OnRestoreShow();
    const CRect rcClient = ClientRect(true);
    CPoint centre((rcArea.left + rcArea.right) / 2, (rcArea.top + rcArea.bottom) / 2);
    const int aw = rcArea.Width(), ah = rcArea.Height();
    const int w = rcClient.Width(), h = rcClient.Height();
    if (w >= aw && h >= ah)
    {
        SetPhyOrigin(centre, rcClient);
        Refresh();
        return;
    }
    // The tighter axis decides. An area of 1500 by 600 in a client of 1000 by 800 gives 1.5 and
    // 0.75, so g is 1.5; 1.1 to the fourth is about 1.46 and to the fifth about 1.61, which makes
    // layer 5 the first that fits, provided MAX_ZOOM_LAYER allows it.
    const float g = std::max((float)aw / (float)w, (float)ah / (float)h);
    const double dStep = (double)1.1f;
    int nLayer = CTransform::MAX_ZOOM_LAYER;
    double dPower = 1.0;
    for (int n = 1; n <= CTransform::MAX_ZOOM_LAYER; ++n)
    {
        dPower *= dStep;
        if (dPower >= g)
        {
            nLayer = n;
            break;
        }
    }
    m_pTransform->SetCurrZoomLayer(nLayer);
    SetPhyOrigin(centre, rcClient);
    Refresh();
}

void CTessel::ResetScrollBarByZoom()
{
    CRect rcArea;
    if (m_pScrollHelper == NULL || !TesselHelpers::UnionOfEffects(m_pPlugInList, rcArea))
        return;
    rcArea.InflateRect(AREA_MARGIN, AREA_MARGIN);
    const CRect rcLog = m_pTransform->PhyToLog(rcArea);
    const CRect rcClient = ClientRect(false);
    // The position has to be set before SetDisplaySize, which may call UpdateScrollInfo and there
    // rescale and limit it. An area starting 150 units left of the client gives position 150.
    m_pScrollHelper->SetScrollPos(CSize(rcClient.left - rcLog.left, rcClient.top - rcLog.top));
    m_pScrollHelper->SetDisplaySize(rcLog.Width(), rcLog.Height());
    m_pScrollHelper->m_ptViewOrg = rcLog.TopLeft();
    const double dZoom = m_pTransform->GetZoom();
    const CSize display = m_pScrollHelper->GetDisplaySize();
    const CSize page = m_pScrollHelper->GetPageSize();
    const int rx = CTransform::Round((display.cx - page.cx) / dZoom);
    const int ry = CTransform::Round((display.cy - page.cy) / dZoom);
    m_pScrollHelper->m_rcOrgLimit = CRect(rcArea.left, rcArea.top, rcArea.right - rx, rcArea.bottom - ry);
}

// ---- commands

void CTessel::OnSymMove()
{
    m_EditStatusDealEntry.OnSymMove();
}

void CTessel::OnMmMouseHand()
{
    m_EditStatusDealEntry.OnMmMouseHand();
}

void CTessel::OnUpdateSymMove(CCmdUI* pCmdUI)
{
    m_EditStatusDealEntry.OnUpdateSymMove(pCmdUI);
}

void CTessel::OnSymDel()
{
    // Both deletions run between SetSameDo(1) and SetSameDo(0); a return added in between would
    // leave it set.
    if (m_pUnRedo != NULL)
        m_pUnRedo->SetSameDo(1);
    m_pDrawTextObject->DeleteTextObj();
    if (m_pObjList != NULL)
        m_pObjList->DeleteObj();
    if (m_pUnRedo != NULL)
        m_pUnRedo->SetSameDo(0);
    Refresh();
}

void CTessel::OnSelectAll()
{
    if (m_pListRef->pObjList != NULL)
        m_pListRef->pObjList->OnSelectAll();
}

void CTessel::OnCancelSelect()
{
    if (GetSelCount() > 0)
        m_pObjList->m_pSelObjList->CancleSelect();
    m_pDrawTextObject->CancelSelect();
}

// Makes pEffect the sole selection and, if undo recording is enabled, stores its path, position,
// flags and parameter values as an OP_ADD record. The notifications go out after SetSameDo(0).
void CTessel::SetSelAndUnRedo(CSmpEffect* pEffect)
{
    if (pEffect == NULL || m_pObjList == NULL || m_pObjList->m_pSelObjList == NULL || m_pUnRedo == NULL)
        return;
    m_pObjList->m_pSelObjList->CancleSelect();
    m_pObjList->m_pSelObjList->Add(CSelObj::Effect(pEffect->m_nPlugInID));
    m_pUnRedo->SetSameDo(1);
    if (m_pUnRedo->GetEnable())
    {
        SOBJ_DATA record;
        record.m_nKind = SOBJ_PLUGIN;
        SPlugin& plugin = record.m_Plugin;
        memcpy(plugin.m_szPath, pEffect->m_szPath, sizeof(plugin.m_szPath));
        // The copy may fill the field without a terminator, so the last byte is forced to 0.
        plugin.m_szPath[sizeof(plugin.m_szPath) - 1] = 0;
        plugin.m_nPlugInID = pEffect->m_nPlugInID;
        plugin.m_x = pEffect->m_x;
        plugin.m_y = pEffect->m_y;
        plugin.m_bBypass = pEffect->m_bBypass;
        plugin.m_bDisconnect = pEffect->m_bDisconnected;
        plugin.m_bMute = pEffect->m_bMute;
        const int nParams = pEffect->m_pEffect != NULL ? pEffect->m_pEffect->numParams : 0;
        for (int i = 0; i < nParams; ++i)
            plugin.m_ValueList.Add(pEffect->EffGetParameter(i));
        m_pUnRedo->Add(&record, OP_ADD);
    }
    Refresh();
    m_pUnRedo->SetSameDo(0);
    TesselHelpers::SendCommand(m_hWnd, ID_PLUGINS_MOVED);
    if (m_pUnRedo->GetWnd() != NULL)
        ::SendMessage(m_pUnRedo->GetWnd(), WM_UNDO_STATE_CHANGED, 0, 0);
}

// ---- grid snapping

void CTessel::ModigyVstOffset_X(int& x)
{
    // Snaps to the grid by the remainder. If GRID were 10 and SNAP_DOWN 5, 23 would become 20 and
    // 27 would become 30; -27 has remainder -7, below SNAP_DOWN, and becomes -20.
    const int r = Remainder(x);
    x = r < SNAP_DOWN ? x - r : x - r + GRID;
}

void CTessel::ModigyVstOffset_Y(int& y)
{
    ModigyVstOffset_X(y);
}

void CTessel::ModigyVstOffset(CPoint& pt)
{
    // The coordinates of CPoint are LONG and cannot bind to int references, so copies are used.
    int x = pt.x, y = pt.y;
    ModigyVstOffset_X(x);
    ModigyVstOffset_Y(y);
    pt = CPoint(x, y);
}

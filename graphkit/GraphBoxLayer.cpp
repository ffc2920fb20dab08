/*
 * Draws the effect boxes of a graph and handles the mouse and key work on them: inserting, moving
 * and selecting, with records for undo. An insert starts in OnMouseMove, which loads the effect
 * and drags it, and ends in OnLButtonUp, which places it, or OnRButtonUp, which cancels it;
 * between calls the effect is known by its serial. The selection holds effect ids, looked up in
 * the effect list when needed. Positions are stored in canvas units and pass through the transform
 * only for painting.
 */
#include "GraphBoxLayer.h"
#include <CompatibleDC.h>
#include <GdiSelection.h>
#include <Sonafer.h>
#include <algorithm>
#include <cmath>
#include "GraphHelpers.h"


namespace
{
const COLORREF kPortPen = RGB(89, 228, 232);
const COLORREF kAsioBody = RGB(88, 0, 177);

// Returns a reference to the shared settings, so a changed colour shows at the next paint.
const CConfigData& Config()
{
    return CSettingConfig::m_ConfigData;
}

bool IsAsioNode(const CSmpEffect& effect)
{
    return effect.m_nPlugInID == CSmpEffect::ASIO_INPUT_ID || effect.m_nPlugInID == CSmpEffect::ASIO_OUTPUT_ID;
}
} // namespace

CGraphBoxLayer::CGraphBoxLayer()
    : m_bLoaded(0), m_ptPendingMove(0, 0), m_bPendingMove(0), m_bInsertCancelled(0), m_nNewEffect(0)
{
}

CGraphBoxLayer::~CGraphBoxLayer() {}

void CGraphBoxLayer::SetState(OpOBJ_TYPE state)
{
    // The state belongs to whoever set the pointer; with none attached the change is dropped.
    if (m_pEditStatus != nullptr)
        *m_pEditStatus = state;
}

// Canvas coordinates go in, and the coordinates GDI draws at come out. Painting goes through here,
// so shifting the transform's origin shifts whatever is drawn next, which PaintSelObj makes use
// of.
CPoint CGraphBoxLayer::L(int x, int y) const
{
    return m_pTransform->PhyToLog(CPoint(x, y));
}

// ---- the insert object

void CGraphBoxLayer::OnMouseMove(UINT nFlags, CPoint point)
{
    // An insert lives only while its state is set, the left button is down and a plug-in path is
    // known. Otherwise only this layer's note of the effect is dropped; taking the effect out of
    // the graph is done by OnRButtonUp.
    if (State() != OP_OBJ_INSERT || !(nFlags & MK_LBUTTON) || m_strPlugInPath.IsEmpty())
    {
        SetState(OP_OBJ_IDLE);
        m_nNewEffect = 0;
        m_bLoaded = 0;
        return;
    }
    if (!m_bLoaded)
        LoadNewEffect();
    // Looked up again after the load, since there may be no effect to drag.
    if (CSmpEffect* pEffect = PendingEffect())
    {
        // The point is stored as the box's position unchanged, so it must arrive in canvas units,
        // not window pixels.
        pEffect->m_x = point.x;
        pEffect->m_y = point.y;
    }
    Refresh();
}

// The loaded effect while it is still in the graph: a New, an Open or an undo may have removed it
// (and freed it) meanwhile, and then the insert has nothing left to drag, place or paint. Looked
// for by its serial: a pasted or reloaded effect at the freed one's address is not the insert's.
CSmpEffect* CGraphBoxLayer::PendingEffect()
{
    CSmpEffect* pEffect = m_pPlugInList != nullptr ? GraphKit::FindBySerial(*m_pPlugInList, m_nNewEffect) : nullptr;
    if (pEffect == nullptr)
        m_nNewEffect = 0;
    return pEffect;
}

void CGraphBoxLayer::TakeNewEffect(const CSmpEffect& effect)
{
    m_nNewEffect = effect.GetSerial();
}

// A release after a right-click cancel places nothing.
void CGraphBoxLayer::OnLButtonUp(UINT, CPoint)
{
    // Set by OnRButtonUp while the left button was still down. It is used up by this one release,
    // so the next insert can be placed again.
    if (m_bInsertCancelled)
    {
        m_bInsertCancelled = 0;
        return;
    }
    if (CSmpEffect* pEffect = PendingEffect())
        PlaceNewEffect(*pEffect);
}

// Makes the new effect the only selected object, records the addition and ends the insert. The
// selection list and the undo object must be set, as neither is tested for null. SetSameDo(1) and
// SetSameDo(0) enclose the work, so records that OnPlaced adds fall between them together with the
// OP_ADD.
void CGraphBoxLayer::PlaceNewEffect(CSmpEffect& effect)
{
    m_pSelObjList->CancleSelect();
    m_pSelObjList->Add(CSelObj::Effect(effect.m_nPlugInID));
    m_pUnRedo->SetSameDo(1);
    if (m_pUnRedo->GetEnable())
    {
        SOBJ_DATA record;
        record.m_nKind = SOBJ_PLUGIN;
        record.m_Plugin.CopyPlugin(&effect);
        // Only the record's copy loses its name and lines; the placed effect keeps its own.
        record.m_Plugin.m_szName[0] = 0;
        record.m_Plugin.m_LineList.RemoveAll();
        m_pUnRedo->Add(&record, OP_ADD);
    }
    OnPlaced(effect);
    // Placed, the box is the graph's and the box layer draws it; the insert names it no longer.
    m_nNewEffect = 0;
    Refresh();
    m_pUnRedo->SetSameDo(0);
    // SendMessage returns only after the handler has run. Sent last, it lets the handler see a
    // finished insert: serial cleared and undo bracket closed.
    if (m_hWnd != nullptr)
        ::SendMessage(m_hWnd, WM_COMMAND, ID_PLUGINS_MOVED, 0);
}

void CGraphBoxLayer::OnRButtonUp(UINT nFlags, CPoint)
{
    // The right button cancels only during an insert with the left button still held.
    if (State() != OP_OBJ_INSERT || !(nFlags & MK_LBUTTON))
        return;
    // The left button's release is still to come, and OnLButtonUp must not place anything then.
    m_bInsertCancelled = 1;
    SetState(OP_OBJ_IDLE);
    m_bLoaded = 0;
    // The cancel may come before anything was loaded, or after the effect has left the graph; then
    // there is nothing to remove.
    if (CSmpEffect* pEffect = PendingEffect())
    {
        RemoveEffect(pEffect);
        m_nNewEffect = 0;
    }
    Refresh();
}

// ---- moving

CSmpEffect* CGraphBoxLayer::SelectedEffect(int nIndex) const
{
    // The index must be within the selection. Entries of another kind give null, and so the
    // callers here test the result and skip it.
    const CSelObj& sel = (*m_pSelObjList)[nIndex];
    return sel.m_nType == CSelObj::TYPE_EFFECT ? m_pPlugInList->GetPlugInByID(sel.m_nPlugInID) : nullptr;
}

void CGraphBoxLayer::OnKeyDown(UINT nChar, UINT, UINT)
{
    // The numeric pad sends its own codes while Num Lock is on, hence the second case in each
    // pair. y grows downwards, so up is negative. A key press moves the effects at once, without
    // the pending stage of Move.
    switch (nChar)
    {
    case VK_LEFT: case VK_NUMPAD4: MoveSelection(CPoint(-KEY_STEP, 0)); break;
    case VK_UP: case VK_NUMPAD8: MoveSelection(CPoint(0, -KEY_STEP)); break;
    case VK_RIGHT: case VK_NUMPAD6: MoveSelection(CPoint(KEY_STEP, 0)); break;
    case VK_DOWN: case VK_NUMPAD2: MoveSelection(CPoint(0, KEY_STEP)); break;
    default: break;
    }
}

// A committed move is one step, also a cancelled one (the move tool then commits (0, 0)).
void CGraphBoxLayer::Move(CPoint delta, int bFinal)
{
    // While dragging, no effect changes its position; PaintSelObj shows the boxes at the offset. A
    // new delta replaces the last one, so it must be the distance from the start of the drag, not
    // from the previous call.
    if (!bFinal)
    {
        m_ptPendingMove = delta;
        m_bPendingMove = 1;
        return;
    }
    // Cleared before the effects move. Otherwise the repaint would add the old offset to positions
    // that already contain it.
    m_bPendingMove = 0;
    m_ptPendingMove = CPoint(0, 0);
    MoveSelection(delta);
}

// Shifts the selected effects and gathers their old and new positions in one record. With a delta
// of (10, 0), an effect at (100, 50) is recorded as going from (100, 50) to (110, 50). Selected
// objects that are not effects are passed over.
void CGraphBoxLayer::MoveSelection(CPoint delta)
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
        // The old position has to be copied before the shift below overwrites it.
        update.m_nOldX = pEffect->m_x;
        update.m_nOldY = pEffect->m_y;
        pEffect->m_x += delta.x;
        pEffect->m_y += delta.y;
        update.m_nNewX = pEffect->m_x;
        update.m_nNewY = pEffect->m_y;
        record.m_PluginUpdateList.Add(update);
    }
    if (m_pUnRedo == nullptr)
        return;
    m_pUnRedo->SetSameDo(1);
    m_pUnRedo->Add(&record, OP_UPDATE);
    m_pUnRedo->SetSameDo(0);
    Refresh();
}

// ---- selection

BOOL CGraphBoxLayer::IsExistSelListByPlugInID(int nID)
{
    return m_pSelObjList->IsPluginSelected(nID);
}

// Takes out at most one entry, the last that matches. It returns right after RemoveAt, as the
// reference and the index no longer fit the shortened list.
void CGraphBoxLayer::DecreaseSel(int nID)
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
    // Runs backwards so that a removal does not shift entries still to be visited. Selected
    // objects of other kinds stay.
    for (int i = selection.GetCount() - 1; i >= 0; --i)
        if (selection[i].m_nType == CSelObj::TYPE_EFFECT)
            selection.RemoveAt(i);
}

void CGraphBoxLayer::SelectObjByPoint(const CPoint& point, int, int bToggle)
{
    // Done before the search, so a plain click on empty canvas deselects the boxes.
    if (!bToggle)
        RemoveEffectEntries(*m_pSelObjList);
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        CSmpEffect* pEffect = m_pPlugInList->GetAt(i);
        // The first box in list order that contains the point decides, and the search ends there.
        // PtInRect leaves out the right and bottom edges.
        if (pEffect == nullptr || !GraphKit::HitRect(*pEffect).PtInRect(point))
            continue;
        if (bToggle && IsExistSelListByPlugInID(pEffect->m_nPlugInID))
            DecreaseSel(pEffect->m_nPlugInID);
        else
            m_pSelObjList->Add(CSelObj::Effect(pEffect->m_nPlugInID));
        return;
    }
}

// Shared by both selection rectangles. Without add or toggle the effect entries are replaced. The
// rectangle must be normalised (left below right, top below bottom), or the tests below find
// nothing.
void CGraphBoxLayer::SelectRect(const CRect& rect, int bAdd, int bToggle, bool bCrossing, bool bLastFirst)
{
    if (!bAdd && !bToggle)
        RemoveEffectEntries(*m_pSelObjList);
    const int n = m_pPlugInList->GetCount();
    for (int k = 0; k < n; ++k)
    {
        // The direction decides the order in which boxes enter the selection: with three boxes,
        // last first visits 2, 1, 0.
        CSmpEffect* pEffect = m_pPlugInList->GetAt(bLastFirst ? n - 1 - k : k);
        if (pEffect == nullptr)
            continue;
        const CRect rc = GraphKit::HitRect(*pEffect);
        CRect rcCommon;
        // Crossing takes a box that overlaps the rectangle at all; otherwise both corners must lie
        // inside. As PtInRect excludes the right and bottom edges, a rectangle to (100, 100) takes
        // a box ending at (99, 99) but not one ending at (100, 100).
        const bool bHit = bCrossing ? rcCommon.IntersectRect(rc, rect) != 0
                                    : rect.PtInRect(rc.TopLeft()) && rect.PtInRect(rc.BottomRight());
        if (!bHit)
            continue;
        const BOOL bSelected = IsExistSelListByPlugInID(pEffect->m_nPlugInID);
        // Toggle removes a selected box, even when add is set too. Add alone leaves a selected box
        // as it is, which avoids a second entry.
        if (bToggle && bSelected)
            DecreaseSel(pEffect->m_nPlugInID);
        else if (!(bAdd && bSelected))
            m_pSelObjList->Add(CSelObj::Effect(pEffect->m_nPlugInID));
    }
}

// Takes only boxes wholly inside the rectangle.
void CGraphBoxLayer::SelectObjByRect(const CRect& rect, int bAdd, int bToggle)
{
    SelectRect(rect, bAdd, bToggle, false, true);
}

// Takes boxes the rectangle merely touches with some common area.
void CGraphBoxLayer::SelectObjByReverseRect(const CRect& rect, int bAdd, int bToggle)
{
    SelectRect(rect, bAdd, bToggle, true, false);
}

void CGraphBoxLayer::OnSelectAll()
{
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
        if (CSmpEffect* pEffect = m_pPlugInList->GetAt(i))
            m_pSelObjList->Add(CSelObj::Effect(pEffect->m_nPlugInID));
}

// ---- deleting

void CGraphBoxLayer::RemoveLinksTo(const CSmpEffect& effect)
{
    // Only the link ends held by the other effects are dropped; the effect's own list is left
    // alone.
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        CSmpEffect* pOther = m_pPlugInList->GetAt(i);
        if (pOther == nullptr || pOther == &effect)
            continue;
        CChannelList& links = pOther->m_ChannelList;
        // Backwards, because one effect can have several links to the same peer and removals shift
        // the later entries.
        for (int j = links.GetCount() - 1; j >= 0; --j)
            if (links[j].m_nPeerID == effect.m_nPlugInID)
                links.RemoveAt(j);
    }
}

// Records an effect and its links for the undo of a deletion. It must run while the effect and the
// links are still in place: the effect is looked up by id, and the links are read from the other
// effects' lists.
void CGraphBoxLayer::AddUnRedoData(int nID)
{
    CSmpEffect* pEffect = m_pPlugInList->GetPlugInByID(nID);
    if (pEffect == nullptr || m_pUnRedo == nullptr)
        return;
    SOBJ_DATA record;
    record.m_nKind = SOBJ_PLUGIN;
    record.m_Plugin.CopyPlugin(pEffect);
    // The copied lines are replaced by lines built from the link ends found at the other effects.
    record.m_Plugin.m_LineList.RemoveAll();
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        const CSmpEffect* pOther = m_pPlugInList->GetAt(i);
        if (pOther == nullptr || pOther == pEffect)
            continue;
        for (int j = pOther->m_ChannelList.GetCount() - 1; j >= 0; --j)
        {
            const SChannelAttr& end = pOther->m_ChannelList[j];
            // Ends with direction -1 are not recorded.
            if (end.m_nPeerID != nID || end.m_nDirection == -1)
                continue;
            // The two ends swap places, since the line is written from the deleted effect's side.
            // If effect 7 holds pin 1 linked to pin 0 of effect 5, deleting 5 records nID 5, nPin
            // 0, nPeerID 7, nPeerPin 1.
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

// Tells whether a pin has a link. PaintPorts asks with direction 0 for inputs and 1 for outputs.
BOOL CGraphBoxLayer::IsChannelPort(int nDirection, int nPin, const CChannelList& links)
{
    for (int i = 0; i < links.GetCount(); ++i)
        if (links[i].m_nDirection == nDirection && links[i].m_nPin == nPin)
            return TRUE;
    return FALSE;
}

// ---- painting

CString CGraphBoxLayer::GetVstName(const CSmpEffect& effect)
{
    // The effect's own name goes first. The buffer sizes are passed along to bound the conversion.
    if (effect.m_szName[0] != 0)
        return GraphKit::FromAnsi(effect.m_szName, sizeof(effect.m_szName));
    CString strPath = GraphKit::FromAnsi(effect.m_szPath, sizeof(effect.m_szPath));
    if (strPath.IsEmpty())
        return L"ASIO";
    // Without a backslash ReverseFind gives -1, and Mid(0) keeps the whole text. Only the last
    // extension is cut: "D:\fx\Echo.v2.dll" becomes "Echo.v2".
    CString strName = strPath.Mid(strPath.ReverseFind(L'\\') + 1);
    const int nDot = strName.ReverseFind(L'.');
    return nDot >= 0 ? strName.Left(nDot) : strName;
}

// The order of the tests is the order of precedence. Disconnected wins over the rest, and bypass
// with mute must be tested before either alone, or its colour would never be reached.
COLORREF CGraphBoxLayer::StateColor(const CSmpEffect& effect)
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

void CGraphBoxLayer::PaintMulti(HDC hDC)
{
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
        if (CSmpEffect* pEffect = m_pPlugInList->GetAt(i))
            PaintPlugIn(hDC, *pEffect);
}

// Paints just the box being inserted; once that is placed or cancelled, nothing.
void CGraphBoxLayer::PaintSingle(HDC hDC)
{
    if (CSmpEffect* pEffect = PendingEffect())
        PaintPlugIn(hDC, *pEffect);
}

// Paints from back to front. The body and ports appear only while the box is unfolded
// (m_bUIAttrSet), and the frame comes last with a hollow brush, so that it lies over the body
// without covering it.
void CGraphBoxLayer::PaintPlugIn(HDC hDC, CSmpEffect& effect)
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
    CGdiSelection pen(hDC, ::CreatePen(PS_SOLID, 1, crState), CGdiSelection::OWN);
    CGdiSelection brush(hDC, ::GetStockObject(NULL_BRUSH));
    const CRect rc = GraphKit::HitRect(effect);
    const CPoint tl = L(rc.left, rc.top), br = L(rc.right, rc.bottom);
    ::Rectangle(hDC, tl.x, tl.y, br.x, br.y);
}

void CGraphBoxLayer::PaintTitle(HDC hDC, CSmpEffect& effect, COLORREF crState)
{
    const CString strName = GetVstName(effect);
    // Painting can change the box: after a name change its rectangle is updated first, before the
    // width is read below, and another repaint is requested.
    if (effect.SetPrenameIfChanged(strName))
    {
        effect.UpdatePluginRect(&effect);
        Refresh();
    }
    const int x = effect.m_x, y = effect.m_y, w = GraphKit::BoxWidth(effect);
    {
        CGdiSelection pen(hDC, ::CreatePen(PS_SOLID, 1, kPortPen), CGdiSelection::OWN);
        CGdiSelection brush(hDC, ::CreateSolidBrush(crState), CGdiSelection::OWN);
        const CPoint tl = L(x, y), br = L(x + w, y + GraphKit::TITLE_HEIGHT);
        ::Rectangle(hDC, tl.x, tl.y, br.x, br.y);
    }
    ::SetTextColor(hDC, TitleColor(effect));
    CGdiSelection font(hDC, CreateTitleFont(m_pTransform->GetZoom()), CGdiSelection::OWN);
    // Stops 15 units short of the right edge, so that DrawText clips a long name before the fold
    // button, which starts at 14.
    const CPoint tl = L(x, y + 5), br = L(x + w - 15, y + GraphKit::TITLE_HEIGHT);
    RECT rcText = {tl.x, tl.y, br.x, br.y};
    ::DrawTextW(hDC, strName, strName.GetLength(), &rcText, 0);
}

void CGraphBoxLayer::PaintFoldButton(HDC hDC, const CSmpEffect& effect)
{
    const COLORREF crMain = (COLORREF)Config().m_ColorPlugMain;
    CGdiSelection pen(hDC, ::CreatePen(PS_SOLID, 1, crMain), CGdiSelection::OWN);
    CGdiSelection brush(hDC, ::CreateSolidBrush(crMain), CGdiSelection::OWN);
    const int r = effect.m_x + effect.m_rcBox.right, y = effect.m_y;
    const bool bOpen = effect.m_bUIAttrSet != 0;
    // Unfolded, the triangle points up, with its base at y + 12 and its tip at y + 5. Folded, it
    // points down, from y + 8 to y + 15.
    const POINT tri[3] = {L(r - 14, y + (bOpen ? 12 : 8)), L(r - 4, y + (bOpen ? 12 : 8)), L(r - 9, y + (bOpen ? 5 : 15))};
    ::Polygon(hDC, tri, 3);
    // The bar lies on the side of the triangle's base. LineTo does not draw its end point, hence r
    // - 3 here against r - 4 for the triangle.
    const CPoint from = L(r - 14, y + (bOpen ? 15 : 5)), to = L(r - 3, y + (bOpen ? 15 : 5));
    ::MoveToEx(hDC, from.x, from.y, nullptr);
    ::LineTo(hDC, to.x, to.y);
}

// The body's size in the off-screen bitmap: in window pixels when the view reduces; at a
// magnifying zoom the canvas size, which the blend then stretches.
CSize CGraphBoxLayer::BodyBitmapSize(const CSmpEffect& effect) const
{
    const CRect& box = effect.m_rcBox;
    CSize size(box.Width(), box.Height() - GraphKit::BODY_TOP);
    if (m_pTransform->GetCurrZoomLayer() > 0)
    {
        // A body 120 wide at zoom 0.5 gets a bitmap 60 wide.
        const double dZoom = m_pTransform->GetZoom();
        size = CSize((int)std::lround(size.cx * dZoom), (int)std::lround(size.cy * dZoom));
    }
    // A strong reduction can round a side to 0, for which GDI would return a monochrome bitmap of
    // one pixel.
    return CSize(std::max<LONG>(1, size.cx), std::max<LONG>(1, size.cy));
}

// An off-screen body blended onto the canvas, so that the plug-in transparency shows the grid.
void CGraphBoxLayer::PaintBody(HDC hDC, const CSmpEffect& effect)
{
    const CRect& box = effect.m_rcBox;
    const int x = effect.m_x, y = effect.m_y;
    const CPoint tl = L(x + box.left, y + box.top + GraphKit::BODY_TOP), br = L(x + box.right, y + box.bottom);
    // Both corners can fall on the same pixel when the view is much reduced; the blend still gets
    // at least one pixel each way.
    const int cx = std::max(1, (int)(br.x - tl.x)), cy = std::max(1, (int)(br.y - tl.y));
    const CSize body = BodyBitmapSize(effect);
    {
        CCompatibleDC hMem(hDC);
        CGdiSelection bitmap(hMem, ::CreateCompatibleBitmap(hDC, body.cx, body.cy), CGdiSelection::OWN);
        {
            // The two ASIO nodes have a fixed body colour; other effects take theirs from the
            // settings.
            CGdiSelection brush(hMem, ::CreateSolidBrush(IsAsioNode(effect) ? kAsioBody : (COLORREF)Config().m_ColorPlugMain), CGdiSelection::OWN);
            ::Rectangle(hMem, 0, 0, body.cx, body.cy);
        }
        // One alpha value serves the whole body: transparency 0 gives 255 (opaque), 55 gives 200.
        // The clamp comes before the cast, because a setting of 300 would give -45 and wrap to 211
        // as a BYTE.
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, (BYTE)std::clamp(255 - Config().m_PluginTransparency, 0, 255), 0};
        ::AlphaBlend(hDC, tl.x, tl.y, cx, cy, hMem, 0, 0, body.cx, body.cy, blend);
    }
    ::SetTextColor(hDC, (COLORREF)Config().m_ColorPlugNumFont);
    // The text is drawn straight onto the canvas after the blend, so it stays opaque whatever the
    // body's transparency.
    CGdiSelection font(hDC, CreateBodyFont(m_pTransform->GetZoom()), CGdiSelection::OWN);
    const int R = x + box.right, B = y + box.bottom;
    CString strId;
    CPoint at;
    if (effect.m_nPlugInID == CSmpEffect::ASIO_INPUT_ID)
        strId = L"IN", at = L(R - 46, B - 20);
    else if (effect.m_nPlugInID == CSmpEffect::ASIO_OUTPUT_ID)
        strId = L"OUT", at = L(R - 47, B - 20);
    else
    {
        strId.Format(L"%d", effect.m_nPlugInID);
        const CPoint text = BodyTextPoint(effect, R, B);
        at = L(text.x, text.y);
    }
    ::TextOutW(hDC, at.x, at.y, strId, strId.GetLength());
}

// The pins' positions are relative to the box, and a pin's index is the number its links carry, so
// reordering the pin lists would change which ports show as linked.
void CGraphBoxLayer::PaintPorts(HDC hDC, const CSmpEffect& effect)
{
    const CConfigData& c = Config();
    CGdiSelection pen(hDC, ::CreatePen(PS_SOLID, 1, kPortPen), CGdiSelection::OWN);
    for (int i = 0; i < (int)effect.m_InputPins.GetCount(); ++i)
    {
        const int px = effect.m_x + effect.m_InputPins[i].x, py = effect.m_y + effect.m_InputPins[i].y;
        if (IsChannelPort(0, i, effect.m_ChannelList))
        {
            CGdiSelection brush(hDC, ::CreateSolidBrush((COLORREF)c.m_ColorLinkChannel), CGdiSelection::OWN);
            // A linked input is a triangle pointing into the box.
            const POINT tri[3] = {L(px, py - 3), L(px, py + 3), L(px + 10, py)};
            ::Polygon(hDC, tri, 3);
            continue;
        }
        CGdiSelection brush(hDC, ::CreateSolidBrush((COLORREF)c.m_ColorNoLinkChannel), CGdiSelection::OWN);
        // With the box at (100, 50) and the pin at (0, 40), the port spans 100 to 112 across and
        // 87 to 93 down.
        const CPoint tl = L(px, py - 3), br = L(px + 12, py + 3);
        ::Rectangle(hDC, tl.x, tl.y, br.x, br.y);
    }
    for (int i = 0; i < (int)effect.m_OutputPins.GetCount(); ++i)
    {
        const int px = effect.m_x + effect.m_OutputPins[i].x, py = effect.m_y + effect.m_OutputPins[i].y;
        // A linked output keeps its rectangle and differs only in colour. It reaches 12 units to
        // the left of its pin, whereas an input reaches to the right.
        const bool bLinked = IsChannelPort(1, i, effect.m_ChannelList) != 0;
        CGdiSelection brush(hDC, ::CreateSolidBrush((COLORREF)(bLinked ? c.m_ColorLinkChannel : c.m_ColorNoLinkChannel)), CGdiSelection::OWN);
        const CPoint tl = L(px - 12, py - 3), br = L(px, py + 3);
        ::Rectangle(hDC, tl.x, tl.y, br.x, br.y);
    }
}

// Outlines the selected boxes where they are and, during a drag, paints them a second time at the
// pending offset.
void CGraphBoxLayer::PaintSelObj(HDC hDC)
{
    if (m_pTransform == nullptr || m_pSelObjList == nullptr)
        return;
    {
        CGdiSelection pen(hDC, ::CreatePen(PS_SOLID, 1, (COLORREF)Config().m_ColorSelectPlug), CGdiSelection::OWN);
        CGdiSelection brush(hDC, ::GetStockObject(NULL_BRUSH));
        for (int i = 0; i < m_pSelObjList->GetCount(); ++i)
        {
            const CSmpEffect* pEffect = SelectedEffect(i);
            if (pEffect == nullptr)
                continue;
            const CRect rc = GraphKit::HitRect(*pEffect);
            const CPoint tl = L(rc.left, rc.top), br = L(rc.right, rc.bottom);
            ::Rectangle(hDC, tl.x, tl.y, br.x, br.y);
        }
    }
    if (!m_bPendingMove)
        return;
    const double dZoom = m_pTransform->GetZoom();
    const CPoint org = m_pTransform->GetLogOrigin();
    // The origin is moved instead of the effects, so their stored positions stay untouched until
    // the move is committed. The offset is scaled by the zoom: (20, 10) at 0.5 moves the origin by
    // (10, 5).
    m_pTransform->SetLogOrigin(org.x + (int)(m_ptPendingMove.x * dZoom + 0.5), org.y + (int)(m_ptPendingMove.y * dZoom + 0.5));
    for (int i = 0; i < m_pSelObjList->GetCount(); ++i)
    {
        CSmpEffect* pEffect = SelectedEffect(i);
        if (pEffect != nullptr)
            PaintPlugIn(hDC, *pEffect);
    }
    // Put back before returning, or whatever is painted next through this transform would be
    // displaced too.
    m_pTransform->SetLogOrigin(org.x, org.y);
}

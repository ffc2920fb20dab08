#include "GraphEditState.h"
#include <Sonafer.h>
#include "GraphHelpers.h"

CGraphEditState::CGraphEditState()
    : m_bMoving(0), m_ptLast(0, 0), m_ptDown(0, 0), m_bDown(0), m_nHitEffect(0), m_bHitFoldBtn(0),
      m_pPlugInList(nullptr)
{
}

CGraphEditState::~CGraphEditState()
{
    m_arrOldPos.RemoveAll();
}

void CGraphEditState::Init(HWND hWnd, CPlugInList* pPlugInList, CTessel* pTessel)
{
    m_hWnd = hWnd;
    m_pPlugInList = pPlugInList;
    m_pTessel = pTessel;
}

CSelObjList& CGraphEditState::Selection() const
{
    return *m_pObjList->m_pSelObjList;
}

BOOL CGraphEditState::HitTest(CPoint point)
{
    if (m_pPlugInList == nullptr)
        return FALSE;
    for (int i = m_pPlugInList->GetCount() - 1; i >= 0; --i)
    {
        CSmpEffect* pEffect = m_pPlugInList->GetAt(i);
        if (pEffect == nullptr || !GraphKit::HitRect(*pEffect).PtInRect(point))
            continue;
        m_nHitEffect = pEffect->GetSerial();
        m_bHitFoldBtn = GraphKit::FoldButtonRect(*pEffect).PtInRect(point);
        return TRUE;
    }
    return FALSE;
}

CSmpEffect* CGraphEditState::HitEffect() const
{
    return m_pPlugInList != nullptr ? GraphKit::FindBySerial(*m_pPlugInList, m_nHitEffect) : nullptr;
}

// The effect of selection entry i, null for a link entry or an ID no longer in the graph.
CSmpEffect* CGraphEditState::SelectedEffect(int nIndex) const
{
    const CSelObj& sel = Selection()[nIndex];
    return sel.m_nType == CSelObj::TYPE_EFFECT ? m_pPlugInList->GetPlugInByID(sel.m_nPlugInID) : nullptr;
}

int CGraphEditState::CountSelectedEffects() const
{
    int n = 0;
    for (int i = 0; i < Selection().GetCount(); ++i)
        n += Selection()[i].m_nType == CSelObj::TYPE_EFFECT;
    return n;
}

// Nothing when the pressed box left the graph meanwhile (an undo while the button was held).
void CGraphEditState::SelectHitAlone()
{
    const CSmpEffect* pHit = HitEffect();
    if (m_bHitFoldBtn || pHit == nullptr)
        return;
    Selection().CancleSelect();
    Selection().Add(CSelObj::Effect(pHit->m_nPlugInID));
    Refresh();
}

void CGraphEditState::OnLButtonDown(UINT, CPoint point)
{
    m_bMoving = 0;
    m_ptLast = point;
    if (!HitTest(point))
        return;
    CSmpEffect& hit = *HitEffect();
    if (CountSelectedEffects() <= 1)
        SelectHitAlone();
    bool bInSelection = false;
    for (int i = 0; i < Selection().GetCount() && !bInSelection; ++i)
        bInSelection = Selection()[i].m_nPlugInID == hit.m_nPlugInID;
    if (!bInSelection)
        SelectHitAlone();
    if (m_bHitFoldBtn)
    {
        hit.m_bUIAttrSet = !hit.m_bUIAttrSet;
        Refresh();
        return;
    }
    m_arrOldPos.RemoveAll();
    for (int i = 0; i < Selection().GetCount(); ++i)
    {
        CSmpEffect* pEffect = SelectedEffect(i);
        if (pEffect != nullptr)
            m_arrOldPos.Add(CPoint(pEffect->m_x, pEffect->m_y));
    }
    m_ptDown = point;
    m_bDown = 1;
}

// Only a press that may start a drag moves the selection: a press on a fold button does not.
void CGraphEditState::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!(nFlags & MK_LBUTTON) || !m_bDown || m_pTessel == nullptr || !m_pTessel->m_bPressOnPlugIn)
        return;
    m_bMoving = 1;
    const CPoint delta = point - m_ptLast;
    for (int i = 0; i < Selection().GetCount(); ++i)
    {
        CSmpEffect* pEffect = SelectedEffect(i);
        if (pEffect == nullptr)
            continue;
        pEffect->m_x += delta.x;
        pEffect->m_y += delta.y;
    }
    m_ptLast = point;
    Refresh();
}

// A drag that ended where it began records nothing; a drag from canvas (0, 0) is a drag too.
void CGraphEditState::OnLButtonUp(UINT, CPoint point)
{
    if (m_bMoving && m_bDown && m_ptDown != point)
    {
        RecordMove();
        if (m_hWnd != nullptr)
            ::SendMessage(m_hWnd, WM_COMMAND, ID_PLUGINS_MOVED, 0);
    }
    else if (!m_bMoving && CountSelectedEffects() > 1)
        SelectHitAlone();
    m_bDown = 0;
    m_ptDown = CPoint(0, 0);
    m_bMoving = 0;
    Refresh();
}

// One step: every selected box from where the press found it to where it is now.
void CGraphEditState::RecordMove()
{
    if (Selection().GetCount() == 0 || m_arrOldPos.GetSize() == 0 || m_pUnRedo == nullptr)
        return;
    m_pUnRedo->SetSameDo(1);
    SOBJ_DATA record;
    record.m_nKind = SOBJ_UPDATE;
    int nOld = 0;
    for (int i = 0; i < Selection().GetCount() && nOld < m_arrOldPos.GetSize(); ++i)
    {
        CSmpEffect* pEffect = SelectedEffect(i);
        if (pEffect == nullptr)
            continue;
        SPluginUpdate update;
        update.m_nPlugInID = pEffect->m_nPlugInID;
        update.m_nOldX = m_arrOldPos[nOld].x;
        update.m_nOldY = m_arrOldPos[nOld].y;
        update.m_nNewX = pEffect->m_x;
        update.m_nNewY = pEffect->m_y;
        record.m_PluginUpdateList.Add(update);
        ++nOld;
    }
    m_pUnRedo->Add(&record, OP_UPDATE);
    m_pUnRedo->SetSameDo(0);
}

/*
 * Keeps at most one live edit handler for the canvas and forwards painting, mouse and key events
 * to it. Switch writes the new state through m_pEditStatus and replaces the handler; the commands,
 * Escape and a left press without a handler change mode through it. InitEditStatusDealEntry has to
 * run first, because NewDeal hands the stored pointers to the handler it creates. Delete and Tab
 * need no handler.
 */
#include "EditStatusDealEntry.h"
#include <Sonafer.h>
#include <new>
#include <algorithm>
#include "DrawObjList.h"
#include "SelObjList.h"
#include "SelectDeal.h"
#include "MoveDeal.h"
#include "HandCurseMoveScreen.h"
#include "TesselIds.h"

namespace
{
// Tab cycles through every ID below this, the ASIO nodes (20000, 20001) included.
const int TAB_ID_END = 20002;
}

CEditStatusDealEntry::CEditStatusDealEntry()
    : m_pEditStatus(NULL), m_pObjList(NULL), m_hWnd(NULL), m_pTransform(NULL), m_pPlugInList(NULL), m_pCurDeal(NULL),
      m_pUnRedo(NULL), m_pScrollHelper(NULL)
{
}

CEditStatusDealEntry::~CEditStatusDealEntry()
{
    DeleteDeal();
}

void CEditStatusDealEntry::InitEditStatusDealEntry(HWND hWnd, CTransform* pTransform, CDrawObjList* pObjList,
                                                   OpOBJ_TYPE* pEditStatus, CPlugInList* pPlugInList,
                                                   CUnRedo* pUnRedo, CScrollHelper* pScrollHelper)
{
    m_hWnd = hWnd;
    m_pTransform = pTransform;
    m_pObjList = pObjList;
    m_pEditStatus = pEditStatus;
    m_pPlugInList = pPlugInList;
    m_pUnRedo = pUnRedo;
    m_pScrollHelper = pScrollHelper;
}

// The pointer is cleared so that a second call, from Switch or the destructor, deletes null, which
// does nothing.
void CEditStatusDealEntry::DeleteDeal()
{
    delete m_pCurDeal;
    m_pCurDeal = NULL;
}

// The caller owns the result. NULL means either that the state has no handler here or that the
// allocation failed.
CEditStatusDeal* CEditStatusDealEntry::NewDeal(OpOBJ_TYPE type)
{
    CEditStatusDeal* pDeal = NULL;
    switch (type)
    {
    case OP_OBJ_MOVE: pDeal = new (std::nothrow) CMoveDeal; break;
    case OP_OBJ_SELECT: pDeal = new (std::nothrow) CSelectDeal; break;
    case OP_OBJ_HAND: pDeal = new (std::nothrow) CHandCurseMoveScreen; break;
    default: return NULL;
    }
    if (pDeal != NULL)
        pDeal->InitEditStatusDeal(m_hWnd, m_pTransform, m_pObjList, m_pEditStatus, m_pUnRedo, m_pScrollHelper);
    return pDeal;
}

// The state is stored even when NewDeal returns NULL, so a state can be current without a handler.
// Switching to the same state still builds a new handler, and the old one's progress is lost.
void CEditStatusDealEntry::Switch(OpOBJ_TYPE type)
{
    if (m_pEditStatus != NULL)
        *m_pEditStatus = type;
    DeleteDeal();
    m_pCurDeal = NewDeal(type);
}

void CEditStatusDealEntry::Paint(HDC hDC)
{
    if (m_pCurDeal != NULL)
        m_pCurDeal->Paint(hDC);
}

void CEditStatusDealEntry::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_pCurDeal != NULL)
        m_pCurDeal->OnMouseMove(nFlags, point);
}

void CEditStatusDealEntry::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_pCurDeal == NULL)
    {
        // In the hand state without its handler there is nothing to start: the press is dropped.
        if (GetState() == OP_OBJ_HAND)
            return;
        // The press that found no handler is also passed on below, so a single click enters the
        // select state and begins the selection.
        Switch(OP_OBJ_SELECT);
        if (m_pCurDeal == NULL)
            return;
    }
    m_pCurDeal->OnLButtonDown(nFlags, point);
}

void CEditStatusDealEntry::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_pCurDeal != NULL)
        m_pCurDeal->OnLButtonUp(nFlags, point);
}

void CEditStatusDealEntry::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_pCurDeal != NULL)
        m_pCurDeal->OnLButtonDblClk(nFlags, point);
}

void CEditStatusDealEntry::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (m_pCurDeal != NULL)
        m_pCurDeal->OnRButtonDown(nFlags, point);
}

void CEditStatusDealEntry::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (m_pCurDeal != NULL)
        m_pCurDeal->OnRButtonUp(nFlags, point);
}

void CEditStatusDealEntry::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_pCurDeal == NULL)
        return;
    // The handler sees Escape before Switch deletes it, which lets CMoveDeal cancel a move in
    // progress first.
    m_pCurDeal->OnKeyDown(nChar, nRepCnt, nFlags);
    if (nChar == VK_ESCAPE)
        Switch(OP_OBJ_IDLE);
}

void CEditStatusDealEntry::OnKeyUp(UINT nChar, UINT, UINT)
{
    if (nChar != VK_TAB)
        return;
    ChangeSelectVstByTab();
    if (m_hWnd != NULL)
        ::InvalidateRect(m_hWnd, NULL, FALSE);
    if (m_pUnRedo != NULL && m_pUnRedo->GetWnd() != NULL)
        ::SendMessage(m_pUnRedo->GetWnd(), WM_UNDO_STATE_CHANGED, 0, 0);
}

void CEditStatusDealEntry::OnReOneDo()
{
    if (m_pCurDeal != NULL)
        m_pCurDeal->OnReOneDo();
}

void CEditStatusDealEntry::OnDelete()
{
    if (m_pObjList != NULL)
        m_pObjList->DeleteObj();
}

void CEditStatusDealEntry::OnSymMove()
{
    Switch(GetState() == OP_OBJ_MOVE ? OP_OBJ_IDLE : OP_OBJ_MOVE);
}

void CEditStatusDealEntry::OnUpdateSymMove(CCmdUI* pCmdUI)
{
    if (pCmdUI != NULL)
        pCmdUI->SetCheck(GetState() == OP_OBJ_MOVE ? 1 : 0);
}

void CEditStatusDealEntry::OnMmMouseHand()
{
    Switch(GetState() == OP_OBJ_HAND ? OP_OBJ_IDLE : OP_OBJ_HAND);
}

void CEditStatusDealEntry::SetEditDealStatus(OpOBJ_TYPE type, int bKeep)
{
    const OpOBJ_TYPE state = GetState();
    // bKeep matters only for the move state: with 0 a repeated request toggles it off, with 1 it
    // stays in move. A repeated hand request goes back to idle either way.
    if ((type == OP_OBJ_HAND && state == OP_OBJ_HAND) || (type == OP_OBJ_MOVE && state == OP_OBJ_MOVE && !bKeep))
        Switch(OP_OBJ_IDLE);
    else
        Switch(type);
}

// Selects the effect with the next higher ID and starts again at the lowest after the highest.
// With IDs 3, 7 and 20000, no selected effect gives nCur 0 and picks 3, 7 leads to 20000, and
// 20000 wraps to 3.
void CEditStatusDealEntry::ChangeSelectVstByTab()
{
    if (m_pPlugInList == NULL || m_pObjList == NULL || m_pObjList->m_pSelObjList == NULL)
        return;
    CSelObjList& sel = *m_pObjList->m_pSelObjList;
    const int nFirst = sel.FirstSelectedEffect();
    const int nCur = nFirst < 0 ? 0 : nFirst;
    int nMax = nCur, nMin = nCur, nNext = TAB_ID_END;
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        const CSmpEffect* pEffect = m_pPlugInList->GetAt(i);
        if (pEffect == NULL)
            continue;
        const int nID = pEffect->m_nPlugInID;
        nMax = std::max(nMax, nID);
        nMin = std::min(nMin, nID);
        if (nID > nCur && nID < nNext)
            nNext = nID;
    }
    // With an empty list and nothing selected, nCur, nMax and nMin are all 0, and the test on nMin
    // prevents a wrap to an ID that no effect has.
    if (nCur == nMax && nMin != 0)
        nNext = nMin;
    if (nNext == TAB_ID_END)
        return;
    sel.CancleSelect();
    sel.Add(CSelObj::Effect(nNext));
}

#pragma once
// The dispatcher of the edit state, embedded in the canvas controller: it owns the current
// handler (m_pCurDeal; created and deleted here as the state changes, or replaced by an editor
// with a handler of its own), forwards events to it and applies the state transitions.
// UI thread only.
#include <QxMfc.h>
#include "TesselExport.h"
#include "OpOBJ_TYPE.h"

class CEditStatusDeal;
class CDrawObjList;
class CTransform;
class CPlugInList;
class CUnRedo;
class CScrollHelper;
class CCmdUI;

class TESSEL_API CEditStatusDealEntry
{
public:
    CEditStatusDealEntry();
    ~CEditStatusDealEntry();
    // Not copyable: the handler is owned, and two dispatchers holding it would both delete it.
    CEditStatusDealEntry(const CEditStatusDealEntry&) = delete;
    CEditStatusDealEntry& operator=(const CEditStatusDealEntry&) = delete;

    void InitEditStatusDealEntry(HWND hWnd, CTransform* pTransform, CDrawObjList* pObjList, OpOBJ_TYPE* pEditStatus,
                                 CPlugInList* pPlugInList, CUnRedo* pUnRedo, CScrollHelper* pScrollHelper);

    void Paint(HDC hDC);
    void OnMouseMove(UINT nFlags, CPoint point);
    // Without a handler (and outside the hand state) a press starts the select state.
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnRButtonUp(UINT nFlags, CPoint point);
    void OnMouseWheel(UINT, short, CPoint) {}
    // The handler sees the key first; Escape then returns to idle without a handler.
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    // Tab selects the next effect and tells the undo history's window (1026).
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnReOneDo();
    void OnDelete();
    void OnSymMove();
    void OnUpdateSymMove(CCmdUI* pCmdUI);
    void OnMmMouseHand();
    void SetEditDealStatus(OpOBJ_TYPE type, int bKeep);
    void ChangeSelectVstByTab();

    OpOBJ_TYPE GetState() const { return m_pEditStatus != NULL ? *m_pEditStatus : OP_OBJ_IDLE; }

    OpOBJ_TYPE* m_pEditStatus;
    CDrawObjList* m_pObjList;
    HWND m_hWnd;
    CTransform* m_pTransform;
    CPlugInList* m_pPlugInList;
    CEditStatusDeal* m_pCurDeal;
    CUnRedo* m_pUnRedo;
    CScrollHelper* m_pScrollHelper;

private:
    // Sets the state, deletes the old handler and installs a new bound one for 3, 4 and 5.
    void Switch(OpOBJ_TYPE type);
    void DeleteDeal();
    CEditStatusDeal* NewDeal(OpOBJ_TYPE type);
};

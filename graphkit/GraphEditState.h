#pragma once
// The edit state of a press on an effect box of a graph canvas, shared by both editors: selects
// the box (keeping a multiple selection the box belongs to), folds or unfolds it through its fold
// button, drags the whole selection and records each finished drag as one undo step. What a
// double click does is the editor's. The box pressed is named by its effect's serial, not its
// address: while the button is held the user may remove it (Ctrl+Z), and the release must find
// that it is gone rather than read a freed effect.
//
// Ownership: the facade creates one for each press on a box and hands it to the canvas's
// dispatcher, which deletes it; everything it points to is borrowed. UI thread only.
#include <TesselLib.h>
#include <stdint.h>
#include "GraphKitExport.h"

class CSmpEffect;

class GRAPHKIT_API CGraphEditState : public CEditStatusDeal
{
public:
    CGraphEditState();
    ~CGraphEditState() override;

    void Init(HWND hWnd, CPlugInList* pPlugInList, CTessel* pTessel) override;
    void Paint(HDC) override {}
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseWheel(UINT, short, CPoint) override {}
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT, CPoint) override {}
    void OnRButtonUp(UINT, CPoint) override {}
    void OnKeyDown(UINT, UINT, UINT) override {}
    void OnKeyUp(UINT, UINT, UINT) override {}
    void OnReOneDo() override {}

    // The box on top at the point (last in the list first); sets m_nHitEffect and m_bHitFoldBtn.
    BOOL HitTest(CPoint point);
    // The effect HitTest found, while the graph still holds it; else null.
    CSmpEffect* HitEffect() const;

    int m_bMoving;
    CPoint m_ptLast;
    CArray<CPoint, CPoint> m_arrOldPos;
    CPoint m_ptDown;
    int m_bDown;            // a press that may start a drag happened (m_ptDown is valid)
    uint64_t m_nHitEffect;  // the serial of the box HitTest found; 0 for none
    int m_bHitFoldBtn;
    CPlugInList* m_pPlugInList;

private:
    CSelObjList& Selection() const;
    CSmpEffect* SelectedEffect(int nIndex) const;
    int CountSelectedEffects() const;
    void SelectHitAlone();
    void RecordMove();
};

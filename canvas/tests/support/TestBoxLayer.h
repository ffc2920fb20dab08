#pragma once
// The effect-box layer of the tests and the harness: draws every effect's box with its ports and
// name, selects boxes by point and rectangle, previews and applies moves (recorded for undo as a
// moves record), deletes selected boxes (recorded as plug-in records) and logs every call.
#include "RecordingLayer.h"

class CTestBoxLayer : public CRecordingLayer
{
public:
    enum { TITLE_HEIGHT = 20, PORT_LENGTH = 15, PORT_HALF_HEIGHT = 6 };

    CTestBoxLayer(CCallLog* pLog = nullptr) : CRecordingLayer("box", pLog), m_ptPreview(0, 0) {}

    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void Move(CPoint delta, int bFinal) override;
    void SelectObjByPoint(const CPoint& point, int bShift, int bCtrl) override;
    void SelectObjByRect(const CRect& rect, int bShift, int bCtrl) override;
    void SelectObjByReverseRect(const CRect& rect, int bShift, int bCtrl) override;
    void DeleteObj() override;
    void OnSelectAll() override;
    void PaintMulti(HDC hDC) override;
    void PaintSelObj(HDC hDC) override;

    // The box as drawn: collapsed effects show their title strip only.
    static CRect BoxOf(const CSmpEffect* pEffect);

    CPoint m_ptPreview;   // displacement shown for the selected boxes while a move runs

private:
    void SelectWhere(const CRect& rect, int bShift, int bCtrl, bool bWhole);
    void ApplyMove(CPoint delta);
    void DrawBox(HDC hDC, const CSmpEffect* pEffect);
};

// The link layer: draws a line from each output pin to the input pin it feeds; selects nothing.
class CTestLinkLayer : public CRecordingLayer
{
public:
    CTestLinkLayer(CCallLog* pLog = nullptr) : CRecordingLayer("link", pLog) {}
    void PaintMulti(HDC hDC) override;
};

#pragma once
// The links of the software canvas (the shared link layer with the software's rules): a drag that
// began on an ASIO node cannot end on one, a link that would close a loop is refused before
// anything changes, and a finished drag changes the links with engine 0's processing halted.
// Selected links of a collapsed output box are drawn from its title strip's 70-unit mark.
//
// Ownership: the list or the canvas (as its pending object) deletes it; UI thread only.
#include "GraphLinkLayer.h"
#include "CalvexExport.h"

class CALVEX_API CDrawLinkLine : public CGraphLinkLayer
{
public:
    enum { COLLAPSED_END_X = 70, COLLAPSED_END_Y = 20 };

    CDrawLinkLine();
    ~CDrawLinkLine() override;

    void SaveLineDataToList() override;
    void PaintSelLine(HDC hDC, CPoint from, CPoint to) override;
    // Index of the link that holds this end of the effect (direction, own pin), or -1.
    static int IsDataNoExist(const CSmpEffect& effect, int nDirection, int nPin);
    // Links carry no direction arrows.
    void DrawChannelArrow(HDC, CPoint, CPoint) {}

protected:
    bool IsRuledOut(const CSmpEffect& effect) const override;
    bool ClickWalksLastFirst() const override { return false; }
    CPoint SelectedLinkStart(const CSmpEffect& out, int nPin) const override;
};

#pragma once
// A horizontal slider: a background bitmap with a handle bitmap whose left edge travels from
// minPos to maxPos (frame x coordinates) as the value goes from 0 to 1. A press jumps the handle's
// centre to the cursor unless it lands on the handle, and dragging follows the cursor.
#include "CControl.h"

namespace VSTGUI {

class CHorizontalSlider : public CControl
{
public:
    CHorizontalSlider(const CRect& size, CControlListener* listener, long tag, long minPos,
                      long maxPos, CBitmap* handle, CBitmap* background,
                      const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;
    bool onMouseDown(const CPoint& where) override;
    void onMouseMoved(const CPoint& where) override;
    void onMouseUp(const CPoint& where) override;

    // Frame x of the handle's left edge for the current value.
    long handleLeft() const;

private:
    void followCursor(const CPoint& where);

    CBitmap* m_handle; // borrowed
    long m_minPos;
    long m_maxPos;
    CPoint m_offset;   // where in the background bitmap drawing starts
    long m_grip = 0;   // cursor distance from the handle's left edge while dragging
    bool m_dragging = false;
};

} // namespace VSTGUI

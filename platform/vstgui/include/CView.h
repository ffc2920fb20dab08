#pragma once
// The base of everything a frame shows: a rectangle in frame coordinates that draws itself and may
// take the mouse. A view belongs to the frame it was added to, which deletes it.
#include "CBitmap.h"
#include "CDrawContext.h"
#include "CRect.h"

namespace VSTGUI {

class CFrame;

class CView
{
public:
    explicit CView(const CRect& size);
    virtual ~CView() = default;
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;

    // Draws the background bitmap, if any, from its top left corner.
    virtual void draw(CDrawContext* context);

    // A view that answers true to a press keeps the mouse until the button is released.
    virtual bool onMouseDown(const CPoint& where);
    virtual void onMouseMoved(const CPoint& where);
    virtual void onMouseUp(const CPoint& where);

    const CRect& getViewSize() const { return m_size; }
    void setBackground(CBitmap* bitmap) { m_background = bitmap; }
    CBitmap* getBackground() const { return m_background; }

    CFrame* getFrame() const { return m_frame; }
    void setFrame(CFrame* frame) { m_frame = frame; }

    // Schedules a repaint of the view's area (nothing while it is in no frame).
    void invalid();

protected:
    CRect m_size;

private:
    CBitmap* m_background = nullptr; // borrowed
    CFrame* m_frame = nullptr;       // set by CFrame::addView
};

} // namespace VSTGUI

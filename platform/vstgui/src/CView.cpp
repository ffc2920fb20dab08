/*
 * Gives a view its default behaviour: it draws its background, declines presses, ignores other
 * mouse events and sends repaint requests to its frame.
 */
#include "CView.h"

#include "CFrame.h"

namespace VSTGUI {

CView::CView(const CRect& size) : m_size(size) {}

void CView::draw(CDrawContext* context)
{
    if (m_background)
        m_background->draw(context, m_size);
}

bool CView::onMouseDown(const CPoint&)
{
    return false;
}

void CView::onMouseMoved(const CPoint&) {}

void CView::onMouseUp(const CPoint&) {}

void CView::invalid()
{
    if (m_frame)
        m_frame->invalidRect(m_size);
}

} // namespace VSTGUI

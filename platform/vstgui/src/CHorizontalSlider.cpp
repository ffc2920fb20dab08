/*
 * Maps a value from 0 to 1 onto the position of a handle bitmap, and the cursor back onto a value.
 * A press records the grip, the distance from the handle's left edge to the cursor; press, move
 * and release then all go through followCursor.
 */
#include "CHorizontalSlider.h"

#include <cmath>

namespace VSTGUI {

CHorizontalSlider::CHorizontalSlider(const CRect& size, CControlListener* listener, long tag,
                                     long minPos, long maxPos, CBitmap* handle,
                                     CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag), m_handle(handle), m_minPos(minPos), m_maxPos(maxPos),
      m_offset(offset)
{
    setBackground(background);
}

long CHorizontalSlider::handleLeft() const
{
    // The limits are frame coordinates of the handle's left edge: from 10 to 110, a value of 0.25
    // gives 35.
    return m_minPos + std::lround(getValue() * float(m_maxPos - m_minPos));
}

void CHorizontalSlider::draw(CDrawContext* context)
{
    if (CBitmap* background = getBackground())
        background->draw(context, m_size, m_offset);
    if (!m_handle)
        return;
    long left = handleLeft();
    CRect where(left, m_size.top, left + m_handle->getWidth(), m_size.top + m_handle->getHeight());
    m_handle->draw(context, where);
}

bool CHorizontalSlider::onMouseDown(const CPoint& where)
{
    long handleWidth = m_handle ? m_handle->getWidth() : 0;
    long left = handleLeft();
    bool onHandle = where.x >= left && where.x < left + handleWidth;
    // A press on the handle keeps its place under the cursor; one beside it centres the handle
    // there.
    m_grip = onHandle ? where.x - left : handleWidth / 2;
    m_dragging = true;
    followCursor(where);
    return true;
}

void CHorizontalSlider::onMouseMoved(const CPoint& where)
{
    if (m_dragging)
        followCursor(where);
}

void CHorizontalSlider::onMouseUp(const CPoint& where)
{
    if (m_dragging)
        followCursor(where);
    m_dragging = false;
}

void CHorizontalSlider::followCursor(const CPoint& where)
{
    long range = m_maxPos - m_minPos;
    if (range <= 0)
        return;
    // With limits 10 and 110 and grip 5, x = 60 gives 0.45. Results outside 0 to 1 are clamped by
    // setValue.
    changeByUser(float(where.x - m_grip - m_minPos) / float(range));
}

} // namespace VSTGUI

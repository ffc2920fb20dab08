/*
 * Keeps a control's value within 0 to 1; a change by the user also repaints and then notifies the
 * listener.
 */
#include "CControl.h"

namespace VSTGUI {

CControl::CControl(const CRect& size, CControlListener* listener, long tag)
    : CView(size), m_listener(listener), m_tag(tag)
{
}

void CControl::setValue(float value)
{
    if (!(value >= 0.0f)) // NaN lands here too
        value = 0.0f;
    else if (value > 1.0f)
        value = 1.0f;
    m_value = value;
}

void CControl::changeByUser(float value)
{
    float before = m_value;
    setValue(value);
    // Compared after clamping: at 1.0, a request for 1.2 changes nothing and stays silent.
    if (m_value == before)
        return;
    invalid();
    if (m_listener)
        m_listener->valueChanged(this);
}

} // namespace VSTGUI

#pragma once
// A view with a value from 0 to 1 and a tag, which tells its listener when the user changes it.
#include "CControlListener.h"
#include "CView.h"

namespace VSTGUI {

class CControl : public CView
{
public:
    CControl(const CRect& size, CControlListener* listener, long tag);

    // Clamped to 0..1; tells nobody (the caller changed it, not the user).
    virtual void setValue(float value);
    float getValue() const { return m_value; }
    long getTag() const { return m_tag; }
    CControlListener* getListener() const { return m_listener; }

protected:
    // A user's change: store it, repaint, tell the listener.
    void changeByUser(float value);

private:
    CControlListener* m_listener; // borrowed; may be null
    long m_tag;
    float m_value = 0.0f;
};

} // namespace VSTGUI

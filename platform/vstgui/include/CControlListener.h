#pragma once
// Receives the changes a user makes on a control.

namespace VSTGUI {

class CControl;

class CControlListener
{
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CControl* control) = 0;
};

} // namespace VSTGUI

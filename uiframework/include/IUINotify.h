#pragma once
// The receiver of a skinned window's events: window events (initialised, close, destroy, timer,
// ...) and the events its controls raise (click, tab changed, ...). Borrowed by the manager; it
// must outlive its window.
#include "UIEvent.h"

class IUINotify
{
public:
    virtual ~IUINotify() = default;
    virtual int Notify(tagUIEvent& event) = 0;
};

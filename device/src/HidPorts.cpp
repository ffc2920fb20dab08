#include "HidPorts.h"

#include "HidSystemPort.h"

// A function-local static: constructed on first use by whichever thread comes first (the
// compiler guards the construction), destroyed at process exit.
IHidPort& CHidPorts::System()
{
    static CHidSystemPort port;
    return port;
}

int CHidPorts::RegisterNotification(HWND hWnd) { return System().RegisterNotification(hWnd); }

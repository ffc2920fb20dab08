#include "HidPorts.h"

#include "HidSimPort.h"
#include "HidSystemPort.h"

namespace {

// Function-local statics: constructed on first use by whichever thread comes first (the
// compiler guards the construction), destroyed at process exit.
CHidSystemPort& SystemPort()
{
    static CHidSystemPort port;
    return port;
}

CHidSimPort& SimPort()
{
    static CHidSimPort port;
    return port;
}

}  // namespace

IHidPort& CHidPorts::System() { return SystemPort(); }
IHidPort& CHidPorts::Simulated() { return SimPort(); }

bool CHidPorts::IsSimulatorRegistered()
{
    DWORD value = 0, bytes = sizeof(value);
    const LSTATUS rc = RegGetValueW(HKEY_LOCAL_MACHINE, kRegistryKey, kRegistryValue, RRF_RT_REG_DWORD, nullptr, &value,
                                    &bytes);
    return rc == ERROR_SUCCESS && value != 0;
}

IHidPort& CHidPorts::Current() { return IsSimulatorRegistered() ? Simulated() : System(); }

int CHidPorts::RegisterNotification(HWND hWnd)
{
    IHidPort& current = Current();
    IHidPort& other = &current == &System() ? Simulated() : System();
    other.RegisterNotification(nullptr);
    return current.RegisterNotification(hWnd);
}

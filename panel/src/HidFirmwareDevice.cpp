#include "HidFirmwareDevice.h"

IFirmwareDevice::EOpen CHidFirmwareDevice::OpenSingle()
{
    Close();
    EnterCriticalSection(&m_List.lock);
    m_bHeld = true;
    const int count = RefreshHidList(m_List);
    EOpen result = OPEN_OK;
    if (count == 0)
        result = OPEN_NO_DEVICE;
    else if (count > 1)
        result = OPEN_MANY_DEVICES;
    else if (OpenHidDevice(0, m_List), !m_List.pProtocol)
        result = OPEN_FAILED;
    if (result != OPEN_OK)
        Close();
    return result;
}

BOOL CHidFirmwareDevice::DoAction(unsigned kind, uintptr_t arg, int len)
{
    return m_bHeld && m_List.pProtocol ? m_List.pProtocol->DoAction(kind, arg, len) : FALSE;
}

BOOL CHidFirmwareDevice::WriteImage(const uint8_t* data, int len, PFN_BLOCK_WRITTEN blockWritten, void* user)
{
    return m_bHeld && m_List.pProtocol ? m_List.pProtocol->WriteBlocks(data, len, blockWritten, user) : FALSE;
}

BOOL CHidFirmwareDevice::GetInfoByte(int kind, uint8_t* out) { return m_bHeld ? QueryHidInfo(m_List, out, kind) : FALSE; }

void CHidFirmwareDevice::Close()
{
    if (!m_bHeld)
        return;
    CloseHidDevice(m_List);
    m_bHeld = false;
    LeaveCriticalSection(&m_List.lock);
}

// The card opened is the list's only one. Another program's look at it (a probe holds the mark for
// a moment) is waited for; another program's write, which holds it for minutes, is not.
bool CHidFirmwareDevice::SetWriteMark()
{
    if (m_mark.IsSet())
        return true;
    return m_bHeld && m_List.pProtocol && m_mark.Set(m_List.szPaths[0], kMarkProbeWaitMs);
}

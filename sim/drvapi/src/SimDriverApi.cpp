#include "SimDriverApi.h"

#include <windows.h>

#include "SimCardTable.h"
#include "SimDriverTable.h"

namespace {

using SimDriverTable::View;

void Log(View& table, uint8_t op)
{
    table->Ops[table->nOps % SimDriverTable::kMaxOps] = op;
    ++table->nOps;
}

bool Fails(View& table, uint32_t bit) { return (table->nFailMask & bit) != 0; }

}  // namespace

CSimDriverApi* CSimDriverApi::Instance()
{
    static CSimDriverApi api;
    return &api;
}

uint32_t CSimDriverApi::FindSimulator()
{
    if (View(GetCurrentProcessId(), false))
        return GetCurrentProcessId();
    SimCardTable::View cards(false);
    if (!cards)
        return 0;
    for (const SimCardTable::Slot& slot : cards->Cards)
        if (slot.nState == SimCardTable::kSlotPlugged && View(slot.nOwnerPid, false))
            return slot.nOwnerPid;
    return 0;
}

int CSimDriverApi::DrvInit(void*, const wchar_t* apiPath)
{
    m_nSimPid = FindSimulator();
    View table(m_nSimPid, false);
    if (!m_nSimPid || !table)
        return 0;
    Log(table, SimDriverTable::kOpInit);
    lstrcpynW(table->szApiPath, apiPath ? apiPath : L"", 260);
    m_bInit = !Fails(table, SimDriverTable::kFailInit);
    return m_bInit ? 1 : 0;
}

void CSimDriverApi::DrvRelease()
{
    View table(m_nSimPid, false);
    if (table)
        Log(table, SimDriverTable::kOpRelease);
    m_bInit = false;
}

int CSimDriverApi::DrvEnumerate()
{
    View table(m_nSimPid, false);
    if (!table)
        return 0;
    Log(table, SimDriverTable::kOpEnumerate);
    return m_bInit && !Fails(table, SimDriverTable::kFailEnumerate) ? 1 : 0;
}

int CSimDriverApi::DrvGetDeviceCount()
{
    View table(m_nSimPid, false);
    if (!table)
        return 0;
    Log(table, SimDriverTable::kOpCount);
    return m_bInit ? static_cast<int>(table->nDevices) : 0;
}

int CSimDriverApi::DrvOpenDevice(int index)
{
    View table(m_nSimPid, false);
    if (!table)
        return 0;
    Log(table, SimDriverTable::kOpOpen);
    if (!m_bInit || index < 0 || static_cast<uint32_t>(index) >= table->nDevices || Fails(table, SimDriverTable::kFailOpen))
        return 0;
    table->bDeviceOpen = 1;
    return 1;
}

int CSimDriverApi::DrvIsDeviceOpen()
{
    View table(m_nSimPid, false);
    if (!table)
        return 0;
    Log(table, SimDriverTable::kOpIsOpen);
    return table->bDeviceOpen && table->nDevices > 0 ? 1 : 0;
}

void CSimDriverApi::DrvCloseDevice()
{
    View table(m_nSimPid, false);
    if (!table)
        return;
    Log(table, SimDriverTable::kOpClose);
    table->bDeviceOpen = 0;
}

uint32_t CSimDriverApi::DrvGetSampleRate()
{
    View table(m_nSimPid, false);
    if (!table)
        return 0;
    Log(table, SimDriverTable::kOpSampleRate);
    return table->bDeviceOpen ? table->nSampleRate : 0;
}

void CSimDriverApi::DrvSetMixerGain(const uint8_t* crossPoint, uint32_t gain)
{
    View table(m_nSimPid, false);
    if (!table || !crossPoint)
        return;
    Log(table, SimDriverTable::kOpSetGain);
    if (!table->bDeviceOpen)
        return;
    const uint8_t p = crossPoint[0], q = crossPoint[1], r = crossPoint[2], s = crossPoint[3];
    table->GainCalls[table->nGainCalls % SimDriverTable::kMaxGainCalls] = SimDriverTable::GainCall{p, q, r, s, gain};
    ++table->nGainCalls;
    const int i = SimDriverTable::PointIndex(p, q, r, s);
    if (i >= 0)
        table->Gains[i] = gain;
}

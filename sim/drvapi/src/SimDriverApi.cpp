/*
 * Answers a process's driver calls from a simulator's shared table. A call opens the table by
 * m_nSimPid for its own duration, logs its op code, then checks its conditions and reads or
 * changes the table, so refused calls usually leave a trace too. Init comes first: it picks the
 * simulator and sets m_bInit, which registering, enumerating and opening require. The window,
 * event and open device of a process sit in one Holder entry keyed by process id, taken by
 * TakeMine and given back through LetGo.
 */
#include "SimDriverApi.h"

#include <cstring>
#include <windows.h>

#include "SimCardTable.h"
#include "SimDriverTable.h"

namespace {

using SimDriverTable::Holder;
using SimDriverTable::View;

void Log(View& table, uint8_t op)
{
    // nOps is a running total and only the slot wraps: when it equals kMaxOps, the next op
    // overwrites slot 0.
    table->Ops[table->nOps % SimDriverTable::kMaxOps] = op;
    ++table->nOps;
}

bool Fails(View& table, uint32_t bit) { return (table->nFailMask & bit) != 0; }

// What this process holds of the driver, or nullptr when it holds nothing.
Holder* Mine(View& table) { return SimDriverTable::HolderOf(*table, GetCurrentProcessId()); }

// This process's entry, taken on its first hold; nullptr when every entry is held.
Holder* TakeMine(View& table) { return SimDriverTable::TakeHolder(*table, GetCurrentProcessId()); }

// Looks at the flag alone, so it stays true when the opened device has since left; OpenSlot also
// checks the index.
bool OpenHere(View& table)
{
    const Holder* mine = Mine(table);
    return mine && mine->bDeviceOpen;
}

// The index of the device this process opened into the per-device tables, or -1 when it opened none.
int OpenSlot(View& table)
{
    const Holder* mine = Mine(table);
    // nDevices can drop after the open, leaving an index past the end. The entry is kept, so the
    // same index counts again if the devices return. The kMaxDevices test keeps the index inside
    // the per-device arrays.
    if (!mine || !mine->bDeviceOpen || mine->nOpenIndex >= table->nDevices || mine->nOpenIndex >= SimDriverTable::kMaxDevices)
        return -1;
    return static_cast<int>(mine->nOpenIndex);
}

// Lets go of part of what this process holds; the entry is freed once it holds nothing.
template <class Change>
void LetGo(View& table, Change change)
{
    if (Holder* mine = Mine(table)) {
        // The change runs first so that the emptiness test sees its result; the entry must not be
        // used after that.
        change(*mine);
        SimDriverTable::FreeIfEmpty(*mine);
    }
}

}  // namespace

CSimDriverApi* CSimDriverApi::Instance()
{
    static CSimDriverApi api;
    return &api;
}

uint32_t CSimDriverApi::FindSimulator()
{
    // A simulator in this very process wins over one found through the card table.
    if (View(GetCurrentProcessId(), false))
        return GetCurrentProcessId();
    SimCardTable::View cards(false);
    if (!cards)
        return 0;
    // A plugged slot whose owner's table cannot be opened is passed over; the first that can be
    // opened decides.
    for (const SimCardTable::Slot& slot : cards->Cards)
        if (slot.nState == SimCardTable::kSlotPlugged && View(slot.nOwnerPid, false))
            return slot.nOwnerPid;
    return 0;
}

int CSimDriverApi::Init(const wchar_t*, const wchar_t* apiPath)
{
    m_nSimPid = FindSimulator();
    View table(m_nSimPid, false);
    if (!m_nSimPid || !table)
        return 0;
    Log(table, SimDriverTable::kOpInit);
    lstrcpynW(table->szApiPath, apiPath ? apiPath : L"", 260);
    // A failure asked for by the mask still leaves the simulator chosen and the path stored; only
    // m_bInit stays false.
    m_bInit = !Fails(table, SimDriverTable::kFailInit);
    return m_bInit ? 1 : 0;
}

void CSimDriverApi::Release()
{
    View table(m_nSimPid, false);
    if (table)
        Log(table, SimDriverTable::kOpRelease);
    // m_nSimPid is kept, so later calls still reach the table and are logged. What the process
    // holds is not let go here.
    m_bInit = false;
}

int CSimDriverApi::RegisterPnpMessage(int, int, HWND hWnd, UINT message)
{
    View table(m_nSimPid, false);
    if (!table)
        return 0;
    Log(table, SimDriverTable::kOpRegisterPnp);
    if (!m_bInit || !IsWindow(hWnd) || Fails(table, SimDriverTable::kFailRegisterPnp))
        return 0;
    Holder* mine = TakeMine(table);
    if (!mine)
        return 0;
    // Window handles carry 32 significant bits, so the shortened value serves 32-bit and 64-bit
    // processes alike.
    mine->hPnpWnd = HandleToULong(hWnd);
    mine->nPnpMessage = message;
    // Window and event registrations draw stamps from the same counter, which gives their order.
    // From a counter at 0 the first stamp is 1, distinct from the 0 that unregistering leaves.
    mine->nPnpStamp = ++table->nStamps;
    return 1;
}

int CSimDriverApi::UnregisterPnpMessage()
{
    View table(m_nSimPid, false);
    if (!table)
        return 0;
    Log(table, SimDriverTable::kOpUnregisterPnp);
    LetGo(table, [](Holder& h) { h.hPnpWnd = h.nPnpMessage = h.nPnpStamp = 0; });
    return 1;
}

int CSimDriverApi::EnumDevices()
{
    View table(m_nSimPid, false);
    if (!table)
        return 0;
    Log(table, SimDriverTable::kOpEnumerate);
    // Tells only whether enumeration worked; the number of devices comes from HasDevice.
    return m_bInit && !Fails(table, SimDriverTable::kFailEnumerate) ? 1 : 0;
}

int CSimDriverApi::HasDevice()
{
    View table(m_nSimPid, false);
    if (!table)
        return 0;
    Log(table, SimDriverTable::kOpCount);
    return m_bInit ? static_cast<int>(table->nDevices) : 0;
}

int CSimDriverApi::OpenDevice(int index)
{
    View table(m_nSimPid, false);
    if (!table)
        return 0;
    Log(table, SimDriverTable::kOpOpen);
    if (!m_bInit || index < 0 || static_cast<uint32_t>(index) >= table->nDevices || Fails(table, SimDriverTable::kFailOpen))
        return 0;
    Holder* mine = TakeMine(table);
    if (!mine)
        return 0;
    // A process has one open device: opening another replaces the index without a close between.
    mine->bDeviceOpen = 1;
    mine->nOpenIndex = static_cast<uint32_t>(index);
    return 1;
}

int CSimDriverApi::IsDeviceOpen()
{
    View table(m_nSimPid, false);
    if (!table)
        return 0;
    Log(table, SimDriverTable::kOpIsOpen);
    // Any device left is enough here. With index 1 open and nDevices falling from 2 to 1, this
    // still gives 1 while IsOpenDevicePresent gives 0.
    return OpenHere(table) && table->nDevices > 0 ? 1 : 0;
}

void CSimDriverApi::CloseDevice()
{
    View table(m_nSimPid, false);
    if (!table)
        return;
    Log(table, SimDriverTable::kOpClose);
    // Index 0 is also a real device, so bDeviceOpen is what tells open from closed.
    LetGo(table, [](Holder& h) { h.bDeviceOpen = h.nOpenIndex = 0; });
}

int CSimDriverApi::IsOpenDevicePresent()
{
    View table(m_nSimPid, false);
    if (!table)
        return 0;
    Log(table, SimDriverTable::kOpIsPresent);
    return OpenSlot(table) >= 0 ? 1 : 0;
}

int CSimDriverApi::GetDriverInfo(SDriverInfo* info)
{
    View table(m_nSimPid, false);
    if (!table)
        return 0;
    Log(table, SimDriverTable::kOpDriverInfo);
    if (!m_bInit || !info)
        return 0;
    *info = SDriverInfo{0, 0, table->DriverInfo[0], table->DriverInfo[1], table->DriverInfo[2], table->DriverInfo[3]};
    return 1;
}

int CSimDriverApi::GetUsbBufferMs()
{
    View table(m_nSimPid, false);
    if (!table)
        return 0;
    Log(table, SimDriverTable::kOpGetUsbBuffer);
    const int slot = OpenSlot(table);
    return slot >= 0 ? static_cast<int>(table->UsbBufferMs[slot]) : 0;
}

int CSimDriverApi::SetUsbBufferMs(int ms)
{
    View table(m_nSimPid, false);
    if (!table)
        return 0;
    Log(table, SimDriverTable::kOpSetUsbBuffer);
    const int slot = OpenSlot(table);
    if (slot < 0 || ms <= 0 || Fails(table, SimDriverTable::kFailSetUsbBuffer))
        return 0;
    table->UsbBufferMs[slot] = static_cast<uint32_t>(ms);
    return 1;
}

int CSimDriverApi::GetAsioBufferSize()
{
    View table(m_nSimPid, false);
    if (!table)
        return 0;
    Log(table, SimDriverTable::kOpGetAsioBuffer);
    const int slot = OpenSlot(table);
    return slot >= 0 ? static_cast<int>(table->AsioBuffer[slot]) : 0;
}

int CSimDriverApi::SetAsioBufferSize(int samples)
{
    View table(m_nSimPid, false);
    if (!table)
        return 0;
    Log(table, SimDriverTable::kOpSetAsioBuffer);
    const int slot = OpenSlot(table);
    // Unlike the USB buffer's setter, this one accepts 0.
    if (slot < 0 || samples < 0 || Fails(table, SimDriverTable::kFailSetAsioBuffer))
        return 0;
    table->AsioBuffer[slot] = static_cast<uint32_t>(samples);
    return 1;
}

int CSimDriverApi::GetMinAsioBufferSize(uint32_t sampleRate)
{
    View table(m_nSimPid, false);
    if (!table)
        return 0;
    Log(table, SimDriverTable::kOpMinAsioBuffer);
    // Entries with rate 0 are skipped, so asking for rate 0 gives 0 even when such entries exist.
    for (const SimDriverTable::MinAsio& m : table->MinAsioAt)
        if (m.nRate != 0 && m.nRate == sampleRate)
            return static_cast<int>(m.nSamples);
    return 0;
}

int CSimDriverApi::SetNotifyEvent(int mask, HANDLE hEvent)
{
    View table(m_nSimPid, false);
    if (!table)
        return 0;
    Log(table, SimDriverTable::kOpSetNotifyEvent);
    // Only setting an event can be made to fail; clearing one goes through regardless of the mask.
    if (hEvent && Fails(table, SimDriverTable::kFailSetNotifyEvent))
        return 0;
    if (!hEvent) {
        LetGo(table, [mask](Holder& h) {
            h.nNotifyMask = mask;
            h.hEvent = h.nEventStamp = 0;
        });
        return 1;
    }
    Holder* mine = TakeMine(table);
    if (!mine)
        return 0;
    mine->nNotifyMask = mask;
    // The handle is stored as a number, not duplicated, so it has meaning only in this process and
    // the caller must keep it open while it is registered.
    mine->hEvent = HandleToULong(hEvent);
    mine->nEventStamp = ++table->nStamps;
    if (table->nNotesTaken != table->nNotesQueued)
        SetEvent(hEvent);  // what came before the event was set is still pending
    return 1;
}

int CSimDriverApi::ReadNotification(int* type, uint8_t* data, int size, int* length)
{
    View table(m_nSimPid, false);
    if (!table)
        return 0;
    Log(table, SimDriverTable::kOpReadNotification);
    if (!type || !data || !length || table->nNotesTaken == table->nNotesQueued)
        return 0;
    // A reader that fell more than a queue behind lost the oldest notes, as a driver's ring would.
    if (table->nNotesQueued - table->nNotesTaken > SimDriverTable::kMaxNotes)
        table->nNotesTaken = table->nNotesQueued - SimDriverTable::kMaxNotes;
    // Both counters are running totals. If kMaxNotes were 4, with 10 queued and 3 taken, the
    // reader is 7 behind: taken jumps to 6 and the note comes from slot 2.
    const SimDriverTable::Note& note = table->Notes[table->nNotesTaken % SimDriverTable::kMaxNotes];
    ++table->nNotesTaken;
    // A note longer than the buffer is cut and its rest is lost, as the note already counts as
    // taken. The length given back is the bytes copied.
    const int n = note.nLength < size ? note.nLength : size;
    *type = note.nType;
    // A negative size would turn into a huge count in the cast, hence the floor at 0.
    memcpy(data, note.Data, static_cast<size_t>(n > 0 ? n : 0));
    *length = n > 0 ? n : 0;
    return 1;
}

uint32_t CSimDriverApi::GetSampleRate()
{
    View table(m_nSimPid, false);
    if (!table)
        return 0;
    Log(table, SimDriverTable::kOpSampleRate);
    return OpenHere(table) ? table->nSampleRate : 0;
}

int CSimDriverApi::GetDeviceProperties(SDriverDeviceProps* props)
{
    View table(m_nSimPid, false);
    if (!table)
        return 0;
    Log(table, SimDriverTable::kOpDeviceProps);
    if (!props || OpenSlot(table) < 0 || Fails(table, SimDriverTable::kFailDeviceProps))
        return 0;
    // The ids and strings are one set for the whole table, whichever device is open.
    props->nVendorId = table->DeviceIds[0];
    props->nProductId = table->DeviceIds[1];
    props->nRevision = table->DeviceIds[2];
    lstrcpynW(props->szSerial, table->szSerial, 128);
    lstrcpynW(props->szManufacturer, table->szManufacturer, 128);
    lstrcpynW(props->szProduct, table->szProduct, 128);
    return 1;
}

uint32_t CSimDriverApi::GetCrossPointGain(const SCrossPoint* point)
{
    View table(m_nSimPid, false);
    // A null point returns before the log, so such a call leaves no record.
    if (!table || !point)
        return 0;
    Log(table, SimDriverTable::kOpGetGain);
    const int i = SimDriverTable::PointIndex(point->p, point->q, point->r, point->s);
    return OpenHere(table) && i >= 0 ? table->Gains[i] : 0;
}

int CSimDriverApi::SetCrossPointGain(const SCrossPoint* point, uint32_t gain)
{
    View table(m_nSimPid, false);
    if (!table || !point)
        return 0;
    Log(table, SimDriverTable::kOpSetGain);
    if (!OpenHere(table))
        return 0;
    // Recorded before the failure check and with the gain as asked, so refused and unrounded
    // values show up here.
    table->GainCalls[table->nGainCalls % SimDriverTable::kMaxGainCalls] =
        SimDriverTable::GainCall{point->p, point->q, point->r, point->s, gain};
    ++table->nGainCalls;
    if (Fails(table, SimDriverTable::kFailSetGain))
        return 0;
    const int i = SimDriverTable::PointIndex(point->p, point->q, point->r, point->s);
    // nStuckPoint holds the index plus one, leaving 0 for no stuck point. A stuck point or one
    // outside the table keeps its state, yet the call reports success. Other gains round down to
    // the step: 23 with step 5 is stored as 20, and step 0 stores 23.
    if (i >= 0 && table->nStuckPoint != static_cast<uint32_t>(i) + 1)
        table->Gains[i] = table->nGainStep ? gain - gain % table->nGainStep : gain;
    return 1;
}

/*
 * Runs simulated cards inside the calling process and publishes them through two named shared
 * sections, the announcement table and this process's driver table. Adding a card builds its
 * state, the pipe port that serves it and, on request, a device on the system's HID stack, then
 * claims a table slot and updates the driver's device count. A complete firmware image makes the
 * port's server thread start a restart thread, which unplugs the card, switches its version and
 * replugs it. The driver methods write switches and properties into the driver table or read back
 * what the driver library logged there, holding its mutex for one use at a time.
 */
#include "CardSim.h"

#include <cstring>
#include <cwchar>
#include <functional>
#include <thread>
#include <utility>
#include <windows.h>

#include "ReportCheck.h"
#include "SimCardPort.h"
#include "SimCardState.h"
#include "SimHidDevice.h"
#include "SimProcess.h"
#include "SimCardTable.h"
#include "SimDriverTable.h"

namespace {

// Runs a change of the system's devices on a thread of its own while this thread answers the
// messages sent to its windows: the system sends its arrival and removal notices to the windows
// registered for them and drops the notice for a window that does not answer within two seconds,
// and a caller's own windows may be among them.
void ChangeDevices(const std::function<void()>& change)
{
    // Manual-reset, so it stays signalled until the loop below sees it. Without an event there is
    // nothing to wait on, and the change runs on the calling thread instead.
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!done) {
        change();
        return;
    }
    // The lambda captures locals by reference, which holds because the thread is joined before
    // this function returns.
    std::thread worker([&] {
        change();
        SetEvent(done);
    });
    // Wakes when the change is done, when another thread sends a message, or after a second at the
    // latest; in the last two cases it delivers what is waiting and waits again.
    while (MsgWaitForMultipleObjects(1, &done, FALSE, 1000, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
        MSG msg;
        // Peeking without removal and for sent messages alone leaves the caller's posted messages
        // in its queue for its own message loop.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);  // delivers the sent messages
    }
    // The event tells that the change returned, not that the thread ended; joining first keeps the
    // handle open until the worker is finished with it.
    worker.join();
    CloseHandle(done);
}

// A card that got no slot has nSlot -1, which the range check turns into no action.
void SetSlotState(int slot, uint32_t state)
{
    SimCardTable::View table(true);
    if (table && slot >= 0 && slot < SimCardTable::kMaxCards)
        table->Cards[slot].nState = state;
}

}  // namespace

// What the simulator keeps for one card. The cards are held by pointer, so a Card stays at its
// address when m_Cards grows and a restart thread can go on using it. The port is built with a raw
// pointer to the state, so the state is declared before it and outlives it.
struct CCardSim::Card {
    std::unique_ptr<CSimCardState> state;
    // The card on the system's HID stack (bSystemHid). Declared before the port so that the port,
    // destroyed first, closes the pipes the driver reads before the device is removed.
    std::unique_ptr<CSimHidDevice> hid;
    std::unique_ptr<CSimCardPort> port;
    wchar_t szPath[SimCardTable::kPathChars];
    // Position in the announcement table, -1 until AddCard claims one. It need not equal the
    // card's index here, since other simulators share the table.
    int nSlot = -1;
    bool bPlugged = true;
    // 1 from StartRestart until Restart has finished; accessed with interlocked calls because the
    // server thread, the restart thread and callers of IsUpdatable share it.
    volatile LONG nRestarting = 0;
    std::vector<HANDLE> Restarts;  // restart threads, waited for by the destructor
};

namespace {
// Passed to a restart thread on the heap. RestartProc frees it, or StartRestart does when no
// thread could be made.
struct RestartParam {
    CCardSim* pSim;
    int nCard;
};

// An event lives in the process that gave it to the driver (this one, for an in-process test); a
// process that ended has none to set.
void SignalDriverEvent(uint32_t pid, uint32_t hEvent)
{
    // A handle value means something only in the process it belongs to, so the event is duplicated
    // into this process before it is set.
    HANDLE owner = OpenProcess(PROCESS_DUP_HANDLE, FALSE, pid);
    if (!owner)
        return;
    HANDLE event = nullptr;
    if (DuplicateHandle(owner, ULongToHandle(hEvent), GetCurrentProcess(), &event, EVENT_MODIFY_STATE, FALSE, 0)) {
        SetEvent(event);
        CloseHandle(event);
    }
    CloseHandle(owner);
}
}  // namespace

// The stop event is manual-reset, so one SetEvent in the destructor ends the waits of all restart
// threads at once.
CCardSim::CCardSim() : m_hSection(nullptr), m_hDriverSection(nullptr), m_hStop(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    SimCardTable::View table(true);  // creates the section when no one else has
    // A view maps the section for one use only, and Windows drops a named section with its last
    // handle. Holding this handle keeps the table and its contents between uses.
    m_hSection = OpenFileMappingW(FILE_MAP_READ, FALSE, SimCardTable::kSectionName);
    SimDriverTable::View driver(GetCurrentProcessId(), true);
    if (driver)
        driver->nSampleRate = 48000;
    wchar_t name[64];
    SimDriverTable::SectionName(GetCurrentProcessId(), name, 64);
    // Kept open for the same reason: the driver's log, gains and switches must last from one view
    // to the next.
    m_hDriverSection = OpenFileMappingW(FILE_MAP_READ, FALSE, name);
}

// Order matters here. The restart threads use this object and its cards, so they are stopped and
// waited for before a card is taken apart; the slots are cleared while the section handle is still
// held.
CCardSim::~CCardSim()
{
    SetEvent(m_hStop);
    for (auto& card : m_Cards) {
        for (HANDLE h : card->Restarts) {
            WaitForSingleObject(h, INFINITE);
            CloseHandle(h);
        }
    }
    CloseHandle(m_hStop);
    for (size_t i = 0; i < m_Cards.size(); ++i) {
        m_Cards[i]->port.reset();
        // After the pipes closed: the driver's read then ends.
        if (m_Cards[i]->hid)
            ChangeDevices([&] { m_Cards[i]->hid.reset(); });
        SetSlotState(m_Cards[i]->nSlot, SimCardTable::kSlotFree);
    }
    if (m_hSection)
        CloseHandle(m_hSection);
    {
        // Opened without creating, since a missing section has nothing to reset. The inner block
        // ends the view and releases the mutex before the section handle is closed.
        SimDriverTable::View driver(GetCurrentProcessId(), false);
        if (driver) {
            driver->nDevices = 0;
            driver->nFailMask = 0;
        }
    }
    if (m_hDriverSection)
        CloseHandle(m_hDriverSection);
}

// Returns the new card's index, or -1. The card joins m_Cards last, so a failure on the way
// destroys it with its port and device and leaves the list as it was.
int CCardSim::AddCard(const SimCardConfig& config)
{
    auto card = std::make_unique<Card>();
    const int index = static_cast<int>(m_Cards.size());
    // The process id and the index make the path unique across simulators and cards. For process
    // 0x1234 and index 2 the middle field is 0x1234 << 8 | 2, printed as 0123402; the mask keeps
    // it to seven hex digits.
    const DWORD pid = GetCurrentProcessId();
    // Shaped like a HID interface path, so the instance text is taken the same way.
    swprintf(card->szPath, SimCardTable::kPathChars, L"%lsvid_%04x&pid_%04x#%lu&%07x&0&%04d#{4d1e55b2-f16f-11cf-88cb-001111000030}",
             SimCardTable::kPathPrefix, config.wVID, config.wPID, static_cast<unsigned long>(pid),
             static_cast<unsigned>((pid << 8 | index) & 0xFFFFFFF), index);
    card->state = std::make_unique<CSimCardState>(config);
    // Set before the port starts, so a host cannot deliver an image before there is a handler for
    // it.
    card->state->SetImageHandler([this, index] { StartRestart(index); });
    card->port = std::make_unique<CSimCardPort>(card->state.get(), card->szPath, config.nInBufferReports);
    m_AddError.clear();
    if (!card->port->Start()) {
        m_AddError = L"the card's pipe could not be served";
        return -1;
    }
    if (config.bSystemHid) {
        CSimHidDevice::RemoveStale();
        // A configured length of 0 selects the card's normal report length.
        const int reportLen = config.nHidReportLen ? config.nHidReportLen : CardConstants::kReportLen;
        card->hid = std::make_unique<CSimHidDevice>(card->szPath, config.wVID, config.wPID, reportLen, index);
        bool plugged = false;
        ChangeDevices([&] { plugged = card->hid->Plug(); });
        if (!plugged) {
            m_AddError = L"the card's HID device: " + card->hid->GetError();
            return -1;
        }
    }
    {
        SimCardTable::View table(true);
        if (!table)
            return -1;
        // Takes the first slot that is free or whose owner has ended, so entries left by a
        // simulator that stopped without clearing them are used again. The view's mutex keeps two
        // simulators from claiming the same slot.
        for (int s = 0; s < SimCardTable::kMaxCards && card->nSlot < 0; ++s) {
            SimCardTable::Slot& slot = table->Cards[s];
            if (slot.nState != SimCardTable::kSlotFree && IsSimProcessAlive(slot.nOwnerPid))
                continue;
            slot.wVID = config.wVID;
            slot.wPID = config.wPID;
            slot.wInLen = slot.wOutLen = CardConstants::kReportLen;
            slot.nOwnerPid = pid;
            lstrcpynW(slot.szPath, card->szPath, SimCardTable::kPathChars);
            slot.nState = SimCardTable::kSlotPlugged;
            card->nSlot = s;
        }
        if (card->nSlot < 0)
            return -1;
    }
    // Must come before UpdateDriverDevices, which counts the cards in m_Cards.
    m_Cards.push_back(std::move(card));
    ServeCardIdentity(config);
    UpdateDriverDevices();
    return index;
}

// A driver reports what the USB device says of itself: unless a test gave the driver other
// properties, it serves the first card's ids, names and release (its firmware version as BCD).
void CCardSim::ServeCardIdentity(const SimCardConfig& config)
{
    // A nonzero vendor id means an earlier card or SetDriverDeviceProps has already filled in the
    // identity, which is then kept.
    SimDriverTable::View driver(GetCurrentProcessId(), true);
    if (!driver || driver->DeviceIds[0] != 0)
        return;
    driver->DeviceIds[0] = config.wVID;
    driver->DeviceIds[1] = config.wPID;
    // Tens go in the high byte and units in the low one: firmware 12 becomes 1 << 8 | 2 = 0x0102.
    driver->DeviceIds[2] = (config.nFirmware / 10u) << 8 | (config.nFirmware % 10u);
    lstrcpynW(driver->szManufacturer, L"Mirvok", 128);
    lstrcpynW(driver->szProduct, L"QX47", 128);
}

// The bounds check the per-card methods rely on: an index out of range, such as the -1 of a failed
// AddCard, gives nullptr, and they then do nothing or return an empty result.
CCardSim::Card* CCardSim::At(int card) const
{
    return card >= 0 && card < static_cast<int>(m_Cards.size()) ? m_Cards[card].get() : nullptr;
}

const wchar_t* CCardSim::GetPath(int card) const
{
    Card* c = At(card);
    if (!c)
        return L"";
    // A card on the system's HID stack: the path of its HID interface, the one programs find.
    return c->hid ? c->hid->GetInterfacePath().c_str() : c->szPath;
}

bool CCardSim::IsPlugged(int card) const
{
    Card* c = At(card);
    return c && c->bPlugged;
}

// The slot and the driver's device count are updated before the windows are notified, so a program
// that reacts to the message finds the card already gone. A second call returns early and sends no
// second notice.
void CCardSim::Unplug(int card)
{
    Card* c = At(card);
    if (!c || !c->bPlugged)
        return;
    c->port->SetPlugged(false);
    if (c->hid)
        ChangeDevices([c] { c->hid->Unplug(); });
    c->state->NoteUnplugged();
    c->bPlugged = false;
    SetSlotState(c->nSlot, SimCardTable::kSlotUnplugged);
    UpdateDriverDevices();
    NotifyDriverWindow(false);
}

// The port is plugged in before the HID device appears, because the device's driver reads the card
// through the port's pipes. As in Unplug, the notice comes last.
void CCardSim::Replug(int card)
{
    Card* c = At(card);
    if (!c || c->bPlugged)
        return;
    c->port->SetPlugged(true);
    if (c->hid)
        ChangeDevices([c] { c->hid->Plug(); });
    c->bPlugged = true;
    SetSlotState(c->nSlot, SimCardTable::kSlotPlugged);
    UpdateDriverDevices();
    NotifyDriverWindow(true);
}

bool CCardSim::IsUpdatable(int card) const
{
    Card* c = At(card);
    // The compare-exchange of 0 with 0 is just an atomic read. A card with an image still pending
    // is refused as well, which covers the time before its restart begins.
    return c && c->bPlugged && InterlockedCompareExchange(&c->nRestarting, 0, 0) == 0 && !c->state->HasPendingImage();
}

void CCardSim::SetRestartMs(int card, DWORD ms)
{
    if (Card* c = At(card))
        c->state->SetRestartMs(ms);
}

// Called on the card's server thread, which must not wait for its own plug change.
void CCardSim::StartRestart(int card)
{
    Card* c = At(card);
    if (!c)
        return;
    // Raised before the thread exists, so there is no moment between the two in which the restart
    // goes unseen by IsUpdatable.
    InterlockedExchange(&c->nRestarting, 1);
    RestartParam* param = new RestartParam{this, card};
    HANDLE h = CreateThread(nullptr, 0, RestartProc, param, 0, nullptr);
    // The destructor waits on this handle and then closes it.
    if (h)
        c->Restarts.push_back(h);
    else
        delete param;
}

DWORD WINAPI CCardSim::RestartProc(void* param)
{
    // Copied and freed at once, so Restart has no cleanup to do on its early return.
    RestartParam p = *static_cast<RestartParam*>(param);
    delete static_cast<RestartParam*>(param);
    p.pSim->Restart(p.nCard);
    return 0;
}

// Runs on the restart thread. Both waits are on the stop event, which lets the destructor cut them
// short.
void CCardSim::Restart(int card)
{
    Card* c = At(card);
    // The host reads the last block's answer and lets go of the card; a host that keeps it open
    // loses it after a second. (A card on the HID stack keeps the driver's connection, so its host
    // always has the second.)
    for (int i = 0; i < 100 && c->port->GetConnections() > 0; ++i)
        if (WaitForSingleObject(m_hStop, 10) == WAIT_OBJECT_0)
            return;
    uint8_t version = 0;
    if (c->state->TakePendingImage(&version)) {
        // The version changes while the card is unplugged, so a host meets the new firmware on a
        // newly arrived card. If the simulator is stopping, the card stays unplugged.
        Unplug(card);
        c->state->RunFirmware(version);
        if (WaitForSingleObject(m_hStop, c->state->GetRestartMs()) != WAIT_OBJECT_0)
            Replug(card);
    }
    // Cleared after the replug, so IsUpdatable does not report the card ready while it is still
    // away.
    InterlockedExchange(&c->nRestarting, 0);
}

void CCardSim::UpdateInformation(int card, const SimCardConfig& config)
{
    if (Card* c = At(card))
        c->state->UpdateInformation(config);
}

void CCardSim::StallReading(int card, DWORD ms)
{
    if (Card* c = At(card))
        c->port->StallReading(ms);
}

void CCardSim::AddFault(int card, SimFault kind, int count, int command, int delayMs)
{
    if (Card* c = At(card))
        c->state->AddFault(kind, count, command, delayMs);
}

void CCardSim::ClearFaults(int card)
{
    if (Card* c = At(card))
        c->state->ClearFaults();
}

void CCardSim::SendReport(int card, const uint8_t* payload)
{
    Card* c = At(card);
    if (!c || !payload)
        return;
    // Sealing alters the report, so it works on a copy. The caller must supply at least
    // kPayloadLen bytes.
    uint8_t report[CardConstants::kPayloadLen];
    memcpy(report, payload, sizeof(report));
    ReportCheck::Seal(report);
    c->port->Send(report, 0);
}

SimCardStats CCardSim::GetStats(int card) const
{
    Card* c = At(card);
    if (!c)
        return SimCardStats();
    SimCardStats s = c->state->GetStats();
    // The connection count comes from the port, which holds the pipes; the other figures come from
    // the card's state.
    s.nConnections = c->port->GetConnections();
    return s;
}

int CCardSim::CountHandlesInProcess(int card) const
{
    Card* c = At(card);
    // -1 marks an unknown card or one without a HID device, and so differs from a count of zero
    // handles.
    return c && c->hid ? c->hid->CountHandlesInProcess() : -1;
}

SimCardStatus CCardSim::GetStatus(int card) const
{
    Card* c = At(card);
    return c ? c->state->GetStatus() : SimCardStatus();
}

std::vector<std::vector<uint8_t>> CCardSim::GetRequests(int card) const
{
    Card* c = At(card);
    return c ? c->state->GetRequests() : std::vector<std::vector<uint8_t>>();
}

SimDspMemory CCardSim::GetDspMemory(int card) const
{
    Card* c = At(card);
    return c ? c->state->GetDspMemory() : SimDspMemory();
}

// Counts in a copy of the recorded requests, comparing the first byte of each with the command.
int CCardSim::CountRequests(int card, int command) const
{
    int n = 0;
    for (const auto& r : GetRequests(card))
        n += r[0] == command ? 1 : 0;
    return n;
}

// The driver sees every plugged card of this simulator as one of its devices.
void CCardSim::UpdateDriverDevices()
{
    // Counted afresh rather than adjusted by one, so the result depends on the cards' plugged
    // flags and not on the calls before.
    uint32_t n = 0;
    for (const auto& c : m_Cards)
        n += c->bPlugged ? 1 : 0;
    SimDriverTable::View driver(GetCurrentProcessId(), true);
    if (driver)
        driver->nDevices = n;
}

void CCardSim::SetDriverSampleRate(uint32_t rate)
{
    SimDriverTable::View driver(GetCurrentProcessId(), true);
    if (driver)
        driver->nSampleRate = rate;
}

// The mask combines kFail bits and replaces the previous one: kFailOpen with kFailSetGain is 4 +
// 128 = 132, and 0 lets the calls succeed again.
void CCardSim::SetDriverFailures(uint32_t mask)
{
    SimDriverTable::View driver(GetCurrentProcessId(), true);
    if (driver)
        driver->nFailMask = mask;
}

// The driver's own arrival and removal message, posted as the driver's thread would to every
// program that registered a window.
void CCardSim::NotifyDriverWindow(bool arrival)
{
    // The windows are gathered under the table's mutex and posted to after the view has ended, so
    // the lock is not held during the posting.
    std::vector<std::pair<HWND, UINT>> windows;
    {
        SimDriverTable::View driver(GetCurrentProcessId(), false);
        if (!driver)
            return;
        // Entries of ended processes are skipped, because Windows may since have given the same
        // window handle value to another window.
        for (const SimDriverTable::Holder& h : driver->Holders)
            if (h.hPnpWnd && h.nPnpMessage && SimDriverTable::IsLive(h))
                windows.emplace_back(static_cast<HWND>(ULongToHandle(h.hPnpWnd)), h.nPnpMessage);
    }
    for (const auto& [hWnd, message] : windows)
        PostMessageW(hWnd, message, arrival ? 1 : 2, 0);
}

void CCardSim::SetDriverInfo(uint32_t major, uint32_t minor, uint32_t sub, uint32_t buildFlags)
{
    SimDriverTable::View driver(GetCurrentProcessId(), true);
    if (!driver)
        return;
    driver->DriverInfo[0] = major;
    driver->DriverInfo[1] = minor;
    driver->DriverInfo[2] = sub;
    driver->DriverInfo[3] = buildFlags;
}

// Replaces the whole identity, including one taken from a card. Called before the first AddCard
// with a nonzero vendor id, it also keeps ServeCardIdentity from filling in the card's own.
// Strings are cut to 127 characters and a terminator.
void CCardSim::SetDriverDeviceProps(const SDriverDeviceProps& props)
{
    SimDriverTable::View driver(GetCurrentProcessId(), true);
    if (!driver)
        return;
    driver->DeviceIds[0] = props.nVendorId;
    driver->DeviceIds[1] = props.nProductId;
    driver->DeviceIds[2] = props.nRevision;
    lstrcpynW(driver->szSerial, props.szSerial, 128);
    lstrcpynW(driver->szManufacturer, props.szManufacturer, 128);
    lstrcpynW(driver->szProduct, props.szProduct, 128);
}

void CCardSim::SetDriverBuffers(int device, uint32_t usbMs, uint32_t asioSamples)
{
    SimDriverTable::View driver(GetCurrentProcessId(), true);
    if (!driver || device < 0 || device >= SimDriverTable::kMaxDevices)
        return;
    driver->UsbBufferMs[device] = usbMs;
    driver->AsioBuffer[device] = asioSamples;
}

void CCardSim::SetDriverMinAsio(uint32_t rate, uint32_t samples)
{
    SimDriverTable::View driver(GetCurrentProcessId(), true);
    // Rate 0 marks a free entry in the list, so it cannot be stored as a rate.
    if (!driver || rate == 0)
        return;
    for (SimDriverTable::MinAsio& m : driver->MinAsioAt) {
        // Entries fill from the front and are not freed here, so a rate already listed is met
        // before a free entry. After 44100 and 48000, a second call for 48000 overwrites entry 1.
        // A new rate is dropped when all kMaxRates entries are taken.
        if (m.nRate == rate || m.nRate == 0) {
            m = SimDriverTable::MinAsio{rate, samples};
            return;
        }
    }
}

void CCardSim::QueueDriverNotification(int type, const uint8_t* data, int length)
{
    SimDriverTable::View driver(GetCurrentProcessId(), true);
    if (!driver)
        return;
    // The notes form a ring: with 17 queued so far, the next goes to 17 % 16 = 1 and overwrites
    // the note there, whether or not it was read.
    SimDriverTable::Note& note = driver->Notes[driver->nNotesQueued % SimDriverTable::kMaxNotes];
    // Clamped to 0..kNoteBytes, so longer data is cut and a negative length gives an empty note.
    const int n = length < 0 ? 0 : (length > SimDriverTable::kNoteBytes ? SimDriverTable::kNoteBytes : length);
    note.nType = type;
    note.nLength = n;
    memset(note.Data, 0, sizeof(note.Data));
    if (data && n)
        memcpy(note.Data, data, static_cast<size_t>(n));
    // The note is complete and counted before the events are set, so a program woken by its event
    // finds it in the table.
    ++driver->nNotesQueued;
    for (const SimDriverTable::Holder& h : driver->Holders)
        if (h.hEvent)
            SignalDriverEvent(h.nPid, h.hEvent);
}

// A snapshot taken under the mutex. Without a driver section it has its default values.
SimDriverStatus CCardSim::GetDriverStatus() const
{
    SimDriverStatus s;
    SimDriverTable::View driver(GetCurrentProcessId(), false);
    if (!driver)
        return s;
    // Open while any program holds it open; the window and the event the most recently registered.
    uint32_t pnpStamp = 0;
    // Stamps grow with each registration, so the highest one is the latest. The comparison accepts
    // equality so that an entry stamped 0 also counts.
    uint32_t eventStamp = 0;
    for (const SimDriverTable::Holder& h : driver->Holders) {
        if (!SimDriverTable::IsLive(h))
            continue;
        s.bDeviceOpen = s.bDeviceOpen || h.bDeviceOpen != 0;
        if (h.hPnpWnd && h.nPnpStamp >= pnpStamp) {
            pnpStamp = h.nPnpStamp;
            s.hPnpWnd = static_cast<HWND>(ULongToHandle(h.hPnpWnd));
            s.nPnpMessage = h.nPnpMessage;
        }
        if (h.hEvent && h.nEventStamp >= eventStamp) {
            eventStamp = h.nEventStamp;
            s.nNotifyMask = h.nNotifyMask;
            s.bNotifyEvent = true;
        }
    }
    s.nDevices = driver->nDevices;
    s.nGainCalls = driver->nGainCalls;
    // Gives the calls still in the ring, oldest first. With 300 logged, first is 300 - 256 = 44,
    // and k from 44 to 299 reads places 44 to 255 and then 0 to 43.
    const uint32_t first = driver->nOps > SimDriverTable::kMaxOps ? driver->nOps - SimDriverTable::kMaxOps : 0;
    for (uint32_t k = first; k < driver->nOps; ++k)
        s.Ops.push_back(driver->Ops[k % SimDriverTable::kMaxOps]);
    // The length is bounded by the array, so a path that fills it without a terminator does not
    // read past it.
    s.strApiPath.assign(driver->szApiPath, wcsnlen(driver->szApiPath, 260));
    s.nNotesTaken = driver->nNotesTaken;
    s.UsbBufferMs.assign(driver->UsbBufferMs, driver->UsbBufferMs + SimDriverTable::kMaxDevices);
    s.AsioBuffer.assign(driver->AsioBuffer, driver->AsioBuffer + SimDriverTable::kMaxDevices);
    return s;
}

// The argument is a running call number, not a place in the ring: passing an earlier nGainCalls
// returns the calls made since. A number at or beyond the current count gives an empty list.
std::vector<SimGainCall> CCardSim::GetGainCalls(uint32_t from) const
{
    std::vector<SimGainCall> calls;
    SimDriverTable::View driver(GetCurrentProcessId(), false);
    if (!driver)
        return calls;
    const uint32_t n = driver->nGainCalls;
    // Calls already overwritten are skipped: with 1500 made and from at 100, reading starts at
    // 1500 - 1024 = 476.
    if (n > SimDriverTable::kMaxGainCalls && from < n - SimDriverTable::kMaxGainCalls)
        from = n - SimDriverTable::kMaxGainCalls;
    for (uint32_t k = from; k < n; ++k) {
        const SimDriverTable::GainCall& g = driver->GainCalls[k % SimDriverTable::kMaxGainCalls];
        calls.push_back(SimGainCall{g.p, g.q, g.r, g.s, g.nGain});
    }
    return calls;
}

uint32_t CCardSim::GetGain(uint8_t p, uint8_t q, uint8_t r, uint8_t s) const
{
    SimDriverTable::View driver(GetCurrentProcessId(), false);
    // Point (1, 2, 1, 3) has the index (1 * 8 + 2) * 16 + 1 * 8 + 3 = 171. A coordinate out of
    // range gives -1, for which the method returns 0, the same as for a gain of zero.
    const int i = SimDriverTable::PointIndex(p, q, r, s);
    return driver && i >= 0 ? driver->Gains[i] : 0;
}

void CCardSim::SetDriverGainStep(uint32_t step)
{
    SimDriverTable::View driver(GetCurrentProcessId(), true);
    if (driver)
        driver->nGainStep = step;
}

void CCardSim::StickCrossPoint(int index)
{
    SimDriverTable::View driver(GetCurrentProcessId(), true);
    // Stored one higher because 0 means no stuck point: index 171 is kept as 172, and a negative
    // index releases the point.
    if (driver)
        driver->nStuckPoint = index >= 0 ? static_cast<uint32_t>(index) + 1 : 0;
}

// Writes the gain straight into the table, past the call log, the gain step and the stuck point,
// so GetGainCalls does not show it.
void CCardSim::SetGain(uint8_t p, uint8_t q, uint8_t r, uint8_t s, uint32_t gain)
{
    SimDriverTable::View driver(GetCurrentProcessId(), true);
    const int i = SimDriverTable::PointIndex(p, q, r, s);
    if (driver && i >= 0)
        driver->Gains[i] = gain;
}

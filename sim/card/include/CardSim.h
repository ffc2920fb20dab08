#pragma once
// The card simulator: serves one or more simulated QX47 cards (41-byte reports: report ID 0 and a
// 40-byte payload), answers every request with a valid check byte as the card does, keeps the DSP
// memory that download records write and the addresses the meter set-up names, and can be told to
// misbehave. A card is a device of the system's HID stack (the test kit's HID driver, which
// forwards its reports to the card's named pipe), so programs find it, open it and hear of its
// arrival and removal as they do a real card's; it is also announced in the simulators' table.
//
// Threads: each card has its own server thread (CSimCardPort), and a restart after a firmware
// image runs on a thread of its own that the destructor waits for; cards are added before they
// are used from other threads. Every method here may be called from any thread. AddCard, Unplug,
// Replug and the destructor return once the system made or took away the card's HID interface;
// meanwhile the calling thread's windows answer the messages sent to them (the system's device
// notices among them).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <windows.h>

#include "CardConstants.h"
#include "IDriverApi.h"

struct SimCardConfig {
    uint16_t wVID = CardConstants::kQx47Vid;
    uint16_t wPID = CardConstants::kQx47Pid;
    uint8_t nDspCode = 3;          // device information byte 10: 2, 3, 4 = DSP type 1, 2, 3
    uint8_t nFirmware = 20;        // information kind 3
    uint8_t nHardware = 0;         // information byte 8 (kind 2): the hardware version
    uint8_t nProtocolVersion = 0;  // information byte 9 (kind 4)
    uint16_t wProductModel = 0;    // information bytes 11..12 (kind 7), low byte first
    char Serial[20] = {};          // information bytes 13..32 (kind 9): a full one has no terminator
    uint16_t wFirmwareYear = 2014; // firmware date of the information record
    uint8_t nFirmwareMonth = 6;
    uint8_t nFirmwareDay = 18;
    uint8_t nMicType = 1;          // 1..3
    uint16_t wProtocolType = 14;   // 10: device block and XOR key; 11, 14: session scrambling
    uint8_t nXorKey = 0x5C;        // type 10: the key the session answer carries
    // Answers carry only what the report protocol gives them: nothing of the request is echoed
    // (bytes 1..2 of an answer are 0). Off, the card echoes the request's bytes 1..2.
    bool bStrict = false;
    int nInBufferReports = 64;     // output reports the card's side of the pipe holds unread
    // After a complete firmware image the card restarts: once the host closed its handles (or
    // after a second), it is unplugged for this long and comes back running the image.
    DWORD nRestartMs = 1000;
    // The card appears on the system's HID stack: a root device of the test kit's HID driver
    // (installed in the test prefix) forwards the reports of its HID interface to this card's
    // pipe; unplugging and replugging the card remove and make that device. Off, the card is
    // only its pipe (the simulator's own tests of the card's answers).
    bool bSystemHid = true;
    // The report lengths (report ID byte included) that the HID device declares; 0: the card's.
    int nHidReportLen = 0;
};

// The card's side of the session and of the commands it keeps (types 11 and 14 decode their
// scrambled requests with the session key).
struct SimCardStatus {
    bool bSession = false;      // a session key was handed out (command 14)
    uint8_t SessionKey[6] = {};
    int nSessions = 0;          // session set-ups answered
    int nRackVst = -1;          // command 34 byte 4 as last received (types 11, 14); -1 none yet
    int nProgramFlag = -1;      // command 34 byte 5
    int nSwitchArg = -1;        // command 34 byte 6
    int nMicType = 1;
    std::vector<uint8_t> Bulk;  // the last bulk write, as announced by command 38 and filled by 40
    int nBulkAnnounced = 0;     // command 38's byte length
    int nMeterPages = -1;       // command 50: pages and addresses announced; -1 none yet
    int nMeterCount = -1;
    std::vector<uint16_t> MeterAddresses;  // the addresses of the pages (command 52) as sent, by position
    int nMeterPagesReceived = 0;
    // Pages past the announced pages or addresses, or holding an address without 0x2000.
    int nBadMeterPages = 0;
    // Firmware (SimFirmwareImage.h): the version the card runs, the restarts after complete
    // images, bulk writes cut short (a new header, another command or an unplug before the last
    // block; the card keeps its version), complete writes that were no image, and mode
    // commands with mode 2 (the factory reset).
    uint8_t nFirmware = 0;
    int nRestarts = 0;
    int nCutWrites = 0;
    int nBadImages = 0;
    int nFactoryResets = 0;
};

// One DSP program line as the card keeps it.
struct SimTriWord {
    uint16_t w1 = 0, w2 = 0, w3 = 0;
    bool operator==(const SimTriWord& o) const { return w1 == o.w1 && w2 == o.w2 && w3 == o.w3; }
};

// The card's DSP memory as the download records (commands 2 to 12) wrote it, and how the records
// came: each pass header announces its tri-word and register records, which must follow in
// order, numbered from 0, of the header's kind (full or partial).
struct SimDspMemory {
    std::map<uint16_t, uint32_t> Registers;  // register address as sent (DSP 502: with 0x2000) -> value
    std::map<uint16_t, SimTriWord> Code;     // line index -> its three words
    int nFullHeaders = 0;                    // pass headers of full (command 2) and partial (8) sends
    int nPartialHeaders = 0;
    int nTriRecords = 0;
    int nRegRecords = 0;
    int nErrors = 0;                         // records not announced, out of order or of the wrong kind
                                             // (a pass cut short by a failed transfer is not one)
    std::vector<std::vector<uint8_t>> Headers;  // every pass header, unscrambled
    int nRecordsOwed = 0;                    // records the last header announced that have not come:
                                             // a pass is under way while it is above 0
};

// What the card does with the answers selected by a fault rule.
enum class SimFault {
    Drop,     // no answer
    Delay,    // the answer comes delayMs later
    Corrupt,  // the answer's check byte is wrong
    Refuse,   // the card answers but refuses: byte 3 is 0 instead of 0xFF
};

struct SimCardStats {
    int nRequests = 0;     // requests with a valid check byte
    int nBadRequests = 0;  // reports with a wrong length, report ID, byte 3 or check byte
    int nAnswers = 0;      // answers sent (delayed ones when they went out)
    int nConnections = 0;  // pipe handles currently open on the card (on the HID stack: the driver's)
};

// The simulated driver interface as the card's owner sees it (SimDriverTable.h).
// Each program keeps its own hold of the driver; this sums them up as one program would see it.
struct SimDriverStatus {
    bool bDeviceOpen = false;  // some program holds the device open
    uint32_t nDevices = 0;
    std::vector<uint8_t> Ops;  // driver calls in order, by slot number (the last 256)
    uint32_t nGainCalls = 0;   // cross-point calls so far
    std::wstring strApiPath;   // API library path given at initialisation
    HWND hPnpWnd = nullptr;    // window and message of the latest RegisterPnpMessage still registered
    UINT nPnpMessage = 0;
    int nNotifyMask = 0;       // mask of the latest SetNotifyEvent whose event is still set
    bool bNotifyEvent = false;
    uint32_t nNotesTaken = 0;  // notifications read so far
    std::vector<uint32_t> UsbBufferMs;  // per device, as set by the test or the driver's setters
    std::vector<uint32_t> AsioBuffer;
};

struct SimGainCall {
    uint8_t p, q, r, s;
    uint32_t nGain;
    bool operator==(const SimGainCall& o) const { return p == o.p && q == o.q && r == o.r && s == o.s && nGain == o.nGain; }
};

class CSimCardState;
class CSimCardPort;

class CCardSim {
public:
    CCardSim();
    ~CCardSim();
    CCardSim(const CCardSim&) = delete;
    CCardSim& operator=(const CCardSim&) = delete;

    // Announces and plugs in a new card; its index, or -1 (GetAddError tells why).
    int AddCard(const SimCardConfig& config = SimCardConfig());
    const std::wstring& GetAddError() const { return m_AddError; }
    int GetCardCount() const { return static_cast<int>(m_Cards.size()); }
    // The path a program opens: the card's HID interface (its pipe when the card is not on the
    // system's HID stack). A replugged card's interface keeps its path.
    const wchar_t* GetPath(int card) const;

    // What the card tells of itself from now on: the DSP code, the firmware, hardware and protocol
    // versions, the firmware date, the product model, the serial number and the microphone type
    // of `config` (its identity and protocol stay).
    void UpdateInformation(int card, const SimCardConfig& config);

    // The card takes no output report for ms (a slow or busy card, a stalled output pipe): writes
    // pile up in its input buffer, and once that is full they wait; even the report its read
    // under way took stays unread until then. 0 ends a stall.
    void StallReading(int card, DWORD ms);

    void Unplug(int card);
    void Replug(int card);
    bool IsPlugged(int card) const;
    // Plugged, not restarting and with no image waiting to run: a firmware write can begin.
    bool IsUpdatable(int card) const;
    // The card's restart time from now on.
    void SetRestartMs(int card, DWORD ms);

    // Applies the fault to the next `count` answers (-1: until cleared) of the given command
    // (-1: any). Rules are kept in order; the first one that applies is used.
    void AddFault(int card, SimFault kind, int count, int command = -1, int delayMs = 0);
    void ClearFaults(int card);

    // Sends an unasked report (a knob move, meter data) to every open handle; the check byte is
    // filled in.
    void SendReport(int card, const uint8_t* payload);

    SimCardStats GetStats(int card) const;
    // How many handles this process holds open on the card's HID interface, which the card never
    // hears of (the system's HID class keeps opens and closes to itself); -1 when the card is not
    // on the system's HID stack or the system lists no handles. Only a plugged card's: a handle
    // kept over an unplug no longer names the device.
    int CountHandlesInProcess(int card) const;
    SimCardStatus GetStatus(int card) const;
    // Every accepted request so far, in arrival order (40-byte payloads).
    std::vector<std::vector<uint8_t>> GetRequests(int card) const;
    int CountRequests(int card, int command) const;
    SimDspMemory GetDspMemory(int card) const;

    // The simulated driver interface: its sample rate, calls that are to fail (SimDriverTable's
    // kFail* bits), what it was asked, and the cross-point calls from number `from` on.
    void SetDriverSampleRate(uint32_t rate);
    void SetDriverFailures(uint32_t mask);
    // What the driver reports of itself and of the open device (until set, the first card's own
    // ids, names and release, as a driver reads them from the device); the buffer sizes of one device
    // (index as the driver counts them); the smallest ASIO buffer at a rate (at most 8 rates).
    void SetDriverInfo(uint32_t major, uint32_t minor, uint32_t sub, uint32_t buildFlags);
    void SetDriverDeviceProps(const SDriverDeviceProps& props);
    void SetDriverBuffers(int device, uint32_t usbMs, uint32_t asioSamples);
    void SetDriverMinAsio(uint32_t rate, uint32_t samples);
    // Queues one notification (at most 64 data bytes) and signals the event the driver was given.
    void QueueDriverNotification(int type, const uint8_t* data, int length);
    SimDriverStatus GetDriverStatus() const;
    std::vector<SimGainCall> GetGainCalls(uint32_t from) const;
    uint32_t GetGain(uint8_t p, uint8_t q, uint8_t r, uint8_t s) const;
    // A cross-point's gain as the card's mixer would hold it (no driver call is logged).
    void SetGain(uint8_t p, uint8_t q, uint8_t r, uint8_t s, uint32_t gain);
    // The mixer keeps written gains rounded down to multiples of step (0: exact), and the given
    // cross-point keeps its gain whatever is written (index -1: none; see SimDriverTable::PointIndex).
    void SetDriverGainStep(uint32_t step);
    void StickCrossPoint(int index);

private:
    void ServeCardIdentity(const SimCardConfig& config);
    struct Card;
    void UpdateDriverDevices();
    Card* At(int card) const;
    void NotifyDriverWindow(bool arrival);
    // Runs on a thread of its own: waits for the host to let go, unplugs, runs the new image,
    // replugs.
    void StartRestart(int card);
    static DWORD WINAPI RestartProc(void* param);
    void Restart(int card);

    std::vector<std::unique_ptr<Card>> m_Cards;
    void* m_hSection;  // keeps the announcement table alive while the simulator runs
    void* m_hDriverSection;  // the simulated driver's section (SimDriverTable.h), while the simulator runs
    HANDLE m_hStop;  // set by the destructor: a restart in progress ends its wait at once
    std::wstring m_AddError;
};

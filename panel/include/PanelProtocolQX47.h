#pragma once
// The QX47 card's 40-byte report protocol as the control panel uses it: the connect exchange and
// session scrambling, the device information, the card's mode and bulk writes of firmware steps.
// Every request is written again on each try and needs a valid answer (command + 1, byte 3 0xFF,
// check byte) within 200 ms; 5 tries. The first connect try's answer is waited for a while
// longer before the next try, since each connect request the card reads replaces its session key.
//
// Threads: one caller at a time, under the device list's lock (HidDeviceList.h).
#include "PanelHidBase.h"
#include "PanelProtocol.h"

namespace PanelHid {

class CProtocolQX47 : public CProtocol {
public:
    enum { TRIES = 5, TIMEOUT_MS = 200, BLOCK = 32, BULK_MAX = 0x10000, INFO_BYTES = 40 };
    static constexpr const wchar_t* kRackKey = L"Software\\Mirvok QX47";
    static constexpr const wchar_t* kRackModeValue = L"RackMode";

    CProtocolQX47();

    BOOL Init(uint16_t vid, uint16_t pid, const wchar_t* path) override;
    BOOL Open() override;
    void Close() override;
    BOOL DoAction(unsigned kind, uintptr_t arg, int len) override;
    BOOL GetInfo(int kind, void* out, int size) override;
    // 0 default mode, 1 VST rack mode, 2 factory reset; on the card's answer "RackMode" is written.
    virtual BOOL SetMode(int mode);

    // Told after each block the card took: (blocks in all, blocks taken, user).
    typedef void (*PFN_BLOCK_PROGRESS)(int total, int done, void* user);
    // The header and the 32-byte blocks of a firmware image; with progress, each block is told
    // on the calling thread as it goes.
    BOOL WriteBlocks(const uint8_t* data, int len, PFN_BLOCK_PROGRESS progress = nullptr, void* user = nullptr);
    BOOL ReadDeviceInfo();
    BOOL Transact(const uint8_t* request, uint8_t* reply, int tries, DWORD timeoutMs);

private:
    BOOL Connect();
    // Scrambles bytes 4..38 with the session key and seals the request.
    void ScrambleAndSeal(uint8_t* request) const;
    // Input reports that came after their request was given up are taken out, so a late answer
    // is never read as the answer to a new request.
    void DropStaleReports();
    // Reads input reports for up to boundMs until one is a valid answer of that command.
    BOOL TakeLateAnswer(uint8_t* reply, int answer, DWORD boundMs);
    static void WriteRackMode(int mode);

    CHidBase m_Hid;
    uint16_t m_wVid;
    uint16_t m_wPid;
    wchar_t m_szPath[CHidBase::PATH_CHARS];
    int m_nReplyLen;
    int m_nRequestLen;
    DWORD m_dwTimeoutMs;
    int m_nTries;
    uint8_t m_Info[INFO_BYTES];  // the last device information reply, unscrambled
    uint8_t m_SessionKey[6];
};

}  // namespace PanelHid

#pragma once
// The download driver: packs the compiled DSP program (a record of the DspContext layout) into
// download records with the packer of the card's DSP type and sends them through the connected
// card's protocol object, on the caller's thread (PackAndSend) or on a download thread of its own
// (StartDownload). It also owns the HID reader thread that serves the protocol object.
//
// Threads: PackAndSend runs on the real-time sender's thread or on a download thread; the UI
// thread prepares the packer and hands protocol objects over at connect and disconnect. One
// transfer runs at a time: every transfer holds the protocol gate (m_hGate), so records of two
// downloads never interleave, and the UI thread takes the gate (LockProtocol) before it takes a
// protocol object away.
// Ownership: created and deleted by the device manager. Owns the reader, the packer, the download
// threads' handles and each download's arguments (a copy of the program taken when the download
// starts, freed by its thread); borrows the protocol object and the VU meters. The owner calls
// Shutdown before it deletes the sender: when a download thread or the reader has not ended within
// its bound, the sender (and what it borrows) is left to the process, since the thread uses it.
#include <atomic>
#include <cstdint>
#include <vector>
#include <windows.h>

#include "DorvaneExport.h"
#include "HidReader.h"
#include "Protocol.h"

class CKxVuMeters;
class IPackData;
struct DspContext;

class DORVANE_API CEffectSender {
public:
    enum { DOWNLOAD_WAIT_MS = 60000 };

    explicit CEffectSender(CKxVuMeters* meters);
    virtual ~CEffectSender();
    CEffectSender(const CEffectSender&) = delete;
    CEffectSender& operator=(const CEffectSender&) = delete;

    // Starts a download thread for a copy of the source's program; 0 for a null source or when
    // the thread cannot start. The copy is taken here, on the caller's (UI) thread.
    virtual int StartDownload(const DspContext* source, uint16_t opCode, int partial, PFN_DOWNLOAD_PROGRESS progress,
                              void* user);
    // Packs and sends the source's program; 1 when every record was answered.
    virtual int PackAndSend(const DspContext* source, uint16_t opCode, int partial, PFN_DOWNLOAD_PROGRESS progress,
                            void* user);

    // At connect: keeps a packer for the card's DSP type (none for a type without one) and lets
    // it take the protocol's key bytes and pass limits.
    void PreparePacker(int dspType, uint16_t protocolType, CProtocol* protocol, const uint8_t* key, int keyLength);
    // Hands a protocol object to the reader and to the transfers (null takes it away); the
    // caller holds the gate (LockProtocol) when it takes one away.
    void SetProtocol(CProtocol* protocol);
    CProtocol* GetProtocol() const { return m_pProtocol; }
    IPackData* GetPacker() const { return m_pPacker; }
    int IsBusy() const { return m_nBusy.load() > 0; }
    // 1 once after a transfer failed: some of its records may be on the card, so what the card
    // runs is known no more and only a full transfer repairs it.
    int TakeFailure() { return m_bFailed.exchange(0) ? 1 : 0; }

    // UI thread: waits for the running transfer to end, at most DOWNLOAD_WAIT_MS, and keeps
    // others out until UnlockProtocol; 1 when it did, 0 when the transfer still runs (the caller
    // then leaves what it uses alone). Messages that the transfer sends to this thread's windows
    // are handled meanwhile.
    int LockProtocol();
    void UnlockProtocol();
    // A thread other than the UI thread (it answers no messages meanwhile): waits at most ms for
    // the running transfer to end and then keeps others out until UnlockProtocol; 1 when it did.
    int LockProtocolFor(DWORD ms);
    // Waits (handling sent messages) until no download thread is left, at most DOWNLOAD_WAIT_MS:
    // 1 when every one ended.
    int WaitDownloads();
    // The bound of the waits for the gate and for the download threads (DOWNLOAD_WAIT_MS unless
    // a test shortens it).
    void SetWaitBound(DWORD ms) { m_dwWaitBoundMs.store(ms); }
    // Waits for the handle at most ms milliseconds, answering meanwhile the messages that other
    // threads send to this thread's windows; WaitForSingleObject's answer. Without a handle it
    // waits the whole time (WAIT_TIMEOUT).
    static DWORD WaitAnswering(HANDLE handle, DWORD ms);
    // The same for any of count handles (WaitForMultipleObjects's answer, bWaitAll FALSE).
    static DWORD WaitAnswering(DWORD count, const HANDLE* handles, DWORD ms);

    // The reader thread; started by the constructor, stopped by StopReader or the destructor. 1
    // when the thread ended within its bound.
    int StopReader();
    // Waits for the download threads and stops the reader, each within its bound: 1 when every
    // thread ended, so that the sender may be deleted; 0 when one still runs on it.
    int Shutdown();

private:
    struct DownloadArgs;
    static DWORD WINAPI DownloadThread(void* args);
    int Transfer(const DspContext* source, uint16_t opCode, int partial, PFN_DOWNLOAD_PROGRESS progress, void* user);

    CHidReader m_Reader;
    std::vector<HANDLE> m_Downloads;  // UI thread: download threads not yet seen to end
    std::atomic<LONG> m_nBusy;        // transfers being packed or sent, and downloads started
    std::atomic<LONG> m_bFailed;      // a transfer failed since the last TakeFailure
    CProtocol* m_pProtocol;
    IPackData* m_pPacker;
    CKxVuMeters* m_pVuMeters;
    HANDLE m_hGate;  // a mutex, so the UI thread can wait for it and answer messages
    std::atomic<DWORD> m_dwWaitBoundMs;
};

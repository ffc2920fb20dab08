#pragma once
// Base of the card protocol classes: owns the card's HID handles, the list of requests waiting for
// an answer, the request-and-wait loop with its time-outs and retries, and the dispatch of every
// received report.
//
// Answers are told apart only by their command byte (the card need not echo anything of the
// request), so requests are serialised: one request at a time is on the wire (m_csRequest).
// A request that ends with some of its writes unanswered leaves those answers owed; the next
// request of the same command first waits (bounded) until they came or are given up, so a late
// answer is never taken for the next request.
//
// Threads: requests come from the UI thread, the sending thread and download threads; the HID
// reader thread (CHidReader) runs OnReceive and never sends a request. The pending list and the
// owed answers are guarded by m_csPending. Each request waits on its own event and owns its
// answer buffer; the write buffer is guarded in CHidBase. A request of the UI thread (once the
// connection serves it, SetUiThread) waits at most UI_REQUEST_MS in all, for the request lock,
// owed answers, its writes and its tries together, answering sent messages; it waits for
// another thread's request only so long that a fair try is left. A card that let such a request
// go wholly unanswered after at least one try of a fair time (a write it did not take counts)
// has stopped answering: its requests are aborted and its owner is asked to disconnect it and
// say so. A card is never taken as silent on a try cut short by the bound.
#include <atomic>
#include <cstdint>
#include <windows.h>

#include "CArray.h"
#include "CString.h"
#include "DorvaneExport.h"
#include "HidBase.h"

struct DevDesc;
struct LinkDataCount;
struct PackData;
class SonaferDealEntry;
class CDeviceManager;

// One request waiting for its answer.
struct RecvObject {
    int32_t nId;       // request number (first 1)
    int32_t nExpect;   // expected answer command, request command + 1 (0..255)
    HANDLE hEvent;     // the request's own auto-reset event, set when its answer arrived
    uint8_t* pReply;   // the caller's 64-byte answer buffer (40 bytes are written)
    int32_t nSpare;
    int32_t nArrived;  // answers that reached this request (valid or not)
    int32_t bAnswered; // a valid answer was copied into pReply
};

// Progress of a download: (records in all, records sent, user data).
typedef void (*PFN_DOWNLOAD_PROGRESS)(int total, int done, void* user);

class DORVANE_API CProtocol {
public:
    enum { PAYLOAD = 40, REPLY_BUF = 64 };

    CProtocol();
    virtual ~CProtocol();
    virtual int OpenCard(uint16_t vid, uint16_t pid) = 0;
    // Runs on a thread of its own during a connect (CHandshakeThread): it reaches nothing of the
    // owner's that the UI thread uses.
    virtual int Handshake(int mode);
    // UI thread, after a handshake that succeeded: what the handshake found goes to the owner's
    // objects (the connected record, the microphone plug-in), which are the UI thread's.
    virtual void OnHandshakeDone();
    // Ends the reading and closes the device once the reader let go (bounded): 0 when the reader
    // is still inside a read, and the object must then not be deleted.
    virtual int CloseCard();
    virtual int SwitchRackMode(int mode, int b, int c);
    virtual void FillResourceTotals(DevDesc* rec, LinkDataCount* totals) = 0;
    virtual int CanLoadASIO(char* name);
    virtual int StartASIO(SonaferDealEntry* engine);
    virtual int HasASIO();
    virtual int DownloadRecords(CArray<PackData>* records, PFN_DOWNLOAD_PROGRESS progress, void* user) = 0;
    virtual int WriteReport(const uint8_t* payload, int length);
    virtual int AfterDownload(int partial);
    virtual HWND FindRackWindow();
    virtual void SetKnobValues(int* ids, float* values, int n);
    virtual int SetMicType(int type, int reserved);
    virtual int GetDeviceInfo(uint32_t kind, void* out, int length, uint32_t a, long b) = 0;
    virtual int DoAction(uint16_t kind, uintptr_t a, long b);  // a: a value, or a pointer (wide on x86_64)
    virtual int GetSessionKey(uint8_t* out, int capacity);
    virtual void GetBatchLimits(int* registers, int* triWords) = 0;
    virtual int OnUnsolicited(const uint8_t* report);
    virtual int ScramblePayload(uint8_t* from4, int length);
    virtual void OnReceive(const uint8_t* report);
    virtual int CheckReply(const uint8_t* report, int expected, int length);

    // Opens the card's HID path (after OpenCard) and lets the reader serve this object.
    int OpenHid(const wchar_t* path);
    // Sends the 40-byte request and waits for its answer: up to `tries` writes, each waited for
    // at most timeoutMs; a write that fails is tried again. 1 with the answer in reply (64 bytes,
    // 40 written), else 0.
    int Request(const uint8_t* request, uint8_t* reply, int tries, int timeoutMs);

    // Sends download records one by one (each with its own request and wait); 0 at once when the
    // card is not open. With readyTimeoutMs > 0, asks the card whether it is ready (command 18,
    // up to 3 tries) before each header of a further full-send pass. 1 when all went.
    int SendRecords(CArray<PackData>* records, PFN_DOWNLOAD_PROGRESS progress, void* user, int tries, int timeoutMs,
                    int readyTimeoutMs);

    // The bulk write of a firmware image (action 1), telling after each block the card took:
    // (blocks in all, blocks taken, user), on the calling thread. An image is some two thousand
    // exchanges: minutes on a slow card, during which whoever waits for the write sees it move.
    int WriteImage(const uint8_t* data, long length, PFN_DOWNLOAD_PROGRESS progress, void* user);

    // Ends the requests now waiting and fails every later one, without re-opening the card: the
    // connection is going away. Any thread.
    void AbortRequests();
    int IsAborted() const { return m_bAborted.load(); }

    enum { UI_REQUEST_MS = 1500 };
    void SetOwner(CDeviceManager* owner) { m_pOwner = owner; }
    // The thread whose requests are bounded by UI_REQUEST_MS (0: none); set once connected.
    void SetUiThread(DWORD threadId) { m_dwUiThread = threadId; }
    CDeviceManager* GetOwner() const { return m_pOwner; }
    CHidBase& GetHid() { return m_Hid; }
    int IsReading() const { return m_bReading.load(); }
    int IsQuietSend() const { return m_bQuietSend; }
    uint16_t GetVID() const { return m_wVID; }
    uint16_t GetPID() const { return m_wPID; }

    // The HID reader's hand-over (CHidReader): TakeByReader is 0 once the object is closing;
    // LeftByReader signals CloseCard that the reader let go. WaitTakenByReader waits until the
    // reader took the object up (1), or at most ms (0).
    int TakeByReader();
    void LeftByReader();
    int WaitTakenByReader(DWORD ms);
    // The reader's thread while it holds the object, else 0.
    DWORD GetReaderThreadId() const { return m_dwReaderThread.load(); }

protected:
    // Keeps every other thread's request off the wire until ReleaseRequestLock, for a run of
    // requests that must reach the card with nothing between them (this thread's requests enter
    // meanwhile); waits as a request of this thread would. false when the connection is aborted or
    // the UI thread's bound passed.
    bool HoldRequestLock();
    void ReleaseRequestLock();
    // A bulk write's block went to the card: tells WriteImage's caller.
    void NoteBulkProgress(int total, int done) const;

    CDeviceManager* m_pOwner;
    CHidBase m_Hid;
    CArray<RecvObject> m_Pending;
    CRITICAL_SECTION m_csPending;
    int m_nNextId;
    HANDLE m_hReaderStopped;
    HANDLE m_hReaderTook;  // manual-reset, set when the reader takes the object up
    std::atomic<LONG> m_bReading;
    int m_bQuietSend;
    uint16_t m_wVID;
    uint16_t m_wPID;
    CString m_strPath;
    int m_nInPayload;
    int m_nOutPayload;

private:
    int AskReady(int timeoutMs);

    enum { READER_FREE = 0, READER_HELD = 1, READER_CLOSING = 2, MAX_STALE = 8 };

    // Answers still owed by an earlier request: the next `nOwed` reports with its command that
    // arrive before dwUntil are the late answers of its writes.
    struct StaleAnswer {
        int32_t nExpect;
        int32_t nOwed;
        DWORD dwUntil;
    };

    int AddPending(const uint8_t* request, uint8_t* reply, HANDLE hEvent);
    // Removes the request; *arrived: the answers of its command that came for it, valid or not.
    int FinishPending(int id, int writes, DWORD lateMs, int* arrived);
    void DeclareSilent();
    StaleAnswer& FreeStaleSlot();
    // Waits until no answer of this command is owed any more (arrived or given up): false on
    // abort or when boundMs passed first (INFINITE: no bound but the owed answers' own).
    bool WaitForOwedAnswers(int expect, DWORD boundMs, bool ui);
    // One request's bound: the UI thread's deadline, each try's time-out and the least time a
    // try needs to count as one the card had.
    struct TryBound {
        bool ui;
        DWORD deadline;
        DWORD tryMs;
        DWORD fairMs;
    };
    int RequestHeld(const uint8_t* request, uint8_t* reply, int tries, const TryBound& bound, bool* silent);
    bool IsUiThread() const { return m_dwUiThread != 0 && GetCurrentThreadId() == m_dwUiThread; }
    // The time left until the owed answers of this command are given up; 0 when none are owed.
    DWORD OwedFor(int expect);
    bool TakeStale(const uint8_t* report);
    bool TakeByPending(const uint8_t* report);
    void DispatchUnclaimed(const uint8_t* report);

    StaleAnswer m_Stale[MAX_STALE];
    bool EnterRequest(DWORD waitMs, bool ui);
    static DWORD WaitRequest(DWORD count, const HANDLE* handles, DWORD waitMs, bool ui);
    HANDLE m_hRequestLock;  // mutex, held for the whole of one request
    DWORD m_dwUiThread;
    bool m_bInUiRequest;   // UI thread only: inside a request, whose bound ends at m_dwUiDeadline
    DWORD m_dwUiDeadline;
    HANDLE m_hOwedArrived;  // auto-reset, set by the reader when it took an owed answer
    HANDLE m_hAbort;  // manual-reset, set by AbortRequests
    std::atomic<LONG> m_bAborted;
    int m_nStaleNext;
    std::atomic<LONG> m_nReaderState;
    std::atomic<DWORD> m_dwReaderThread;   // written by the reader, read by the closing thread
    // WriteImage's caller, for the span of its write (the writing thread's).
    PFN_DOWNLOAD_PROGRESS m_pfnBulkProgress;
    void* m_pBulkUser;
};

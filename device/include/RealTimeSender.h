#pragma once
// The real-time sender: turns a burst of edits of the hardware graph into one transfer. Send only
// marks what is to go and re-arms a 200 ms timer of the calling (UI) thread; when the timer fires
// the program is copied and the sending thread compares the copy with the one it sent last and
// downloads only the registers and tri-words that changed (or everything, when asked, after a
// failure or when the lists changed shape) through CEffectSender. It reports to the KX view with
// message 1034.
//
// Threads: Send, the timer procedure, SendAllNextTime, NotSendAllHappen, CleanData and the
// queries run on the UI thread; the transfers run on the sending thread. The program is handed
// over, not shared: the timer procedure copies the DspContext's lists on the UI thread (the only
// thread that rebuilds them), and only while the compiler is not relinking, into m_HandOff; the
// sending thread takes that copy under m_csData, which also guards the two snapshots. Edits made
// while a transfer runs re-arm the timer as usual and go out right after it. Nothing the sending
// thread does touches windows other than by message: it sends 1034 to the view (the UI thread
// answers it, also while it waits in LockProtocol or Stop), and it posts the message box of a
// failed transfer, the knob and microphone write and a disconnect to the manager's UI window.
// The debounce timer belongs to a message-only window of the sender's own, created on the thread
// of the first Send, so each sender's timer reaches that sender and no other.
// Ownership: embedded in the device manager; owns the timer window; borrows the manager, the
// CEffectSender, the connected card's protocol object and the DspContext of the last Send.
#include <atomic>
#include <cstdint>
#include <windows.h>

#include "DorvaneExport.h"
#include "DspContext.h"

class CDeviceManager;
class CEffectSender;
class CProtocol;
struct DevDesc;

class DORVANE_API CRealTimeSender {
public:
    enum { DEBOUNCE_MS = 200, RELINK_WAIT_MS = 300, BUSY_NOTICE_ABOVE = 100, SENDING_TEXT = 428, FAILED_TEXT = 429 };
    enum { STOP_WAIT_MS = 60000 };

    explicit CRealTimeSender(CDeviceManager* manager);
    ~CRealTimeSender();
    CRealTimeSender(const CRealTimeSender&) = delete;
    CRealTimeSender& operator=(const CRealTimeSender&) = delete;

    // Takes the download driver, creates the wake event and starts the sending thread.
    int Init(CEffectSender* effectSender);
    // Ends the sending thread and waits for it (its transfer finishes first), at most
    // STOP_WAIT_MS: 1 when it ended; 0 when it still runs, and what it uses must then stay.
    int Stop();
    // Shortens Stop's bound (tests).
    void SetStopBound(DWORD ms) { m_dwStopBoundMs = ms; }

    void Send(DspContext* context, int sendAll);
    // The timer's procedure: finds its sender through the timer's window.
    static void CALLBACK TimerProc(HWND hWnd, UINT msg, UINT_PTR id, DWORD time);
    static DWORD WINAPI SendingThread(void* self);
    // Progress of a transfer; user is the sender.
    static void SendingCallback(int total, int done, void* user);

    int IsSending() const;
    // Nothing armed, handed over or being sent.
    int IsIdle() const;
    // A transfer runs or a program handed over waits for the sending thread: once neither holds,
    // only the UI thread's debounce timer starts another transfer.
    int IsTransferUnderWay() const;
    int IsInSendingThread() const { return m_bInSendingThread.load(); }
    int IsConnectDevice() const;
    int ConnectDevice(const DevDesc& rec);
    void CleanData();
    void EnableOperation(int enable);
    int CompareDevicePath(const wchar_t* path) const;
    void SendAllNextTime() { m_bSendAllNextTime.store(1); }
    int IsSendAllNextTime() const { return m_bSendAllNextTime.load(); }
    void NotSendAllHappen() { m_bNotSendAllHappened.store(1); }
    int IsNotSendAllHappened() const { return m_bNotSendAllHappened.load(); }
    // The connected card's protocol object (null: not connected), with its type and whether it
    // wants quiet transfers, read here once so that the sending thread never asks the object.
    void SetController(CProtocol* controller, uint16_t protocolType);
    CProtocol* GetController() const { return m_pController.load(); }

    DspContext m_Diff;     // what the next transfer sends (sending thread)
    DspContext m_Snap[2];  // the last two copies; m_bSendAll is each one's send-all flag
    int m_nCur;            // the newest copy
    std::atomic<LONG> m_bRunning;
    std::atomic<LONG> m_bSending;
    std::atomic<LONG> m_bSendFailed;
    std::atomic<LONG> m_bInSendingThread;
    std::atomic<LONG> m_bSendAllNextTime;
    std::atomic<LONG> m_bNotSendAllHappened;
    CDeviceManager* m_pManager;
    CEffectSender* m_pEffectSender;
    std::atomic<CProtocol*> m_pController;
    HANDLE m_hWake;
    UINT_PTR m_nTimer;     // the armed timer's id (a new one each time it is armed), 0 for none
    DspContext* m_pContext;

private:
    void OnTimer();
    void HandOff();
    void Run();
    void RunTransfer();
    // Takes the handed-over copy into the next snapshot and builds m_Diff; the changed entries,
    // or -1 when nothing was handed over.
    int TakeHandOff(int* partial);
    void CopyDspData();
    int GetDifferentDspData();
    void ClearSnapshotSendAll();
    void Notify(int code, LPARAM lParam = 0) const;
    void Arm(UINT ms);
    bool CreateTimerWindow();
    void DestroyTimerWindow();

    DspContext m_HandOff;         // the program copied by the timer procedure; m_bSendAll collects sendAll
    std::atomic<int> m_bHandOff;  // m_HandOff holds a copy not yet taken (written under m_csData)
    std::atomic<LONG> m_bQuiet;   // the controller's m_bQuietSend
    std::atomic<LONG> m_nProtocolType;
    HWND m_hTimerWnd;             // message-only; its user data is this sender
    UINT_PTR m_nLastTimerId;
    HANDLE m_hThread;
    bool m_bStopGaveUp;           // UI thread: a Stop waited its bound for the thread in vain
    DWORD m_dwStopBoundMs;        // UI thread: Stop's bound, STOP_WAIT_MS unless a test shortens it
    CRITICAL_SECTION m_csData;    // m_HandOff, m_bHandOff, m_Snap, m_nCur
};

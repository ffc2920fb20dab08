#pragma once
// The device library's facade: finds the card among the known devices, connects it through the
// protocol object of its type, starts its ASIO path on engine 0, switches the rack mode, forwards
// device queries and actions, downloads the DSP program, and reports its state to the KX view
// window with message 1034.
//
// Threads: the UI thread calls every method. The HID reader thread (in CEffectSender) serves the
// connected protocol object; the real-time sender's thread and download threads send programs.
// Work those threads need done on the UI thread (a failed transfer's message box, the knob and
// microphone write after a transfer, a disconnect after a failed transfer, knob reports) reaches
// it through PostToUi and the manager's own message-only window, made on the constructing thread.
// A connect's handshake runs on a short-lived thread of its own (CHandshakeThread) while the UI
// thread waits for it answering sent messages and painting, so a card that does not answer
// never holds the window. Every wait of the UI thread on the card (the connect's, a request's, the
// gate's) answers sent messages, and a connect's boxes run a message loop: whatever runs there
// finds the work under way (IsChanging). A disconnect it asks for (a removal or resume notice, a
// close, the end of the session) is done once the outermost work has returned, a connect it asks
// for is refused, and nothing goes to a card whose connect has not got past its handshake.
// Ownership: owns both device lists, the connected record, the protocol object, the download
// driver, the VU meters and the embedded real-time sender; borrows the view window, the hardware
// graph's plug-in list, the DspContext and engine 0.
#include <atomic>
#include <cstdint>
#include <windows.h>

#include "DeviceFile.h"
#include "DeviceList.h"
#include "DorvaneExport.h"
#include "Protocol.h"
#include "RealTimeSender.h"

class CEffectSender;
class CHandshakeThread;
class CKxVuMeters;
class CProtocol;
class CPlugInList;
class CSmpEffect;
class SonaferDealEntry;
struct DspContext;

// Message 1034 (WM_USER+10) to the view window; wParam:
enum {
    DS_BUSY_BEGIN = 0,
    DS_BUSY_END = 1,
    DS_PROGRESS = 2,
    DS_STATUS_TEXT = 3,
    DS_ENABLE_UI = 5,
    DS_DISCONNECTED_ON_REQUEST = 7,
    DS_DISCONNECTED_AFTER_SEND = 8,
    DS_CONNECTED = 9,
};
#define WM_DEVICE_STATE (WM_USER + 10)
#define WM_RACK_MODE (WM_USER + 110)
#define ID_MIC_PLUGIN_RENAMED 43475

class DORVANE_API CDeviceManager {
public:
    // Messages of the manager's UI window, posted by the other threads through PostToUi.
    enum UiPost {
        UI_SEND_FAILED = WM_APP + 1,     // show text 429
        UI_DISCONNECT_AFTER_SEND,        // disconnect, then tell the view (code 8, lParam as posted)
        UI_WRITE_DEVICE,                 // knob and microphone state to the card
        UI_KNOB_REPORT,                  // wParam: knob bytes 17 and 18 (low, high word); lParam: byte 22
    };
    // lParam of UI_DISCONNECT_AFTER_SEND and of code 8 when the card, still plugged, stopped
    // answering: connecting it again at once would only wait out its handshake.
    enum { GONE_SILENT = 1 };

    CDeviceManager();
    // Ends the threads through EndThreads and frees what they used, apart from what a thread
    // that did not end still uses.
    ~CDeviceManager();
    CDeviceManager(const CDeviceManager&) = delete;
    CDeviceManager& operator=(const CDeviceManager&) = delete;

    void Init(HWND hView, CPlugInList* plugins, DspContext* context, SonaferDealEntry* engine);
    int DetectDevice();
    int IsConnectDevice() const { return m_pProtocol != nullptr; }
    // Connect and disconnect wait for the protocol gate and answer sent messages meanwhile (a
    // removal notice among them). What such a message asks is kept apart from the work under
    // way: a disconnect is done once that work has ended (a connect under way stops at its next
    // step, and the card's requests are cut short), a connect is refused (0). A connect whose card
    // was disconnected so answers 0, and so does one whose card another program marks for a
    // firmware write (CCardWriteMark).
    int ConnectDevice(const DevDesc& rec, int kxView);
    void DisconnectDevice();
    // The end of the program or of the session: the card back in KX mode (SwitchRackMode 1, 0, 2),
    // then disconnected. Inside a connect's handshake it lets the handshake end first (within the
    // handshake's bound), so that nothing goes out before the card's session exists; the connect
    // then stops. Inside a request of the UI thread the mode waits for that request and the
    // disconnect follows it; inside other work the mode goes at once and the disconnect follows
    // that work.
    void LeaveInKxMode();
    // The card in KX mode as above, still connected (a session's end met under a box or a wait,
    // whose disconnect waits for the loop to end).
    void PutInKxMode();
    // Changes with every protocol object a connect opens: what another thread asks for "the"
    // connection names the one it meant (any thread).
    int GetConnectionSerial() const { return m_nConnection.load(); }
    // UI thread: 1 while a connect, a disconnect, an image write or a request of the UI thread to
    // the card is under way; what the messages answered meanwhile ask of the card, the project or
    // the window waits for its end.
    int IsChanging() const { return m_nChanging + m_nRequests > 0 ? 1 : 0; }
    // UI thread: lends the connected card's protocol object to a firmware image that another
    // thread writes (null without a card, or while a connect or disconnect is under way). Until
    // EndImageWrite the object stays the writer's: a connect is refused and a disconnect is done
    // by EndImageWrite. IsWritingImage (any thread) answers 1 meanwhile.
    CProtocol* BeginImageWrite();
    void EndImageWrite();
    int IsWritingImage() const { return m_bWritingImage.load(); }
    int WantDisconnect();
    int IsWantDisconnect() const { return m_bWantDisconnect.load(); }
    int IsExistDevice(const DevDesc& rec) const;
    int GetDspType() const;

    int SwitchRackMode(int mode, int b, int c);
    int DoAction(uint16_t kind, uintptr_t a, long b);
    int GetDeviceInfo(uint32_t kind, void* out, int length, uint32_t a, long b);
    int CanLoadASIO(char* driverName);
    int HasASIO();
    int SaveMicTypeToDevice(uint32_t type, uint32_t reserved);
    int UpdateMicType(uint8_t type, CSmpEffect* effect);
    void UpdateMicPluginShowName(CSmpEffect* effect, int index);

    int BeginPlaybackTest(const wchar_t* namePart);
    int BeginRecordTest(const wchar_t* namePart);
    void EndPlaybackTest();
    void EndRecordTest();

    // Knob and microphone state to the card; UI thread (after each transfer of the sending thread).
    void WriteDevice();
    // Starts a download of the whole DspContext (operation code 4) on a download thread; progress
    // is called there after each record (records in all, records sent, user), and with (0, 0,
    // user) when the download failed. 0 when not connected.
    int SaveEffectToDevice(PFN_DOWNLOAD_PROGRESS progress, void* user);
    uint8_t GetRegShortValue(uint16_t address) const;
    int VuMeterAddPlugin(CSmpEffect* effect);
    int VuMeterRemovePlugin(CSmpEffect* effect);

    int OnRecvData(void* report);
    void ProcessOutRam();
    void SetDefaultTotalCount();
    int IsDeviceResoureEnoughForCurrnetUsed(const DevDesc& rec) const;
    void SetRefDevControllerObj(CProtocol* protocol);
    void ClearupRefDevControllerObj();
    void ShowDeviceManageDlg() {}
#ifdef QX47_COMPACT
    void OnDeviceKnobChange(float a, float b, float c);
#endif

    // UI thread, at the end: disconnects, then ends the sending thread, the download threads and
    // the reader, each waited for within its bound (answering sent messages). 1 when all ended;
    // 0 when one still runs: it uses this manager, so the owner must leave it to the process
    // (and what it borrows) instead of deleting it. Later calls answer the same.
    int EndThreads();

    // Any thread: has the manager's UI window run the work (UiPost) on the UI thread.
    void PostToUi(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // The protocol object while connected (borrowed; null when not connected).
    CProtocol* GetProtocol() const { return m_pProtocol; }

    CDeviceList m_KnownDevices;
    CDeviceList m_DetectedDevices;
    DevDesc m_CurDevice;
    CProtocol* m_pProtocol;
    CRealTimeSender m_RealTimeSender;
    HWND m_hWnd;
    CPlugInList* m_pPlugInList;
    DspContext* m_pDspContext;
    SonaferDealEntry* m_pEngine;
    std::atomic<int> m_bWantDisconnect;   // set by the UI thread, read by the sending thread
    int m_nRackMode;
#ifdef QX47_COMPACT
    float m_fLastKnob8012;
    float m_fLastKnob8014;
#endif
    HANDLE m_hWaveOut;
    HANDLE m_hWaveIn;
    CDeviceFile* m_pDeviceFile;
    CEffectSender* m_pEffectSender;
    CKxVuMeters* m_pVuMeters;

private:
    class CUiWork;
    int ConnectNow(const DevDesc& record, int kxView);
    // A disconnect was asked during the connect under way: it goes no further.
    bool ConnectCalledOff() const { return m_bDisconnectDeferred != 0; }
    // The protocol object for a request of the UI thread: null while not connected and while the
    // connect under way has not finished its handshake.
    CProtocol* CardForRequests() const { return m_bHalfBuilt ? nullptr : m_pProtocol; }
    void OnHandshakeDone();
    void DisconnectNow();
    bool RunDeferredDisconnect();
    int HandshakeArgument(int kxView) const;
    bool Handshake(int mode);
    int OpenProtocol(const DevDesc& rec);
    int TakeKnownRecord(const DevDesc& rec);
    void StartAsioPath(int handshakeArg);
    void ClearDeviceTables();
    void Notify(int code);
    void PrepareTransfers();
    bool TakeProtocolAway();
    void CutEffect(CSmpEffect* effect);
    void WriteKnobsAndMic();
    void MicToCard(CSmpEffect* effect);
    void OnKnobReport(uint8_t knob8012, uint8_t knob8014, uint8_t extra);
    void OnSendFailed();
    static LRESULT CALLBACK UiWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hUiWnd;  // message-only window of the constructing (UI) thread
    int m_nChanging;                   // connects, disconnects and image writes under way (UI thread)
    int m_nRequests;                   // the UI thread's calls that reach the card, under way
    int m_bDisconnectDeferred;         // asked while work was under way
    int m_bKxModeDeferred;             // the end's KX mode, asked inside a request of the UI thread
    bool m_bHalfBuilt;                 // a connect under way has not finished its handshake
    CHandshakeThread* m_pHandshake;    // the handshake of the connect under way, while it is waited for
    std::atomic<int> m_nConnection;    // serial of the protocol object last opened
    std::atomic<int> m_bWritingImage;  // between BeginImageWrite and EndImageWrite
    bool m_bProtocolInUse;             // a handshake thread that did not end still uses m_pProtocol
    int m_nThreadsEnded;               // EndThreads' answer, -1 before it was asked (UI thread)
};

#pragma once
// One firmware update of the card from start to end: the server addresses, the one attached card
// and its versions, the server index and the newest firmware for this hardware, the package
// (checked against the index's digest, unpacked into memory), its step list, and the write of the
// matching steps with a restart and a version check after each.
//
// The dialog calls the short steps on the UI thread and starts the ones that wait (the card's
// check, the fetches, the write) with StartWorker; the workers report only by posting
// WM_FW_STAGE_DONE (once per worker, whatever ends it) and WM_FW_STEP to the target window, which
// the dialog sets and clears through SetTargetWindow: once that returns, no message goes to a
// window it replaced. Only one worker runs at a time.
//
// Ownership: the creator deletes the manager once IsBusy answers false; the destructor cancels
// and waits for a worker that still runs (its waits are bounded by the download and card
// time-outs). A program's end waits for a busy worker as long as its progress count moves on
// (CUpgradeEndWait). The device is borrowed. The index, the package and the step files are the
// manager's.
#include "QxMfc.h"

#include <atomic>
#include <cstdint>

#include "FirmwareDevice.h"
#include "HttpDownLoad.h"

#define WM_FW_STAGE_DONE (WM_USER + 1)
#define WM_FW_STEP (WM_USER + 2)

struct FIRMWARE_STEP {
    wchar_t szVersion[16];
    wchar_t szFile[128];
    wchar_t szNeedVersion[16];
    BYTE* pData;
    int nSize;
};

class CFirmwareUpgradeManager {
public:
    enum { MAX_URLS = 5, URL_CHARS = 260, MAX_STEPS = 10, ERROR_CHARS = 512 };
    // STAGE_DEVICE: the card's check before anything is fetched (its versions, read off the UI
    // thread since the card needs a pause to report them).
    enum EStage { STAGE_INDEX = 1, STAGE_PACKAGE = 2, STAGE_WRITE = 3, STAGE_DEVICE = 4 };
    // The longest unpacked entry taken from a package; a larger one is refused unread.
    static const unsigned kMaxEntryBytes = 16u << 20;
    // The largest server index and package fetched: a server announcing more is refused before
    // anything is allocated for it (an index is a few lines; a package holds at most ten images of
    // at most 64 KB each, and its step list).
    static const int kMaxIndexBytes = 1 << 20;
    static const int kMaxPackageBytes = 4 << 20;

    // How long a program's end waits for a worker whose progress count has not moved: longer than
    // the longest step between two counts (one block's tries, a restart wait, a reconnect; a
    // fetch or download stops at its next read once cancelled). A write of many images, or of
    // one image on a slow card, is waited for as long as it moves on.
    static const DWORD kEndWaitMs = 180000;
    // The longest one fetch (the index or the package) may take, whatever the server's pace.
    static const DWORD kFetchBoundMs = 60000;

    CFirmwareUpgradeManager();
    ~CFirmwareUpgradeManager();

    // The difference of the first of four dotted fields that differs (a minus b), 0 when equal;
    // -2 when either text is missing.
    static int CompareVersion(const wchar_t* a, const wchar_t* b);
    // A letter and a version: E equal, G the version is greater, L smaller; anything else never.
    static bool RequirementMatches(const wchar_t* requirement, const wchar_t* version);

    int InitTask(IFirmwareDevice* pDevice, const wchar_t* pszUrlFile);
    int LoadServerUrls();
    int OpenSingleDevice();
    // factoryReset sends the mode-2 command first: only the write stage asks for it, after the
    // user confirmed.
    int ReadVersions(bool factoryReset);
    void CloseDevice();
    // Opens the only card, reads its versions (no mode command) and closes it again; the body of
    // the STAGE_DEVICE worker.
    int CheckDevice();
    int ParseServerIndex();
    int UnpackPackage();
    int ParseSteps(const char* pszXml);
    int WriteFirmware();
    // The bodies of the index and package workers, run on the worker's thread.
    int FetchIndex();
    int DownloadPackage();

    // Marks the manager busy and starts the worker of the stage; a worker that cannot start
    // posts its failed stage at once.
    void StartWorker(EStage stage);
    bool IsBusy() const { return m_bBusy.load() != 0; }
    // A count that moves on with every step of the worker (each block of an image, image attempt,
    // restart wait, reconnect and version read); any thread.
    LONG GetProgress() const { return m_nProgress.load(); }
    // The window the workers post to (null: none); any thread.
    void SetTargetWindow(HWND hWnd);
    HWND GetTargetWindow() const;
    // Frees the step files and forgets the steps.
    void ClearSteps();

    HANDLE m_hMutex;
    IFirmwareDevice* m_pDevice;
    wchar_t m_szError[ERROR_CHARS];
    wchar_t m_szUrlFile[URL_CHARS];
    wchar_t m_szUrls[MAX_URLS][URL_CHARS];
    int m_nUrlCount;
    wchar_t m_szNeedHardwareVer[16];
    int m_nStepCount;
    int m_nCurStep;
    std::atomic<LONG> m_bBusy;
    CHttpDownLoad m_download;
    BYTE* m_pIndexData;
    BYTE* m_pPackage;
    int m_nPackageSize;
    wchar_t m_szFirmwareVer[24];
    wchar_t m_szHardwareVer[24];
    wchar_t m_szNewestVer[16];
    wchar_t m_szFirmwareUrl[URL_CHARS];
    wchar_t m_szFirmwareMd5[48];
    FIRMWARE_STEP m_steps[MAX_STEPS];
    std::atomic<LONG> m_bCancel;
    std::atomic<LONG> m_bConnecting;

private:
    // The index fetch, the package download or the write, as m_nWorkerStage says.
    static UINT AFX_CDECL WorkerThread(LPVOID pParam);

    // Sizes, allocates (length + 1, zeroed) and downloads one resource of at most nMaxBytes; the
    // buffer and its length, or null. A failed size query leaves sizeFailure in m_szError (with
    // none, m_szError as it was), a failed allocation allocFailure (also for a resource announced
    // longer than nMaxBytes), a failed download the downloader's text as it is, empty or not.
    // *pbNoMemory, when given, says whether it was the allocation that failed.
    BYTE* Fetch(const wchar_t* pszUrl, int nMaxBytes, int* pnLength, const wchar_t* pszSizeFailure,
                const wchar_t* pszAllocFailure, bool* pbNoMemory = nullptr);
    bool PackageMatchesDigest() const;
    int WriteStep(int nStep);
    int Reconnect(int nStep);
    void Post(UINT message, WPARAM wParam, LPARAM lParam) const;
    // One step more, told to whoever waits for the card's mark too.
    void Progressed();
    // The device's word that a block of an image went to the card (user: the manager).
    static void BlockWritten(int total, int done, void* user);
    void SetError(const wchar_t* pszText);
    void SetErrorPrefixed(const wchar_t* pszPrefix);
    void FreeSteps();
    void WaitForWorker();

    mutable CCriticalSection m_csWnd;  // m_hWnd, held while a message is posted to it
    HWND m_hWnd;
    EStage m_nWorkerStage;  // set by StartWorker before the worker starts
    HANDLE m_hWorker;       // the last worker's thread, for the destructor
    std::atomic<LONG> m_nProgress;

    CFirmwareUpgradeManager(const CFirmwareUpgradeManager&) = delete;
    CFirmwareUpgradeManager& operator=(const CFirmwareUpgradeManager&) = delete;
};

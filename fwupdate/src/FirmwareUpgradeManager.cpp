/*
 * Upgrades the firmware of one attached card in four stages: check the card, fetch the server's
 * index, download the package, write its images. StartWorker runs one stage on a thread, and
 * WorkerThread posts WM_FW_STAGE_DONE with the outcome; the stages do not start one another. They
 * hand results on through members: CheckDevice reads the card's versions, ParseServerIndex uses
 * them to choose a package, ParseSteps checks the package against that choice, and WriteFirmware
 * applies the steps that fit. InitTask and LoadServerUrls have to come before the index is
 * fetched. Failures return 0, usually with a text for the user in m_szError.
 */
#include "FirmwareUpgradeManager.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "Markup.h"
#include "Md5Digest.h"
#include "UpgradeClock.h"
#include "UpgradeUrl.h"
#include "ZipMemoryReader.h"

namespace {

const wchar_t kNoDeviceList[] = L"无效的设备管理对象";
const wchar_t kNoDevice[] = L"未检测到设备";
const wchar_t kManyDevices[] = L"检测到多个设备，固件升级时只能连接一个设备";
const wchar_t kOpenFailed[] = L"连接设备失败";
const wchar_t kNoFirmwareVer[] = L"获取固件版本失败";
const wchar_t kNoHardwareVer[] = L"获取硬件版本失败";
const wchar_t kIndexAllocFailed[] = L"分配内存失败";
const wchar_t kAllocFailed[] = L"内存分配失败";
const wchar_t kDownloadFailed[] = L"下载固件失败";
const wchar_t kNoIndex[] = L"获取服务器的Ugprade.xml失败";
const wchar_t kNoUpgradeNode[] = L"解析Ugprade.xml失败：未找到<Upgrade>节点";
const wchar_t kNoFirmwareUpgradeNode[] = L"解析Ugprade.xml失败：未找到<FirmwareUpgrade>节点";
const wchar_t kNoNewestNode[] = L"解析Ugprade.xml失败：未找到<NewestVersion>节点";
const wchar_t kNoHardwaresNode[] = L"解析Ugprade.xml失败：未找到<Hardwares>节点";
const wchar_t kNoHardwareReq[] = L"解析Ugprade.xml失败：未找到硬件版本号";
const wchar_t kBadHardwareReq[] = L"解析Ugprade.xml失败：无效的硬件版本号";
const wchar_t kNoFirmwareUrl[] = L"解析Ugprade.xml失败：获取固件URL失败";
const wchar_t kNoFirmwareMd5[] = L"解析Ugprade.xml失败：获取固件文件md5失败";
const wchar_t kZipOpenFailed[] = L"打开压缩文件失败";
const wchar_t kNoStepsXml[] = L"固件压缩包中未找到steps.xml";
const wchar_t kStepsXmlUnpack[] = L"解压缩steps.xml文件失败";
const wchar_t kNoStepFile[] = L"压缩包中未找到固件";
const wchar_t kStepUnpack[] = L"解压缩固件失败";
const wchar_t kNoInfoNode[] = L"解析steps.xml失败：未找到<FirmwareInfo>节点";
const wchar_t kNoVersionNode[] = L"解析steps.xml失败：未找到固件版本";
const wchar_t kBadVersion[] = L"解析steps.xml失败：固件版本无效";
const wchar_t kWrongVersion[] = L"解析steps.xml失败：固件版本不正确";
const wchar_t kNoStepsNode[] = L"解析steps.xml失败：未找到<Steps>节点";
const wchar_t kWrongHardware[] = L"解析steps.xml失败：硬件版本不正确";
const wchar_t kBadCount[] = L"解析steps.xml失败：Steps个数不正确";
// ParseSteps formats this one with the element name, such as Step2, so the %s has to stay.
const wchar_t kNoStepNode[] = L"解析steps.xml失败：未找到%s节点";
const wchar_t kBadNeedVersion[] = L"解析steps.xml失败：NeedVersion不正确";
const wchar_t kBadStepVersion[] = L"解析steps.xml失败：Version不正确";
const wchar_t kBadStepFile[] = L"解析steps.xml失败：File固件文件名不正确";
const wchar_t kCardChanged[] =
    L"当前设备的版本不同于之前检测到的设备，无法升级。请稍后再重新打开固件升级界面重新升级。";
// SetErrorPrefixed puts this in front of a cause that is already in m_szError; the longer texts
// below replace the error instead.
const wchar_t kUpgradeFailed[] = L"固件升级失败：";
const wchar_t kWriteFailed[] = L"固件升级失败：写入固件失败";
const wchar_t kUnexpectedVersion[] = L"固件升级失败：更新后的固件版本不是预期的版本";
const wchar_t kNothingMatched[] = L"没有进行固件更新，因为没有找到合适的固件";

const DWORD kBeforeWriteMs = 300;
const DWORD kStepStartMs = 500;
const DWORD kRetryMs = 500;
// Waited kRestartWaits times in a row, 3 x 3000 = 9000 ms nominally, so that progress is reported
// between the slices.
const DWORD kRestartWaitMs = 3000;
const int kRestartWaits = 3;
const int kAttempts = 3;
const DWORD kAfterModeMs = 500;
const DWORD kAfterInfoMs = 300;

// Trimmed copy into a field; false when the text does not fit (untrusted files are refused
// rather than cut).
bool CopyField(const CString& text, wchar_t* field, size_t chars)
{
    CString trimmed(text);
    trimmed.Trim();
    // The count of chars includes the terminator, so a field of 16 takes at most 15 characters;
    // trimming first keeps surrounding blanks from counting.
    if (static_cast<size_t>(trimmed.GetLength()) >= chars)
        return false;
    wcscpy(field, trimmed);
    return true;
}

CString Trimmed(const CString& text)
{
    CString t(text);
    t.Trim();
    return t;
}

CString FromAnsi(const char* text)
{
    // The length -1 makes the count include the terminator. ReleaseBuffer then finds the string's
    // length by that terminator.
    const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 0)
        return CString();
    CString out;
    MultiByteToWideChar(CP_ACP, 0, text, -1, out.GetBuffer(n), n);
    out.ReleaseBuffer();
    return out;
}

std::string ToUtf8(const wchar_t* text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
    // The conversion also wrote its terminator into the string; dropping it keeps size() equal to
    // the text length.
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

// The high four bits are the major number and the low four the minor: 0x15 gives "1.5" and 0x2A
// gives "2.10". Versions read from the card therefore have two parts without leading zeros, which
// matters wherever they are compared as text.
void FormatVersionByte(uint8_t value, wchar_t* out, size_t chars) { swprintf(out, chars, L"%d.%d", value >> 4, value & 0x0F); }

// Unpacks one entry into a new buffer of its size + 2 bytes, zeroed; null with the failure text.
BYTE* UnpackEntry(CZipMemoryReader& zip, const wchar_t* name, int* pnSize, const wchar_t* notFound,
                  const wchar_t* unpackFailed, const wchar_t** failure)
{
    unsigned long long size = 0;
    if (!zip.Find(ToUtf8(name).c_str(), &size)) {
        *failure = notFound;
        return nullptr;
    }
    // The size limit is tested before anything is allocated, and it also covers the narrowing
    // casts further down. An entry over the limit ends up on the same path as a failed allocation.
    // The zeroed spare bytes terminate the data, so UnpackPackage can hand steps.xml on as a C
    // string.
    BYTE* data = size <= CFirmwareUpgradeManager::kMaxEntryBytes ? new (std::nothrow) BYTE[size + 2]() : nullptr;
    if (!data) {
        *failure = kAllocFailed;
        return nullptr;
    }
    if (!zip.Read(data, static_cast<unsigned>(size))) {
        delete[] data;
        *failure = unpackFailed;
        return nullptr;
    }
    *pnSize = static_cast<int>(size);
    // The caller owns the buffer and releases it with delete[]; FreeSteps does that for the step
    // images.
    return data;
}

}  // namespace

CFirmwareUpgradeManager::CFirmwareUpgradeManager()
    : m_hMutex(nullptr), m_pDevice(nullptr), m_nUrlCount(0), m_nStepCount(0), m_nCurStep(0), m_bBusy(0),
      m_pIndexData(nullptr), m_pPackage(nullptr), m_nPackageSize(0), m_bCancel(0), m_bConnecting(0), m_hWnd(nullptr),
      m_nWorkerStage(STAGE_INDEX), m_hWorker(nullptr), m_nProgress(0)
{
    m_szError[0] = m_szUrlFile[0] = m_szNeedHardwareVer[0] = 0;
    memset(m_szUrls, 0, sizeof(m_szUrls));
    m_szFirmwareVer[0] = m_szHardwareVer[0] = m_szNewestVer[0] = m_szFirmwareUrl[0] = m_szFirmwareMd5[0] = 0;
    memset(m_steps, 0, sizeof(m_steps));
}

// The order matters. The window is detached first so that the ending worker posts nothing to it,
// then the cancel is raised and the thread awaited, and the buffers go last because the worker
// uses them. The write stage does not look at m_bCancel, so destruction during a write lasts until
// that write has ended.
CFirmwareUpgradeManager::~CFirmwareUpgradeManager()
{
    SetTargetWindow(nullptr);
    m_bCancel.store(1);
    WaitForWorker();
    FreeSteps();
    delete[] m_pIndexData;
    delete[] m_pPackage;
}

// Does nothing when no worker was started or it was already collected. It must not be called on
// the worker itself, which would wait for its own end.
void CFirmwareUpgradeManager::WaitForWorker()
{
    if (!m_hWorker)
        return;
    WaitForSingleObject(m_hWorker, INFINITE);
    CloseHandle(m_hWorker);
    m_hWorker = nullptr;
}

int CFirmwareUpgradeManager::CompareVersion(const wchar_t* a, const wchar_t* b)
{
    if (!a || !b || !a[0] || !b[0])
        return -2;
    int va[4] = {}, vb[4] = {};
    swscanf(a, L"%d.%d.%d.%d", &va[0], &va[1], &va[2], &va[3]);
    swscanf(b, L"%d.%d.%d.%d", &vb[0], &vb[1], &vb[2], &vb[3]);
    for (int i = 0; i < 4; ++i)
        if (va[i] != vb[i])
            return va[i] - vb[i];
    return 0;
}

bool CFirmwareUpgradeManager::RequirementMatches(const wchar_t* requirement, const wchar_t* version)
{
    // A letter without a version, or no version to compare, never matches: CompareVersion's -2
    // for a missing text would otherwise read as "smaller", and the step would go to any card.
    // A real difference of -2 (1.5 against 3.0) is smaller like any other.
    if (!requirement || !requirement[0] || !requirement[1] || !version || !version[0])
        return false;
    // The card's version is the left operand: "L1.5" with a card at 1.4 gives 4 - 5 = -1 and
    // matches, while "G1.5" with a card at 1.5 gives 0 and does not, since G and L are strict.
    const int order = CompareVersion(version, requirement + 1);
    switch (requirement[0]) {
    case L'E':
        return order == 0;
    case L'G':
        return order > 0;
    case L'L':
        return order < 0;
    default:
        return false;
    }
}

// Text beyond ERROR_CHARS - 1 characters is cut, so the member stays terminated.
void CFirmwareUpgradeManager::SetError(const wchar_t* pszText) { lstrcpynW(m_szError, pszText, ERROR_CHARS); }

void CFirmwareUpgradeManager::SetErrorPrefixed(const wchar_t* pszPrefix)
{
    // The cause is copied out first because swprintf may not read from the buffer it is writing.
    wchar_t szCause[ERROR_CHARS];
    wcscpy(szCause, m_szError);
    swprintf(m_szError, ERROR_CHARS, L"%ls%ls", pszPrefix, szCause);
}

void CFirmwareUpgradeManager::SetTargetWindow(HWND hWnd)
{
    CSingleLock lock(&m_csWnd, TRUE);
    m_hWnd = hWnd;
}

HWND CFirmwareUpgradeManager::GetTargetWindow() const
{
    CSingleLock lock(&m_csWnd, TRUE);
    return m_hWnd;
}

void CFirmwareUpgradeManager::Post(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // The lock is held across PostMessageW, so once SetTargetWindow has returned, no further
    // message goes to the previous window.
    CSingleLock lock(&m_csWnd, TRUE);
    if (m_hWnd)
        PostMessageW(m_hWnd, message, wParam, lParam);
}

void CFirmwareUpgradeManager::Progressed()
{
    // Counts tries, written blocks and restart waits, so the value keeps moving during a long
    // write; the device is told at the same moments.
    ++m_nProgress;
    if (m_pDevice)
        m_pDevice->NoteWriteProgress();
}

// Each block of an image is a step: on a slow card one image outlasts any bound a whole image
// could be given, while a block never takes longer than its tries.
void CFirmwareUpgradeManager::BlockWritten(int, int, void* user)
{
    // WriteStep passes the manager as the user pointer, which is how this static callback gets
    // back to the object.
    static_cast<CFirmwareUpgradeManager*>(user)->Progressed();
}

// Releases the images only. The step texts and m_nStepCount stay, and the nulled pointers make a
// second call harmless.
void CFirmwareUpgradeManager::FreeSteps()
{
    for (FIRMWARE_STEP& step : m_steps) {
        delete[] step.pData;
        step.pData = nullptr;
        step.nSize = 0;
    }
}

void CFirmwareUpgradeManager::ClearSteps()
{
    // The images have to be freed before the memset, which would wipe the pointers to them.
    FreeSteps();
    memset(m_steps, 0, sizeof(m_steps));
    m_nStepCount = 0;
    m_nCurStep = 0;
}

// Resets the state for a new run. It frees step images that a running write would still be
// reading, so call it only between stages. The device pointer is kept but not owned: the
// destructor does not delete it, and it has to outlive the work done here.
int CFirmwareUpgradeManager::InitTask(IFirmwareDevice* pDevice, const wchar_t* pszUrlFile)
{
    m_szError[0] = 0;
    m_download.m_szError[0] = 0;
    memset(m_szUrls, 0, sizeof(m_szUrls));
    m_nUrlCount = 0;
    ClearSteps();
    m_pDevice = pDevice;
    lstrcpynW(m_szUrlFile, pszUrlFile ? pszUrlFile : L"", URL_CHARS);
    m_bBusy.store(0);
    m_bCancel.store(0);
    m_bConnecting.store(1);
    return 1;
}

int CFirmwareUpgradeManager::LoadServerUrls()
{
    m_szError[0] = 0;
    memset(m_szUrls, 0, sizeof(m_szUrls));
    m_nUrlCount = 0;
    std::vector<std::wstring> urls;
    std::wstring error;
    // The copy loop below does no length check of its own; the limits passed here keep it within
    // m_szUrls. URL_CHARS - 1 leaves room for the terminator.
    if (!LoadUpgradeUrls(m_szUrlFile, MAX_URLS, URL_CHARS - 1, urls, &error)) {
        SetError(error.c_str());
        return 0;
    }
    for (const std::wstring& url : urls)
        wcscpy(m_szUrls[m_nUrlCount++], url.c_str());
    return 1;
}

int CFirmwareUpgradeManager::OpenSingleDevice()
{
    m_szError[0] = 0;
    if (!m_pDevice) {
        SetError(kNoDeviceList);
        return 0;
    }
    switch (m_pDevice->OpenSingle()) {
    case IFirmwareDevice::OPEN_OK:
        return 1;
    case IFirmwareDevice::OPEN_NO_DEVICE:
        SetError(kNoDevice);
        return 0;
    case IFirmwareDevice::OPEN_MANY_DEVICES:
        SetError(kManyDevices);
        return 0;
    default:
        SetError(kOpenFailed);
        return 0;
    }
}

// Refreshes both version texts from an open device. With factoryReset the card gets one more
// action and a pause before the info request, which is why CheckDevice passes false. The firmware
// text is stored before the hardware byte is read, so a failure at the second read leaves a new
// firmware text beside the old hardware text.
int CFirmwareUpgradeManager::ReadVersions(bool factoryReset)
{
    if (!m_pDevice) {
        SetError(kNoFirmwareVer);
        return 0;
    }
    if (factoryReset) {
        m_pDevice->DoAction(0, 2, 0);
        CUpgradeClock::Sleep(kAfterModeMs);
    }
    m_pDevice->DoAction(2, 0, 0);
    CUpgradeClock::Sleep(kAfterInfoMs);
    uint8_t value = 0;
    if (!m_pDevice->GetInfoByte(3, &value)) {
        SetError(kNoFirmwareVer);
        return 0;
    }
    FormatVersionByte(value, m_szFirmwareVer, 24);
    if (!m_pDevice->GetInfoByte(2, &value)) {
        SetError(kNoHardwareVer);
        return 0;
    }
    FormatVersionByte(value, m_szHardwareVer, 24);
    return 1;
}

void CFirmwareUpgradeManager::CloseDevice()
{
    if (m_pDevice)
        m_pDevice->Close();
}

int CFirmwareUpgradeManager::CheckDevice()
{
    // Versions only: the card's mode is left alone until the user asked for the write.
    const int result = OpenSingleDevice() && ReadVersions(false) ? 1 : 0;
    // Closed after failures too, so the card is not held between the check and the write stage.
    CloseDevice();
    return result;
}

void CFirmwareUpgradeManager::StartWorker(EStage stage)
{
    WaitForWorker();  // the previous worker posted its stage; its thread is ending
    m_bBusy.store(1);
    m_nWorkerStage = stage;
    // Created suspended because MFC deletes the CWinThread, and closes its handle, when the thread
    // ends. Started at once, a short stage could finish before the handle below is duplicated.
    CWinThread* thread = AfxBeginThread(WorkerThread, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!thread) {
        // Reported like a stage that ran and failed, so the window handles both in the same way.
        Post(WM_FW_STAGE_DONE, stage, 0);
        m_bBusy.store(0);
        return;
    }
    // WaitForWorker closes this duplicate itself; SYNCHRONIZE is all that waiting on it needs.
    DuplicateHandle(GetCurrentProcess(), thread->m_hThread, GetCurrentProcess(), &m_hWorker, SYNCHRONIZE, FALSE, 0);
    thread->ResumeThread();
}

// One worker, whatever its stage: it runs the stage, posts its end once and lets the manager go.
UINT AFX_CDECL CFirmwareUpgradeManager::WorkerThread(LPVOID pParam)
{
    CFirmwareUpgradeManager* self = static_cast<CFirmwareUpgradeManager*>(pParam);
    const EStage stage = self->m_nWorkerStage;
    int result = 0;
    switch (stage) {
    case STAGE_DEVICE:
        result = self->CheckDevice();
        break;
    case STAGE_INDEX:
        result = self->FetchIndex();
        break;
    case STAGE_PACKAGE:
        result = self->DownloadPackage();
        break;
    case STAGE_WRITE:
        self->Post(WM_FW_STEP, 3, 0);
        result = self->WriteFirmware() ? 1 : 0;
        break;
    }
    // wParam carries the stage and lParam 1 for success or 0 for failure.
    self->Post(WM_FW_STAGE_DONE, stage, result);
    self->m_bBusy.store(0);
    return 0;
}

BYTE* CFirmwareUpgradeManager::Fetch(const wchar_t* pszUrl, int nMaxBytes, int* pnLength, const wchar_t* pszSizeFailure,
                                    const wchar_t* pszAllocFailure, bool* pbNoMemory)
{
    // Downloads in two requests: the first has no buffer and yields the size, the second fills a
    // buffer of that size. The caller owns the result and frees it with delete[]. Null means
    // failure, and *pbNoMemory tells a refused buffer from a failed transfer.
    if (pbNoMemory)
        *pbNoMemory = false;
    int nReceived = 0, nLength = 0;
    const std::atomic<LONG> noPause{0};
    // A server that keeps trickling under the receive time-out would hold the worker, and a
    // program's end waiting for it, for as long as it likes.
    m_download.SetTotalBound(kFetchBoundMs / CUpgradeClock::GetDivisor());
    const int nSize = m_download.HttpRequest(pszUrl, nullptr, 0, &nReceived, &nLength, &noPause, &m_bCancel);
    if (nSize <= 0) {
        // FetchIndex passes null here because a failed address is no final error while others
        // remain to be tried.
        if (pszSizeFailure)
            SetError(pszSizeFailure);
        return nullptr;
    }
    // A size above nMaxBytes is treated like a failed allocation. The extra zeroed byte terminates
    // the data, which lets ParseServerIndex read the index as a C string.
    BYTE* data = nSize <= nMaxBytes ? new (std::nothrow) BYTE[static_cast<size_t>(nSize) + 1]() : nullptr;
    if (!data) {
        SetError(pszAllocFailure);
        if (pbNoMemory)
            *pbNoMemory = true;
        return nullptr;
    }
    nReceived = 0;
    const int nGot = m_download.HttpRequest(pszUrl, data, nSize, &nReceived, &nLength, &noPause, &m_bCancel);
    if (nGot <= 0) {
        SetError(m_download.m_szError);
        delete[] data;
        return nullptr;
    }
    *pnLength = nGot;
    return data;
}

// Tries the addresses in their listed order and keeps the first index that arrives. The previous
// index is released only once a new one is in hand.
int CFirmwareUpgradeManager::FetchIndex()
{
    for (int i = 0; i < m_nUrlCount; ++i) {
        if (m_bCancel)
            return 0;
        int nLength = 0;
        bool bNoMemory = false;
        BYTE* data = Fetch(m_szUrls[i], kMaxIndexBytes, &nLength, nullptr, kIndexAllocFailed, &bNoMemory);
        if (bNoMemory)
            return 0;  // the stage ends with the allocation's failure; no other address is tried
        if (!data)
            continue;
        delete[] m_pIndexData;
        m_pIndexData = data;
        // A cancel that came as the body ended stops the stage all the same.
        if (m_bCancel)
            return 0;
        // An earlier address may have left its transfer error here; it no longer counts.
        m_szError[0] = 0;
        return 1;
    }
    return 0;
}

bool CFirmwareUpgradeManager::PackageMatchesDigest() const
{
    CMd5Digest digest;
    digest.Update(m_pPackage, static_cast<size_t>(m_nPackageSize));
    char szText[CMd5Digest::kTextSize];
    digest.Final(szText);
    CString strExpected(m_szFirmwareMd5);
    // The index may write the digest in upper or lower case hex.
    return strExpected.CompareNoCase(CString(szText)) == 0;
}

int CFirmwareUpgradeManager::DownloadPackage()
{
    Post(WM_FW_STEP, 7, 0);
    // The old package goes first, so a failed download cannot leave it behind to be unpacked.
    delete[] m_pPackage;
    m_pPackage = nullptr;
    m_nPackageSize = 0;
    int nLength = 0;
    BYTE* data = Fetch(m_szFirmwareUrl, kMaxPackageBytes, &nLength, kDownloadFailed, kAllocFailed);
    if (!data) {
        // Fetch may have left the downloader's own text; running out of time is shown as a plain
        // download failure instead.
        if (m_download.RanOutOfTime())
            SetError(kDownloadFailed);
        return 0;
    }
    m_pPackage = data;
    m_nPackageSize = nLength;
    // Only a package that is the one the index names may reach the card.
    if (!PackageMatchesDigest()) {
        SetError(kDownloadFailed);
        return 0;
    }
    Post(WM_FW_STEP, 8, 0);
    Post(WM_FW_STEP, 11, 0);
    const int result = UnpackPackage();
    if (result)
        Post(WM_FW_STEP, 12, 0);
    return result;
}

// Finds the newest version and the package for the card's hardware. It needs the version texts
// from CheckDevice and the data from FetchIndex. A return of 1 with an empty m_szFirmwareUrl means
// that nothing is offered, and m_szNewestVer then equals the card's own version.
int CFirmwareUpgradeManager::ParseServerIndex()
{
    m_szError[0] = 0;
    m_szNewestVer[0] = m_szFirmwareUrl[0] = m_szFirmwareMd5[0] = 0;
    if (!m_pIndexData || !m_pIndexData[0]) {
        SetError(kNoIndex);
        return 0;
    }
    CMarkup xml;
    xml.SetDoc(FromAnsi(reinterpret_cast<const char*>(m_pIndexData)));
    const struct {
        const wchar_t* name;
        const wchar_t* failure;
    } path[] = {{L"Upgrade", kNoUpgradeNode}, {L"FirmwareUpgrade", kNoFirmwareUpgradeNode}, {L"NewestVersion", kNoNewestNode}};
    for (const auto& step : path) {
        if (!xml.FindElem(step.name)) {
            SetError(step.failure);
            return 0;
        }
        // Each pass goes one level down, so the search ends up among the children of
        // <NewestVersion>.
        xml.IntoElem();
    }
    CString strElement;
    // The hardware version is part of the element name: a card with hardware 1.2 looks for
    // <Version1.2>.
    strElement.Format(L"Version%s", m_szHardwareVer);
    const CString strNewest = xml.FindElem(strElement) ? Trimmed(xml.GetData()) : CString();
    if (strNewest.IsEmpty()) {
        wcscpy(m_szNewestVer, m_szFirmwareVer);  // nothing offered for this hardware: up to date
        return 1;
    }
    lstrcpynW(m_szNewestVer, strNewest, 16);
    // Back up to <NewestVersion>. CMarkup searches forward from the current element, so
    // <Hardwares> has to follow it as a sibling.
    xml.OutOfElem();
    if (!xml.FindElem(L"Hardwares")) {
        SetError(kNoHardwaresNode);
        return 0;
    }
    xml.IntoElem();
    // The first entry whose requirement fits the hardware wins: "G1.0" accepts hardware 1.2. A
    // rejected entry leaves its error text and the search goes on, so if none fits, the last
    // rejection is what the user sees; a match clears it.
    while (xml.FindElem(L"File")) {
        const CString strNeed = Trimmed(xml.GetAttrib(L"NeedHardwareVer"));
        if (strNeed.IsEmpty()) {
            SetError(kNoHardwareReq);
            continue;
        }
        if (strNeed.GetLength() >= 16 || !RequirementMatches(strNeed, m_szHardwareVer)) {
            SetError(kBadHardwareReq);
            continue;
        }
        // The length test above limits this copy to 15 characters. The text is kept with its
        // letter, because ParseSteps expects the same requirement in the package.
        wcscpy(m_szNeedHardwareVer, strNeed);
        const CString strUrl = Trimmed(xml.GetAttrib(L"url"));
        if (strUrl.IsEmpty() || !CopyField(strUrl, m_szFirmwareUrl, URL_CHARS)) {
            SetError(kNoFirmwareUrl);
            return 0;
        }
        const CString strMd5 = Trimmed(xml.GetAttrib(L"md5"));
        if (strMd5.IsEmpty() || !CopyField(strMd5, m_szFirmwareMd5, 48)) {
            SetError(kNoFirmwareMd5);
            return 0;
        }
        m_szError[0] = 0;
        return 1;
    }
    return 0;
}

// Unpacks the step list and then all its images into memory, so a missing or damaged entry shows
// up before the card is touched.
int CFirmwareUpgradeManager::UnpackPackage()
{
    m_szError[0] = 0;
    if (!m_pPackage) {
        SetError(kDownloadFailed);
        return 0;
    }
    CZipMemoryReader zip;
    if (!zip.Open(m_pPackage, static_cast<size_t>(m_nPackageSize))) {
        SetError(kZipOpenFailed);
        return 0;
    }
    const wchar_t* failure = nullptr;
    int nXmlSize = 0;
    // The XML buffer is needed only for parsing and is freed on return; the images stay in m_steps
    // until FreeSteps.
    std::unique_ptr<BYTE[]> xml(UnpackEntry(zip, L"steps.xml", &nXmlSize, kNoStepsXml, kStepsXmlUnpack, &failure));
    if (!xml) {
        SetError(failure);
        return 0;
    }
    if (!ParseSteps(reinterpret_cast<const char*>(xml.get())))
        return 0;
    for (int i = 0; i < m_nStepCount; ++i) {
        FIRMWARE_STEP& step = m_steps[i];
        step.pData = UnpackEntry(zip, step.szFile, &step.nSize, kNoStepFile, kStepUnpack, &failure);
        if (!step.pData) {
            // One bad image fails the whole package, so those already unpacked are released too.
            FreeSteps();
            SetError(failure);
            return 0;
        }
    }
    return m_nStepCount > 0 ? 1 : 0;
}

// Reads the step list and checks that it belongs to the package chosen by ParseServerIndex, which
// must have run first. Images from an earlier package are freed at the start.
int CFirmwareUpgradeManager::ParseSteps(const char* pszXml)
{
    ClearSteps();
    m_szError[0] = 0;
    CMarkup xml;
    xml.SetDoc(FromAnsi(pszXml ? pszXml : ""));
    if (!xml.FindElem(L"FirmwareInfo")) {
        SetError(kNoInfoNode);
        return 0;
    }
    xml.IntoElem();
    if (!xml.FindElem(L"Version")) {
        SetError(kNoVersionNode);
        return 0;
    }
    const CString strVersion = Trimmed(xml.GetData());
    if (strVersion.IsEmpty()) {
        SetError(kBadVersion);
        return 0;
    }
    // Compared as text, not by CompareVersion: "1.5.0" is refused where the index says "1.5".
    if (strVersion != m_szNewestVer) {
        SetError(kWrongVersion);
        return 0;
    }
    if (!xml.FindElem(L"Steps")) {
        SetError(kNoStepsNode);
        return 0;
    }
    // This is the requirement with its letter, such as "G1.0", not the card's hardware version.
    if (Trimmed(xml.GetAttrib(L"HardwareVer")) != m_szNeedHardwareVer) {
        SetError(kWrongHardware);
        return 0;
    }
    const int nCount = _wtoi(Trimmed(xml.GetAttrib(L"Count")));
    // Keeps the index into m_steps within its MAX_STEPS entries; a Count that is missing or not a
    // number becomes 0 and is refused.
    if (nCount < 1 || nCount > MAX_STEPS) {
        SetError(kBadCount);
        return 0;
    }
    xml.IntoElem();
    for (int i = 1; i <= nCount; ++i) {
        CString strName;
        // The elements are named Step1, Step2 and so on, and must stand in that order because the
        // search only moves forward.
        strName.Format(L"Step%d", i);
        if (!xml.FindElem(strName)) {
            CString strText;
            strText.Format(kNoStepNode, static_cast<LPCWSTR>(strName));
            SetError(strText);
            return 0;
        }
        FIRMWARE_STEP& step = m_steps[m_nStepCount];
        const struct {
            const wchar_t* attribute;
            wchar_t* field;
            size_t chars;
            const wchar_t* failure;
        } fields[] = {{L"NeedVersion", step.szNeedVersion, 16, kBadNeedVersion},
                      {L"Version", step.szVersion, 16, kBadStepVersion},
                      {L"File", step.szFile, 128, kBadStepFile}};
        for (const auto& f : fields) {
            const CString strValue = Trimmed(xml.GetAttrib(f.attribute));
            if (strValue.IsEmpty() || !CopyField(strValue, f.field, f.chars)) {
                SetError(f.failure);
                return 0;
            }
        }
        // Counted only after its three fields were accepted, so m_nStepCount never includes a
        // half-filled step.
        ++m_nStepCount;
    }
    return 1;
}

// Opens the card again after a restart: three tries, 500 ms apart.
int CFirmwareUpgradeManager::Reconnect(int nStep)
{
    Post(WM_FW_STEP, 24, nStep);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt)
            CUpgradeClock::Sleep(kRetryMs);
        Progressed();
        if (OpenSingleDevice())
            return 1;
    }
    // OpenSingleDevice left the cause of the last try, and the prefix keeps it visible, for
    // instance that no device was detected.
    SetErrorPrefixed(kUpgradeFailed);
    return 0;
}

// Writes one image, waits for the restart and checks the result. It expects an open card and on
// success leaves it open again, with m_szFirmwareVer read anew for the next step's requirement.
int CFirmwareUpgradeManager::WriteStep(int nStep)
{
    const FIRMWARE_STEP& step = m_steps[nStep];
    // Also tells WriteFirmware that a step was started, as it set the value to -1 beforehand.
    m_nCurStep = nStep;
    Post(WM_FW_STEP, 22, nStep);
    CUpgradeClock::Sleep(kStepStartMs);
    // Other programs leave the card alone from the first block until the write has ended.
    if (!m_pDevice->SetWriteMark()) {
        SetError(kWriteFailed);
        return 0;
    }
    bool bWritten = false;
    for (int attempt = 0; attempt < kAttempts && !bWritten; ++attempt) {
        if (attempt)
            CUpgradeClock::Sleep(kRetryMs);
        Progressed();
        // Each try hands over the whole image again; the callback reports its blocks as progress.
        bWritten = m_pDevice->WriteImage(step.pData, step.nSize, &CFirmwareUpgradeManager::BlockWritten, this) != FALSE;
    }
    if (!bWritten) {
        SetError(kWriteFailed);
        return 0;
    }
    CloseDevice();  // the card restarts with the new firmware
    for (int i = 0; i < kRestartWaits; ++i) {
        Post(WM_FW_STEP, 23, nStep);
        Progressed();
        CUpgradeClock::Sleep(kRestartWaitMs);
    }
    if (!Reconnect(nStep))
        return 0;
    Post(WM_FW_STEP, 25, nStep);
    Progressed();
    // The new version has to come from the restarted card, as the text held until now dates from
    // before the write.
    if (!ReadVersions(true)) {
        SetErrorPrefixed(kUpgradeFailed);
        return 0;
    }
    Post(WM_FW_STEP, 26, 0);
    // An exact text match with the form FormatVersionByte produces: for a card reporting 0x15 the
    // step must say "1.5", and "1.05" would count as a failure.
    if (wcscmp(m_szFirmwareVer, step.szVersion) != 0) {
        SetError(kUnexpectedVersion);
        return 0;
    }
    return 1;
}

int CFirmwareUpgradeManager::WriteFirmware()
{
    // Has to come before the guard below, whose destructor uses m_pDevice without a test.
    if (!m_pDevice) {
        SetError(kNoDeviceList);
        return 0;
    }
    // Whatever ends the write, the card is not left open nor marked.
    struct CloseOnExit {
        CFirmwareUpgradeManager* self;
        ~CloseOnExit()
        {
            // Runs on each return from here on, including those before a mark was set or the card
            // was opened.
            self->CloseDevice();
            self->m_pDevice->ReleaseWriteMark();
        }
    } closer{this};

    CUpgradeClock::Sleep(kBeforeWriteMs);
    Post(WM_FW_STEP, 21, 0);
    // Stays set when the card cannot be opened: nothing was written, so the write may run again.
    m_bConnecting.store(1);
    if (!OpenSingleDevice())
        return 0;
    m_bConnecting.store(0);
    wchar_t szFirmware[24], szHardware[24];
    // These are the versions the package was chosen for. The card may have been swapped since the
    // check, so they are compared with a new reading.
    wcscpy(szFirmware, m_szFirmwareVer);
    wcscpy(szHardware, m_szHardwareVer);
    ReadVersions(true);
    if (wcscmp(szFirmware, m_szFirmwareVer) != 0 || wcscmp(szHardware, m_szHardwareVer) != 0) {
        // The earlier versions are put back, so a repeated write is again measured against the
        // card the package was chosen for.
        wcscpy(m_szFirmwareVer, szFirmware);
        wcscpy(m_szHardwareVer, szHardware);
        SetError(kCardChanged);
        return 0;
    }
    m_nCurStep = -1;
    // The requirement is tested against the version the card has by then, so steps can form a
    // chain. With E1.0 leading to 1.2 and E1.2 leading to 1.5, a card at 1.0 takes both steps,
    // while one at 1.2 skips the first and takes the second.
    for (int i = 0; i < m_nStepCount; ++i) {
        if (!RequirementMatches(m_steps[i].szNeedVersion, m_szFirmwareVer))
            continue;
        if (!WriteStep(i))
            return 0;
    }
    if (m_nCurStep < 0) {
        SetError(kNothingMatched);
        return 0;
    }
    // Each step may have reached its own version and the chain still stop short: a card left at
    // 1.2 when the index names 1.5 is reported as a failure.
    if (wcscmp(m_szFirmwareVer, m_szNewestVer) != 0) {
        SetError(kUnexpectedVersion);
        return 0;
    }
    return 1;
}

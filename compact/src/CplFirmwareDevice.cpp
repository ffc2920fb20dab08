/*
 * Lets firmware upgrade code on any thread work with the card through the device manager, whose
 * calls are run on the UI thread. OnUiThread carries them there by way of a message-only window,
 * so the object must be built on the UI thread. The image transfer itself stays on the calling
 * thread, between BeginImageWrite and EndImageWrite. A good write leaves its protocol in
 * m_pWrittenOver, and the next OpenSingle uses that to drop the old connection and detect the card
 * again.
 */
#include "CplFirmwareDevice.h"

#include "DeviceManager.h"
#include "EffectSender.h"
#include "Protocol.h"

namespace
{
const wchar_t kWindowClass[] = L"QX47CplFirmwareDevice";
const UINT WM_RUN_WORK = WM_APP + 1;

void RegisterWindowClass()
{
    WNDCLASSW wc = {};
    // The class outlasts a single device object, so a later one finds it registered.
    if (GetClassInfoW(GetModuleHandleW(NULL), kWindowClass, &wc))
        return;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.lpszClassName = kWindowClass;
    RegisterClassW(&wc);
}
} // namespace

CCplFirmwareDevice::CCplFirmwareDevice(CDeviceManager* pManager)
    : m_pManager(pManager), m_dwUiThread(GetCurrentThreadId()), m_hWnd(NULL), m_pWrittenOver(NULL)
{
    RegisterWindowClass();
    m_hWnd = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, GetModuleHandleW(NULL), NULL);
    // The class has DefWindowProcW; only this window gets the procedure that knows WM_RUN_WORK.
    if (m_hWnd)
        SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CCplFirmwareDevice::WndProc));
}

CCplFirmwareDevice::~CCplFirmwareDevice()
{
    if (m_hWnd)
        DestroyWindow(m_hWnd);
}

LRESULT CALLBACK CCplFirmwareDevice::WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_RUN_WORK)
        return DefWindowProcW(hWnd, message, wParam, lParam);
    (*reinterpret_cast<const std::function<void()>*>(lParam))();
    return 0;
}

void CCplFirmwareDevice::OnUiThread(const std::function<void()>& work)
{
    if (GetCurrentThreadId() == m_dwUiThread || !m_hWnd) {
        work();
        return;
    }
    // Sending waits until the work has run, which keeps the function and the locals it captures by
    // reference alive; posting would not. The UI thread must be serving sent messages, or this
    // blocks.
    SendMessageW(m_hWnd, WM_RUN_WORK, 0, reinterpret_cast<LPARAM>(&work));
}

IFirmwareDevice::EOpen CCplFirmwareDevice::OpenSingle()
{
    EOpen result = OPEN_FAILED;
    OnUiThread([&] { result = OpenOnUiThread(); });
    return result;
}

IFirmwareDevice::EOpen CCplFirmwareDevice::OpenOnUiThread()
{
    if (!m_pManager)
        return OPEN_FAILED;
    if (m_pManager->IsConnectDevice()) {
        // A different protocol object means a connection made after the write, which is kept. The
        // pointer is only compared here, never followed.
        if (m_pManager->GetProtocol() != m_pWrittenOver) {
            m_pWrittenOver = NULL;
            return OPEN_OK;
        }
        // The card restarted after the image: this connection leads to a card that is gone.
        m_pManager->DisconnectDevice();
    }
    const int nCount = m_pManager->DetectDevice();
    if (nCount <= 0)
        return OPEN_NO_DEVICE;
    if (nCount > 1)
        return OPEN_MANY_DEVICES;
    m_pManager->ConnectDevice(m_pManager->m_DetectedDevices[0], 1);
    if (!m_pManager->IsConnectDevice())
        return OPEN_FAILED;
    m_pWrittenOver = NULL;
    return OPEN_OK;
}

BOOL CCplFirmwareDevice::DoAction(unsigned kind, uintptr_t arg, int len)
{
    // For kind 1, arg is the address of the image and len its size.
    if (kind == 1)
        return WriteImage(reinterpret_cast<const uint8_t*>(arg), len, nullptr, nullptr);
    BOOL bDone = FALSE;
    OnUiThread([&] {
        bDone = m_pManager && m_pManager->DoAction(static_cast<uint16_t>(kind), arg, len) ? TRUE : FALSE;
    });
    return bDone;
}

BOOL CCplFirmwareDevice::WriteImage(const uint8_t* data, int len, PFN_BLOCK_WRITTEN blockWritten, void* user)
{
    CProtocol* pProtocol = NULL;
    OnUiThread([&] { pProtocol = m_pManager ? m_pManager->BeginImageWrite() : NULL; });
    // Nothing was begun in this case, so EndImageWrite must not be called.
    if (!pProtocol)
        return FALSE;
    BOOL bDone = FALSE;
    // The library's transfers wait at their gate until the whole image is on the card; one that
    // runs already ends within its reply time-outs.
    CEffectSender* pSender = m_pManager->m_pEffectSender;
    if (pSender->LockProtocolFor(CEffectSender::DOWNLOAD_WAIT_MS)) {
        bDone = pProtocol->WriteImage(data, len, blockWritten, user) ? TRUE : FALSE;
        pSender->UnlockProtocol();
    }
    // Runs after a failed write or a lock not gained in time as well, so that every begun write is
    // ended.
    OnUiThread([&] {
        m_pManager->EndImageWrite();
        if (bDone)
            m_pWrittenOver = pProtocol;
    });
    return bDone;
}

// The connected card. Another program's look at it (a probe holds the mark for a moment) is waited
// for; another program's write, which holds it for minutes, is not.
bool CCplFirmwareDevice::SetWriteMark()
{
    if (m_mark.IsSet())
        return true;
    wchar_t szPath[MAX_PATH] = L"";
    OnUiThread([&] {
        if (m_pManager && m_pManager->IsConnectDevice())
            lstrcpynW(szPath, m_pManager->m_CurDevice.szPath, MAX_PATH);
    });
    // Called outside OnUiThread, so a worker's wait does not hold up the UI thread.
    return m_mark.Set(szPath, kMarkProbeWaitMs);
}

BOOL CCplFirmwareDevice::GetInfoByte(int kind, uint8_t* out)
{
    BOOL bRead = FALSE;
    OnUiThread([&] {
        bRead = m_pManager && m_pManager->GetDeviceInfo(static_cast<uint32_t>(kind), out, 1, 0, 0) ? TRUE : FALSE;
    });
    return bRead;
}

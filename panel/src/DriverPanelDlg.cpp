#include "DriverPanelDlg.h"
#include <ProgramPath.h>
#include <LateBound.h>
#include <TaskbarCreated.h>

#include <shellapi.h>

#include <optional>

#include "AutoStart.h"
#include "DriverPanelApp.h"
#include "FirmwareUpgradeDlg.h"
#include "HidFirmwareDevice.h"
#include "HotKeyDlg.h"
#include "KitShared.h"
#include "MixerCfgStore.h"
#include "PanelMenu.h"
#include "SkinAboutDlg.h"
#include "UIMsgBoxDlg.h"

namespace {

const wchar_t kCaption[] = L"提示";
const int kPageX = 187;
const int kPageY = 51;
const int kPageButtonY[3] = {111, 197, 283};
// After an arrival the card's driver needs time before the card answers on HID.
const DWORD kArrivalSettleMs = 3200;
const DWORD kHidRetryMs = 500;
const DWORD kNotifyThreadEndMs = 5000;
const DWORD kTrayRemovalBoundMs = 5000;
// The rack answers its mode at once; a longer silence is not waited out.
const UINT kRackAnswerBoundMs = 1000;
const int kNotifyAtStart = -1;
const int kNotifyAfterArrival = 4;

struct SCaptionButton
{
    UINT nID;
    int nFromRight;
    LPCTSTR pszNormal, pszHot, pszDown;
    LPCTSTR pszTip;
};
const SCaptionButton kCaptionButtons[] = {
    {IDC_BTN_CLOSE, 35, L"close_normal", L"close_hot", L"close_down", L"关闭"},
    {IDC_BTN_MIN, 66, L"mini_normal", L"mini_hot", L"mini_down", L"最小化"},
    {IDC_BTN_MENU, 98, L"help_normal", L"help_hot", L"help_down", L"主菜单"},
};

struct SPageButton
{
    UINT nID;
    int nPage;
    LPCTSTR pszNormal, pszHot, pszChecked;
};
const SPageButton kPageButtons[] = {
    {IDC_BTN_BUFFERSET, CDriverPanelDlg::PAGE_BUFFER, L"BufferSet_N", L"BufferSet_H", L"BufferSet_D"},
    {IDC_BTN_MIXCTRL, CDriverPanelDlg::PAGE_MIXER, L"MixCtrl_N", L"MixCtrl_H", L"MixCtrl_D"},
    {IDC_BTN_DEVINFO, CDriverPanelDlg::PAGE_DEVINFO, L"DevInfo_N", L"DevInfo_H", L"DevInfo_D"},
};

const wchar_t kRackModeKey[] = L"Software\\Mirvok QX47";

// Waits for the handle at most boundMs, answering what other threads send to this thread's
// windows meanwhile.
void WaitAnsweringSent(HANDLE hObject, DWORD boundMs)
{
    const ULONGLONG ullEnd = CLateBound::TickCount64() + boundMs;
    for (;;) {
        const ULONGLONG ullNow = CLateBound::TickCount64();
        if (ullNow >= ullEnd)
            return;
        const DWORD wait = ::MsgWaitForMultipleObjects(1, &hObject, FALSE, static_cast<DWORD>(ullEnd - ullNow), QS_SENDMESSAGE);
        if (wait != WAIT_OBJECT_0 + 1)
            return;
        MSG msg;
        ::PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}
const UINT kReapUpgradeMs = 1000;

}  // namespace

BEGIN_MESSAGE_MAP(CDriverPanelDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_ERASEBKGND()
    ON_WM_HELPINFO()
    ON_WM_LBUTTONDOWN()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_COMMAND_RANGE(IDC_BTN_BUFFERSET, IDC_BTN_DEVINFO, OnPageButton)
    ON_MESSAGE(CDriverAPIWrap::WM_DRIVER_PNP, OnDriverPnp)
    ON_MESSAGE(WM_DRIVER_NOTIFY, OnDriverNotify)
    ON_MESSAGE(WM_RACK_MODE, OnRackModeChanged)
    ON_MESSAGE(WM_TRAY_NOTIFY, OnTrayNotify)
    ON_MESSAGE(TaskbarCreatedMessage(), OnTaskbarCreated)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CDriverPanelDlg::CDriverPanelDlg()
    : CDialog(IDD, NULL), m_pBalloonTip(NULL), m_bGlobalHotKeyCaps(FALSE), m_hIcon(NULL), m_nCurPage(PAGE_NONE),
      m_nPrevPage(PAGE_NONE), m_bStopNotifyThread(FALSE), m_hNotifyThread(NULL), m_pOldBk(NULL), m_nTabPage(PAGE_BUFFER),
      m_bHidOpen(FALSE), m_evtDriverNotify(::CreateEventW(NULL, FALSE, FALSE, NULL)), m_hSkinRes(NULL), m_hAccel(NULL),
      m_nid(), m_bTrayIcon(false), m_hTrayRemoval(NULL), m_bStartFailed(false), m_nCardSetUp(SETUP_NONE),
      m_pFirmwareDlg(NULL)
{
    m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : NULL;
}

CDriverPanelDlg::~CDriverPanelDlg()
{
    StopNotifyThread();
    RemoveTrayIcon();
    WaitTrayRemoval();
    if (m_hAccel)
        ::DestroyAcceleratorTable(m_hAccel);
    m_DriverApi.Release();
    delete m_pBalloonTip;
    if (m_evtDriverNotify)
        ::CloseHandle(m_evtDriverNotify);
    if (m_hSkinRes) {
        if (CKitShared::SkinModule() == m_hSkinRes)
            CKitShared::Set(NULL, NULL);
        ::FreeLibrary(m_hSkinRes);
    }
}

BOOL CDriverPanelDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    InitPanel();
    return FALSE;
}

void CDriverPanelDlg::QuitAtStart()
{
    m_bStartFailed = true;
    ShowWindow(SW_HIDE);
    ::PostQuitMessage(0);
}

void CDriverPanelDlg::PlainBox(HWND hWnd, LPCTSTR pszText) { CModalLoop::ShowMessageBox(hWnd, pszText, kCaption, MB_OK); }

void CDriverPanelDlg::InitPanel()
{
    SetWindowText(CDriverPanelApp::kWindowTitle);
    ModifyStyle(0, WS_MINIMIZEBOX);
    if (!LoadSkin()) {
        MoveWindow(0, 0, 0, 0);
        PlainBox(m_hWnd, L"图片资源缺失，软件无法运行，建议重装软件！");
        QuitAtStart();
        return;
    }
    m_pBalloonTip = new SBalloonTip;
    CreateBalloonTip(m_hWnd, AfxGetInstanceHandle(), m_pBalloonTip);
    CreatePages();
    if (!m_DriverApi.Init()) {
        ShowSkinMsgBox(L"初始化驱动API失败！", kCaption, m_hWnd, MB_OK);
        QuitAtStart();
        return;
    }
    if (!m_DriverApi.HasObject() || !m_DriverApi.RegisterPnpMessage(m_hWnd))
        PlainBox(m_hWnd, L"注册pnp消息失败，将无法识别设备的插拔");
    if (!m_DriverApi.EnumDevices())
        PlainBox(m_hWnd, L"枚举设备失败");
    StartNotifyThread();
    if (m_DriverApi.HasDevice() && m_DriverApi.OpenDevice())
        OnCardFound(false);
    else
        OnCardAbsent();
    const bool bArial = PanelApp() && PanelApp()->UsesArial();
    m_fontMenu.CreateFont(bArial ? 20 : 22, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, bArial ? L"Arial" : L"微软雅黑");
    AddTrayIcon();
}

BOOL CDriverPanelDlg::LoadSkin()
{
    const CString strPath = (PanelApp() ? PanelApp()->m_strAppDir : CString()) + L"\\skin2.ski";
    if (::GetFileAttributesW(strPath) == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    m_hSkinRes = ::LoadLibraryW(strPath);
    if (!m_hSkinRes) {
        MoveWindow(0, 0, 0, 0);
        return FALSE;
    }
    CKitShared::Set(m_hSkinRes, PanelApp() ? &PanelApp()->m_fontLarge : NULL);
    m_imgBack.LoadFromResource(m_hSkinRes, L"BK_Main");
    if (!m_imgBack.IsNull())
        SetWindowPos(NULL, 0, 0, m_imgBack.GetWidth(), m_imgBack.GetHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // In the middle of the work area at the skin's size, clear of the taskbar and its tray.
    CenterWindow();
    m_imgLogo.LoadFromResource(m_hSkinRes, L"LOGO");
    CRect rc;
    GetClientRect(&rc);
    CClientDC dc(this);
    m_bkDC.CreateCompatibleDC(&dc);
    m_bkBitmap.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    m_pOldBk = m_bkDC.SelectObject(&m_bkBitmap);
    m_imgBack.DrawStretch(0, 0, rc.Width(), rc.Height(), &m_bkDC);
    CreateCaptionButtons(rc.Width());
    CreatePageButtons();
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    CRgn region;
    region.CreateRoundRectRgn(0, 0, rcWindow.Width(), rcWindow.Height(), 3, 3);
    SetWindowRgn(static_cast<HRGN>(region.Detach()), TRUE);
    return TRUE;
}

void CDriverPanelDlg::CreateCaptionButtons(int nWidth)
{
    CSkinButton* buttons[] = {&m_btnClose, &m_btnMin, &m_btnMenu};
    m_ToolTip.Create(this);
    for (int i = 0; i < 3; ++i) {
        const SCaptionButton& spec = kCaptionButtons[i];
        CSkinButton& button = *buttons[i];
        const int x = nWidth - spec.nFromRight;
        button.Create(L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(x, 2, x, 2), this, spec.nID);
        button.SetImages(m_hSkinRes, spec.pszNormal, spec.pszHot, spec.pszDown, NULL);
        button.m_pParentBkDC = &m_bkDC;
        button.m_bUseParentBk = TRUE;
        m_ToolTip.AddTool(&button, spec.pszTip);
    }
    m_ToolTip.Activate(TRUE);
    m_ToolTip.SetDelayTime(TTDT_INITIAL, 10);
    m_ToolTip.SetDelayTime(TTDT_AUTOPOP, 1000);
}

void CDriverPanelDlg::CreatePageButtons()
{
    CSkinButton* buttons[] = {&m_btnBufferSet, &m_btnMixCtrl, &m_btnDevInfo};
    for (int i = 0; i < 3; ++i) {
        const SPageButton& spec = kPageButtons[i];
        CSkinButton& button = *buttons[i];
        const DWORD dwGroup = i == 0 ? WS_GROUP : 0;
        button.Create(L"", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | dwGroup, CRect(1, kPageButtonY[i], 1, kPageButtonY[i]),
                      this, spec.nID);
        button.SetImagesEx(m_hSkinRes, spec.pszNormal, spec.pszHot, spec.pszChecked, NULL, NULL);
        button.m_nKind = CSkinButton::KIND_RADIO;
        button.m_pParentBkDC = &m_bkDC;
        button.m_bUseParentBk = TRUE;
    }
}

void CDriverPanelDlg::CreatePages()
{
    struct SPage
    {
        CDialog* pPage;
        UINT nTemplate;
    };
    const SPage pages[] = {{&m_dlgNoDevice, IDD_NODEVICE},
                           {&m_dlgBufferSet, IDD_BUFFERSET},
                           {&m_dlgMixerCtl, IDD_MIXERCTL},
                           {&m_dlgDeviceInfo, IDD_DEVICEINFO}};
    for (const SPage& page : pages) {
        page.pPage->Create(page.nTemplate, this);
        page.pPage->SetWindowPos(NULL, kPageX, kPageY, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CDriverPanelDlg::StartNotifyThread()
{
    m_bStopNotifyThread = FALSE;
    m_hNotifyThread = ::CreateThread(NULL, 0, DriverNotifyThread, this, 0, NULL);
}

void CDriverPanelDlg::StopNotifyThread()
{
    if (!m_hNotifyThread)
        return;
    // The thread reads the flag after each wake-up and then ends at once; it is joined so it
    // never outlives the dialog.
    m_bStopNotifyThread = TRUE;
    ::SetEvent(m_evtDriverNotify);
    ::WaitForSingleObject(m_hNotifyThread, kNotifyThreadEndMs);
    ::CloseHandle(m_hNotifyThread);
    m_hNotifyThread = NULL;
}

DWORD WINAPI CDriverPanelDlg::DriverNotifyThread(LPVOID pParam)
{
    CDriverPanelDlg* pDlg = static_cast<CDriverPanelDlg*>(pParam);
    const HWND hWnd = pDlg->m_hWnd;
    for (;;) {
        ::WaitForSingleObject(pDlg->m_evtDriverNotify, INFINITE);
        if (pDlg->m_bStopNotifyThread)
            return 0;
        ::PostMessageW(hWnd, WM_DRIVER_NOTIFY, 0, 0);
    }
}

LRESULT CDriverPanelDlg::OnDriverNotify(WPARAM, LPARAM)
{
    int nType = 0, nLength = 0;
    uint8_t data[64];
    m_DriverApi.ReadNotification(&nType, data, &nLength);
    return 0;
}

bool CDriverPanelDlg::OpenFirstCard()
{
    return m_DriverApi.EnumDevices() && m_DriverApi.HasDevice() && m_DriverApi.OpenDevice();
}

void CDriverPanelDlg::RegisterNotifyEvent(int nMask)
{
    if (!m_DriverApi.SetNotifyEvent(nMask, m_evtDriverNotify))
        PlainBox(m_hWnd, L"注册驱动通知消息失败");
}

CDriverPanelDlg::EProbe CDriverPanelDlg::ProbeHid()
{
    CDriverPanelApp* pApp = PanelApp();
    if (!pApp || !pApp->m_pHidList)
        return PROBE_DONE;
    SHidDeviceList& list = *pApp->m_pHidList;
    CCriticalSectionLock lock(list.lock, CCriticalSectionLock::TRY);
    if (!lock.Owns())
        return PROBE_BUSY;
    if (RefreshHidList(list) < 1)
        return PROBE_DONE;
    OpenHidDevice(0, list);
    if (!list.pProtocol)
        return PROBE_UNANSWERED;
    m_bHidOpen = TRUE;
    uint8_t firmware = 0;
    QueryHidInfo(list, &firmware, 3);
    CloseHidDevice(list);
    return PROBE_DONE;
}

void CDriverPanelDlg::ScheduleCardSetUp(ECardSetUp step, UINT nDelayMs)
{
    m_nCardSetUp = step;
    SetTimer(TIMER_CARD_SETUP, nDelayMs, NULL);
}

void CDriverPanelDlg::CancelCardSetUp()
{
    m_nCardSetUp = SETUP_NONE;
    if (m_hWnd)
        KillTimer(TIMER_CARD_SETUP);
}

void CDriverPanelDlg::RunCardSetUp()
{
    KillTimer(TIMER_CARD_SETUP);
    CDriverPanelApp* pApp = PanelApp();
    // Held through the probe and the mode command, so a firmware write cannot take the card
    // between the two; while a write holds it the set-up looks again later instead of waiting.
    SHidDeviceList* pList = pApp ? pApp->m_pHidList : NULL;
    std::optional<CCriticalSectionLock> lock;
    // A card that another program writes firmware to is left alone until that write and the
    // card's restarts are over: the probe and the mode command come afterwards.
    if (pList) {
        lock.emplace(pList->lock, CCriticalSectionLock::TRY);
        if (!lock->Owns() || IsAnyCardMarked(*pList)) {
            SetTimer(TIMER_CARD_SETUP, kHidRetryMs, NULL);
            return;
        }
    }
    if (m_nCardSetUp == SETUP_PROBE || m_nCardSetUp == SETUP_PROBE_ONCE) {
        // A card that does not answer yet gets one more try a little later.
        if (ProbeHid() == PROBE_UNANSWERED && m_nCardSetUp == SETUP_PROBE) {
            ScheduleCardSetUp(SETUP_PROBE_ONCE, kHidRetryMs);
            return;
        }
    }
    m_nCardSetUp = SETUP_NONE;
    ShowCardPages();
}

void CDriverPanelDlg::ShowCardPages()
{
    m_bGlobalHotKeyCaps = FALSE;
    LayoutPageButtons(true);
    SelectPage(PAGE_BUFFER);
    SyncRackMode();
}

void CDriverPanelDlg::LayoutPageButtons(bool bShow)
{
    CSkinButton* buttons[] = {&m_btnBufferSet, &m_btnMixCtrl, &m_btnDevInfo};
    for (int i = 0; i < 3; ++i) {
        if (!buttons[i]->GetSafeHwnd())
            continue;
        buttons[i]->SetWindowPos(NULL, 1, kPageButtonY[i], 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        buttons[i]->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    }
}

void CDriverPanelDlg::SelectPage(int nPage)
{
    ShowPage(nPage);
    CheckRadioButton(IDC_BTN_BUFFERSET, IDC_BTN_DEVINFO, IDC_BTN_BUFFERSET + (nPage - PAGE_BUFFER));
    m_nTabPage = nPage;
}

void CDriverPanelDlg::OnCardFound(bool bArrival)
{
    RegisterNotifyEvent(bArrival ? kNotifyAfterArrival : kNotifyAtStart);
    if (bArrival) {
        // The card's driver needs a while before the card answers on HID; the window stays
        // alive meanwhile.
        ScheduleCardSetUp(SETUP_PROBE, kArrivalSettleMs);
        return;
    }
    m_nCardSetUp = SETUP_PROBE_ONCE;
    RunCardSetUp();
}

void CDriverPanelDlg::OnCardAbsent()
{
    CancelCardSetUp();
    m_bHidOpen = FALSE;
    m_bGlobalHotKeyCaps = FALSE;
    LayoutPageButtons(false);
    ShowPage(PAGE_NODEVICE);
}

void CDriverPanelDlg::OnCardRemoved()
{
    OnCardAbsent();
    if (!OpenFirstCard())
        return;
    RegisterNotifyEvent(kNotifyAfterArrival);
    m_nCardSetUp = SETUP_SHOW;
    RunCardSetUp();
}

LRESULT CDriverPanelDlg::OnDriverPnp(WPARAM wParam, LPARAM)
{
    if (wParam == 1) {
        if (!m_DriverApi.HasObject() || m_DriverApi.IsDeviceOpen() || !OpenFirstCard())
            return 0;
        OnCardFound(true);
    } else if (wParam == 2) {
        // A notice about some other device while ours is still there.
        if (m_DriverApi.IsOpenDevicePresent())
            return 0;
        m_DriverApi.CloseDevice();
        OnCardRemoved();
    }
    return 0;
}

CDialog* CDriverPanelDlg::PageAt(int nPage)
{
    switch (nPage) {
    case PAGE_NODEVICE: return &m_dlgNoDevice;
    case PAGE_BUFFER: return &m_dlgBufferSet;
    case PAGE_MIXER: return &m_dlgMixerCtl;
    case PAGE_DEVINFO: return &m_dlgDeviceInfo;
    default: return NULL;
    }
}

void CDriverPanelDlg::RefreshPage(int nPage)
{
    if (nPage == PAGE_BUFFER)
        m_dlgBufferSet.Refresh();
    else if (nPage == PAGE_MIXER)
        m_dlgMixerCtl.RefreshCrossPoints();
    else if (nPage == PAGE_DEVINFO)
        m_dlgDeviceInfo.Refresh();
}

void CDriverPanelDlg::ShowPage(int nPage)
{
    CDialog* pPage = PageAt(nPage);
    if (nPage == m_nCurPage || !pPage || !pPage->GetSafeHwnd())
        return;
    m_nPrevPage = m_nCurPage;
    m_nCurPage = nPage;
    if (m_pBalloonTip && m_pBalloonTip->hTip)
        ::SendMessageW(m_pBalloonTip->hTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&m_pBalloonTip->ti));
    // Clipping its children while it appears keeps the page from painting over its controls.
    pPage->ModifyStyle(0, WS_CLIPCHILDREN);
    pPage->ShowWindow(SW_SHOWNORMAL);
    if (CDialog* pPrev = PageAt(m_nPrevPage))
        pPrev->ShowWindow(SW_HIDE);
    pPage->SetFocus();
    pPage->UpdateWindow();
    pPage->ModifyStyle(WS_CLIPCHILDREN, 0);
    RefreshPage(nPage);
}

void CDriverPanelDlg::OnPageButton(UINT nID) { SelectPage(PAGE_BUFFER + static_cast<int>(nID - IDC_BTN_BUFFERSET)); }

void CDriverPanelDlg::NextPage()
{
    ++m_nTabPage;
    if (m_nTabPage > PAGE_DEVINFO || m_nTabPage < PAGE_BUFFER)
        m_nTabPage = PAGE_BUFFER;
    SelectPage(m_nTabPage);
}

void CDriverPanelDlg::ApplyMixMode(int nMode)
{
    if (!m_dlgMixerCtl.GetSafeHwnd())
        return;
    m_dlgMixerCtl.RefreshCrossPoints();
    m_dlgMixerCtl.SetMixMode(nMode);
    m_dlgMixerCtl.UpdateModeButtons();
}

BOOL CDriverPanelDlg::SyncRackMode()
{
    CDriverPanelApp* pApp = PanelApp();
    int nMode = 0;
    if (HWND hRack = FindRunningRack()) {
        // A rack that does not answer (busy or hung) leaves the mode as the page shows it.
        DWORD_PTR answer = 0;
        if (!::SendMessageTimeoutW(hRack, WM_RACK_MODE, 1, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, kRackAnswerBoundMs, &answer))
            return FALSE;
        nMode = static_cast<int>(static_cast<LRESULT>(answer));
    } else {
        HKEY hKey = NULL;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRackModeKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return FALSE;
        // Read as the number its bytes make, whatever its type; a mode the card has not is refused
        // by the mode command and leaves the pages as they are.
        DWORD dwMode = 0, dwSize = sizeof(dwMode);
        const bool bStored = ::RegQueryValueExW(hKey, L"RackMode", NULL, NULL, reinterpret_cast<BYTE*>(&dwMode),
                                                &dwSize) == ERROR_SUCCESS;
        ::RegCloseKey(hKey);
        CMixerCfgStore* pStore = pApp ? pApp->m_pMixerCfgStore : NULL;
        if (bStored) {
            if (dwMode == 0 && pStore)
                pStore->ApplyDefault();
            if (!pApp || !pApp->SendCardMode(static_cast<int>(dwMode)))
                return FALSE;
            nMode = static_cast<int>(dwMode);
        } else {
            if (!pApp || !pApp->SendCardMode(0))
                return FALSE;
            if (pStore)
                pStore->ApplyDefault();
            m_dlgMixerCtl.RefreshCrossPoints();
        }
    }
    ApplyMixMode(nMode);
    return TRUE;
}

LRESULT CDriverPanelDlg::OnRackModeChanged(WPARAM wParam, LPARAM)
{
    ApplyMixMode(static_cast<int>(wParam));
    return 0;
}

BOOL CDriverPanelDlg::PreTranslateMessage(MSG* pMsg)
{
    if (m_ToolTip.GetSafeHwnd())
        m_ToolTip.RelayEvent(pMsg);
    if (m_bHidOpen && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        if (m_hAccel && ::TranslateAcceleratorW(m_hWnd, m_hAccel, pMsg))
            return TRUE;
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && ::GetAsyncKeyState(VK_CONTROL))
            NextPage();
    }
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CDriverPanelDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_BTN_MIN:
        ShowWindow(SW_MINIMIZE);
        return TRUE;
    case IDC_BTN_CLOSE:
        ShowWindow(SW_HIDE);
        return TRUE;
    case ID_MENU_ABOUT: {
        CSkinAboutDlg about;
        about.DoModal();
        return TRUE;
    }
    case ID_NEXT_PAGE:
        NextPage();
        return TRUE;
    case IDC_BTN_MENU:
        ShowMainMenu();
        return TRUE;
    case ID_TRAY_EXIT:
        ExitPanel();
        return TRUE;
    case ID_MIXER_RESET:
        m_dlgMixerCtl.OnReset();
        return TRUE;
    case ID_MIXER_RACK:
        m_dlgMixerCtl.OnRackMenu();
        return TRUE;
    case ID_HOTKEY_SETTINGS:
        OnHotKeySettings();
        return TRUE;
    case ID_CHECK_UPDATE:
        CheckUpdate();
        return TRUE;
    case ID_FACTORY_RESET:
        FactoryReset();
        return TRUE;
    case ID_VST_RACK_MODE:
        OnVstRackShortcut();
        return TRUE;
    case ID_UPGRADE_FIRMWARE:
        UpgradeFirmware();
        return TRUE;
    case ID_TRAY_AUTOSTART:
        ToggleAutoStart();
        return TRUE;
    case ID_TRAY_SHOW:
        ShowPanelWindow(SHOW);
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

void CDriverPanelDlg::OnPaint()
{
    CPaintDC paint(this);
    CRect rc;
    GetClientRect(&rc);
    if (IsIconic()) {
        const int cx = ::GetSystemMetrics(SM_CXICON), cy = ::GetSystemMetrics(SM_CYICON);
        paint.DrawIcon((rc.Width() - cx + 1) / 2, (rc.Height() - cy + 1) / 2, m_hIcon);
        return;
    }
    CDC mem;
    mem.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&paint, rc.Width(), rc.Height());
    CBitmap* pOld = mem.SelectObject(&bitmap);
    mem.FillSolidRect(&rc, RGB(240, 240, 240));
    m_imgBack.DrawStretch(0, 0, rc.Width(), rc.Height(), &mem);
    CPen pen(PS_SOLID, 1, RGB(80, 80, 80));
    CPen* pOldPen = mem.SelectObject(&pen);
    CGdiObject* pOldBrush = mem.SelectStockObject(HOLLOW_BRUSH);
    mem.RoundRect(0, 0, rc.Width(), rc.Height(), 5, 5);
    mem.SelectObject(pOldPen);
    mem.SelectObject(pOldBrush);
    paint.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOld);
}

HCURSOR CDriverPanelDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

BOOL CDriverPanelDlg::OnEraseBkgnd(CDC*) { return TRUE; }

BOOL CDriverPanelDlg::OnHelpInfo(HELPINFO*) { return FALSE; }

void CDriverPanelDlg::OnLButtonDown(UINT, CPoint point)
{
    SetFocus();
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

void CDriverPanelDlg::OnClose() { ShowWindow(SW_HIDE); }

void CDriverPanelDlg::ReleaseBackground()
{
    if (!m_bkDC.GetSafeHdc())
        return;
    m_bkDC.SelectObject(m_pOldBk);
    m_bkDC.DeleteDC();
    m_bkBitmap.DeleteObject();
}

void CDriverPanelDlg::OnDestroy()
{
    StopNotifyThread();
    RemoveTrayIcon();
    WaitTrayRemoval();
    ReleaseBackground();
    CDialog::OnDestroy();
}

// ---- Balloon -----------------------------------------------------------------------------------

void CDriverPanelDlg::ShowBalloonAt(CWnd* pWnd, CPoint ptClient, LPCTSTR pszText, UINT nMs)
{
    CDriverPanelDlg* pMain = PanelApp() ? PanelApp()->m_pMainDlg : NULL;
    if (!pMain || !pMain->m_pBalloonTip || !pWnd)
        return;
    pWnd->ClientToScreen(&ptClient);
    ShowBalloonTip(pszText, ptClient.y, pMain->m_pBalloonTip, ptClient.x, nMs);
}

void CDriverPanelDlg::HideBalloon()
{
    CDriverPanelDlg* pMain = PanelApp() ? PanelApp()->m_pMainDlg : NULL;
    SBalloonTip* pTip = pMain ? pMain->m_pBalloonTip : NULL;
    if (pTip && pTip->hTip)
        ::SendMessageW(pTip->hTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&pTip->ti));
}

void CDriverPanelDlg::OnVstRackShortcut()
{
    if (FindRunningRack()) {
        ShowBalloonAt(&m_dlgMixerCtl, CPoint(170, 48), L"亲，打开Veltaphon或QX47精简版时不能切换混音模式！", 3000);
        return;
    }
    m_dlgMixerCtl.OnApplyVstRackMode();
}

// ---- Shortcuts and global hot keys -------------------------------------------------------------

BOOL CDriverPanelDlg::LoadHotKeys()
{
    CDriverPanelApp* pApp = PanelApp();
    if (!pApp || !m_HotKeys.Load(pApp->m_strConfigIni))
        return FALSE;
    // The stored shortcuts work from the start, not only after the hot-key box's first Apply.
    RebuildAccelerators();
    return TRUE;
}

void CDriverPanelDlg::SaveHotKeys()
{
    if (CDriverPanelApp* pApp = PanelApp())
        m_HotKeys.Save(pApp->m_strUserConfigIni);
}

void CDriverPanelDlg::RebuildAccelerators()
{
    if (m_hAccel)
        ::DestroyAcceleratorTable(m_hAccel);
    m_hAccel = m_HotKeys.CreateAccelerators();
}

void CDriverPanelDlg::RegisterGlobalHotKeys()
{
    if (!m_bGlobalHotKeyCaps || !m_HotKeys.m_bEnableHotKey)
        return;
    for (int i = 0; i < m_HotKeys.m_nGlobalHotKeyCount; ++i) {
        const SHotKeyRecord& r = m_HotKeys.m_GlobalHotKeys[i];
        UINT nModifiers = 0;
        if (r.fVirt & HOTKEY_CONTROL)
            nModifiers |= MOD_CONTROL;
        if (r.fVirt & HOTKEY_SHIFT)
            nModifiers |= MOD_SHIFT;
        if (r.fVirt & HOTKEY_ALT)
            nModifiers |= MOD_ALT;
        // A combination another program holds is not told: the rest still work.
        ::RegisterHotKey(m_hWnd, r.wCmd, nModifiers, r.wKey);
    }
}

void CDriverPanelDlg::UnregisterGlobalHotKeys()
{
    if (!m_HotKeys.m_bEnableHotKey)
        return;
    for (int i = 0; i < m_HotKeys.m_nGlobalHotKeyCount; ++i)
        ::UnregisterHotKey(m_hWnd, m_HotKeys.m_GlobalHotKeys[i].wCmd);
}

void CDriverPanelDlg::OnHotKeySettings()
{
    UnregisterGlobalHotKeys();
    CHotKeyDlg dlg(this);
    dlg.DoModal();
    RegisterGlobalHotKeys();
}

// ---- Tray icon and menus -----------------------------------------------------------------------

namespace {
// Set when the left button went down on the tray icon; its release then toggles the window.
bool g_bTrayButtonDown = false;
const int kMainMenuExtraHeight = 3;
const int kTrayMenuExtraHeight = 5;
}  // namespace

void CDriverPanelDlg::AddTrayIcon()
{
    m_nid = NOTIFYICONDATAW{};
    m_nid.cbSize = sizeof(NOTIFYICONDATAW);
    m_nid.hWnd = m_hWnd;
    m_nid.uID = TRAY_ICON_ID;
    m_nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_nid.uCallbackMessage = WM_TRAY_NOTIFY;
    m_nid.hIcon = m_hIcon;
    lstrcpynW(m_nid.szTip, L"Mirvok QX47控制面板", ARRAYSIZE(m_nid.szTip));
    // Refused while the shell has no notification area yet: it goes in when the area comes.
    m_bTrayWanted = true;
    m_bTrayIcon = ::Shell_NotifyIconW(NIM_ADD, &m_nid) != FALSE;
    // A click on the icon while a box of the panel is up only brings the box to the front.
    CModalLoop::SetFrontMessage(m_hWnd, WM_TRAY_NOTIFY);
}

LRESULT CDriverPanelDlg::OnTaskbarCreated(WPARAM, LPARAM)
{
    // An area that still holds the icon refuses a second one of the same id.
    if (m_bTrayWanted)
        m_bTrayIcon = ::Shell_NotifyIconW(NIM_ADD, &m_nid) || ::Shell_NotifyIconW(NIM_MODIFY, &m_nid);
    return 0;
}

void CDriverPanelDlg::RemoveTrayIcon()
{
    m_bTrayWanted = false;
    if (!m_bTrayIcon)
        return;
    ::Shell_NotifyIconW(NIM_DELETE, &m_nid);
    m_bTrayIcon = false;
}

void CDriverPanelDlg::RemoveTrayIconInBackground()
{
    m_bTrayWanted = false;
    if (!m_bTrayIcon || m_hTrayRemoval)
        return;
    // The thread gets its own copy: it may outlive the wait for it.
    NOTIFYICONDATAW* pData = new (std::nothrow) NOTIFYICONDATAW(m_nid);
    m_hTrayRemoval = pData ? ::CreateThread(NULL, 0, RemoveTrayIconThread, pData, 0, NULL) : NULL;
    if (!m_hTrayRemoval) {
        delete pData;
        RemoveTrayIcon();
        return;
    }
    m_bTrayIcon = false;
}

DWORD WINAPI CDriverPanelDlg::RemoveTrayIconThread(LPVOID pParam)
{
    NOTIFYICONDATAW* pData = static_cast<NOTIFYICONDATAW*>(pParam);
    ::Shell_NotifyIconW(NIM_DELETE, pData);
    delete pData;
    return 0;
}

void CDriverPanelDlg::WaitTrayRemoval()
{
    if (!m_hTrayRemoval)
        return;
    WaitAnsweringSent(m_hTrayRemoval, kTrayRemovalBoundMs);
    ::CloseHandle(m_hTrayRemoval);
    m_hTrayRemoval = NULL;
}

LRESULT CDriverPanelDlg::OnTrayNotify(WPARAM wParam, LPARAM lParam)
{
    if (wParam != TRAY_ICON_ID)
        return 0;
    switch (static_cast<UINT>(lParam)) {
    case WM_LBUTTONDOWN:
        g_bTrayButtonDown = true;
        break;
    case WM_LBUTTONUP:
        if (g_bTrayButtonDown) {
            g_bTrayButtonDown = false;
            ShowPanelWindow(SHOW_TOGGLE);
        }
        break;
    case WM_RBUTTONUP:
        ShowTrayMenu();
        break;
    default:
        break;
    }
    return 0;
}

void CDriverPanelDlg::ShowPanelWindow(EShow show)
{
    if (show == SHOW) {
        ShowWindow(SW_SHOW);
        if (IsIconic())
            SendMessage(WM_SYSCOMMAND, SC_RESTORE);
        SetForegroundWindow();
        return;
    }
    if (IsIconic()) {
        SendMessage(WM_SYSCOMMAND, SC_RESTORE);
        ShowWindow(SW_HIDE);
    }
    if (IsWindowVisible()) {
        ShowWindow(SW_HIDE);
        return;
    }
    ShowWindow(SW_SHOW);
    SetForegroundWindow();
}

CString CDriverPanelDlg::ModulePath()
{
    return GetProgramFile();
}

void CDriverPanelDlg::ToggleAutoStart() { CAutoStart::Toggle(ModulePath()); }

void CDriverPanelDlg::ShowMainMenu()
{
    CPanelMenu menu;
    if (!menu.Prepare(static_cast<HFONT>(m_fontMenu.GetSafeHandle()), kMainMenuExtraHeight))
        return;
    menu.AppendString(ID_FACTORY_RESET, L"恢复出厂设置");
    menu.AppendSeparator();
    menu.AppendString(ID_HOTKEY_SETTINGS, L"快捷键设置...");
    menu.AppendSeparator();
    menu.AppendString(ID_CHECK_UPDATE, L"检查更新...");
    menu.AppendSeparator();
    menu.AppendString(ID_UPGRADE_FIRMWARE, L"固件升级...");
    menu.AppendSeparator();
    menu.AppendString(ID_MENU_ABOUT, L"关于控制面板...");
    CRect rc;
    m_btnMenu.GetWindowRect(&rc);
    menu.Run(TPM_RIGHTBUTTON, rc.left, rc.bottom, this);
}

void CDriverPanelDlg::ShowTrayMenu()
{
    CPanelMenu menu;
    if (!menu.Prepare(static_cast<HFONT>(m_fontMenu.GetSafeHandle()), kTrayMenuExtraHeight))
        return;
    menu.AppendString(ID_TRAY_SHOW, L"显示窗口");
    menu.AppendSeparator();
    menu.AppendString(ID_TRAY_AUTOSTART, L"开机启动", CAutoStart::IsOn(ModulePath()) ? MF_CHECKED : MF_UNCHECKED);
    menu.AppendSeparator();
    menu.AppendString(ID_TRAY_EXIT, L"退出");
    // In front first, so the menu closes when the user clicks elsewhere.
    SetForegroundWindow();
    CPoint pt;
    ::GetCursorPos(&pt);
    menu.Run(TPM_CENTERALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

// ---- Maintenance -------------------------------------------------------------------------------

CString CDriverPanelDlg::GetTempDir()
{
    static CString s_strTemp;
    if (s_strTemp.IsEmpty()) {
        wchar_t path[MAX_PATH + 1] = {};
        ::GetTempPathW(MAX_PATH, path);
        s_strTemp = path;
    }
    return s_strTemp;
}

bool CDriverPanelDlg::CheckUpdate()
{
    const CString strTemp = GetTempDir();
    const CString strTempExe = strTemp + L"upgrade.exe";
    const CString strTempDat = strTemp + L"upgrade.dat";
    ::DeleteFileW(strTempExe);
    ::DeleteFileW(strTempDat);
    const CString strAppDir = PanelApp() ? PanelApp()->m_strAppDir : CString();
    const CString strExe = strAppDir + L"\\upgrade.exe";
    if (::GetFileAttributesW(strExe) == INVALID_FILE_ATTRIBUTES) {
        ShowSkinMsgBox(L"更新程序文件upgrade.exe已经丢失！", kCaption, m_hWnd, MB_OK);
        return false;
    }
    // Only a copy made now is started: a file left in the shared temporary folder (one that
    // could not be deleted) is nobody's to run, and the user is told which file is in the way.
    if (!::CopyFileW(strExe, strTempExe, TRUE)) {
        ShowSkinMsgBox(L"无法替换临时文件" + strTempExe + L"，请关闭正在运行的更新程序后重试！", kCaption, m_hWnd, MB_OK);
        return false;
    }
    ::CopyFileW(strAppDir + L"\\upgrade.dat", strTempDat, FALSE);
    const HINSTANCE hResult = ::ShellExecuteW(NULL, L"open", strTempExe, L"-QX47", NULL, SW_SHOWNORMAL);
    if (reinterpret_cast<INT_PTR>(hResult) > 32)
        return true;
    ShowSkinMsgBox(L"无法启动更新程序" + strTempExe + L"！", kCaption, m_hWnd, MB_OK);
    return false;
}

bool CDriverPanelDlg::MayMaintainCard(LPCTSTR pszRackRefusal)
{
    if (!m_DriverApi.HasObject() || !m_DriverApi.IsDeviceOpen()) {
        ShowSkinMsgBox(L"未连接设备！", kCaption, m_hWnd, MB_OK);
        return false;
    }
    if (FindRunningRack()) {
        ShowSkinMsgBox(pszRackRefusal, kCaption, m_hWnd, MB_OK);
        return false;
    }
    return true;
}

void CDriverPanelDlg::FactoryReset()
{
    if (!MayMaintainCard(L"恢复出厂设置之前请先关闭Veltaphon和QX47精简版！"))
        return;
    if (ShowSkinMsgBox(L"你确定要恢复出厂设置吗？", kCaption, NULL, MB_OKCANCEL) != IDOK)
        return;
    CDriverPanelApp* pApp = PanelApp();
    if (!pApp || !pApp->SendCardMode(2))
        return;
    m_dlgBufferSet.OnRestore();
    const bool bRouted = pApp->m_pMixerCfgStore && pApp->m_pMixerCfgStore->ApplyDefault();
    m_dlgMixerCtl.RefreshCrossPoints();
    ApplyMixMode(bRouted ? 0 : -1);
    m_dlgMixerCtl.ReportUnheldCells();
}

void CDriverPanelDlg::UpgradeFirmware()
{
    if (!MayMaintainCard(L"升级固件之前请先关闭Veltaphon和QX47精简版！"))
        return;
    CDriverPanelApp* pApp = PanelApp();
    if (!pApp || !pApp->m_pFirmwareDevice)
        return;
    const CString strUrlFile = pApp->m_strAppDir + L"\\upgrade.dat";
    if (!pApp->m_arrUpgradeManagers.IsEmpty()) {
        ShowSkinMsgBox(L"您的操作过于频繁，请稍后重试！", kCaption, m_hWnd, MB_OK);
        return;
    }
    CFirmwareUpgradeManager* pManager = new (std::nothrow) CFirmwareUpgradeManager;
    if (!pManager)
        return;
    pManager->InitTask(pApp->m_pFirmwareDevice, strUrlFile);
    if (!pManager->m_hMutex)
        pManager->m_hMutex = TakeRackMutex();
    const bool bWriting = RunFirmwareDialog(pManager);
    // The dialog refuses to close during a write, so a write still running means the program is
    // quitting: the rack stays out until the write has ended and the manager is freed.
    if (!bWriting)
        CDriverPanelApp::ReleaseRackMutex(pManager);
    // Freed by the timer's first tick at the earliest, once its worker has ended.
    pApp->m_arrUpgradeManagers.Add(pManager);
    SetTimer(TIMER_REAP_UPGRADE, kReapUpgradeMs, NULL);
}

bool CDriverPanelDlg::RunFirmwareDialog(CFirmwareUpgradeManager* pManager)
{
    CFirmwareUpgradeDlg dlg(pManager, m_hSkinRes, &PanelApp()->m_fontLarge, this);
    m_pFirmwareDlg = &dlg;
    // The update's dialog is made for what comes under it: the card's restarts and the tray's
    // exit, which ends it and waits for the write.
    const CModalLoop::COpenBoxes open;
    dlg.DoModal();
    m_pFirmwareDlg = NULL;
    // A dialog ended by the program's quit did not let go of the manager.
    pManager->SetTargetWindow(NULL);
    return dlg.IsWriting();
}

void CDriverPanelDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_CARD_SETUP) {
        RunCardSetUp();
        return;
    }
    if (nIDEvent != TIMER_REAP_UPGRADE) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    CDriverPanelApp* pApp = PanelApp();
    if (pApp)
        pApp->FreeOneIdleUpgrade();
    if (!pApp || pApp->m_arrUpgradeManagers.IsEmpty())
        KillTimer(TIMER_REAP_UPGRADE);
}

BOOL CALLBACK CDriverPanelDlg::HideThreadWindow(HWND hWnd, LPARAM)
{
    if (::IsWindowVisible(hWnd))
        ::ShowWindow(hWnd, SW_HIDE);
    return TRUE;
}

void CDriverPanelDlg::ExitPanel()
{
    // Gone from the screen at once: the exit may still wait for a firmware write to end.
    ::EnumThreadWindows(::GetCurrentThreadId(), HideThreadWindow, 0);
    RemoveTrayIconInBackground();
    StopNotifyThread();
    KillTimer(TIMER_REAP_UPGRADE);
    CancelCardSetUp();
    // Fetches and downloads still running stop at their next read; the exit waits for them.
    if (CDriverPanelApp* pApp = PanelApp())
        pApp->CancelUpgrades();
    m_DriverApi.Release();
    ReleaseBackground();
    m_fontMenu.DeleteObject();
    if (m_pBalloonTip && m_pBalloonTip->hTip) {
        HideBalloon();
        ::DestroyWindow(m_pBalloonTip->hTip);
        m_pBalloonTip->hTip = NULL;
    }
    // A new panel may start while this one finishes, unless firmware is still being written: a
    // new panel would find the card in the middle of it. The application lets go of the mutex
    // once the write has ended.
    const bool bWriting = m_pFirmwareDlg && m_pFirmwareDlg->IsWriting();
    if (bWriting)
        SetWindowText(L"");
    else if (CDriverPanelApp* pApp = PanelApp())
        pApp->ReleaseInstanceMutex();
    PostMessage(WM_QUIT);
}

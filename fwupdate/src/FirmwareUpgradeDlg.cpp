/*
 * Drives the firmware update as a chain of stages on the UI thread. A short timer starts the
 * card's check; from there each Run method sets the state and the texts and starts a worker, and
 * the worker's posted end message comes back through OnStageDone to the handler that starts the
 * next stage or shows the failure. The chain halts at the offer until the user confirms the write.
 * m_nState is the shared thread through all of it: a failure leaves it at the stage that failed,
 * so that OnRetry knows what to repeat and OnClose whether leaving is allowed.
 */
#include "FirmwareUpgradeDlg.h"

#include "UIMsgBoxDlg.h"

namespace {

const wchar_t kCaption[] = L"固件升级";
const wchar_t kPreparing[] = L"正在准备...";
const wchar_t kDetecting[] = L"正在检测设备...";
const wchar_t kConnectingServer[] = L"正在连接服务器...";
const wchar_t kParsing[] = L"正在解析服务器配置文件...";
const wchar_t kDownloading[] = L"正在下载固件...";
const wchar_t kCheckingConditions[] = L"正在检测升级条件...";
// This text and the offer below are both filled by VersionsText, so each needs exactly three %s,
// in the order firmware, hardware, newest firmware.
const wchar_t kUpToDate[] = L"当前固件版本：%s\t\t当前硬件版本：%s\n最新固件版本：%s\n\n固件已经是最新";
const wchar_t kOffer[] = L"当前固件版本：%s\t\t当前硬件版本：%s\n最新固件版本：%s\n\n点击“立即升级”按钮开始升级。\n";
const wchar_t kRiskWarning[] = L"升级固件有损坏设备的风险，请慎重升级！";
const wchar_t kConfirmText[] =
    L"1.升级固件有损坏设备的风险，请慎重升级。\n2.升级时请勿拔出设备，请勿移动设备或碰触USB线。\n3.升级时电脑不能插入两个及两个以上QX47声卡。\n"
    L"4.升级过程中设备自动重启数次，请勿人为干预。\n5.升级过程中请勿关闭固件升级窗口。\n";
const wchar_t kConfirmCaption[] = L"注意事项";
const wchar_t kWriteNotes[] =
    L"1.请勿拔出设备，请勿移动设备或碰触USB线。\n2.升级时电脑不能插入两个及两个以上QX47声卡。\n"
    L"3.升级过程中设备自动重启数次，请勿人为干预。\n4.升级过程中请勿关闭固件升级窗口。\n";
const wchar_t kDone[] = L"升级完成，当前固件版本为";
const wchar_t kBackupAdvice[] =
    L"如果设备因为升级固件失败而不能正常工作，请重新拔插设备并在设备上电时不停地按下耳机音量旋钮，直到设备指示灯连续闪几下后，"
    L"设备启动备份固件，此时要在控制面板中重新更新固件。如果无法解决问题请联系我们。\n售后服务热线：";
const wchar_t kRetryAdvice[] =
    L"为了避免损坏设备，请您不要拔出设备，先关闭“固件升级”对话框后，在QX47控制面板主菜单中点菜单项“固件升级”尝试重新升级。"
    L"如果因为升级固件失败造成设备损坏，请联系我们解决。\n售后服务热线：";
// The maker's after-sales line at the end of the advice texts.
const wchar_t kServiceLine[] = L"400-000-0000";
// The last firmware versions that still carry the risk warning, and below which a failed write
// gets the close-and-retry advice rather than the backup-firmware one.
const wchar_t kRiskyUpTo[] = L"4.4";
// Compared strictly: a card at 4.5 still gets the close-and-retry advice, one at 4.6 the
// backup-firmware advice.
const wchar_t kBackupAbove[] = L"4.5";

const COLORREF kFrameColor = RGB(80, 80, 80);
const COLORREF kCaptionColor = RGB(1, 194, 207);
const int kDefaultWidth = 560;
const int kDefaultHeight = 300;
const int kCaptionBand = 34;
const UINT kFirstStageMs = 300;
const DWORD kCancelGraceMs = 200;

}  // namespace

BEGIN_MESSAGE_MAP(CFirmwareUpgradeDlg, CSkinDialogBase)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_TIMER()
    ON_WM_CLOSE()
#ifndef QX47_COMPACT
    ON_WM_DEVICECHANGE()
#endif
    ON_BN_CLICKED(IDC_FW_UPGRADE, OnUpgrade)
    ON_BN_CLICKED(IDC_FW_RETRY, OnRetry)
    ON_BN_CLICKED(IDC_FW_EXIT, OnExit)
    ON_BN_CLICKED(IDC_FW_CLOSE, OnExit)
    ON_MESSAGE(WM_FW_STAGE_DONE, OnStageDone)
    ON_MESSAGE(WM_FW_STEP, OnStep)
END_MESSAGE_MAP()

CFirmwareUpgradeDlg::CFirmwareUpgradeDlg(CFirmwareUpgradeManager* pManager, HMODULE hSkin, CFont* pLargeFont, CWnd* pParent)
    : CSkinDialogBase(hSkin, WS_POPUP | WS_CLIPCHILDREN, pParent), m_nState(0), m_bWriteDone(1), m_pManager(pManager),
      m_pLargeFont(pLargeFont)
{
    // This size holds only until OnInitDialog; a skin background that loads replaces it with the
    // bitmap's own size.
    m_size = CSize(kDefaultWidth, kDefaultHeight);
}

CFirmwareUpgradeDlg::~CFirmwareUpgradeDlg() {}

// Hands back the box's answer unchanged. OnUpgrade goes on only for IDOK, so any other answer
// leaves the offer on screen and the card untouched.
INT_PTR CFirmwareUpgradeDlg::Confirm(LPCTSTR pszText, LPCTSTR pszCaption)
{
#ifdef QX47_COMPACT
    // The compact program asks through its UI framework's box, which the kit does not link.
    return CModalLoop::ShowMessageBox(m_hWnd, pszText, pszCaption, MB_OKCANCEL | MB_ICONWARNING);
#else
    return ShowSkinMsgBox(pszText, pszCaption, m_hWnd, 1);
#endif
}

BOOL CFirmwareUpgradeDlg::OnInitDialog()
{
    CSkinDialogBase::OnInitDialog();
    // The font has to exist before CreateControls, which gives it to the texts, and it must
    // outlive them, because SetFont does not take it over.
    if (!m_pLargeFont) {
        m_ownFont.CreateFont(20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"微软雅黑");
        m_pLargeFont = &m_ownFont;
    }
    if (LoadBackground(L"BK_Dlg"))
        m_size = CSize(m_imgBk.GetWidth(), m_imgBk.GetHeight());
    SetWindowText(kCaption);
    ApplySize(3);
    PaintBackground(RGB(30, 32, 38));
    CreateControls();
    // Must come before the timer below: the workers report only to this window, and a stage whose
    // end message has nowhere to go would leave the dialog waiting.
    m_pManager->SetTargetWindow(m_hWnd);
#ifndef QX47_COMPACT
    if (m_pManager->m_pDevice)
        m_pManager->m_pDevice->WatchDeviceChanges(m_hWnd);
#endif
    // The first stage starts from the message loop, once OnInitDialog has returned, rather than
    // from inside it.
    SetTimer(TIMER_FIRST_STAGE, kFirstStageMs, NULL);
    return TRUE;
}

void CFirmwareUpgradeDlg::CreateControls()
{
    const int w = m_size.cx, h = m_size.cy;
    m_buttonFont.CreateFont(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
    CreateCloseButton(m_btnClose, IDC_FW_CLOSE, w - 36, 1, false);
    CreateAnswerButton(m_btnExit, IDC_FW_EXIT, L"退出", w - 85, h - 38, true, &m_buttonFont, false);
    // Retry and upgrade take the same place (x 395 at a width of 560), so code that shows one of
    // them must have the other hidden.
    CreateAnswerButton(m_btnRetry, IDC_FW_RETRY, L"重试", w - 165, h - 38, false, &m_buttonFont, false);
    CreateAnswerButton(m_btnUpgrade, IDC_FW_UPGRADE, L"立即升级", w - 165, h - 38, false, &m_buttonFont, false);

    m_stcInfo.Create(L"", WS_CHILD, CRect(50, h / 2 - 80, w - 50, h / 2 + 20), this);
    m_stcStatus.Create(kPreparing, WS_CHILD | WS_VISIBLE, CRect(55, h / 2 + 25, w - 50, h / 2 + 45), this);
    CTransparentStatic* const texts[] = {&m_stcInfo, &m_stcStatus};
    for (CTransparentStatic* pText : texts) {
        pText->m_bHot = FALSE;
        pText->m_crNormal = kInfoColor;
        // The text keeps a pointer to the dialog's background DC, not a copy, so m_bkDC has to
        // stay in place while the controls live.
        pText->m_pParentBkDC = &m_bkDC;
        pText->SetFont(m_pLargeFont);
#ifdef QX47_COMPACT
        pText->m_pFont = m_pLargeFont;
#endif
    }

    const int y = h / 2 + 50;
    m_progress.Create(L"", WS_CHILD | WS_VISIBLE, CRect(50, y, 50, y), this, IDC_FW_PROGRESS);
#ifdef QX47_COMPACT
    m_progress.LoadChannelImages(m_hSkin, L"SLIDER_1", L"SLIDER_2", NULL);
#else
    m_progress.LoadSliderImages(m_hSkin);
#endif
    m_progress.m_pParentBkDC = &m_bkDC;
    m_progress.m_bUseParentBk = TRUE;
    // The same 0 to 100 range that SetProgress clamps to.
    m_progress.m_nMin = 0;
    m_progress.m_nMax = 100;
    m_progress.SetPos(0);
}

BOOL CFirmwareUpgradeDlg::PreTranslateMessage(MSG* pMsg)
{
    // Caught here, before dispatch, the key never reaches the button that has the focus, so Enter
    // cannot start an update or close the dialog.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN)
        return TRUE;
    return CSkinDialogBase::PreTranslateMessage(pMsg);
}

void CFirmwareUpgradeDlg::OnPaint()
{
    CPaintDC paint(this);
    PaintOffScreen(&paint, [this](CDC* pMem) {
        DrawFrame(pMem, kFrameColor, 5);
        CFont* pOldFont = pMem->SelectObject(m_pLargeFont);
        pMem->SetBkMode(TRANSPARENT);
        pMem->SetTextColor(kCaptionColor);
        CRect rcCaption(5, 5, 230, 30);
        pMem->DrawText(kCaption, -1, &rcCaption, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        // The old font goes back because a GDI font should not stay selected in a DC that is about
        // to go.
        pMem->SelectObject(pOldFont);
    });
}

// Reports the background as erased, so that Windows does not fill it before OnPaint draws over it,
// which would flicker.
BOOL CFirmwareUpgradeDlg::OnEraseBkgnd(CDC*) { return TRUE; }

// The caption band drags the window, which has no system caption.
void CFirmwareUpgradeDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (point.y >= 1 && point.y <= kCaptionBand && point.x > 0 && point.x < m_size.cx) {
        // Windows takes this as a press on a real caption and runs its own move loop.
        PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
        return;
    }
    CSkinDialogBase::OnLButtonDown(nFlags, point);
}

#ifndef QX47_COMPACT
// A card that comes or goes shows in the stage that uses it, not here.
BOOL CFirmwareUpgradeDlg::OnDeviceChange(UINT, DWORD_PTR) { return TRUE; }
#endif

void CFirmwareUpgradeDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_CANCEL_GRACE) {
        // Windows timers repeat until killed; both timers here are meant to fire once.
        KillTimer(TIMER_CANCEL_GRACE);
        CloseDialog();
        return;
    }
    if (nIDEvent != TIMER_FIRST_STAGE) {
        CSkinDialogBase::OnTimer(nIDEvent);
        return;
    }
    KillTimer(TIMER_FIRST_STAGE);
    RunDetection();
}

// ---- stages ---------------------------------------------------------------------------------

void CFirmwareUpgradeDlg::RunDetection()
{
    Show(m_stcInfo, false);
    Show(m_btnRetry, false);
    // The state stays here until the card's check succeeds, so a failure of the address file and
    // one of the card are both retried from the start of detection.
    m_nState = STATE_PREPARING;
    SetStatus(kPreparing);
    SetProgress(0);
    if (!m_pManager->LoadServerUrls()) {
        ShowFailure();
        return;
    }
    SetStatus(kDetecting);
    SetProgress(10);
    // The card needs a pause before it reports its versions: the check runs on a worker, so the
    // dialog paints and answers meanwhile, and the server stage follows its end.
    m_pManager->StartWorker(CFirmwareUpgradeManager::STAGE_DEVICE);
}

void CFirmwareUpgradeDlg::OnDeviceChecked(bool bOk)
{
    if (!bOk) {
        ShowFailure();
        return;
    }
    m_nState = STATE_DEVICE_READ;
    RunServer();
}

void CFirmwareUpgradeDlg::RunServer()
{
    m_nState = STATE_FETCHING;
    SetStatus(kConnectingServer);
    SetProgress(15);
    // ShowFailure shows whatever text the manager holds. Emptied here, a fetch that fails without
    // a message of its own cannot bring up an older one.
    m_pManager->m_szError[0] = 0;
    m_pManager->StartWorker(CFirmwareUpgradeManager::STAGE_INDEX);
}

void CFirmwareUpgradeDlg::RunParse()
{
    m_nState = STATE_PARSING;
    SetStatus(kParsing);
    // Parsing works on the index the manager already holds, here on the UI thread. A retry from
    // this state parses it again without another fetch.
    if (!m_pManager->ParseServerIndex()) {
        ShowFailure();
        return;
    }
    Show(m_btnRetry, false);
    Show(m_btnUpgrade, false);
    m_nState = STATE_PARSED;
    // Only a card older than the server's version goes on: 4.4 against 4.6 is negative and
    // downloads. Equal versions give 0, and a card newer than the server a positive value; both
    // end at the up-to-date text, with no download or upgrade button.
    if (CFirmwareUpgradeManager::CompareVersion(m_pManager->m_szFirmwareVer, m_pManager->m_szNewestVer) < 0) {
        RunDownload();
        return;
    }
    ShowInfo(VersionsText(kUpToDate), kInfoColor);
    Show(m_stcStatus, false);
    Show(m_progress, false);
}

void CFirmwareUpgradeDlg::RunDownload()
{
    m_nState = STATE_DOWNLOADING;
    SetStatus(kDownloading);
    SetProgress(50);
    m_pManager->m_szError[0] = 0;
    // Drops the step files of an earlier attempt before the package is fetched again. This has to
    // happen before the worker starts, while nothing else uses the steps.
    m_pManager->ClearSteps();
    m_pManager->StartWorker(CFirmwareUpgradeManager::STAGE_PACKAGE);
}

void CFirmwareUpgradeDlg::RunWrite()
{
    // State and flag together lock the dialog: IsWriting turns true and OnClose refuses. They are
    // set before the worker starts, and only OnWriteEnded lifts the lock. That also covers a
    // worker that cannot start, since StartWorker then posts a failed end.
    m_nState = STATE_WRITING;
    m_bWriteDone = 0;
    ShowInfo(kWriteNotes, kInfoColor);
    // The close button in the corner stays visible during the write, but OnClose ignores it.
    Show(m_btnExit, false);
    Show(m_btnRetry, false);
    Show(m_btnUpgrade, false);
    Show(m_stcStatus, true);
    Show(m_progress, true);
    SetStatus(kCheckingConditions);
    SetProgress(0);
    m_pManager->m_szError[0] = 0;
    m_pManager->StartWorker(CFirmwareUpgradeManager::STAGE_WRITE);
}

LRESULT CFirmwareUpgradeDlg::OnStageDone(WPARAM wParam, LPARAM lParam)
{
    // wParam is the stage that ended, lParam nonzero for success. The message is posted by the
    // worker, so the handlers run on the UI thread and may touch the controls and start the next
    // worker.
    switch (wParam) {
    case CFirmwareUpgradeManager::STAGE_DEVICE:
        OnDeviceChecked(lParam != 0);
        break;
    case CFirmwareUpgradeManager::STAGE_INDEX:
        OnIndexFetched(lParam != 0);
        break;
    case CFirmwareUpgradeManager::STAGE_PACKAGE:
        OnPackageReady(lParam != 0);
        break;
    case CFirmwareUpgradeManager::STAGE_WRITE:
        OnWriteEnded(lParam != 0);
        break;
    default:
        break;
    }
    return 0;
}

void CFirmwareUpgradeDlg::OnIndexFetched(bool bOk)
{
    SetProgress(60);
    if (!bOk) {
        ShowFailure();
        return;
    }
    m_nState = STATE_FETCHED;
    RunParse();
}

void CFirmwareUpgradeDlg::OnPackageReady(bool bOk)
{
    if (!bOk) {
        ShowFailure();
        return;
    }
    // The package is ready and nothing runs any more. Closing from here needs no cancel, and the
    // write starts only through OnUpgrade.
    m_nState = STATE_OFFERED;
    SetProgress(100);
    CString strOffer = VersionsText(kOffer);
    // The limit is included: a card at 4.4 or older gets the extra warning, one at 4.5 does not.
    if (CFirmwareUpgradeManager::CompareVersion(m_pManager->m_szFirmwareVer, kRiskyUpTo) <= 0)
        strOffer += kRiskWarning;
    ShowInfo(strOffer, kInfoColor);
    Show(m_btnRetry, false);
    Show(m_btnUpgrade, true);
    Show(m_stcStatus, false);
    Show(m_progress, false);
}

void CFirmwareUpgradeDlg::OnWriteEnded(bool bOk)
{
    Show(m_btnRetry, false);
    Show(m_btnUpgrade, false);
    Show(m_btnExit, true);
    // Lifts the close lock after success and failure alike. After a failure the state stays
    // STATE_WRITING, which is what lets OnRetry run the write again.
    m_bWriteDone = 1;
    if (bOk) {
        ShowInfo(CString(kDone) + m_pManager->m_szFirmwareVer, kInfoColor);
        Show(m_stcStatus, false);
        Show(m_progress, false);
        m_nState = STATE_WRITTEN;
        return;
    }
    // With no error text, the notes that RunWrite put up stay in view.
    if (m_pManager->m_szError[0])
        ShowInfo(m_pManager->m_szError, kFailureColor);
    if (m_pManager->m_bConnecting) {
        Show(m_btnRetry, true);  // nothing was written: the write may run again
        return;
    }
    ShowWriteAdvice();
}

// After a write that may have reached the card: what to do next, by the version it ran before.
void CFirmwareUpgradeDlg::ShowWriteAdvice()
{
    const int w = m_size.cx, h = m_size.cy;
    Show(m_progress, false);
    m_stcInfo.MoveWindow(50, h / 2 - 80, w - 100, h / 2 - 30);
    m_stcStatus.MoveWindow(50, h / 2 - 30, w - 100, h / 2);
    const bool bBackup = CFirmwareUpgradeManager::CompareVersion(m_pManager->m_szFirmwareVer, kBackupAbove) > 0;
    // The advice goes into the status control so that the failure text in the info control is not
    // replaced by it.
    SetStatus(CString(bBackup ? kBackupAdvice : kRetryAdvice) + kServiceLine);
    Show(m_stcStatus, true);
}

LRESULT CFirmwareUpgradeDlg::OnStep(WPARAM wParam, LPARAM lParam)
{
    // Progress notes from the running worker: they change the texts, the bar and, for unpacking,
    // the state, but never start a stage. Unknown codes are ignored.
    switch (wParam) {
    case 3:
        SetStatus(L"准备升级固件...");
        break;
    case 7:
        SetStatus(L"正在下载固件文件...");
        break;
    case 8:
        SetProgress(70);
        break;
    case 11:
        SetStatus(L"正在解压文件...");
        SetProgress(80);
        // Leaving STATE_DOWNLOADING means that closing no longer goes through the cancel wait,
        // while a retry still fetches the package again.
        m_nState = STATE_UNPACKING;
        break;
    case 12:
        m_nState = STATE_UNPACKED;
        break;
    case 21:
        SetStatus(L"正在连接设备...");
        SetProgress(0);
        break;
    case 22: {
        CString strText;
        // lParam is the index of the step being written. It is checked against the array, 0 to 9,
        // before use; outside that range the text simply shows no version.
        const LPCWSTR pszVersion = lParam >= 0 && lParam < CFirmwareUpgradeManager::MAX_STEPS ? m_pManager->m_steps[lParam].szVersion : L"";
        strText.Format(L"正在写入固件V%s...", pszVersion);
        SetStatus(strText);
        SetProgress(0);
        break;
    }
    case 23:
        SetStatus(L"正在重启设备...");
        // Relative to where the bar stands: after code 22 reset it to 0, a first restart shows 15
        // and a second in a row 30. SetProgress caps the sum at 100.
        SetProgress(m_progress.GetPos() + 15);
        break;
    case 24:
        SetStatus(L"正在重新连接设备...");
        SetProgress(80);
        break;
    case 25:
        SetStatus(L"获取固件版本...");
        SetProgress(90);
        break;
    case 26:
        SetStatus(L"比较固件版本...");
        SetProgress(99);
        break;
    default:
        break;
    }
    return 0;
}

// ---- buttons --------------------------------------------------------------------------------

void CFirmwareUpgradeDlg::OnUpgrade()
{
    if (Confirm(kConfirmText, kConfirmCaption) == IDOK)
        RunWrite();
}

void CFirmwareUpgradeDlg::OnRetry()
{
#ifdef QX47_COMPACT
    ShowInfo(L"", kFailureColor);
#endif
    Show(m_stcInfo, false);
    Show(m_btnRetry, false);
    SetProgress(0);
    // Retry repeats only the failed stage and keeps what earlier stages produced. A repeated write
    // starts at once, without asking for confirmation again.
    switch (m_nState) {
    case STATE_PREPARING:
        RunDetection();
        break;
    case STATE_FETCHING:
        RunServer();
        break;
    case STATE_PARSING:
        RunParse();
        break;
    case STATE_DOWNLOADING:
    case STATE_UNPACKING:
        RunDownload();
        break;
    case STATE_WRITING:
        RunWrite();
        break;
    default:
        break;
    }
}

void CFirmwareUpgradeDlg::OnExit() { OnClose(); }

// The one way out, for WM_CLOSE and for both the exit and the close button. Escape does not lead
// here, because OnCancel is overridden to do nothing.
void CFirmwareUpgradeDlg::OnClose()
{
    switch (m_nState) {
    case STATE_FETCHING:
    case STATE_DOWNLOADING:
        // Pressing close again during the wait sets the same timer anew, which restarts its 200
        // ms.
        m_pManager->m_bCancel.store(1);
        // A fetch sees the cancel at its next read: it gets a moment for that before the dialog
        // goes, and the dialog keeps answering meanwhile.
        SetTimer(TIMER_CANCEL_GRACE, kCancelGraceMs, NULL);
        return;
    case STATE_WRITING:
        if (!m_bWriteDone)
            return;  // the card is being written: it cannot be left now
        // Reached only once the write has ended, so the cancel cannot interrupt an image on its
        // way to the card.
        m_pManager->m_bCancel.store(1);
        break;
    default:
        break;
    }
    CloseDialog();
}

void CFirmwareUpgradeDlg::CloseDialog()
{
    // Detaches the window first, so that a worker still running cannot post to a dialog that is
    // going away. The manager itself stays with its creator.
    m_pManager->SetTargetWindow(NULL);
#ifndef QX47_COMPACT
    if (m_pManager->m_pDevice)
        m_pManager->m_pDevice->WatchDeviceChanges(NULL);
#endif
    // The result is 1 whatever happened, so the caller cannot read the outcome of the update from
    // it.
    EndDialog(1);
}

// ---- showing --------------------------------------------------------------------------------

void CFirmwareUpgradeDlg::ShowFailure()
{
    // Without a message the info text is left as it is, and only the retry button tells of the
    // failure.
    if (m_pManager->m_szError[0])
        ShowInfo(m_pManager->m_szError, kFailureColor);
    Show(m_btnRetry, true);
    Show(m_btnUpgrade, false);
}

void CFirmwareUpgradeDlg::ShowInfo(LPCTSTR pszText, COLORREF crText)
{
    m_stcInfo.m_crNormal = crText;
    m_stcInfo.SetWindowText(pszText);
    Show(m_stcInfo, true);
    // The colour is a plain member of the control, so setting it does not repaint; this asks for
    // the redraw.
    m_stcInfo.Invalidate();
}

void CFirmwareUpgradeDlg::SetStatus(LPCTSTR pszText) { m_stcStatus.SetWindowText(pszText); }

// Clamps to the bar's range, so callers may add to the current position freely: 95 + 15 becomes
// 100.
void CFirmwareUpgradeDlg::SetProgress(int nPos) { m_progress.SetPos(nPos < 0 ? 0 : nPos > 100 ? 100 : nPos); }

void CFirmwareUpgradeDlg::Show(CWnd& wnd, bool bShow) { wnd.ShowWindow(bShow ? SW_SHOW : SW_HIDE); }

CString CFirmwareUpgradeDlg::VersionsText(LPCTSTR pszFormat) const
{
    CString strText;
    strText.Format(pszFormat, m_pManager->m_szFirmwareVer, m_pManager->m_szHardwareVer, m_pManager->m_szNewestVer);
    return strText;
}

/*
 * Stores the compiled effect on a chosen card and shows the progress. OnAction starts the download
 * through StartTransfer; ProgressCallback then posts each figure to the window, where OnProgress
 * shows it and OnFinish ends the run after a short delay. m_bCloseable is the shared switch: while
 * it is FALSE a transfer is running, closing is refused and progress figures are accepted.
 * m_devices mirrors the rows of the device list, so one index serves both.
 */
#include "UISaveEffectDlg.h"

#include <DeviceManager.h>
#include <DspContext.h>
#include <Sonafer.h>

#include <commctrl.h>

#include "SkinDlgKit.h"

using namespace SkinDlgKit;

namespace {
const int kSaveEffectWidth = 350;
const int kSaveEffectHeight = 250;
const int kSaveEffectBodyTop = 30;
const COLORREF kNoteColor = 0x828282;
const COLORREF kPercentColor = 0x323200;
const UINT kAlignNote = DT_WORDBREAK | DT_VCENTER;
const UINT kFinishDelayMs = 500;   // the last figure stays in sight before the result
const UINT kFocusDelayMs = 300;

// Texts of the action button.
const int kTextFirst = 445;
const int kTextSave = 430;
const int kTextRetry = 9;
const int kTextDone = 426;
} // namespace

CUISaveEffectDlg::CUISaveEffectDlg(CDeviceManager* pDevices)
    : m_pDevices(pDevices), m_hDeviceList(NULL), m_hSecondList(NULL), m_hProgress(NULL), m_pPercent(NULL),
      m_pAction(NULL), m_nButtonText(kTextFirst), m_bCloseable(TRUE), m_bFailed(false)
{
    m_chosen.ClearData();
    memset(m_chosen.DevTable, 0xFF, sizeof(m_chosen.DevTable));
    m_manager.SetUIBuilder(this);
    m_manager.SetNotify(this);
}

CUISaveEffectDlg::~CUISaveEffectDlg()
{
    for (HWND hWnd : {m_hDeviceList, m_hSecondList, m_hProgress})
        if (::IsWindow(hWnd))
            ::DestroyWindow(hWnd);
}

int CUISaveEffectDlg::ShowModal(CWnd* pParent)
{
    return ShowModalDlg(&m_manager, pParent, NULL);
}

CString CUISaveEffectDlg::GetPercentText() const
{
    return m_pPercent ? m_pPercent->GetText() : CString();
}

// ---------------------------------------------------------------------------------------------
// Building

void CUISaveEffectDlg::InitUI(CUIManager* pManager)
{
    if (!pManager)
        return;
    CUICommonBuilder::InitUI(pManager);
    pManager->SetClientRect(CRect(0, 0, kSaveEffectWidth, kSaveEffectHeight));
    AddCaptionTitle(*this, pManager->GetHwnd(), Text(450), 250);
    m_pRootDlg->Add(CreateBody());
    pManager->SetRootDlg(m_pRootDlg);
    PlaceOverMainWindow(pManager->GetHwnd());
}

CUIPanel* CUISaveEffectDlg::CreateBody()
{
    // Controls are placed in window coordinates; the body's own start from its top.
    const int y = kSaveEffectBodyTop;
    CUIPanel* pBody = MakePanel(CRect(0, kSaveEffectBodyTop, kSaveEffectWidth, kSaveEffectHeight), kBodyArgb, kBodyArgb);
    pBody->Add(MakeLabelAt(20, y + 20, 60, 15, Text(446), kTextColor, kAlignRight));
    pBody->Add(MakeLabelAt(20, y + 55, 60, 15, Text(447), kTextColor, kAlignRight));
    pBody->Add(MakeLabelAt(20, y + 90, 60, 15, Text(448), kTextColor, kAlignRight));
    pBody->Add(MakeLabelAt(20, y + 130, 310, 45, Text(449), kNoteColor, kAlignNote));
    // Beside the progress bar, which is placed in window coordinates too.
    m_pPercent = MakeLabel(CRect(305, 120, 345, 135), L"0%", kPercentColor, kAlignLeft);
    pBody->Add(m_pPercent);
    m_pAction = MakeBigButton(IDC_ACTION, Text(kTextFirst));
    m_pAction->SetLayout(3, 50, 15, 0, 0);
    pBody->Add(m_pAction);
    return pBody;
}

void CUISaveEffectDlg::OnInitWindow()
{
    const HWND hWnd = m_manager.GetHwnd();
    m_hDeviceList = CreateCombo(hWnd, IDC_DEVICE_LIST, CRect(85, 45, 300, 65));
    m_hSecondList = CreateCombo(hWnd, IDC_SECOND_LIST, CRect(85, 80, 200, 95));
    ::SendMessageW(m_hSecondList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Text(425)));
    ::SendMessageW(m_hSecondList, CB_SETCURSEL, 0, 0);
    m_hProgress = ::CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, 85, 120, 215, 15, hWnd,
                                    reinterpret_cast<HMENU>(INT_PTR(IDC_PROGRESS)), ::GetModuleHandleW(NULL), NULL);
    ::SendMessageW(m_hProgress, PBM_SETRANGE32, 0, 100);
    // A negative result means that no card could be selected, so the action button starts out
    // disabled.
    if (FillDeviceList() < 0)
        SetButton(m_nButtonText, false);
    m_bCloseable = TRUE;
}

// Selects the card in m_chosen if it is still present, else the first one, else none. With three
// cards and a match on the last, nSelect is 2. The result is the selected row, or -1 without a
// device manager or cards.
int CUISaveEffectDlg::FillDeviceList()
{
    ::SendMessageW(m_hDeviceList, CB_RESETCONTENT, 0, 0);
    m_devices.RemoveAll();
    if (!m_pDevices)
        return -1;
    // As long as m_chosen lacks either ID, the manager's current device is the preferred one.
    if (m_chosen.wVID == 0 || m_chosen.wPID == 0)
        m_chosen = m_pDevices->m_CurDevice;
    int nSelect = -1;
    for (int i = 0; i < m_pDevices->m_DetectedDevices.GetCount(); ++i) {
        const DevDesc& card = m_pDevices->m_DetectedDevices[i];
        CString strEntry;
        strEntry.Format(L"%s[%s]", card.szName, card.szInstance);
        ::SendMessageW(m_hDeviceList, CB_INSERTSTRING, WPARAM(i), reinterpret_cast<LPARAM>(LPCWSTR(strEntry)));
        m_devices.Add(card);
        if (nSelect < 0 && card.IsSamePath(m_chosen))
            nSelect = i;
    }
    if (nSelect < 0 && m_devices.GetCount() > 0)
        nSelect = 0;
    // With nSelect at -1, CB_SETCURSEL clears the selection and returns CB_ERR, so m_devices is
    // not indexed with -1. Otherwise m_chosen takes over the freshly detected entry.
    if (::SendMessageW(m_hDeviceList, CB_SETCURSEL, WPARAM(nSelect), 0) != CB_ERR)
        m_chosen = m_devices[nSelect];
    return int(::SendMessageW(m_hDeviceList, CB_GETCURSEL, 0, 0));
}

// ---------------------------------------------------------------------------------------------
// Events

int CUISaveEffectDlg::Notify(tagUIEvent& event)
{
    switch (event.Type) {
    case UIEVENT_INITDIALOG:
        CUICommonNotify::Notify(event);
        OnInitWindow();
        return 1;
    case UIEVENT_PRETRANSLATE:
        return OnKey(reinterpret_cast<const MSG*>(event.lParam));
    case UIEVENT_CLICK:
        return OnClick(event.pSender);
    case UIEVENT_COMMAND:
        return OnCommand(event.wParam, event.lParam);
    case UIEVENT_CLOSE:
        return OnCloseRequest();
    case UIEVENT_TIMER:
        // Windows timers repeat, so this one is killed at its first tick and moves the focus once.
        if (UINT_PTR(event.lParam) == FOCUS_TIMER) {
            ::KillTimer(m_manager.GetHwnd(), FOCUS_TIMER);
            ::SetFocus(m_manager.GetHwnd());
            return 1;
        }
        if (UINT_PTR(event.lParam) == FINISH_TIMER) {
            OnFinish();
            return 1;
        }
        return 0;
    default:
        return CUICommonNotify::Notify(event);
    }
}

// Enter acts like a press of the action button. It is claimed during a transfer too, when it does
// nothing.
int CUISaveEffectDlg::OnKey(const MSG* pMsg)
{
    if (!pMsg || pMsg->message != WM_KEYDOWN || pMsg->wParam != VK_RETURN)
        return 0;
    if (m_bCloseable)
        OnAction();
    return 1;
}

int CUISaveEffectDlg::OnClick(CUIControl* pSender)
{
    if (!pSender)
        return 0;
    if (pSender->GetID() == IDC_ACTION) {
        OnAction();
        return 1;
    }
    if (pSender->GetID() == UIID_CLOSE)
        return OnCloseRequest();
    return 0;
}

int CUISaveEffectDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDOK:
    case IDCANCEL:
        // During a transfer both commands are claimed here, which keeps the dialog open; otherwise
        // 0 lets them through.
        return m_bCloseable ? 0 : 1;
    case ID_PROGRESS_POST:
        OnProgress(int(lParam));
        return 1;
    case IDC_DEVICE_LIST:
        if (HIWORD(wParam) == CBN_SELCHANGE)
            OnDeviceChange();
        else if (HIWORD(wParam) == CBN_DROPDOWN)
            OnDropDown();
        return 1;
    default:
        return 0;
    }
}

int CUISaveEffectDlg::OnCloseRequest()
{
    if (m_bCloseable)
        ::SendMessageW(m_manager.GetHwnd(), WM_COMMAND, IDCANCEL, 0);
    else
        UIMsgBox(m_manager.GetHwnd(), Text(427), BoxCaption(), 0);
    return 1;
}

// Picking the same card again keeps the button's text. A different card brings back the save text
// and sets bar and figure to 0, since the result on show belonged to the other card.
void CUISaveEffectDlg::OnDeviceChange()
{
    const int nIndex = int(::SendMessageW(m_hDeviceList, CB_GETCURSEL, 0, 0));
    if (nIndex >= 0 && nIndex < m_devices.GetCount() && !m_devices[nIndex].IsSamePath(m_chosen)) {
        m_chosen = m_devices[nIndex];
        m_nButtonText = kTextSave;
        m_pAction->SetText(Text(kTextSave));
        ::SendMessageW(m_hProgress, PBM_SETPOS, 0, 0);
        ShowPercent(0);
    }
    SetButton(m_nButtonText, true);
}

// Cards are detected afresh whenever the list opens, except while the sender is busy.
void CUISaveEffectDlg::OnDropDown()
{
    if (!m_pDevices || m_pDevices->m_RealTimeSender.IsSending())
        return;
    m_pDevices->DetectDevice();
    FillDeviceList();
}

// ---------------------------------------------------------------------------------------------
// The transfer

void CUISaveEffectDlg::OnAction()
{
    if (!m_pAction)
        return;
    // Disabled before any work so that a second click cannot start another transfer. ShowError and
    // the failed branch below enable it again; after a successful start it stays off until
    // OnFinish.
    m_pAction->SetEnable(false);
    m_pAction->Invalidate();
    if (::SendMessageW(m_hDeviceList, CB_GETCURSEL, 0, 0) < 0) {
        ShowError(296);
        return;
    }
    // What the button reads decides: the save and the retry texts store, any other (the done
    // text) ends the dialog.
    const CString strText = m_pAction->GetText();
    if (strText != Text(kTextSave) && strText != Text(kTextRetry)) {
        ::SendMessageW(m_manager.GetHwnd(), WM_COMMAND, IDOK, 0);
        return;
    }
    if (!StartTransfer())
        SetButton(m_nButtonText, true);
}

// Returns true once the download is under way. The checks build on each other: the sender is idle,
// the chosen card is connected, it has enough resources, and there is a compiled effect with at
// least one entry in m_OrderList. Each failed check shows its own message and leaves the dialog
// closeable.
bool CUISaveEffectDlg::StartTransfer()
{
    if (m_pDevices->m_RealTimeSender.IsSending()) {
        ShowError(297);
        return false;
    }
    // A connection to a different card counts as none. Whether connecting worked is read from
    // IsConnectDevice afterwards.
    if (!m_pDevices->IsConnectDevice() || !m_pDevices->m_CurDevice.IsSamePath(m_chosen))
        m_pDevices->ConnectDevice(m_chosen, 0);
    if (!m_pDevices->IsConnectDevice()) {
        ShowError(261);
        return false;
    }
    if (!m_pDevices->IsDeviceResoureEnoughForCurrnetUsed(m_chosen)) {
        ShowError(424);
        return false;
    }
    const DspContext* pContext = m_pDevices->m_pDspContext;
    if (!pContext || !pContext->m_bCompiled || pContext->m_OrderList.GetCount() < 1) {
        ShowError(431);
        return false;
    }
    ::SendMessageW(m_hProgress, PBM_SETRANGE32, 0, 100);
    ::SendMessageW(m_hProgress, PBM_SETPOS, 0, 0);
    // Set before the download starts, because OnProgress drops figures while the dialog is
    // closeable. If the start fails, both this flag and the list must be put back, or the dialog
    // would stay locked.
    m_bCloseable = FALSE;
    ::EnableWindow(m_hDeviceList, FALSE);
    if (!m_pDevices->SaveEffectToDevice(&CUISaveEffectDlg::ProgressCallback, this)) {
        m_bCloseable = TRUE;
        ::EnableWindow(m_hDeviceList, TRUE);
        ShowError(261);
        return false;
    }
    return true;
}

void CUISaveEffectDlg::ShowError(int nText)
{
    UIMsgBox(m_manager.GetHwnd(), Text(nText), BoxCaption(), 0);
    SetButton(m_nButtonText, true);
}

void CUISaveEffectDlg::ProgressCallback(int nTotal, int nDone, void* pUser)
{
    // Download thread: the percentage (-1: failed) goes to the UI thread, which alone touches
    // the dialog. A command message reaches the window in whatever message loop runs.
    CUISaveEffectDlg* pDlg = static_cast<CUISaveEffectDlg*>(pUser);
    // 3 of 8 gives 300 / 8 = 37. The product is taken in long long because nDone times 100 can
    // exceed an int. A total of zero or less is reported as a failure.
    const int nPercent = nTotal <= 0 ? -1 : int((long long)nDone * 100 / nTotal);
    ::PostMessageW(pDlg->m_manager.GetHwnd(), WM_COMMAND, ID_PROGRESS_POST, LPARAM(nPercent));
}

// A negative figure means failure, 100 or more success. Either one only sets m_bFailed and starts
// FINISH_TIMER; a repeated final figure restarts that timer instead of adding a second one.
void CUISaveEffectDlg::OnProgress(int nPercent)
{
    if (m_bCloseable)
        return;   // a late figure of a transfer that has ended
    if (nPercent < 0) {
        m_bFailed = true;
        ::SetTimer(m_manager.GetHwnd(), FINISH_TIMER, kFinishDelayMs, NULL);
        return;
    }
    ::SendMessageW(m_hProgress, PBM_SETPOS, WPARAM(nPercent), 0);
    ::InvalidateRect(m_hProgress, NULL, FALSE);
    ShowPercent(nPercent);
    if (nPercent >= 100) {
        m_bFailed = false;
        ::SetTimer(m_manager.GetHwnd(), FINISH_TIMER, kFinishDelayMs, NULL);
    }
}

// The timer is killed first because it repeats and the message box below keeps dispatching
// messages. m_bCloseable stays FALSE until EndTransfer, so the dialog cannot be closed while the
// box is open.
void CUISaveEffectDlg::OnFinish()
{
    const HWND hWnd = m_manager.GetHwnd();
    ::KillTimer(hWnd, FINISH_TIMER);
    if (m_bCloseable)
        return;
    if (m_bFailed) {
        SetButton(kTextRetry, true);
        UIMsgBox(hWnd, Text(295), Text(3), 0);
        ::SendMessageW(m_hProgress, PBM_SETPOS, 0, 0);
        ShowPercent(0);
    } else {
        SetButton(kTextDone, true);
    }
    EndTransfer();
    ::SetTimer(hWnd, FOCUS_TIMER, kFocusDelayMs, NULL);
}

// Unlocks the list and the dialog after success and failure alike. A disconnect the manager wants
// is carried out only now, with the transfer over, and then announced to the manager's window by a
// posted message.
void CUISaveEffectDlg::EndTransfer()
{
    ::EnableWindow(m_hDeviceList, TRUE);
    m_bCloseable = TRUE;
    if (m_pDevices->IsWantDisconnect()) {
        m_pDevices->DisconnectDevice();
        ::PostMessageW(m_pDevices->m_hWnd, WM_DEVICE_STATE, DS_DISCONNECTED_AFTER_SEND, 0);
    }
}

// Keeps the text number in m_nButtonText so that ShowError and OnDeviceChange can enable the
// button without changing what it reads, which OnAction uses to decide.
void CUISaveEffectDlg::SetButton(int nText, bool bEnable)
{
    if (!m_pAction)
        return;
    m_nButtonText = nText;
    m_pAction->SetText(Text(nText));
    m_pAction->SetEnable(bEnable);
    m_pAction->Invalidate();
}

void CUISaveEffectDlg::ShowPercent(int nPercent)
{
    CString strText;
    strText.Format(L"%d%%", nPercent);
    SetLabelText(m_pPercent, strText);
}

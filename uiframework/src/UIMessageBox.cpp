/*
 * Builds and runs a modal message box from skinned controls: the flags pick the buttons and icon,
 * and the caller gets the chosen button's code. RunMessageBox makes one box both builder and
 * notify sink of a manager. InitUI measures the text, sizes the window and adds the panels; Notify
 * then turns keys, clicks, native button commands and timer ticks into a call of End. End stores
 * the result and sends WM_CLOSE, and m_bClosing keeps a later answer from replacing the first.
 */
#include "UIMessageBox.h"
#include "FocusKeeper.h"
#include "ResourceManager.h"
#include "UIDialog.h"
#include "UIDialogBase.h"
#include "UIIcon.h"
#include "UILabel.h"
#include "UIManager.h"
#include "UIPanel.h"

#include <string.h>

namespace {

// Sizes: the text area starts 300 wide and widens once to 430; the window adds the icon column
// and margins around it.
const int kNarrowWidth = 300;
const int kWideWidth = 430;
const int kStartHeight = 90;
const int kExtraWidth = 55;
const int kExtraHeight = 30;
const int kCaptionBottom = 30;
const int kButtonPanelHeight = 35;
const int kButtonBottom = 5;

const COLORREF kTitleColor = 0xFFFFFF;
const DWORD kBodyArgb = 0xDCFFFFFF;
const DWORD kButtonPanelTopArgb = 0xB4FFFFFF;
const DWORD kButtonPanelBottomArgb = 0x78FFFFFF;
// DT_EDITCONTROL lets a word wider than the line break in the middle instead of running out of the
// label.
const UINT kWrappedFormat = DT_WORDBREAK | DT_EDITCONTROL | DT_NOFULLWIDTHCHARBREAK;
const UINT kSingleLineFormat = DT_SINGLELINE | DT_VCENTER;

CUIPanel* GradientPanel(const CRect& rc, DWORD argbTop, DWORD argbBottom)
{
    CUIPanel* pPanel = CUIPanel::CreateObj();
    pPanel->SetRect(rc);
    pPanel->GetAttribute().SetGradient(argbTop, argbBottom, Gdiplus::LinearGradientModeVertical);
    pPanel->GetAttribute().EnableBkGradient(true);
    return pPanel;
}

} // namespace

// Null text or caption becomes an empty string. The result starts as IDCANCEL, which the caller
// gets if the window closes without a call of End.
CUIMessageBox::CUIMessageBox(const wchar_t* pszText, const wchar_t* pszCaption, UINT uFlags)
    : m_strText(pszText ? pszText : L""), m_strCaption(pszCaption ? pszCaption : L""), m_uFlags(uFlags),
      m_nResult(IDCANCEL), m_twins(CommonImagePath(L"btn.png")), m_pTextStatic(NULL), m_nCountdown(0),
      m_pTitleLabel(NULL), m_bClosing(false)
{
    // Without a resource manager m_font has no handle, and MeasureInWindow measures with the DC's
    // own font.
    CResourceManager* pResources = CResourceManager::GetInstance();
    if (pResources)
        m_font.CreateFontIndirect(pResources->GetDefaultLogFont());
}

CUIMessageBox::~CUIMessageBox()
{
    // The native static is not part of the control tree, so the box deletes it itself.
    delete m_pTextStatic;
}

// ---------------------------------------------------------------------------------------------
// Pure rules

int CUIMessageBox::AnswersOf(UINT uFlags, Answer answers[kMaxAnswers])
{
    static const Answer kOk = {4, IDOK, 0}, kCancel = {5, IDCANCEL, 0}, kAbort = {468, IDABORT, 0},
                        kRetry = {9, IDRETRY, 0}, kIgnore = {467, IDIGNORE, 0}, kYes = {7, IDYES, 0},
                        kNo = {8, IDNO, 0}, kContinue = {469, IDCONTINUE, 0};
    // Indexed by the MB_TYPEMASK bits of the flags: MB_OK is 0, MB_YESNOCANCEL is 3 and
    // MB_CANCELTRYCONTINUE is 6. kCounts must keep the same order.
    static const Answer kSets[7][kMaxAnswers] = {
        {kOk},          {kOk, kCancel},  {kAbort, kRetry, kIgnore}, {kYes, kNo, kCancel},
        {kYes, kNo},    {kRetry, kCancel}, {kCancel, kRetry, kContinue},
    };
    static const int kCounts[7] = {1, 2, 3, 3, 2, 2, 3};
    // The offsets step by 90 and the last button gets 10: Yes, No and Cancel receive 190, 100 and
    // 10.
    static const int kRights[kMaxAnswers + 1][kMaxAnswers] = {{}, {10}, {100, 10}, {190, 100, 10}};
    const UINT nSet = uFlags & MB_TYPEMASK;
    // A type outside the table writes no answers, and the box then has no buttons.
    if (nSet >= 7)
        return 0;
    const int nCount = kCounts[nSet];
    for (int i = 0; i < nCount; ++i) {
        answers[i] = kSets[nSet][i];
        answers[i].nRight = kRights[nCount][i];
    }
    return nCount;
}

LPCWSTR CUIMessageBox::IconOf(UINT uFlags)
{
    switch (uFlags & MB_ICONMASK) {
    case MB_ICONHAND:
        return IDI_HAND;
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
        return IDI_EXCLAMATION;
    // Also reached when the flags name no icon, so the box has one in every case.
    default:
        return IDI_INFORMATION;
    }
}

// Line widths come from a callback, so the rule itself needs no window. The width jumps from 300
// to 430 at the first line that does not fit. Lines counted before that all fitted in 300, so
// their count stays right.
CUIMessageBox::TextSize CUIMessageBox::MeasureText(const wchar_t* pszText, const LineWidth& lineWidth,
                                                   int nLineHeight)
{
    int nWidth = kNarrowWidth;
    int nLines = 0;
    // Every line ends at a line feed or at the end; a line feed at the very end opens no line.
    for (const wchar_t* pLine = pszText ? pszText : L""; *pLine;) {
        const wchar_t* pFeed = wcschr(pLine, L'\n');
        const int nLength = pFeed ? int(pFeed - pLine) : int(wcslen(pLine));
        const int nLineWidth = lineWidth(pLine, nLength);
        if (nLineWidth > nWidth && nWidth < kWideWidth)
            nWidth = kWideWidth;
        // Rounds up: at 430 wide, a 900 pixel line counts as (900 + 429) / 430 = 3 lines. An empty
        // line counts as one.
        nLines += nLineWidth > nWidth ? (nLineWidth + nWidth - 1) / nWidth : 1;
        if (!pFeed)
            break;
        pLine = pFeed + 1;
    }
    // Two lines of 16 pixels in the narrow width give a window of 355 by 90 + 32 + 30 = 152.
    const TextSize size = {nWidth + kExtraWidth, kStartHeight + nLines * nLineHeight + kExtraHeight, nLines};
    return size;
}

// ---------------------------------------------------------------------------------------------
// Building

CUIMessageBox::TextSize CUIMessageBox::MeasureInWindow(HWND hWnd)
{
    CClientDC dc(CWnd::FromHandle(hWnd));
    CFont* pOldFont = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : NULL;
    TEXTMETRICW tm = {};
    ::GetTextMetricsW(dc.GetSafeHdc(), &tm);
    const HDC hDC = dc.GetSafeHdc();
    const TextSize size = MeasureText(
        m_strText,
        [hDC](const wchar_t* pszLine, int nLength) {
            SIZE extent = {};
            ::GetTextExtentPoint32W(hDC, pszLine, nLength, &extent);
            return int(extent.cx);
        },
        tm.tmHeight);
    // The DC gets its own font back before it is released.
    if (pOldFont)
        dc.SelectObject(pOldFont);
    return size;
}

void CUIMessageBox::InitUI(CUIManager* pManager)
{
    if (!pManager)
        return;
    // Must run first: the steps below use m_pRootDlg and m_pCaptionPanel, which none of them
    // creates.
    CUICommonBuilder::InitUI(pManager);
    m_pManager = pManager;
    const HWND hWnd = pManager->GetHwnd();
    const TextSize size = MeasureInWindow(hWnd);
    pManager->SetClientRect(CRect(0, 0, size.cx, size.cy));
    AddTitle();
    CUIPanel* pBody = CreateBody(size);
    CreateTextStatic(hWnd);
    CUIPanel* pButtons = CreateButtonPanel(size);
    // Centring depends on the window's size, so it has to follow SetClientRect.
    CenterBox(hWnd);
    m_pRootDlg->Add(pBody);
    m_pRootDlg->Add(pButtons);
    // From here on the manager owns the tree and deletes it in Deinit.
    pManager->SetRootDlg(m_pRootDlg);
}

void CUIMessageBox::AddTitle()
{
    // The pointer is kept so that ShowCountdown can change the title later. The caption also
    // becomes the window's own title, which Windows uses in places such as the task switcher.
    m_pTitleLabel = CUILabel::CreateObj();
    m_pTitleLabel->SetRect(CRect(5, 2, 200, kCaptionBottom));
    m_pTitleLabel->GetState().SetAllTextColor(kTitleColor);
    m_pTitleLabel->GetAttribute().SetTextColor(kTitleColor);
    m_pTitleLabel->SetText(m_strCaption);
    m_pCaptionPanel->Add(m_pTitleLabel);
    ::SetWindowTextW(m_pManager->GetHwnd(), m_strCaption);
}

CUIPanel* CUIMessageBox::CreateBody(const TextSize& size)
{
    CUIPanel* pBody =
        GradientPanel(CRect(0, kCaptionBottom, size.cx, size.cy - kButtonPanelHeight), kBodyArgb, kBodyArgb);

    CUIIcon* pIcon = CUIIcon::CreateObj();
    pIcon->SetRect(CRect(10, 40, 42, 72));
    // With a null instance LoadIconW returns a shared system icon, which needs no destroying.
    pIcon->SetIcon(::LoadIconW(NULL, IconOf(m_uFlags)));
    pBody->Add(pIcon);

    CUILabel* pText = CUILabel::CreateObj();
    pText->SetRect(CRect(50, 50, size.cx - 10, size.cy - 40));
    pText->SetText(m_strText);
    // The line count is 0 only for empty text, so any real message gets the wrapped format.
    pText->SetTextAlign(size.nLines > 0 ? kWrappedFormat : kSingleLineFormat);
    pBody->Add(pText);
    return pBody;
}

void CUIMessageBox::CreateTextStatic(HWND hWnd)
{
    // A one-pixel native control far outside the client area carries the message. Programs that
    // read child windows, such as screen readers, can find the text there, while the skinned label
    // only paints it.
    m_pTextStatic = new CStatic;
    m_pTextStatic->Create(m_strText, WS_CHILD | WS_VISIBLE, CRect(-1000, -1000, -999, -999), CWnd::FromHandle(hWnd),
                          UINT(-1));
}

CUIPanel* CUIMessageBox::CreateButtonPanel(const TextSize& size)
{
    CUIPanel* pPanel = GradientPanel(CRect(0, size.cy - kButtonPanelHeight, size.cx, size.cy), kButtonPanelTopArgb,
                                     kButtonPanelBottomArgb);
    Answer answers[kMaxAnswers];
    const int nCount = AnswersOf(m_uFlags, answers);
    for (int i = 0; i < nCount; ++i)
        m_twins.Add(m_pManager, pPanel, LanguageText(answers[i].nTextId), answers[i].nCode, answers[i].nRight,
                    kButtonBottom);
    return pPanel;
}

void CUIMessageBox::CenterBox(HWND hWnd)
{
    CWnd* pBox = CWnd::FromHandle(hWnd);
#ifdef QX47_COMPACT
    // The compact program's boxes stand over the window that asked.
    pBox->CenterWindow(pBox->GetParent());
#else
    const HWND hMain = CResourceManager::GetMainHWND();
    // Given null, CenterWindow falls back to the window's owner or the screen.
    pBox->CenterWindow(hMain ? CWnd::FromHandle(hMain) : NULL);
#endif
}

// ---------------------------------------------------------------------------------------------
// Events

int CUIMessageBox::Notify(tagUIEvent& event)
{
    // The manager returns these values from its window handlers, so 1 for a key message means the
    // key is used up and 0 lets normal handling go on.
    switch (event.Type) {
    case UIEVENT_PRETRANSLATE:
        return OnKeyDown(reinterpret_cast<const MSG*>(event.lParam));
    case UIEVENT_CLICK:
        return OnClick(event.pSender);
    case UIEVENT_INITDIALOG:
        return OnDialogReady(reinterpret_cast<CUIManager*>(event.wParam));
    case UIEVENT_COMMAND:
        return OnWindowCommand(event.wParam, event.lParam);
    case UIEVENT_CLOSE:
        // From here on the dialog's own close handling runs; its IDCANCEL is no answer.
        m_bClosing = true;
        return 0;
    case UIEVENT_DESTROY:
        if (m_pManager)
            ::KillTimer(m_pManager->GetHwnd(), kCountdownTimer);
        return 1;
    case UIEVENT_TIMER:
        return OnCountdownTick(UINT_PTR(event.lParam));
    default:
        return 0;
    }
}

int CUIMessageBox::OnKeyDown(const MSG* pMsg)
{
    if (!pMsg || pMsg->message != WM_KEYDOWN)
        return 0;
    if (pMsg->wParam == VK_ESCAPE) {
        // Escape reports UIMB_CLOSED, the same as a countdown that runs out.
        End(UIMB_CLOSED);
        return 1;
    }
    if (pMsg->wParam != VK_RETURN)
        return 0;
    // Enter chooses the focused button; with none focused it does nothing.
    CUIControl* pFocused = m_pManager ? m_pManager->GetFocus() : NULL;
    const int nCode = pFocused ? CUITwinButtons::CodeOfSkinnedId(pFocused->GetID()) : 0;
    if (nCode)
        End(nCode);
    // Enter is used up even when nothing was chosen, so the dialog's default handling does not act
    // on it.
    return 1;
}

int CUIMessageBox::OnClick(CUIControl* pSender)
{
    if (!pSender)
        return 0;
    const int nID = pSender->GetID();
    if (nID == UIID_MAXRESTORE)
        return m_pManager ? m_pManager->OnMaximize() : 0;
    if (nID == UIID_MINIMIZE) {
        if (m_pManager)
            m_pManager->OnMinimize();
        return 1;
    }
    // The answer buttons, and the caption close button (10007: closed without a choice); no
    // button answers IDHELP.
    const int nCode = CUITwinButtons::CodeOfSkinnedId(nID);
    // Code 0 means the id stands for no answer, and the click is left unhandled.
    if (!nCode || nCode == IDHELP)
        return 0;
    End(nCode);
    return 1;
}

int CUIMessageBox::OnWindowCommand(WPARAM wParam, LPARAM lParam)
{
    // A focus change on a native button only moves the skinned focus along; it is not an answer.
    if (m_twins.MirrorFocus(m_pManager, wParam, lParam))
        return 0;
    // Space on a focused native button clicks it: the same answer as its skinned button.
    const int nCode = m_twins.ClickedCode(wParam, lParam);
    // While the box is closing, the dialog's IDCANCEL can arrive here and must pass through
    // unhandled.
    if (!nCode || m_bClosing)
        return 0;
    End(nCode);
    return 1;
}

int CUIMessageBox::OnDialogReady(CUIManager* pManager)
{
    m_pManager = pManager;
    if (m_nCountdown > 0 && m_pManager) {
        // Shown at once, because the first tick comes a full second later. A countdown of zero or
        // less starts no timer.
        ShowCountdown();
        ::SetTimer(m_pManager->GetHwnd(), kCountdownTimer, 1000, NULL);
    }
    // The dialog puts the focus on the first native button, and the skinned one follows it.
    return 1;
}

int CUIMessageBox::OnCountdownTick(UINT_PTR nIDEvent)
{
    if (nIDEvent != kCountdownTimer || !m_pManager)
        return 0;
    // Tests the old value, then decrements. From 3, two ticks show 2 and 1, and the third finds 1
    // and closes the box, so it stays for about three seconds.
    if (m_nCountdown-- <= 1) {
        ::KillTimer(m_pManager->GetHwnd(), kCountdownTimer);
        End(UIMB_CLOSED);
    } else {
        ShowCountdown();
    }
    return 1;
}

void CUIMessageBox::ShowCountdown()
{
    CString strTitle;
    // Formats from m_strCaption, which stays unchanged, so the seconds do not pile up in the
    // title. The cast passes a plain string pointer to the variable arguments.
    strTitle.Format(L"%s %lds", static_cast<const wchar_t*>(m_strCaption), long(m_nCountdown));
    ::SetWindowTextW(m_pManager->GetHwnd(), strTitle);
    if (m_pTitleLabel) {
        m_pTitleLabel->SetText(strTitle);
        m_pTitleLabel->Invalidate();
    }
}

void CUIMessageBox::End(int nResult)
{
    if (m_bClosing)
        return;
    // The flag and result are set before WM_CLOSE, because SendMessageW returns only after the
    // close handlers have run, and those may come back with another answer.
    m_bClosing = true;
    m_nResult = nResult;
    if (m_pManager && m_pManager->GetHwnd())
        ::SendMessageW(m_pManager->GetHwnd(), WM_CLOSE, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Runs

namespace {

int RunMessageBox(HWND hOwner, const wchar_t* pszText, const wchar_t* pszCaption, UINT uFlags, int nSeconds)
{
    CUIMessageBox box(pszText, pszCaption, uFlags);
    box.SetCountdown(nSeconds);
    // Declared after the box and so destroyed before it: the manager holds pointers to the box as
    // builder and sink.
    CUIManager manager;
    manager.SetUIBuilder(&box);
    manager.SetNotify(&box);
    CFocusKeeper focus;
    ShowModalDlg(&manager, hOwner ? CWnd::FromHandle(hOwner) : NULL, NULL);
    return box.GetResult();
}

} // namespace

int UIMsgBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT flags)
{
    return RunMessageBox(owner, text, caption, flags, 0);
}

// Returns UIMB_CLOSED if the time runs out first. Zero seconds gives an ordinary box without a
// countdown.
int UITimerMsgBox(HWND owner, const wchar_t* text, const wchar_t* caption, DWORD seconds, UINT flags)
{
    // More seconds than an int holds would never end anyway.
    return RunMessageBox(owner, text, caption, flags, seconds > 0x7FFFFFFF ? 0x7FFFFFFF : int(seconds));
}

/*
 * Runs a small modal box that asks for one line of text and answers IDOK or IDCANCEL. DoModal sets
 * up a manager for the run, with this object as both its builder and its event receiver; InitUI
 * then builds the skinned controls, a native edit and the button pairs. Keys, clicks and window
 * commands lead to OnOK or Cancel, and both copy the edit into m_szText before they send the
 * closing command. Title and text limit are read while the box is built, so they must be set
 * before DoModal.
 */
#include "UIInputDlg.h"
#include "FocusKeeper.h"
#include "ResourceManager.h"
#include "UIDialog.h"
#include "UIDialogBase.h"
#include "UILabel.h"
#include "UIManager.h"
#include "UIPanel.h"

#include <string.h>
#include <wchar.h>

namespace {

const int kWidth = 315;
const int kHeight = 150;
const int kCaptionBottom = 30;
// The top byte is the opacity: 0xB4 is 180 of 255, so the white body lets about 30 percent of the
// background through.
const DWORD kBodyArgb = 0xB4FFFFFF;
const COLORREF kTitleColor = 0xE6E6E6;
// A COLORREF holds blue, green, red from the high byte down, so this is red 255 with green and
// blue at 50.
const COLORREF kErrorColor = 0x3232FF;
const DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
const int kMaxInitialText = 254;
const int kButtonBottom = 10;
const int kCancelRight = 14;
const int kOkRight = 110;
const int kNearBottom = 260;   // a box opened lower than this above the screen's bottom moves up
const int kMoveUp = 130;

const int kEmptyTextError = 342;
const int kForbiddenCharError = 382;

CString FilterAsText(const char* pszFilter)
{
    // The filter is converted to wide characters, so a character of several bytes in the thread's
    // code page is compared as one.
    return CString(CA2W(pszFilter ? pszFilter : "", CP_THREAD_ACP));
}

CUILabel* Label(const CRect& rc, const wchar_t* pszText)
{
    CUILabel* pLabel = CUILabel::CreateObj();
    pLabel->SetRect(rc);
    pLabel->SetText(pszText);
    return pLabel;
}

void SetLabelColor(CUILabel* pLabel, COLORREF clr)
{
    pLabel->GetState().SetAllTextColor(clr);
    pLabel->GetAttribute().SetTextColor(clr);
}

} // namespace

CUIInputDlg::CUIInputDlg()
    : m_szText(), m_strTitle(LanguageText(406)), m_szFilter(), m_bAllowEmpty(FALSE), m_pErrorLabel(NULL), m_nLimit(0),
      m_twins(CommonImagePath(L"btn.png")), m_bClosing(false)
{
}

CUIInputDlg::~CUIInputDlg() = default;

// ---------------------------------------------------------------------------------------------
// Settings

void CUIInputDlg::SetText(const wchar_t* pszText)
{
    // The count includes the terminator, so at most 254 characters are kept and the rest is cut
    // off.
    lstrcpynW(m_szText, pszText ? pszText : L"", kMaxInitialText + 1);
    // Without a live edit the text just waits in m_szText, from which CreateEdit fills the new
    // one.
    if (::IsWindow(m_edit.GetSafeHwnd()))
        m_edit.SetWindowText(m_szText);
}

void CUIInputDlg::SetLimitText(int nLimit)
{
    // Every value below -1 becomes -1; CreateEdit hands the result to the edit control.
    m_nLimit = nLimit < -1 ? -1 : nLimit;
}

void CUIInputDlg::SetFilter(const char* pszChars)
{
    lstrcpynA(m_szFilter, pszChars ? pszChars : "", kFilterSize);
}

void CUIInputDlg::SetDlgTitle(const wchar_t* pszTitle)
{
    m_strTitle = pszTitle ? pszTitle : L"";
}

void CUIInputDlg::SetAllowEmpty(BOOL bAllow)
{
    m_bAllowEmpty = bAllow;
}

// ---------------------------------------------------------------------------------------------
// Validation

int CUIInputDlg::Validate(const wchar_t* pszText, BOOL bAllowEmpty, const char* pszFilter)
{
    // Returns 0 for a good text, or else the number of the language string to show. Only a copy is
    // trimmed: three blanks count as empty, but an accepted text keeps its outer blanks.
    CString strTrimmed(pszText ? pszText : L"");
    strTrimmed.Trim();
    if (strTrimmed.IsEmpty())
        return bAllowEmpty ? 0 : kEmptyTextError;
    const CString strFilter = FilterAsText(pszFilter);
    for (int i = 0; i < strTrimmed.GetLength(); ++i)
        if (wcschr(strFilter, strTrimmed[i]))
            return kForbiddenCharError;
    return 0;
}

void CUIInputDlg::OnOK()
{
    ReadEdit();
    switch (Validate(m_szText, m_bAllowEmpty, m_szFilter)) {
    case 0:
        // Only a valid text sends IDOK; in the other cases the box stays open with the message in
        // the error label.
        if (m_pManager)
            ::SendMessageW(m_pManager->GetHwnd(), WM_COMMAND, IDOK, 0);
        break;
    case kEmptyTextError:
        ShowError(LanguageText(kEmptyTextError));
        break;
    default:
        ShowError(CString(LanguageText(kForbiddenCharError)) + FilterAsText(m_szFilter));
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Running and building

int CUIInputDlg::DoModal(CWnd* pParent)
{
    // The same object can run again, so the mark left by an earlier close is cleared.
    m_bClosing = false;
    CUIManager manager;
    manager.SetUIBuilder(this);
    manager.SetNotify(this);
    CFocusKeeper focus;
    // Any other result, such as -1 from a failed creation, counts as a cancel.
    return ShowModalDlg(&manager, pParent, NULL) == IDOK ? IDOK : IDCANCEL;
}

void CUIInputDlg::InitUI(CUIManager* pManager)
{
    if (!pManager)
        return;
    CUICommonBuilder::InitUI(pManager);
    m_pManager = pManager;
    const HWND hWnd = pManager->GetHwnd();
    pManager->SetClientRect(CRect(0, 0, kWidth, kHeight));
    CUIPanel* pBody = CreateBody();
    ::SetWindowTextW(hWnd, m_strTitle);
    m_twins.Add(pManager, pBody, LanguageText(5), IDCANCEL, kCancelRight, kButtonBottom);
    m_twins.Add(pManager, pBody, LanguageText(4), IDOK, kOkRight, kButtonBottom);
    AddLabels(pBody);
    CreateEdit(hWnd);
    m_pRootDlg->Add(pBody);
    pManager->SetRootDlg(m_pRootDlg);
    PlaceAtCursor(hWnd);
}

CUIPanel* CUIInputDlg::CreateBody()
{
    CUIPanel* pBody = CUIPanel::CreateObj();
    pBody->SetRect(CRect(0, kCaptionBottom, kWidth, kHeight));
    pBody->GetAttribute().SetGradient(kBodyArgb, kBodyArgb, Gdiplus::LinearGradientModeVertical);
    pBody->GetAttribute().EnableBkGradient(true);
    return pBody;
}

void CUIInputDlg::AddLabels(CUIPanel* pBody)
{
    CUILabel* pTitle = Label(CRect(10, 5, 150, 25), m_strTitle);
    SetLabelColor(pTitle, kTitleColor);
    pBody->Add(pTitle);
    // The prompt shares rows 50 to 73 with the edit made in CreateEdit, so the two must be moved
    // together.
    CUILabel* pPrompt = Label(CRect(10, 50, 50, 73), LanguageText(258));
    pPrompt->SetTextAlign(DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    pBody->Add(pPrompt);
    m_pErrorLabel = Label(CRect(60, 80, 300, 103), L"");
    SetLabelColor(m_pErrorLabel, kErrorColor);
    pBody->Add(m_pErrorLabel);
}

void CUIInputDlg::CreateEdit(HWND hWnd)
{
    // The font is made once and kept for later runs; creating it again would attach a second
    // handle to the same object.
    if (!m_editFont.GetSafeHandle() && CResourceManager::GetInstance())
        m_editFont.CreateFontIndirect(CResourceManager::GetInstance()->GetDefaultLogFont());
    m_edit.CreateEx(WS_EX_STATICEDGE, L"Edit", m_szText, kEditStyle, CRect(60, 50, 300, 73), CWnd::FromHandle(hWnd),
                    kEditId);
    m_edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_editFont.GetSafeHandle()), TRUE);
    // For an edit control 0 means its largest limit, and -1 becomes the largest unsigned number.
    // ReadEdit still cuts the text to its own buffer.
    m_edit.SendMessage(EM_LIMITTEXT, WPARAM(m_nLimit), 0);
    // The whole text is selected, so that typing replaces it.
    m_edit.SendMessage(EM_SETSEL, 0, LPARAM(wcslen(m_szText)));
    m_edit.SetFocus();
}

void CUIInputDlg::PlaceAtCursor(HWND hWnd)
{
    POINT pt = {};
    ::GetCursorPos(&pt);
    // On a screen 1080 high, a cursor at 900 gives 1160, so the box opens at 770. At 820 the sum
    // is exactly 1080 and the box stays at the cursor.
    if (pt.y + kNearBottom > ::GetSystemMetrics(SM_CYSCREEN))
        pt.y -= kMoveUp;
    ::SetWindowPos(hWnd, NULL, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------------------------------------
// Events

int CUIInputDlg::Notify(tagUIEvent& event)
{
    switch (event.Type) {
    case UIEVENT_PRETRANSLATE:
        return OnKeyDown(reinterpret_cast<const MSG*>(event.lParam));
    case UIEVENT_CLICK:
        return OnClick(event.pSender);
    case UIEVENT_COMMAND:
        return OnWindowCommand(event.wParam, event.lParam);
    case UIEVENT_INITDIALOG:
        m_pManager = reinterpret_cast<CUIManager*>(event.wParam);
        return 0;   // the edit has taken the focus
    case UIEVENT_CLOSE:
        // From here on OnWindowCommand ignores clicks of the native buttons.
        m_bClosing = true;
        return 0;
    default:
        return event.pSender ? 1 : 0;
    }
}

// Returns 1 for a key it has used: Escape cancels, and Enter confirms unless the skinned cancel
// button has the focus.
int CUIInputDlg::OnKeyDown(const MSG* pMsg)
{
    if (!pMsg || pMsg->message != WM_KEYDOWN)
        return 0;
    if (pMsg->wParam == VK_ESCAPE) {
        Cancel();
        return 1;
    }
    if (pMsg->wParam != VK_RETURN)
        return 0;
    CUIControl* pFocused = m_pManager ? m_pManager->GetFocus() : NULL;
    if (pFocused && pFocused->GetID() == CUITwinButtons::kSkinnedIdBase + IDCANCEL)
        Cancel();
    else
        OnOK();
    return 1;
}

int CUIInputDlg::OnClick(CUIControl* pSender)
{
    if (!pSender)
        return 0;
    switch (pSender->GetID()) {
    case CUITwinButtons::kSkinnedIdBase + IDOK:
        OnOK();
        break;
    case CUITwinButtons::kSkinnedIdBase + IDCANCEL:
        Cancel();
        break;
    // This path does not read the edit first, unlike Cancel, so m_szText keeps its earlier value.
    case UIID_CLOSE:
        if (m_pManager)
            ::SendMessageW(m_pManager->GetHwnd(), WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
    return 1;
}

int CUIInputDlg::OnWindowCommand(WPARAM wParam, LPARAM lParam)
{
    // Both the id and the handle must match. A change in the text clears the old error message.
    if (LOWORD(wParam) == kEditId && reinterpret_cast<HWND>(lParam) == m_edit.GetSafeHwnd()) {
        if (HIWORD(wParam) == EN_CHANGE)
            ShowError(L"");
        // Typing in the edit is no longer "on" a button: Enter there confirms.
        else if (HIWORD(wParam) == EN_SETFOCUS && m_pManager)
            m_pManager->SetFocus(NULL);
        return 0;
    }
    if (m_twins.MirrorFocus(m_pManager, wParam, lParam))
        return 0;
    // Space on a focused native button clicks it: the same as a click on its skinned button.
    const int nCode = m_bClosing ? 0 : m_twins.ClickedCode(wParam, lParam);
    if (nCode == IDOK)
        OnOK();
    else if (nCode == IDCANCEL)
        Cancel();
    return nCode ? 1 : 0;
}

void CUIInputDlg::Cancel()
{
    // The typed text is stored on a cancel as well, so a caller must go by the result of DoModal.
    ReadEdit();
    if (m_pManager)
        ::SendMessageW(m_pManager->GetHwnd(), WM_COMMAND, IDCANCEL, 0);
}

void CUIInputDlg::ReadEdit()
{
    // When the edit no longer exists, the last text read stays in place.
    if (::IsWindow(m_edit.GetSafeHwnd()))
        ::GetWindowTextW(m_edit.GetSafeHwnd(), m_szText, kTextSize);
}

void CUIInputDlg::ShowError(const CString& strError)
{
    // Until AddLabels has run there is no label to write to.
    if (!m_pErrorLabel)
        return;
    m_pErrorLabel->SetText(strError);
    m_pErrorLabel->Invalidate();
}

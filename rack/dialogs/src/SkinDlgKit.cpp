/*
 * Builds the parts that skinned dialogs share: labels, gradient panels, image buttons, caption
 * titles and native combo boxes, plus text conversion. The Make functions create and set up a
 * control but leave adding it to a panel to the caller. CreateCombo makes a real child window
 * instead, whose entries are read back through ComboItem and ComboSelText.
 */
#include "SkinDlgKit.h"

#include <Sonafer.h>

namespace SkinDlgKit
{
namespace {
const int kBigButtonWidth = 86;
const int kBigButtonHeight = 30;
const int kCaptionHeight = 30;
} // namespace

const wchar_t* BoxCaption()
{
    return Text(1);
}

CUILabel* MakeLabel(const CRect& rc, const wchar_t* pszText, COLORREF clrText, UINT nAlign)
{
    CUILabel* pLabel = CUILabel::CreateObj();
    pLabel->SetRect(rc);
    pLabel->SetText(pszText);
    pLabel->SetTextAlign(nAlign);
    SetLabelColor(pLabel, clrText);
    return pLabel;
}

CUILabel* MakeLabelAt(int x, int y, int cx, int cy, const wchar_t* pszText, COLORREF clrText, UINT nAlign)
{
    return MakeLabel(CRect(x, y, x + cx, y + cy), pszText, clrText, nAlign);
}

void SetLabelText(CUILabel* pLabel, const wchar_t* pszText)
{
    if (!pLabel)
        return;
    pLabel->SetText(pszText);
    pLabel->Invalidate();
}

// Sets the colour for the control's states as well as its plain attribute. It requests no repaint
// itself, so on a visible label a call to SetLabelText should follow.
void SetLabelColor(CUIControl* pLabel, COLORREF clr)
{
    pLabel->GetState().SetAllTextColor(clr);
    pLabel->GetAttribute().SetTextColor(clr);
}

CUIPanel* MakePanel(const CRect& rc, DWORD argbTop, DWORD argbBottom)
{
    CUIPanel* pPanel = CUIPanel::CreateObj();
    pPanel->SetRect(rc);
    pPanel->GetAttribute().SetGradient(argbTop, argbBottom, Gdiplus::LinearGradientModeVertical);
    pPanel->GetAttribute().EnableBkGradient(true);
    return pPanel;
}

// The image holds three frames of 86 by 30 side by side: normal at x 0, hover at 86, pressed at
// 172. The disabled look reuses the normal frame. The button starts at the origin, so the caller
// has to place it with SetRect or SetLayout.
CUIButton* MakeBigButton(int nID, const wchar_t* pszText)
{
    wchar_t szDir[MAX_PATH] = L"";
    CResourceManager::GetCurrentDir(szDir, MAX_PATH);
    const CString strImage = CString(szDir) + L"\\image\\common\\bigbtn.png";
    CUIButton* pButton = CUIButton::CreateObj();
    pButton->SetID(nID);
    pButton->SetRect(CRect(0, 0, kBigButtonWidth, kBigButtonHeight));
    ControlState& looks = pButton->m_buttonStates[0];
    looks.SetAllBkImage(strImage);
    looks.normal.SetBkImageRect(CRect(0, 0, 86, 30));
    looks.hover.SetBkImageRect(CRect(86, 0, 172, 30));
    looks.pressed.SetBkImageRect(CRect(172, 0, 258, 30));
    looks.disabled.SetBkImageRect(CRect(0, 0, 86, 30));
    looks.SetAllTextColor(kTextColor);
    pButton->SwitchButtonState(0);
    pButton->SetText(pszText);
    pButton->SetTextAlign(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pButton->SetToolTip(pszText);
    return pButton;
}

CUILabel* AddCaptionTitle(CUICommonBuilder& builder, HWND hWnd, const wchar_t* pszTitle, int nRight)
{
    builder.GetCaptionPanel()->SetLayout(7, 0, 0, 0, float(kCaptionHeight));
    CUILabel* pTitle = MakeLabel(CRect(10, 5, nRight, 25), pszTitle, kTitleColor, kAlignLeft);
    builder.GetCaptionPanel()->Add(pTitle);
    ::SetWindowTextW(hWnd, pszTitle);
    return pTitle;
}

HWND CreateCombo(HWND hParent, int nID, const CRect& rc)
{
    // The window height of a drop-down combo box includes its opened list, hence 200 instead of
    // rc.Height().
    const HWND hCombo = ::CreateWindowExW(0, L"ComboBox", L"", kComboStyle, rc.left, rc.top, rc.Width(), 200, hParent,
                                          reinterpret_cast<HMENU>(INT_PTR(nID)), ::GetModuleHandleW(NULL), NULL);
    CResourceManager* pResources = CResourceManager::GetInstance();
    if (hCombo && pResources) {
        // Made once and shared by all combos; WM_SETFONT does not hand over ownership, so no combo
        // may delete it.
        static HFONT s_hFont = ::CreateFontIndirectW(pResources->GetDefaultLogFont());   // lives with the process
        ::SendMessageW(hCombo, WM_SETFONT, reinterpret_cast<WPARAM>(s_hFont), TRUE);
    }
    return hCombo;
}

// CB_GETLBTEXTLEN answers a bad index with CB_ERR, which is -1. ComboSelText relies on this to
// return an empty string when nothing is selected.
CString ComboItem(HWND hCombo, int nIndex)
{
    const int nLength = int(::SendMessageW(hCombo, CB_GETLBTEXTLEN, nIndex, 0));
    if (nLength < 0)
        return CString();
    CString strText;
    ::SendMessageW(hCombo, CB_GETLBTEXT, nIndex, reinterpret_cast<LPARAM>(strText.GetBuffer(nLength + 1)));
    strText.ReleaseBuffer();
    return strText;
}

CString ComboSelText(HWND hCombo)
{
    return ComboItem(hCombo, int(::SendMessageW(hCombo, CB_GETCURSEL, 0, 0)));
}

// Without a live main window the dialog keeps its own icon and position.
void PlaceOverMainWindow(HWND hWnd)
{
    const HWND hMain = CResourceManager::GetMainHWND();
    if (!hMain || !::IsWindow(hMain))
        return;
    const LRESULT hIcon = ::SendMessageW(hMain, WM_GETICON, ICON_SMALL, 0);
    if (hIcon)
        ::SendMessageW(hWnd, WM_SETICON, ICON_SMALL, hIcon);
    CWnd::FromHandle(hWnd)->CenterWindow(CWnd::FromHandle(hMain));
}

// Null counts as empty text. ToAnsi uses the same code page, so the two must change together.
CString FromAnsi(const char* pszText)
{
    return CString(CA2W(pszText ? pszText : "", CP_THREAD_ACP));
}

CStringA ToAnsi(const wchar_t* pszText)
{
    return CStringA(CW2A(pszText ? pszText : L"", CP_THREAD_ACP));
}
} // namespace SkinDlgKit

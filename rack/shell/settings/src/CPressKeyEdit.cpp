#include "CPressKeyEdit.h"
#include <Language.h>
#include "UIMessageBox.h"

namespace
{
const int kKeyNameChars = 20;
const UINT kImeProcessedKey = 229;
const int kF1RefusedText = 362;

bool IsKeyMessage(UINT message)
{
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP || message == WM_SYSKEYUP;
}

// The accelerator bit of a modifier key (either side's code), 0 for other keys.
BYTE ModifierBit(UINT nKey)
{
    switch (nKey)
    {
    case VK_SHIFT:
    case VK_RSHIFT:
        return FSHIFT;
    case VK_CONTROL:
    case VK_RCONTROL:
        return FCONTROL;
    case VK_MENU:
    case VK_RMENU:
        return FALT;
    default:
        return 0;
    }
}

bool IsWindowsKey(UINT nKey)
{
    return nKey == VK_LWIN || nKey == VK_RWIN || nKey == VK_APPS;
}

CString ModifierText(BYTE nHeld)
{
    CString strText;
    if (nHeld & FCONTROL)
        strText += L"Ctrl+";
    if (nHeld & FSHIFT)
        strText += L"Shift+";
    if (nHeld & FALT)
        strText += L"Alt+";
    return strText;
}
} // namespace

// Dispatched here directly, without translation: no character message follows, and neither the
// page nor the settings dialog sees the key as a dialog key.
BOOL CPressKeyEdit::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->hwnd == m_hWnd && IsKeyMessage(pMsg->message))
    {
        ::DispatchMessageW(pMsg);
        return TRUE;
    }
    return CEdit::PreTranslateMessage(pMsg);
}

LRESULT CPressKeyEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        OnKeyDown((UINT)wParam, lParam);
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        OnKeyUp((UINT)wParam);
        return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    default:
        return CEdit::WindowProc(message, wParam, lParam);
    }
}

void CPressKeyEdit::OnKeyDown(UINT nKey, LPARAM lParam)
{
    if (nKey == VK_BACK)
    {
        Forget();
        SetWindowText(L"");
        TakeEmpty();
        return;
    }
    if (const BYTE nBit = ModifierBit(nKey))
    {
        if ((m_nHeld & nBit) == 0)
        {
            m_nHeld |= nBit;
            ShowHeldModifiers();
        }
        m_bTaken = FALSE;
        return;
    }
    if (IsWindowsKey(nKey))
    {
        // The window keeps showing what it showed: these keys never make a shortcut.
        Forget();
        return;
    }
    if (nKey == VK_F1)
    {
        Forget();
        SetWindowText(L"");
        TakeEmpty();
        const CLanguage& language = CLanguage::GetInstance();
        UIMsgBox(m_hWnd, language.GetString(kF1RefusedText), language.GetString(1), MB_OK);
        return;
    }
    TakeKey(nKey, lParam);
}

void CPressKeyEdit::OnKeyUp(UINT nKey)
{
    if (nKey == VK_BACK)
    {
        NotifyPage();
        return;
    }
    const BYTE nBit = ModifierBit(nKey);
    if (nBit != 0 && (m_nHeld & nBit) != 0 && !m_bTaken)
    {
        m_nHeld &= ~nBit;
        ShowHeldModifiers();
    }
}

void CPressKeyEdit::TakeKey(UINT nKey, LPARAM lParam)
{
    // A key the input method processed names itself only through its scan code.
    if (nKey == kImeProcessedKey)
        nKey = MapVirtualKeyW((lParam >> 16) & 0xFF, MAPVK_VSC_TO_VK);
    m_nKey = (WORD)nKey;
    wchar_t szName[kKeyNameChars + 1] = L"";
    GetKeyNameTextW((LONG)lParam, szName, kKeyNameChars);
    m_strText = ModifierText(m_nHeld) + szName;
    SetWindowText(m_strText);

    m_Taken = ACCEL{};
    m_Taken.fVirt = (BYTE)(m_nHeld | FVIRTKEY | FNOINVERT);
    m_Taken.key = m_nKey;
    m_strTakenText = m_strText;
    m_bTaken = TRUE;
    Forget();
    NotifyPage();
}

void CPressKeyEdit::TakeEmpty()
{
    m_Taken = ACCEL{};
    m_strTakenText.Empty();
    m_bTaken = TRUE;
}

void CPressKeyEdit::Forget()
{
    m_nHeld = 0;
    m_nKey = 0;
    m_strText.Empty();
}

void CPressKeyEdit::ClearState()
{
    Forget();
    m_Taken = ACCEL{};
    m_strTakenText.Empty();
    m_bTaken = FALSE;
    if (m_hWnd != NULL)
        SetWindowText(L"");
}

void CPressKeyEdit::ShowHeldModifiers()
{
    m_strText = ModifierText(m_nHeld);
    SetWindowText(m_strText);
}

// Sent, not posted: the page reads the taken record while it is still this one.
void CPressKeyEdit::NotifyPage()
{
    CWnd* pList = GetParent();
    CWnd* pPage = pList != NULL ? pList->GetParent() : NULL;
    if (pPage != NULL)
        pPage->SendMessage(WM_HOTKEY_EDIT_CHANGED, 0, 0);
}

/*
 * Turns an edit box into a field that records one key combination. PreTranslateMessage takes this
 * window's key messages before the edit control sees them and hands them to OnKeyDown and OnKeyUp.
 * Modifiers gather in m_nFlags and m_strText until TakeKey gets another key, stores the finished
 * combination in m_accel and m_strAccelText, empties the flags and the working text and tells the
 * parent. The mouse and focus handlers stand apart: they recolour the frame on hover and close the
 * input method.
 */
#include "PressKeyEdit.h"

#include <imm.h>

namespace {
const COLORREF kFrameHover = RGB(56, 149, 203);
const COLORREF kFrame = RGB(100, 100, 100);
const int kKeyNameChars = 20;
// Bit 30 of a key message: the key was already down (an auto-repeat).
const LPARAM kRepeatBit = 1 << 30;
}  // namespace

BEGIN_MESSAGE_MAP(CPressKeyEdit, CEdit)
    ON_WM_SETFOCUS()
    ON_WM_NCPAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CPressKeyEdit::CPressKeyEdit() : m_accel(), m_nFlags(0), m_nKey(0), m_bDone(false), m_bHover(false), m_bTracking(false) {}

uint8_t CPressKeyEdit::ModifierFlag(WPARAM vk)
{
    switch (vk) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT: return HOTKEY_SHIFT;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL: return HOTKEY_CONTROL;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU: return HOTKEY_ALT;
    default: return 0;
    }
}

BOOL CPressKeyEdit::PreTranslateMessage(MSG* pMsg)
{
    const UINT message = pMsg->message;
    if (message < WM_KEYFIRST || message > WM_KEYLAST || pMsg->hwnd != m_hWnd)
        return CEdit::PreTranslateMessage(pMsg);
    if (pMsg->wParam == VK_TAB)
        return CEdit::PreTranslateMessage(pMsg);
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        // TakeKey leaves m_strText empty, so the position is then 32. An edit control brings a
        // position past its text back to the end, which puts the caret behind the shown
        // combination.
        if (OnKeyDown(*pMsg))
            SetSel(m_strText.GetLength() + 32, m_strText.GetLength() + 32);
    } else if (message == WM_KEYUP || message == WM_SYSKEYUP) {
        OnKeyUp(*pMsg);
    }
    // TRUE keeps the message from being translated and dispatched, so no WM_CHAR follows and the
    // edit control types nothing itself.
    return TRUE;
}

void CPressKeyEdit::ShowText(LPCTSTR pszText) { SetWindowText(pszText); }

void CPressKeyEdit::Clear()
{
    m_nFlags = 0;
    m_nKey = 0;
    m_strText.Empty();
    SetWindowText(L"");
    m_accel = SHotKeyRecord{};
    m_strAccelText.Empty();
    m_bDone = true;
}

void CPressKeyEdit::PressModifier(uint8_t flag)
{
    m_bDone = false;
    if (m_nFlags & flag)
        return;
    m_nFlags |= flag;
    m_strText = CHotKeySettings::ModifierText(m_nFlags);
    SetWindowText(m_strText);
}

void CPressKeyEdit::TakeKey(const MSG& msg)
{
    UINT vk = static_cast<UINT>(msg.wParam);
    // An input method replaces the key code with VK_PROCESSKEY; the real key is found again from
    // the scan code in bits 16 to 23 of lParam.
    if (vk == VK_PROCESSKEY)
        vk = ::MapVirtualKeyW((msg.lParam >> 16) & 0xFF, MAPVK_VSC_TO_VK);
    m_nKey = vk;
    m_nFlags |= HOTKEY_VIRTKEY | HOTKEY_NOINVERT;
    wchar_t name[kKeyNameChars + 1] = {};
    ::GetKeyNameTextW(static_cast<LONG>(msg.lParam), name, kKeyNameChars + 1);
    m_strText = CHotKeySettings::ModifierText(m_nFlags) + name;
    SetWindowText(m_strText);
    m_bDone = true;
    m_accel = SHotKeyRecord{m_nFlags, 0, static_cast<uint16_t>(vk), 0};
    m_strAccelText = m_strText;
    // The next combination starts afresh.
    m_nFlags = 0;
    m_strText.Empty();
    // SendMessage runs the parent's handler before it returns, so m_accel and m_strAccelText must
    // be set by now.
    NotifyParent();
}

void CPressKeyEdit::NotifyParent()
{
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_HOTKEY_EDIT_CHANGED, GetDlgCtrlID(), 0);
}

bool CPressKeyEdit::OnKeyDown(const MSG& msg)
{
    const WPARAM vk = msg.wParam;
    if (vk == VK_BACK || vk == VK_F1) {
        Clear();
        return true;
    }
    if (const uint8_t flag = ModifierFlag(vk)) {
        PressModifier(flag);
        return true;
    }
    if (vk == VK_LWIN || vk == VK_RWIN || vk == VK_APPS) {
        m_nFlags = 0;
        m_nKey = 0;
        m_strText.Empty();
        SetWindowText(m_strText);
        return true;
    }
    // TakeKey has zeroed the flags, so without this test the repeats of a held Ctrl+A would
    // replace it with a bare A.
    if ((msg.lParam & kRepeatBit) && vk == m_nKey)
        return false;
    TakeKey(msg);
    return true;
}

void CPressKeyEdit::OnKeyUp(const MSG& msg)
{
    if (msg.wParam == VK_BACK) {
        NotifyParent();
        return;
    }
    // Once TakeKey has zeroed the flags, letting go of the modifiers leaves the finished
    // combination on show.
    const uint8_t flag = ModifierFlag(msg.wParam);
    // A modifier let go before any key completed the combination drops out of the entry.
    if (!flag || !(m_nFlags & flag))
        return;
    m_nFlags &= ~flag;
    m_strText = CHotKeySettings::ModifierText(m_nFlags);
    SetWindowText(m_strText);
}

void CPressKeyEdit::OnSetFocus(CWnd* pOldWnd)
{
    CEdit::OnSetFocus(pOldWnd);
    if (HIMC hImc = ::ImmGetContext(m_hWnd)) {
        ::ImmSetOpenStatus(hImc, FALSE);
        ::ImmReleaseContext(m_hWnd, hImc);
    }
}

void CPressKeyEdit::OnNcPaint()
{
    CWindowDC dc(this);
    CRect rc;
    GetWindowRect(&rc);
    rc.OffsetRect(-rc.left, -rc.top);
    CBrush frame(m_bHover ? kFrameHover : kFrame);
    dc.FrameRect(&rc, &frame);
}

void CPressKeyEdit::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bTracking) {
        // Windows drops the request once WM_MOUSELEAVE is sent, so OnMouseLeave clears m_bTracking
        // and the next move asks again.
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        m_bTracking = ::TrackMouseEvent(&tme) != FALSE;
    }
    if (!m_bHover) {
        m_bHover = true;
        SendMessage(WM_NCPAINT, 1);
    }
    CEdit::OnMouseMove(nFlags, point);
}

void CPressKeyEdit::OnMouseLeave()
{
    m_bHover = false;
    m_bTracking = false;
    SendMessage(WM_NCPAINT, 1);
}

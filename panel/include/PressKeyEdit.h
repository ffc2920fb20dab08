#pragma once
// The edit of the hot-key box that takes a key combination as it is pressed: modifiers show as
// "Ctrl+", "Shift+", "Alt+" while held, and a key pressed with them completes the combination,
// which the edit keeps (m_accel) and tells its parent about (WM_HOTKEY_EDIT_CHANGED with its id).
// Backspace empties it and tells the parent too; F1 empties it without telling. Every key message
// is its own except Tab (dialog navigation); the input method is closed while it has the focus,
// so keys arrive as key codes.
//
// UI thread only; made by the hot-key box, which owns it.
#include "QxMfc.h"

#include "HotKeySettings.h"

enum { WM_HOTKEY_EDIT_CHANGED = 1124 };

class CPressKeyEdit : public CEdit
{
public:
    CPressKeyEdit();

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The last complete combination (flags and key; no command) and its text.
    SHotKeyRecord m_accel;
    CString m_strAccelText;
    bool IsDone() const { return m_bDone; }
    // Shows a text without touching the combination being entered.
    void ShowText(LPCTSTR pszText);

protected:
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnNcPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

private:
    bool OnKeyDown(const MSG& msg);
    void OnKeyUp(const MSG& msg);
    // Empties the entry and the combination; done.
    void Clear();
    void PressModifier(uint8_t flag);
    void TakeKey(const MSG& msg);
    void NotifyParent();
    static uint8_t ModifierFlag(WPARAM vk);

    CString m_strText;
    uint8_t m_nFlags;
    UINT m_nKey;
    bool m_bDone;
    bool m_bHover;
    bool m_bTracking;
};

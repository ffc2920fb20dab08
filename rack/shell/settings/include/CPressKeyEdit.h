#pragma once
// The shortcut page's in-place editor: an edit control that turns the keys pressed into an
// accelerator record instead of inserting characters. Modifiers held show as "Ctrl+", "Shift+"
// and "Alt+"; the first other key completes the combination, which is "taken" and announced to
// the page (the parent of the editor's list) with WM_HOTKEY_EDIT_CHANGED. Backspace takes an
// empty record (the slot is to be cleared); F1 is refused, as it belongs to the help.
//
// The editor takes every key message for itself before the dialogs above it can translate them
// (Escape, Enter, Tab and Alt are shortcuts like any other key here). UI thread only; the window
// is a child of the list, which owns this object.
#include <QxMfc.h>

enum
{
    WM_HOTKEY_EDIT_CHANGED = WM_USER + 100,
};

class CPressKeyEdit : public CEdit
{
public:
    // Whether a combination (or Backspace's empty one) was taken since the last modifier press.
    BOOL IsTaken() const { return m_bTaken; }
    const ACCEL& GetTakenAccel() const { return m_Taken; }
    const CString& GetTakenText() const { return m_strTakenText; }
    // Forgets the combination being built and the taken one, and empties the window.
    void ClearState();

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnKeyDown(UINT nKey, LPARAM lParam);
    void OnKeyUp(UINT nKey);
    void TakeKey(UINT nKey, LPARAM lParam);
    void TakeEmpty();
    void Forget();
    void ShowHeldModifiers();
    void NotifyPage();

    CString m_strText;
    BYTE m_nHeld = 0;      // FCONTROL, FSHIFT and FALT of the modifiers held
    WORD m_nKey = 0;
    BOOL m_bTaken = FALSE;
    ACCEL m_Taken{};
    CString m_strTakenText;
};

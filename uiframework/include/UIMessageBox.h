#pragma once
// The suite's skinned message box. UIMsgBox takes the place of the Windows message box (owner,
// text, caption, MB_ flags) and answers the code of the chosen button as the Windows function
// does (IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO, IDCONTINUE; "Try again" of
// MB_CANCELTRYCONTINUE answers IDRETRY). UIMB_CLOSED (8) means the box was closed without a
// choice: its caption close button, Esc, or the end of UITimerMsgBox's countdown; callers treat
// it as Cancel. Any other close (Alt+F4) answers IDCANCEL.
//
// Keyboard: Tab and Shift+Tab move between the buttons, Enter or Space chooses the focused one,
// Esc closes. The focus that was somewhere before the box returns there afterwards.
//
// Driving a box from a test: the box is a visible top-level window titled with its caption (a
// countdown box: the caption, a blank and the seconds left, as "Save 3s"); the button answering
// code n is a native button with the control id n inside it (off-screen), so posting
// WM_COMMAND (n, BN_CLICKED) from that button answers n (uitest::PostButtonClick); the skinned
// button the user sees has the control id 9999 + n.
//
// Ownership: UIMsgBox keeps the box, its manager and the host dialog on its stack for one run;
// the box owns its native twins and text static, the manager owns the control tree.
#include <functional>
#include "UICommonBuilder.h"
#include "UICommonNotify.h"
#include "UITwinButtons.h"

class CUILabel;
class CUIPanel;

// Closed without a choice (the value of IDCLOSE).
const int UIMB_CLOSED = 8;

class LUMAREL_API CUIMessageBox : public CUICommonBuilder, public CUICommonNotify
{
public:
    // One button: the number of its text, the code it answers and its distance from the right.
    struct Answer
    {
        int nTextId;
        int nCode;
        int nRight;
    };
    // The box's window size for a text and the lines the text counted.
    struct TextSize
    {
        int cx;
        int cy;
        int nLines;
    };
    // The width in pixels of nLength characters of a line.
    typedef std::function<int(const wchar_t* pszLine, int nLength)> LineWidth;

    static const UINT_PTR kCountdownTimer = 111012;
    static const int kMaxAnswers = 3;

    CUIMessageBox(const wchar_t* pszText, const wchar_t* pszCaption, UINT uFlags);
    ~CUIMessageBox() override;

    // Seconds until the box closes by itself (0: never). Set before the run.
    void SetCountdown(int nSeconds) { m_nCountdown = nSeconds; }
    // The answer: IDCANCEL until a choice is made.
    int GetResult() const { return m_nResult; }

    void InitUI(CUIManager* pManager) override;
    int Notify(tagUIEvent& event) override;

    // The buttons of the MB_ flags' low four bits, left to right; answers their count (0 to 3).
    static int AnswersOf(UINT uFlags, Answer answers[kMaxAnswers]);
    // The system icon (IDI_) of the icon bits.
    static LPCWSTR IconOf(UINT uFlags);
    // The window size for the text: 355 or 485 wide, and 120 high plus a line height for every
    // counted line (a line wider than the text area counts as many lines as it will wrap into).
    static TextSize MeasureText(const wchar_t* pszText, const LineWidth& lineWidth, int nLineHeight);

private:
    CUIMessageBox(const CUIMessageBox&) = delete;
    CUIMessageBox& operator=(const CUIMessageBox&) = delete;

    TextSize MeasureInWindow(HWND hWnd);
    void AddTitle();
    CUIPanel* CreateBody(const TextSize& size);
    CUIPanel* CreateButtonPanel(const TextSize& size);
    void CreateTextStatic(HWND hWnd);
    void CenterBox(HWND hWnd);

    int OnKeyDown(const MSG* pMsg);
    int OnClick(CUIControl* pSender);
    int OnWindowCommand(WPARAM wParam, LPARAM lParam);
    int OnDialogReady(CUIManager* pManager);
    int OnCountdownTick(UINT_PTR nIDEvent);
    void ShowCountdown();
    // Keeps the first answer and closes the window.
    void End(int nResult);

    CString m_strText;
    CString m_strCaption;
    CFont m_font;              // the measuring font: the resource manager's default font
    UINT m_uFlags;
    int m_nResult;
    CUITwinButtons m_twins;
    CStatic* m_pTextStatic;    // off-screen copy of the text for screen readers; owned
    int m_nCountdown;
    CUILabel* m_pTitleLabel;   // owned by the tree
    bool m_bClosing;           // an answer was given or the window is closing
};

// Shows the box modally and answers the chosen code, UIMB_CLOSED or IDCANCEL (see above).
LUMAREL_API int UIMsgBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT flags);
// The same box closing itself with UIMB_CLOSED after the seconds given (0: never).
LUMAREL_API int UITimerMsgBox(HWND owner, const wchar_t* text, const wchar_t* caption, DWORD seconds, UINT flags);

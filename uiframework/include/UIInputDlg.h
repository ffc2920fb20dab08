#pragma once
// The suite's skinned one-line input box: asks for a name (of a project, a preset, a snapshot)
// with an optional length limit, a set of forbidden characters and a rule on empty input.
// Configure it with the setters, run it once with DoModal, read GetText.
//
// Keys: Enter confirms (on the focused Cancel button it cancels), Esc cancels; Tab moves between
// the edit and the buttons and Space clicks the focused button. A refused text keeps the box open
// with the reason under the edit until the text changes. Cancel and Esc leave the edit's text in
// GetText; the caption close button and Alt+F4 leave the text it held before.
//
// Ownership: the caller owns the object (usually on its stack). DoModal keeps the manager and
// the host dialog on its stack; the object owns the edit, its font and the native twins of its
// buttons, the manager owns the control tree. UI thread only.
#include "UICommonBuilder.h"
#include "UICommonNotify.h"
#include "UITwinButtons.h"

class CUILabel;
class CUIPanel;

class LUMAREL_API CUIInputDlg : public CUICommonBuilder, public CUICommonNotify
{
public:
    static const int kTextSize = 256;     // characters of the text buffer
    static const int kFilterSize = 256;   // bytes of the filter
    static const int kEditId = 3000;

    CUIInputDlg();
    ~CUIInputDlg() override;

    // The initial text (at most 254 characters; longer texts are cut); shown at once while the
    // box runs.
    void SetText(const wchar_t* pszText);
    // The edit's character limit: 0 the system's default; values below -1 become -1.
    void SetLimitText(int nLimit);
    // The forbidden characters, as text of the thread's code page (at most 255 bytes; longer
    // filters are cut); null clears the filter.
    void SetFilter(const char* pszChars);
    void SetDlgTitle(const wchar_t* pszTitle);
    // Whether an empty (or blank) text may be confirmed.
    void SetAllowEmpty(BOOL bAllow);

    // IDOK when a valid text was confirmed, IDCANCEL otherwise.
    int DoModal(CWnd* pParent);
    const wchar_t* GetText() const { return m_szText; }

    void InitUI(CUIManager* pManager) override;
    int Notify(tagUIEvent& event) override;
    // Confirms the edit's text when it is valid; otherwise shows why not and stays open.
    virtual void OnOK();

    // 0 when the text may be confirmed; otherwise the number of the error text: 342 for an empty
    // or blank text that is not allowed, 382 for a text holding a character of the filter
    // (compared as characters, so no byte of a double-byte character is taken for one).
    static int Validate(const wchar_t* pszText, BOOL bAllowEmpty, const char* pszFilter);

private:
    CUIInputDlg(const CUIInputDlg&) = delete;
    CUIInputDlg& operator=(const CUIInputDlg&) = delete;

    CUIPanel* CreateBody();
    void AddLabels(CUIPanel* pBody);
    void CreateEdit(HWND hWnd);
    void PlaceAtCursor(HWND hWnd);

    int OnKeyDown(const MSG* pMsg);
    int OnClick(CUIControl* pSender);
    int OnWindowCommand(WPARAM wParam, LPARAM lParam);
    void Cancel();
    void ReadEdit();
    void ShowError(const CString& strError);

    wchar_t m_szText[kTextSize];
    CString m_strTitle;
    char m_szFilter[kFilterSize];
    BOOL m_bAllowEmpty;
    CEdit m_edit;
    CFont m_editFont;
    CUILabel* m_pErrorLabel;    // owned by the tree
    int m_nLimit;
    CUITwinButtons m_twins;
    bool m_bClosing;            // the window is closing: the dialog's own IDCANCEL is no click
};

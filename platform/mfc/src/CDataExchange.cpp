/*
 * Moves values between a dialog's controls and variables: m_bSaveAndValidate TRUE reads the
 * controls, FALSE fills them. A DDX_ function prepares its control, which records it in the
 * CDataExchange, and the DDV_ checks rely on that record, so a check belongs straight after the
 * exchange of its value. Fail leaves through an exception, so variables read earlier in the same
 * pass keep their new values.
 */
#include "CDataExchange.h"
#include "CWnd.h"
#include "CUserException.h"
#include "CNotSupportedException.h"
#include "AfxHelpers.h"
#include <stdio.h>
#include <wchar.h>

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_hWndLastControl(NULL), m_bEditLastControl(FALSE)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hWndCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    // An ID with no control in the dialog is a programming error, so it raises a different
    // exception from the one for bad input.
    if (hWndCtrl == NULL)
        throw new CNotSupportedException;
    m_hWndLastControl = hWndCtrl;
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hWndCtrl = PrepareCtrl(nIDC);
    // Must follow PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return hWndCtrl;
}

void CDataExchange::Fail()
{
    // The focus moves only when reading, since only then has the user something to correct. The
    // exception is thrown either way, so nothing after a call to Fail runs.
    if (m_bSaveAndValidate && m_hWndLastControl != NULL)
    {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessageW(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

namespace
{
CString ControlText(HWND hWnd)
{
    CString str;
    int nLength = ::GetWindowTextLengthW(hWnd);
    // The extra character is for the terminator. The reported length may exceed the real one, so
    // the string is cut to the count actually copied.
    int nRead = ::GetWindowTextW(hWnd, str.GetBuffer(nLength + 1), nLength + 1);
    str.ReleaseBuffer(nRead);
    return str;
}

// Reads the whole text as a number of the given scanf format; blanks around it are allowed.
template <typename T>
bool ParseWhole(const CString& strText, const wchar_t* pszFormat, T& value)
{
    wchar_t szFormat[16];
    // For %d this builds " %d %n": the blanks skip white space and %n stores how many characters
    // were used. " 42 " uses 4 of 4 and passes, while "42x" uses 2 of 3 and is refused.
    _snwprintf(szFormat, 15, L" %s %%n", pszFormat);
    // _snwprintf writes no terminator when the text fills the space.
    szFormat[15] = 0;
    // Stays -1 if scanning stops before %n, so it can't equal a length.
    int nUsed = -1;
    T parsed{};
    if (swscanf(strText, szFormat, &parsed, &nUsed) != 1 || nUsed != strText.GetLength())
        return false;
    // Assigned only after success, so bad input leaves the caller's variable as it was.
    value = parsed;
    return true;
}

template <typename T>
void ExchangeNumber(CDataExchange* pDX, int nIDC, T& value, const wchar_t* pszScan, const wchar_t* pszPrint,
                    LPCTSTR pszPrompt)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate)
    {
        CString str;
        str.Format(pszPrint, value);
        ::SetWindowTextW(hWndCtrl, str);
        return;
    }
    if (!ParseWhole(ControlText(hWndCtrl), pszScan, value))
    {
        // The prompt has to come before Fail, which does not return.
        AfxMessageBox(pszPrompt, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}
} // namespace

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // Subclassing happens once, on the first pass in either direction; later passes find the
    // handle set and leave.
    if (rControl.m_hWnd != NULL)
        return;
    if (!rControl.SubclassWindow(pDX->PrepareCtrl(nIDC)))
        throw new CNotSupportedException;
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ControlText(hWndCtrl);
    else
        ::SetWindowTextW(hWndCtrl, value);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    ExchangeNumber(pDX, nIDC, value, L"%d", L"%d", L"Please enter an integer.");
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    ExchangeNumber(pDX, nIDC, value, L"%u", L"%u", L"Please enter a positive integer.");
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    // Fifteen significant digits show 0.1 as 0.1, where seventeen would show 0.10000000000000001.
    ExchangeNumber(pDX, nIDC, value, L"%lf", L"%.15g", L"Please enter a number.");
}

void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = (int)::SendMessageW(hWndCtrl, BM_GETCHECK, 0, 0);
    else
        ::SendMessageW(hWndCtrl, BM_SETCHECK, (WPARAM)value, 0);
}

void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // Remains -1 if no button is checked. Going the other way, -1 equals no index and so unchecks
    // the whole group.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    // The group runs from nIDC to the next control with WS_GROUP; only radio buttons count.
    int iButton = 0;
    for (HWND h = hWndCtrl; h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
    {
        // The first control normally has WS_GROUP itself, so it is exempt; otherwise the loop
        // would end at once.
        if (h != hWndCtrl && (::GetWindowLongPtrW(h, GWL_STYLE) & WS_GROUP))
            break;
        // Skipped controls do not advance the index: button, label, button are numbered 0 and 1.
        if (!(::SendMessageW(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            continue;
        if (pDX->m_bSaveAndValidate)
        {
            if (::SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = iButton;
        }
        else
        {
            ::SendMessageW(h, BM_SETCHECK, iButton == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        iButton++;
    }
}

// No selection reads as -1 (CB_ERR), and writing -1 clears the selection.
void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageW(hWndCtrl, CB_GETCURSEL, 0, 0);
    else
        ::SendMessageW(hWndCtrl, CB_SETCURSEL, (WPARAM)index, 0);
}

void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        value = ControlText(hWndCtrl);
        return;
    }
    // A drop-down list shows only its own items: select the matching one. A combo with an edit
    // shows the text as it is.
    if (::SendMessageW(hWndCtrl, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCTSTR)value) == CB_ERR)
        ::SetWindowTextW(hWndCtrl, value);
}

void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageW(hWndCtrl, LB_GETCURSEL, 0, 0);
    else
        ::SendMessageW(hWndCtrl, LB_SETCURSEL, (WPARAM)index, 0);
}

void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate)
    {
        ::SendMessageW(hWndCtrl, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCTSTR)value);
        return;
    }
    // Emptied first, so a list with no selection yields an empty string, not the old value.
    value.Empty();
    int nIndex = (int)::SendMessageW(hWndCtrl, LB_GETCURSEL, 0, 0);
    if (nIndex == LB_ERR)
        return;
    int nLength = (int)::SendMessageW(hWndCtrl, LB_GETTEXTLEN, (WPARAM)nIndex, 0);
    if (nLength == LB_ERR)
        return;
    int nRead = (int)::SendMessageW(hWndCtrl, LB_GETTEXT, (WPARAM)nIndex, (LPARAM)value.GetBuffer(nLength + 1));
    // The buffer must be released on failure too; length 0 then leaves the string empty.
    value.ReleaseBuffer(nRead == LB_ERR ? 0 : nRead);
}

void AFXAPI DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (!pDX->m_bSaveAndValidate)
    {
        // While filling, the edit itself is told to stop typing at the limit. This does not
        // shorten text set by the program, which the check below still catches on reading.
        if (pDX->m_hWndLastControl != NULL && pDX->m_bEditLastControl)
            ::SendMessageW(pDX->m_hWndLastControl, EM_LIMITTEXT, (WPARAM)nChars, 0);
        return;
    }
    if (value.GetLength() > nChars)
    {
        CString strPrompt;
        strPrompt.Format(L"Enter no more than %d characters.", nChars);
        AfxMessageBox(strPrompt, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    // Both limits are allowed: for 1 to 10, 10 passes and 11 prompts.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString strPrompt;
    strPrompt.Format(L"Enter an integer between %d and %d.", minVal, maxVal);
    AfxMessageBox(strPrompt, MB_ICONEXCLAMATION);
    pDX->Fail();
}

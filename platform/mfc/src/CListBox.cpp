/*
 * Wraps the system LISTBOX control. Item operations become messages to the window, whose answers
 * mostly come back unchanged, so the window must exist first and a failure shows as a negative
 * LB_ERR or LB_ERRSPACE.
 */
#include "CListBox.h"
#include "ItemText.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)

CListBox::CListBox() {}

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"LISTBOX", NULL, dwStyle, rect, pParentWnd, nID);
}

int CListBox::AddString(LPCTSTR lpszItem) { return (int)::SendMessageW(m_hWnd, LB_ADDSTRING, 0, (LPARAM)lpszItem); }

// An nIndex of -1 appends. Unlike AddString(), this does not sort, even in a list with LBS_SORT.
int CListBox::InsertString(int nIndex, LPCTSTR lpszItem)
{
    return (int)::SendMessageW(m_hWnd, LB_INSERTSTRING, (WPARAM)nIndex, (LPARAM)lpszItem);
}

int CListBox::DeleteString(UINT nIndex) { return (int)::SendMessageW(m_hWnd, LB_DELETESTRING, nIndex, 0); }
void CListBox::ResetContent() { ::SendMessageW(m_hWnd, LB_RESETCONTENT, 0, 0); }
int CListBox::GetCount() const { return (int)::SendMessageW(m_hWnd, LB_GETCOUNT, 0, 0); }
int CListBox::GetCurSel() const { return (int)::SendMessageW(m_hWnd, LB_GETCURSEL, 0, 0); }
// Passing -1 clears the selection, and the control then answers LB_ERR although nothing failed.
int CListBox::SetCurSel(int nSelect) { return (int)::SendMessageW(m_hWnd, LB_SETCURSEL, (WPARAM)nSelect, 0); }

// The message carries no buffer size, so lpszBuffer must have room for GetTextLen() + 1
// characters.
int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const
{
    return (int)::SendMessageW(m_hWnd, LB_GETTEXT, (WPARAM)nIndex, (LPARAM)lpszBuffer);
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    ReadItemText(m_hWnd, LB_GETTEXTLEN, LB_GETTEXT, nIndex, rString);
}

int CListBox::GetTextLen(int nIndex) const { return (int)::SendMessageW(m_hWnd, LB_GETTEXTLEN, (WPARAM)nIndex, 0); }

// Matches the start of an item's text without regard to case. The search begins after nStartAfter
// and wraps round to the top; -1 searches from the first item.
int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const
{
    return (int)::SendMessageW(m_hWnd, LB_FINDSTRING, (WPARAM)nStartAfter, (LPARAM)lpszItem);
}

int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem)
{
    return (int)::SendMessageW(m_hWnd, LB_SELECTSTRING, (WPARAM)nStartAfter, (LPARAM)lpszItem);
}

int CListBox::GetTopIndex() const { return (int)::SendMessageW(m_hWnd, LB_GETTOPINDEX, 0, 0); }
int CListBox::SetTopIndex(int nIndex) { return (int)::SendMessageW(m_hWnd, LB_SETTOPINDEX, (WPARAM)nIndex, 0); }
int CListBox::GetItemHeight(int nIndex) const { return (int)::SendMessageW(m_hWnd, LB_GETITEMHEIGHT, (WPARAM)nIndex, 0); }

UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const
{
    // The answer packs two values: 0x00010007 means that item 7 is the nearest but the point lies
    // outside the client area.
    DWORD dwResult = (DWORD)::SendMessageW(m_hWnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
    bOutside = HIWORD(dwResult) != 0;
    return LOWORD(dwResult);
}

DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    return (DWORD_PTR)::SendMessageW(m_hWnd, LB_GETITEMDATA, (WPARAM)nIndex, 0);
}

int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return (int)::SendMessageW(m_hWnd, LB_SETITEMDATA, (WPARAM)nIndex, (LPARAM)dwItemData);
}

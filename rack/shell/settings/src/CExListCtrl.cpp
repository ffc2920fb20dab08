/*
 * Adds in-place editing to a list control with one child edit box that is moved over the cell
 * being edited. A double click finds the cell and starts the edit; loss of focus, a click,
 * scrolling or resizing ends it and writes changed text back. Hit testing and editing share the
 * current row and column, so an edit has to end before another cell is tracked.
 */
#include "CExListCtrl.h"

BEGIN_MESSAGE_MAP(CExListCtrl, CListCtrl)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

namespace
{
bool InRange(int nValue, int nFirst, int nLast)
{
    // A negative bound leaves that side open: first 2 with last -1 accepts 2 and above, and -1 for
    // both accepts everything.
    return (nFirst < 0 || nValue >= nFirst) && (nLast < 0 || nValue <= nLast);
}
} // namespace

void CExListCtrl::EnableEdit(BOOL bEnable, int nFirstRow, int nLastRow, int nFirstCol, int nLastCol)
{
    m_bEditEnabled = bEnable;
    m_nFirstRow = nFirstRow;
    m_nLastRow = nLastRow;
    m_nFirstCol = nFirstCol;
    m_nLastCol = nLastCol;
    // A failure here is not final, since BeginEdit calls CreateEditor again.
    if (bEnable)
        CreateEditor();
}

bool CExListCtrl::CreateEditor()
{
    if (m_Editor.m_hWnd != NULL)
        return true;
    const DWORD dwStyle = WS_CHILD | ES_AUTOHSCROLL;
    if (!m_Editor.CreateEx(WS_EX_CLIENTEDGE, L"EDIT", L"", dwStyle, CRect(0, 0, 0, 0), this, ID_EDITOR))
        return false;
    m_Editor.SetFont(GetFont());
    return true;
}

bool CExListCtrl::IsEditable(int nRow, int nCol) const
{
    return m_bEditEnabled && nRow >= 0 && nCol >= 0 && InRange(nRow, m_nFirstRow, m_nLastRow) &&
           InRange(nCol, m_nFirstCol, m_nLastCol);
}

bool CExListCtrl::BeginEdit(int nRow, int nCol)
{
    if (!IsEditable(nRow, nCol) || !CreateEditor())
        return false;
    m_nRow = nRow;
    m_nCol = nCol;
    CRect rcCell;
    // LVIR_LABEL keeps column 0 to its own cell; LVIR_BOUNDS would give the whole row there.
    GetSubItemRect(nRow, nCol, LVIR_LABEL, rcCell);
    rcCell.InflateRect(0, 1);
    m_Editor.ClearState();
    m_Editor.MoveWindow(rcCell);
    m_Editor.SetWindowText(GetItemText(nRow, nCol));
    m_Editor.ShowWindow(SW_SHOW);
    m_Editor.SetSel(0, -1);
    m_Editor.SetFocus();
    return true;
}

void CExListCtrl::EndEdit()
{
    if (!IsEditing())
        return;
    m_Editor.ShowWindow(SW_HIDE);
    CString strText;
    m_Editor.GetWindowText(strText);
    if (m_nRow >= 0 && m_nCol >= 0 && strText != GetItemText(m_nRow, m_nCol))
        SetItemText(m_nRow, m_nCol, strText);
}

bool CExListCtrl::TrackCell(CPoint point)
{
    LVHITTESTINFO hit{};
    hit.pt = point;
    // A miss leaves the row and column as they were.
    if (SubItemHitTest(&hit) < 0)
        return false;
    m_nRow = hit.iItem;
    m_nCol = hit.iSubItem;
    return true;
}

BOOL CExListCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == ID_EDITOR && HIWORD(wParam) == EN_KILLFOCUS)
    {
        EndEdit();
        return TRUE;
    }
    return CListCtrl::OnCommand(wParam, lParam);
}

void CExListCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    // TrackCell overwrites the row and column that EndEdit writes to, so in the other order the
    // edited text would land in the clicked cell.
    EndEdit();
    TrackCell(point);
    CListCtrl::OnLButtonDown(nFlags, point);
}

void CExListCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CListCtrl::OnLButtonDblClk(nFlags, point);
    if (TrackCell(point))
        BeginEdit(m_nRow, m_nCol);
}

void CExListCtrl::OnSize(UINT nType, int cx, int cy)
{
    EndEdit();
    CListCtrl::OnSize(nType, cx, cy);
}

void CExListCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // The edit box is placed once and does not follow its cell, so it has to go before the content
    // moves.
    EndEdit();
    CListCtrl::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CExListCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    EndEdit();
    CListCtrl::OnVScroll(nSBCode, nPos, pScrollBar);
}

BOOL CExListCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    EndEdit();
    return CListCtrl::OnMouseWheel(nFlags, zDelta, pt);
}

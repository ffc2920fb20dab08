#pragma once
// A report list whose cells can be edited in place with a key editor. A double click on a cell
// inside the editable rows and columns lays the editor over it; scrolling, sizing, a press on the
// list or the editor losing the focus ends the edit and puts the editor's text into the cell when
// it differs. Every click remembers the cell under it as the current one.
//
// Ownership: the list owns its editor window (a child made when editing is switched on, or at the
// start of an edit when missing). UI thread only.
#include <QxMfc.h>
#include "CPressKeyEdit.h"

class CExListCtrl : public CListCtrl
{
public:
    // Switches in-place editing on or off for rows nFirstRow..nLastRow and columns
    // nFirstCol..nLastCol (-1: no limit on that side).
    void EnableEdit(BOOL bEnable, int nFirstRow = 0, int nLastRow = -1, int nFirstCol = 0, int nLastCol = -1);
    // Starts an edit of the cell; false outside the editable range.
    bool BeginEdit(int nRow, int nCol);
    // Ends a running edit (the editor's text goes into the cell when it differs).
    void EndEdit();

    int GetCurrentRow() const { return m_nRow; }
    int GetCurrentCol() const { return m_nCol; }
    CPressKeyEdit& GetEditor() { return m_Editor; }
    bool IsEditing() const { return m_Editor.m_hWnd != NULL && m_Editor.IsWindowVisible(); }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    DECLARE_MESSAGE_MAP()

private:
    enum { ID_EDITOR = 1 };

    bool CreateEditor();
    bool IsEditable(int nRow, int nCol) const;
    // Makes the cell under the point the current one; false when there is none.
    bool TrackCell(CPoint point);

    CPressKeyEdit m_Editor;
    BOOL m_bEditEnabled = FALSE;
    int m_nFirstRow = 0;
    int m_nLastRow = -1;
    int m_nFirstCol = 0;
    int m_nLastCol = -1;
    int m_nRow = -1;
    int m_nCol = -1;
};

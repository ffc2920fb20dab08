#pragma once
// The tree control of the library panes: a standard tree view whose whole client area the control
// paints itself, double-buffered, so that it blends into the skinned main window. Over the main
// window's background and the panel gradient ([OutlookSetting] "PanelBk" to "PanelBk2") it draws
// a gradient bar across the full width for the selected row and for the entry row under the
// mouse; a list (group) row shows its glyph, a blue caption and " [n]" with its number of entries;
// an entry row shows the one item icon. Items, selection, expanding, scrolling and the keyboard
// are the standard control's. A right click asks the parent for the context menu (43477).
//
// A row is a list row when its item has child items or no parent item; its item data is the
// list's CTreeData, whose entry count and collapsed flag the paint reads.
//
// Ownership: the pane creates and destroys the control and owns the items and their data; the
// glyph bitmaps are the resource manager's, attached by the pane and detached (not deleted) here;
// the item icon is the pane's. UI thread only.
#include <QxMfc.h>
#include <UILinearGradient.h>

class CVividTree : public CTreeCtrl
{
public:
    enum { ID_CONTEXT_MENU = 43477, HOVER_TIME_MS = 300, LIST_TEXT_EXTRA = 50, ICON_SIZE = 16 };

    CVividTree();
    ~CVividTree() override;

    virtual void SetItemIcon(HICON hIcon);
    // The one icon of every entry row.
    virtual HICON GetItemIcon(HTREEITEM hItem);

    // Whether the item's row is a list row (it has child items or no parent item).
    bool IsListRow(HTREEITEM hItem) const;
    // The item whose entry row shows the hover bar, or null.
    HTREEITEM GetHoverItem() const { return m_hHover; }

    CBitmap m_bmpCollapsed;  // before a collapsed list row
    CBitmap m_bmpExpanded;   // before an expanded list row

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnRepaintNotify(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void PaintBackground(HDC hDC);
    void PaintRow(HDC hDC, HTREEITEM hItem);
    void PaintBar(HDC hDC, const CRect& rcText, DWORD argbTop, DWORD argbBottom);
    void PaintGlyph(HDC hDC, HTREEITEM hItem, const CRect& rcText);
    bool IsHighlighted(HTREEITEM hItem) const;
    void SetHover(HTREEITEM hItem);

    RECT m_rcClient;
    int m_nRowLeft;
    int m_nRowWidth;
    HICON m_hItemIcon;
    CUILinearGradient m_Gradient;
    HTREEITEM m_hHover;
    int m_bTracking;
    TRACKMOUSEEVENT m_Leave;
};

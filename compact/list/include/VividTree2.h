#pragma once
// The tree control of the compact effect list's panes. It paints its whole client area itself,
// double-buffered: over a background copied from the effect list's own background image, the
// selected row gets a blue gradient, the row under the mouse the skin's "tree_select" bar, a group
// row its "tree_opened" / "tree_closed" glyph and its name with " [n]" (its number of entries) in
// light blue, an entry row its name in a shade of blue. Hover tracking, scrolling, the context
// menu request (43477) and the rest are the rack tree's.
//
// A group row is a row whose item has children or no parent; its item data is its CTreeData.
//
// Ownership: the pane creates and destroys the control; the glyph images and the background
// bitmap are the control's own. UI thread only.
#include <ImageEx.h>
#include <VividTree.h>

class CVividTree2 : public CVividTree
{
public:
    enum { GLYPH_OFFSET = 15, GROUP_TEXT_EXTRA = 55 };

    CVividTree2();
    ~CVividTree2() override;

    // Loads "tree_opened", "tree_closed" and "tree_select" from the skin library (null: none).
    void LoadImages(HMODULE hSkin);
    // The background becomes the client-sized part of the image that starts at ptSource, drawn
    // unscaled over the list's base colour (a null image: the base colour alone).
    void PrepareBackground(CImageEx* pImage, CPoint ptSource);
    bool HasBackground() const { return m_bmpBk.GetSafeHandle() != nullptr; }

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void PaintRow(CDC& dc, HTREEITEM hItem, int nLeft, int nWidth);
    bool IsSelectedRow(HTREEITEM hItem) const;
    bool ShowsOpened(HTREEITEM hItem) const;

    CImageEx m_Opened;
    CImageEx m_Closed;
    CImageEx m_Select;
    CBitmap m_bmpBk;
};

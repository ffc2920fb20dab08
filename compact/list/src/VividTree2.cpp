/*
 * Paints a tree control entirely by itself, so that its rows can lie over a picture.
 * PrepareBackground keeps the picture in a client-sized bitmap; OnPaint copies that into an
 * off-screen frame, has PaintRow add the rows, and sends the frame to the window in one blit,
 * which avoids flicker. The skin images are optional, as PaintRow tests each one before drawing
 * it.
 */
#include "VividTree2.h"
#include <algorithm>
#include <TreeData.h>
#include <UILinearGradient.h>

namespace
{
const COLORREF kBase = RGB(33, 33, 39);
const COLORREF kGroupText = RGB(50, 191, 248);
const COLORREF kEntryText = RGB(26, 134, 185);
const COLORREF kEntrySelected = RGB(250, 250, 250);
const COLORREF kEntryHot = RGB(200, 200, 200);
} // namespace

BEGIN_MESSAGE_MAP(CVividTree2, CVividTree)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CVividTree2::CVividTree2() = default;

CVividTree2::~CVividTree2() = default;

void CVividTree2::LoadImages(HMODULE hSkin)
{
    if (hSkin == nullptr)
        return;
    m_Opened.LoadFromResource(hSkin, L"tree_opened");
    m_Closed.LoadFromResource(hSkin, L"tree_closed");
    m_Select.LoadFromResource(hSkin, L"tree_select");
}

// The bitmap takes the client size of the moment, so a resized window needs another call. Without
// a picture it holds just the base colour.
void CVividTree2::PrepareBackground(CImageEx* pImage, CPoint ptSource)
{
    CRect rc;
    GetClientRect(rc);
    CClientDC screen(this);
    m_bmpBk.DeleteObject();
    // Made from the window's DC, since a new memory DC would give a monochrome bitmap, and at
    // least 1x1 for an empty client area.
    m_bmpBk.CreateCompatibleBitmap(&screen, std::max(1, rc.Width()), std::max(1, rc.Height()));
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap* pOld = dc.SelectObject(&m_bmpBk);
    dc.FillSolidRect(rc, kBase);
    if (pImage != nullptr && !pImage->IsNull())
        pImage->DrawPart(&dc, 0, 0, rc.Width(), rc.Height(), ptSource.x, ptSource.y);
    // A bitmap can be selected into one DC at a time, so it is released here for OnPaint to
    // select.
    dc.SelectObject(pOld);
    Invalidate(FALSE);
}

// The rows follow the scroll state: horizontally from the scroll position, vertically from the
// first visible row.
void CVividTree2::OnPaint()
{
    CPaintDC paint(this);
    CRect rc;
    GetClientRect(rc);
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_POS};
    int nLeft = 0;
    int nWidth = rc.Width();
    if (::GetScrollInfo(m_hWnd, SB_HORZ, &si) && si.nMax > si.nMin)
    {
        nLeft = -si.nPos;
        // nMax is inclusive, hence the + 1. With a 200 pixel client, nMax 299 and nPos 40, rows
        // run from -40 to 260.
        nWidth = std::max(rc.Width(), si.nMax + 1);
    }
    CDC mem;
    mem.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&paint, std::max(1, rc.Width()), std::max(1, rc.Height()));
    CBitmap* pOldBitmap = mem.SelectObject(&bitmap);
    mem.FillSolidRect(rc, kBase);
    if (m_bmpBk.GetSafeHandle() != nullptr)
    {
        CDC bk;
        bk.CreateCompatibleDC(&paint);
        CBitmap* pOld = bk.SelectObject(&m_bmpBk);
        mem.BitBlt(0, 0, rc.Width(), rc.Height(), &bk, 0, 0, SRCCOPY);
        bk.SelectObject(pOld);
    }
    const HFONT hFont = (HFONT)SendMessage(WM_GETFONT, 0, 0);
    const HGDIOBJ hOldFont = ::SelectObject(mem.GetSafeHdc(), hFont != nullptr ? (HGDIOBJ)hFont : ::GetStockObject(DEFAULT_GUI_FONT));
    mem.SetBkMode(TRANSPARENT);
    for (HTREEITEM hItem = GetFirstVisibleItem(); hItem != nullptr; hItem = GetNextVisibleItem(hItem))
        PaintRow(mem, hItem, nLeft, nWidth);
    paint.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    ::SelectObject(mem.GetSafeHdc(), hOldFont);
    // Only after the blit, and before the bitmap is destroyed, which happens ahead of its DC.
    mem.SelectObject(pOldBitmap);
}

bool CVividTree2::IsSelectedRow(HTREEITEM hItem) const
{
    const bool bSelected = (GetItemState(hItem, TVIS_SELECTED) & TVIS_SELECTED) != 0;
    return bSelected && (::GetFocus() == m_hWnd || (GetStyle() & TVS_SHOWSELALWAYS) != 0);
}

// Open when it has entries and is expanded, or has none and its node is not collapsed.
bool CVividTree2::ShowsOpened(HTREEITEM hItem) const
{
    const CTreeData* pNode = (const CTreeData*)GetItemData(hItem);
    // The control does not expand an item without children, so an empty group relies on its node's
    // flag.
    if (pNode != nullptr && pNode->GetChildCount() == 0)
        return pNode->m_bCollapsed == 0;
    return (GetItemState(hItem, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

void CVividTree2::PaintRow(CDC& dc, HTREEITEM hItem, int nLeft, int nWidth)
{
    CRect rcText;
    // TRUE asks for the text's rectangle alone; the row's bar is widened from it below. An item
    // that is not visible has none and is skipped.
    if (!GetItemRect(hItem, rcText, TRUE))
        return;
    const CRect rcRow(nLeft, rcText.top, nLeft + nWidth, rcText.bottom);
    const bool bSelected = IsSelectedRow(hItem);
    const bool bHot = hItem == GetHoverItem();
    if (bSelected)
    {
        CUILinearGradient bar;
        bar.SetEnable(true);
        bar.SetColor1(255, 90, 95, 105);
        bar.SetColor2(50, 94, 123, 182);
        bar.DrawLinearGradient(dc.GetSafeHdc(), rcRow);
    }
    else if (bHot && !m_Select.IsNull())
    {
        m_Select.DrawStretch(rcRow.left, rcRow.top, rcRow.Width(), rcRow.Height(), &dc);
    }
    CString strText = GetItemText(hItem);
    if (IsListRow(hItem))
    {
        CImageEx& glyph = ShowsOpened(hItem) ? m_Opened : m_Closed;
        if (!glyph.IsNull())
            glyph.Draw(&dc, rcText.left - GLYPH_OFFSET, rcText.top + 2);
        const CTreeData* pNode = (const CTreeData*)GetItemData(hItem);
        // The count comes from the node, 0 without one: "Sing" with three children reads "Sing
        // [3]".
        strText.AppendFormat(L" [%d]", pNode != nullptr ? pNode->GetChildCount() : 0);
        rcText.OffsetRect(2, 0);
        // The control measured the bare name, so the rectangle needs room for the count or
        // DrawText would clip it.
        rcText.right += GROUP_TEXT_EXTRA;
        dc.SetTextColor(kGroupText);
    }
    else
    {
        dc.SetTextColor(bSelected ? kEntrySelected : bHot ? kEntryHot : kEntryText);
    }
    dc.DrawText(strText, rcText, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

#pragma once
// A skinned popup menu: every item is owner-drawn from skin images (or flat colours without
// them), and while the menu exists a call-window hook on the UI thread strips the border of each
// popup menu window ("#32768") the thread creates, so only what the items draw shows.
//
// Use: construct, CreatePopup, the image setters, colours, font and sizes, AppendString and
// AppendSeparator, TrackPopupMenu, DestroyItems, destruction. The chosen command reaches the
// owner window as WM_COMMAND.
//
// Ownership: the menu owns its items (CSkinMenuItem, from process-wide free lists) and its
// images; the item font is borrowed. The hook is held from CreatePopup to DestroyItems; menus
// created at the same time (a submenu) share it, and the last one out removes it. UI thread only.
#include "QxMfc.h"

#include <vector>

#include "ImageEx.h"
#include "SkinMenuItem.h"

class CSkinMenu : public CMenu
{
public:
    CSkinMenu();
    ~CSkinMenu() override;

    bool CreatePopup();
    // Each loads its image (a null margins pointer leaves zero margins); false when it failed.
    bool SetBkImage(const RECT* pMargins, HMODULE hSkin);
    bool SetRightBkImage(const RECT* pMargins, HMODULE hSkin);
    bool SetSelectedImage(const RECT* pMargins, HMODULE hSkin);
    bool SetSeparatorImage(const RECT* pMargins, HMODULE hSkin);
    bool SetCheckImage(HMODULE hSkin);

    CSkinMenuItem* NewItem(int nKind);
    bool AppendString(UINT nID, LPCTSTR pszText, UINT nFlags = 0);
    bool AppendSeparator();
#ifdef QX47_COMPACT
    // A submenu item at the end of the menu.
    bool InsertPopup(HMENU hSubMenu, LPCTSTR pszText);
#endif
    void DestroyItems();
    int CountSeparators() const;

    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // The sizes MeasureItem gives, and the height of a whole menu.
    static CSize StringItemSize(int nTextWidth, int nExtraWidth, int nExtraHeight);
    static CSize SeparatorItemSize();
    static int MenuHeight(int nItems, int nSeparators, int nExtraHeight);
    // Whether the popup-window hook is installed, and how many menu windows it has subclassed
    // and not yet seen destroyed (for leak checks).
    static bool HookInstalled();
    static int SubclassedWindowCount();

    COLORREF m_crSeparator;
    COLORREF m_crText;
    COLORREF m_crSelectedText;
    COLORREF m_crBorder;
    HFONT m_hFont;   // borrowed
    int m_nExtraWidth;
    int m_nExtraHeight;
    int m_nTextIndent;

private:
    static bool LoadInto(CImageEx& image, HMODULE hSkin, LPCTSTR pszName, const RECT* pMargins);
    void ReleaseHook();
    void DrawBackground(CDC* pDC, const CRect& rcItem, int nRight);
    void DrawSelection(CDC* pDC, CRect rcItem);
    void DrawString(CDC* pDC, const CRect& rcItem, const CSkinMenuItem* pItem, UINT nState);
    void DrawSeparator(CDC* pDC, const CRect& rcItem);
    void DrawFrame(CDC* pDC, const CRect& rcItem);

    CImageEx m_imgLeft;        // the left strip
    CImageEx m_imgItemBk;      // behind the items
    CImageEx m_imgSelected;
    CImageEx m_imgSeparator;
    CImageEx m_imgCheck;
    std::vector<CSkinMenuItem*> m_items;
    bool m_bHoldsHook;
};

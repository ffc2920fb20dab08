/*
 * Builds a skinned window of four tabs and switches between their panes. OnInitDialog sizes the
 * window from its image first, because the buttons, panes and web view are all placed by the
 * resulting client area. Tab buttons and Ctrl+Tab both end in SelectTab, which alone changes the
 * visible pane, the checked button and m_nCurTab. A finished download comes in through
 * AddDownloadedEffect, which adds it to a sing pane's tree and saves that list. The memory DC with
 * the background serves both the buttons and OnPaint until the window is destroyed.
 */
#include "EffectListDlg.h"
#include <PathChecks.h>
#include <IEffector.h>
#include <SkinScrollBar.h>
#include <TreeData.h>
#include <SPrjEntry.h>
#include <WebWrapUI.h>
#include "ICplListHost.h"
#include "PaneCloundPrj.h"
#include "PaneSingPrj.h"
#include "PaneToExpand.h"

namespace
{
const COLORREF kDialogBase = RGB(33, 33, 39);
const COLORREF kTabText = RGB(50, 184, 239);
const COLORREF kTitle = RGB(50, 191, 248);
const int kTabWidth = 80;
const int kTabTop = 53;
// The tab strip starts at 53, below this band, so a press on a tab never falls into the drag area.
const int kDragBand = 48;
// The order has to match the TAB_ values: one index picks the text, the button, its control id and
// the pane.
const wchar_t* const kTabTexts[CEffectListDlg::TAB_COUNT] = {
    L"VST\x5531\x6B4C", L"KX\x5531\x6B4C", L"\x4E91\x7AEF\x4E0B\x8F7D", L"\x97F3\x6548\x6269\x5C55"};
} // namespace

BEGIN_MESSAGE_MAP(CEffectListDlg, CDialogEx)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CEffectListDlg::CEffectListDlg(ICplListHost* pHost, HMODULE hSkin, CWnd* pParent)
    : CDialogEx(IDD, pParent), m_pHost(pHost), m_hSkin(hSkin), m_pOldBk(nullptr), m_pOldScroll(nullptr),
      m_pPanes(), m_nCurTab(0), m_pWeb(nullptr)
{
}

CEffectListDlg::~CEffectListDlg()
{
    // The pane windows are destroyed while their objects are still whole, as a window that
    // outlived the derived parts would send messages to a half-destroyed object. If the dialog's
    // window went first, its children went with it and m_hWnd is already null.
    delete m_pWeb;
    for (CPaneAudioTree2*& pPane : m_pPanes)
    {
        if (pPane != nullptr && pPane->m_hWnd != nullptr)
            pPane->DestroyWindow();
        delete pPane;
        pPane = nullptr;
    }
    ReleaseDrawing();
}

CString CEffectListDlg::AdPageUrl(const CString& strProgramFolder)
{
    CString strUrl = L"file:///" + strProgramFolder + L"\\data\\Ad\\index.html";
    strUrl.Replace(L'\\', L'/');
    return strUrl;
}

BOOL CEffectListDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    ModifyStyleEx(0, WS_EX_APPWINDOW);
    PrepareBackground();
    CreateButtons();
    CRect rc;
    GetClientRect(rc);
    // The region leaves out its right and bottom edges, hence the added 1. After a successful
    // SetWindowRgn the system owns the region, so it is deleted here only on failure.
    HRGN hRegion = ::CreateRoundRectRgn(0, 0, rc.Width() + 1, rc.Height() + 1, 4, 4);
    if (::SetWindowRgn(m_hWnd, hRegion, TRUE) == 0)
        ::DeleteObject(hRegion);
    DrawScrollSkin();
    CreatePanes();
    // Walks m_pPanes, so it has to come after CreatePanes.
    SkinTrees();
    m_pWeb = new CWebWrapUI;
    // In a client area of 330 by 520 the page covers (5, 455) to (327, 515), while the cloud pane
    // ends at 450, which leaves a gap of 5 pixels.
    const CRect rcWeb(5, rc.Height() - WEB_HEIGHT, rc.Width() - 3, rc.Height() - 5);
    if (m_pWeb->Init(L"WebCloadDownload", rcWeb, m_hWnd, IDC_EFFECT_WEB))
    {
        m_pWeb->LoadURL(AdPageUrl(m_pHost != nullptr ? m_pHost->GetProgramFolder() : CString()));
        m_pWeb->Show(FALSE);
    }
    return TRUE;
}

// The dialog takes the background image's size; the image lies in a memory DC that the buttons
// copy their backgrounds from.
void CEffectListDlg::PrepareBackground()
{
    m_bkImage.LoadFromResource(m_hSkin, L"BK_EFFECT_LIST");
    // Without the image the window still gets a usable size, filled with the base colour alone.
    const int w = m_bkImage.IsNull() ? 330 : m_bkImage.GetWidth();
    const int h = m_bkImage.IsNull() ? 520 : m_bkImage.GetHeight();
    SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CClientDC dc(this);
    m_bkDC.CreateCompatibleDC(&dc);
    // Made from the window's DC: a new memory DC holds a monochrome bitmap, and one compatible
    // with it would have no colours.
    m_bkBitmap.CreateCompatibleBitmap(&dc, w, h);
    m_pOldBk = m_bkDC.SelectObject(&m_bkBitmap);
    m_bkDC.FillSolidRect(0, 0, w, h, kDialogBase);
    if (!m_bkImage.IsNull())
        m_bkImage.Draw(&m_bkDC, 0, 0);
}

void CEffectListDlg::CreateButtons()
{
    CRect rc;
    GetClientRect(rc);
    m_close.Create(L"\x5173\x95ED", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(rc.Width() - 41, 1, rc.Width() - 41, 1), this,
                   IDC_EFFECT_CLOSE);
    m_close.SetImages(m_hSkin, L"close_normal", L"close_hot", L"close_down", nullptr);
    m_close.m_pParentBkDC = &m_bkDC;
    m_close.m_bUseParentBk = TRUE;
    LOGFONTW lf = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    lstrcpynW(lf.lfFaceName, L"Arial", _countof(lf.lfFaceName));
    // A negative height asks for 14 pixels of character height, not of the whole cell.
    lf.lfHeight = -14;
    lf.lfCharSet = DEFAULT_CHARSET;
    m_tabFont.CreateFontIndirect(&lf);
    for (int i = 0; i < TAB_COUNT; ++i)
    {
        CSkinButton& tab = m_tabs[i];
        // WS_GROUP on the first button alone puts the four into one radio group, in which checking
        // one by a click clears the others.
        const DWORD dwStyle = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_TABSTOP | (i == 0 ? WS_GROUP : 0);
        // The tabs start at x = 1, 81, 161 and 241. The rectangle is empty and gives the position
        // only.
        const CPoint at(1 + kTabWidth * i, kTabTop);
        tab.Create(kTabTexts[i], dwStyle, CRect(at, at), this, IDC_EFFECT_TAB_FIRST + i);
        tab.SetImages(m_hSkin, L"Btn2_N", L"Btn2_H", L"Btn2_D", L"Btn2_N");
        tab.SetImagesEx(m_hSkin, L"Btn2_N", L"Btn2_H", L"Btn2_D", L"Btn2_N", L"Btn2_D");
        tab.m_nKind = CSkinButton::KIND_RADIO;
        tab.m_pParentBkDC = &m_bkDC;
        tab.m_bUseParentBk = TRUE;
        tab.m_crTextNormal = kTabText;
        tab.m_crTextHot = kTabText;
        tab.m_crTextDisabled = RGB(0, 0, 0);
        tab.m_pFont = &m_tabFont;
        tab.m_nTextFormat = DT_CENTER;
        tab.SetCaption(kTabTexts[i]);
    }
}

void CEffectListDlg::CreatePanes()
{
    CRect rc;
    GetClientRect(rc);
    const CRect rcPane(5, PANE_TOP, rc.Width() - 3, rc.Height() - 5);
    CreatePane(new CPaneSingPrj(CPaneSingPrj::PANE_VST, m_pHost), TAB_VST, L"VST\x97F3\x6548", rcPane, IDC_EFFECT_PANE_VST,
               true);
    CreatePane(new CPaneSingPrj(CPaneSingPrj::PANE_KX, m_pHost), TAB_KX, L"KX\x97F3\x6548", rcPane, IDC_EFFECT_PANE_KX, false);
    CreatePane(new CPaneToExpand(m_pHost), TAB_EXPAND, kTabTexts[TAB_EXPAND], rcPane, IDC_EFFECT_PANE_EXPAND, false);
    CRect rcCloud = rcPane;
    rcCloud.bottom -= WEB_HEIGHT;
    CreatePane(new PaneCloundPrj(m_pHost, this), TAB_CLOUD, kTabTexts[TAB_CLOUD], rcCloud, IDC_EFFECT_PANE_CLOUD, false);
}

// A pane whose window cannot be made leaves its tab empty.
bool CEffectListDlg::CreatePane(CPaneAudioTree2* pPane, int nTab, LPCWSTR pszCaption, const CRect& rc, UINT nID, bool bVisible)
{
    // Takes over pPane: it is deleted here on failure and otherwise belongs to m_pPanes. The slot
    // is filled only after Create returns, so GetPane still gives null while the pane's own
    // creation code runs.
    if (!pPane->Create(pszCaption, bVisible ? WS_VISIBLE : 0, rc, this, nID))
    {
        delete pPane;
        return false;
    }
    m_pPanes[nTab] = pPane;
    return true;
}

// Each tree shows the part of the background under the tab strip, and the list's scroll bars.
void CEffectListDlg::SkinTrees()
{
    for (CPaneAudioTree2* pPane : m_pPanes)
    {
        if (pPane == nullptr || pPane->m_Tree.m_hWnd == nullptr)
            continue;
        pPane->m_Tree2.PrepareBackground(&m_bkImage, CPoint(0, TREE_BK_TOP));
        UninitSkinScrollBar(pPane->m_Tree.m_hWnd);
        InitSkinScrollBar(pPane->m_Tree.m_hWnd, m_scrollDC.GetSafeHdc());
    }
}

CPaneAudioTree2* CEffectListDlg::GetPane(int nTab) const
{
    return nTab >= 0 && nTab < TAB_COUNT ? m_pPanes[nTab] : nullptr;
}

void CEffectListDlg::SelectTab(int nTab)
{
    if (nTab < 0 || nTab >= TAB_COUNT)
        return;
    // Everything is hidden and unchecked first, so the result does not depend on the tab shown
    // before. The checks are set by hand because Ctrl+Tab and direct calls reach this without a
    // button click.
    if (m_pWeb != nullptr)
        m_pWeb->Show(FALSE);
    for (int i = 0; i < TAB_COUNT; ++i)
    {
        if (m_pPanes[i] != nullptr)
            m_pPanes[i]->ShowWindow(SW_HIDE);
        if (m_tabs[i].m_hWnd != nullptr)
            m_tabs[i].SetCheck(BST_UNCHECKED);
    }
    if (m_tabs[nTab].m_hWnd != nullptr)
        m_tabs[nTab].SetCheck(BST_CHECKED);
    CPaneAudioTree2* pPane = m_pPanes[nTab];
    if (pPane != nullptr)
        pPane->ShowWindow(SW_SHOW);
    // On a sing tab the entry of the project in use is selected; with no engine, or a project not
    // in the list, the selection stays as it was.
    IEffector* pEngine = m_pHost != nullptr ? m_pHost->GetCurrentEffector() : nullptr;
    if (pPane != nullptr && (nTab == TAB_VST || nTab == TAB_KX) && pEngine != nullptr)
    {
        if (const HTREEITEM hItem = pPane->FindItemByPath(pEngine->GetProjectPath()))
        {
            pPane->m_Tree.SelectItem(hItem);
            pPane->m_Tree.Invalidate(FALSE);
        }
    }
    if (nTab == TAB_CLOUD && m_pWeb != nullptr)
        m_pWeb->Show(TRUE);
    // The information page is left out because its tree stays hidden.
    if (pPane != nullptr && nTab != TAB_EXPAND)
        pPane->m_Tree.SetFocus();
    m_nCurTab = nTab;
}

BOOL CEffectListDlg::AddDownloadedEffect(int nType, LPCWSTR pszPath, LPCWSTR pszName)
{
    if (pszPath == nullptr || !FileExists(pszPath) || (nType != TYPE_VST_SING && nType != TYPE_KX_SING))
        return FALSE;
    CPaneAudioTree2* pPane = m_pPanes[nType == TYPE_VST_SING ? TAB_VST : TAB_KX];
    if (pPane == nullptr)
        return FALSE;
    // The group is made before the entry, so a failure further down can leave it in the tree
    // without the new entry.
    const HTREEITEM hGroup = pPane->FindOrAddGroup(CPaneSingPrj::DOWNLOADED_GROUP);
    CTreeData* pGroup = hGroup != nullptr ? (CTreeData*)pPane->m_Tree.GetItemData(hGroup) : nullptr;
    if (pGroup == nullptr)
        return FALSE;
    SPrjEntry entry;
    entry.strName = pszName;
    entry.strPath = pszPath;
    CTreeData* pEntry = pGroup->AddChildData(&entry);
    if (pEntry == nullptr)
        return FALSE;
    const HTREEITEM hItem = pPane->m_Tree.InsertItem(pEntry->GetName(), hGroup, TVI_LAST);
    if (hItem == nullptr)
    {
        // No item refers to the node yet, so it has to be deleted here.
        delete pEntry;
        return FALSE;
    }
    pPane->m_Tree.SetItemData(hItem, (DWORD_PTR)pEntry);
    // Saved only once the item carries its node, so that item and data agree when the list is
    // written.
    pPane->SaveList();
    pPane->m_Tree.Expand(hGroup, TVE_EXPAND);
    return TRUE;
}

BOOL CEffectListDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    if (nID >= IDC_EFFECT_TAB_FIRST && nID < IDC_EFFECT_TAB_FIRST + TAB_COUNT)
    {
        SelectTab((int)(nID - IDC_EFFECT_TAB_FIRST));
        return TRUE;
    }
    if (nID == IDC_EFFECT_CLOSE)
    {
        // Only hidden, so the panes, their trees and the current tab are still there when the
        // window is shown again.
        ShowWindow(SW_HIDE);
        return TRUE;
    }
    return CDialogEx::OnCommand(wParam, lParam);
}

// The panes' tree notifications that reach the list stop here.
BOOL CEffectListDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* pHeader = (const NMHDR*)lParam;
    // A result of 0 lets the tree go on with its own handling; for TVN_ITEMEXPANDINGW, for
    // instance, any other value would stop the group from opening. A null header counts as code 0
    // and goes to the base class.
    switch (pHeader != nullptr ? pHeader->code : 0)
    {
    case TVN_BEGINDRAGW:
    case TVN_ITEMEXPANDINGW:
    case TVN_GETDISPINFOW:
    case TVN_SELCHANGEDW:
    case NM_RCLICK:
    case NM_DBLCLK:
    case NM_CLICK:
        *pResult = 0;
        return TRUE;
    default:
        return CDialogEx::OnNotify(wParam, lParam, pResult);
    }
}

BOOL CEffectListDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && (::GetKeyState(VK_CONTROL) & 0x8000) != 0)
    {
        // Wraps around: from tab 3, (3 + 1) % 4 gives 0. It is caught before the dialog's keyboard
        // handling, which would take Tab as a move between controls.
        SelectTab((m_nCurTab + 1) % TAB_COUNT);
        return TRUE;
    }
    return CDialogEx::PreTranslateMessage(pMsg);
}

BOOL CEffectListDlg::OnEraseBkgnd(CDC*)
{
    // OnPaint covers the whole client area, so erasing first would only cause flicker.
    return TRUE;
}

void CEffectListDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(rc);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    CBitmap* pOldBitmap = mem.SelectObject(&bitmap);
    mem.FillSolidRect(rc, kDialogBase);
    if (m_bkDC.GetSafeHdc() != nullptr)
        mem.BitBlt(0, 0, rc.Width(), rc.Height(), &m_bkDC, 0, 0, SRCCOPY);
    // Made at the first paint and kept for the later ones.
    if (m_titleFont.GetSafeHandle() == nullptr)
        m_titleFont.CreateFontW(22, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
    CFont* pOldFont = mem.SelectObject(&m_titleFont);
    mem.SetBkMode(TRANSPARENT);
    mem.SetTextColor(kTitle);
    mem.TextOut(10, 15, L"\x97F3\x6548\x5217\x8868");  // 音效列表
    mem.SelectObject(pOldFont);
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    // A bitmap still selected into a DC cannot be deleted, and the local bitmap is destroyed
    // before mem.
    mem.SelectObject(pOldBitmap);
}

void CEffectListDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    // A press at y 0 to 47 is passed on as one on the caption, which makes Windows drag the
    // window. It is posted, so this handler finishes before the move begins.
    if (point.y < kDragBand)
        PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    CDialogEx::OnLButtonDown(nFlags, point);
}

void CEffectListDlg::OnDestroy()
{
    m_bkImage.Destroy();
    ReleaseDrawing();
    CDialogEx::OnDestroy();
}

void CEffectListDlg::ReleaseDrawing()
{
    // Each bitmap has to leave its DC before it can be deleted. This runs from OnDestroy and again
    // from the destructor; the second time the old pointers are null and deleting empty wrappers
    // does nothing.
    if (m_pOldBk != nullptr && m_bkDC.GetSafeHdc() != nullptr)
        m_bkDC.SelectObject(m_pOldBk);
    m_pOldBk = nullptr;
    m_bkDC.DeleteDC();
    m_bkBitmap.DeleteObject();
    if (m_pOldScroll != nullptr && m_scrollDC.GetSafeHdc() != nullptr)
        m_scrollDC.SelectObject(m_pOldScroll);
    m_pOldScroll = nullptr;
    m_scrollDC.DeleteDC();
    m_scrollBitmap.DeleteObject();
}

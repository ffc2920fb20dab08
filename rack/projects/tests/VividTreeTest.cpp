// The library panes' tree control on the test display over the program's skin: list rows in blue
// with their entry count and the glyph their data asks for, the selection bar, the hover bar
// following the real pointer (and cleared below the last row and outside the control), the
// context-menu request, and a node's children moved into a group with the duplicates named on the
// skinned box. Pixels are read back from captures of the control.
#include <gtest/gtest.h>
#include <EffPrjTreeData.h>
#include <HardPluginTreeData.h>
#include <LibraryTree.h>
#include <VividTree.h>
#include <uitest/UiTest.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include "support/SkinnedBoxes.h"

namespace
{
const int kGlyph = 9;

// The panes' stand-in: the control's parent, recording the commands it is sent.
class CTreeFrame : public CWnd
{
public:
    std::vector<UINT> m_Commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        m_Commands.push_back(LOWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
};

HBITMAP SolidBitmap(COLORREF color)
{
    std::vector<DWORD> bits(kGlyph * kGlyph, (DWORD)(GetRValue(color) << 16 | GetGValue(color) << 8 | GetBValue(color)));
    return CreateBitmap(kGlyph, kGlyph, 1, 32, bits.data());
}

// Text drawn in pure blue, its smoothed edges included.
bool IsBlue(COLORREF c)
{
    return GetBValue(c) > 150 && GetBValue(c) - std::max(GetRValue(c), GetGValue(c)) > 100;
}

// The real pointer to a screen point (the display's one pointer: the test holds its lock).
void MovePointer(POINT pt)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = (LONG)((pt.x * 65535.0) / (GetSystemMetrics(SM_CXSCREEN) - 1));
    in.mi.dy = (LONG)((pt.y * 65535.0) / (GetSystemMetrics(SM_CYSCREEN) - 1));
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(in));
}
} // namespace

class VividTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MovePointer(POINT{2, 2});
        LPCTSTR szClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)::GetStockObject(GRAY_BRUSH));
        ASSERT_TRUE(m_Frame.CreateEx(WS_EX_TOOLWINDOW, szClass, L"Veltaphon", WS_POPUP | WS_CLIPCHILDREN, 200, 150, 320,
                                     360, NULL, NULL));
        m_pBoxes.reset(new CSkinnedBoxes(m_Frame.m_hWnd));
        ASSERT_TRUE(m_pBoxes->HasSkin());
        m_Frame.ShowWindow(SW_SHOWNA);
        const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS |
                              TVS_TRACKSELECT | TVS_FULLROWSELECT | TVS_NOHSCROLL;
        ASSERT_TRUE(m_Tree.Create(dwStyle, CRect(10, 10, 250, 340), &m_Frame, 50000));
        m_Tree.SetIndent(12);
        m_Tree.SetItemHeight(23);
        m_Font.CreatePointFont(90, L"MS Shell Dlg");
        m_Tree.SetFont(&m_Font);
        m_hCollapsed = SolidBitmap(RGB(0, 0, 0));
        m_hExpanded = SolidBitmap(RGB(255, 0, 0));
        m_Tree.m_bmpCollapsed.Attach(m_hCollapsed);
        m_Tree.m_bmpExpanded.Attach(m_hExpanded);
        m_Tree.SetItemIcon(LoadIcon(nullptr, IDI_APPLICATION));
        m_Root.m_strName = L"KXPlugin";
    }
    void TearDown() override
    {
        MovePointer(POINT{2, 2});
        m_Tree.DestroyWindow();
        m_pBoxes.reset();
        m_Frame.DestroyWindow();
        DeleteObject(m_hCollapsed);
        DeleteObject(m_hExpanded);
    }

    // A group of the root with entries of the unique IDs given (named "<prefix><ID>"), and its
    // item with the entries' items under it.
    HTREEITEM AddGroup(const wchar_t* pszName, const std::vector<int>& ids, const wchar_t* pszPrefix = L"E")
    {
        CTreeData* g = new CHardPluginTreeData;
        g->m_strName = pszName;
        m_Root.AddChild(g);
        for (int id : ids)
        {
            PLUG_RECORD r;
            swprintf(r.name, 64, L"%s%d", pszPrefix, id);
            swprintf(r.path, 256, L"C:\\KXPlugin\\%s%d.hdp", pszPrefix, id);
            r.uniqueID = id;
            g->AddChildData(&r);
        }
        const HTREEITEM hItem = m_Tree.InsertItem(pszName);
        m_Tree.SetItemData(hItem, (DWORD_PTR)g);
        CollectItemNames(m_Tree, hItem, g);
        return hItem;
    }
    uitest::PngImage Capture()
    {
        m_Tree.Invalidate(FALSE);
        m_Tree.UpdateWindow();
        uitest::PumpPending();
        return uitest::CaptureWindow(m_Tree.m_hWnd);
    }
    CRect TextRect(HTREEITEM hItem) const
    {
        CRect rc;
        m_Tree.GetItemRect(hItem, rc, TRUE);
        return rc;
    }
    // The pixel near the right edge of the item's row, where only bars and the background lie.
    COLORREF RowEnd(const uitest::PngImage& image, HTREEITEM hItem) const
    {
        const CRect rc = TextRect(hItem);
        return image.GetPixel(image.Width() - 4, rc.CenterPoint().y);
    }
    static int Distance(COLORREF a, COLORREF b)
    {
        return abs(GetRValue(a) - GetRValue(b)) + abs(GetGValue(a) - GetGValue(b)) + abs(GetBValue(a) - GetBValue(b));
    }
    POINT ScreenOfRow(HTREEITEM hItem) const
    {
        POINT pt = TextRect(hItem).CenterPoint();
        ::ClientToScreen(m_Tree.m_hWnd, &pt);
        return pt;
    }

    CTreeFrame m_Frame;
    CVividTree m_Tree;
    CFont m_Font;
    std::unique_ptr<CSkinnedBoxes> m_pBoxes;
    CHardPluginTreeData m_Root;
    HBITMAP m_hCollapsed = nullptr;
    HBITMAP m_hExpanded = nullptr;
};

// List rows: blue caption with the entry count after it, and the glyph of the rule (an empty
// list shows its collapsed flag, any other list its item's state, a list without data too).
TEST_F(VividTreeTest, ListRowsShowTheirGlyphCaptionAndCount)
{
    const HTREEITEM hFull = AddGroup(L"Dynamics", {1, 2});
    const HTREEITEM hShut = AddGroup(L"Shut", {3});
    const HTREEITEM hEmptyCollapsed = AddGroup(L"Empty", {});
    const HTREEITEM hEmptyOpen = AddGroup(L"Open", {});
    ((CTreeData*)m_Tree.GetItemData(hEmptyCollapsed))->m_bCollapsed = 1;
    const HTREEITEM hNoData = m_Tree.InsertItem(L"No data");
    m_Tree.Expand(hFull, TVE_EXPAND);
    const uitest::PngImage image = Capture();
    EXPECT_TRUE(uitest::SaveScreenshot(m_Tree.m_hWnd, L"Veltaphon-vividtree"));

    struct SCase
    {
        const char* label;
        HTREEITEM item;
        bool collapsedGlyph;
    };
    const SCase cases[] = {
        {"expanded with entries", hFull, false}, {"collapsed with entries", hShut, true},
        {"empty, flag set", hEmptyCollapsed, true}, {"empty, flag clear", hEmptyOpen, false},
        {"no data, collapsed item", hNoData, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        const CRect rc = TextRect(c.item);
        const COLORREF glyph = image.GetPixel(rc.left - 2 - kGlyph / 2, rc.CenterPoint().y);
        if (c.collapsedGlyph)
        {
            EXPECT_EQ(RGB(0, 0, 0), glyph);
        }
        else
        {
            EXPECT_TRUE(GetRValue(glyph) > 0 && GetGValue(glyph) == 0 && GetBValue(glyph) == 0) << std::hex << glyph;
        }
        int nBlue = 0, nBlueAfter = 0;
        for (int x = rc.left; x < std::min<int>(image.Width(), rc.right + 50); ++x)
        {
            for (int y = rc.top; y < rc.bottom; ++y)
            {
                nBlue += IsBlue(image.GetPixel(x, y));
                nBlueAfter += x > rc.right + 2 && IsBlue(image.GetPixel(x, y));
            }
        }
        EXPECT_GT(nBlue, 0) << "a blue caption";
        EXPECT_GT(nBlueAfter, 0) << "\" [n]\" after the caption";
    }
    // Entry rows are drawn in the ordinary text colour.
    const CRect rcEntry = TextRect(m_Tree.GetChildItem(hFull));
    for (int x = rcEntry.left; x < rcEntry.right; ++x)
    {
        for (int y = rcEntry.top; y < rcEntry.bottom; ++y)
            ASSERT_FALSE(IsBlue(image.GetPixel(x, y)));
    }
    // The count is the list's number of entries.
    EXPECT_EQ(2, ((CTreeData*)m_Tree.GetItemData(hFull))->GetChildCount());
}

// The selected row's bar spans the row while the control shows its selection always; without
// that style and without the focus there is none. The hover bar follows the pointer over entry
// rows only and goes below the last row and outside the control.
TEST_F(VividTreeTest, SelectionAndHoverBars)
{
    const HTREEITEM hGroup = AddGroup(L"Dynamics", {1, 2});
    m_Tree.Expand(hGroup, TVE_EXPAND);
    const HTREEITEM hFirst = m_Tree.GetChildItem(hGroup);
    const HTREEITEM hSecond = m_Tree.GetNextSiblingItem(hFirst);
    const uitest::PngImage plain = Capture();

    m_Tree.SelectItem(hFirst);
    const uitest::PngImage selected = Capture();
    EXPECT_GT(Distance(RowEnd(plain, hFirst), RowEnd(selected, hFirst)), 30) << "the selection bar";
    EXPECT_EQ(RowEnd(plain, hSecond), RowEnd(selected, hSecond));
    m_Tree.ModifyStyle(TVS_SHOWSELALWAYS, 0);
    ASSERT_NE(m_Tree.m_hWnd, ::GetFocus());
    EXPECT_EQ(RowEnd(plain, hFirst), RowEnd(Capture(), hFirst)) << "no bar without focus or the style";

    MovePointer(ScreenOfRow(hSecond));
    ASSERT_TRUE(uitest::WaitFor([&] { return m_Tree.GetHoverItem() == hSecond; }, 10000));
    const uitest::PngImage hovered = Capture();
    EXPECT_GT(Distance(RowEnd(plain, hSecond), RowEnd(hovered, hSecond)), 8) << "the hover bar";
    EXPECT_TRUE(uitest::SaveScreenshot(m_Tree.m_hWnd, L"Veltaphon-vividtree-hover"));

    MovePointer(ScreenOfRow(hGroup));
    ASSERT_TRUE(uitest::WaitFor([&] { return m_Tree.GetHoverItem() == hGroup; }, 10000));
    EXPECT_EQ(RowEnd(plain, hGroup), RowEnd(Capture(), hGroup)) << "no hover bar on a list row";

    struct SCase
    {
        const char* label;
        POINT pt;
    };
    CRect rcTree;
    m_Tree.GetWindowRect(rcTree);
    const CRect rcLast = TextRect(hSecond);
    POINT below = {rcLast.CenterPoint().x, rcLast.bottom + 40};
    ::ClientToScreen(m_Tree.m_hWnd, &below);
    const SCase cases[] = {{"below the last row", below}, {"outside the control", POINT{rcTree.right + 30, rcTree.top + 5}}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        MovePointer(ScreenOfRow(hSecond));
        ASSERT_TRUE(uitest::WaitFor([&] { return m_Tree.GetHoverItem() == hSecond; }, 10000));
        MovePointer(c.pt);
        EXPECT_TRUE(uitest::WaitFor([&] { return m_Tree.GetHoverItem() == nullptr; }, 10000));
        EXPECT_EQ(RowEnd(plain, hSecond), RowEnd(Capture(), hSecond));
    }

    ::SendMessageW(m_Tree.m_hWnd, WM_CONTEXTMENU, (WPARAM)m_Tree.m_hWnd, MAKELPARAM(rcTree.left + 5, rcTree.top + 5));
    EXPECT_EQ(std::vector<UINT>{CVividTree::ID_CONTEXT_MENU}, m_Frame.m_Commands);
}

// Entries moved into a group that the tree already holds are deleted and named on the skinned
// box: ten names, then one mark for the rest; the others join the group with their items.
TEST_F(VividTreeTest, MovedDuplicatesAreNamedOnce)
{
    std::vector<int> ids;
    for (int i = 1; i <= 15; ++i)
        ids.push_back(i);
    const HTREEITEM hGroup = AddGroup(L"Library", ids);
    CHardPluginTreeData incoming;
    std::vector<int> moved = ids;
    moved.push_back(100);
    moved.push_back(101);
    for (int id : moved)
    {
        PLUG_RECORD r;
        swprintf(r.name, 64, L"N%d", id);
        r.uniqueID = id;
        incoming.AddChildData(&r);
    }
    std::wstring names;
    for (int i = 1; i <= 10; ++i)
        names += L"\nN" + std::to_wstring(i);
    names += L"\n\x2026\x2026";
    CString expected;
    expected.Format(CLanguage::GetInstance().GetString(489), names.c_str());

    std::wstring shown;
    const std::wstring caption = CLanguage::GetInstance().GetString(1);
    uitest::ModalScript script;
    script.When("the box is up", [&] { return uitest::FindTopLevel(nullptr, caption.c_str()) != nullptr; },
                [&] {
                    const HWND hBox = uitest::FindTopLevel(nullptr, caption.c_str());
                    wchar_t szText[1024] = {};
                    ::GetWindowTextW(uitest::FindDescendant(hBox, L"Static", nullptr), szText, 1024);
                    shown = szText;
                    uitest::PostButtonClick(hBox, IDOK);
                });
    script.Start();
    CollectItemNames(m_Tree, hGroup, &incoming);
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_EQ(std::wstring(expected), shown);
    EXPECT_NE(std::wstring::npos, shown.find(L"N10\n\x2026\x2026")) << "the text has its place for the names";
    EXPECT_EQ(0, incoming.GetChildCount());
    const CTreeData* group = (const CTreeData*)m_Tree.GetItemData(hGroup);
    ASSERT_EQ(17, group->GetChildCount());
    std::vector<std::wstring> items;
    for (HTREEITEM h = m_Tree.GetChildItem(hGroup); h != nullptr; h = m_Tree.GetNextSiblingItem(h))
        items.push_back((LPCWSTR)m_Tree.GetItemText(h));
    ASSERT_EQ(17u, items.size());
    EXPECT_EQ(L"N100", items[15]);
    EXPECT_EQ(L"N101", items[16]);
    EXPECT_EQ(group, group->GetChildAt(16)->m_pParent);
}

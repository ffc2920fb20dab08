// The skinned popup menu tracked for real (TrackPopupMenu) by an owner window, driven by keys and
// the real mouse: the borderless, shorter menu window, the flat looks without images, the choice
// returned, a compact submenu, and a hundred menus that leave nothing behind.
#include <gtest/gtest.h>

#include "KitScreen.h"
#include "KitTestSupport.h"

#include <memory>

#include "GdiHandleCount.h"
#include "KitVariant.h"
#include "uitest/WindowInput.h"
#include "SkinMenu.h"
#include "SkinMenuItem.h"

using namespace kittest;

namespace {

const COLORREF kItem = RGB(48, 53, 60), kSelection = RGB(216, 91, 10), kSeparator = RGB(200, 200, 200);
const COLORREF kGray = RGB(128, 128, 128);

HWND VisibleMenuWindow(HWND hAfter = NULL)
{
    return uitest::FindTopLevel(L"#32768", NULL, hAfter);
}

#ifdef QX47_COMPACT
int CountVisibleMenuWindows()
{
    return uitest::CountTopLevel(L"#32768");
}
#endif

// A screen picture of the menu window, read in screen coordinates. Taken straight off the
// screen: moving or repainting the menu window (as a window capture does) makes the system send
// the menu a mouse move, which takes its selection away.
struct MenuShot
{
    explicit MenuShot(HWND hMenuWnd) : shot(1, 1)
    {
        ::GetWindowRect(hMenuWnd, &rc);
        shot = uitest::PngImage(rc.right - rc.left, rc.bottom - rc.top);
        HDC hScreen = ::GetDC(NULL);
        HDC hMem = ::CreateCompatibleDC(hScreen);
        HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, shot.Width(), shot.Height());
        HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
        ::BitBlt(hMem, 0, 0, shot.Width(), shot.Height(), hScreen, rc.left, rc.top, SRCCOPY);
        BITMAPINFO bmi = {};
        bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), shot.Width(), -shot.Height(), 1, 32, BI_RGB};
        std::vector<DWORD> pixels((size_t)shot.Width() * shot.Height());
        ::SelectObject(hMem, hOld);
        ::GetDIBits(hMem, hBitmap, 0, shot.Height(), pixels.data(), &bmi, DIB_RGB_COLORS);
        for (int y = 0; y < shot.Height(); ++y)
            for (int x = 0; x < shot.Width(); ++x) {
                const DWORD p = pixels[(size_t)y * shot.Width() + x];
                shot.SetPixel(x, y, RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
            }
        ::DeleteObject(hBitmap);
        ::DeleteDC(hMem);
        ::ReleaseDC(NULL, hScreen);
    }
    COLORREF At(int xScreen, int yScreen) const { return shot.GetPixel(xScreen - rc.left, yScreen - rc.top); }
    bool HasInk(const RECT& rcScreen, COLORREF color) const
    {
        for (int y = rcScreen.top; y < rcScreen.bottom; ++y)
            for (int x = rcScreen.left; x < rcScreen.right; ++x)
                if (At(x, y) == color)
                    return true;
        return false;
    }
    bool Save(const std::wstring& name) const { return shot.Save(OutputPng(name).c_str()); }
    uitest::PngImage shot;
    RECT rc;
};

bool IsHighlighted(CSkinMenu& menu, UINT nID)
{
    return (menu.GetMenuState(nID, MF_BYCOMMAND) & MF_HILITE) != 0;
}

} // namespace

class MenuTest : public ::testing::Test
{
protected:
    // The owner: a plain top-level window, as a tray program's hidden main window would be. Its
    // framework handlers find the tracked menu for WM_MEASUREITEM and WM_DRAWITEM.
    void SetUp() override
    {
        MoveMouseTo(kAway);
        m_owner.reset(new CWnd);
        ASSERT_TRUE(m_owner->CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), L"menu owner", WS_POPUP | WS_VISIBLE,
                                      kHarnessX, kHarnessY, 200, 100, NULL, NULL));
        m_font.CreateFont(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, L"Arial");
    }
    void TearDown() override
    {
        m_owner->DestroyWindow();
        m_owner.reset();
        uitest::PumpPending();
    }

    // Three strings (the third grayed) and two separators; hooked
    // unless bPlain (a caller may make the popup itself, without the hook).
    void Fill(CSkinMenu& menu, bool bPlain, LPCWSTR pszWide = NULL)
    {
        if (bPlain)
            ASSERT_TRUE(menu.CreatePopupMenu());
        else
            ASSERT_TRUE(menu.CreatePopup());
        menu.m_hFont = (HFONT)m_font.GetSafeHandle();
        menu.m_crText = RGB(220, 220, 220);
        EXPECT_TRUE(menu.AppendString(501, L"Volume"));
        EXPECT_TRUE(menu.AppendSeparator());
        EXPECT_TRUE(menu.AppendString(502, pszWide ? pszWide : L"Mixer"));
        EXPECT_TRUE(menu.AppendString(503, L"Grayed", MF_GRAYED));
        EXPECT_TRUE(menu.AppendSeparator());
        EXPECT_EQ(2, menu.CountSeparators());
    }

    // Tracks the menu below the owner's top-left; the script runs while it is up.
    int Track(CSkinMenu& menu, uitest::ModalScript& script)
    {
        script.Start();
        CPoint at(60, 60);
        m_owner->ClientToScreen(&at);
        return menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, at.x, at.y, m_owner.get());
    }

    // The menu window's size while it is up, closed with Escape; optionally its styles, the
    // height of its items, and how far the last item's bottom lies above the window's.
    CSize TrackedSize(CSkinMenu& menu, DWORD* pStyle = NULL, DWORD* pExStyle = NULL, int* pItemsHeight = NULL,
                      int* pRoomBelowLast = NULL)
    {
        CSize size(0, 0);
        uitest::ModalScript script;
        script.When("menu up", [] { return VisibleMenuWindow() != NULL; }, [&] {
            HWND hMenuWnd = VisibleMenuWindow();
            CRect rc;
            ::GetWindowRect(hMenuWnd, &rc);
            size = rc.Size();
            if (pStyle)
                *pStyle = (DWORD)::GetWindowLongPtrW(hMenuWnd, GWL_STYLE);
            if (pExStyle)
                *pExStyle = (DWORD)::GetWindowLongPtrW(hMenuWnd, GWL_EXSTYLE);
            if (pItemsHeight)
                *pItemsHeight = ItemRect(menu, menu.GetMenuItemCount() - 1).bottom - ItemRect(menu, 0).top;
            if (pRoomBelowLast)
                *pRoomBelowLast = rc.bottom - ItemRect(menu, menu.GetMenuItemCount() - 1).bottom;
            uitest::PostKey(hMenuWnd, VK_ESCAPE);
        });
        EXPECT_EQ(0, Track(menu, script));
        EXPECT_TRUE(script.Finished()) << script.Failure();
        return size;
    }

    // On the screen, while the menu is up (no window given: the menu's own window is used).
    CRect ItemRect(CSkinMenu& menu, int nIndex)
    {
        CRect rc;
        ::GetMenuItemRect(NULL, menu.m_hMenu, nIndex, &rc);
        return rc;
    }

    std::unique_ptr<CWnd> m_owner;
    CFont m_font;
};

// Sizes as measured for the owner: text width + 32 by extra height + 24; separators 3 high.
TEST_F(MenuTest, ItemSizesAsATable)
{
    CSkinMenu menu;
    Fill(menu, true);
    HDC hScreen = ::GetDC(NULL);
    HGDIOBJ hOld = ::SelectObject(hScreen, m_font.GetSafeHandle());
    SIZE volume = {};
    ::GetTextExtentPoint32W(hScreen, L"Volume", 6, &volume);
    ::SelectObject(hScreen, hOld);
    ::ReleaseDC(NULL, hScreen);
    ASSERT_GT(volume.cx, 0);

    struct Case
    {
        const char* name;
        int index, extraWidth, extraHeight;
        UINT width, height;
    };
    const Case cases[] = {
        {"string", 0, 0, 0, UINT(volume.cx + 32), 24},
        {"string with extra size", 0, 10, 6, UINT(volume.cx + 42), 30},
        {"separator", 1, 10, 6, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        menu.m_nExtraWidth = c.extraWidth;
        menu.m_nExtraHeight = c.extraHeight;
        MEASUREITEMSTRUCT mis = {ODT_MENU, 0, 0, 0, 0, 0};
        MENUITEMINFOW info = {sizeof(info), MIIM_DATA};
        ASSERT_TRUE(::GetMenuItemInfoW(menu.m_hMenu, c.index, TRUE, &info));
        mis.itemData = info.dwItemData;
        menu.MeasureItem(&mis);
        EXPECT_EQ(c.width, mis.itemWidth);
        EXPECT_EQ(c.height, mis.itemHeight);
    }
    menu.DestroyItems();
}

// The hook strips the menu window's border and 3-D frame and takes the height they took off the
// window (6 pixels where the system frames its menus with them), never a piece of the last item;
// a wider text widens the whole menu by its own extra width.
TEST_F(MenuTest, SkinnedWindowIsBorderlessAndShorterByItsFrame)
{
    CSkinMenu plain, skinned, wide;
    Fill(plain, true);
    int itemsHeight = 0;
    DWORD plainStyle = 0, plainExStyle = 0;
    const CSize plainSize = TrackedSize(plain, &plainStyle, &plainExStyle, &itemsHeight);
    plain.DestroyItems();
    RECT rcFramed = {0, 0, 100, 100}, rcBare = {0, 0, 100, 100};
    ::AdjustWindowRectEx(&rcFramed, plainStyle, FALSE, plainExStyle);
    ::AdjustWindowRectEx(&rcBare, plainStyle & ~WS_BORDER, FALSE,
                         plainExStyle & ~(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE));
    const int frame = (rcFramed.bottom - rcFramed.top) - (rcBare.bottom - rcBare.top);

    Fill(skinned, false);
    DWORD style = 0, exStyle = 0;
    int roomBelowLast = -1;
    const CSize skinnedSize = TrackedSize(skinned, &style, &exStyle, NULL, &roomBelowLast);
    skinned.DestroyItems();
    EXPECT_EQ(0u, style & WS_BORDER);
    EXPECT_EQ(0u, exStyle & (WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE));
    EXPECT_EQ(plainSize.cy - frame, skinnedSize.cy) << "frame " << frame;
    EXPECT_GE(roomBelowLast, 0) << "the last item lies inside the window";
    EXPECT_EQ(plainSize.cx, skinnedSize.cx);
    EXPECT_EQ(CSkinMenu::MenuHeight(5, 2, 0), itemsHeight) << "3 x 24 + 2 x 3";

    const wchar_t* const kWide = L"A much wider item than the others";
    Fill(wide, false, kWide);
    const CSize wideSize = TrackedSize(wide);
    wide.DestroyItems();
    CClientDC dc(m_owner.get());
    CFont* pOld = dc.SelectObject(&m_font);
    const int widening = dc.GetTextExtent(kWide).cx - dc.GetTextExtent(L"Volume").cx;
    dc.SelectObject(pOld);
    EXPECT_EQ(skinnedSize.cx + widening, wideSize.cx);
}

// Without images: dark items, light separator lines, an orange selection moved by the keys, a
// grayed item under the mouse that keeps its look; Enter returns the chosen command.
TEST_F(MenuTest, FlatLooksKeysAndChoice)
{
    CSkinMenu menu;
    Fill(menu, false);
    bool bLooked = false, bSelected = false, bGrayKept = false;
    uitest::ModalScript script;
    // Each step waits for what the menu paints: its items, then the moved selection.
    auto firstItemIs = [&](COLORREF color) {
        const CRect first = ItemRect(menu, 0);
        return MenuShot(VisibleMenuWindow()).At(first.left + 40, first.top + 4) == color;
    };
    // The looks are read from the screen, where another program's window may lie over the menu
    // for a while: each step waits until what it checks is seen.
    auto looksFlat = [&] {
        const MenuShot shot(VisibleMenuWindow());
        const CRect first = ItemRect(menu, 0), separator = ItemRect(menu, 1);
        return shot.At(first.left + 5, first.CenterPoint().y) == kItem && shot.At(first.left + 40, first.top + 3) == kItem &&
               shot.At(separator.CenterPoint().x, separator.top + 1) == kSeparator &&
               shot.At(first.right - 1, first.CenterPoint().y) == RGB(0, 0, 0);   // the frame
    };
    auto grayKept = [&] {
        const MenuShot shot(VisibleMenuWindow());
        const CRect grayed = ItemRect(menu, 3);
        return shot.At(grayed.left + 40, grayed.top + 4) == kItem && shot.HasInk(grayed, kGray) &&
               !shot.HasInk(grayed, kSelection);
    };
    script.When("menu up and painted", [&] { return VisibleMenuWindow() != NULL && firstItemIs(kItem) && looksFlat(); },
                [&] {
                    bLooked = true;
                    uitest::PostKey(VisibleMenuWindow(), VK_DOWN);
                })
        .When("first item selected", [&] { return IsHighlighted(menu, 501) && firstItemIs(kSelection); },
              [&] {
                  bSelected = true;
                  EXPECT_TRUE(MenuShot(VisibleMenuWindow()).Save(std::wstring(VariantName()) + L"-kit-menu"));
                  SendMouseMove(ItemRect(menu, 3).CenterPoint());
              })
        .When("the grayed item under the mouse, the first one repainted",
              [&] { return IsHighlighted(menu, 503) && firstItemIs(kItem) && grayKept(); },
              [&] {
                  bGrayKept = true;
                  uitest::PostKey(VisibleMenuWindow(), VK_UP);
                  uitest::PostKey(VisibleMenuWindow(), VK_RETURN);
              });
    EXPECT_EQ(502, Track(menu, script));
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_TRUE(bLooked) << "dark items, light separator, black frame on the right";
    EXPECT_TRUE(bSelected);
    EXPECT_TRUE(bGrayKept) << "the grayed item keeps its background and grey text";
    menu.DestroyItems();
    MoveMouseTo(kAway);
}

#ifdef QX47_COMPACT
// A submenu item goes to the end; its popup window is skinned too and both get their window
// procedures back when they close.
TEST_F(MenuTest, CompactSubmenu)
{
    CSkinMenu menu;
    Fill(menu, false);
    CMenu sub;
    ASSERT_TRUE(sub.CreatePopupMenu());
    sub.AppendMenu(MF_STRING, 601, L"Sub one");
    sub.AppendMenu(MF_STRING, 602, L"Sub two");
    ASSERT_TRUE(menu.InsertPopup(sub.m_hMenu, L"More"));
    const HMENU hSub = sub.Detach();   // the menu owns it now
    ASSERT_EQ(6, ::GetMenuItemCount(menu.m_hMenu));
    EXPECT_EQ(hSub, ::GetSubMenu(menu.m_hMenu, 5));

    int nSubclassed = 0;
    DWORD subStyle = WS_BORDER;
    uitest::ModalScript script;
    script.When("menu up", [] { return VisibleMenuWindow() != NULL; }, [&] {
              HWND hMenuWnd = VisibleMenuWindow();
              uitest::PostKey(hMenuWnd, VK_UP);      // from nothing selected up to the last item
              uitest::PostKey(hMenuWnd, VK_RIGHT);   // opens the submenu
          })
        .When("submenu up", [] { return CountVisibleMenuWindows() == 2; }, [&] {
            nSubclassed = CSkinMenu::SubclassedWindowCount();
            HWND hFirst = VisibleMenuWindow();
            subStyle = (DWORD)::GetWindowLongPtrW(VisibleMenuWindow(hFirst), GWL_STYLE) |
                       (DWORD)::GetWindowLongPtrW(hFirst, GWL_STYLE);
            uitest::PostKey(hFirst, VK_DOWN);
            uitest::PostKey(hFirst, VK_RETURN);
        });
    EXPECT_EQ(602, Track(menu, script));
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_EQ(2, nSubclassed);
    EXPECT_EQ(0u, subStyle & WS_BORDER);
    menu.DestroyItems();
    EXPECT_EQ(0, CSkinMenu::SubclassedWindowCount());
}
#endif

// A hundred menus made, tracked and destroyed leave no hook, item, subclassed window or GDI
// object behind.
TEST_F(MenuTest, HundredMenusLeaveNothingBehind)
{
    auto once = [&] {
        CSkinMenu menu;
        Fill(menu, false);
        const HMODULE hSkin = VariantSkin();
        const RECT margins = {3, 3, 3, 3};
        EXPECT_TRUE(menu.SetBkImage(NULL, hSkin));
        EXPECT_TRUE(menu.SetRightBkImage(NULL, hSkin));
        EXPECT_TRUE(menu.SetSelectedImage(&margins, hSkin));
        EXPECT_TRUE(menu.SetSeparatorImage(NULL, hSkin));
        EXPECT_TRUE(menu.SetCheckImage(hSkin));
        uitest::ModalScript script;
        script.When("menu up", [] { return VisibleMenuWindow() != NULL; },
                    [] { uitest::PostKey(VisibleMenuWindow(), VK_ESCAPE); });
        EXPECT_EQ(0, Track(menu, script));
        menu.DestroyItems();
    };
    once();   // first use: fonts and GDI+ caches
    uitest::PumpPending();
    const int gdiBefore = GdiHandleCount();
    for (int i = 0; i < 100; ++i)
        once();
    uitest::PumpPending();
    EXPECT_FALSE(CSkinMenu::HookInstalled());
    EXPECT_EQ(0, CSkinMenuItem::LiveCount());
    EXPECT_EQ(0, CSkinMenu::SubclassedWindowCount());
    EXPECT_LT(GdiHandleCount() - gdiBefore, 10) << "before " << gdiBefore;
}

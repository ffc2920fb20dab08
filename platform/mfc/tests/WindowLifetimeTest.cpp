// The window map stays consistent whatever handlers do: a window destroyed (and its object
// deleted) inside its own click handler, a handler that throws, and temporary objects that are
// freed at idle.
#include <gtest/gtest.h>
#include "WindowTestSupport.h"
#include "uitest/UiTest.h"

namespace
{
// Deletes itself when its window is gone; counts its destructions.
class CSelfDestroyingWnd : public CWnd
{
public:
    explicit CSelfDestroyingWnd(int* pDeleted) : m_pDeleted(pDeleted) {}
    ~CSelfDestroyingWnd() override { (*m_pDeleted)++; }

protected:
    afx_msg void OnLButtonUp(UINT, CPoint)
    {
        DestroyWindow();
        // Nothing of this object may be touched from here on.
    }
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()

private:
    int* m_pDeleted;
};

BEGIN_MESSAGE_MAP(CSelfDestroyingWnd, CWnd)
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

// An exception that counts how often it was freed.
class CCountedException : public CException
{
public:
    explicit CCountedException(int* pDeleted) : m_pDeleted(pDeleted) {}
    ~CCountedException() override { (*m_pDeleted)++; }

private:
    int* m_pDeleted;
};

class CThrowingWnd : public CWnd
{
public:
    int m_nExceptionsDeleted = 0;
    int m_nMoves = 0;

protected:
    afx_msg void OnLButtonDown(UINT, CPoint) { throw new CCountedException(&m_nExceptionsDeleted); }
    afx_msg void OnRButtonDown(UINT, CPoint) { throw 17; }
    afx_msg void OnMouseMove(UINT, CPoint) { m_nMoves++; }
    afx_msg int OnCreate(LPCREATESTRUCT)
    {
        if (m_bFailCreate)
            throw new CCountedException(&m_nExceptionsDeleted);
        return 0;
    }
    DECLARE_MESSAGE_MAP()

public:
    bool m_bFailCreate = false;
};

BEGIN_MESSAGE_MAP(CThrowingWnd, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_CREATE()
END_MESSAGE_MAP()

BOOL CreateTopLevel(CWnd& wnd)
{
    return wnd.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), L"test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 120,
                        NULL, NULL);
}
} // namespace

TEST(WindowLifetimeTest, WindowDestroyedInsideItsOwnClickHandlerLeavesNothingBehind)
{
    wintest::MapCounts before = wintest::Counts();
    int nDeleted = 0;
    CSelfDestroyingWnd* pWnd = new CSelfDestroyingWnd(&nDeleted);
    ASSERT_TRUE(CreateTopLevel(*pWnd));
    HWND hWnd = pWnd->m_hWnd;
    EXPECT_EQ(pWnd, CWnd::FromHandlePermanent(hWnd));
    EXPECT_EQ(before.nPermanent + 1, wintest::Counts().nPermanent);

    uitest::PostClick(hWnd, {20, 20});
    ASSERT_TRUE(uitest::WaitFor([&] { return !::IsWindow(hWnd); }));
    uitest::PumpPending();
    EXPECT_EQ(1, nDeleted);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd));
    EXPECT_EQ(before.nPermanent, wintest::Counts().nPermanent);
}

TEST(WindowLifetimeTest, HandlerThatThrowsLeavesTheWindowWorking)
{
    wintest::MapCounts before = wintest::Counts();
    {
        CThrowingWnd wnd;
        ASSERT_TRUE(CreateTopLevel(wnd));
        ::SendMessageW(wnd.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        EXPECT_EQ(1, wnd.m_nExceptionsDeleted);        // caught and freed by the framework
        ::SendMessageW(wnd.m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, 0);   // not a framework exception
        EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(wnd.m_hWnd));
        ::SendMessageW(wnd.m_hWnd, WM_MOUSEMOVE, 0, 0);
        EXPECT_EQ(1, wnd.m_nMoves);

        // An exception from OnCreate fails the creation; the object is not left in the map.
        CThrowingWnd failing;
        failing.m_bFailCreate = true;
        EXPECT_FALSE(CreateTopLevel(failing));
        EXPECT_EQ(nullptr, failing.m_hWnd);
        EXPECT_EQ(1, failing.m_nExceptionsDeleted);
        EXPECT_EQ(before.nPermanent + 1, wintest::Counts().nPermanent);
    }
    EXPECT_EQ(before.nPermanent, wintest::Counts().nPermanent);   // the destructor destroyed the window
}

TEST(WindowLifetimeTest, TemporaryObjectsLastUntilIdle)
{
    HWND hForeign = ::CreateWindowW(L"STATIC", L"foreign", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    HWND hOther = ::CreateWindowW(L"STATIC", L"other", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    CWnd::DeleteTempMap();
    wintest::MapCounts before = wintest::Counts();

    CWnd* pTemp = CWnd::FromHandle(hForeign);
    EXPECT_EQ(pTemp, CWnd::FromHandle(hForeign));         // one temporary object per window
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hForeign));
    EXPECT_EQ(hForeign, pTemp->m_hWnd);
    CWnd::FromHandle(hOther)->SetWindowText(L"changed");
    EXPECT_EQ(before.nTemporary + 2, wintest::Counts().nTemporary);

    // The idle work of a framework thread frees them; the windows stay.
    CWinThread thread;
    EXPECT_TRUE(thread.OnIdle(0));
    EXPECT_FALSE(thread.OnIdle(1));
    EXPECT_EQ(0, wintest::Counts().nTemporary);
    EXPECT_TRUE(::IsWindow(hForeign));

    // A permanent object takes precedence once a window has one.
    CWnd owner;
    ASSERT_TRUE(owner.Attach(hForeign));
    EXPECT_EQ(&owner, CWnd::FromHandle(hForeign));
    EXPECT_FALSE(CWnd().Attach(hForeign));                // one owner per window
    EXPECT_EQ(hForeign, owner.Detach());
    ::DestroyWindow(hForeign);
    ::DestroyWindow(hOther);
}

TEST(WindowLifetimeTest, SubclassedControlIsGivenBackWhenDestroyed)
{
    CWnd parent;
    ASSERT_TRUE(CreateTopLevel(parent));
    HWND hEdit = ::CreateWindowW(L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, parent.m_hWnd, (HMENU)7, NULL, NULL);
    WNDPROC pfnEdit = (WNDPROC)::GetWindowLongPtrW(hEdit, GWLP_WNDPROC);
    CWnd edit;
    ASSERT_TRUE(edit.SubclassDlgItem(7, &parent));
    EXPECT_EQ((WNDPROC)&AfxWndProc, (WNDPROC)::GetWindowLongPtrW(hEdit, GWLP_WNDPROC));
    // The control keeps its own behaviour through DefWindowProc.
    edit.SetWindowText(L"abc");
    ::SendMessageW(hEdit, EM_SETSEL, 3, 3);
    ::SendMessageW(hEdit, WM_CHAR, L'd', 1);
    CString strText;
    edit.GetWindowText(strText);
    EXPECT_STREQ(L"abcd", strText);
    EXPECT_EQ(hEdit, edit.UnsubclassWindow());
    EXPECT_EQ(pfnEdit, (WNDPROC)::GetWindowLongPtrW(hEdit, GWLP_WNDPROC));

    ASSERT_TRUE(edit.SubclassWindow(hEdit));
    parent.DestroyWindow();
    EXPECT_EQ(nullptr, edit.m_hWnd);                      // WM_NCDESTROY detached it
}

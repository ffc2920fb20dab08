// The resource owners end what they hold exactly once, on every way out of a scope.
#include <QxMfc.h>
#include <CompatibleDC.h>
#include <CriticalSectionLock.h>
#include <GdiObjectOwner.h>
#include <GdiSelection.h>
#include <KernelHandle.h>

#include <gtest/gtest.h>
#include <testsupport/WaitFor.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace
{
// GetHandleInformation fails on a closed handle. Windows reuses handle values, so a check means
// something only before the test opens another handle, as one that got the same value would look
// open.
bool IsOpen(HANDLE hHandle)
{
    DWORD dwFlags = 0;
    return ::GetHandleInformation(hHandle, &dwFlags) != FALSE;
}

HANDLE NewEvent()
{
    return ::CreateEventW(NULL, TRUE, FALSE, NULL);
}

bool Exists(HGDIOBJ hObject)
{
    return ::GetObjectType(hObject) != 0;
}
} // namespace

TEST(KernelHandleTest, ClosesOnceOnEveryWayOut)
{
    HANDLE hScoped = NewEvent();
    {
        CKernelHandle owner(hScoped);
        EXPECT_TRUE(owner.IsValid());
        EXPECT_TRUE(IsOpen(owner));
    }
    EXPECT_FALSE(IsOpen(hScoped)) << "closed when the owner ends";

    HANDLE hThrown = NewEvent();
    try
    {
        // Unwinding destroys the owner before the catch block runs, so the handle is already
        // closed at the check after it.
        CKernelHandle owner(hThrown);
        throw std::runtime_error("early way out");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_FALSE(IsOpen(hThrown)) << "closed when an exception leaves the scope";

    HANDLE hFirst = NewEvent(), hSecond = NewEvent();
    {
        CKernelHandle owner(hFirst);
        owner.Reset(hSecond);
        EXPECT_FALSE(IsOpen(hFirst)) << "Reset closes the handle it replaces";
        EXPECT_TRUE(IsOpen(hSecond));
        CKernelHandle moved(std::move(owner));
        EXPECT_FALSE(owner.IsValid());
        EXPECT_EQ(hSecond, moved.Get());
        CKernelHandle assigned;
        // After this, only assigned holds hSecond; the other two owners are empty and close
        // nothing when the scope ends.
        assigned = std::move(moved);
        EXPECT_TRUE(IsOpen(hSecond)) << "a move hands the handle on without closing it";
    }
    EXPECT_FALSE(IsOpen(hSecond));

    HANDLE hKept = NewEvent();
    {
        CKernelHandle owner(hKept);
        EXPECT_EQ(hKept, owner.Release());
    }
    EXPECT_TRUE(IsOpen(hKept)) << "a released handle is the caller's";
    ::CloseHandle(hKept);
}

TEST(KernelHandleTest, FailedOpenIsEmpty)
{
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not NULL. The owner must treat that
    // value as empty too, so Get gives NULL.
    CKernelHandle file(::CreateFileW(L"C:\\no such folder\\no such file.txt", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL));
    EXPECT_FALSE(file.IsValid());
    EXPECT_EQ(NULL, file.Get());
}

TEST(GdiSelectionTest, PutsThePreviousObjectBackAndDeletesOnlyWhatItOwns)
{
    CCompatibleDC dc(NULL);
    ASSERT_TRUE(dc.IsValid());
    const HGDIOBJ hPenBefore = ::GetCurrentObject(dc, OBJ_PEN);
    const HGDIOBJ hBrushBefore = ::GetCurrentObject(dc, OBJ_BRUSH);

    HPEN hPen = ::CreatePen(PS_SOLID, 3, RGB(200, 0, 0));
    HBRUSH hBrush = ::CreateSolidBrush(RGB(0, 0, 200));
    try
    {
        CGdiSelection pen(dc, hPen, CGdiSelection::OWN);
        // Without OWN the selection only borrows the brush. The two end in reverse order, brush
        // first, each putting back what it found in the DC.
        CGdiSelection brush(dc, hBrush);
        EXPECT_EQ(hPen, ::GetCurrentObject(dc, OBJ_PEN));
        EXPECT_EQ(hBrush, ::GetCurrentObject(dc, OBJ_BRUSH));
        throw std::runtime_error("early way out");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(hPenBefore, ::GetCurrentObject(dc, OBJ_PEN));
    EXPECT_EQ(hBrushBefore, ::GetCurrentObject(dc, OBJ_BRUSH));
    EXPECT_FALSE(Exists(hPen)) << "an owned object is deleted after it was put back";
    EXPECT_TRUE(Exists(hBrush)) << "a borrowed object stays the caller's";
    ::DeleteObject(hBrush);

    {
        CGdiSelection none(dc, NULL, CGdiSelection::OWN);
        EXPECT_EQ(hPenBefore, ::GetCurrentObject(dc, OBJ_PEN)) << "a failed creation selects nothing";
    }
    EXPECT_EQ(hPenBefore, ::GetCurrentObject(dc, OBJ_PEN));
}

TEST(GdiSelectionTest, BitmapInAMemoryDCIsFreedWithTheDC)
{
    HDC hMemory = NULL;
    HBITMAP hBitmap = NULL;
    {
        CCompatibleDC dc(NULL);
        hMemory = dc;
        CGdiObjectOwner bitmap(::CreateBitmap(8, 8, 1, 32, NULL));
        hBitmap = static_cast<HBITMAP>(bitmap.Get());
        // Declared last, so it ends first: a bitmap cannot be deleted while a DC has it selected,
        // so it must leave the DC before its owner deletes it, and the DC goes after both.
        CGdiSelection selected(dc, bitmap);
        EXPECT_EQ(hBitmap, ::GetCurrentObject(dc, OBJ_BITMAP));
        // A new memory DC holds a 1 by 1 monochrome bitmap; the white pixel at (3, 3) shows that
        // the 8 by 8 one is really selected.
        EXPECT_TRUE(::PatBlt(dc, 0, 0, 8, 8, WHITENESS));
        EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(dc, 3, 3));
    }
    EXPECT_FALSE(Exists(hBitmap)) << "deleted once the selection put it back";
    EXPECT_FALSE(Exists(hMemory)) << "the memory DC is deleted";
}

class CriticalSectionLockTest : public ::testing::Test
{
protected:
    // Whether another thread gets the section now, without waiting.
    bool FreeForAnotherThread()
    {
        bool bFree = false;
        // A critical section lets its owning thread enter again, so a TRY on the test's own thread
        // would succeed even while the section is held. A lock the probe does get ends with the
        // lambda.
        std::thread probe([&] {
            CCriticalSectionLock lock(m_section.m_sect, CCriticalSectionLock::TRY);
            bFree = lock.Owns();
        });
        // The probe thread writes bFree without a lock; the join puts that write before the read
        // below.
        probe.join();
        return bFree;
    }

    CCriticalSection m_section;
};

TEST_F(CriticalSectionLockTest, LeftOnEveryWayOut)
{
    try
    {
        CCriticalSectionLock lock(m_section);
        EXPECT_FALSE(FreeForAnotherThread());
        throw std::runtime_error("early way out");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_TRUE(FreeForAnotherThread()) << "an exception left the section";
}

TEST_F(CriticalSectionLockTest, TryNeverWaitsForAnotherThread)
{
    std::atomic<bool> bHeld{false};
    // The holder keeps the section until the test releases it, or for a generous bound.
    CKernelHandle done(::CreateEventW(NULL, TRUE, FALSE, NULL));
    std::thread holder([&] {
        CCriticalSectionLock lock(m_section.m_sect);
        bHeld = true;
        ::WaitForSingleObject(done, 30000);
    });
    if (!WaitFor([&] { return bHeld.load(); })) {
        ::SetEvent(done);
        // The holder uses this function's locals by reference, and a std::thread still joinable at
        // its destruction ends the program, so it is joined before FAIL returns.
        holder.join();
        FAIL() << "the holder never took the section";
    }
    {
        CCriticalSectionLock lock(m_section.m_sect, CCriticalSectionLock::TRY);
        EXPECT_FALSE(lock.Owns());
    }
    ::SetEvent(done);
    holder.join();
    // The holder's lock ended before its thread did, so after the join the section is free again.
    CCriticalSectionLock lock(m_section.m_sect, CCriticalSectionLock::TRY);
    EXPECT_TRUE(lock.Owns());
    EXPECT_FALSE(FreeForAnotherThread()) << "the TRY lock holds the section until it ends";
}

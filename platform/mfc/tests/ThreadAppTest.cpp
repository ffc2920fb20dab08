/*
 * Tests the framework's threads, locks, events and application objects with real threads and a
 * real library. Workers report through data on the test's stack, which must outlive their use of
 * it. The timeout test pairs StartHolder, which waits until another thread has the lock, with
 * FinishHolder, which lets that thread go and deletes its object. The application tests load
 * QxMfcTestApp.dll and watch InitInstance and ExitInstance through its exports.
 */
#include <gtest/gtest.h>
#include "QxMfc.h"
#include "testsupport/WaitFor.h"

namespace
{
struct WorkerData
{
    volatile LONG nRuns = 0;
    CWinThread* pSeenThread = NULL;
};

UINT AFX_CDECL Worker(LPVOID pParam)
{
    WorkerData* pData = (WorkerData*)pParam;
    pData->pSeenThread = AfxGetThread();
    // The last use of pData: a test that sees the count may return and let its data go, even if
    // this thread has not ended yet.
    InterlockedIncrement(&pData->nRuns);
    return 42;
}

// Tells through an event when the framework deletes it.
class CProbeThread : public CWinThread
{
public:
    CProbeThread(AFX_THREADPROC pfn, LPVOID pParam, HANDLE hDeleted) : CWinThread(pfn, pParam), m_hDeleted(hDeleted) {}
    // The sign of automatic deletion that the test waits for, as the object itself must not be
    // touched once the thread runs.
    ~CProbeThread() override { SetEvent(m_hDeleted); }
private:
    HANDLE m_hDeleted;
};

// Holds a lock on another thread until told to let go.
struct Holder
{
    CSyncObject* pObject;
    CEvent taken{FALSE, TRUE};
    CEvent release{FALSE, TRUE};
};

UINT AFX_CDECL HoldLock(LPVOID pParam)
{
    Holder* pHolder = (Holder*)pParam;
    // A mutex and a critical section belong to the thread that took them, so this thread must also
    // let go; the lock does so when it goes out of scope.
    CSingleLock lock(pHolder->pObject, TRUE);
    pHolder->taken.SetEvent();
    WaitForSingleObject(pHolder->release, 10000);
    return 0;
}

CWinThread* StartHolder(Holder& holder)
{
    CWinThread* pThread = AfxBeginThread(HoldLock, &holder, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    // Must be cleared while the thread is still suspended: a running thread could end and delete
    // the object before this line, and FinishHolder needs it.
    pThread->m_bAutoDelete = FALSE;
    pThread->ResumeThread();
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(holder.taken, 10000));
    return pThread;
}

void FinishHolder(Holder& holder, CWinThread* pThread)
{
    holder.release.SetEvent();
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pThread->m_hThread, 10000));
    delete pThread;
}

typedef int(__cdecl* IntFn)();
typedef CWinApp*(__cdecl* AppFn)();
typedef LPCWSTR(__cdecl* NameFn)();
typedef void(__cdecl* SinkFn)(volatile LONG*);
} // namespace

TEST(CWinThreadTest, SuspendedStartRunsOnlyAfterResume)
{
    WorkerData data;
    CWinThread* pThread = AfxBeginThread(Worker, &data, THREAD_PRIORITY_ABOVE_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, pThread);
    pThread->m_bAutoDelete = FALSE;
    EXPECT_NE(0u, pThread->m_nThreadID);
    EXPECT_EQ(THREAD_PRIORITY_ABOVE_NORMAL, pThread->GetThreadPriority());
    // A thread started at the same time and resumed at once runs to its end; by then the
    // suspended one would have run too, had it not been held.
    WorkerData other;
    CWinThread* pOther = AfxBeginThread(Worker, &other, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, pOther);
    pOther->m_bAutoDelete = FALSE;
    pOther->ResumeThread();
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pOther->m_hThread, 10000));
    EXPECT_EQ(1, other.nRuns);
    delete pOther;
    EXPECT_EQ(0, data.nRuns);
    // ResumeThread returns the suspend count from before the call: 1 from CREATE_SUSPENDED.
    EXPECT_EQ(1u, pThread->ResumeThread());
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pThread->m_hThread, 10000));
    EXPECT_EQ(1, data.nRuns);
    EXPECT_EQ(pThread, data.pSeenThread);
    DWORD dwExit = 0;
    EXPECT_TRUE(GetExitCodeThread(pThread->m_hThread, &dwExit));
    EXPECT_EQ(42u, dwExit);
    delete pThread;
}

TEST(CWinThreadTest, AutoDeleteFreesTheObjectWhenTheThreadEnds)
{
    WorkerData data;
    HANDLE hDeleted = CreateEventW(NULL, TRUE, FALSE, NULL);
    CProbeThread* pThread = new CProbeThread(Worker, &data, hDeleted);
    ASSERT_TRUE(pThread->m_bAutoDelete);
    ASSERT_TRUE(pThread->CreateThread());
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hDeleted, 10000));
    EXPECT_EQ(1, data.nRuns);
    CloseHandle(hDeleted);

    // The same through AfxBeginThread: the worker runs and nothing is left to delete.
    WorkerData data2;
    // The pointer is only compared with null, because the object may already be gone.
    ASSERT_NE(nullptr, AfxBeginThread(Worker, &data2));
    EXPECT_TRUE(WaitFor([&] { return data2.nRuns != 0; }));
    EXPECT_EQ(1, data2.nRuns);
}

TEST(CSingleLockTest, TimeoutsAreBounded)
{
    CMutex mutex;
    CCriticalSection section;
    // A Win32 critical section has no timed wait of its own, so its Lock has to keep the bound by
    // other means than the mutex.
    CSyncObject* objects[] = {&mutex, &section};
    for (CSyncObject* pObject : objects)
    {
        Holder holder;
        holder.pObject = pObject;
        CWinThread* pThread = StartHolder(holder);
        CSingleLock lock(pObject);
        ULONGLONG ullStart = GetTickCount64();
        EXPECT_FALSE(lock.Lock(60));
        ULONGLONG ullWaited = GetTickCount64() - ullStart;
        // A little less than 60, since GetTickCount64 advances in steps of about 10 to 16 ms. The
        // upper bound stays under the holder's 10 seconds, so a lock that waited for the holder
        // would fail.
        EXPECT_GE(ullWaited, 40u);
        EXPECT_LT(ullWaited, 5000u);
        EXPECT_FALSE(lock.IsLocked());
        FinishHolder(holder, pThread);
        EXPECT_TRUE(lock.Lock(5000));
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_TRUE(lock.Unlock());
        EXPECT_FALSE(lock.IsLocked());
    }
}

TEST(CEventTest, ResetKindsNamesAndMultiLock)
{
    CEvent autoReset;
    autoReset.SetEvent();
    CSingleLock autoLock(&autoReset);
    EXPECT_TRUE(autoLock.Lock(0));
    autoLock.Unlock();
    EXPECT_FALSE(autoLock.Lock(0));        // consumed by the first wait

    CEvent manual(FALSE, TRUE);
    manual.SetEvent();
    EXPECT_TRUE(manual.Lock(0));
    EXPECT_TRUE(manual.Lock(0));
    manual.ResetEvent();
    EXPECT_FALSE(manual.Lock(0));

    CString strName;
    // The process id keeps runs side by side from sharing the event. Two objects with one name
    // share one kernel event, so setting one releases the other.
    strName.Format(L"QxMfcTestEvent%lu", GetCurrentProcessId());
    CEvent named1(FALSE, TRUE, strName);
    CEvent named2(FALSE, TRUE, strName);
    named1.SetEvent();
    EXPECT_TRUE(named2.Lock(0));

    CEvent first, second;
    CSyncObject* both[] = {&first, &second};
    CMultiLock multi(both, 2);
    second.SetEvent();
    // Waiting for any, the result gives the index of the signalled object: second is 1. The wait
    // consumes it, and first was never set, so waiting for both then times out.
    EXPECT_EQ(WAIT_OBJECT_0 + 1, multi.Lock(1000, FALSE));
    EXPECT_TRUE(multi.IsLocked(1));
    EXPECT_FALSE(multi.IsLocked(0));
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, multi.Lock(10, TRUE));

    CSemaphore semaphore(1, 2);
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_FALSE(semaphore.Lock(0));
    EXPECT_TRUE(semaphore.Unlock());
}

TEST(CWinAppTest, LibraryAppGetsInitAndExitInstance)
{
    HMODULE hDll = LoadLibraryW(L"QxMfcTestApp.dll");
    ASSERT_NE(nullptr, hDll);
    auto initCount = (IntFn)GetProcAddress(hDll, "TestAppInitCount");
    auto sawOwnState = (IntFn)GetProcAddress(hDll, "TestAppSawOwnState");
    auto callerApp = (AppFn)GetProcAddress(hDll, "TestAppCallerApp");
    auto managedApp = (AppFn)GetProcAddress(hDll, "TestAppManagedApp");
    auto exeName = (NameFn)GetProcAddress(hDll, "TestAppExeName");
    auto setSink = (SinkFn)GetProcAddress(hDll, "TestAppSetExitSink");
    ASSERT_TRUE(initCount && sawOwnState && callerApp && managedApp && exeName && setSink);

    EXPECT_EQ(1, initCount());
    EXPECT_TRUE(sawOwnState());            // the library's state was current in InitInstance
    EXPECT_STREQ(L"QxMfcTestApp", exeName());
    CWinApp* pLibraryApp = managedApp();
    ASSERT_NE(nullptr, pLibraryApp);
    EXPECT_STREQ(L"QxMfcTestApp", pLibraryApp->m_pszAppName);
    EXPECT_EQ((HINSTANCE)hDll, pLibraryApp->m_hInstance);
    EXPECT_EQ(nullptr, callerApp());       // the test program has no application object
    EXPECT_EQ(nullptr, AfxGetApp());
    EXPECT_EQ(GetModuleHandleW(NULL), AfxGetInstanceHandle());

    // Lives in the test because the library's own data cannot be read after FreeLibrary has
    // unloaded it.
    volatile LONG nExits = 0;
    setSink(&nExits);
    EXPECT_EQ(0, nExits);
    EXPECT_TRUE(FreeLibrary(hDll));
    EXPECT_EQ(1, nExits);
}

TEST(CWinAppTest, RefusedInitInstanceFailsTheLoad)
{
    SetEnvironmentVariableW(L"QXMFC_TESTAPP_REFUSE", L"1");
    HMODULE hDll = LoadLibraryW(L"QxMfcTestApp.dll");
    // Removed before the check, so that later loads in this process are not refused by
    // InitInstance.
    SetEnvironmentVariableW(L"QXMFC_TESTAPP_REFUSE", NULL);
    EXPECT_EQ(nullptr, hDll);
    if (hDll != NULL)
        FreeLibrary(hDll);
}

// What arrives while a box or a wait holds the thread: the thread's other windows are disabled
// under a box and come back after it; commands, closes, notices and the program's own messages
// for windows that existed before the box wait for its end and then run in order (the box's own
// windows run meanwhile); timers of those windows skip their ticks; messages other threads send
// are answered at once and run later (a notice with a copy of its data); a tray icon's click
// only brings the box to the front; a nested box holds the outer box's messages until it ends.
#include <gtest/gtest.h>
#include "QxMfc.h"
#include "WindowTestSupport.h"
#include "uitest/UiTest.h"
#include <dbt.h>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Distinct numbers let a list of messages show what came and in which order. kOwnMessage is posted
// and waits without being registered. kAnsweredAtOnce and kNamedPutOff are sent from another
// thread, where the one registered with AddPutOffMessage is put off and the other goes straight to
// the window.
const UINT kOwnMessage = WM_USER + 1;
const UINT kBoxMessage = WM_USER + 3;
const UINT kOpenInnerBox = WM_USER + 4;
const UINT kAnsweredAtOnce = WM_USER + 9;
const UINT kNamedPutOff = WM_USER + 10;
const UINT kTrayMessage = WM_USER + 20;
const UINT_PTR kTimerId = 7;
// Not 0, so it can't be mistaken for the answer a sender gets when its message is put off.
const LRESULT kAnswer = 42;

struct Seen
{
    UINT message;
    WPARAM wParam;
    // Taken from CModalLoop while the message is being handled, so it tells a late delivery from a
    // direct one.
    bool bDelivered;   // came as a message put off
    std::wstring text;   // a device notice's interface name
};

// Records what reaches it of the kinds the rule is about; counts its timer's ticks.
class CRecorderWnd : public CWnd
{
public:
    bool Make(LPCWSTR pszTitle, bool bVisible, int x)
    {
        // Made without a parent or owner, so the box has to find these windows by itself and not
        // through its owner. The tests pass x in steps of 170 for windows 160 wide, which keeps
        // them from covering one another.
        return CreateEx(0, AfxRegisterWndClass(0, NULL, (HBRUSH)(COLOR_WINDOW + 1)), pszTitle,
                        WS_POPUP | WS_CAPTION | (bVisible ? WS_VISIBLE : 0), x, 320, 160, 90, NULL, NULL) != FALSE;
    }
    // Drops all but the message numbers, so that contents and order can be checked in one
    // comparison.
    std::vector<UINT> Messages() const
    {
        std::vector<UINT> messages;
        for (const Seen& seen : m_seen)
            messages.push_back(seen.message);
        return messages;
    }

    std::vector<Seen> m_seen;
    int m_nTicks = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER)
        {
            // Ticks are counted apart from m_seen, because their number depends on timing and
            // would spoil the exact lists the tests compare.
            ++m_nTicks;
            return 0;
        }
        // The range takes in WM_USER and WM_APP messages and stops before 0xC000, where registered
        // window messages begin; those may come from elsewhere and would upset the lists.
        if (message == WM_COMMAND || message == WM_CLOSE || message == WM_SYSCOMMAND || message == WM_DEVICECHANGE ||
            (message >= WM_USER && message < 0xC000))
        {
            Seen seen = {message, wParam, CModalLoop::IsDeliveringPutOff(), L""};
            // The cast assumes a device interface notice, the one kind these tests send with data.
            // The name is copied into the record because the data need not outlive this call.
            if (message == WM_DEVICECHANGE && lParam != 0)
                seen.text = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lParam)->dbcc_name;
            m_seen.push_back(seen);
            // Recorded messages end here and do not reach the base. So WM_CLOSE leaves the window
            // alive for later checks, and SC_CLOSE does not turn into a second WM_CLOSE in the
            // list.
            return message == WM_DEVICECHANGE ? TRUE : message == kAnsweredAtOnce ? kAnswer : 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A box that records its own messages, counts its own timer's ticks and, asked to, opens a
// system box over itself.
class CRecordingBox : public CDialog
{
public:
    CRecordingBox(CWnd* pOwner) : m_template(wintest::OneButtonTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME))
    {
        // The dialog keeps a pointer to the template and reads it when DoModal creates the window,
        // so the bytes live in a member that lasts as long as the box.
        InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATE>(m_template.data()), pOwner);
    }
    // The handle exists before the dialog is shown and is NULL before and after DoModal, so both
    // parts are needed before a script acts on the box.
    bool IsUp() const { return m_hWnd != NULL && ::IsWindowVisible(m_hWnd); }

    std::vector<UINT> m_seen;
    int m_nTicks = 0;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Timer ids belong to a window, so sharing kTimerId with a recorder's timer causes no
        // clash. These ticks serve as a clock that runs while the box's loop does.
        SetTimer(kTimerId, 10, NULL);
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Unlike the recorder, the box passes its messages on afterwards, since the dialog still
        // needs its commands to close.
        if (message == WM_TIMER)
            ++m_nTicks;
        else if (message == kBoxMessage)
            m_seen.push_back(message);
        else if (message == kOpenInnerBox)
            CModalLoop::ShowMessageBox(m_hWnd, L"inner", L"Inner box", MB_OK);
        return CDialog::WindowProc(message, wParam, lParam);
    }

private:
    // Declared in the class and filled in the initialiser list, so it is ready when the
    // constructor's body hands its address on.
    std::vector<WORD> m_template;
};

HWND FindSystemBox(LPCWSTR pszTitle)
{
    // #32770 is the system's dialog class, which message boxes use. The title is what tells boxes
    // apart, so each test gives its box its own. A box that exists but is not yet shown counts as
    // absent.
    const HWND hBox = ::FindWindowW(L"#32770", pszTitle);
    return hBox != NULL && ::IsWindowVisible(hBox) ? hBox : NULL;
}

// Posted, not sent, so the script's step returns first and the box ends from its own loop.
void PressOk(HWND hBox) { ::PostMessageW(hBox, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

class ModalLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old filter is kept and put back in TearDown, so the change does not leak into other
        // tests.
        m_pfnOldFilter = uitest::SetMessageFilter(&AfxPreTranslateMessage);
        ASSERT_TRUE(m_owner.Make(L"owner", true, 0));
        ASSERT_TRUE(m_other.Make(L"other window", true, 170));
    }
    void TearDown() override
    {
        // A window whose creation failed in SetUp, or was not reached, has no handle here;
        // TearDown runs in that case too.
        m_other.DestroyWindow();
        m_owner.DestroyWindow();
        uitest::SetMessageFilter(m_pfnOldFilter);
    }

    uitest::MessageFilter m_pfnOldFilter = NULL;
    CRecorderWnd m_owner;
    CRecorderWnd m_other;
};
} // namespace

TEST_F(ModalLoopTest, ABoxHoldsTheOtherWindowsAndWhatArrivesForThemUntilItEnds)
{
    // Two windows the box must leave as they are: one already disabled, which must not be enabled
    // afterwards, and one hidden.
    CRecorderWnd disabledBefore, hidden;
    ASSERT_TRUE(disabledBefore.Make(L"disabled before", true, 340));
    ASSERT_TRUE(hidden.Make(L"hidden", false, 510));
    disabledBefore.EnableWindow(FALSE);
    m_other.SetTimer(kTimerId, 10, NULL);
    // Makes sure the timer really runs before the box opens; without this, finding no ticks under
    // the box would prove nothing.
    ASSERT_TRUE(uitest::WaitFor([&] { return m_other.m_nTicks > 0; }));

    CRecordingBox box(&m_owner);
    // Each flag starts at the opposite of what is expected, so a script step that did not run
    // can't pass as success.
    bool bOwnerEnabled = true, bOtherEnabled = true, bHiddenEnabled = false;
    int nOtherTicks = 0, nBoxTicks = 0;
    uitest::ModalScript script;
    // The steps run inside the box's own loop while DoModal holds this thread. The second step
    // waits for ten more ticks of the box's 10 ms timer: the other window's timer has the same
    // period and would have ticked by then.
    script.When("the box is up", [&] { return box.IsUp(); },
                [&] {
                    bOwnerEnabled = ::IsWindowEnabled(m_owner.m_hWnd) != FALSE;
                    bOtherEnabled = ::IsWindowEnabled(m_other.m_hWnd) != FALSE;
                    bHiddenEnabled = ::IsWindowEnabled(hidden.m_hWnd) != FALSE;
                    uitest::SaveScreenshot(box.m_hWnd, L"QxMfcBoxOverOtherWindows");
                    nOtherTicks = m_other.m_nTicks;
                    nBoxTicks = box.m_nTicks;
                    // The order of these four posts is the order expected after the box. The
                    // message posted to the box itself shows that its loop was delivering
                    // meanwhile.
                    m_other.PostMessage(WM_COMMAND, 101);
                    m_other.PostMessage(kOwnMessage, 1);
                    m_other.PostMessage(WM_SYSCOMMAND, SC_CLOSE);
                    m_other.PostMessage(WM_CLOSE);
                    hidden.PostMessage(WM_COMMAND, 102);
                    box.PostMessage(kBoxMessage);
                })
        .When("the box's own message and ten of its ticks have come", [&] { return !box.m_seen.empty() && box.m_nTicks >= nBoxTicks + 10; },
              [&] { PressOk(box.m_hWnd); });
    // Has to start before DoModal, which does not return until the script presses OK.
    script.Start();
    EXPECT_EQ(IDOK, box.DoModal());
    EXPECT_TRUE(script.Finished()) << script.Failure();

    EXPECT_FALSE(bOwnerEnabled) << "the box disables its owner";
    EXPECT_FALSE(bOtherEnabled) << "and every other shown window";
    EXPECT_TRUE(bHiddenEnabled) << "a hidden window takes no input: left as it is";
    // Holds because no messages are pumped between the end of DoModal and this line; the held ones
    // run during the WaitFor further down.
    EXPECT_EQ(nOtherTicks, m_other.m_nTicks) << "no tick of another window's timer under the box";
    EXPECT_TRUE(m_other.m_seen.empty()) << "nothing reached the other window under the box";
    EXPECT_TRUE(hidden.m_seen.empty());

    EXPECT_TRUE(::IsWindowEnabled(m_owner.m_hWnd));
    EXPECT_TRUE(::IsWindowEnabled(m_other.m_hWnd));
    EXPECT_FALSE(::IsWindowEnabled(disabledBefore.m_hWnd)) << "a window disabled before stays so";
    // Four messages were posted to the other window and one to the hidden one. The counts must
    // match exactly, so a message delivered twice would fail here or in the list below.
    ASSERT_TRUE(uitest::WaitFor([&] { return m_other.m_seen.size() == 4 && hidden.m_seen.size() == 1; }));
    EXPECT_EQ((std::vector<UINT>{WM_COMMAND, kOwnMessage, WM_SYSCOMMAND, WM_CLOSE}), m_other.Messages())
        << "in the order they came, after the box";
    for (const Seen& seen : m_other.m_seen)
        EXPECT_TRUE(seen.bDelivered) << seen.message;
    EXPECT_EQ(WPARAM(102), hidden.m_seen[0].wParam);
    EXPECT_TRUE(uitest::WaitFor([&] { return m_other.m_nTicks > nOtherTicks; })) << "the timer ticks again";
    m_other.KillTimer(kTimerId);
    disabledBefore.DestroyWindow();
    hidden.DestroyWindow();
}

TEST_F(ModalLoopTest, WhatOtherThreadsSendDuringAWaitIsAnsweredAtOnceAndRunsAfterIt)
{
    // Without this, kNamedPutOff would be treated like kAnsweredAtOnce and run during the wait.
    CModalLoop::AddPutOffMessage(m_other.m_hWnd, kNamedPutOff);
    const std::wstring strInterface = L"\\\\?\\HID#VID_1234&PID_0047#card";
    // The starting values are ones no expected answer has, so a send that did not complete shows
    // as a failure.
    struct Answers
    {
        LRESULT close = -1, notice = -1, atOnce = -1, named = -1;
        size_t nSeenAfterClose = 99;
    } answers;
    CRecorderWnd* pOther = &m_other;
    const HWND hOther = m_other.m_hWnd;

    // The wait begins with this object and lasts until Leave. It counts as running but not as a
    // box, which the next two checks tell apart.
    CModalLoop wait(CModalLoop::WAIT, NULL);
    EXPECT_TRUE(CModalLoop::IsRunning());
    EXPECT_FALSE(CModalLoop::IsBoxUp());
    // Manual reset, so the event stays set after the waiting loop has seen it and can be tested
    // again below.
    const HANDLE hSent = ::CreateEventW(NULL, TRUE, FALSE, NULL);
    std::thread sender([&] {
        // A send to another thread's window blocks until that thread answers, so the four sends
        // arrive one by one in this order.
        answers.close = ::SendMessageW(hOther, WM_CLOSE, 0, 0);
        // Read between two sends, so it tells whether the close had already reached the window
        // when its sender was answered.
        answers.nSeenAfterClose = pOther->m_seen.size();
        // The notice's data is the sender's: gone once the send returns.
        const size_t nNameBytes = (strInterface.size() + 1) * sizeof(wchar_t);
        // dbcc_name is declared with one element, so the size is built from its offset plus the
        // name with its terminator. Here that is 28 + 31 * 2 = 90 bytes, and dbcc_size must say
        // the same.
        std::vector<BYTE> notice(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + nNameBytes);
        auto* pNotice = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(notice.data());
        pNotice->dbcc_size = DWORD(notice.size());
        pNotice->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        memcpy(notice.data() + offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name), strInterface.c_str(), nNameBytes);
        answers.notice = ::SendMessageW(hOther, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(pNotice));
        // Wipes the sender's data before the notice is run, so a kept pointer in place of a copy
        // would yield an empty name.
        std::fill(notice.begin(), notice.end(), 0);
        answers.atOnce = ::SendMessageW(hOther, kAnsweredAtOnce, 0, 0);
        answers.named = ::SendMessageW(hOther, kNamedPutOff, 0, 0);
        ::SetEvent(hSent);
    });
    // This thread waits as the device library does: it answers sent messages only.
    const ULONGLONG ullEnd = ::GetTickCount64() + uitest::kDefaultBoundMs;
    // Wakes for a sent message, for the event, or after 50 ms to look at the time limit. The limit
    // keeps a send that is not answered from hanging the test.
    while (::MsgWaitForMultipleObjects(1, &hSent, FALSE, 50, QS_SENDMESSAGE) != WAIT_OBJECT_0 && ::GetTickCount64() < ullEnd)
    {
        // The peek is made for its side effect: sent messages are handled inside the call. The
        // flags leave posted messages in the queue, so msg itself is not used.
        MSG msg;
        ::PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    const bool bSent = ::WaitForSingleObject(hSent, 0) == WAIT_OBJECT_0;
    if (!bSent)
        wait.Leave();   // the sender waits for this thread: let it through before the join
    // The join comes before the ASSERT below, because leaving the test with a joinable thread
    // would end the whole program.
    sender.join();
    ::CloseHandle(hSent);
    ASSERT_TRUE(bSent) << "the sends were answered within the bound";

    EXPECT_EQ(0, answers.close);
    EXPECT_EQ(0u, answers.nSeenAfterClose) << "the close did not run under the wait";
    // A notice put off is answered TRUE, while the close and the named message get 0.
    EXPECT_EQ(TRUE, answers.notice);
    EXPECT_EQ(kAnswer, answers.atOnce) << "a message of no named kind is answered by the window";
    EXPECT_EQ(0, answers.named);
    EXPECT_EQ(std::vector<UINT>{kAnsweredAtOnce}, m_other.Messages());

    wait.Leave();
    EXPECT_FALSE(CModalLoop::IsRunning());
    ASSERT_TRUE(uitest::WaitFor([&] { return m_other.m_seen.size() == 4; }));
    // kAnsweredAtOnce was sent third but stands first, since it ran during the wait. The other
    // three keep the order in which they were sent.
    EXPECT_EQ((std::vector<UINT>{kAnsweredAtOnce, WM_CLOSE, WM_DEVICECHANGE, kNamedPutOff}), m_other.Messages());
    EXPECT_EQ(WPARAM(DBT_DEVICEARRIVAL), m_other.m_seen[2].wParam);
    EXPECT_EQ(strInterface, m_other.m_seen[2].text) << "the notice runs with a copy of what was sent";
    EXPECT_TRUE(m_other.m_seen[3].bDelivered);
}

TEST_F(ModalLoopTest, UnderASystemBoxATrayClickBringsTheBoxForwardAndCommandsWait)
{
    // Marks kTrayMessage, for this window, as the one that brings the box to the front instead of
    // waiting for its end.
    CModalLoop::SetFrontMessage(m_other.m_hWnd, kTrayMessage);
    HWND hBox = NULL;
    CRecorderWnd elsewhere;   // made under the box, so it stays live: it takes the front
    uitest::ModalScript script;
    // The condition also stores the handle it finds, which the later steps use; it is asked again
    // until the box is shown.
    script.When("the box is up", [&] { return (hBox = FindSystemBox(L"Question")) != NULL; },
                [&] {
                    uitest::SaveScreenshot(hBox, L"QxMfcSystemBoxUnderTheRule");
                    elsewhere.Make(L"elsewhere", true, 510);
                    ::SetForegroundWindow(elsewhere.m_hWnd);
                })
        .When("another window is in front", [&] { return ::GetForegroundWindow() == elsewhere.m_hWnd; },
              [&] {
                  // Posted ahead of the click, so the test also shows that a held command does not
                  // block the message behind it.
                  m_other.PostMessage(WM_COMMAND, 103);
                  m_other.PostMessage(kTrayMessage, 0, WM_LBUTTONUP);
              })
        .When("the click brought the box to the front", [&] { return ::GetForegroundWindow() == hBox; },
              [&] { PressOk(hBox); });
    script.Start();
    EXPECT_EQ(IDOK, CModalLoop::ShowMessageBox(m_owner.m_hWnd, L"Go on?", L"Question", MB_OK));
    EXPECT_TRUE(script.Finished()) << script.Failure();
    elsewhere.DestroyWindow();
    ASSERT_TRUE(uitest::WaitFor([&] { return !m_other.m_seen.empty(); }));
    // The command alone arrives, after the box; the click was used up and is not delivered late.
    EXPECT_EQ(std::vector<UINT>{WM_COMMAND}, m_other.Messages()) << "the click itself never reaches the window";
}

TEST_F(ModalLoopTest, AnInnerBoxHoldsTheOuterBoxsMessagesUntilItEnds)
{
    CRecordingBox outer(&m_owner);
    HWND hInner = NULL;
    // Both flags start as true, the failing value, and are set in the step that runs under the
    // inner box.
    bool bOuterSawItUnderInner = true;
    int nOuterTicks = 0, nTurns = 0;
    bool bOuterTickedUnderInner = true;
    uitest::ModalScript script;
    // The inner box opens from within the outer box's handling of kOpenInnerBox, so that call is
    // still on the stack while the inner loop runs.
    script.When("the outer box is up", [&] { return outer.IsUp(); }, [&] { outer.PostMessage(kOpenInnerBox); })
        .When("the inner box is up", [&] { return (hInner = FindSystemBox(L"Inner box")) != NULL; },
              [&] {
                  // The count is taken once the inner box is up and compared twenty turns later.
                  // The turns come from the script's condition, which adds one each time it is
                  // asked.
                  nOuterTicks = outer.m_nTicks;
                  outer.PostMessage(kBoxMessage);
                  m_other.PostMessage(kOwnMessage, 2);
              })
        // Twenty turns of the script's own timer in the inner box's loop: the outer box's 10 ms
        // timer would have ticked meanwhile.
        .When("twenty turns of the inner box's loop", [&] { return ++nTurns >= 20; },
              [&] {
                  bOuterSawItUnderInner = !outer.m_seen.empty();
                  bOuterTickedUnderInner = outer.m_nTicks != nOuterTicks;
                  PressOk(hInner);
              })
        .When("the outer box got its message while still up", [&] { return !outer.m_seen.empty() && outer.IsUp(); },
              [&] {
                  // The two held messages are let go at different times: the outer box's when the
                  // inner one ends, the other window's when the outer one ends too.
                  EXPECT_TRUE(m_other.m_seen.empty()) << "the other window waits for the outer box too";
                  PressOk(outer.m_hWnd);
              });
    script.Start();
    EXPECT_EQ(IDOK, outer.DoModal());
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_FALSE(bOuterSawItUnderInner);
    EXPECT_FALSE(bOuterTickedUnderInner);
    ASSERT_TRUE(uitest::WaitFor([&] { return !m_other.m_seen.empty(); }));
    EXPECT_EQ(std::vector<UINT>{kOwnMessage}, m_other.Messages());
}

// A window that comes up while a box is up is held by the box as the windows that were shown
// when it began, unless the box made it: one hidden before the box (a second start of the
// program shows its hidden main window) is disabled once shown and comes back after the box.
TEST_F(ModalLoopTest, AWindowShownUnderABoxIsHeldUnlessTheBoxMadeIt)
{
    CRecorderWnd hiddenBefore, madeUnder;
    ASSERT_TRUE(hiddenBefore.Make(L"hidden before", false, 340));
    CRecordingBox box(&m_owner);
    // Again the opposite of the expected values, so that a skipped step fails the test.
    bool bHiddenEnabled = false, bShownEnabled = true, bMadeUnderEnabled = false;
    uitest::ModalScript script;
    script.When("the box is up", [&] { return box.IsUp(); },
                [&] {
                    bHiddenEnabled = ::IsWindowEnabled(hiddenBefore.m_hWnd) != FALSE;
                    hiddenBefore.ShowWindow(SW_SHOWNORMAL);
                    madeUnder.Make(L"made under the box", false, 510);
                    // Shows the window by SetWindowPos while the one above uses ShowWindow, so
                    // both ways of coming up under a box are covered. Position, size and order
                    // stay unchanged.
                    madeUnder.SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
                })
        .When("both shown", [&] { return hiddenBefore.IsWindowVisible() && madeUnder.IsWindowVisible(); },
              [&] {
                  // Read in a step of its own, after both windows have become visible, because
                  // being shown is what makes the box disable a window.
                  bShownEnabled = ::IsWindowEnabled(hiddenBefore.m_hWnd) != FALSE;
                  bMadeUnderEnabled = ::IsWindowEnabled(madeUnder.m_hWnd) != FALSE;
                  uitest::SaveScreenshot(box.m_hWnd, L"QxMfcBoxOverAWindowShownUnderIt");
                  // Posted before OK is pressed, so the command is already waiting when the box
                  // ends.
                  hiddenBefore.PostMessage(WM_COMMAND, 104);
                  PressOk(box.m_hWnd);
              });
    script.Start();
    EXPECT_EQ(IDOK, box.DoModal());
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_TRUE(bHiddenEnabled) << "hidden, it was left as it was";
    EXPECT_FALSE(bShownEnabled) << "shown under the box, it is held";
    EXPECT_TRUE(bMadeUnderEnabled) << "a window the box made runs";
    // Checked before messages are pumped again: the window is enabled by the time DoModal returns.
    EXPECT_TRUE(::IsWindowEnabled(hiddenBefore.m_hWnd)) << "back after the box";
    ASSERT_TRUE(uitest::WaitFor([&] { return !hiddenBefore.m_seen.empty(); }));
    EXPECT_EQ(WPARAM(104), hiddenBefore.m_seen[0].wParam) << "its command came after the box";
    madeUnder.DestroyWindow();
    hiddenBefore.DestroyWindow();
}

// QX47Cpl.exe as real processes: "-hide" starts it with its main dialog hidden and its rack frame
// hidden far off screen, a second start only brings the first one's dialog forward and ends, and
// a start while the full rack runs (this test holds the rack programs' single-instance mutex and
// shows no compact dialog) says so and ends without a window of its own. And as a new user meets
// it: with the mode projects of QX47CplDemoModes in the user's library, on a simulated card of
// this test, its modes load, its sliders act, and its exit leaves the card on the KX side with
// the mutex free; the mode chosen comes back after a factory reset answered during a transfer and
// after the firmware box. And what a user finds on its screen: skinned buttons that each carry a word or a
// picture, and message boxes that a mouse click closes.
#include <CardSim.h>
#include <gtest/gtest.h>
#include <uitest/UiTest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <HangingProject.h>
#include <uitest/AnswerProbe.h>

#include "CplDlgIds.h"
#include "FirmwareUpgradeDlg.h"
#include "SimAsioConfig.h"
#include "TestFolder.h"
#include "testsupport/SavedRegValue.h"
#include "CplInstanceNames.h"
#include "RecordResource.h"

namespace {

const wchar_t kRackRunsText[] = L"Veltaphon正在运行，请退出Veltaphon后再打开QX47精简版。";
const wchar_t kResetQuestion[] = L"你确定要恢复硬件的出厂设置吗？";
const DWORD kStartBoundMs = 60000;
// A card that answers late (a card answers in 5 to 20 ms): each record of a transfer holds its
// line this long, and a whole program takes seconds.
const int kLateAnswerMs = 80;

std::wstring BinFolder()
{
    wchar_t szPath[MAX_PATH];
    GetModuleFileNameW(NULL, szPath, MAX_PATH);
    std::wstring path = szPath;
    return path.substr(0, path.rfind(L'\\'));
}

std::wstring TextOf(HWND hWnd)
{
    wchar_t szText[512] = L"";
    GetWindowTextW(hWnd, szText, 512);
    return szText;
}

// A started QX47Cpl.exe (or another program of the folder); ended by the test when it is still
// there at the end (the program's own end is its tray menu's).
class CCplProcess
{
public:
    explicit CCplProcess(const std::wstring& strArguments, const wchar_t* pszProgram = L"QX47Cpl.exe")
    {
        std::wstring command = L"\"" + BinFolder() + L"\\" + pszProgram + L"\" " + strArguments;
        STARTUPINFOW si = {sizeof(si)};
        m_bStarted = CreateProcessW(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, BinFolder().c_str(), &si, &m_pi) != FALSE;
    }
    ~CCplProcess()
    {
        if (!m_bStarted)
            return;
        if (!HasEnded()) {
            TerminateProcess(m_pi.hProcess, 99);
            WaitForSingleObject(m_pi.hProcess, kStartBoundMs);
        }
        CloseHandle(m_pi.hThread);
        CloseHandle(m_pi.hProcess);
    }
    bool Started() const { return m_bStarted; }
    HANDLE Process() const { return m_pi.hProcess; }
    bool HasEnded() const { return WaitForSingleObject(m_pi.hProcess, 0) == WAIT_OBJECT_0; }
    bool WaitForEnd() const { return uitest::WaitFor([this] { return HasEnded(); }, kStartBoundMs); }
    // The start is over once the program's thread waits for input.
    bool WaitForIdle() const { return WaitForInputIdle(m_pi.hProcess, kStartBoundMs) == 0; }
    DWORD ExitCode() const
    {
        DWORD dwCode = 0;
        GetExitCodeProcess(m_pi.hProcess, &dwCode);
        return dwCode;
    }
    // A top-level window of the process with the class (null: any) and the visibility asked for.
    HWND Window(const wchar_t* pszClass, bool bVisibleOnly) const
    {
        Search search = {m_pi.dwProcessId, pszClass, bVisibleOnly, NULL};
        EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    HWND WaitWindow(const wchar_t* pszClass, bool bVisibleOnly) const
    {
        HWND hWnd = NULL;
        uitest::WaitFor([&] { return (hWnd = Window(pszClass, bVisibleOnly)) != NULL || HasEnded(); }, kStartBoundMs);
        return hWnd;
    }

private:
    struct Search
    {
        DWORD pid;
        const wchar_t* cls;
        bool visibleOnly;
        HWND found;
    };
    static BOOL CALLBACK Match(HWND hWnd, LPARAM lParam)
    {
        auto* s = reinterpret_cast<Search*>(lParam);
        DWORD pid = 0;
        GetWindowThreadProcessId(hWnd, &pid);
        wchar_t cls[64] = L"";
        GetClassNameW(hWnd, cls, 64);
        if (pid != s->pid || (s->visibleOnly && !IsWindowVisible(hWnd)) || (s->cls && wcscmp(cls, s->cls) != 0))
            return TRUE;
        s->found = hWnd;
        return FALSE;
    }

    PROCESS_INFORMATION m_pi = {};
    bool m_bStarted = false;
};

} // namespace

TEST(QX47CplProgramTest, HideKeepsTheDialogHiddenAndASecondStartOnlyBringsItForward)
{
    ASSERT_FALSE(MutexExists()) << "a rack program runs";
    CCplProcess first(L"-hide");
    ASSERT_TRUE(first.Started());
    const HWND hDialog = first.WaitWindow(kDialogClass, false);
    ASSERT_TRUE(hDialog != NULL) << "the first start ended with " << first.ExitCode();
    ASSERT_TRUE(first.WaitForIdle());

    // Both windows are made under the program's own class names; neither shows.
    const HWND hFrame = first.Window(kFrameClass, false);
    ASSERT_TRUE(hFrame != NULL);
    EXPECT_FALSE(IsWindowVisible(hDialog));
    EXPECT_FALSE(IsWindowVisible(hFrame));
    RECT rcFrame = {};
    GetWindowRect(hFrame, &rcFrame);
    EXPECT_EQ(-9999, rcFrame.left);
    EXPECT_EQ(-9999, rcFrame.top);
    EXPECT_EQ(0, rcFrame.right - rcFrame.left);
    EXPECT_EQ(0, rcFrame.bottom - rcFrame.top);
    EXPECT_TRUE(MutexExists());

    CCplProcess second(L"");
    ASSERT_TRUE(second.Started());
    ASSERT_TRUE(second.WaitForEnd());
    EXPECT_TRUE(second.Window(NULL, false) == NULL);
    // The first one's dialog is shown now; its frame stays hidden.
    ASSERT_TRUE(uitest::WaitFor([&] { return IsWindowVisible(hDialog) != FALSE; }, kStartBoundMs));
    EXPECT_FALSE(IsWindowVisible(hFrame));
    EXPECT_FALSE(first.HasEnded());
    EXPECT_TRUE(uitest::SaveScreenshot(hDialog, L"QX47Cpl-raised"));
    // Its caption, which the system shows for it, in letters the system's caption font has.
    EXPECT_FALSE(TextOf(hDialog).empty()) << "the dialog has a caption";
    EXPECT_EQ(L"", uitest::MissingCaptionGlyphs(TextOf(hDialog))) << "letters of the caption its font cannot draw";
}

TEST(QX47CplProgramTest, AStartWhileTheFullRackRunsSaysSoAndEnds)
{
    ASSERT_FALSE(MutexExists()) << "a rack program runs";
    // This test is the running full rack: it holds the mutex and shows no compact dialog.
    HANDLE hRackMutex = CreateMutexW(NULL, TRUE, kInstanceMutex);
    ASSERT_TRUE(hRackMutex != NULL);
    {
        CCplProcess cpl(L"");
        ASSERT_TRUE(cpl.Started());
        const HWND hBox = cpl.WaitWindow(L"#32770", true);
        ASSERT_TRUE(hBox != NULL) << "ended with " << cpl.ExitCode();
        EXPECT_EQ(L"提示", TextOf(hBox));
        EXPECT_TRUE(uitest::FindDescendant(hBox, L"Static", kRackRunsText) != NULL);
        EXPECT_TRUE(cpl.Window(kDialogClass, false) == NULL);
        EXPECT_TRUE(cpl.Window(kFrameClass, false) == NULL);
        EXPECT_TRUE(uitest::SaveScreenshot(hBox, L"QX47Cpl-rack-runs"));

        PostMessageW(hBox, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(cpl.WaitForEnd());
    }
    // The full rack's mutex is still there: the compact program neither took nor freed it.
    EXPECT_TRUE(MutexExists());
    ReleaseMutex(hRackMutex);
    CloseHandle(hRackMutex);
    EXPECT_FALSE(MutexExists());
}

namespace {

const wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// A new user's library of the eight mode projects, under the test's "Local AppData".
void WriteDemoModes(const TestFolder& appData)
{
    CCplProcess modes(L"\"" + (appData / L"Mirvok QX47") + L"\"", L"QX47CplDemoModes.exe");
    ASSERT_TRUE(modes.Started() && modes.WaitForEnd());
    ASSERT_EQ(0u, modes.ExitCode()) << "the mode projects written";
}

} // namespace

// The program as a new user starts it: the demonstration modes in a user folder of the test's
// own, one simulated card, and its main dialog up.
struct SProgramOnCard
{
    std::unique_ptr<TestFolder> pAppData;
    CSavedRegValue savedAppData{HKEY_CURRENT_USER, kShellFolders, L"Local AppData"};
    CCardSim sim;
    int card = -1;
    std::unique_ptr<CCplProcess> pCpl;
    HWND hDialog = NULL;
};

// prepare changes the user's library before the start.
void StartOnCard(SProgramOnCard& run, const wchar_t* pszFolder, const std::function<void(const TestFolder&)>& prepare = {})
{
    ASSERT_FALSE(MutexExists()) << "a rack program runs";
    run.pAppData.reset(new TestFolder(pszFolder));
    CSavedRegValue::WriteString(HKEY_CURRENT_USER, kShellFolders, L"Local AppData", run.pAppData->Path().c_str());
    ASSERT_NO_FATAL_FAILURE(WriteDemoModes(*run.pAppData));
    if (prepare)
        ASSERT_NO_FATAL_FAILURE(prepare(*run.pAppData));
    run.card = run.sim.AddCard();
    ASSERT_GE(run.card, 0);
    run.pCpl.reset(new CCplProcess(L""));
    ASSERT_TRUE(run.pCpl->Started());
    run.hDialog = run.pCpl->WaitWindow(kDialogClass, true);
    ASSERT_TRUE(run.hDialog != NULL) << "ended with " << run.pCpl->ExitCode();
}

// The bass slider of the KX sing mode, stepped by its keys: its text follows, and the card's
// equaliser comes to hold the value shown (in thousandths of -100..100: the effect keeps its
// parameter in its register).
bool BassReachesTheCard(CCardSim& sim, int card, HWND hDialog)
{
    const HWND hBass = GetDlgItem(hDialog, CplDlgId::EFFECT_SLIDER + 1);
    auto shownPos = [&] { return (int)std::lround(_wtof(TextOf(GetDlgItem(hDialog, CplDlgId::EFFECT_VALUE + 1)).c_str()) * 10); };
    auto cardHolds = [&](int nPos) {
        const SimDspMemory memory = sim.GetDspMemory(card);
        for (const auto& reg : memory.Registers)
            if ((int32_t)reg.second == (nPos * 2 - 100) * 1000)
                return true;
        return false;
    };
    const int nStartPos = shownPos();
    const bool bUp = nStartPos < 90;
    for (int i = 0; i < 3; ++i)
        PostMessageW(hBass, WM_KEYDOWN, bUp ? VK_RIGHT : VK_LEFT, 0);
    int nPos = nStartPos;
    const bool bReached = uitest::WaitFor([&] { return (nPos = shownPos()) != nStartPos && cardHolds(nPos); }, kStartBoundMs);
    EXPECT_TRUE(bReached) << "shown " << nPos << ", from " << nStartPos;
    return bReached;
}

TEST(QX47CplProgramTest, ANewUsersModesLoadSlidersActAndTheExitLeavesTheCardOnTheKxSide)
{
    ASSERT_FALSE(MutexExists()) << "a rack program runs";
    TestFolder appData(L"QX47CplNewUser");
    CSavedRegValue savedAppData(HKEY_CURRENT_USER, kShellFolders, L"Local AppData");
    CSavedRegValue::WriteString(HKEY_CURRENT_USER, kShellFolders, L"Local AppData", appData.Path().c_str());
    ASSERT_NO_FATAL_FAILURE(WriteDemoModes(appData));
    // The simulated ASIO driver writes what it played when it is stopped.
    const wchar_t* pszAsioKey = _wgetenv(qx47sim::kSimAsioConfigKeyEnv);
    const std::wstring asioKey = pszAsioKey && *pszAsioKey ? pszAsioKey : qx47sim::kSimAsioConfigKey;
    const std::wstring capture = appData / L"asio-capture.wav";
    CSavedRegValue savedCapture(HKEY_CURRENT_USER, asioKey.c_str(), qx47sim::kValCaptureWav);
    CSavedRegValue::WriteString(HKEY_CURRENT_USER, asioKey.c_str(), qx47sim::kValCaptureWav, capture.c_str());
    CCardSim sim;
    const int card = sim.AddCard();
    ASSERT_GE(card, 0);

    CCplProcess cpl(L"");
    ASSERT_TRUE(cpl.Started());
    const HWND hDialog = cpl.WaitWindow(kDialogClass, true);
    ASSERT_TRUE(hDialog != NULL) << "ended with " << cpl.ExitCode();
    ASSERT_TRUE(uitest::WaitFor([&] { return sim.GetStats(card).nRequests > 0; }, kStartBoundMs)) << "the program talks to the card";
    auto item = [&](int nID) { return GetDlgItem(hDialog, nID); };
    auto click = [&](int nID) {
        SendMessageW(item(nID), BM_SETCHECK, BST_CHECKED, 0);
        SendMessageW(hDialog, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(item(nID)));
    };

    // Each mode button loads its project on its side; the card follows the side.
    struct SMode
    {
        int nSide, nButton;
        const wchar_t* pszName;
        int nRackVst;
    };
    const SMode modes[] = {
        {CplDlgId::SIDE_KX, CplDlgId::KX_MUSIC, L"音乐模式", 0}, {CplDlgId::SIDE_KX, CplDlgId::KX_MC, L"喊麦模式", 0},
        {CplDlgId::SIDE_KX, CplDlgId::KX_CHAT, L"聊天模式", 0},  {CplDlgId::SIDE_VST, CplDlgId::VST_SING, L"唱歌模式", 1},
        {CplDlgId::SIDE_VST, CplDlgId::VST_MC, L"喊麦模式", 1},  {CplDlgId::SIDE_VST, CplDlgId::VST_CHAT, L"聊天模式", 1},
        {CplDlgId::SIDE_VST, CplDlgId::VST_MUSIC, L"音乐模式", 1}, {CplDlgId::SIDE_KX, CplDlgId::KX_SING, L"唱歌模式", 0},
    };
    for (const SMode& m : modes) {
        SCOPED_TRACE(m.nButton);
        click(m.nSide);
        click(m.nButton);
        EXPECT_EQ(std::wstring(L"当前音效：") + m.pszName, TextOf(item(CplDlgId::CURRENT_EFFECT)));
        EXPECT_EQ(BST_CHECKED, SendMessageW(item(m.nButton), BM_GETCHECK, 0, 0));
        EXPECT_TRUE(uitest::WaitFor([&] { return sim.GetStatus(card).nRackVst == m.nRackVst; }, kStartBoundMs));
    }

    // The bass slider of the KX sing mode reaches the card.
    EXPECT_TRUE(BassReachesTheCard(sim, card, hDialog));
    EXPECT_TRUE(uitest::SaveScreenshot(hDialog, L"QX47Cpl-new-user"));

    // The tray menu's exit from the VST side, with the ASIO driver running: the driver stopped,
    // the card back in rack mode 1 with argument 2, the mutex free.
    click(CplDlgId::SIDE_VST);
    click(CplDlgId::VST_MUSIC);
    ASSERT_TRUE(uitest::WaitFor([&] { return sim.GetStatus(card).nRackVst == 1; }, kStartBoundMs));
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(capture.c_str())) << "the driver runs";
    PostMessageW(hDialog, WM_COMMAND, CplDlgId::EXIT, 0);
    ASSERT_TRUE(cpl.WaitForEnd());
    EXPECT_EQ(0u, cpl.ExitCode());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(capture.c_str())) << "the driver was stopped";
    EXPECT_EQ(0, sim.GetStatus(card).nRackVst);
    EXPECT_EQ(2, sim.GetStatus(card).nSwitchArg);
    EXPECT_FALSE(MutexExists());
}


namespace {

// The KX sing mode chosen on the program's main dialog and in use on the card (the bass slider
// reaches it), and what shows that it is: its name, its button checked, its switches.
class CKxSingInUse
{
public:
    explicit CKxSingInUse(SProgramOnCard& run) : m_run(run) {}

    void Choose()
    {
        ASSERT_TRUE(uitest::WaitFor([&] { return IsWindowVisible(Item(CplDlgId::SIDE_KX)) != FALSE; }, kStartBoundMs))
            << "the card is there";
        Click(CplDlgId::SIDE_KX);
        Click(CplDlgId::KX_SING);
        m_switches = Switches();
        ASSERT_TRUE(Shown());
        ASSERT_TRUE(BassReachesTheCard(m_run.sim, m_run.card, m_run.hDialog)) << "before";
    }
    bool Shown() const
    {
        return TextOf(Item(CplDlgId::CURRENT_EFFECT)) == L"当前音效：唱歌模式" &&
               SendMessageW(Item(CplDlgId::KX_SING), BM_GETCHECK, 0, 0) == BST_CHECKED && Switches() == m_switches;
    }
    std::wstring ShownName() const { return TextOf(Item(CplDlgId::CURRENT_EFFECT)); }
    // Shown and in use, and a click on its button keeps it.
    void ExpectBack(const wchar_t* pszShot)
    {
        EXPECT_TRUE(uitest::WaitFor([&] { return Shown(); }, kStartBoundMs)) << "shown: \"" << ShownName() << "\"";
        EXPECT_TRUE(BassReachesTheCard(m_run.sim, m_run.card, m_run.hDialog)) << "after";
        Click(CplDlgId::KX_SING);
        EXPECT_TRUE(Shown()) << "a click on the mode keeps it";
        EXPECT_TRUE(uitest::SaveScreenshot(m_run.hDialog, pszShot));
    }

private:
    HWND Item(int nID) const { return GetDlgItem(m_run.hDialog, nID); }
    void Click(int nID) const
    {
        SendMessageW(Item(nID), BM_SETCHECK, BST_CHECKED, 0);
        SendMessageW(m_run.hDialog, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(Item(nID)));
    }
    // The mode's switches as enabled or not, "1" or "0" each.
    std::wstring Switches() const
    {
        std::wstring state;
        for (int nID : {CplDlgId::STEREO_MIX, CplDlgId::VOCAL_CUT, CplDlgId::HEAR_MYSELF, CplDlgId::BYPASS})
            state += IsWindowVisible(Item(nID)) && IsWindowEnabled(Item(nID)) ? L"1" : L"0";
        return state;
    }

    SProgramOnCard& m_run;
    std::wstring m_switches;
};

// A box of the program with the caption "提示" that says the text (null: any box but the one
// saying pszNot).
HWND ProgramBox(DWORD dwProcess, const wchar_t* pszText, const wchar_t* pszNot = nullptr)
{
    for (HWND h = GetTopWindow(NULL); h != NULL; h = GetWindow(h, GW_HWNDNEXT)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        if (pid != dwProcess || !IsWindowVisible(h) || TextOf(h) != L"提示")
            continue;
        if (pszText ? uitest::FindDescendant(h, L"Static", pszText) != NULL
                    : !pszNot || uitest::FindDescendant(h, L"Static", pszNot) == NULL)
            return h;
    }
    return NULL;
}

// Every text static of a window, for a failure's message.
std::wstring TextsOf(HWND hWnd)
{
    std::wstring texts;
    for (HWND h = GetWindow(hWnd, GW_CHILD); h != NULL; h = GetWindow(h, GW_HWNDNEXT))
        texts += L"[" + TextOf(h) + L"]";
    return texts;
}

// The program's shown top-level windows: class, caption and children's texts, one a line.
std::wstring ShownWindowsOf(DWORD dwProcess)
{
    std::wstring list;
    for (HWND h = GetTopWindow(NULL); h != NULL; h = GetWindow(h, GW_HWNDNEXT)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        wchar_t cls[64] = L"";
        GetClassNameW(h, cls, 64);
        if (pid == dwProcess && IsWindowVisible(h))
            list += std::wstring(L"\n  ") + cls + L" \"" + TextOf(h) + L"\" " + TextsOf(h);
    }
    return list;
}

} // namespace

// The factory reset answered while a program is on its way to a card that answers late (each of
// its records holds the card's line): the card takes the reset once the line is free (a box
// saying it did not would fail the test), and the mode chosen before comes back, shown and in
// use.
TEST(QX47CplProgramTest, TheModeChosenBeforeComesBackAfterAFactoryResetAnsweredDuringATransfer)
{
    SProgramOnCard run;
    ASSERT_NO_FATAL_FAILURE(StartOnCard(run, L"QX47CplResetMode"));
    CCardSim& sim = run.sim;
    const int card = run.card;
    const DWORD pid = GetProcessId(run.pCpl->Process());
    CKxSingInUse mode(run);
    ASSERT_NO_FATAL_FAILURE(mode.Choose());

    // Every answer comes late from now on; the bass moved sends the whole program again.
    sim.AddFault(card, SimFault::Delay, -1, -1, kLateAnswerMs);
    PostMessageW(GetDlgItem(run.hDialog, CplDlgId::EFFECT_SLIDER + 1), WM_KEYDOWN, VK_LEFT, 0);
    ASSERT_TRUE(uitest::WaitFor([&] { return sim.GetDspMemory(card).nRecordsOwed > 0; }, kStartBoundMs)) << "a transfer runs";
    PostMessageW(run.hDialog, WM_COMMAND, CplDlgId::FACTORY_RESET, 0);
    HWND hQuestion = NULL;
    ASSERT_TRUE(uitest::WaitFor([&] { return (hQuestion = ProgramBox(pid, kResetQuestion)) != NULL; }, kStartBoundMs))
        << "the reset asks first";
    // Pressed once its OK button is there, and again till the box has taken it: a click that
    // names no button of the box closes it as a cancel.
    ASSERT_TRUE(uitest::WaitFor([&] {
        if (!IsWindow(hQuestion))
            return true;
        if (GetDlgItem(hQuestion, IDOK) != NULL)
            uitest::PostButtonClick(hQuestion, IDOK);
        return false;
    }, kStartBoundMs));
    ASSERT_GT(sim.GetDspMemory(card).nRecordsOwed, 0) << "the question was answered after the transfer";

    // The program waits for the transfer within a bound of its own: longer than that, it would
    // say so.
    HWND hTold = NULL;
    ASSERT_TRUE(uitest::WaitFor([&] {
        return sim.GetStatus(card).nFactoryResets == 1 || (hTold = ProgramBox(pid, nullptr, kResetQuestion)) != NULL;
    }, 2 * kStartBoundMs)) << "neither done nor told; records owed " << sim.GetDspMemory(card).nRecordsOwed << ", requests "
                           << sim.GetStats(card).nRequests << ", the program's " << uitest::DescribeThreadOf(run.hDialog)
                           << ", its windows:" << ShownWindowsOf(pid);
    ASSERT_TRUE(hTold == NULL) << "told the reset was not done: " << TextsOf(hTold);
    sim.ClearFaults(card);
    mode.ExpectBack(L"QX47Cpl-mode-after-factory-reset");

    PostMessageW(run.hDialog, WM_COMMAND, CplDlgId::EXIT, 0);
    EXPECT_TRUE(run.pCpl->WaitForEnd());
}

// After the firmware box, the mode chosen before is loaded again, shown and in use.
TEST(QX47CplProgramTest, TheModeChosenBeforeComesBackAfterTheFirmwareBox)
{
    SProgramOnCard run;
    ASSERT_NO_FATAL_FAILURE(StartOnCard(run, L"QX47CplModeBack"));
    CKxSingInUse mode(run);
    ASSERT_NO_FATAL_FAILURE(mode.Choose());

    // The firmware box, left with its exit button.
    PostMessageW(run.hDialog, WM_COMMAND, CplDlgId::FIRMWARE, 0);
    HWND hFirmware = NULL;
    ASSERT_TRUE(uitest::WaitFor([&] { return (hFirmware = FindWindowW(NULL, L"固件升级")) != NULL; }, kStartBoundMs));
    // Pressed again till the box, done with its look for an update, lets itself be left.
    EXPECT_TRUE(uitest::WaitFor([&] {
        if (!IsWindow(hFirmware))
            return true;
        PostMessageW(hFirmware, WM_COMMAND, CFirmwareUpgradeDlg::IDC_FW_EXIT, 0);
        return false;
    }, kStartBoundMs)) << "the firmware box goes";
    mode.ExpectBack(L"QX47Cpl-mode-after-firmware-box");

    PostMessageW(run.hDialog, WM_COMMAND, CplDlgId::EXIT, 0);
    EXPECT_TRUE(run.pCpl->WaitForEnd());
}

namespace {

POINT CentreOf(HWND hWnd)
{
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// A click on a button of the program as a hand gives it: once the button is what lies under its
// middle (a box that has just gone may leave its owner disabled a moment longer, and a window of
// the program may lie over it), pressed there, and released once the button shows itself pressed
// (a press and release with no time between them were seen lost by the skinned buttons of a
// running program). Press and release carry the button's middle: the settings dialog's OK lies
// over a channel slider, and when the program read the display's pointer crossing of its closing
// after the test had moved on, a press without a point went to that slider.
bool ClickButton(HWND hButton)
{
    const POINT pt = CentreOf(hButton);
    if (!uitest::WaitFor([&] { return WindowFromPoint(pt) == hButton; }, kStartBoundMs)) {
        ADD_FAILURE() << "the button is not what a press at its middle reaches: " << uitest::DescribeWindowAt(pt);
        return false;
    }
    if (!uitest::SendButtonAt(pt, MOUSEEVENTF_LEFTDOWN))
        return false;
    if (!uitest::WaitFor([&] { return (SendMessageW(hButton, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; }, 5000)) {
        POINT ptCursor = {};
        GetCursorPos(&ptCursor);
        fprintf(stderr, "the press did not reach the button; a press at its middle now reaches %s; the pointer is at %s; "
                "the program's %s\n", uitest::DescribeWindowAt(pt).c_str(), uitest::DescribeWindowAt(ptCursor).c_str(),
                uitest::DescribeThreadOf(hButton).c_str());
    }
    return uitest::SendButtonAt(pt, MOUSEEVENTF_LEFTUP);
}

// A visible dialog of the process owned by hOwner (the kit's boxes and the recording settings).
HWND OwnedDialog(DWORD dwProcess, HWND hOwner)
{
    for (HWND h = GetTopWindow(NULL); h != NULL; h = GetWindow(h, GW_HWNDNEXT)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        wchar_t cls[16] = L"";
        GetClassNameW(h, cls, 16);
        if (pid == dwProcess && IsWindowVisible(h) && GetWindow(h, GW_OWNER) == hOwner && wcscmp(cls, L"#32770") == 0)
            return h;
    }
    return NULL;
}

} // namespace

// The running program as a user meets it on the card: every skinned button of its main dialog
// (the modes on both sides, checked, enabled and disabled, the restore and effect list buttons)
// and of its recording settings carries a word or a picture; the settings close with their OK
// button; and the message box of the playback button (nothing recorded yet, or no playback
// device) shows its OK and close buttons and goes with a mouse click on either.
TEST(QX47CplProgramTest, ItsButtonsShowWhatTheyDoAndItsBoxesCloseWithTheMouse)
{
    SProgramOnCard run;
    ASSERT_NO_FATAL_FAILURE(StartOnCard(run, L"QX47CplButtons"));
    CCplProcess& cpl = *run.pCpl;
    const HWND hDialog = run.hDialog;
    const HWND hPlayback = GetDlgItem(hDialog, CplDlgId::PLAYBACK);
    ASSERT_TRUE(uitest::WaitFor([&] { return IsWindowVisible(hPlayback) != FALSE; }, kStartBoundMs)) << "the card's controls";
    EXPECT_TRUE(uitest::SaveScreenshot(hDialog, L"QX47Cpl-buttons"));
    EXPECT_EQ(std::vector<std::wstring>{}, uitest::BlankButtons(hDialog, L"QX47Cpl-buttons"));

    const DWORD pid = GetProcessId(cpl.Process());
    ASSERT_TRUE(ClickButton(GetDlgItem(hDialog, CplDlgId::RECORD_SETTINGS)));
    HWND hSettings = NULL;
    ASSERT_TRUE(uitest::WaitFor([&] { return (hSettings = OwnedDialog(pid, hDialog)) != NULL; }, kStartBoundMs));
    EXPECT_TRUE(uitest::SaveScreenshot(hSettings, L"QX47Cpl-recset-running"));
    EXPECT_EQ(std::vector<std::wstring>{}, uitest::BlankButtons(hSettings, L"QX47Cpl-recset-running"));
    ASSERT_TRUE(ClickButton(GetDlgItem(hSettings, IDC_RECORD_OK)));
    EXPECT_TRUE(uitest::WaitFor([&] { return !IsWindow(hSettings); }, kStartBoundMs)) << "closed by its OK button";

    struct SClose
    {
        int nButton;
        const wchar_t* pszShot;
    };
    for (const SClose& close : {SClose{IDOK, L"QX47Cpl-msgbox-running"}, SClose{8, L"QX47Cpl-msgbox-closed-by-x"}}) {
        SCOPED_TRACE(close.nButton);
        ASSERT_TRUE(ClickButton(hPlayback));
        HWND hBox = NULL;
        ASSERT_TRUE(uitest::WaitFor([&] { return (hBox = OwnedDialog(pid, hDialog)) != NULL; }, kStartBoundMs))
            << "the program's " << uitest::DescribeThreadOf(hDialog);
        EXPECT_EQ(L"提示", TextOf(hBox));
        const bool bTold = uitest::FindDescendant(hBox, L"Static", L"请先进行录音！") != NULL ||
                           uitest::FindDescendant(hBox, L"Static", L"无效的播放设备！") != NULL;
        EXPECT_TRUE(bTold) << "the playback's reason";
        const HWND hOk = GetDlgItem(hBox, IDOK);
        const HWND hClose = GetDlgItem(hBox, 8);
        ASSERT_TRUE(hOk != NULL && hClose != NULL);
        RECT rcOk = {}, rcClose = {};
        GetClientRect(hOk, &rcOk);
        GetClientRect(hClose, &rcClose);
        EXPECT_EQ(70, rcOk.right) << "the answer picture's width";
        EXPECT_EQ(25, rcOk.bottom);
        EXPECT_GT(rcClose.right * rcClose.bottom, 0);
        EXPECT_TRUE(uitest::SaveScreenshot(hBox, close.pszShot));
        EXPECT_EQ(std::vector<std::wstring>{}, uitest::BlankButtons(hBox, close.pszShot));
        ASSERT_TRUE(ClickButton(GetDlgItem(hBox, close.nButton)));
        EXPECT_TRUE(uitest::WaitFor([&] { return !IsWindow(hBox); }, kStartBoundMs)) << "closed by the mouse";
    }
    PostMessageW(hDialog, WM_COMMAND, CplDlgId::EXIT, 0);
    EXPECT_TRUE(cpl.WaitForEnd());
}

namespace {

// Heap free checking ("GlobalFlag" 0x20): the program's heaps fill every block they free.
const wchar_t kCplOptions[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Image File Execution Options\\QX47Cpl.exe";
// The engine's wait for a block (500 ms, twice: the exit's own and the disconnect's): the longest
// the window may not answer. A driver stopped under the block takes five seconds and more.
const DWORD kAnswerBoundMs = 4000;

} // namespace

// The VST music mode of a plug-in whose block never returns on the driver's own thread (direct
// processing, the driver's default), on a heap that poisons what it frees: the tray menu's exit
// ends the program within its bound, the window answering until it goes, and leaves the card on
// the KX side with the mutex free.
TEST(QX47CplProgramTest, TheExitEndsWithinItsBoundWhileABlockNeverReturns)
{
    CSavedRegValue savedFlag(HKEY_LOCAL_MACHINE, kCplOptions, L"GlobalFlag");
    CSavedRegValue::WriteDword(HKEY_LOCAL_MACHINE, kCplOptions, L"GlobalFlag", 0x20);
    SProgramOnCard run;
    ASSERT_NO_FATAL_FAILURE(StartOnCard(run, L"QX47CplStuckExit", [](const TestFolder& appData) {
        char szPlugin[MAX_PATH] = "";
        WideCharToMultiByte(CP_ACP, 0, (BinFolder() + L"\\QxTestHang.dll").c_str(), -1, szPlugin, MAX_PATH, NULL, NULL);
        const std::wstring music = appData / L"Mirvok QX47\\SimplifiedEffect\\VSTDef\\music.spj";
        ASSERT_TRUE(TestFolder::WriteBytes(music, HangingVstProject(szPlugin)));
    }));
    CCplProcess& cpl = *run.pCpl;
    const HWND hDialog = run.hDialog;
    ASSERT_TRUE(uitest::WaitFor([&] { return run.sim.GetStats(run.card).nRequests > 0; }, kStartBoundMs))
        << "the program talks to the card";
    auto click = [&](int nID) {
        const HWND hButton = GetDlgItem(hDialog, nID);
        SendMessageW(hButton, BM_SETCHECK, BST_CHECKED, 0);
        SendMessageW(hDialog, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(hButton));
    };
    click(CplDlgId::SIDE_VST);
    click(CplDlgId::VST_MUSIC);
    ASSERT_TRUE(HangEntered(GetProcessId(cpl.Process()), kStartBoundMs)) << "the block never got stuck";
    EXPECT_TRUE(uitest::SaveScreenshot(hDialog, L"QX47Cpl-stuck-block"));

    DWORD dwWorst = 0;
    {
        uitest::CAnswerProbe probe(hDialog);
        PostMessageW(hDialog, WM_COMMAND, CplDlgId::EXIT, 0);
        EXPECT_TRUE(cpl.WaitForEnd()) << "the exit did not end";
        dwWorst = probe.Stop();
    }
    EXPECT_LE(dwWorst, kAnswerBoundMs) << "the longest the window took to answer";
    EXPECT_EQ(0u, cpl.ExitCode());
    EXPECT_EQ(0, run.sim.GetStatus(run.card).nRackVst) << "the card left on the KX side";
    EXPECT_FALSE(MutexExists());
}

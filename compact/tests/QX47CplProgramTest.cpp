// QX47Cpl.exe as real processes: "-hide" starts it with its main dialog hidden and its rack frame
// hidden far off screen, a second start only brings the first one's dialog forward and ends, and
// a start while the full rack runs (this test holds the rack programs' single-instance mutex and
// shows no compact dialog) says so and ends without a window of its own. And as a new user meets
// it: with the mode projects of QX47CplDemoModes in the user's library, on a simulated card of
// this test, its modes load, its sliders act, and its exit leaves the card on the KX side with
// the mutex free; the mode chosen comes back after a factory reset answered during a transfer and
// after the firmware box. And what a user finds on its screen: skinned buttons that each carry a word or a
// picture, and message boxes that a mouse click closes. And while a box or the save dialog of the
// hidden frame is up: the dialog and the effect list refuse the hand, a tray click brings the box
// to the front, and afterwards the dialog, the card, Param.ini and the list agree.
#include <CardSim.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <uitest/UiTest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <HangingProject.h>
#include <uitest/AnswerProbe.h>
#include <uitest/RemoteTree.h>

#include "CplDlgIds.h"
#include "FirmwareUpgradeDlg.h"
#include "SimAsioConfig.h"
#include "TestFolder.h"
#include "testsupport/SavedRegValue.h"
#include "CplInstanceNames.h"
#include "RecordResource.h"
#include "SkinMenu.h"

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

using uitest::CentreOf;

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

namespace {

const wchar_t kSendingWarning[] = L"正在向声卡传送数据，请稍候。";

// A shown top-level window of the process whose text static says the text (a box of the program
// or of its hidden frame, whose caption may carry a countdown).
HWND BoxSaying(DWORD dwProcess, const wchar_t* pszText)
{
    for (HWND h = GetTopWindow(NULL); h != NULL; h = GetWindow(h, GW_HWNDNEXT)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        if (pid == dwProcess && IsWindowVisible(h) && uitest::FindDescendant(h, L"Static", pszText) != NULL)
            return h;
    }
    return NULL;
}

// The program's thread has taken the input that came before: it answered twice since.
bool InputTaken(HWND hWnd)
{
    DWORD_PTR nResult = 0;
    return SendMessageTimeoutW(hWnd, WM_NULL, 0, 0, SMTO_NORMAL, kStartBoundMs, &nResult) &&
           SendMessageTimeoutW(hWnd, WM_NULL, 0, 0, SMTO_NORMAL, kStartBoundMs, &nResult);
}

// A click of the hand at a point, whatever lies there (a window disabled under a box takes none of
// it), each of its button events taken by the program of the window.
bool ClickAt(POINT pt, HWND hTaker, bool bRight = false)
{
    const DWORD dwDown = bRight ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    const DWORD dwUp = bRight ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    return uitest::SendButtonAt(pt, dwDown) && InputTaken(hTaker) && uitest::SendButtonAt(pt, dwUp) && InputTaken(hTaker);
}

bool IsChecked(HWND hButton)
{
    return SendMessageW(hButton, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The effect values the program keeps for a mode project: Param.ini's section named after the
// project's path; the section whose name ends with the project's place in the library.
class CStoredValues
{
public:
    explicit CStoredValues(std::wstring ini) : m_ini(std::move(ini)) {}

    std::wstring Section(const std::wstring& project) const
    {
        std::vector<wchar_t> names(32768);
        const DWORD n = GetPrivateProfileSectionNamesW(names.data(), (DWORD)names.size(), m_ini.c_str());
        for (const wchar_t* p = names.data(); p < names.data() + n && *p; p += wcslen(p) + 1) {
            const std::wstring name = p;
            const size_t nTail = name.size() >= project.size() ? name.size() - project.size() : std::wstring::npos;
            if (nTail != std::wstring::npos && _wcsicmp(name.c_str() + nTail, project.c_str()) == 0)
                return name;
        }
        return std::wstring();
    }
    // The bass stored for the project, or NAN when it holds none.
    float Bass(const std::wstring& project) const
    {
        float fValue = NAN;
        const std::wstring section = Section(project);
        if (section.empty() ||
            !GetPrivateProfileStructW(section.c_str(), L"EffBass", &fValue, sizeof(fValue), m_ini.c_str()))
            return NAN;
        return fValue;
    }
    int CurTypeIsVst() const
    {
        return (int)GetPrivateProfileIntW(L"FixEffPrjPath", L"curTypeIsVST", -1, m_ini.c_str());
    }

private:
    std::wstring m_ini;
};

bool SameValue(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

} // namespace

// A side clicked while the card takes a program meets the frame's box that says so (it closes
// itself after three seconds); the other side clicked on the dialog meanwhile is refused, since
// the dialog is disabled under the box. Once the box is answered or has closed itself, the dialog
// shows the side the card runs and Param.ini stores that side: its mode and the values moved
// there go to its own project's section. The refused side, clicked again, then works the same way.
TEST(QX47CplProgramTest, ASideClickedUnderTheSendingBoxIsRefusedAndDialogCardAndStoreAgree)
{
    CSavedRegValue savedFlag(HKEY_LOCAL_MACHINE, kCplOptions, L"GlobalFlag");
    CSavedRegValue::WriteDword(HKEY_LOCAL_MACHINE, kCplOptions, L"GlobalFlag", 0x20);
    SProgramOnCard run;
    ASSERT_NO_FATAL_FAILURE(StartOnCard(run, L"QX47CplSendingBox"));
    CCardSim& sim = run.sim;
    const int card = run.card;
    const HWND hDialog = run.hDialog;
    const DWORD pid = GetProcessId(run.pCpl->Process());
    auto item = [&](int nID) { return GetDlgItem(hDialog, nID); };
    const CStoredValues stored(run.pAppData->Path() + L"\\Mirvok QX47\\QX47Simplified\\Param.ini");
    const std::wstring kxSing = L"\\SimplifiedEffect\\KXDef\\sing.hpj";
    const std::wstring vstSing = L"\\SimplifiedEffect\\VSTDef\\sing.spj";
    ASSERT_TRUE(uitest::WaitFor([&] { return IsWindowVisible(item(CplDlgId::SIDE_KX)) != FALSE; }, kStartBoundMs))
        << "the card is there";

    // Both sides have a mode: the VST sing mode, then the KX sing mode on the card.
    for (int nID : {CplDlgId::SIDE_VST, CplDlgId::VST_SING, CplDlgId::SIDE_KX, CplDlgId::KX_SING})
        ASSERT_TRUE(ClickButton(item(nID))) << nID;
    ASSERT_TRUE(uitest::WaitFor([&] { return IsChecked(item(CplDlgId::KX_SING)) && sim.GetStatus(card).nRackVst == 0; },
                                kStartBoundMs));
    ASSERT_TRUE(BassReachesTheCard(sim, card, hDialog)) << "the KX sing mode on the card";

    // Where the box ends: answered with the keyboard, or by itself.
    for (const bool bAnswered : {true, false}) {
        SCOPED_TRACE(bAnswered ? "the box answered" : "the box closed by itself");
        // Every answer comes late; the bass moved sends the whole program again.
        sim.AddFault(card, SimFault::Delay, -1, -1, kLateAnswerMs);
        PostMessageW(item(CplDlgId::EFFECT_SLIDER + 1), WM_KEYDOWN, VK_LEFT, 0);
        ASSERT_TRUE(uitest::WaitFor([&] { return sim.GetDspMemory(card).nRecordsOwed > 0; }, kStartBoundMs))
            << "a transfer runs";

        ASSERT_TRUE(ClickButton(item(CplDlgId::SIDE_VST)));
        HWND hBox = NULL;
        ASSERT_TRUE(uitest::WaitFor([&] { return (hBox = BoxSaying(pid, kSendingWarning)) != NULL; }, kStartBoundMs))
            << "the frame says the card is busy; the program's windows:" << ShownWindowsOf(pid);
        EXPECT_FALSE(IsWindowEnabled(hDialog)) << "the dialog is disabled under the box";
        ASSERT_TRUE(ClickAt(CentreOf(item(CplDlgId::SIDE_KX)), hDialog));
        ASSERT_TRUE(IsWindow(hBox)) << "the box was up while the click was taken";
        EXPECT_FALSE(IsChecked(item(CplDlgId::SIDE_KX))) << "the click was refused";
        EXPECT_TRUE(uitest::SaveScreenshot(hBox, bAnswered ? L"QX47Cpl-sending-box" : L"QX47Cpl-sending-box-times-out"));
        if (bAnswered) {
            SetForegroundWindow(hBox);
            ASSERT_TRUE(uitest::WaitFor([&] { return GetForegroundWindow() == hBox || !IsWindow(hBox); }, kStartBoundMs));
            ASSERT_TRUE(uitest::SendKey(VK_RETURN));
        }
        ASSERT_TRUE(uitest::WaitFor([&] { return !IsWindow(hBox); }, kStartBoundMs)) << "the box ended";
        sim.ClearFaults(card);

        // Dialog, card and store on the VST side.
        EXPECT_TRUE(uitest::WaitFor([&] {
            return IsChecked(item(CplDlgId::SIDE_VST)) && !IsChecked(item(CplDlgId::SIDE_KX)) &&
                   IsChecked(item(CplDlgId::VST_SING)) && IsWindowEnabled(hDialog);
        }, kStartBoundMs)) << "the dialog shows the VST side";
        EXPECT_TRUE(uitest::WaitFor([&] { return sim.GetStatus(card).nRackVst == 1; }, kStartBoundMs))
            << "the card runs VST";
        EXPECT_EQ(1, stored.CurTypeIsVst());
        const float fKxBass = stored.Bass(kxSing), fVstBass = stored.Bass(vstSing);
        PostMessageW(item(CplDlgId::EFFECT_SLIDER + 1), WM_KEYDOWN, VK_RIGHT, 0);
        EXPECT_TRUE(uitest::WaitFor([&] { return !SameValue(fVstBass, stored.Bass(vstSing)); }, kStartBoundMs))
            << "the bass moved on the VST side is stored for the VST mode";
        EXPECT_TRUE(SameValue(fKxBass, stored.Bass(kxSing))) << "and not for the KX mode";
        EXPECT_TRUE(uitest::SaveScreenshot(hDialog, bAnswered ? L"QX47Cpl-vst-after-sending-box"
                                                              : L"QX47Cpl-vst-after-sending-box-timed-out"));

        // The refused click, made again, switches to KX everywhere.
        ASSERT_TRUE(ClickButton(item(CplDlgId::SIDE_KX)));
        EXPECT_TRUE(uitest::WaitFor([&] {
            return IsChecked(item(CplDlgId::SIDE_KX)) && !IsChecked(item(CplDlgId::SIDE_VST)) &&
                   IsChecked(item(CplDlgId::KX_SING));
        }, kStartBoundMs)) << "the dialog shows the KX side";
        EXPECT_TRUE(uitest::WaitFor([&] { return sim.GetStatus(card).nRackVst == 0; }, kStartBoundMs))
            << "the card runs KX";
        EXPECT_EQ(0, stored.CurTypeIsVst());
        const float fVstBefore = stored.Bass(vstSing);
        EXPECT_TRUE(BassReachesTheCard(sim, card, hDialog));
        EXPECT_TRUE(uitest::WaitFor([&] { return !SameValue(fKxBass, stored.Bass(kxSing)); }, kStartBoundMs))
            << "the bass moved on the KX side is stored for the KX mode";
        EXPECT_TRUE(SameValue(fVstBefore, stored.Bass(vstSing))) << "and not for the VST mode";
    }
    PostMessageW(hDialog, WM_COMMAND, CplDlgId::EXIT, 0);
    EXPECT_TRUE(run.pCpl->WaitForEnd());
    EXPECT_EQ(0u, run.pCpl->ExitCode());
}

namespace {

// The controls of the system's Explorer-style save dialog: the file name (a combo box, or an edit
// on older dialogs) and the file type list.
const int kSaveNameBox = 0x47C;
const int kSaveNameEdit = 0x480;
const int kSaveTypeList = 0x470;

// A shown top-level window of the process that holds the control.
HWND WindowWith(DWORD dwProcess, int nControl)
{
    for (HWND h = GetTopWindow(NULL); h != NULL; h = GetWindow(h, GW_HWNDNEXT)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        if (pid == dwProcess && IsWindowVisible(h) && GetDlgItem(h, nControl) != NULL)
            return h;
    }
    return NULL;
}

// A shown popup menu of the process.
HWND MenuOf(DWORD dwProcess)
{
    for (HWND h = FindWindowExW(NULL, NULL, L"#32768", NULL); h; h = FindWindowExW(NULL, h, L"#32768", NULL)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        if (pid == dwProcess && IsWindowVisible(h))
            return h;
    }
    return NULL;
}

// Where the hand clicks the item at the position of a shown skinned menu: the items lie one under
// the other from the top of the menu's client area, each string as high as the menu makes it (the
// items before it are strings).
POINT MenuItemPoint(HWND hMenuWnd, int nPos)
{
    RECT rc = {};
    GetClientRect(hMenuWnd, &rc);
    const int nHeight = CSkinMenu::StringItemSize(0, 0, 0).cy;
    POINT pt = {rc.right / 2, nHeight * nPos + nHeight / 2};
    ClientToScreen(hMenuWnd, &pt);
    return pt;
}

// The entry's menu asked for with a right click at the point, and the item at the position chosen
// with a left click; false when a step was not taken.
bool ChooseFromEntryMenu(DWORD dwProcess, HWND hTaker, POINT ptEntry, int nPos)
{
    HWND hMenuWnd = NULL;
    if (!ClickAt(ptEntry, hTaker, true) ||
        !uitest::WaitFor([&] { return (hMenuWnd = MenuOf(dwProcess)) != NULL; }, kStartBoundMs))
        return false;
    // The pointer over the item first: the menu follows it.
    const POINT pt = MenuItemPoint(hMenuWnd, nPos);
    return uitest::SendMove(pt) && InputTaken(hTaker) && ClickAt(pt, hTaker);
}

// The shown tree of the effect list window (the pane of its current tab).
HWND ShownTree(HWND hList)
{
    for (HWND h = FindWindowExW(hList, NULL, NULL, NULL); h; h = FindWindowExW(hList, h, NULL, NULL)) {
        if (!IsWindowVisible(h))
            continue;
        wchar_t cls[32] = L"";
        GetClassNameW(h, cls, 32);
        if (wcscmp(cls, WC_TREEVIEWW) == 0)
            return h;
        if (HWND hTree = ShownTree(h))
            return hTree;
    }
    return NULL;
}

// A window of the test's own in front, so that what brings a window of the program to the front
// shows.
class CTestWindowInFront
{
public:
    CTestWindowInFront()
    {
        m_hWnd = CreateWindowExW(WS_EX_TOPMOST, L"Static", L"front", WS_POPUP | WS_VISIBLE, 600, 600, 80, 40, NULL, NULL,
                                 GetModuleHandleW(NULL), NULL);
    }
    ~CTestWindowInFront() { DestroyWindow(m_hWnd); }
    bool Take() const
    {
        return uitest::WaitFor([&] {
            if (GetForegroundWindow() != m_hWnd)
                SetForegroundWindow(m_hWnd);
            return GetForegroundWindow() == m_hWnd;
        }, kStartBoundMs);
    }

private:
    HWND m_hWnd = NULL;
};

} // namespace

// The sing pane's "save as" on its current entry, through the system's save dialog, which the
// hidden frame owns: while it is up the dialog and the effect list are disabled, so a mode clicked
// on the dialog and the entry right-clicked for its menu (to delete it) are refused, and a click
// on the tray icon only brings the save dialog to the front. Once the save dialog is answered, the
// project the save began with is saved under the name typed, next to its entry, with the list as
// it was; the mode and the delete then work.
TEST(QX47CplProgramTest, AModeAndAnEntryDeleteWaitForTheSingPanesSaveAsDialog)
{
    CSavedRegValue savedFlag(HKEY_LOCAL_MACHINE, kCplOptions, L"GlobalFlag");
    CSavedRegValue::WriteDword(HKEY_LOCAL_MACHINE, kCplOptions, L"GlobalFlag", 0x20);
    SProgramOnCard run;
    std::wstring singA;
    ASSERT_NO_FATAL_FAILURE(StartOnCard(run, L"QX47CplSaveAs", [&](const TestFolder& appData) {
        // Two sing effects in the KX sing list; the KX sing mode last used with the first.
        const std::wstring library = appData / L"Mirvok QX47";
        const std::wstring list = library + L"\\SimplifiedEffect\\KXSING";
        TestFolder::MakeFolders(list);
        singA = list + L"\\SingA.hpj";
        const std::wstring sing = library + L"\\SimplifiedEffect\\KXDef\\sing.hpj";
        for (const wchar_t* name : {L"\\SingA.hpj", L"\\SingB.hpj"})
            ASSERT_TRUE(CopyFileW(sing.c_str(), (list + name).c_str(), FALSE));
        TestFolder::MakeFolders(library + L"\\QX47Simplified");
        const std::wstring ini = library + L"\\QX47Simplified\\Param.ini";
        WritePrivateProfileStringW(L"FixEffPrjPath", L"kxSing", singA.c_str(), ini.c_str());
        WritePrivateProfileStringW(L"FixEffPrjPath", L"LastKX", L"1", ini.c_str());
        WritePrivateProfileStringW(L"FixEffPrjPath", L"curTypeIsVST", L"0", ini.c_str());
    }));
    const HWND hDialog = run.hDialog;
    const DWORD pid = GetProcessId(run.pCpl->Process());
    auto item = [&](int nID) { return GetDlgItem(hDialog, nID); };
    auto shownMode = [&] { return TextOf(item(CplDlgId::CURRENT_EFFECT)); };
    ASSERT_TRUE(uitest::WaitFor([&] { return IsWindowVisible(item(CplDlgId::EFFECT_LIST)) != FALSE; }, kStartBoundMs))
        << "the card is there";
    ASSERT_TRUE(uitest::WaitFor([&] { return IsChecked(item(CplDlgId::KX_SING)); }, kStartBoundMs)) << "the KX sing mode";

    // The list beside the dialog, on the KX sing tab.
    ASSERT_TRUE(ClickButton(item(CplDlgId::EFFECT_LIST)));
    HWND hList = NULL, hTree = NULL;
    ASSERT_TRUE(uitest::WaitFor([&] {
        for (HWND h = GetTopWindow(NULL); h != NULL && hTree == NULL; h = GetWindow(h, GW_HWNDNEXT)) {
            DWORD dwOwner = 0;
            GetWindowThreadProcessId(h, &dwOwner);
            if (dwOwner == pid && h != hDialog && IsWindowVisible(h) && (hTree = ShownTree(h)) != NULL)
                hList = h;
        }
        return hTree != NULL;
    }, kStartBoundMs)) << "the effect list shows";
    const uitest::CRemoteTree tree(hTree, run.pCpl->Process());
    POINT ptA = {};
    ASSERT_TRUE(uitest::WaitFor([&] { const HTREEITEM h = tree.FindEntry(L"SingA"); return h && tree.CentreOf(h, ptA); },
                                kStartBoundMs)) << "the entry in the list";
    ASSERT_EQ(L"SingA;SingB;", tree.GroupOf(L"SingA"));
    const std::wstring modeBefore = shownMode();

    // Save as, the entry menu's second item.
    ASSERT_TRUE(ChooseFromEntryMenu(pid, hDialog, ptA, 1));
    HWND hSave = NULL;
    ASSERT_TRUE(uitest::WaitFor([&] { return (hSave = WindowWith(pid, kSaveTypeList)) != NULL; }, kStartBoundMs))
        << "the save dialog; the program's windows:" << ShownWindowsOf(pid);
    EXPECT_EQ(run.pCpl->Window(kFrameClass, false), GetWindow(hSave, GW_OWNER)) << "the hidden frame's";
    EXPECT_FALSE(IsWindowEnabled(hDialog)) << "the dialog is disabled under the save dialog";
    EXPECT_FALSE(IsWindowEnabled(hList)) << "so is the list";

    // Under it: a mode clicked and the entry's menu asked for are refused; the tray icon's click
    // brings the save dialog to the front, and the dialog stays shown. (The save dialog lies over
    // neither: a disabled window is what a point on it reaches.)
    ASSERT_EQ(hDialog, GetAncestor(WindowFromPoint(CentreOf(item(CplDlgId::KX_MUSIC))), GA_ROOT));
    ASSERT_EQ(hList, GetAncestor(WindowFromPoint(ptA), GA_ROOT));
    ASSERT_TRUE(ClickAt(CentreOf(item(CplDlgId::KX_MUSIC)), hDialog));
    ASSERT_TRUE(ClickAt(ptA, hDialog, true));
    EXPECT_FALSE(IsChecked(item(CplDlgId::KX_MUSIC)));
    {
        const CTestWindowInFront front;
        ASSERT_TRUE(front.Take());
        for (LPARAM event : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONUP})
            PostMessageW(hDialog, WM_CPL_TRAY_NOTIFY, 128, event);
        EXPECT_TRUE(uitest::WaitFor([&] { return GetForegroundWindow() == hSave; }, kStartBoundMs))
            << "the save dialog in front";
        ASSERT_TRUE(InputTaken(hDialog));
        EXPECT_TRUE(IsWindowVisible(hDialog)) << "the tray click did not hide the dialog";
        EXPECT_TRUE(MenuOf(pid) == NULL) << "nor opened the tray menu";
    }
    ASSERT_TRUE(IsWindow(hSave)) << "the save dialog was up all along";
    EXPECT_TRUE(uitest::SaveScreenshot(hSave, L"QX47Cpl-save-as-dialog"));

    // Answered: a name in its name box, and Enter.
    const std::wstring copy = run.pAppData->Path() + L"\\SingCopy.hpj";
    const HWND hName = GetDlgItem(hSave, kSaveNameBox) ? GetDlgItem(hSave, kSaveNameBox) : GetDlgItem(hSave, kSaveNameEdit);
    ASSERT_TRUE(hName != NULL);
    SendMessageW(hName, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()));
    ASSERT_TRUE(uitest::WaitFor([&] { return GetForegroundWindow() == hSave; }, kStartBoundMs));
    ASSERT_TRUE(uitest::SendKey(VK_RETURN));
    ASSERT_TRUE(uitest::WaitFor([&] { return !IsWindow(hSave); }, kStartBoundMs)) << "the save dialog ended";
    // The right click came before the Enter that ended the save dialog: had it reached the tree,
    // its menu would be up by now (and would have taken the Enter).
    EXPECT_TRUE(MenuOf(pid) == NULL) << "no menu for the entry";

    EXPECT_TRUE(uitest::WaitFor([&] { return TestFolder::Exists(copy); }, kStartBoundMs)) << "saved under the name typed";
    EXPECT_TRUE(uitest::WaitFor([&] { return tree.GroupOf(L"SingA") == L"SingA;SingCopy;SingB;"; }, kStartBoundMs))
        << "joined the list after its entry: " << tree.GroupOf(L"SingA");
    EXPECT_TRUE(IsChecked(item(CplDlgId::KX_SING)) && !IsChecked(item(CplDlgId::KX_MUSIC)));
    EXPECT_EQ(modeBefore, shownMode());
    EXPECT_TRUE(IsWindowEnabled(hDialog) && IsWindowEnabled(hList));
    EXPECT_TRUE(uitest::SaveScreenshot(hList, L"QX47Cpl-list-after-save-as"));

    // The mode and the delete, now.
    ASSERT_TRUE(ClickButton(item(CplDlgId::KX_MUSIC)));
    EXPECT_TRUE(uitest::WaitFor([&] { return shownMode() == L"当前音效：音乐模式"; }, kStartBoundMs));
    ASSERT_TRUE(tree.CentreOf(tree.FindEntry(L"SingA"), ptA));
    // Its delete: the entry menu's second item, for an entry not in use.
    ASSERT_TRUE(ChooseFromEntryMenu(pid, hDialog, ptA, 1));
    // The pane asks first; Enter answers its OK.
    HWND hAsk = NULL;
    ASSERT_TRUE(uitest::WaitFor([&] { return (hAsk = ProgramBox(pid, L"确定要从列表中删除：SingA？")) != NULL; }, kStartBoundMs))
        << "the question; the program's windows:" << ShownWindowsOf(pid);
    ASSERT_TRUE(uitest::WaitFor([&] { return GetForegroundWindow() == hAsk; }, kStartBoundMs));
    ASSERT_TRUE(uitest::SendKey(VK_RETURN));
    EXPECT_TRUE(uitest::WaitFor([&] { return tree.GroupOf(L"SingCopy") == L"SingCopy;SingB;"; }, kStartBoundMs))
        << "the entry deleted";
    EXPECT_TRUE(TestFolder::Exists(singA)) << "its file kept";

    PostMessageW(hDialog, WM_COMMAND, CplDlgId::EXIT, 0);
    EXPECT_TRUE(run.pCpl->WaitForEnd());
    EXPECT_EQ(0u, run.pCpl->ExitCode());
}

// The dialog hidden in the tray while the card takes a program; the card pulled, the frame says
// the transfer failed in a box. A second start of the program shows the hidden dialog, which the
// box then holds as it holds a dialog shown when it came: the click on its menu button is
// refused. Once the box is answered the dialog takes the hand again.
TEST(QX47CplProgramTest, ADialogASecondStartShowsUnderTheFramesBoxIsHeldByIt)
{
    CSavedRegValue savedFlag(HKEY_LOCAL_MACHINE, kCplOptions, L"GlobalFlag");
    CSavedRegValue::WriteDword(HKEY_LOCAL_MACHINE, kCplOptions, L"GlobalFlag", 0x20);
    SProgramOnCard run;
    ASSERT_NO_FATAL_FAILURE(StartOnCard(run, L"QX47CplShownUnderBox"));
    CCardSim& sim = run.sim;
    const HWND hDialog = run.hDialog;
    const DWORD pid = GetProcessId(run.pCpl->Process());
    auto item = [&](int nID) { return GetDlgItem(hDialog, nID); };
    CKxSingInUse mode(run);
    ASSERT_NO_FATAL_FAILURE(mode.Choose());

    sim.AddFault(run.card, SimFault::Delay, -1, -1, kLateAnswerMs);
    PostMessageW(item(CplDlgId::EFFECT_SLIDER + 1), WM_KEYDOWN, VK_LEFT, 0);
    ASSERT_TRUE(uitest::WaitFor([&] { return sim.GetDspMemory(run.card).nRecordsOwed > 0; }, kStartBoundMs))
        << "a transfer runs";
    ASSERT_TRUE(ClickButton(item(CplDlgId::CLOSE)));
    ASSERT_TRUE(uitest::WaitFor([&] { return !IsWindowVisible(hDialog); }, kStartBoundMs)) << "the dialog in the tray";
    sim.Unplug(run.card);
    HWND hBox = NULL;
    ASSERT_TRUE(uitest::WaitFor([&] { return (hBox = BoxSaying(pid, L"数据传送失败，请检查声卡的连接后重试。")) != NULL; },
                                kStartBoundMs)) << "the frame's box; the program's windows:" << ShownWindowsOf(pid);

    CCplProcess second(L"");
    ASSERT_TRUE(second.Started() && second.WaitForEnd());
    ASSERT_TRUE(uitest::WaitFor([&] { return IsWindowVisible(hDialog) != FALSE; }, kStartBoundMs)) << "shown again";
    EXPECT_FALSE(IsWindowEnabled(hDialog)) << "held by the box";
    const POINT ptMenu = CentreOf(item(CplDlgId::MAIN_MENU));
    ASSERT_EQ(hDialog, GetAncestor(WindowFromPoint(ptMenu), GA_ROOT)) << "the box lies elsewhere";
    ASSERT_TRUE(ClickAt(ptMenu, hDialog));
    EXPECT_TRUE(uitest::SaveScreenshot(hDialog, L"QX47Cpl-shown-under-box"));

    // Answered with Enter; a menu the click had opened would have taken it.
    SetForegroundWindow(hBox);
    ASSERT_TRUE(uitest::WaitFor([&] { return GetForegroundWindow() == hBox; }, kStartBoundMs));
    ASSERT_TRUE(uitest::SendKey(VK_RETURN));
    ASSERT_TRUE(uitest::WaitFor([&] { return !IsWindow(hBox); }, kStartBoundMs)) << "the box ended";
    EXPECT_TRUE(MenuOf(pid) == NULL) << "the click under the box opened no menu";

    EXPECT_TRUE(uitest::WaitFor([&] { return IsWindowEnabled(hDialog) != FALSE; }, kStartBoundMs)) << "back after the box";
    ASSERT_TRUE(ClickButton(item(CplDlgId::MAIN_MENU)));
    EXPECT_TRUE(uitest::WaitFor([&] { return MenuOf(pid) != NULL; }, kStartBoundMs)) << "the menu button works again";
    ASSERT_TRUE(uitest::SendKey(VK_ESCAPE) && InputTaken(hDialog));
    EXPECT_TRUE(uitest::WaitFor([&] { return MenuOf(pid) == NULL; }, kStartBoundMs));

    PostMessageW(hDialog, WM_COMMAND, CplDlgId::EXIT, 0);
    EXPECT_TRUE(run.pCpl->WaitForEnd());
    EXPECT_EQ(0u, run.pCpl->ExitCode());
}

// The mixer page and its saved configurations on the simulated card and driver: grid clicks and
// what they write, the grid read back, the routings as the driver's record of writes, the mode
// switches on the card that come first, the Rack menu, a running rack, and the store's names,
// limits and file.
#include <gtest/gtest.h>

#include "DeleteMixerCfgDlg.h"
#include "InputTextDlg.h"
#include "MixerCfgStore.h"
#include "MixerCtlDlg.h"
#include "PanelFixture.h"
#include "SimDriverTable.h"
#include "StandInRack.h"
#include "uitest/UiTest.h"

namespace {

// Request number handed to the simulated card's counter and fault injection, so tests can count or
// refuse just the mode switch.
const int kModeCommand = 34;
// 2^24, the gain of a connected cross-point. The percentages in the grid test are shares of it:
// 82208 / 16777216 is 0.49 %.
const uint32_t kUnity = 0x1000000;

// A stereo cross-point by its left half; the right half is one channel up on both sides.
struct SStereo
{
    uint8_t p, q, r, s;
};

// Expands stereo points into the mono calls expected in the driver's record, left before right.
// {0, 2, 0, 4} becomes (0, 2, 0, 4) and (0, 3, 0, 5), both at the same gain; p and r do not
// change.
std::vector<SimGainCall> Writes(const std::vector<SStereo>& points, uint32_t gain)
{
    std::vector<SimGainCall> calls;
    for (const SStereo& x : points) {
        calls.push_back({x.p, x.q, x.r, x.s, gain});
        // The sum is an int, so without the casts the braces would reject it as a narrowing
        // conversion.
        calls.push_back({x.p, static_cast<uint8_t>(x.q + 1), x.r, static_cast<uint8_t>(x.s + 1), gain});
    }
    return calls;
}

// Every cross-point silenced, in the order the card is cleared.
const std::vector<SStereo> kClearOrder = {
    {0, 0, 1, 0}, {0, 2, 1, 0}, {0, 4, 1, 0},                                            // playback to analog out
    {0, 0, 0, 0}, {0, 0, 0, 2}, {0, 0, 0, 4}, {0, 2, 0, 0}, {0, 2, 0, 2}, {0, 2, 0, 4},  // playback to record
    {0, 4, 0, 0}, {0, 4, 0, 2}, {0, 4, 0, 4},                                            //
    {1, 0, 1, 0},                                                                        // analog through
    {1, 0, 0, 0}, {1, 0, 0, 2}, {1, 0, 0, 4}};                                           // analog in to record
// In writing order, not just as a set: the tests compare whole call lists. In the grid these are
// cells 0, 4, 8 and 13.
const std::vector<SStereo> kDefaultRouting = {{0, 0, 1, 0}, {0, 2, 1, 0}, {0, 4, 1, 0}, {1, 0, 0, 0}};
// Cells 0, 5, 11 and 14 of the grid. Cell 5 is in this routing and not in the default one, which
// is why several tests use it to tell the two apart.
const std::vector<SStereo> kVstRackRouting = {{0, 0, 1, 0}, {0, 2, 0, 0}, {0, 4, 0, 4}, {1, 0, 0, 2}};

// The left cross-point of each grid cell, row by row.
const SStereo kCells[16] = {{0, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 2}, {0, 0, 0, 4}, {0, 2, 1, 0}, {0, 2, 0, 0},
                            {0, 2, 0, 2}, {0, 2, 0, 4}, {0, 4, 1, 0}, {0, 4, 0, 0}, {0, 4, 0, 2}, {0, 4, 0, 4},
                            {1, 0, 1, 0}, {1, 0, 0, 0}, {1, 0, 0, 2}, {1, 0, 0, 4}};

// Builds a record with the listed flags set to 1. Flag numbers are not grid cell numbers: flag 1
// is cell 2, flag 9 is cell 0 and flag 5 is cell 7.
SMixerCfg Config(const char* pszName, std::initializer_list<int> connected)
{
    // Zeroing the whole record clears the flags not listed and leaves the name's last byte as the
    // terminator that strncpy does not add when it fills its limit.
    SMixerCfg cfg = {};
    for (int flag : connected)
        cfg.Flags[flag] = 1;
    strncpy(cfg.szName, pszName, sizeof(cfg.szName) - 1);
    return cfg;
}

}  // namespace

// Gives each test its own settings file and one simulated card, but leaves the panel unstarted so
// a test can first write configurations to the file. After Start, tests take a Mark, act on the
// page or the store, and compare the driver's record from that mark on.
class MixerPageTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        m_strIni = FreshUserConfig();
        m_nCard = m_Sim.AddCard();
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // invalid card number.
        ASSERT_GE(m_nCard, 0);
    }
    // Stores the configurations in the user's file, as a previous run would have.
    void StoreConfigs(const std::vector<SMixerCfg>& configs)
    {
        ::WritePrivateProfileStringW(L"Mixer", L"count", std::to_wstring(configs.size()).c_str(), m_strIni);
        // Each record is stored whole under its index as key: "0", "1" and so on. Keys left from
        // an earlier, longer list are not removed; only the count says how many are valid.
        for (size_t i = 0; i < configs.size(); ++i)
            ::WritePrivateProfileStructW(L"Mixer", std::to_wstring(i).c_str(), const_cast<SMixerCfg*>(&configs[i]),
                                         sizeof(SMixerCfg), m_strIni);
    }
    // Brings the panel up on the mixer page. Call it after StoreConfigs when the test needs stored
    // configurations, and again after StopPanel to imitate a restart.
    void Start()
    {
        // The file read is the user's once the test wrote it.
        theApp.FindConfigPaths();
        ASSERT_NE(nullptr, StartPanel());
        // Sent, not posted, so the page has been switched by the time the next line looks.
        Dlg()->SendMessage(WM_COMMAND, IDC_BTN_MIXCTRL);
        ASSERT_EQ(CDriverPanelDlg::PAGE_MIXER, Dlg()->GetCurPage());
    }
    CMixerCtlDlg& Page() { return Dlg()->m_dlgMixerCtl; }
    CMixerCfgStore& Store() { return *theApp.m_pMixerCfgStore; }
    // The number of gain calls so far, used as the start index for WritesSince. Take it right
    // before the action under test, or the set-up's own writes end up in the comparison.
    uint32_t Mark() const { return m_Sim.GetDriverStatus().nGainCalls; }
    std::vector<SimGainCall> WritesSince(uint32_t mark) const { return m_Sim.GetGainCalls(mark); }
    int ModeCommands() const { return m_Sim.CountRequests(m_nCard, kModeCommand); }
    // Toggles one cell by its index in kCells, which is row * 4 + column: cell 6 is row 1, column
    // 2, the point {0, 2, 0, 2}. Pending messages are then handled, so results can be checked at
    // once.
    void ClickCell(int nCell)
    {
        Page().GetDlgItem(IDC_MIXER_CELL_FIRST + nCell)->SendMessage(BM_CLICK);
        uitest::PumpPending();
    }
    // A routing's writes: every cross-point silenced, then the routing's set to unity.
    static std::vector<SimGainCall> RoutingWrites(const std::vector<SStereo>& routing)
    {
        // The 16 stereo points of the clearing make 32 writes of gain 0. The default routing adds
        // 4 points, 8 writes, for a list of 40.
        std::vector<SimGainCall> calls = Writes(kClearOrder, 0);
        const std::vector<SimGainCall> set = Writes(routing, kUnity);
        calls.insert(calls.end(), set.begin(), set.end());
        return calls;
    }

    CString m_strIni;
    int m_nCard = -1;
};

TEST_F(MixerPageTest, AClickWritesItsCellsTwoCrossPointsLeftFirstAtUnityOrSilence)
{
    Start();
    // Clearing goes through the store to the card, so the page has to read the gains back. With a
    // box still checked, the first click on that cell would silence it and the expected order of
    // gains would be reversed.
    Store().ClearAll();
    Page().RefreshCrossPoints();
    const int mode = Page().GetMixMode();
    for (int cell = 0; cell < 16; ++cell) {
        SCOPED_TRACE(cell);
        // The first click connects the cell and the second silences it, so each cell starts from
        // off and is off again before the next one.
        for (uint32_t gain : {kUnity, 0u}) {
            const uint32_t mark = Mark();
            ClickCell(cell);
            // The whole list is compared, so an extra write fails the test as much as a missing
            // one or a wrong order.
            EXPECT_EQ(Writes({kCells[cell]}, gain), WritesSince(mark));
            EXPECT_EQ(gain != 0, Page().IsCellConnected(cell));
        }
    }
    EXPECT_EQ(mode, Page().GetMixMode()) << "a cell leaves the mix mode";
}

TEST_F(MixerPageTest, TheGridShowsTheLeftCrossPointAndBelowHalfAPercentAsOff)
{
    Start();
    struct Case
    {
        const char* name;
        uint32_t left, right;
        bool bChecked;
    };
    // Half a percent of unity is 83886, between 82208 and 85564. In the last three cases the right
    // half is set against the expected answer, so a grid that looked at the right channel or at
    // either one would fail.
    const Case cases[] = {{"unity", kUnity, kUnity, true},
                          {"0.49 %", 82208, kUnity, false},
                          {"0.51 %", 85564, 0, true},
                          {"only the right half", 0, kUnity, false}};
    const SStereo cell = kCells[6];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in the simulation behind the page's back; the page learns of it only through the
        // refresh below.
        m_Sim.SetGain(cell.p, cell.q, cell.r, cell.s, c.left);
        m_Sim.SetGain(cell.p, cell.q + 1, cell.r, cell.s + 1, c.right);
        Page().RefreshCrossPoints();
        EXPECT_EQ(c.bChecked, Page().IsCellConnected(6));
    }
}

TEST_F(MixerPageTest, WithARackRunningAClickIsRefusedInTheBalloonAndTheBoxSetBack)
{
    Start();
    // Stands for a running rack until the end of the test. It comes after Start, so the panel was
    // already up when the rack appeared.
    CStandInRack rack(1);
    ASSERT_NE(nullptr, rack.Window());
    const uint32_t mark = Mark();
    ClickCell(5);
    // The click itself flips the check box, so an unchecked box here means that the page put it
    // back.
    EXPECT_FALSE(Page().IsCellConnected(5));
    EXPECT_TRUE(WritesSince(mark).empty());
    HWND hTip = Dlg()->m_pBalloonTip->hTip;
    ASSERT_TRUE(uitest::WaitFor([&] { return ::IsWindowVisible(hTip) != FALSE; }));
    EXPECT_EQ(L"打开Veltaphon或QX47精简版时不能修改混音通道！", std::wstring(Dlg()->m_pBalloonTip->szText));
}

TEST_F(MixerPageTest, EachRoutingIsTheClearingThenItsCrossPointsInOrder)
{
    // Written before Start because the store loads the file when the panel comes up. They become
    // indexes 0 and 1.
    StoreConfigs({Config("three", {1, 10, 15}), Config("silence", {})});
    Start();
    struct Case
    {
        const char* name;
        std::function<bool()> apply;
        std::vector<SStereo> routing;
    };
    // Flags 1, 10 and 15 of the saved record stand for the three points listed. The record without
    // flags still succeeds and leaves just the clearing.
    const Case cases[] = {
        {"default", [&] { return Store().ApplyDefault(); }, kDefaultRouting},
        {"VST rack", [&] { return Store().ApplyVstRack(); }, kVstRackRouting},
        {"saved", [&] { return Store().Apply(0); }, {{0, 0, 0, 2}, {0, 2, 1, 0}, {1, 0, 1, 0}}},
        {"all flags off", [&] { return Store().Apply(1); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t mark = Mark();
        EXPECT_TRUE(c.apply());
        // Each routing begins with the full clearing, so the expected list does not depend on
        // which case ran before.
        EXPECT_EQ(RoutingWrites(c.routing), WritesSince(mark));
    }
    const uint32_t mark = Mark();
    Store().ClearAll();
    EXPECT_EQ(Writes(kClearOrder, 0), WritesSince(mark)) << "the 32 writes of the clearing";
    // With two records the valid indexes are 0 and 1; 2 equals the count and is the first one
    // refused.
    EXPECT_FALSE(Store().Apply(2)) << "no third configuration";
}

TEST_F(MixerPageTest, ResetPutsTheCardInDefaultModeThenWritesTheDefaultRouting)
{
    Start();
    // Starts from the rack mode so that the return to 0 is a visible change. The counts below are
    // taken afterwards and cover the reset alone.
    Page().SetMixMode(1);
    const int commands = ModeCommands();
    const uint32_t mark = Mark();
    Page().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MIXER_RESET, BN_CLICKED), 0);
    // Exactly one mode command for the reset; the card's resulting mode is checked separately from
    // the number of commands.
    EXPECT_EQ(commands + 1, ModeCommands());
    EXPECT_EQ(0, m_Sim.GetStatus(m_nCard).nRackVst);
    EXPECT_EQ(RoutingWrites(kDefaultRouting), WritesSince(mark));
    EXPECT_EQ(0, Page().GetMixMode());
    EXPECT_EQ(BST_CHECKED, Page().IsDlgButtonChecked(IDC_MIXER_RESET));
    EXPECT_EQ(BST_UNCHECKED, Page().IsDlgButtonChecked(IDC_MIXER_RACK));
    EXPECT_TRUE(Page().IsCellConnected(13)) << "the grid read back: analog in to In 1/2";
    // Cell 5 belongs to the rack's routing only, so it has to be off after the default one.
    EXPECT_FALSE(Page().IsCellConnected(5));
}

TEST_F(MixerPageTest, TheRackMenuListsTheVstRackRoutingAndEverySavedConfiguration)
{
    std::vector<SMixerCfg> configs;
    // Fills the store to its limit with one flag each, i % 16, so a chosen configuration can be
    // recognised by the single point it writes.
    for (int i = 0; i < CMixerCfgStore::MAX_CONFIGS; ++i)
        configs.push_back(Config(("cfg " + std::to_string(i)).c_str(), {i % 16}));
    StoreConfigs(configs);
    Start();
    std::vector<UINT> ids;
    std::wstring firstSaved, lastSaved;
    // The menu runs its own message loop inside the SendMessage below, which does not return until
    // the menu closes. The script therefore has to be started first and act from within that loop.
    uitest::ModalScript script;
    // #32768 is the system's window class for menus.
    script.When("the menu is up", [] { return uitest::FindTopLevel(L"#32768", NULL) != NULL; }, [&] {
        HWND hMenuWnd = uitest::FindTopLevel(L"#32768", NULL);
        // Asks the menu window for its menu handle, through which the items can be read without
        // choosing one.
        HMENU hMenu = reinterpret_cast<HMENU>(::SendMessageW(hMenuWnd, 0x01E1 /* MN_GETHMENU */, 0, 0));
        for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
            ids.push_back(::GetMenuItemID(hMenu, i));
        EXPECT_TRUE(uitest::SaveScreenshot(hMenuWnd, L"Strovane-rackmenu"));
        ::EndMenu();
    });
    script.Start(20000);
    Page().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MIXER_RACK, BN_CLICKED), 0);
    script.Stop();
    EXPECT_TRUE(script.Finished()) << script.Failure();
    // One item for the VST rack routing and 100 for the saved configurations. The ids run from
    // 1300 without gaps, so saved index i is 1301 + i.
    ASSERT_EQ(101u, ids.size());
    for (UINT i = 0; i < ids.size(); ++i)
        EXPECT_EQ(1300 + i, ids[i]);

    // Choosing a saved one: rack mode on the card, then its routing.
    const uint32_t mark = Mark();
    // Sends the command directly, without the menu. Index 17 was given flag 17 % 16 = 1, which is
    // the point {0, 0, 0, 2}.
    Page().SendMessage(WM_COMMAND, 1301 + 17);
    EXPECT_EQ(1, m_Sim.GetStatus(m_nCard).nRackVst);
    EXPECT_EQ(RoutingWrites({{0, 0, 0, 2}}), WritesSince(mark)) << "configuration 17 connects Out 1/2 to Virtual In 1/2";
    EXPECT_EQ(1, Page().GetMixMode());
    EXPECT_EQ(BST_CHECKED, Page().IsDlgButtonChecked(IDC_MIXER_RACK));

    SMixerCfg more = Config("one more", {});
    EXPECT_FALSE(Store().Add(more)) << "a full store takes no more";
    EXPECT_EQ(100, Store().GetCount());
}

// Goes through what can happen to the mode switch and the gain writes. The routing is written only
// after the card took the switch or when a rack runs, and the mix mode becomes 1 only if the gains
// were taken too; otherwise it is -1, with neither outcome leaving Reset checked.
TEST_F(MixerPageTest, TheVstRackRoutingNeedsTheCardsRackModeUnlessARackRuns)
{
    Start();
    struct Case
    {
        const char* name;
        bool bRack;
        bool bRefuse;
        uint32_t failures;
        int nCommands;
        bool bWritten;
        int nMixMode;
    };
    // In the last case the writes are still recorded although the gains do not change, so bWritten
    // is true while the mix mode ends at -1.
    const Case cases[] = {
        {"the card switches", false, false, 0, 1, true, 1},
        {"the card refuses the switch", false, true, 0, 1, false, -1},
        {"a rack runs: no switch", true, true, 0, 0, true, 1},
        {"the driver keeps the old gains", false, false, SimDriverTable::kFailSetGain, 1, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Another routing first, so the card's gains differ from the rack's.
        Store().ApplyDefault();
        // Lives for one pass of the loop, so the next case begins without a rack.
        std::unique_ptr<CStandInRack> rack(c.bRack ? new CStandInRack(1) : nullptr);
        if (c.bRefuse)
            m_Sim.AddFault(m_nCard, SimFault::Refuse, -1, kModeCommand);
        // Set after the default routing has been applied; earlier, that routing would fail as well
        // and the starting gains would be unknown.
        m_Sim.SetDriverFailures(c.failures);
        // 0 is neither of the expected results, so both 1 and -1 prove that the command changed
        // the mode.
        Page().SetMixMode(0);
        const int commands = ModeCommands();
        const uint32_t mark = Mark();
        Page().SendMessage(WM_COMMAND, ID_VST_RACK_MODE);
        // Compares only whether a command was sent, not how many.
        EXPECT_EQ(c.nCommands > 0, ModeCommands() > commands);
        EXPECT_EQ(c.bWritten, !WritesSince(mark).empty());
        EXPECT_EQ(c.nMixMode, Page().GetMixMode());
        EXPECT_EQ(BST_UNCHECKED, Page().IsDlgButtonChecked(IDC_MIXER_RESET));
        m_Sim.ClearFaults(m_nCard);
        m_Sim.SetDriverFailures(0);
    }
    // Faults and driver failures are off again and the last rack is gone, so this selects the rack
    // routing normally for the screenshot.
    Page().SendMessage(WM_COMMAND, ID_VST_RACK_MODE);
    Page().UpdateWindow();
    EXPECT_TRUE(uitest::SaveScreenshot(Dlg()->GetSafeHwnd(), L"Strovane-mixer"));
}

TEST_F(MixerPageTest, NamesAreFreeIgnoringCaseButDeletedOnlyWhenExact)
{
    Start();
    ASSERT_TRUE(Store().Add(Config("Studio", {0})));
    EXPECT_FALSE(Store().IsNameFree(L"studio"));
    EXPECT_FALSE(Store().IsNameFree(L"STUDIO"));
    EXPECT_TRUE(Store().IsNameFree(L"Studio 2"));
    // No record has this 32-character name, so a false answer does not come only from names
    // already taken.
    EXPECT_FALSE(Store().IsNameFree(L"a name of thirty-two characters!"));
    // Add makes the caseless check itself; a caller that skips IsNameFree still cannot store a
    // duplicate.
    EXPECT_FALSE(Store().Add(Config("STUDIO", {1})));
    // Deletion needs the exact name and the right index together. Here the index is right and only
    // the case differs; the next line has the name right and the index past the end.
    EXPECT_FALSE(Store().Delete(L"studio", 0));
    EXPECT_FALSE(Store().Delete(L"Studio", 1)) << "no record at that index";
    EXPECT_TRUE(Store().Delete(L"Studio", 0));
    EXPECT_EQ(0, Store().GetCount());
}

TEST_F(MixerPageTest, LongChineseNamesAreCutOnACharacterAndComparedAsStored)
{
    // A Chinese system's code page: two bytes a character.
    const LCID oldLocale = ::GetThreadLocale();
    // The conversions between CString and CStringA follow the thread's locale, so the byte lengths
    // below hold only while this one is set.
    ASSERT_TRUE(::SetThreadLocale(MAKELCID(MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), SORT_DEFAULT)));
    Start();
    const std::wstring first(16, L'混');  // 32 bytes: the last character does not fit
    // Differs from the first name only in the sixteenth character, the one lost when the name is
    // stored.
    const std::wstring second = std::wstring(15, L'混') + L'音';
    const CStringA stored = CMixerCfgStore::StoredName(first.c_str());
    // 15 * 2 = 30 bytes. Cutting at 31 would keep half of the sixteenth character.
    EXPECT_EQ(30, stored.GetLength()) << "fifteen whole characters";
    EXPECT_STREQ(std::wstring(15, L'混').c_str(), CMixerCfgStore::ShownName(stored));
    SMixerCfg cfg = {};
    // The extra byte is the terminator.
    memcpy(cfg.szName, stored.GetString(), stored.GetLength() + 1);
    ASSERT_TRUE(Store().Add(cfg));
    EXPECT_FALSE(Store().IsNameFree(second.c_str())) << "stored, both names keep the same fifteen characters";
    // The full sixteen-character name is given, yet the record holds fifteen: the name is cut the
    // same way before it is compared.
    EXPECT_TRUE(Store().Delete(first.c_str(), 0));
    ::SetThreadLocale(oldLocale);
}

TEST_F(MixerPageTest, TheStoredCountIsBoundedAndConfigurationsSurviveARestart)
{
    struct Case
    {
        const wchar_t* count;  // null: no key
        int nLoaded;
    };
    Start();
    // A count above the limit is cut to 100 and a negative one gives 0. Writing a null string
    // removes the key; the extra "keep" key leaves the section in place even then. No records are
    // stored for these cases, so the number loaded follows the count alone.
    const Case cases[] = {{L"150", 100}, {L"-3", 0}, {nullptr, 0}, {L"2", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.count ? c.count : L"missing"));
        ::WritePrivateProfileStringW(L"Mixer", L"count", c.count, m_strIni);
        ::WritePrivateProfileStringW(L"Mixer", L"keep", L"1", m_strIni);
        // Each load replaces the list: after the 100 of the first case the next one gives 0.
        Store().Load(m_strIni);
        EXPECT_EQ(c.nLoaded, Store().GetCount());
    }
    // The last case left two loaded entries. Storing a count of 0 and loading again makes the two
    // added below indexes 0 and 1.
    StoreConfigs({});
    Store().Load(m_strIni);
    ASSERT_TRUE(Store().Add(Config("live", {3, 9})));
    ASSERT_TRUE(Store().Add(Config("night", {12})));
    StopPanel();
    // Finds and reads the user's file again, so what is checked below came from disk and not from
    // the previous panel's memory.
    Start();
    ASSERT_EQ(2, Store().GetCount());
    EXPECT_STREQ("night", Store().GetConfig(1).szName);
    EXPECT_EQ(1, Store().GetConfig(0).Flags[9]);
    EXPECT_EQ(0, Store().GetConfig(0).Flags[10]);
}

TEST_F(MixerPageTest, SavingTakesTheGridUnderTheTypedNameAndRefusesATakenOne)
{
    Start();
    // Starts from an empty grid, so the two clicks connect their cells and the saved flags can be
    // just those two.
    Store().ClearAll();
    Page().RefreshCrossPoints();
    ClickCell(0);  // Out 1/2 to the analog output: flag 9
    ClickCell(7);  // Virtual Out 1/2 to Virtual In 3/4: flag 5
    struct Case
    {
        const wchar_t* typed;
        const wchar_t* box;  // the box's text, or null
        int nCount;
    };
    // The first name is stored without its spaces. The second differs from it only in case, so it
    // is refused and the count stays at 1.
    const Case cases[] = {{L"  Evening  ", nullptr, 1}, {L"EVENING", L"配置名称已存在，请重新保存！", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed);
        std::wstring boxText;
        uitest::ModalScript script;
        // The box is recognised by the control that has the focus, so the step waits until the
        // edit is ready for typing and not merely until a window exists.
        script.When("the name box is up",
                    [] { return ::GetDlgCtrlID(uitest::FocusWindow()) == CInputTextDlg::IDC_NAME_EDIT; }, [&] {
                        HWND hEdit = uitest::FocusWindow();
                        ::SetWindowTextW(hEdit, c.typed);
                        uitest::PostButtonClick(::GetParent(hEdit), IDOK);
                    });
        // Added only for the refused name: the script counts as finished once its steps have run,
        // and a box that is not expected would keep it waiting.
        if (c.box)
            script.When("the box says why", [] { return uitest::FindTopLevel(NULL, L"提示") != NULL; }, [&] {
                HWND hBox = uitest::FindTopLevel(NULL, L"提示");
                boxText = BoxText(hBox);
                uitest::PostButtonClick(hBox, IDOK);
            });
        script.Start(20000);
        // Blocks until the boxes are closed, which the script does from inside their message
        // loops.
        Page().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SAVE_CONFIG, BN_CLICKED), 0);
        script.Stop();
        EXPECT_TRUE(script.Finished()) << script.Failure();
        EXPECT_EQ(c.box ? c.box : L"", boxText);
        EXPECT_EQ(c.nCount, Store().GetCount());
    }
    const SMixerCfg& saved = Store().GetConfig(0);
    EXPECT_STREQ("Evening", saved.szName) << "trimmed";
    // Cell 0 is saved as flag 9 and cell 7 as flag 5, so this loop also checks the mapping from
    // grid to flags.
    for (int flag = 0; flag < 16; ++flag)
        EXPECT_EQ(flag == 9 || flag == 5 ? 1 : 0, saved.Flags[flag]) << flag;
}

TEST_F(MixerPageTest, TheDeleteBoxRemovesTheChosenConfigurationAndStaysOpen)
{
    Start();
    // No script runs here, so a modal box opened by mistake would block this call; with an empty
    // store only the balloon may appear.
    Page().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DELETE_CONFIG, BN_CLICKED), 0);
    HWND hTip = Dlg()->m_pBalloonTip->hTip;
    ASSERT_TRUE(uitest::WaitFor([&] { return ::IsWindowVisible(hTip) != FALSE; }));
    EXPECT_EQ(L"您有0个可删除的配置！", std::wstring(Dlg()->m_pBalloonTip->szText)) << "nothing to delete: no box";

    ASSERT_TRUE(Store().Add(Config("first", {0})));
    ASSERT_TRUE(Store().Add(Config("second", {1})));
    std::vector<std::wstring> left;
    // Looked up anew at each use, since the list exists only while the box is open; NULL until
    // then.
    auto list = [] { return ThreadWindowWith(CDeleteMixerCfgDlg::IDC_CFG_LIST); };
    uitest::ModalScript script;
    script.When("the box is up", [&] { return list() != NULL; }, [&] {
              ::SendMessageW(list(), CB_SETCURSEL, 0, 0);
              uitest::PostButtonClick(::GetParent(list()), IDOK);
          })
        .When("deleted", [&] { return Store().GetCount() == 1; }, [&] {
            for (int i = 0; i < ::SendMessageW(list(), CB_GETCOUNT, 0, 0); ++i) {
                wchar_t text[64] = {};
                ::SendMessageW(list(), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                left.push_back(text);
            }
            // With the selection gone, pressing OK again does not silently take the next
            // configuration.
            EXPECT_EQ(CB_ERR, ::SendMessageW(list(), CB_GETCURSEL, 0, 0)) << "no selection after a deletion";
            // The box stays open after a deletion, so the script has to close it or the
            // SendMessage that opened it would not return.
            uitest::PostButtonClick(::GetParent(list()), CMixerCfgDlgBase::IDC_BOX_CLOSE);
        });
    script.Start(20000);
    Page().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DELETE_CONFIG, BN_CLICKED), 0);
    script.Stop();
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_EQ(std::vector<std::wstring>{L"second"}, left);
    // The remaining record moved down from index 1 to index 0.
    EXPECT_STREQ("second", Store().GetConfig(0).szName);
    EXPECT_EQ(L"删除成功！", std::wstring(Dlg()->m_pBalloonTip->szText));
}

// The Rack button's menu chosen as the user chooses it, with a driver that keeps gains at its own
// resolution and one that will not take a cross-point: a routing the card took is no failure;
// one it would not take whole is named in the balloon, the cross-point written once more, and
// the mode buttons and the grid show what the card holds.
TEST_F(MixerPageTest, ARoutingReadBackAllowsTheDriversResolutionAndNamesACellTheCardWouldNotTake)
{
    // Virtual Out 1/2 to In 1/2, a cell of the rack's routing: its left cross-point.
    const SStereo stuck = {0, 2, 0, 0};
    // The index of the stuck point in kCells, used to look at its box in the grid.
    const int nStuckCell = 5;
    struct Case
    {
        const char* name;
        uint32_t step;
        int nStuckPoint;
        int nMixMode;
        const wchar_t* pszTip;
        const wchar_t* pszShot;
    };
    // Unity is no multiple of the step: 0x1000000 / 0x60000 is about 42.67, so a gain held in such
    // steps reads back different from unity and an exact comparison would report a failure. A
    // stuck point of -1 means none, and a step of 0 turns the coarse resolution off.
    const Case cases[] = {
        {"unity kept at the driver's resolution", 0x60000, -1, 1, nullptr, L"Strovane-routing-resolution"},
        {"a cross-point the card will not take", 0, SimDriverTable::PointIndex(stuck.p, stuck.q, stuck.r, stuck.s), -1,
         L"声卡未接受以下混音通道的设置：Virtual Out 1/2 → In 1/2", L"Strovane-routing-unheld"},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The default routing silences cell 5 before the point is made to stick, so the card goes
        // on holding silence there.
        Store().ApplyDefault();
        Page().SetMixMode(0);
        Page().UpdateModeButtons();
        // A balloon left from the case before would satisfy the wait below too early.
        CDriverPanelDlg::HideBalloon();
        m_Sim.SetDriverGainStep(c.step);
        m_Sim.StickCrossPoint(c.nStuckPoint);
        const uint32_t mark = Mark();
        uitest::ModalScript menu;
        menu.When("the rack menu is up", [] { return ShownMenu() != NULL; },
                  [] { ChooseMenuItem(ID_VST_RACK_MODE); });
        menu.Start(20000);
        ClickControl(Page().GetDlgItem(IDC_MIXER_RACK)->GetSafeHwnd());
        HWND hTip = Dlg()->m_pBalloonTip->hTip;
        // Waits for all the effects together: the menu step done, the mix mode settled and, where
        // one is expected, the balloon on show.
        const bool bEnded = uitest::WaitFor([&] {
            return menu.Finished() && Page().GetMixMode() == c.nMixMode && (!c.pszTip || ::IsWindowVisible(hTip));
        });
        menu.Stop();
        ASSERT_TRUE(bEnded) << menu.Failure() << " mix mode " << Page().GetMixMode();
        EXPECT_EQ(c.nMixMode == 1 ? BST_CHECKED : BST_UNCHECKED, Page().IsDlgButtonChecked(IDC_MIXER_RACK));
        EXPECT_EQ(BST_UNCHECKED, Page().IsDlgButtonChecked(IDC_MIXER_RESET));
        if (c.pszTip) {
            EXPECT_EQ(std::wstring(c.pszTip), std::wstring(Dlg()->m_pBalloonTip->szText));
            EXPECT_FALSE(Page().IsCellConnected(nStuckCell)) << "the grid shows the card's silence there";
            // Counts only writes of unity to the left cross-point. The clearing also writes this
            // point, but with gain 0, and is left out.
            int nUnityWrites = 0;
            for (const SimGainCall& call : WritesSince(mark))
                nUnityWrites += call.p == stuck.p && call.q == stuck.q && call.r == stuck.r && call.s == stuck.s && call.nGain == kUnity;
            EXPECT_EQ(2, nUnityWrites) << "written once more before it is named";
            EXPECT_TRUE(uitest::SaveScreenshot(hTip, L"Strovane-routing-unheld-tip"));
        } else {
            EXPECT_TRUE(Page().IsCellConnected(nStuckCell));
            EXPECT_EQ(RoutingWrites(kVstRackRouting), WritesSince(mark)) << "nothing written twice";
        }
        Dlg()->UpdateWindow();
        EXPECT_TRUE(uitest::SaveScreenshot(Dlg()->GetSafeHwnd(), c.pszShot));
    }
    m_Sim.SetDriverGainStep(0);
    m_Sim.StickCrossPoint(-1);
}

// A name stored under another code page (its last character cut in the middle) is shown as the
// box can show it and still deleted through the box's own button.
TEST_F(MixerPageTest, AConfigurationWhoseNameDoesNotSurviveTheCodePageIsDeletedThroughTheBox)
{
    // Kept to be put back at the end: the locale belongs to the thread and would carry over into
    // tests run later on it.
    const LCID oldLocale = ::GetThreadLocale();
    ASSERT_TRUE(::SetThreadLocale(MAKELCID(MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), SORT_DEFAULT)));
    // "混音" and a lone lead byte.
    const char kCut[] = "\xBB\xEC\xD2\xF4\xBB";
    // Checks the premise of the test: shown and converted back, the name differs from the stored
    // bytes, so a deletion that compared only the shown text would not find the record.
    ASSERT_NE(CStringA(kCut), CMixerCfgStore::StoredName(CMixerCfgStore::ShownName(kCut))) << "the bytes do not come back";
    // Written straight to the file, as Add is not the way such a name gets in; the second record
    // shows what remains after the deletion.
    StoreConfigs({Config(kCut, {0}), Config("second", {1})});
    Start();
    ASSERT_EQ(2, Store().GetCount());
    auto list = [] { return ThreadWindowWith(CDeleteMixerCfgDlg::IDC_CFG_LIST); };
    std::vector<std::wstring> left;
    uitest::ModalScript script;
    script.When("the box is up", [&] { return list() != NULL; }, [&] {
              ::SendMessageW(list(), CB_SETCURSEL, 0, 0);
              ClickControl(::GetDlgItem(::GetParent(list()), IDOK));
          })
        .When("deleted", [&] { return Store().GetCount() == 1; }, [&] {
            for (int i = 0; i < ::SendMessageW(list(), CB_GETCOUNT, 0, 0); ++i) {
                wchar_t text[64] = {};
                ::SendMessageW(list(), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                left.push_back(text);
            }
            ::UpdateWindow(::GetParent(list()));
            EXPECT_TRUE(uitest::SaveScreenshot(::GetParent(list()), L"Strovane-mixer-delete-cut-name"));
            uitest::PostButtonClick(::GetParent(list()), CMixerCfgDlgBase::IDC_BOX_CLOSE);
        });
    script.Start(20000);
    ClickControl(Page().GetDlgItem(IDC_DELETE_CONFIG)->GetSafeHwnd());
    // The box is worked by the script while this waits, so the results are read only after its
    // last step has closed the box.
    uitest::WaitFor([&] { return script.Finished(); });
    script.Stop();
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_EQ(std::vector<std::wstring>{L"second"}, left);
    EXPECT_EQ(L"删除成功！", std::wstring(Dlg()->m_pBalloonTip->szText));
    EXPECT_EQ(1u, ::GetPrivateProfileIntW(L"Mixer", L"count", 0, m_strIni)) << "saved";
    SMixerCfg first = {};
    // Succeeds only if the stored data has the size and checksum of a full record, so key "0" was
    // rewritten whole with the record that moved down.
    EXPECT_TRUE(::GetPrivateProfileStructW(L"Mixer", L"0", &first, sizeof(first), m_strIni));
    EXPECT_STREQ("second", first.szName);
    ::SetThreadLocale(oldLocale);
}

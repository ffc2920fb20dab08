// The shortcuts and global hot keys: the records as "Config.ini" holds them, the key-capture edit
// driven by key messages, the hot-key box's refusals, free slots, Apply and defaults, and the
// shortcuts switching the simulated card from the start.
#include <gtest/gtest.h>

#include "HotKeyDlg.h"
#include "PanelFixture.h"
#include "uitest/UiTest.h"

namespace {

const int kModeCommand = 34;
// The first member, fVirt, read as Win32 accelerator flags is FVIRTKEY | FNOINVERT | FSHIFT |
// FCONTROL (1 + 2 + 4 + 8 = 0x0F), so this record is Ctrl+Shift+D for command 1118.
const SHotKeyRecord kResetKeys = {0x0F, 0, 'D', 1118};
const SHotKeyRecord kRackKeys = {0x0F, 0, 'V', 1300};

// Posts the key instead of sending it, so that it passes through the target thread's message loop,
// where accelerators are translated; a sent message would go straight to the window procedure.
void PostKeyMessage(HWND hWnd, UINT message, UINT vk)
{
    // The scan code goes to bits 16 and up and the repeat count 1 to the low word; a release also
    // sets bits 30 and 31 (was down, is going up). For scan code 0x21 that gives 0x00210001 on the
    // press and 0xC0210001 on the release.
    const LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
    const bool bUp = message == WM_KEYUP || message == WM_SYSKEYUP;
    ::PostMessageW(hWnd, message, vk, scan | 1 | (bUp ? (3u << 30) : 0));
}

// The record's second member, 0 in the literals here, is left out of the comparison.
bool SameKeys(const SHotKeyRecord& a, const SHotKeyRecord& b)
{
    return a.fVirt == b.fVirt && a.wKey == b.wKey && a.wCmd == b.wCmd;
}

// Holds the modifiers through the display and in the calling thread's keyboard state (what
// accelerators look at) while it lives.
class CHeldModifiers
{
public:
    explicit CHeldModifiers(std::initializer_list<UINT> keys) : m_keys(keys)
    {
        ::GetKeyboardState(m_saved);
        // The state has to be saved before this press, as the destructor puts the saved copy back
        // and must not bring back held modifiers.
        Send(0);
        // Injected input takes effect asynchronously, so this polls until the system reports each
        // key as down.
        uitest::WaitFor([&] {
            for (UINT vk : m_keys)
                if (!(::GetAsyncKeyState(vk) & 0x8000))
                    return false;
            return true;
        });
        // Posted key messages do not change the thread's key state, so the modifiers are set in it
        // by hand. Working on a copy of the saved state keeps the other keys and toggles as they
        // were; 0x80 is the "down" bit.
        BYTE state[256];
        memcpy(state, m_saved, sizeof(state));
        for (UINT vk : m_keys)
            state[vk] = 0x80;
        ::SetKeyboardState(state);
    }
    ~CHeldModifiers()
    {
        // Without these releases the modifiers would stay down for the whole desktop after the
        // test.
        Send(KEYEVENTF_KEYUP);
        ::SetKeyboardState(m_saved);
    }

private:
    void Send(DWORD dwFlags)
    {
        // Press (flags 0) and release (KEYEVENTF_KEYUP) both go through the keys in list order,
        // one event per key.
        for (UINT vk : m_keys) {
            INPUT input = {};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = static_cast<WORD>(vk);
            input.ki.dwFlags = dwFlags;
            ::SendInput(1, &input, sizeof(INPUT));
        }
    }

    std::vector<UINT> m_keys;
    // 256 bytes, one per virtual key, is the size GetKeyboardState and SetKeyboardState work with.
    BYTE m_saved[256];
};

}  // namespace

class HotKeyTest : public PanelFixture
{
protected:
    // Leaves the panel unstarted: a test that wants its own shortcuts has to write them to this
    // file before it calls Start().
    void SetUp() override { m_strIni = FreshUserConfig(); }
    // The user's file with these shortcuts and no global hot keys.
    void StoreShortcuts(std::initializer_list<SHotKeyRecord> records)
    {
        // Fills the slots from index 0 without checking the count against the array; the callers
        // here pass one record or none.
        CHotKeySettings keys;
        for (const SHotKeyRecord& r : records)
            keys.m_ShortcutKeys[keys.m_nShortcutCount++] = r;
        keys.Save(m_strIni);
    }
    void Start()
    {
        theApp.FindConfigPaths();
        ASSERT_NE(nullptr, StartPanel());
    }
    static HWND BoxWindow()
    {
        // The box is recognised by its edit 30001. The result is NULL while the box is not up,
        // which the scripts use as their first condition.
        HWND hEdit = ThreadWindowWith(30001);
        return hEdit ? ::GetParent(hEdit) : NULL;
    }
    // Looks only for an object already attached to the window and casts it unchecked, so the steps
    // use it only once the box is up.
    static CHotKeyDlg* BoxObject() { return static_cast<CHotKeyDlg*>(CWnd::FromHandlePermanent(BoxWindow())); }
    static HWND Edit(int nID) { return ::GetDlgItem(BoxWindow(), nID); }
    static bool EditShows(int nID, const wchar_t* pszText) { return TextOf(Edit(nID)) == pszText; }
    // Runs the box (command 1125) with the script's steps; the script must end it.
    void RunBox(uitest::ModalScript& script)
    {
        script.Start(20000);
        // This call returns only when the box has closed, so the script must already be running,
        // and whatever a test checks after RunBox is the state the box left behind.
        Dlg()->SendMessage(WM_COMMAND, ID_HOTKEY_SETTINGS);
        script.Stop();
        EXPECT_TRUE(script.Finished()) << script.Failure();
    }

    CString m_strIni;
};

TEST_F(HotKeyTest, RecordsAreReadUpToFiveAndAMissingFileChangesNothing)
{
    // Gives a well-formed file first; the writes below then raise the shortcut count to 9 and lay
    // down seven records, 'A' to 'G' with commands 1118 to 1124.
    StoreShortcuts({kRackKeys});
    ::WritePrivateProfileStringW(L"Shortcut", L"nCount", L"9", m_strIni);
    for (int i = 0; i < 7; ++i) {
        SHotKeyRecord r = {0x0F, 0, static_cast<uint16_t>('A' + i), static_cast<uint16_t>(1118 + i)};
        ::WritePrivateProfileStructW(L"Shortcut", std::to_wstring(i).c_str(), &r, sizeof(r), m_strIni);
    }
    ::WritePrivateProfileStringW(L"GlobalHotKey", L"nCount", L"-2", m_strIni);
    CHotKeySettings keys;
    ASSERT_TRUE(keys.Load(m_strIni));
    // The stored count 9 is cut to 5, so the last record kept is index 4, 'A' + 4 = 'E'. A count
    // of -2 reads as 0.
    EXPECT_EQ(5, keys.m_nShortcutCount);
    EXPECT_EQ('E', keys.m_ShortcutKeys[4].wKey);
    EXPECT_EQ(0, keys.m_nGlobalHotKeyCount);
    EXPECT_TRUE(keys.m_bEnableHotKey) << "no EnableHotKey value reads as on";
    // Loads into the object already filled, so that a failed load that cleared anything would show
    // in the count.
    EXPECT_FALSE(keys.Load(m_strIni + L".missing"));
    EXPECT_EQ(5, keys.m_nShortcutCount);
}

TEST_F(HotKeyTest, TheEditTakesCombinationsFromKeyMessagesAndApplyKeepsTheRowsInUse)
{
    // With only the rack's record stored, it holds slot 0 and edit 30001 has no record yet, so the
    // combination captured there lands in slot 1.
    StoreShortcuts({kRackKeys});
    Start();
    SHotKeyRecord taken = {};
    uitest::ModalScript script;
    // Posted keys are handled later, so each step waits for the text or record that the previous
    // step's keys produce before it posts more.
    script.When("the box is up", [] { return BoxWindow() != NULL; }, [] { PostKeyMessage(Edit(30001), WM_KEYDOWN, VK_CONTROL); })
        .When("Ctrl+", [] { return EditShows(30001, L"Ctrl+"); }, [] { PostKeyMessage(Edit(30001), WM_KEYDOWN, VK_SHIFT); })
        .When("Ctrl+Shift+", [] { return EditShows(30001, L"Ctrl+Shift+"); },
              [] { PostKeyMessage(Edit(30001), WM_KEYDOWN, 'F'); })
        .When("Ctrl+Shift+F", [] { return EditShows(30001, L"Ctrl+Shift+F"); },
              [&] {
                  // The rack's record stays first; the new one took the first free slot.
                  taken = BoxObject()->Working().m_ShortcutKeys[1];
                  // The releases after a complete combination change nothing.
                  for (UINT vk : {UINT('F'), UINT(VK_SHIFT), UINT(VK_CONTROL)})
                      PostKeyMessage(Edit(30001), WM_KEYUP, vk);
                  // Alt is pressed before Shift, yet the edit is expected to show "Shift+Alt+":
                  // the text has a fixed order, not the order of the presses.
                  PostKeyMessage(Edit(30002), WM_KEYDOWN, VK_MENU);
                  PostKeyMessage(Edit(30002), WM_KEYDOWN, VK_SHIFT);
              })
        .When("Shift+Alt+", [] { return EditShows(30002, L"Shift+Alt+"); },
              [] {
                  EXPECT_TRUE(EditShows(30001, L"Ctrl+Shift+F")) << "the releases left the taken combination";
                  // While no final key has come, a release does count: letting Alt go shortens
                  // "Shift+Alt+" to "Shift+".
                  PostKeyMessage(Edit(30002), WM_KEYUP, VK_MENU);
              })
        .When("Alt let go", [] { return EditShows(30002, L"Shift+"); },
              [] {
                  PostKeyMessage(Edit(30002), WM_KEYUP, VK_SHIFT);
                  PostKeyMessage(Edit(30002), WM_KEYDOWN, VK_BACK);
                  PostKeyMessage(Edit(30002), WM_KEYUP, VK_BACK);
              })
        .When("Backspace emptied the rack row", [] { return EditShows(30002, L""); }, [] {})
        .When("its record lost its keys", [] { return BoxObject()->Working().m_ShortcutKeys[0].wKey == 0; },
              [] {
                  // F1 clears only the text of this row, unlike Backspace, which also sets the
                  // record's wKey to 0. Apply below therefore keeps Ctrl+Shift+F.
                  PostKeyMessage(Edit(30001), WM_KEYDOWN, VK_F1);
                  PostKeyMessage(Edit(30001), WM_KEYUP, VK_F1);
              })
        .When("F1 emptied the default row", [] { return EditShows(30001, L""); },
              [] { uitest::PostButtonClick(BoxWindow(), CHotKeyDlg::IDC_HK_APPLY); })
        .When("applied", [&] { return Dlg()->m_HotKeys.m_nShortcutCount == 1; },
              [] { uitest::PostButtonClick(BoxWindow(), CHotKeyDlg::IDC_HK_CANCEL); });
    RunBox(script);
    EXPECT_EQ(0x0F, taken.fVirt);
    EXPECT_EQ(0x46, taken.wKey);
    EXPECT_EQ(1118, taken.wCmd);
    const SHotKeyRecord expected = {0x0F, 0, 0x46, 1118};
    EXPECT_TRUE(SameKeys(expected, Dlg()->m_HotKeys.m_ShortcutKeys[0])) << "F1 left the row's record, Apply dropped the emptied one";
    // Apply moves the surviving record from slot 1 to slot 0, and the file must agree with the
    // dialog; the later Cancel does not undo it.
    CHotKeySettings stored;
    ASSERT_TRUE(stored.Load(m_strIni));
    ASSERT_EQ(1, stored.m_nShortcutCount);
    EXPECT_TRUE(SameKeys(expected, stored.m_ShortcutKeys[0]));
}

TEST_F(HotKeyTest, ACombinationOfAnotherRowIsRefusedAndTheEditShowsItsOwnAgain)
{
    Start();  // the program folder's defaults: three shortcuts, four global hot keys
    ASSERT_EQ(3, Dlg()->m_HotKeys.m_nShortcutCount);
    ASSERT_EQ(4, Dlg()->m_HotKeys.m_nGlobalHotKeyCount);
    struct Case
    {
        const char* name;
        UINT vk;
        const SHotKeyRecord* pOwner;
    };
    const SHotKeyRecord upKeys = {0x0F, 0, VK_UP, 1600};
    // The first case collides with a global hot key although the global rows are disabled, so
    // those combinations still count as taken.
    const Case cases[] = {{"a global hot key's", VK_UP, &upKeys}, {"the other shortcut's", 'V', &kRackKeys}};
    // Both rounds use the same running panel, so the second one also starts from what the first
    // refusal and Cancel left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring boxText;
        std::wstring restored;
        bool bGlobalRowsOff = false;
        uitest::ModalScript script;
        script.When("the box is up", [] { return BoxWindow() != NULL && EditShows(30001, CHotKeySettings::Format(kResetKeys)); },
                    [&] {
                        bGlobalRowsOff = !::IsWindowEnabled(Edit(30004)) && !::IsWindowEnabled(Edit(30007)) &&
                                         !::IsWindowEnabled(::GetDlgItem(BoxWindow(), CHotKeyDlg::IDC_ENABLE_HOTKEY));
                        EXPECT_TRUE(uitest::SaveScreenshot(BoxWindow(), L"Strovane-hotkey"));
                        for (UINT vk : {static_cast<UINT>(VK_CONTROL), static_cast<UINT>(VK_SHIFT), c.vk})
                            PostKeyMessage(Edit(30001), WM_KEYDOWN, vk);
                    })
            .When("refused", [] { return uitest::FindTopLevel(NULL, L"提示") != NULL; },
                  [&] {
                      HWND hBox = uitest::FindTopLevel(NULL, L"提示");
                      // The text is read before OK is posted, since the window is gone afterwards.
                      boxText = BoxText(hBox);
                      uitest::PostButtonClick(hBox, IDOK);
                  })
            .When("the box went", [] { return uitest::FindTopLevel(NULL, L"提示") == NULL; },
                  [&] {
                      // Has to be read after the message closed and before Cancel, which takes the
                      // edit away.
                      restored = TextOf(Edit(30001));
                      uitest::PostButtonClick(BoxWindow(), CHotKeyDlg::IDC_HK_CANCEL);
                  });
        RunBox(script);
        EXPECT_TRUE(bGlobalRowsOff) << "no global hot keys here: their rows are disabled";
        EXPECT_EQ(L"\"" + std::wstring(CHotKeySettings::Format(*c.pOwner)) + L"\"快捷键已经存在！", boxText);
        EXPECT_EQ(std::wstring(CHotKeySettings::Format(kResetKeys)), restored);
        EXPECT_TRUE(SameKeys(kResetKeys, *Dlg()->m_HotKeys.Find(false, 1118)));
    }
    // Nothing took the global combinations while the box was open or after it.
    EXPECT_TRUE(::RegisterHotKey(NULL, 0x3001, MOD_CONTROL | MOD_SHIFT, VK_UP));
    ::UnregisterHotKey(NULL, 0x3001);
}

TEST_F(HotKeyTest, DefaultsAndOkStoreThreeShortcutsAndFourGlobalHotKeys)
{
    // Stores empty lists, so the three shortcuts and four global hot keys found later can only
    // come from the defaults button.
    StoreShortcuts({});
    Start();
    uitest::ModalScript script;
    script.When("the box is up", [] { return BoxWindow() != NULL; },
                [] { uitest::PostButtonClick(BoxWindow(), CHotKeyDlg::IDC_HK_DEFAULTS); })
        .When("the defaults show", [] { return EditShows(30002, CHotKeySettings::Format(kRackKeys)); },
              [] { uitest::PostButtonClick(BoxWindow(), CHotKeyDlg::IDC_HK_OK); });
    RunBox(script);
    CHotKeySettings stored;
    ASSERT_TRUE(stored.Load(m_strIni));
    ASSERT_EQ(3, stored.m_nShortcutCount);
    // The stored order is by command, which puts the reset shortcut (1118) at index 1.
    const UINT shortcuts[] = {1061, 1118, 1300};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shortcuts[i], stored.m_ShortcutKeys[i].wCmd);
    EXPECT_TRUE(SameKeys(kResetKeys, stored.m_ShortcutKeys[1]));
    ASSERT_EQ(4, stored.m_nGlobalHotKeyCount);
    // The global hot keys run from command 1600 to 1603, each with Ctrl+Shift; the last is Page
    // Down (VK_NEXT).
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(1600u + i, stored.m_GlobalHotKeys[i].wCmd);
        EXPECT_EQ(0x0F, stored.m_GlobalHotKeys[i].fVirt);
    }
    EXPECT_EQ(VK_NEXT, stored.m_GlobalHotKeys[3].wKey);
    EXPECT_TRUE(stored.m_bEnableHotKey);
    EXPECT_NE(nullptr, Dlg()->GetAccelerators()) << "OK made the shortcuts' table";
}

TEST_F(HotKeyTest, StoredShortcutsSwitchTheCardFromTheStart)
{
    // The card is plugged in before the panel starts, so that the panel finds and opens it on its
    // own.
    const int card = m_Sim.AddCard();
    ASSERT_GE(card, 0);
    Start();  // the program folder's defaults
    ASSERT_TRUE(Dlg()->IsHidOpen());
    ASSERT_NE(nullptr, Dlg()->GetAccelerators());
    struct Case
    {
        UINT vk;
        int nCardMode;
    };
    // The modes alternate 1, 0, 1, so a shortcut that did nothing would leave the previous mode
    // and fail the next check.
    const Case cases[] = {{'V', 1}, {'D', 0}, {'V', 1}};
    // Stays in force to the end of the test, so the steps below post only the letter.
    CHeldModifiers held({VK_CONTROL, VK_SHIFT});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<char>(c.vk));
        // Taken before the key is posted. The wait asks for more than this count, not exactly one
        // more, as a request may be repeated.
        const int commands = m_Sim.CountRequests(card, kModeCommand);
        // The page that has the keys passes them on to the main dialog.
        PostKeyMessage(Dlg()->m_dlgBufferSet.GetSafeHwnd(), WM_KEYDOWN, c.vk);
        PostKeyMessage(Dlg()->m_dlgBufferSet.GetSafeHwnd(), WM_KEYUP, c.vk);
        ASSERT_TRUE(uitest::WaitFor([&] { return m_Sim.CountRequests(card, kModeCommand) > commands; }));
        EXPECT_TRUE(uitest::WaitFor([&] { return Dlg()->m_dlgMixerCtl.GetMixMode() == c.nCardMode; }));
        EXPECT_EQ(c.nCardMode, m_Sim.GetStatus(card).nRackVst);
    }
    // A switch to the rack routing that the card refuses leaves the mix mode as it was.
    m_Sim.AddFault(card, SimFault::Refuse, -1, kModeCommand);
    // The last case left mode 1, the very mode 'V' asks for; starting from 0 makes a wrongly
    // accepted switch visible.
    Dlg()->m_dlgMixerCtl.SetMixMode(0);
    const int commands = m_Sim.CountRequests(card, kModeCommand);
    PostKeyMessage(Dlg()->m_dlgBufferSet.GetSafeHwnd(), WM_KEYDOWN, 'V');
    PostKeyMessage(Dlg()->m_dlgBufferSet.GetSafeHwnd(), WM_KEYUP, 'V');
    ASSERT_TRUE(uitest::WaitFor([&] { return m_Sim.CountRequests(card, kModeCommand) > commands; }));
    // The first refused request has arrived by now, but the panel may still be busy with it; the
    // mode is checked only once no messages are pending, so that a late change is not missed.
    ASSERT_TRUE(uitest::WaitFor([] { return uitest::PumpPending() == 0; }));
    EXPECT_EQ(0, Dlg()->m_dlgMixerCtl.GetMixMode());
    m_Sim.ClearFaults(card);
}

// The ASIO settings and channel dialogs on a real engine 0 and the simulated ASIO driver, with a
// simulated card for the card makers' driver rule: opened over a host window as the VST view
// opens them, and driven by clicks and list choices as the user drives them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <SimAsioConfig.h>
#include <Sonafer.h>
#include <SonaferDealEntry.h>

#include "DeviceLinkFixture.h"
#include "DialogRig.h"
#include "UIASIOInOutDlg.h"
#include "UIASIOSettingDlg.h"
#include "support/RecordingNotify.h"
#include "support/SimAsio.h"

namespace {

const std::wstring kDriver = L"QX47 ASIO Driver";
const std::wstring kDriverKey = L"SOFTWARE\\ASIO\\QX47 ASIO Driver";

// Gives each test a dialog rig, a simulated driver, a recorder of the engine's notifications and a
// fresh engine with no driver loaded. A test that needs a running driver calls LoadDriver itself.
class AsioDialogTest : public DeviceLinkTest
{
protected:
    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        m_rig = std::make_unique<CDialogRig>();
        NewEngine();
    }
    void NewEngine()
    {
        // The old engine is destroyed first; assigning straight away would build the new one while
        // the old still existed.
        m_engine.reset();
        m_engine = std::make_unique<SonaferDealEntry>(nullptr, 0);
        m_engine->SetAsioNotifyObj(&m_notify);
    }
    void TearDown() override
    {
        // The engine goes before the rig and the base fixture, the reverse of SetUp. The recorder
        // it reports to is a member, so it is still there.
        m_engine.reset();
        m_rig.reset();
        DeviceLinkTest::TearDown();
    }

    bool LoadDriver()
    {
        // A writable array, as the name is passed on as plain characters and not as the wide
        // kDriver.
        char szName[] = "QX47 ASIO Driver";
        if (!m_engine->LoadAsioDriver(szName, 0.0f, 0))
            return false;
        m_engine->StartAsio();
        m_engine->StartEffect(1);
        // Drops what was recorded during the load, so a later Take returns only what the test
        // itself caused.
        m_notify.Take();
        return true;
    }

    // Runs the settings dialog; once it is up, act runs and then OK ends it.
    void RunSettings(CUIASIOSettingDlg& dlg, const std::function<void(HWND)>& act, const char* shot = nullptr)
    {
        const std::wstring title = Text(347);
        uitest::ModalScript script;
        // The window does not exist yet when this is queued, so the script waits for it by its
        // title before act gets the handle.
        script.When("the settings are up", [&] { return CDialogRig::Window(title) != NULL; },
                    [&] { act(CDialogRig::Window(title)); });
        if (shot)
            script.Then("picture", [&] { uitest::SaveScreenshot(CDialogRig::Window(title), L"Veltaphon-asio"); });
        script.Then("OK", [&] { CDialogRig::Click(CDialogRig::Window(title), CUIASIOSettingDlg::IDC_OK); });
        // ShowModal blocks until the dialog ends, so the script must be started before it and does
        // its steps while the dialog is running.
        script.Start();
        EXPECT_EQ(IDOK, dlg.ShowModal(CWnd::FromHandle(m_rig->Main().Hwnd())));
        // Checks that the script got through its steps; a dialog that merely closed with IDOK
        // would not prove that.
        EXPECT_TRUE(script.Finished()) << script.Failure();
    }

    static HWND DriverList(HWND hDlg) { return uitest::FindDescendant(hDlg, CUIASIOSettingDlg::IDC_DRIVER_LIST); }
    static HWND RateList(HWND hDlg) { return uitest::FindDescendant(hDlg, CUIASIOSettingDlg::IDC_RATE_LIST); }
    static int DriverItem(HWND hDlg)
    {
        // If the driver is not listed, the result is the number of items, which is one past the
        // last valid index.
        const std::vector<std::wstring> items = CDialogRig::ComboItems(DriverList(hDlg));
        return int(std::find(items.begin(), items.end(), kDriver) - items.begin());
    }

    // Members are destroyed in reverse order, so the engine, declared last, would still go before
    // the recorder and the simulated driver.
    CSimDriver m_sim;
    CRecordingNotify m_notify;
    std::unique_ptr<CDialogRig> m_rig;
    std::unique_ptr<SonaferDealEntry> m_engine;
};

} // namespace

TEST(AsioSettingTexts, LabelsShowWhatTheDriverReports)
{
    CDialogRig rig;
    const std::wstring ch = Text(409), buf = Text(412), rate = Text(408),
                       lat = Text(414);
    // Latency is buffer over rate: 256 / 48000 is 5.33 ms, shown as 5.3, and 64 / 44100 is 1.45
    // ms, shown as 1.5. The rows with zeros expect the bare label: channels need both counts above
    // zero, and latency needs both buffer and rate.
    const struct {
        long inputs, outputs;
        int buffer, rate;
        std::wstring channels, bufferText, rateText, latency;
    } cases[] = {
        {2, 2, 256, 48000, ch + L"2" + std::wstring(Text(410)) + L"  2" + std::wstring(Text(411)),
         buf + L"256" + std::wstring(Text(413)), rate + L"48000Hz", lat + L"5.3ms"},
        {8, 4, 64, 44100, ch + L"8" + std::wstring(Text(410)) + L"  4" + std::wstring(Text(411)),
         buf + L"64" + std::wstring(Text(413)), rate + L"44100Hz", lat + L"1.5ms"},
        {0, 2, 0, 0, ch, buf, rate, lat},
        {2, 0, 2048, 0, ch, buf + L"2048" + std::wstring(Text(413)), rate, lat},
        {2, 2, 0, 96000, ch + L"2" + std::wstring(Text(410)) + L"  2" + std::wstring(Text(411)), buf, rate + L"96000Hz", lat},
    };
    for (const auto& c : cases) {
        // Names the failing row by its inputs, outputs, buffer and rate.
        SCOPED_TRACE(testing::Message() << c.inputs << "/" << c.outputs << " " << c.buffer << " @ " << c.rate);
        EXPECT_EQ(c.channels, LPCWSTR(CUIASIOSettingDlg::ChannelsText(c.inputs, c.outputs)));
        EXPECT_EQ(c.bufferText, LPCWSTR(CUIASIOSettingDlg::BufferText(c.buffer)));
        EXPECT_EQ(c.rateText, LPCWSTR(CUIASIOSettingDlg::RateText(c.rate)));
        EXPECT_EQ(c.latency, LPCWSTR(CUIASIOSettingDlg::LatencyText(c.buffer, c.rate)));
    }
}

// A new user opens the settings with no driver, picks the card's driver, and sees only the rates
// it takes, in order, with what it runs with; picking it again reloads nothing; "none" unloads.
TEST_F(AsioDialogTest, ChoosingTheDriverLoadsItAndShowsItsRatesAndFigures)
{
    // Together with the 48000 rate this buffer gives the 5.3ms expected below.
    m_sim.Set(qx47sim::kValPreferredBufferSize, 256);
    CUIASIOSettingDlg dlg(m_engine.get(), m_pManager);
    // Filled while the dialog is up and checked afterwards, because the list windows are gone once
    // it closes.
    std::vector<std::wstring> drivers, rates;
    std::vector<std::string> again, none;
    RunSettings(dlg, [&](HWND h) {
        drivers = CDialogRig::ComboItems(DriverList(h));
        // A combo box reports -1 when nothing is selected.
        EXPECT_EQ(-1, CDialogRig::ComboSel(DriverList(h)));
        EXPECT_TRUE(CDialogRig::ComboItems(RateList(h)).empty());
        EXPECT_EQ(std::wstring(Text(416)), LPCWSTR(dlg.GetInfoText(CUIASIOSettingDlg::INFO_STATE)));
        // Choosing the item is all the test does to load the driver; the rates and figures must
        // follow from it.
        CDialogRig::Choose(DriverList(h), DriverItem(h));
        rates = CDialogRig::ComboItems(RateList(h));
        EXPECT_EQ(L"48000", CDialogRig::ComboText(RateList(h), CDialogRig::ComboSel(RateList(h))));
    }, "shot");
    ASSERT_FALSE(drivers.empty());
    // The entry for no driver comes first, which is why the second dialog below chooses item 0 to
    // unload.
    EXPECT_EQ(std::wstring(Text(533)), drivers[0]);
    EXPECT_NE(drivers.end(), std::find(drivers.begin(), drivers.end(), kDriver));
    // Comparing the whole list checks the order and also that no other rate is offered.
    EXPECT_EQ((std::vector<std::wstring>{L"44100", L"48000"}), rates);
    EXPECT_EQ(1, m_engine->IsAsioLoaded());
    EXPECT_EQ(1, m_engine->IsAsioStarted());
    // The info texts are read from the dialog object, so they can be checked after its window has
    // closed.
    EXPECT_EQ(std::wstring(Text(414)) + L"5.3ms", LPCWSTR(dlg.GetInfoText(CUIASIOSettingDlg::INFO_LATENCY)));
    EXPECT_EQ(std::wstring(Text(415)), LPCWSTR(dlg.GetInfoText(CUIASIOSettingDlg::INFO_STATE)));
    EXPECT_EQ(std::wstring(Text(408)) + L"48000Hz", LPCWSTR(dlg.GetInfoText(CUIASIOSettingDlg::INFO_RATE)));
    // Closed, the dialog is no longer the window the engine tells of its ASIO changes.
    EXPECT_EQ(nullptr, m_engine->m_hNotifyWnd);

    // Empties the record of the first load, so that what is taken below comes from the second
    // dialog alone.
    m_notify.Take();
    CUIASIOSettingDlg second(m_engine.get(), m_pManager);
    RunSettings(second, [&](HWND h) {
        // A new dialog over an engine that already has a driver must open with that driver
        // selected.
        EXPECT_EQ(kDriver, CDialogRig::ComboText(DriverList(h), CDialogRig::ComboSel(DriverList(h))));
        CDialogRig::Choose(DriverList(h), DriverItem(h));
        // Taken between the two choices, so this holds the effect of picking the same driver and
        // none holds that of unloading it.
        again = m_notify.Take();
        CDialogRig::Choose(DriverList(h), 0);
        none = m_notify.Take();
        EXPECT_EQ(-1, CDialogRig::ComboSel(DriverList(h)));
        EXPECT_EQ(-1, CDialogRig::ComboSel(RateList(h)));
    });
    // The text after the check is evaluated only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(again.empty()) << again.front();
    EXPECT_NE(none.end(), std::find(none.begin(), none.end(), "DriverUnloaded"));
    EXPECT_EQ(0, m_engine->IsAsioLoaded());
    // With the driver gone, the channel line falls back to its bare label without counts.
    EXPECT_EQ(std::wstring(Text(409)), LPCWSTR(second.GetInfoText(CUIASIOSettingDlg::INFO_CHANNELS)));
    EXPECT_EQ(std::wstring(Text(416)), LPCWSTR(second.GetInfoText(CUIASIOSettingDlg::INFO_STATE)));
}

// The engine's ASIO message (30005) refreshes the open dialog.
TEST_F(AsioDialogTest, TheEnginesAsioMessageRefreshesTheFigures)
{
    ASSERT_TRUE(LoadDriver());
    CUIASIOSettingDlg dlg(m_engine.get(), m_pManager);
    std::wstring before;
    const std::wstring title = Text(347);
    uitest::ModalScript script;
    script.When("up", [&] { return CDialogRig::Window(title) != NULL; }, [&] {
        // Read before the engine is stopped, to show that the state text really changed and did
        // not start out as the one awaited below.
        before = LPCWSTR(dlg.GetInfoText(CUIASIOSettingDlg::INFO_STATE));
        m_engine->StopEffect();
        m_engine->StopAsio();   // the engine posts 30005 to the dialog
    });
    // The message is posted, so it is handled only after the step above returns to the message
    // loop. The script therefore waits for the new text instead of reading it at once.
    script.When("refreshed", [&] { return dlg.GetInfoText(CUIASIOSettingDlg::INFO_STATE) == Text(416); },
                [&] { CDialogRig::Click(CDialogRig::Window(title), CUIASIOSettingDlg::IDC_OK); });
    script.Start();
    EXPECT_EQ(IDOK, dlg.ShowModal(CWnd::FromHandle(m_rig->Main().Hwnd())));
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_EQ(std::wstring(Text(415)), before);
}

// A driver that fails to load leaves both lists empty-handed; applying without a rate or with a
// driver that then fails shows why.
TEST_F(AsioDialogTest, FailuresClearTheListsAndAreReported)
{
    CUIASIOSettingDlg failing(m_engine.get(), m_pManager);
    // Set before the driver is chosen, so that the load started by the choice fails.
    m_sim.Set(qx47sim::kValRefuseInit, 1);
    RunSettings(failing, [&](HWND h) {
        CDialogRig::Choose(DriverList(h), DriverItem(h));
        EXPECT_EQ(-1, CDialogRig::ComboSel(DriverList(h)));
        EXPECT_EQ(-1, CDialogRig::ComboSel(RateList(h)));
    });
    EXPECT_EQ(0, m_engine->IsAsioLoaded());

    // The refusal is lifted again, as the cases below start from a driver that loaded properly.
    m_sim.Set(qx47sim::kValRefuseInit, 0);
    ASSERT_TRUE(LoadDriver());
    const struct {
        const char* name;
        bool clearRate;
        int refuse;
        // In the first case the rate is cleared and the driver would load; in the second the rate
        // stays and the driver refuses. Each must bring its own message text.
        int text;
    } cases[] = {{"no rate chosen", true, 0, 407}, {"the driver refuses", false, 1, 286}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set after LoadDriver has succeeded, so the refusal meets only the load that applying
        // brings about.
        m_sim.Set(qx47sim::kValRefuseInit, c.refuse);
        CUIASIOSettingDlg dlg(m_engine.get(), m_pManager);
        const std::wstring title = Text(347);
        uitest::ModalScript script;
        script.When("up", [&] { return CDialogRig::Window(title) != NULL; }, [&] {
            const HWND h = CDialogRig::Window(title);
            // CB_SETCURSEL does not notify the parent window, so the dialog finds the missing rate
            // only when it applies.
            if (c.clearRate)
                SendMessageW(RateList(h), CB_SETCURSEL, WPARAM(-1), 0);
            CDialogRig::Click(h, CUIASIOSettingDlg::IDC_APPLY);
        });
        // Waits for the message with the expected text; the step itself does nothing, and the
        // answer that follows closes the box.
        script.When("the message", [&] { return CDialogRig::MessageShown(Text(1), Text(c.text)); },
                    [] {});
        script.Answer(Text(1), IDOK);
        // The settings are still open after the message has been answered, so they need their own
        // OK.
        script.Then("OK", [&] { CDialogRig::Click(CDialogRig::Window(title), CUIASIOSettingDlg::IDC_OK); });
        script.Start();
        dlg.ShowModal(CWnd::FromHandle(m_rig->Main().Hwnd()));
        EXPECT_TRUE(script.Finished()) << script.Failure();
    }
}

// With the card makers' own driver the card's rate stays in force whatever rate is chosen;
// another driver takes the chosen one.
TEST_F(AsioDialogTest, TheMakersDriverKeepsTheCardsRate)
{
    const int card = AddCard();
    ASSERT_GE(card, 0);
    ASSERT_TRUE(m_pManager->ConnectDevice(DetectedOf(card), 1));
    // The card's rate differs from the 48000 chosen below, so the result shows which of the two
    // won.
    m_pSim->SetDriverSampleRate(44100);
    CSavedRegValue savedClsid(HKEY_LOCAL_MACHINE, kDriverKey.c_str(), L"clsid");
    const std::wstring makersKey = std::wstring(L"SOFTWARE\\Classes\\CLSID\\") + qx47sim::kMakersAsioClsidText;
    const std::wstring server = CDialogRig::ProgramFolder() + L"\\" + qx47sim::kSimAsioDllName;
    // The destructor removes the key at the end of the test, also when a failed ASSERT returns
    // early.
    struct RemoveKey {
        std::wstring key;
        ~RemoveKey() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.c_str()); }
    } removeServer{makersKey};
    // Registers the simulated driver's DLL under the makers' class id too. Both cases thus run the
    // same driver code and differ only in the class id.
    CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, (makersKey + L"\\InprocServer32").c_str(), nullptr, server.c_str());
    CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, (makersKey + L"\\InprocServer32").c_str(), L"ThreadingModel", L"Apartment");

    // The user's choice is 48000 in both cases: the makers' class id must leave the engine at
    // 44100, the other must take it to 48000.
    const struct {
        const char* name;
        const wchar_t* clsid;
        int rate;
    } cases[] = {{"the makers' driver", qx47sim::kMakersAsioClsidText, 44100},
                 {"another driver", qx47sim::kSimAsioClsidText, 48000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, kDriverKey.c_str(), L"clsid", c.clsid);
        NewEngine();   // the engine reads the drivers' class ids when it is made
        // The driver starts at 44100, so an engine rate of 48000 can only come from the choice in
        // the dialog.
        m_sim.Set(qx47sim::kValSampleRate, 44100);
        ASSERT_TRUE(LoadDriver());
        // Confirms the starting rate; without it the first case could not tell a rate that was
        // kept from one that was set.
        ASSERT_EQ(44100, m_engine->GetSampleRate());
        CUIASIOSettingDlg dlg(m_engine.get(), m_pManager);
        RunSettings(dlg, [&](HWND h) {
            const std::vector<std::wstring> rates = CDialogRig::ComboItems(RateList(h));
            CDialogRig::Choose(RateList(h), int(std::find(rates.begin(), rates.end(), L"48000") - rates.begin()));
        });
        EXPECT_EQ(c.rate, m_engine->GetSampleRate());
        // Undoes LoadDriver in reverse order, so the next pass can change the class id and make
        // its engine with nothing running.
        m_engine->StopEffect();
        m_engine->StopAsio();
        m_engine->UnloadAsioDriver();
    }
}

// The channel dialog names the node's channels, sixteen rows at most, and leaves rows without a
// name at their placeholder.
TEST_F(AsioDialogTest, ChannelDialogListsTheNodesNames)
{
    // Twenty inputs are more than the dialog has rows, and no outputs leaves the output node
    // without names.
    m_sim.Set(qx47sim::kValInputs, 20);
    m_sim.Set(qx47sim::kValOutputs, 0);
    ASSERT_TRUE(LoadDriver());
    CSmpEffect* pInput = m_engine->m_pPlugInList->GetPlugInByID(CUIASIOInOutDlg::INPUT_NODE);
    ASSERT_NE(nullptr, pInput);
    // Shows that the engine really holds all twenty names, so any cut in the list is made by the
    // dialog.
    ASSERT_EQ(20, pInput->m_InAsioChaNameList.GetCount());
    // One dialog class serves both nodes; the node decides the title and whether names or
    // placeholders are expected.
    const struct {
        int node;
        int title;
        bool named;
        const wchar_t* shot;
    } cases[] = {{CUIASIOInOutDlg::INPUT_NODE, 421, true, L"Veltaphon-asio-io"},
                 {CUIASIOInOutDlg::OUTPUT_NODE, 422, false, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        CUIASIOInOutDlg dlg(m_engine.get(), c.node);
        const std::wstring title = Text(c.title);
        uitest::ModalScript script;
        // The picture and the close share one step, since the row texts are read from the dialog
        // object afterwards.
        script.When("up", [&] { return CDialogRig::Window(title) != NULL; }, [&] {
            if (c.shot)
                uitest::SaveScreenshot(CDialogRig::Window(title), c.shot);
            CDialogRig::Click(CDialogRig::Window(title), UIID_CLOSE);
        });
        script.Start();
        dlg.ShowModal(CWnd::FromHandle(m_rig->Main().Hwnd()));
        EXPECT_TRUE(script.Finished()) << script.Failure();
        for (int r = 0; r < CUIASIOInOutDlg::ROWS; ++r) {
            SCOPED_TRACE(r);
            // The engine keeps the names as ANSI text, so they are converted with the system code
            // page before comparing. The row index stays below the twenty names checked above.
            const std::wstring expected = c.named ? std::wstring(CA2W(pInput->m_InAsioChaNameList.GetAt(r).szName, CP_ACP))
                                                  : Text(423);
            EXPECT_EQ(expected, LPCWSTR(dlg.GetRowText(r)));
        }
    }
}

// The device information page of the settings dialog that 22926 opens over the running rack, on
// the simulated card: whether the dialog offers it at all, and what it shows of the card's own
// answers (the connection's information record), also once the card has gone.
#include <CardSim.h>
#include <DeviceManager.h>
#include <commctrl.h>
#include <uitest/UiTest.h>

#include <cstring>
#include <functional>
#include <map>
#include <thread>

#include "CSettingsDialog.h"
#include "SettingsResource.h"

#include "RackFrameRig.h"

namespace {

// The page's value statics, top to bottom.
enum : int { VALUE_NAME = 1168, VALUE_DATE = 1154, VALUE_HARDWARE = 1158, VALUE_FIRMWARE = 1156, VALUE_PROTOCOL = 1160,
             VALUE_DSP = 1152, VALUE_MODEL = 1162, VALUE_SERIAL = 1166 };
const int kValues[] = {VALUE_NAME,  VALUE_DATE, VALUE_HARDWARE, VALUE_FIRMWARE,
                       VALUE_PROTOCOL, VALUE_DSP, VALUE_MODEL, VALUE_SERIAL};

std::wstring TextOf(HWND hWnd)
{
    wchar_t szText[256] = {};
    GetWindowTextW(hWnd, szText, 256);
    return szText;
}

// What the dialog showed: its top-level pages' captions and, when it had one, the device page's
// values by static.
struct SShown
{
    std::vector<std::wstring> captions;
    std::map<int, std::wstring> values;
};

class MainFrmDevicePageTest : public RackFrameRig
{
protected:
    // Starts the frame on the rig's card telling what `config` gives.
    bool StartOn(const SimCardConfig& config)
    {
        m_pSim->UpdateInformation(0, config);
        return Start() && Devices()->IsConnectDevice();
    }
    CDeviceManager* Devices() const { return m_pApp->m_pDeviceManager; }

    // Runs 22926; on the dialog, `before` runs first; then the device page is selected (when the
    // tree has it), read and the dialog cancelled.
    SShown OpenSettings(const wchar_t* pszShot = NULL, std::function<void()> before = [] {})
    {
        SShown shown;
        HWND hDlg = NULL;
        CDialog* pPage = NULL;
        uitest::ModalScript script;
        script.When("the settings dialog", [&] { return (hDlg = uitest::FindTopLevel(L"#32770", Text(455))) != NULL; },
                    [&] {
                        before();
                        const HWND hTree = GetDlgItem(hDlg, IDC_SETTINGS_TREE);
                        for (HTREEITEM h = TreeView_GetRoot(hTree); h; h = TreeView_GetNextSibling(hTree, h)) {
                            TVITEMW item = {TVIF_PARAM, h};
                            TreeView_GetItem(hTree, &item);
                            const _PageInfo* pInfo = reinterpret_cast<const _PageInfo*>(item.lParam);
                            shown.captions.push_back(pInfo->strCaption.GetString());
                            if (pInfo->strCaption == Text(477)) {
                                pPage = pInfo->pPage;
                                TreeView_SelectItem(hTree, h);
                            }
                        }
                    })
            .When("the device page, if offered", [&] { return pPage == NULL || (pPage->m_hWnd && pPage->IsWindowVisible()); },
                  [&] {
                      if (pPage != NULL) {
                          for (int nID : kValues)
                              shown.values[nID] = TextOf(::GetDlgItem(pPage->m_hWnd, nID));
                          if (pszShot) {
                              EXPECT_TRUE(uitest::SaveScreenshot(hDlg, pszShot));
                          }
                      }
                      uitest::PostButtonClick(hDlg, IDCANCEL);
                  });
        script.Start();
        Command(CMainFrmDlg::ID_SETTINGS);
        EXPECT_TRUE(script.Finished()) << script.Failure();
        return shown;
    }
};

SimCardConfig Card(uint8_t nFirmware, uint16_t wModel)
{
    SimCardConfig config;
    config.nFirmware = nFirmware;
    config.wProductModel = wModel;
    return config;
}

} // namespace

// The page is offered for a card of firmware above 0x10 or of another model than 0x0016 only,
// and never without a card; it comes last but the about page.
TEST_F(MainFrmDevicePageTest, TheDevicePageIsOfferedForNewerFirmwareOrAnotherModelOnly)
{
    const struct
    {
        const char* pszWhat;
        bool bCard;
        uint8_t nFirmware;
        uint16_t wModel;
        bool bPage;
    } cases[] = {
        {"no card", false, 0x20, 0x0015, false},
        {"firmware 0x10 of model 0x0016", true, 0x10, 0x0016, false},
        {"firmware 0x11", true, 0x11, 0x0016, true},
        {"model 0x0015", true, 0x10, 0x0015, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        m_pSim->UpdateInformation(0, Card(c.nFirmware, c.wModel));
        if (!c.bCard)
            m_pSim->Unplug(0);
        ASSERT_TRUE(Start());
        ASSERT_EQ(c.bCard, Devices()->IsConnectDevice() != 0);
        const SShown shown = OpenSettings();
        ASSERT_GE(shown.captions.size(), 2u);
        EXPECT_EQ(std::wstring(Text(454)), shown.captions.back());
        EXPECT_EQ(c.bPage, shown.captions[shown.captions.size() - 2] == Text(477));
        EXPECT_EQ(c.bPage ? 8u : 0u, shown.values.size());
        Stop();
        if (!c.bCard)
            m_pSim->Replug(0);
    }
}

// Each row as the card tells it: the date and the versions, the DSP code by its table, the
// product model in four hex digits or nothing for 0, the serial number as the card's 20 bytes give
// it, whole when it fills them. (The program connects only the QX47 of protocol type 14 and DSP
// codes 2 and 3; the page's forms of the other codes are its own test's.)
TEST_F(MainFrmDevicePageTest, ThePageShowsEachOfTheCardsAnswersInItsForm)
{
    const struct
    {
        const char* pszWhat;
        uint8_t nDspCode, nFirmware, nHardware, nProtocol;
        uint16_t wModel;
        const char* pszSerial;   // at most 20 bytes; 20 leave no terminator
        const wchar_t* pszShown[7];   // date, hardware, firmware, protocol, DSP, model, serial
    } cases[] = {
        {"the card as sold", 3, 0x11, 0x10, 0x23, 0x0016, "QX47-2014-0618-AB12C",
         {L"2014-06-18", L"v1.0", L"v1.1", L"v2.3", L"VEK502", L"0016", L"QX47-2014-0618-AB12C"}},
        {"DSP code 2, model 0", 2, 0x20, 0x21, 0x14, 0x0000, "SN-7",
         {L"2014-06-18", L"v2.1", L"v2.0", L"v1.4", L"VEK501", L"", L"SN-7"}},
        {"another model, no serial number", 3, 0x10, 0x10, 0x10, 0xA01F, "",
         {L"2014-06-18", L"v1.0", L"v1.0", L"v1.0", L"VEK502", L"a01f", L""}},
    };
    m_pSim->Unplug(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        SimCardConfig config;
        config.nDspCode = c.nDspCode;
        config.nFirmware = c.nFirmware;
        config.nHardware = c.nHardware;
        config.nProtocolVersion = c.nProtocol;
        config.wProductModel = c.wModel;
        memcpy(config.Serial, c.pszSerial, strlen(c.pszSerial));
        const int nCard = m_pSim->AddCard(config);
        ASSERT_TRUE(Start());
        ASSERT_TRUE(Devices()->IsConnectDevice());
        ASSERT_TRUE(Devices()->m_CurDevice.IsSamePath(m_pSim->GetPath(nCard)));
        SShown shown = OpenSettings(nCard == 1 ? L"Veltaphon-settings-device" : NULL);
        ASSERT_EQ(8u, shown.values.size());
        EXPECT_EQ(std::wstring(Devices()->m_CurDevice.szName).substr(0, 64), shown.values[VALUE_NAME]);
        EXPECT_FALSE(shown.values[VALUE_NAME].empty());
        const int rows[] = {VALUE_DATE, VALUE_HARDWARE, VALUE_FIRMWARE, VALUE_PROTOCOL, VALUE_DSP, VALUE_MODEL, VALUE_SERIAL};
        for (size_t i = 0; i < _countof(rows); ++i)
            EXPECT_EQ(c.pszShown[i], shown.values[rows[i]]) << rows[i];
        Stop();
        m_pSim->Unplug(nCard);
    }
}

// The card pulled out while the settings dialog is up, before its device page was first shown:
// the removal waits for the dialog (a box holds what arrives meanwhile), so the page shows the
// card the program still holds; once the dialog is closed the program's own KX view lets the card
// go, and the settings opened again offer no device page.
TEST_F(MainFrmDevicePageTest, ACardGoneWhileTheSettingsAreUpIsLetGoOnceTheyClose)
{
    m_bOwnViews = true;
    ASSERT_TRUE(StartOn(Card(0x11, 0x0016)));
    const SShown first = OpenSettings();
    ASSERT_EQ(8u, first.values.size());
    EXPECT_EQ(L"v1.1", first.values.at(VALUE_FIRMWARE));

    bool bHeldUnderTheDialog = false;
    const SShown shown = OpenSettings(NULL, [&] {
        // The system tells the windows of the removal synchronously: not from the window's thread.
        std::thread unplug([this] { m_pSim->Unplug(0); });
        EXPECT_TRUE(uitest::WaitFor([&] { return !m_pSim->IsPlugged(0); }, 20000));
        unplug.join();
        bHeldUnderTheDialog = Devices()->IsConnectDevice() != 0;
    });
    EXPECT_TRUE(bHeldUnderTheDialog) << "the removal waits for the dialog";
    ASSERT_EQ(8u, shown.values.size()) << "the page of the card still held";
    EXPECT_EQ(first.values, shown.values);
    EXPECT_TRUE(uitest::WaitFor([this] { return !Devices()->IsConnectDevice(); }, 20000)) << "let go after the dialog";
    EXPECT_EQ(0u, OpenSettings().values.size()) << "no card, no device page";
}

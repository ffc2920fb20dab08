// The control panel as a program: one panel per session (a second start shows the running one and
// leaves), "-hide", the fatal starts (no skin, no driver interface) that tell the user and end, and
// its card kept while another program of the driver kit lets go of the driver. The panels run
// against the test's card simulator through the simulated driver library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CardSim.h"
#include "DriverAPIWrap.h"
#include "PanelPages.h"
#include "PanelProcess.h"
#include "testsupport/SavedRegValue.h"
#include "testsupport/WaitFor.h"
#include "uitest/UiTest.h"

namespace {

const wchar_t kPanelClass[] = L"D52D1506C11402CE1DRIVERPANEL";
// A card's arrival settles for seconds before the panel asks the card on HID.
const DWORD kCardBoundMs = 90000;

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(NULL, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

std::wstring TextOf(HWND hWnd)
{
    wchar_t text[256] = {};
    ::GetWindowTextW(hWnd, text, 256);
    return text;
}

}  // namespace

class PanelStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_GE(m_Sim.AddCard(), 0);
        SetDriver(L"sim");
    }
    static void SetDriver(const wchar_t* pszVersion)
    {
        CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, CDriverAPIWrap::kSetupKey, L"DriverVersion", pszVersion);
        CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, CDriverAPIWrap::kSetupKey, L"InstallPath", ProgramFolder().c_str());
    }

    CSavedRegValue m_KeptVersion{HKEY_LOCAL_MACHINE, CDriverAPIWrap::kSetupKey, L"DriverVersion"};
    CSavedRegValue m_KeptPath{HKEY_LOCAL_MACHINE, CDriverAPIWrap::kSetupKey, L"InstallPath"};
    CSavedRegValue m_KeptRackMode{HKEY_CURRENT_USER, L"Software\\Mirvok QX47", L"RackMode"};
    CCardSim m_Sim;
};

TEST_F(PanelStartTest, HideAnywhereStartsThePanelHiddenAndASecondStartShowsIt)
{
    struct Case
    {
        const wchar_t* arguments;
        bool bShown;
    };
    const Case cases[] = {{L"-hide", false}, {L"-a -hide -b", false}, {L"-a", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.arguments);
        CPanelProcess first(ProgramFolder(), c.arguments);
        ASSERT_TRUE(first.Started());
        HWND hPanel = first.WaitWindow(kPanelClass, NULL);
        ASSERT_NE(nullptr, hPanel);
        // The tray icon comes last in the dialog's start; then the window is shown or hidden and
        // the program waits for input.
        NOTIFYICONDATAW nid = {sizeof(nid)};
        nid.hWnd = hPanel;
        nid.uID = 128;
        ASSERT_TRUE(WaitFor([&] { return ::Shell_NotifyIconW(NIM_MODIFY, &nid) != FALSE; }, kStartBoundMs));
        ASSERT_TRUE(first.WaitIdle());
        ASSERT_TRUE(WaitFor([&] { return (::IsWindowVisible(hPanel) != FALSE) == c.bShown; }, kStartBoundMs));

        CPanelProcess second(ProgramFolder(), L"");
        ASSERT_TRUE(second.Started());
        EXPECT_TRUE(second.WaitEnded()) << "the second panel leaves";
        EXPECT_TRUE(::IsWindowVisible(hPanel)) << "and has shown the first one";
        EXPECT_EQ(hPanel, ::FindWindowW(kPanelClass, NULL)) << "one panel only";
        EXPECT_FALSE(TextOf(hPanel).empty()) << "the panel has a caption";
        EXPECT_EQ(L"", uitest::MissingCaptionGlyphs(TextOf(hPanel))) << "letters of the caption its font cannot draw";
    }
}

// The driver kit keeps what a program holds per process: another program that opens the card,
// registers its window and event and lets go of the driver, as one that ends does, leaves the
// panel its open device, its notifications and the card's removal and arrival.
TEST_F(PanelStartTest, AnotherProgramLettingGoOfTheDriverLeavesThePanelItsCardAndNotices)
{
    CPanelProcess panel(ProgramFolder(), L"");
    ASSERT_TRUE(panel.Started());
    HWND hPanel = panel.WaitWindow(kPanelClass, NULL);
    ASSERT_NE(nullptr, hPanel);
    ASSERT_TRUE(panel.WaitIdle());
    ASSERT_TRUE(WaitFor([&] { return panelpages::ShowsCardPages(hPanel); }, kCardBoundMs));

    HWND hOther = ::CreateWindowExW(0, L"Static", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    HANDLE hEvent = ::CreateEventW(NULL, FALSE, FALSE, NULL);
    bool bHeld = false;
    {
        CDriverAPIWrap other;
        bHeld = other.Init() && other.EnumDevices() && other.HasDevice() && other.OpenDevice() &&
                other.RegisterPnpMessage(hOther) && other.SetNotifyEvent(-1, hEvent);
    }
    ::DestroyWindow(hOther);
    ::CloseHandle(hEvent);
    ASSERT_TRUE(bHeld) << "the other program's card, window and event";

    EXPECT_TRUE(m_Sim.GetDriverStatus().bDeviceOpen) << "the panel's device";
    const uint32_t nTaken = m_Sim.GetDriverStatus().nNotesTaken;
    const uint8_t data[4] = {1, 2, 3, 4};
    m_Sim.QueueDriverNotification(1, data, sizeof(data));
    EXPECT_TRUE(WaitFor([&] { return m_Sim.GetDriverStatus().nNotesTaken == nTaken + 1; }, kStartBoundMs))
        << "the panel reads the notification";
    m_Sim.Unplug(0);
    EXPECT_TRUE(WaitFor([&] { return panelpages::ShowsNoCardPage(hPanel); }, kCardBoundMs)) << "the no-device page";
    EXPECT_TRUE(uitest::SaveScreenshot(hPanel, L"Strovane-unplugged-after-another-program"));
    m_Sim.Replug(0);
    EXPECT_TRUE(WaitFor([&] { return panelpages::ShowsCardPages(hPanel); }, kCardBoundMs)) << "the card's pages again";
    EXPECT_TRUE(uitest::SaveScreenshot(hPanel, L"Strovane-replugged-after-another-program"));
}

class PanelFatalStartTest : public PanelStartTest
{
protected:
    // A program folder of its own: the program, its framework library, the simulated driver
    // library and, when asked, the skin.
    std::wstring MakeFolder(bool bSkin)
    {
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        m_strFolder = std::wstring(temp) + L"StrovaneFatalStart";
        ::CreateDirectoryW(m_strFolder.c_str(), NULL);
        std::vector<const wchar_t*> files = {L"Strovane.exe", L"QxMfc.dll", L"audiodrvapi_sim.dll", L"Config.ini"};
        if (bSkin)
            files.push_back(L"skin2.ski");
        for (const wchar_t* file : files) {
            EXPECT_TRUE(::CopyFileW((ProgramFolder() + L"\\" + file).c_str(), (m_strFolder + L"\\" + file).c_str(), FALSE));
            m_Copies.push_back(m_strFolder + L"\\" + file);
        }
        return m_strFolder;
    }
    void TearDown() override
    {
        for (const std::wstring& file : m_Copies)
            ::DeleteFileW(file.c_str());
        ::RemoveDirectoryW(m_strFolder.c_str());
    }

    std::wstring m_strFolder;
    std::vector<std::wstring> m_Copies;
};

TEST_F(PanelFatalStartTest, AMissingSkinOrDriverInterfaceIsToldAndEndsTheProgram)
{
    struct Case
    {
        const char* name;
        bool bSkin;
        const wchar_t* driver;
        const wchar_t* text;
        int nTextID;  // the plain box's text control, or -1 for the skinned box's hidden static
    };
    const Case cases[] = {
        {"no skin", false, L"sim", L"图片资源缺失，软件无法运行，建议重装软件！", 0xFFFF},
        {"no driver interface", true, L"9.9.9", L"初始化驱动API失败！", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring folder = MakeFolder(c.bSkin);
        SetDriver(c.driver);
        CPanelProcess panel(folder, L"");
        ASSERT_TRUE(panel.Started());
        HWND hBox = panel.WaitWindow(L"#32770", L"提示");
        ASSERT_NE(nullptr, hBox);
        HWND hText = c.nTextID == -1 ? ::FindWindowExW(hBox, NULL, L"Static", NULL) : ::GetDlgItem(hBox, c.nTextID);
        EXPECT_EQ(c.text, TextOf(hText));
        ::PostMessageW(hBox, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_TRUE(panel.WaitEnded()) << "the program ends";
        TearDown();
    }
}

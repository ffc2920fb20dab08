#pragma once
// The control panel started in the test's own process, as its program starts it (the application
// object's start-up and exit), against the in-process card simulator and the simulated driver
// interface library of the program folder. The driver's set-up values and the card's stored rack
// mode are put back after each test.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CardSim.h"
#include "DriverPanelApp.h"
#include "DriverPanelDlg.h"
#include "testsupport/SavedRegValue.h"

// The test program's application object, as the panel's program has one.
extern CDriverPanelApp theApp;

class PanelFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void TearDown() override;

    // Points the driver's set-up values at the simulated driver library of the program folder
    // (unless InstallDriverAs named another).
    void UseSimDriver();
    // Runs the application's start-up; the main dialog, or null when it refused to start.
    CDriverPanelDlg* StartPanel();
    void StopPanel();
    CDriverPanelDlg* Dlg() const { return PanelApp()->m_pMainDlg; }
    // Waits (pumping) until the page shows; answers whether it did.
    bool WaitForPage(int nPage, DWORD boundMs = 20000);
    // Names the driver library by version: a copy of the simulated one under that name.
    void InstallDriverAs(const wchar_t* pszVersion);
    static std::wstring ProgramFolder();
    // The user's "Config.ini" removed, so a start after FindConfigPaths reads what the test wrote
    // there (or, with nothing written, the program folder's defaults); its path.
    static CString FreshUserConfig();
    // Waits (pumping) for a visible top-level window of this process with the title.
    static HWND WaitForTopLevel(LPCWSTR pszClass, LPCWSTR pszTitle, HWND hSkip = NULL);
    // The control with the id in a visible top-level window of the calling thread, or null.
    static HWND ThreadWindowWith(int nControlID);
    // The text of the skinned box's message (its hidden static).
    static std::wstring BoxText(HWND hBox);
    // The text of a window (a control of a page, a box's hidden static).
    static std::wstring TextOf(HWND hWnd);
    // Runs the main dialog's command while a script answers the skinned boxes ("提示") in turn;
    // their texts.
    std::vector<std::wstring> RunAnswering(UINT nCommand, std::vector<int> answers);
    // Runs start while the script answers the boxes as above; the first box is photographed
    // under pszShot (when given) once it painted.
    std::vector<std::wstring> AnswerBoxes(const std::function<void()>& start, std::vector<int> answers,
                                          LPCWSTR pszShot = nullptr);
    // A click in the middle of a button, pumped till the button has taken it (uitest::ClickButton).
    static void ClickControl(HWND hControl);
    // The popup menu shown by this thread (its window exists hidden before and after), or null.
    static HWND ShownMenu();
    // Chooses the item with the id in the popup menu that is up, with the keys a user presses.
    static void ChooseMenuItem(UINT nID);
    // Opens the main menu with its caption button and chooses the item, answering the boxes that
    // follow as above; their texts.
    std::vector<std::wstring> ChooseFromMainMenu(UINT nID, std::vector<int> answers, LPCWSTR pszShot = nullptr);

    static constexpr const wchar_t* kRackModeKey = L"Software\\Mirvok QX47";

    CSavedRegValue m_KeptVersion{HKEY_LOCAL_MACHINE, CDriverAPIWrap::kSetupKey, L"DriverVersion"};
    CSavedRegValue m_KeptPath{HKEY_LOCAL_MACHINE, CDriverAPIWrap::kSetupKey, L"InstallPath"};
    CSavedRegValue m_KeptRackMode{HKEY_CURRENT_USER, kRackModeKey, L"RackMode"};
    CCardSim m_Sim;
    std::wstring m_strDriverCopy;
};

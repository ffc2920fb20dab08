#pragma once
// Fixture of the settings dialog's tests: a bare host window standing in for the main frame
// (it records what the pages ask of it, has one KX and one VST plug-in editor window and a card
// whose answers each test sets), the process's settings on a temporary folder of the test's own,
// the Run values the tests change (restored afterwards), and helpers that drive the dialog's
// windows through their controls.
#include <gtest/gtest.h>
#include <QxMfc.h>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CSettingsDialog.h"
#include "ConfigData.h"
#include "ISettingsFrame.h"
#include "support/TestFolder.h"
#include "testsupport/SavedRegValue.h"

// A window that counts the commands it receives.
class CRecordingWnd : public CWnd
{
public:
    std::vector<UINT> Commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// The card as the host frame answers for it: kinds missing from Answers fail.
struct FakeCard
{
    bool bConnected = false;
    std::wstring strName;
    std::map<uint32_t, std::vector<uint8_t>> Answers;
    std::vector<uint32_t> Asked;   // the kinds queried, in order

    void Set(uint32_t nKind, std::vector<uint8_t> bytes) { Answers[nKind] = std::move(bytes); }
};

class CTestHostFrame : public CWnd, public ISettingsFrame
{
public:
    CTestHostFrame();
    ~CTestHostFrame() override;

    HWND GetFrameWindow() override { return m_hWnd; }
    void RepaintCurrentView() override { ++nViewRepaints; }
    void ApplyToolbarSetting() override { ++nToolbarApplies; }
    void ApplyBarColors() override;
    void ApplySkinImage(LPCWSTR pszPath) override { SkinImages.push_back(pszPath); }
    std::vector<HWND> GetPluginEditorWindows(bool bVst) override;
    void BuildAcceleratorTable() override;
    void UpdateShortcutTips() override { ++nTipUpdates; }
    BOOL IsDeviceConnected() override { return Card.bConnected; }
    CString GetDeviceName() override { return Card.strName.c_str(); }
    int GetDeviceInfo(uint32_t nKind, void* pOut, int nLength) override;

    // Posts a marker behind what is queued now and pumps until the host handled it.
    bool Drain();

    int nViewRepaints = 0;
    int nToolbarApplies = 0;
    int nBarColorApplies = 0;
    int nToolBarBKSeen = 0;   // "ToolBarBK" when the bar colours were last applied
    int nTipUpdates = 0;
    // The accelerators as the frame last built them from the settings (empty while switched off).
    std::vector<ACCEL> Accelerators;
    int nAcceleratorBuilds = 0;
    std::vector<std::wstring> SkinImages;
    FakeCard Card;
    CRecordingWnd KxEditor;
    CRecordingWnd VstEditor;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int m_nMarkersPosted = 0;
    int m_nMarkersSeen = 0;
};

// The process's settings object on the test's own folders.
class CTestConfig : public CConfigData
{
public:
    CTestConfig(const std::wstring& localAppData, const std::wstring& programFolder)
        : CConfigData(localAppData.c_str(), programFolder.c_str())
    {
    }
};

class SettingsTest : public ::testing::Test
{
protected:
    SettingsTest();
    void SetUp() override;
    void TearDown() override;

    // The settings object of the process, and its file.
    static CConfigData& Config();
    std::wstring IniPath() const;
    int IniInt(LPCWSTR pszSection, LPCWSTR pszKey, int nMissing = -12345) const;
    // Replaces the settings object by one of a fresh profile (no settings file).
    void FreshProfile(const std::wstring& name);

    // The dialog with every page, modeless; the first page is shown.
    void OpenDialog();
    // Closes the dialog as its button nID (OK or Cancel) would, and waits until it is gone.
    void CloseWith(int nID);
    void ClickApply();
    // Selects the tree item of the page record nIndex and waits until its page shows.
    CDialog* ShowPage(int nIndex);
    // The record index of the page with the caption text number; -1 when absent.
    int PageIndexOf(int nCaptionText) const;
    CDialog* Page(int nIndex) const;
    HWND Item(int nPage, int nID) const;
    // Clicks a button, check box or radio of a page with the mouse, and waits until the
    // check box or radio changed or the button notified.
    void Click(int nPage, int nID);
    bool Checked(int nPage, int nID) const;
    std::wstring TextOf(int nPage, int nID) const;

    TestFolder m_Folder;
    CTestHostFrame m_Host;
    std::unique_ptr<CSettingsDialog> m_pDialog;
    std::unique_ptr<CSavedRegValue> m_pRackRun;
    std::unique_ptr<CSavedRegValue> m_pCompactRun;

private:
    CConfigData m_SavedConfig;
};

// The pages that other parts of the program provide, standing in with their templates: each
// logs the settings dialog's commands it receives as "<template>:<command>".
extern std::vector<std::string> g_PageCommands;

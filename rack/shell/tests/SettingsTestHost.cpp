/*
 * Runs the settings dialog over a fake frame and a throwaway profile, so that tests can look at
 * what the pages stored and what they asked of the frame. SetUp swaps the process's settings
 * object and removes the Run values, and TearDown puts them back. In between, a test opens the
 * dialog, drives its tree and controls through window messages and reads the host's counters.
 * Drain is the meeting point: it pumps the queue until a marker message arrives, so that work
 * posted earlier is done before a test checks its effect.
 */
#include "SettingsTestHost.h"
#include "CSettingsPage.h"
#include "Language.h"
#include "SettingConfig.h"
#include "SettingsResource.h"
#include "uitest/UiTest.h"

std::vector<std::string> g_PageCommands;

namespace
{
// Lies in the WM_APP range, which Windows leaves to applications, so no system message can be
// mistaken for the marker.
const UINT WM_TEST_MARKER = WM_APP + 77;
const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The shortcut and about pages' stand-ins.
class CLoggingPage : public CSettingsPage
{
public:
    explicit CLoggingPage(UINT nTemplate) : CSettingsPage(nTemplate), m_nTemplate(nTemplate) {}

protected:
    void OnSettingsOK() override { Log(IDOK); }
    void OnSettingsApply() override { Log(ID_SETTINGS_APPLY); }
    void OnSettingsCancel() override { Log(IDCANCEL); }

private:
    // The template id tells the two pages apart in the one shared log: for a page of template 200,
    // OK (IDOK is 1) would be logged as "200:1" and Cancel as "200:2".
    void Log(UINT nCommand) { g_PageCommands.push_back(std::to_string(m_nTemplate) + ":" + std::to_string(nCommand)); }

    UINT m_nTemplate;
};

class CShortcutStandIn : public CLoggingPage
{
    DECLARE_DYNCREATE(CShortcutStandIn)
public:
    CShortcutStandIn() : CLoggingPage(IDD_SHORTCUT_SETTING) {}
};
// Names CSettingsPage as the base although the class derives from CLoggingPage: CLoggingPage
// declares no runtime class of its own, so the macro has to name the nearest ancestor that has
// one.
IMPLEMENT_DYNCREATE(CShortcutStandIn, CSettingsPage)

class CAboutStandIn : public CLoggingPage
{
    DECLARE_DYNCREATE(CAboutStandIn)
public:
    CAboutStandIn() : CLoggingPage(IDD_ABOUT_PAGE) {}
};
IMPLEMENT_DYNCREATE(CAboutStandIn, CSettingsPage)

// Hidden: nothing of them is looked at, and under Wine a visible window takes two seconds to go.
bool CreateTopLevel(CWnd& wnd, LPCWSTR pszTitle, int x)
{
    return wnd.CreateEx(0, AfxRegisterWndClass(0), pszTitle, WS_POPUP | WS_BORDER, x, 20, 200, 120,
                        NULL, NULL) != FALSE;
}
}

BOOL CRecordingWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the command id. The high word, which holds a control's notification code or
    // marks an accelerator, is dropped, so Commands doesn't tell a menu choice from a key.
    Commands.push_back(LOWORD(wParam));
    return CWnd::OnCommand(wParam, lParam);
}

CTestHostFrame::CTestHostFrame()
{
    // The windows are 200 wide and placed 220 apart, which leaves 20 pixels between neighbours, so
    // none covers another.
    CreateTopLevel(*this, L"settings host", 0);
    CreateTopLevel(KxEditor, L"KX editor", 220);
    CreateTopLevel(VstEditor, L"VST editor", 440);
    ISettingsFrame::SetCurrent(this);
}

CTestHostFrame::~CTestHostFrame()
{
    // Withdrawn before any window goes, so that code asking for the current frame during the
    // destruction is not handed a half-destroyed host.
    ISettingsFrame::SetCurrent(NULL);
    KxEditor.DestroyWindow();
    VstEditor.DestroyWindow();
    DestroyWindow();
}

void CTestHostFrame::ApplyBarColors()
{
    ++nBarColorApplies;
    // Copied at the moment of the call, so a test can tell whether the page had stored the new
    // value before it asked for the bars to be coloured.
    nToolBarBKSeen = CSettingConfig::GetConfigData()->m_ToolBarBK;
}

std::vector<HWND> CTestHostFrame::GetPluginEditorWindows(bool bVst)
{
    return {bVst ? VstEditor.m_hWnd : KxEditor.m_hWnd};
}

int CTestHostFrame::GetDeviceInfo(uint32_t nKind, void* pOut, int nLength)
{
    // Recorded before the connection is looked at, so queries made while no card is connected show
    // up in Asked too.
    Card.Asked.push_back(nKind);
    auto it = Card.Answers.find(nKind);
    if (!Card.bConnected || it == Card.Answers.end())
        return 0;
    // The answer may differ in length from the buffer: a 4-byte answer to an 8-byte request leaves
    // the last four bytes zero, and a longer answer is cut to nLength.
    memset(pOut, 0, nLength);
    memcpy(pOut, it->second.data(), std::min<size_t>(nLength, it->second.size()));
    return 1;
}

// As the frame does: a table from the settings' records while shortcuts are switched on.
void CTestHostFrame::BuildAcceleratorTable()
{
    // Counts calls, not filled tables: a rebuild with shortcuts switched off raises it too and
    // leaves Accelerators empty.
    ++nAcceleratorBuilds;
    const CConfigData& config = *CSettingConfig::GetConfigData();
    Accelerators.clear();
    if (config.m_bShortcutEnable)
        Accelerators.assign(config.m_ShortcutRecords, config.m_ShortcutRecords + config.m_Count);
}

bool CTestHostFrame::Drain()
{
    // Posted messages of a thread are handled in the order they were posted, so once this marker
    // is seen, those posted before it have been taken. Comparing with the running number makes
    // each call wait for its own marker and not for an earlier one.
    const int nWanted = ++m_nMarkersPosted;
    PostMessage(WM_TEST_MARKER);
    return uitest::WaitFor([&] { return m_nMarkersSeen >= nWanted; });
}

LRESULT CTestHostFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TEST_MARKER)
    {
        ++m_nMarkersSeen;
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

SettingsTest::SettingsTest() : m_Folder(L"settings") {}

void SettingsTest::SetUp()
{
    uitest::SetMessageFilter(&AfxPreTranslateMessage);
    // Must come before FreshProfile, which overwrites the object that is being saved here.
    m_SavedConfig = Config();
    FreshProfile(L"profile");
    // Both guards are made before the deletions below; made later, they would find the values
    // already gone and have nothing to restore.
    m_pRackRun.reset(new CSavedRegValue(HKEY_CURRENT_USER, kRunKey, L"Veltaphon", KEY_WOW64_64KEY));
    m_pCompactRun.reset(new CSavedRegValue(HKEY_CURRENT_USER, kRunKey, L"QX47CplSimplified", KEY_WOW64_64KEY));
    CSavedRegValue::Delete(HKEY_CURRENT_USER, kRunKey, L"Veltaphon", KEY_WOW64_64KEY);
    CSavedRegValue::Delete(HKEY_CURRENT_USER, kRunKey, L"QX47CplSimplified", KEY_WOW64_64KEY);
    // The dialog's page classes have to be chosen before OpenDialog. A derived fixture may replace
    // one after this SetUp, as ShortcutPageTest does with the real shortcut page.
    CSettingsDialog::SetShortcutPageClass(RUNTIME_CLASS(CShortcutStandIn));
    CSettingsDialog::SetAboutPageClass(RUNTIME_CLASS(CAboutStandIn));
    g_PageCommands.clear();
}

void SettingsTest::TearDown()
{
    // After CloseWith the window is already gone and m_hWnd is NULL. Otherwise it is destroyed
    // here, while the test's settings are still in place, before the saved ones return.
    if (m_pDialog && m_pDialog->m_hWnd != NULL)
        m_pDialog->DestroyWindow();
    m_pDialog.reset();
    m_pRackRun.reset();
    m_pCompactRun.reset();
    Config() = m_SavedConfig;
    uitest::SetMessageFilter(NULL);
}

CConfigData& SettingsTest::Config()
{
    return *CSettingConfig::GetConfigData();
}

void SettingsTest::FreshProfile(const std::wstring& name)
{
    const std::wstring appData = m_Folder / name;
    TestFolder::MakeFolders(appData);
    // Assigns into the existing object, so pointers obtained earlier from GetConfigData stay valid
    // and see the new profile.
    Config() = CTestConfig(appData, m_Folder / L"program");
}

std::wstring SettingsTest::IniPath() const
{
    return Config().GetIniFilePath();
}

int SettingsTest::IniInt(LPCWSTR pszSection, LPCWSTR pszKey, int nMissing) const
{
    // The API returns an unsigned value; the cast brings back negative numbers, the default -12345
    // among them, which tells a missing key from a stored 0.
    return (int)GetPrivateProfileIntW(pszSection, pszKey, nMissing, IniPath().c_str());
}

void SettingsTest::OpenDialog()
{
    // Not owned by the host: under Wine a window that owns another never becomes topmost, and
    // the tests check that the behaviour page puts the host on top.
    m_pDialog.reset(new CSettingsDialog(NULL));
    m_pDialog->AddSettingsPages(&m_Host);
    m_pDialog->SetTitle(Text(455));
    m_pDialog->SetConstantText(L"Veltaphon");
    ASSERT_TRUE(m_pDialog->Create(CSettingsDialog::IDD, NULL));
    m_pDialog->ShowWindow(SW_SHOW);
    ASSERT_TRUE(m_Host.Drain());
}

void SettingsTest::CloseWith(int nID)
{
    uitest::PostButtonClick(m_pDialog->m_hWnd, nID);
    // Waits for the dialog to hide, not to be destroyed: a modeless dialog that is ended is merely
    // hidden, so DestroyWindow has to follow.
    ASSERT_TRUE(uitest::WaitFor([&] { return !::IsWindowVisible(m_pDialog->m_hWnd); }));
    m_pDialog->DestroyWindow();
}

void SettingsTest::ClickApply()
{
    uitest::PostButtonClick(m_pDialog->m_hWnd, ID_SETTINGS_APPLY);
    ASSERT_TRUE(m_Host.Drain());
}

int SettingsTest::PageIndexOf(int nCaptionText) const
{
    for (int i = 0; i < m_pDialog->GetPageCount(); ++i)
        if (m_pDialog->GetPageInfo(i)->strCaption == Text(nCaptionText))
            return i;
    return -1;
}

CDialog* SettingsTest::Page(int nIndex) const
{
    return m_pDialog->GetPageInfo(nIndex)->pPage;
}

CDialog* SettingsTest::ShowPage(int nIndex)
{
    // Goes through the tree's selection, as a user would. The item is found by the page record's
    // address in its lParam, so neither captions nor the order of the items matter.
    CTreeCtrl* pTree = (CTreeCtrl*)m_pDialog->GetDlgItem(IDC_SETTINGS_TREE);
    HWND hTree = pTree->m_hWnd;
    // Walk the tree in pre-order for the item whose record is the page's.
    std::function<HTREEITEM(HTREEITEM)> find = [&](HTREEITEM hItem) -> HTREEITEM {
        for (; hItem != NULL; hItem = TreeView_GetNextSibling(hTree, hItem))
        {
            TVITEMW item = {TVIF_PARAM, hItem};
            TreeView_GetItem(hTree, &item);
            if ((const _PageInfo*)item.lParam == m_pDialog->GetPageInfo(nIndex))
                return hItem;
            if (HTREEITEM hFound = find(TreeView_GetChild(hTree, hItem)))
                return hFound;
        }
        return NULL;
    };
    HTREEITEM hItem = find(TreeView_GetRoot(hTree));
    EXPECT_NE(nullptr, hItem);
    TreeView_SelectItem(hTree, hItem);
    CDialog* pPage = Page(nIndex);
    // The handle is tested first because a page that was not shown before may not have a window
    // yet.
    EXPECT_TRUE(uitest::WaitFor([&] { return pPage->m_hWnd != NULL && pPage->IsWindowVisible(); }));
    return pPage;
}

HWND SettingsTest::Item(int nPage, int nID) const
{
    // The page needs its window for this, so ShowPage has to come first for a page that was not
    // shown yet.
    return ::GetDlgItem(Page(nPage)->m_hWnd, nID);
}

void SettingsTest::Click(int nPage, int nID)
{
    HWND hItem = Item(nPage, nID);
    ASSERT_NE(nullptr, hItem);
    ASSERT_TRUE(uitest::ClickButton(hItem));
    ASSERT_TRUE(m_Host.Drain());
}

bool SettingsTest::Checked(int nPage, int nID) const
{
    // Just BST_CHECKED counts: a box in the indeterminate state reads as not checked.
    return ::SendMessageW(Item(nPage, nID), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::wstring SettingsTest::TextOf(int nPage, int nID) const
{
    wchar_t szText[256] = {};
    ::GetWindowTextW(Item(nPage, nID), szText, 256);
    return szText;
}

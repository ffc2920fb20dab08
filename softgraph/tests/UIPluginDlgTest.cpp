// The skinned VST plug-in window on the gain plug-in with an editor while engine 0 streams: opened
// by a double click with the editor inside, its buttons following the effect's states, one undo
// step per click, the "MIX6" rack button and remembered place, ".vstkz" snapshot files, and the
// window closing with its effect.
#include "SoftCanvasFixture.h"
#include <QxTestGain.h>
#include <UIButton.h>
#include <UIPluginDlg.h>
#include <PluginWindowKit.h>
#include "RackWindowDouble.h"
#include <fstream>
#include "Language.h"
#include "SkinResources.h"
#include "TestGraphHost.h"
#include "uitest/MessagePump.h"
#include "uitest/WindowCapture.h"
#include "uitest/WindowInput.h"

namespace
{
std::wstring Text(int id, const std::wstring& what)
{
    std::wstring text = CLanguage::GetInstance().GetString(id);
    const size_t at = text.find(L"%s");
    return at == std::wstring::npos ? text : text.replace(at, 2, what);
}

std::vector<std::wstring> g_Messages;
std::vector<CString> g_OpenFiles;
CString g_SavePath;

int RecordMessage(HWND, const wchar_t* pszText, UINT)
{
    g_Messages.push_back(pszText);
    return IDOK;
}
bool NameAsProposed(HWND, const wchar_t*, int, CString&)
{
    return true;
}
bool GiveOpenFiles(HWND, const wchar_t*, const wchar_t*, std::vector<CString>& files)
{
    files = g_OpenFiles;
    return !files.empty();
}
bool GiveSavePath(HWND, const wchar_t*, const wchar_t*, CString& strPath)
{
    strPath = g_SavePath;
    return true;
}
bool NoFolder(HWND, CString&)
{
    return false;
}
} // namespace

class VstWindowTest : public SoftCanvasTest
{
protected:
    void SetUp() override
    {
        SoftCanvasTest::SetUp();
        g_Messages.clear();
        CPresetMenu::s_Dialogs = {&RecordMessage, &NameAsProposed, &GiveOpenFiles, &GiveSavePath, &NoFolder};
        // Above the topmost canvas host, so that the pictures show the windows.
        m_nOldTopMost = CSettingConfig::m_ConfigData.m_PluginUITopMost;
        CSettingConfig::m_ConfigData.m_PluginUITopMost = 1;
    }
    void TearDown() override
    {
        if (m_pHost)
            H().m_Calvex.ClosePlugInDlg();
        CPresetMenu::s_Dialogs = CPresetMenu::kStandardDialogs;
        CSettingConfig::m_ConfigData.m_PluginUITopMost = m_nOldTopMost;
        SoftCanvasTest::TearDown();
    }
    CSmpEffect* DragInGainWithEditor(CPoint to) { return DragIn(BinPath("QxTestGainEditor.dll"), to); }
    CUIPluginDlg* OpenWindow(CSmpEffect* pEffect)
    {
        if (!CUIPluginDlg::Open(pEffect, H().CanvasWnd(), H().m_pUnRedo.get()))
            return nullptr;
        return CUIPluginDlg::FromHandle(pEffect->m_hEditorWnd);
    }
    // A gain with an editor dragged in at (260, 60) with its window open, and the window's mute
    // and bypass buttons; all null when something failed.
    struct SGainWindow
    {
        CSmpEffect* gain = nullptr;
        CUIPluginDlg* pDlg = nullptr;
        CUIButton* pMute = nullptr;
        CUIButton* pBypass = nullptr;
    };
    SGainWindow OpenGainWindow()
    {
        CSmpEffect* gain = DragInGainWithEditor(CPoint(260, 60));
        CUIPluginDlg* pDlg = gain != nullptr ? OpenWindow(gain) : nullptr;
        if (pDlg == nullptr)
            return SGainWindow();
        return SGainWindow{gain, pDlg, pDlg->Button(CUIPluginDlg::ID_MUTE), pDlg->Button(CUIPluginDlg::ID_BYPASS)};
    }
    // A click on a button of the window, posted as the mouse would send it.
    static void Click(CUIPluginDlg* pDlg, int nID)
    {
        const CRect rc = pDlg->Button(nID)->GetRect();
        uitest::PostClick(pDlg->GetSafeHwnd(), rc.CenterPoint());
        uitest::PumpPending();
    }
    static void Shot(CUIPluginDlg* pDlg, const wchar_t* pszName)
    {
        ::RedrawWindow(pDlg->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        uitest::SaveScreenshot(pDlg->GetSafeHwnd(), pszName);
    }
    int m_nOldTopMost = 0;
    CSkinResources m_Skin;
};

// The gain's window by a double click on its box: the editor inside at (2, 30), the window's size
// around it, one window per effect, restored when opened while minimised.
TEST_F(VstWindowTest, GainOpensByDoubleClickWithItsEditorInside)
{
    CSmpEffect* gain = DragInGainWithEditor(CPoint(260, 60));
    ASSERT_NE(nullptr, gain);
    ASSERT_TRUE(Mouse().DoubleClick(CPoint(gain->m_x + 20, gain->m_y + 10)));
    ASSERT_TRUE(uitest::WaitFor([&] { return gain->m_hEditorWnd != nullptr && ::IsWindowVisible(gain->m_hEditorWnd); }));
    const HWND hWnd = gain->m_hEditorWnd;
    CUIPluginDlg* pDlg = CUIPluginDlg::FromHandle(hWnd);
    ASSERT_NE(nullptr, pDlg);
    CRect rcClient;
    ::GetClientRect(hWnd, &rcClient);
    EXPECT_EQ(CSize(QX_TEST_GAIN_EDITOR_WIDTH + 4, QX_TEST_GAIN_EDITOR_HEIGHT + 60), rcClient.Size());
    const HWND hEditor = ::FindWindowExW(hWnd, nullptr, L"QxTestPluginEditor", nullptr);
    ASSERT_NE(nullptr, hEditor);
    CRect rcEditor;
    ::GetWindowRect(hEditor, &rcEditor);
    ::MapWindowPoints(nullptr, hWnd, (POINT*)&rcEditor, 2);
    EXPECT_EQ(CPoint(2, 30), rcEditor.TopLeft());
    // No preset was chosen on the effect: the name box says so, over the current program too, and
    // the effect keeps its "none".
    EXPECT_EQ(std::wstring(Text(312)), (LPCWSTR)pDlg->NameBoxText());
    EXPECT_EQ(0u, ::GetMenuState(pDlg->Menu().Handle(), CPresetMenu::ID_PROGRAM_FIRST, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(0xFFFF, gain->m_wCurPresetCmd);
    const CRect rcTop = pDlg->Button(CUIPluginDlg::ID_TOPMOST)->GetRect();
    EXPECT_EQ(CRect(rcClient.right - 67 - 28, 0, rcClient.right - 67, 20), rcTop) << "left of the minimise button";
    EXPECT_EQ(1, pDlg->Button(CUIPluginDlg::ID_TOPMOST)->GetButtonState()) << "the window is on top";
    Shot(pDlg, L"Calvex-vstwindow-gain");

    ASSERT_TRUE(Mouse().DoubleClick(CPoint(gain->m_x + 20, gain->m_y + 10)));
    EXPECT_EQ(hWnd, gain->m_hEditorWnd) << "a second open shows the same window";
    ::ShowWindow(hWnd, SW_MINIMIZE);
    ASSERT_TRUE(::IsIconic(hWnd));
    EXPECT_EQ(1, CUIPluginDlg::Open(gain, H().CanvasWnd(), H().m_pUnRedo.get()));
    EXPECT_TRUE(uitest::WaitFor([&] { return !::IsIconic(hWnd); })) << "restored, not made again";
    EXPECT_EQ(hWnd, gain->m_hEditorWnd);
    EXPECT_EQ(0, CUIPluginDlg::Open(nullptr, H().CanvasWnd(), H().m_pUnRedo.get())) << "no window without an effect";

    Click(pDlg, UIID_CLOSE);
    EXPECT_TRUE(uitest::WaitFor([&] { return gain->m_hEditorWnd == nullptr && !::IsWindow(hWnd); }));

    // Without an undo history the window opens all the same; a click then records nothing.
    const int nSteps = H().m_pUnRedo->StepCount();
    ASSERT_EQ(1, CUIPluginDlg::Open(gain, H().CanvasWnd(), nullptr));
    CUIPluginDlg* pBare = CUIPluginDlg::FromHandle(gain->m_hEditorWnd);
    ASSERT_NE(nullptr, pBare);
    Click(pBare, CUIPluginDlg::ID_MUTE);
    EXPECT_EQ(1, gain->m_bMute);
    EXPECT_EQ(nSteps, H().m_pUnRedo->StepCount());
    Shot(pBare, L"Calvex-vstwindow-no-history");
}

// Each click is one state step and tells the owner; the buttons follow the effect's flags.
TEST_F(VstWindowTest, MuteAndBypassButtonsFollowTheStates)
{
    const auto [gain, pDlg, pMute, pBypass] = OpenGainWindow();
    ASSERT_NE(nullptr, pDlg);
    struct Case
    {
        const char* what;
        int nButton;
        int mute, bypass;   // the flags after the click
        bool bypassEnabled;
        bool recorded;
    };
    const Case cases[] = {
        {"bypass on", CUIPluginDlg::ID_BYPASS, 0, 1, true, true},
        {"muting clears bypass", CUIPluginDlg::ID_MUTE, 1, 0, false, true},
        {"no bypass while muted", CUIPluginDlg::ID_BYPASS, 1, 0, false, false},
        {"unmuting leaves bypass off", CUIPluginDlg::ID_MUTE, 0, 0, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int nSteps = H().m_pUnRedo->StepCount();
        const int nOwner = H().m_View.m_nOwnerChanged;
        Click(pDlg, c.nButton);
        EXPECT_EQ(c.mute, gain->m_bMute);
        EXPECT_EQ(c.bypass, gain->m_bBypass);
        EXPECT_EQ(c.mute, pMute->GetButtonState());
        EXPECT_EQ(c.bypass, pBypass->GetButtonState());
        EXPECT_EQ(c.bypassEnabled, pBypass->IsEnable());
        ASSERT_EQ(nSteps + (c.recorded ? 1 : 0), H().m_pUnRedo->StepCount());
        EXPECT_EQ(nOwner + (c.recorded ? 1 : 0), H().m_View.m_nOwnerChanged);
        if (c.recorded)
        {
            const auto step = H().m_pUnRedo->CurrentStep();
            ASSERT_EQ(1u, step.size());
            EXPECT_EQ(OP_STATE, step[0]->m_op);
        }
    }

    SCOPED_TRACE("disconnected");
    gain->m_bDisconnected = 1;
    ::SendMessageW(pDlg->GetSafeHwnd(), WM_COMMAND, CPresetMenu::ID_REFRESH, 0);
    EXPECT_FALSE(pMute->IsEnable());
    EXPECT_FALSE(pBypass->IsEnable());
    const int nSteps = H().m_pUnRedo->StepCount();
    ::SendMessageW(pDlg->GetSafeHwnd(), WM_COMMAND, CPresetMenu::ID_REFRESH, 0);
    Click(pDlg, CUIPluginDlg::ID_MUTE);
    EXPECT_EQ(0, gain->m_bMute);
    EXPECT_EQ(nSteps, H().m_pUnRedo->StepCount());
    gain->m_bDisconnected = 0;
}

// A state command chosen on the canvas shows the effect's states anew in its open window, also
// when it changes nothing: flags set where the window did not hear of it show after any of them.
TEST_F(VstWindowTest, AStateCommandThatChangesNothingStillRefreshesTheWindow)
{
    const auto [gain, pDlg, pMute, pBypass] = OpenGainWindow();
    ASSERT_NE(nullptr, pDlg);
    H().Selection().CancleSelect();
    H().Selection().Add(CSelObj::Effect(gain->m_nPlugInID));
    struct Case
    {
        const char* what;
        UINT nCommand;   // finds the effect already in the state it asks for
        int mute, bypass;
    };
    const Case cases[] = {
        {"mute on a muted effect", ID_CALVEX_MUTE, 1, 0},
        {"unmute on an unmuted effect", ID_CALVEX_RESPEAK, 0, 1},
        {"cancel the bypass of one not bypassed", ID_CALVEX_NO_SIDE_ROAD, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gain->m_bMute = c.mute;
        gain->m_bBypass = c.bypass;
        const int nSteps = H().m_pUnRedo->StepCount();
        ::SendMessageW(H().m_View.m_hWnd, WM_COMMAND, c.nCommand, 0);
        EXPECT_EQ(nSteps, H().m_pUnRedo->StepCount()) << "nothing changed";
        EXPECT_EQ(c.mute, pMute->GetButtonState());
        EXPECT_EQ(c.bypass, pBypass->GetButtonState());
        EXPECT_EQ(c.mute == 0, pBypass->IsEnable());
    }
    Shot(pDlg, L"Calvex-vstwindow-state-refreshed");
}

// "MIX6": the rack button toggles the rack window; the window's place is written on every move and
// used when it opens again; other windows leave that place alone.
TEST_F(VstWindowTest, Mix6RackButtonAndPlace)
{
    CSmpEffect* mixer = DragInGainWithEditor(CPoint(200, 60));
    CSmpEffect* other = DragInGainWithEditor(CPoint(400, 60));
    ASSERT_TRUE(mixer && other);
    mixer->m_nUniqueID = CUIPluginDlg::UID_MIX6;
    CRackWindowDouble rack;
    CUIPluginDlg* pDlg = OpenWindow(mixer);
    ASSERT_NE(nullptr, pDlg);
    EXPECT_EQ(1, CSettingConfig::m_ConfigData.m_LastShowVSTMX6);
    Shot(pDlg, L"Calvex-vstwindow-mix6");
    Click(pDlg, CUIPluginDlg::ID_BYPASS);
    EXPECT_TRUE(uitest::WaitFor([] { return CRackWindowDouble::s_nToggles == 1; })) << "1139 went to the rack window";
    EXPECT_EQ(0, mixer->m_bBypass);

    ::SetWindowPos(pDlg->GetSafeHwnd(), nullptr, 141, 93, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(141, CSettingConfig::m_ConfigData.m_VstDO6PosX);
    EXPECT_EQ(93, CSettingConfig::m_ConfigData.m_VstDO6PosY);
    CUIPluginDlg* pOther = OpenWindow(other);
    ASSERT_NE(nullptr, pOther);
    ::SetWindowPos(pOther->GetSafeHwnd(), nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(141, CSettingConfig::m_ConfigData.m_VstDO6PosX) << "another window's move changes nothing";

    ::DestroyWindow(pDlg->GetSafeHwnd());
    EXPECT_EQ(0, CSettingConfig::m_ConfigData.m_LastShowVSTMX6);
    pDlg = OpenWindow(mixer);
    ASSERT_NE(nullptr, pDlg);
    RECT rc;
    ::GetWindowRect(pDlg->GetSafeHwnd(), &rc);
    EXPECT_EQ(CPoint(141, 93), CPoint(rc.left, rc.top)) << "it reopens where it was";
}

// ".vstkz" files: a stored snapshot survives export and import; a ".kz" file is refused.
TEST_F(VstWindowTest, SnapshotsTravelAsVstkzFiles)
{
    CSmpEffect* gain = DragInGainWithEditor(CPoint(260, 60));
    ASSERT_NE(nullptr, gain);
    CUIPluginDlg* pDlg = OpenWindow(gain);
    ASSERT_NE(nullptr, pDlg);
    const HWND hWnd = pDlg->GetSafeHwnd();
    wchar_t szTemp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, szTemp);
    const CString strFile = CString(szTemp) + L"qx47-vstwin.vstkz";
    const CString strKz = CString(szTemp) + L"qx47-vstwin.kz";
    ::DeleteFileW(strFile);

    gain->EffSetParameter(0, 0.8f);
    ::SendMessageW(hWnd, WM_COMMAND, CPresetMenu::ID_STORE, 0);
    ASSERT_EQ(1, (int)gain->m_SnapshotList.GetCount());
    EXPECT_STREQ(L"snapshot 1", gain->m_SnapshotList.GetAt(0).GetSnapshotName());
    EXPECT_EQ(CString(L"snapshot 1"), pDlg->NameBoxText()) << "stored and selected at once";
    g_SavePath = strFile;
    ::SendMessageW(hWnd, WM_COMMAND, CPresetMenu::ID_EXPORT, 0);
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(strFile));
    ::CopyFileW(strFile, strKz, FALSE);
    ::SendMessageW(hWnd, WM_COMMAND, CPresetMenu::ID_DELETE, 0);
    ASSERT_EQ(0, (int)gain->m_SnapshotList.GetCount());

    gain->EffSetParameter(0, 0.1f);
    g_OpenFiles = {strKz, strFile};
    g_Messages.clear();
    ::SendMessageW(hWnd, WM_COMMAND, CPresetMenu::ID_IMPORT, 0);
    EXPECT_EQ(std::vector<std::wstring>{Text(301, (const wchar_t*)strKz)}, g_Messages) << "the .kz file is refused";
    ASSERT_EQ(1, (int)gain->m_SnapshotList.GetCount());
    EXPECT_FLOAT_EQ(0.8f, gain->EffGetParameter(0)) << "the imported snapshot holds the stored value";
    EXPECT_EQ(CString(L"snapshot 1"), pDlg->NameBoxText());

    ::SendMessageW(hWnd, WM_COMMAND, CPresetMenu::ID_PROGRAM_FIRST + 1, 0);
    EXPECT_EQ(CString(L"Preset1"), pDlg->NameBoxText()) << "an unnamed program";
    EXPECT_FLOAT_EQ(0.25f, gain->EffGetParameter(0));
    ::DeleteFileW(strFile);
    ::DeleteFileW(strKz);
}

// Deleting the effect closes its window before the plug-in goes.
TEST_F(VstWindowTest, DeletingTheEffectClosesItsWindow)
{
    CSmpEffect* gain = DragInGainWithEditor(CPoint(260, 60));
    ASSERT_NE(nullptr, gain);
    CUIPluginDlg* pDlg = OpenWindow(gain);
    ASSERT_NE(nullptr, pDlg);
    const HWND hWnd = pDlg->GetSafeHwnd();
    ClickBox(gain);
    const int nCount = Graph().GetCount();
    H().Delete();
    ASSERT_EQ(nCount - 1, Graph().GetCount());
    EXPECT_FALSE(::IsWindow(hWnd)) << "closed with its effect";
    // Messages are handled for several periods of the window's idle timer, which must be gone.
    const DWORD dwUntil = ::GetTickCount() + 5 * CUIPluginDlg::IDLE_MS;
    EXPECT_TRUE(uitest::WaitFor([&] { return ::GetTickCount() > dwUntil; }));
}

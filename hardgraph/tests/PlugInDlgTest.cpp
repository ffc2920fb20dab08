// The KX plug-in window on real effects: opened by a double click on Dampfel's box with the editor
// inside, its hit zones, mute and bypass through the compiler on the simulated card, programs,
// the snapshots menu and its files, the routing list of 273 and the rack button of 311.
#include "HardCanvasFixture.h"
#include <PlugInDlg.h>
#include <PluginWindowKit.h>
#include "RackWindowDouble.h"
#include <fstream>
#include <functional>
#include "Language.h"
#include "TestGraphHost.h"
#include "uitest/MessagePump.h"
#include "uitest/WindowCapture.h"
#include "uitest/WindowInput.h"

namespace
{
// A language text that names something ("%s").
std::wstring Text(int id, const std::wstring& what)
{
    std::wstring text = ::Text(id);
    const size_t at = text.find(L"%s");
    return at == std::wstring::npos ? text : text.replace(at, 2, what);
}

// The dialogs of the snapshot commands, answered from a script: the name box proposes and this
// answers, the file choosers give what the test put here, message boxes are recorded.
struct SScript
{
    std::vector<std::wstring> messages;
    int answer = IDOK;
    std::wstring proposed;
    std::wstring name;
    bool acceptName = true;
    std::vector<CString> openFiles;
    CString savePath;
    CString folder;
    int folderAsked = 0;
} g_Script;

int ScriptMessage(HWND, const wchar_t* pszText, UINT)
{
    g_Script.messages.push_back(pszText);
    return g_Script.answer;
}
bool ScriptAskName(HWND, const wchar_t*, int, CString& strName)
{
    g_Script.proposed = (const wchar_t*)strName;
    strName = g_Script.name.c_str();
    return g_Script.acceptName;
}
bool ScriptOpenFiles(HWND, const wchar_t*, const wchar_t*, std::vector<CString>& files)
{
    files = g_Script.openFiles;
    return !files.empty();
}
bool ScriptSaveFile(HWND, const wchar_t*, const wchar_t*, CString& strPath)
{
    g_Script.proposed = (const wchar_t*)strPath;
    strPath = g_Script.savePath;
    return true;
}
bool ScriptChooseFolder(HWND, CString& strFolder)
{
    ++g_Script.folderAsked;
    strFolder = g_Script.folder;
    return true;
}

// Pictures the open popup menu, then closes it (bounded).
const wchar_t* g_pszMenuShot = nullptr;
int g_nMenuTicks = 0;
bool g_bMenuShot = false;
void CALLBACK ShootMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    const HWND hMenu = ::FindWindowW(L"#32768", nullptr);
    if (hMenu != nullptr && ::IsWindowVisible(hMenu))
        g_bMenuShot = uitest::SaveScreenshot(hMenu, g_pszMenuShot);
    if (g_bMenuShot || ++g_nMenuTicks > 100)
    {
        ::KillTimer(nullptr, id);
        ::EndMenu();
    }
}

// The real compiler, which reports a message through the context's box at every compile, as it
// does for a program that does not fit; what the box saw of the plug-in window is recorded.
class CReportingAdapter : public ICompilerAdapter
{
public:
    explicit CReportingAdapter(ICompilerAdapter* pReal) : m_pReal(pReal) {}
    int Init(DspContext* pContext) override { return m_pReal->Init(pContext); }
    CSmPluginList* GetOrderList() override { return m_pReal->GetOrderList(); }
    int LinkOperation(int nKind, CSmpEffect* pEffect, int a, CSmpEffect* pEffect2, int b) override
    {
        return m_pReal->LinkOperation(nKind, pEffect, a, pEffect2, b);
    }
    int Recompile(bool bFull, bool bPartial) override
    {
        g_DspManager.m_pfnMessageBox(nullptr, L"GPR is not enough.", L"", 0);
        return m_pReal->Recompile(bFull, bPartial);
    }
    int IsTypeValid(_DspType type) override { return m_pReal->IsTypeValid(type); }
    int CallPrecompiler(CSmpEffect* pEffect, unsigned long kind) override { return m_pReal->CallPrecompiler(pEffect, kind); }

    static HWND s_hWindow;
    static std::vector<bool> s_EnabledUnderBox;
    static int WatchingBox(HWND, const wchar_t*, const wchar_t*, UINT)
    {
        s_EnabledUnderBox.push_back(::IsWindowEnabled(s_hWindow) != FALSE);
        return IDOK;
    }

private:
    ICompilerAdapter* m_pReal;
};
HWND CReportingAdapter::s_hWindow = nullptr;
std::vector<bool> CReportingAdapter::s_EnabledUnderBox;

// A command id of none of the window's entries, as a plug-in's editor may send its parent.
const UINT kEditorCommand = 40000;

const KxSpec kEditorKx = [] {
    KxSpec s;
    s.numParams = 5;
    s.editorWidth = 260;
    s.editorHeight = 80;
    s.programs = {"Warm", "", "Bright", ""};
    return s;
}();

} // namespace

class PlugInDlgTest : public HardCanvasTest
{
protected:
    void SetUp() override
    {
        HardCanvasTest::SetUp();
        g_Script = SScript();
        CPresetMenu::s_Dialogs = {&ScriptMessage, &ScriptAskName, &ScriptOpenFiles, &ScriptSaveFile, &ScriptChooseFolder};
        m_strFiles = TempFolder();
        // Above the topmost canvas host, so that the pictures show the windows.
        m_nOldTopMost = CSettingConfig::m_ConfigData.m_PluginUITopMost;
        CSettingConfig::m_ConfigData.m_PluginUITopMost = 1;
    }
    void TearDown() override
    {
        if (m_pHost)
            H().m_Brennet.ClosePlugInDlg();
        CPresetMenu::s_Dialogs = CPresetMenu::kStandardDialogs;
        CSettingConfig::m_ConfigData.m_PluginUITopMost = m_nOldTopMost;
        HardCanvasTest::TearDown();
    }
    static CString TempFolder()
    {
        wchar_t szTemp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, szTemp);
        CString strFolder;
        strFolder.Format(L"%sqx47-kxwin-%lu", szTemp, ::GetCurrentProcessId());
        ::CreateDirectoryW(strFolder, nullptr);
        return strFolder;
    }
    // A source linked through an effect with an editor to a sink (files named after the prefix):
    // the effect, which the compiler then takes into the program.
    CSmpEffect* Chain(const std::string& prefix)
    {
        CSmpEffect* source = LoadKx(prefix + "-src.hdp", Source(2), 40, 60);
        CSmpEffect* fx = LoadKx(prefix + "-fx.hdp", kEditorKx, 240, 60);
        CSmpEffect* sink = LoadKx(prefix + "-snk.hdp", Sink(), 440, 60);
        EXPECT_TRUE(source && fx && sink);
        if (source == nullptr || fx == nullptr || sink == nullptr)
            return nullptr;
        DrawLink(source, 0, fx, 0);
        DrawLink(fx, 0, sink, 0);
        return fx;
    }
    // The window of an effect opened through the facade (as the plug-in window command does).
    CPlugInDlg* OpenWindow(CSmpEffect* pEffect)
    {
        if (!CPlugInDlg::Open(pEffect, H().CanvasWnd(), H().m_pUnRedo.get()))
            return nullptr;
        return Dlg(pEffect);
    }
    static CPlugInDlg* Dlg(CSmpEffect* pEffect)
    {
        return pEffect->m_hEditorWnd ? dynamic_cast<CPlugInDlg*>(CWnd::FromHandlePermanent(pEffect->m_hEditorWnd))
                                     : nullptr;
    }
    // The mouse over a zone, posted as the mouse would send it; the tip the window shows then.
    static std::wstring TipOverZone(CPlugInDlg* pDlg, CPlugInDlg::EZone zone)
    {
        const CRect rc = pDlg->ZoneRect(zone);
        ::PostMessageW(pDlg->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(rc.left + 4, rc.top + 4));
        uitest::PumpPending();
        HWND hTip = nullptr;
        while ((hTip = ::FindWindowExW(nullptr, hTip, TOOLTIPS_CLASSW, nullptr)) != nullptr)
            if (::GetWindow(hTip, GW_OWNER) == pDlg->m_hWnd)
                break;
        wchar_t szText[256] = L"";
        TOOLINFOW tool = {sizeof(tool), 0, pDlg->m_hWnd, 0};
        tool.lpszText = szText;
        if (hTip != nullptr)
            ::SendMessageW(hTip, TTM_GETTEXTW, 256, (LPARAM)&tool);
        return szText;
    }
    // A click in a zone, posted as the mouse would send it.
    static void ClickZone(CPlugInDlg* pDlg, CPlugInDlg::EZone zone)
    {
        const CRect rc = pDlg->ZoneRect(zone);
        uitest::PostClick(pDlg->m_hWnd, CPoint(rc.left + 3, rc.top + 3));
        uitest::PumpPending();
    }
    static int Command(CPlugInDlg* pDlg, UINT nID, LPARAM lParam = 0)
    {
        return (int)::SendMessageW(pDlg->m_hWnd, WM_COMMAND, nID, lParam);
    }
    static void Shot(CPlugInDlg* pDlg, const wchar_t* pszName)
    {
        ::RedrawWindow(pDlg->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        uitest::SaveScreenshot(pDlg->m_hWnd, pszName);
    }
    static std::vector<std::wstring> MenuTexts(HMENU hMenu)
    {
        std::vector<std::wstring> texts;
        for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
        {
            wchar_t sz[128] = L"";
            ::GetMenuStringW(hMenu, i, sz, 128, MF_BYPOSITION);
            texts.push_back(sz);
        }
        return texts;
    }
    // A click on the name box opens the menu, which is pictured and closed.
    static void ShootMenuOf(CPlugInDlg* pDlg, const wchar_t* pszName)
    {
        g_pszMenuShot = pszName;
        g_bMenuShot = false;
        g_nMenuTicks = 0;
        ::SetTimer(nullptr, 0, 100, &ShootMenu);
        ClickZone(pDlg, CPlugInDlg::ZONE_NAME);
        EXPECT_TRUE(uitest::WaitFor([] { return g_bMenuShot; })) << "the menu opened from the name box";
    }
    std::vector<std::wstring> TakeMessages()
    {
        std::vector<std::wstring> m;
        m.swap(g_Script.messages);
        return m;
    }

    CString m_strFiles;
    int m_nOldTopMost = 0;
};

TEST(PluginWindowKit, NewWindowsGoBesideTheCursor)
{
    struct Case
    {
        CPoint cursor;
        CPoint expected;
    };
    const CSize screen(1280, 1024), window(300, 200);
    const Case cases[] = {
        {{100, 100}, {150, 150}},     // room right and below
        {{1000, 900}, {650, 650}},    // before and above
        {{1100, 100}, {750, 150}},    // no room right: before it
        {{930, 100}, {980, 150}},     // exactly 50 to spare on the right
        {{931, 100}, {581, 150}},     // 49: before it
        {{1240, 100}, {890, 150}},
        {{200, 880}, {250, 630}},     // below lacks 60: above
        {{200, 980}, {250, 730}},
        {{340, 240}, {390, 290}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "cursor " << c.cursor.x << "," << c.cursor.y);
        EXPECT_EQ(c.expected, CPluginWindowKit::BesideCursor(c.cursor, screen, window));
    }
    // Too little room on either side: centred.
    EXPECT_EQ(CPoint((400 - 300) / 2, (260 - 200) / 2), CPluginWindowKit::BesideCursor(CPoint(200, 130), CSize(400, 260), window));
}

// Dampfel's window by a double click on its box: the editor inside below the caption, the size
// around it, one window per effect, the hit zones and a picture of it.
TEST_F(PlugInDlgTest, DampfelOpensByDoubleClickWithItsEditorInside)
{
    Start(true);
    CSmpEffect* fx = m_pKx->LoadPlugin(BinPath("Dampfel.hdp").c_str());
    ASSERT_NE(nullptr, fx);
    fx->m_x = 200;
    fx->m_y = 100;
    ASSERT_TRUE(Mouse().DoubleClick(CPoint(fx->m_x + 20, fx->m_y + 10)));
    ASSERT_TRUE(uitest::WaitFor([&] { return fx->m_hEditorWnd != nullptr && ::IsWindowVisible(fx->m_hEditorWnd); }));
    CPlugInDlg* pDlg = Dlg(fx);
    ASSERT_NE(nullptr, pDlg);

    ERect* pRect = nullptr;
    fx->EffEditGetRect(&pRect);
    ASSERT_NE(nullptr, pRect);
    CRect rcAdjusted(0, 0, pRect->right - pRect->left, pRect->bottom - pRect->top);
    ::AdjustWindowRectEx(&rcAdjusted, pDlg->GetStyle(), FALSE, pDlg->GetExStyle());
    CRect rcWindow;
    pDlg->GetWindowRect(&rcWindow);
    EXPECT_EQ(rcAdjusted.Width(), rcWindow.Width());
    EXPECT_EQ(22 + 22 + rcAdjusted.Height() + 3, rcWindow.Height());
    const HWND hEditor = ::GetWindow(pDlg->m_hWnd, GW_CHILD);
    ASSERT_NE(nullptr, hEditor);
    CRect rcEditor;
    ::GetWindowRect(hEditor, &rcEditor);
    pDlg->ScreenToClient(&rcEditor);
    EXPECT_EQ(CPoint(0, 22), rcEditor.TopLeft()) << "the editor below the caption";
    EXPECT_NE(0, pDlg->GetStyle() & WS_MINIMIZEBOX);

    const HWND hFirst = pDlg->m_hWnd;
    ASSERT_TRUE(Mouse().DoubleClick(CPoint(fx->m_x + 20, fx->m_y + 10)));
    EXPECT_EQ(hFirst, fx->m_hEditorWnd) << "a second open shows the same window";
    EXPECT_EQ(1, CPlugInDlg::Open(fx, H().CanvasWnd(), H().m_pUnRedo.get()));
    EXPECT_EQ(hFirst, fx->m_hEditorWnd);
    EXPECT_EQ(0, CPlugInDlg::Open(fx, H().CanvasWnd(), nullptr)) << "no window without an undo history";
    EXPECT_EQ(0, CPlugInDlg::Open(nullptr, H().CanvasWnd(), H().m_pUnRedo.get()));

    CRect rc;
    pDlg->GetClientRect(&rc);
    const int r = rc.right, b = rc.bottom;
    struct Zone
    {
        CPoint at;
        CPlugInDlg::EZone zone;
    };
    const Zone zones[] = {
        {{r - 27, 5}, CPlugInDlg::ZONE_CLOSE},     {{r - 3, 15}, CPlugInDlg::ZONE_CLOSE},
        {{r - 2, 5}, CPlugInDlg::ZONE_CAPTION},    {{r - 52, 5}, CPlugInDlg::ZONE_MINIMIZE},
        {{r - 77, 15}, CPlugInDlg::ZONE_TOPMOST},  {{r - 78, 10}, CPlugInDlg::ZONE_CAPTION},
        {{0, 21}, CPlugInDlg::ZONE_CAPTION},       {{10, b - 22}, CPlugInDlg::ZONE_RESET},
        {{31, b - 10}, CPlugInDlg::ZONE_NONE},     {{32, b - 10}, CPlugInDlg::ZONE_MUTE},
        {{73, b - 3}, CPlugInDlg::ZONE_BYPASS},    {{80, b - 21}, CPlugInDlg::ZONE_NAME},
        {{r - 10, b - 4}, CPlugInDlg::ZONE_NAME},  {{r - 9, b - 10}, CPlugInDlg::ZONE_NONE},
        {{100, 40}, CPlugInDlg::ZONE_NONE},
    };
    for (const Zone& z : zones)
    {
        SCOPED_TRACE(testing::Message() << "at " << z.at.x << "," << z.at.y);
        EXPECT_EQ(z.zone, pDlg->HitZone(z.at));
    }
    Shot(pDlg, L"Brennet-kxwindow-dampfel");

    const bool bTop = (pDlg->GetExStyle() & WS_EX_TOPMOST) != 0;
    ClickZone(pDlg, CPlugInDlg::ZONE_TOPMOST);
    EXPECT_NE(bTop, (pDlg->GetExStyle() & WS_EX_TOPMOST) != 0) << "keep-on-top switches";
    ClickZone(pDlg, CPlugInDlg::ZONE_TOPMOST);
    EXPECT_EQ(bTop, (pDlg->GetExStyle() & WS_EX_TOPMOST) != 0);
    ClickZone(pDlg, CPlugInDlg::ZONE_MUTE);
    EXPECT_EQ(1, fx->m_bMute);
    Shot(pDlg, L"Brennet-kxwindow-dampfel-muted");
    ShootMenuOf(pDlg, L"Brennet-kxwindow-dampfel-menu");
    ClickZone(pDlg, CPlugInDlg::ZONE_MUTE);
    EXPECT_EQ(0, fx->m_bMute);

    ClickZone(pDlg, CPlugInDlg::ZONE_MINIMIZE);
    EXPECT_TRUE(uitest::WaitFor([&] { return ::IsIconic(hFirst) != FALSE; }));
    EXPECT_EQ(1, CPlugInDlg::Open(fx, H().CanvasWnd(), H().m_pUnRedo.get()));
    EXPECT_FALSE(::IsIconic(hFirst)) << "opening again restores it";
    ClickZone(pDlg, CPlugInDlg::ZONE_CLOSE);
    EXPECT_TRUE(uitest::WaitFor([&] { return fx->m_hEditorWnd == nullptr && !::IsWindow(hFirst); }));
}

// Mute and bypass: each click one state step through the compiler, the card's program follows,
// the owner hears of it; a refusal puts the flags back and records nothing.
TEST_F(PlugInDlgTest, MuteAndBypassGoThroughTheCompiler)
{
    Start(true);
    CSmpEffect* const fx = Chain("mb");
    ASSERT_TRUE(fx != nullptr && !HasFatalFailure());
    ASSERT_TRUE(WaitIdle());
    CPlugInDlg* pDlg = OpenWindow(fx);
    ASSERT_NE(nullptr, pDlg);
    const int nSteps = H().m_pUnRedo->StepCount();

    struct Case
    {
        const char* what;
        CPlugInDlg::EZone zone;
        int mute, bypass;   // the flags after the click
        bool recorded;
        int bypassTip;      // the text the bypass button's place tells then (0: none, no button)
    };
    const Case cases[] = {
        {"bypass on", CPlugInDlg::ZONE_BYPASS, 0, 1, true, 79},
        {"bypass off", CPlugInDlg::ZONE_BYPASS, 0, 0, true, 78},
        {"mute on", CPlugInDlg::ZONE_MUTE, 1, 0, true, 0},
        {"no bypass while muted", CPlugInDlg::ZONE_BYPASS, 1, 0, false, 0},
        {"mute off", CPlugInDlg::ZONE_MUTE, 0, 0, true, 78},
    };
    int nExpectedSteps = nSteps;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const SimDspMemory before = Memory(m_nCard);
        ClickZone(pDlg, c.zone);
        EXPECT_EQ(c.mute, fx->m_bMute);
        EXPECT_EQ(c.bypass, fx->m_bBypass);
        EXPECT_EQ(c.mute ? 2 : 0, pDlg->MuteState());
        EXPECT_EQ(c.bypassTip ? ::Text(c.bypassTip) : std::wstring(), TipOverZone(pDlg, CPlugInDlg::ZONE_BYPASS));
        nExpectedSteps += c.recorded;
        ASSERT_EQ(nExpectedSteps, H().m_pUnRedo->StepCount());
        if (!c.recorded)
            continue;
        const auto step = H().m_pUnRedo->CurrentStep();
        ASSERT_EQ(1u, step.size());
        EXPECT_EQ(OP_STATE, step[0]->m_op);
        ASSERT_TRUE(WaitUntil([&] { return Sender().IsIdle() && Memory(m_nCard).Headers.size() > before.Headers.size(); }))
            << "the changed program went to the card";
        ExpectCardCarries(Memory(m_nCard), g_DspManager);
        if (c.mute)
            Shot(pDlg, L"Brennet-kxwindow-muted");
    }

    SCOPED_TRACE("a refusal");
    ICompilerAdapter* pAdapter = g_DspManager.m_pCompilerAdapter;
    g_DspManager.m_pCompilerAdapter = nullptr;
    ClickZone(pDlg, CPlugInDlg::ZONE_MUTE);
    g_DspManager.m_pCompilerAdapter = pAdapter;
    EXPECT_EQ(0, fx->m_bMute) << "the flag returns";
    EXPECT_EQ(0, pDlg->MuteState());
    EXPECT_EQ(nExpectedSteps, H().m_pUnRedo->StepCount()) << "nothing recorded";
}

// A compiler message during a relink that the window's own command runs (a program chosen, mute,
// bypass) has no owner: it leaves the rack's main window disabled and the plug-in window to the
// user, whose close would end the command under it. The window is disabled while the box is up and
// enabled again after it.
TEST_F(PlugInDlgTest, TheWindowIsDisabledUnderTheCompilersBoxOfItsCommand)
{
    Start(false);
    CSmpEffect* const fx = Chain("cb");
    ASSERT_TRUE(fx != nullptr && !HasFatalFailure());
    CPlugInDlg* pDlg = OpenWindow(fx);
    ASSERT_NE(nullptr, pDlg);
    struct SReporting
    {
        ICompilerAdapter* pReal = g_DspManager.m_pCompilerAdapter;
        PFN_DSP_MESSAGEBOX pfnOldBox = g_DspManager.m_pfnMessageBox;
        CReportingAdapter adapter{pReal};
        SReporting()
        {
            g_DspManager.m_pCompilerAdapter = &adapter;
            g_DspManager.m_pfnMessageBox = &CReportingAdapter::WatchingBox;
        }
        ~SReporting()
        {
            g_DspManager.m_pCompilerAdapter = pReal;
            g_DspManager.m_pfnMessageBox = pfnOldBox;
        }
    } reporting;
    CReportingAdapter::s_hWindow = pDlg->m_hWnd;

    struct Case
    {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"a program chosen", [&] { Command(pDlg, CPresetMenu::ID_PROGRAM_FIRST + 2); }},
        {"bypass on", [&] { ClickZone(pDlg, CPlugInDlg::ZONE_BYPASS); }},
        {"mute on", [&] { ClickZone(pDlg, CPlugInDlg::ZONE_MUTE); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CReportingAdapter::s_EnabledUnderBox.clear();
        c.act();
        EXPECT_EQ(std::vector<bool>{false}, CReportingAdapter::s_EnabledUnderBox) << "the window under each box";
        EXPECT_TRUE(::IsWindowEnabled(pDlg->m_hWnd)) << "the window after the box";
    }
    EXPECT_EQ(1, fx->m_bMute);
}

// Programs in the menu ("Preset%d" for the unnamed), a window on an effect whose preset was
// never chosen (it says so, and the effect keeps its "none"), selecting one, an outside change
// (which a reopened window still tells), the last selection coming back when the window reopens,
// and the menu as it opens from the name box.
TEST_F(PlugInDlgTest, ProgramsAndTheNameBox)
{
    Start(false);
    CSmpEffect* fx = LoadKx("pg-fx.hdp", kEditorKx, 240, 60);
    ASSERT_NE(nullptr, fx);
    ASSERT_EQ(0xFFFF, fx->m_wCurPresetCmd) << "no preset chosen yet";
    CPlugInDlg* pDlg = OpenWindow(fx);
    ASSERT_NE(nullptr, pDlg);
    EXPECT_EQ((std::vector<std::wstring>{Text(500), Text(501), L"", L"Warm", L"Preset1", L"Bright", L"Preset3", L"",
                                         Text(502), Text(503), Text(505)}),
              MenuTexts(pDlg->Menu().Handle()));
    EXPECT_EQ(std::wstring(Text(312)), (LPCWSTR)pDlg->Menu().ShownName()) << "no preset chosen: no preset's name";
    EXPECT_EQ(0u, ::GetMenuState(pDlg->Menu().Handle(), CPresetMenu::ID_PROGRAM_FIRST, MF_BYCOMMAND) & MF_CHECKED)
        << "the current program is not checked";
    EXPECT_EQ(0xFFFF, fx->m_wCurPresetCmd) << "an opening is no edit: a project still saves none";
    Shot(pDlg, L"Brennet-kxwindow-none-chosen");

    Command(pDlg, CPresetMenu::ID_PROGRAM_FIRST + 2);
    EXPECT_EQ(2, (int)fx->EffGetProgram());
    EXPECT_EQ(CPresetMenu::ID_PROGRAM_FIRST + 2, fx->m_wCurPresetCmd);
    EXPECT_EQ(CString(L"Bright"), pDlg->Menu().ShownName());
    EXPECT_NE(0u, ::GetMenuState(pDlg->Menu().Handle(), CPresetMenu::ID_PROGRAM_FIRST + 2, MF_BYCOMMAND) & MF_CHECKED);

    Command(pDlg, CPresetMenu::ID_OUTSIDE_CHANGE);
    EXPECT_EQ(CString(Text(312)), pDlg->Menu().ShownName());
    EXPECT_EQ(0u, ::GetMenuState(pDlg->Menu().Handle(), CPresetMenu::ID_PROGRAM_FIRST + 2, MF_BYCOMMAND) & MF_CHECKED);
    // Reopened after the outside change, the window still says no preset holds the values, and
    // sets none over them.
    pDlg->DestroyWindow();
    pDlg = OpenWindow(fx);
    ASSERT_NE(nullptr, pDlg);
    EXPECT_EQ(CString(Text(312)), pDlg->Menu().ShownName());
    EXPECT_EQ(0u, ::GetMenuState(pDlg->Menu().Handle(), CPresetMenu::ID_PROGRAM_FIRST + 2, MF_BYCOMMAND) & MF_CHECKED);

    ClickZone(pDlg, CPlugInDlg::ZONE_RESET);
    EXPECT_EQ(0, (int)fx->EffGetProgram()) << "reset selects the first program";
    Command(pDlg, CPresetMenu::ID_PROGRAM_FIRST + 1);
    Command(pDlg, CPresetMenu::ID_PROGRAM_FIRST + 3 + 200);   // past the programs: nothing
    EXPECT_EQ(1, (int)fx->EffGetProgram());

    pDlg->DestroyWindow();
    pDlg = OpenWindow(fx);
    ASSERT_NE(nullptr, pDlg);
    EXPECT_EQ(CString(L"Preset1"), pDlg->Menu().ShownName()) << "the last selection comes back";

    ShootMenuOf(pDlg, L"Brennet-kxwindow-menu");
}

// A microphone plug-in (275) on the card: the name its box and window show follows the kind in its
// parameter 1 after the command that opens the window (no preset chosen yet), after a program,
// after an outside change and after a command of none of the window's entries (its editor's); a
// Cancel still closes the window.
TEST_F(PlugInDlgTest, MicrophoneNameFollowsTheCommands)
{
    Start(true);
    KxSpec spec = kEditorKx;
    spec.uniqueId = 275;
    spec.version = 20;   // the DSP 502 takes the microphone effect from 2.0
    CSmpEffect* fx = LoadKx("mic-fx.hdp", spec, 240, 60);
    ASSERT_NE(nullptr, fx);
    CPlugInDlg* pDlg = nullptr;
    struct Case
    {
        const char* what;
        int kind;   // parameter 1: the microphone kind, named by text 474 + kind
        std::function<void()> act;
    };
    const Case cases[] = {
        {"the window opens", 2, [&] { pDlg = OpenWindow(fx); }},
        {"a program", 0, [&] { Command(pDlg, CPresetMenu::ID_PROGRAM_FIRST + 1); }},
        {"an outside change", 1, [&] { Command(pDlg, CPresetMenu::ID_OUTSIDE_CHANGE); }},
        {"a command of none of the entries", 2, [&] { Command(pDlg, kEditorCommand); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fx->EffSetParameter(1, (float)c.kind);
        strcpy(fx->m_szName, "before");
        c.act();
        ASSERT_NE(nullptr, pDlg);
        EXPECT_EQ(std::string(CW2A(::Text(474 + c.kind), CP_ACP)), fx->m_szName) << "the box's name";
        CString strText;
        pDlg->GetWindowText(strText);
        EXPECT_EQ(std::wstring(::Text(474 + c.kind)), (LPCWSTR)strText) << "the window's";
    }
    Shot(pDlg, L"Brennet-kxwindow-microphone");
    const HWND hWnd = pDlg->m_hWnd;
    Command(pDlg, IDCANCEL);
    EXPECT_TRUE(uitest::WaitFor([&] { return fx->m_hEditorWnd == nullptr && !::IsWindow(hWnd); }));
}

// The snapshot commands as one table, run in order on one effect: what each shows and does.
TEST_F(PlugInDlgTest, SnapshotsStoreRecallDeleteAndTravelAsFiles)
{
    Start(false);
    CSmpEffect* fx = LoadKx("sn-fx.hdp", kEditorKx, 240, 60);
    ASSERT_NE(nullptr, fx);
    CPlugInDlg* pDlg = OpenWindow(fx);
    ASSERT_NE(nullptr, pDlg);
    const CString strFiles = m_strFiles;
    const CString strExport = strFiles + L"\\one.kz";
    const CString strForeign = strFiles + L"\\foreign.txt";
    const CString strDamaged = strFiles + L"\\damaged.kz";
    std::ofstream(CStringA(strForeign)) << "not a snapshot";
    std::ofstream(CStringA(strDamaged)) << "VEK garbage";
    ::DeleteFileW(strFiles + L"\\sn-fx_first.kz");
    ::DeleteFileW(strFiles + L"\\sn-fx_second.kz");
    ::DeleteFileW(strExport);
    const int U = 0;   // no snapshot checked

    struct Case
    {
        const char* what;
        UINT nID;
        std::function<void()> before;
        std::vector<std::wstring> messages;
        int snapshots;
        int checked;   // index + 1 of the checked snapshot, U for none
    };
    const Case cases[] = {
        {"export with none checked", CPresetMenu::ID_EXPORT, [] {}, {Text(322)}, 0, U},
        {"export all with none", CPresetMenu::ID_EXPORT_ALL, [] {}, {Text(324)}, 0, U},
        {"delete with none checked", CPresetMenu::ID_DELETE, [] {}, {Text(314)}, 0, U},
        {"store", CPresetMenu::ID_STORE, [&] { fx->EffSetParameter(0, 0.3f); g_Script.name = L"first"; }, {}, 1, 1},
        {"store a taken name", CPresetMenu::ID_STORE, [] { g_Script.name = L"first"; }, {Text(319, L"first")}, 1, 1},
        {"store another", CPresetMenu::ID_STORE, [&] { fx->EffSetParameter(0, 0.7f); g_Script.name = L"second"; }, {}, 2, 2},
        {"recall the first", CPresetMenu::ID_SNAPSHOT_FIRST, [] {}, {}, 2, 1},
        {"export the checked", CPresetMenu::ID_EXPORT, [&] { g_Script.savePath = strExport; }, {}, 2, 1},
        {"export all", CPresetMenu::ID_EXPORT_ALL, [&] { g_Script.folder = strFiles; }, {}, 2, 1},
        {"export all again: asked per file", CPresetMenu::ID_EXPORT_ALL, [&] { g_Script.answer = IDCANCEL; },
         {Text(326, (const wchar_t*)(strFiles + L"\\sn-fx_first.kz")),
          Text(326, (const wchar_t*)(strFiles + L"\\sn-fx_second.kz"))}, 2, 1},
        {"delete the checked", CPresetMenu::ID_DELETE, [] { g_Script.answer = IDYES; }, {Text(313, L"first")}, 1, U},
        {"import one good, one foreign and one damaged", CPresetMenu::ID_IMPORT,
         [&] { g_Script.openFiles = {strForeign, strExport, strDamaged}; },
         {Text(301, (const wchar_t*)strForeign), Text(301, (const wchar_t*)strDamaged)}, 2, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.before();
        Command(pDlg, c.nID);
        EXPECT_EQ(c.messages, TakeMessages());
        EXPECT_EQ(c.snapshots, (int)fx->m_SnapshotList.GetCount());
        EXPECT_EQ(c.snapshots, pDlg->Menu().SnapshotItemCount());
        for (int i = 0; i < c.snapshots; ++i)
            EXPECT_EQ(c.checked == i + 1,
                      (::GetMenuState(pDlg->Menu().Handle(), CPresetMenu::ID_SNAPSHOT_FIRST + i, MF_BYCOMMAND) & MF_CHECKED) != 0)
                << "entry " << i;
    }
    ASSERT_EQ(2, (int)fx->m_SnapshotList.GetCount());
    EXPECT_STREQ(L"second", fx->m_SnapshotList.GetAt(0).GetSnapshotName());
    EXPECT_STREQ(L"first", fx->m_SnapshotList.GetAt(1).GetSnapshotName()) << "the exported one came back";
    EXPECT_FLOAT_EQ(0.3f, fx->EffGetParameter(0)) << "the imported one was recalled with its values";
    Command(pDlg, CPresetMenu::ID_SNAPSHOT_FIRST);
    EXPECT_FLOAT_EQ(0.7f, fx->EffGetParameter(0)) << "recalled values equal the stored ones";
    g_Script.acceptName = false;
    Command(pDlg, CPresetMenu::ID_STORE);
    EXPECT_EQ(std::wstring(L"snapshot 3"), g_Script.proposed) << "the name the box proposes";
    EXPECT_EQ(2, (int)fx->m_SnapshotList.GetCount()) << "a cancelled name stores nothing";
    Shot(pDlg, L"Brennet-kxwindow-snapshots");
}

// Names from outside become file names only without path characters; past 200 snapshots the menu
// lists 200 and storing never runs another command.
TEST_F(PlugInDlgTest, SnapshotNamesAndCountsStayInBounds)
{
    EXPECT_EQ(CString(L"a_b_c_d"), CPresetMenu::CleanFileName(L"a\\b/c:d"));
    EXPECT_EQ(CString(L"__"), CPresetMenu::CleanFileName(L".."));
    EXPECT_EQ(CString(L".._x"), CPresetMenu::CleanFileName(L"..\\x"));

    Start(false);
    CSmpEffect* fx = LoadKx("cap-fx.hdp", kEditorKx, 240, 60);
    ASSERT_NE(nullptr, fx);
    CPlugInDlg* pDlg = OpenWindow(fx);
    ASSERT_NE(nullptr, pDlg);
    CSnapshotsManager& snapshots = pDlg->Menu().Snapshots();
    for (int i = 0; i < 250; ++i)
        ASSERT_TRUE(snapshots.Create(CStringW(L"s") + std::to_wstring(i).c_str()));
    pDlg->Menu().RebuildSnapshots();
    EXPECT_EQ(200, pDlg->Menu().SnapshotItemCount());
    EXPECT_EQ(7 + 4 + 200, ::GetMenuItemCount(pDlg->Menu().Handle())) << "the entries, the programs and 200 snapshots";

    g_Script.name = L"late";
    Command(pDlg, CPresetMenu::ID_STORE);
    EXPECT_EQ(251, (int)fx->m_SnapshotList.GetCount()) << "stored";
    EXPECT_EQ(200, pDlg->Menu().SnapshotItemCount()) << "not listed";
    EXPECT_EQ(std::vector<std::wstring>(), TakeMessages()) << "no other command ran";
    EXPECT_EQ(0, g_Script.folderAsked);
}

// Routing plug-in 273: the list of its routes; choosing one sets the parameters, patches the
// code from the card's routing table, renames the box and is one update step.
TEST_F(PlugInDlgTest, RoutingListPatchesAndRenames)
{
    Start(true);
    KxSpec spec = kEditorKx;
    spec.uniqueId = 273;
    spec.version = 20;
    for (int i = 0; i < 6; ++i)
        spec.code.push_back(KxInstruction{0, (uint16_t)(2 << 3), (uint16_t)(0 << 3), (uint16_t)(1 << 3), (uint16_t)(1 << 3)});
    CSmpEffect* fx = LoadKx("rt-fx.hdp", spec, 240, 60);
    ASSERT_NE(nullptr, fx);
    const wchar_t* names[] = {L"Line in", L"Microphone"};
    const int8_t keys[][4] = {{-1, -1, -1, -1}, {2, 3, -1, -1}};
    for (int i = 0; i < 2; ++i)
    {
        SRoutingName& route = fx->m_RoutingNames[i];
        wcsncpy(route.name, names[i], 63);
        route.kind1 = keys[i][0];
        route.channel1 = keys[i][1];
        route.kind2 = keys[i][2];
        route.channel2 = keys[i][3];
    }
    fx->m_nRoutingNameCount = 2;
    for (int i = 1; i <= 4; ++i)
        fx->EffSetParameter(i, -1.0f);
    const uint8_t saved = g_DspManager.m_DevTable256[2 * 16 + 3];
    g_DspManager.m_DevTable256[2 * 16 + 3] = 6;
    CPlugInDlg* pDlg = OpenWindow(fx);
    ASSERT_NE(nullptr, pDlg);
    const HWND hList = pDlg->RoutingList();
    ASSERT_NE(nullptr, hList);
    EXPECT_EQ(2, (int)::SendMessageW(hList, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(0, (int)::SendMessageW(hList, CB_GETCURSEL, 0, 0)) << "the route the parameters name";
    const HWND hEditor = ::GetWindow(pDlg->m_hWnd, GW_CHILD);
    CRect rcEditor;
    ::GetWindowRect(hEditor, &rcEditor);
    pDlg->ScreenToClient(&rcEditor);
    EXPECT_EQ(CPoint(0, 62), rcEditor.TopLeft()) << "the editor below the list";

    const int nSteps = H().m_pUnRedo->StepCount();
    ::SendMessageW(hList, CB_SETCURSEL, 1, 0);
    ::SendMessageW(pDlg->m_hWnd, WM_COMMAND, MAKEWPARAM(CPlugInDlg::IDC_ROUTING_LIST, CBN_SELCHANGE), (LPARAM)hList);
    EXPECT_EQ(2.0f, fx->EffGetParameter(1));
    EXPECT_EQ(3.0f, fx->EffGetParameter(2));
    EXPECT_EQ(InOperand(6), fx->m_pKxRecord->Instruction(0)->x) << "instruction 0 reads the routed channel";
    EXPECT_STREQ("Microphone", fx->m_szName) << "the box shows the route";
    CString strText;
    pDlg->GetWindowText(strText);
    EXPECT_EQ(CString(L"Microphone"), strText);
    ASSERT_EQ(nSteps + 1, H().m_pUnRedo->StepCount());
    EXPECT_EQ(OP_UPDATE, H().m_pUnRedo->CurrentStep()[0]->m_op);
    Shot(pDlg, L"Brennet-kxwindow-routing");
    g_DspManager.m_DevTable256[2 * 16 + 3] = saved;
}

// Mixer 311: the rack button asks the rack window to toggle (1139); the window's place is kept
// half a second after a move and used when it opens again.
TEST_F(PlugInDlgTest, MixerRackButtonAndPosition)
{
    Start(false);
    KxSpec spec = kEditorKx;
    spec.uniqueId = 311;
    CSmpEffect* fx = LoadKx("mx-fx.hdp", spec, 240, 60);
    ASSERT_NE(nullptr, fx);
    CRackWindowDouble rack;
    CPlugInDlg* pDlg = OpenWindow(fx);
    ASSERT_NE(nullptr, pDlg);
    EXPECT_EQ(1, CSettingConfig::m_ConfigData.m_LastShowDO8);
    ClickZone(pDlg, CPlugInDlg::ZONE_BYPASS);
    EXPECT_TRUE(uitest::WaitFor([] { return CRackWindowDouble::s_nToggles == 1; })) << "1139 went to the rack window";
    EXPECT_EQ(0, fx->m_bBypass) << "the rack button is no bypass";

    ::ShowWindow(rack.m_hWnd, SW_HIDE);
    ClickZone(pDlg, CPlugInDlg::ZONE_BYPASS);
    EXPECT_TRUE(::IsWindowVisible(rack.m_hWnd)) << "a hidden rack window is shown";
    EXPECT_EQ(1, CRackWindowDouble::s_nToggles);

    pDlg->SetWindowPos(nullptr, 123, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(uitest::WaitFor([] { return CSettingConfig::m_ConfigData.m_DO8PosX == 123 && CSettingConfig::m_ConfigData.m_DO8PosY == 77; }))
        << "saved after the move";
    pDlg->DestroyWindow();
    EXPECT_EQ(0, CSettingConfig::m_ConfigData.m_LastShowDO8);
    pDlg = OpenWindow(fx);
    ASSERT_NE(nullptr, pDlg);
    CRect rc;
    pDlg->GetWindowRect(&rc);
    EXPECT_EQ(CPoint(123, 77), rc.TopLeft()) << "it reopens where it was";
}

// Deleting an effect closes its window first: no timer of the window calls the freed plug-in.
TEST_F(PlugInDlgTest, DeletingTheEffectClosesItsWindow)
{
    Start(false);
    CSmpEffect* fx = LoadKx("del-fx.hdp", kEditorKx, 240, 60);
    ASSERT_NE(nullptr, fx);
    CPlugInDlg* pDlg = OpenWindow(fx);
    ASSERT_NE(nullptr, pDlg);
    const HWND hWnd = pDlg->m_hWnd;
    ASSERT_TRUE(Mouse().Click(CPoint(fx->m_x + 20, fx->m_y + 10)));
    const int nCount = Graph().GetCount();
    H().Delete();
    ASSERT_EQ(nCount - 1, Graph().GetCount());
    EXPECT_FALSE(::IsWindow(hWnd)) << "closed with its effect";
    // Messages are handled for several periods of the window's idle timer, which must be gone.
    const DWORD dwUntil = ::GetTickCount() + 5 * CPlugInDlg::IDLE_MS;
    EXPECT_TRUE(uitest::WaitFor([&] { return ::GetTickCount() > dwUntil; }));
}

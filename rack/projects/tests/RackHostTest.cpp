// The project commands in the rack host, as a user meets them: the KX and VST views around the
// real editors, the system's file dialogs filled in and confirmed, boxes moved with the real
// mouse, the prompts on the real skinned box over the main window, the progress bar hidden by its
// timer and the plug-in page switched after a read.
#include <uitest/UiTest.h>
#include <DealSpectrumGraph.h>
#include <functional>
#include <memory>
#include "support/PrjFileBuilder.h"
#include "support/PrjFileFixture.h"
#include "support/RackFileBuilder.h"
#include "support/RackHost.h"
#include "EffPrjTreeData.h"
#include "support/SkinnedBoxes.h"
#include "SimAsio.h"

char g_szDriver[] = "QX47 ASIO Driver";

namespace
{
const int kUid = 4001;
// The edit box of the system's file dialog that takes the file name (edt1 under cmb13).
const int kFileNameCombo = 0x47C;
const int kFileNameEdit = 0x480;
} // namespace

class RackHostTest : public PrjFileFixture
{
protected:
    void SetUp() override
    {
        PrjFileFixture::SetUp();
        m_bOldSwitch = CSettingConfig::m_ConfigData.m_SwitchToPlugin;
        CRealMouse::Park();
        m_pHost.reset(new CRackHost(m_pKx, &m_Vst, (m_Folder / L"settings.ini").c_str()));
        ASSERT_TRUE(m_pHost->Create(40, 40));
        m_pBoxes.reset(new CSkinnedBoxes(m_pHost->m_hWnd));
        ASSERT_TRUE(m_pBoxes->HasSkin());
        uitest::PumpPending();
    }
    void TearDown() override
    {
        m_pBoxes.reset();
        m_pHost.reset();
        CSettingConfig::m_ConfigData.m_SwitchToPlugin = m_bOldSwitch;
        PrjFileFixture::TearDown();
    }

    CRackHost& H() { return *m_pHost; }
    CEffPrjFile& KxFile() { return H().m_KxView.PrjFile(); }
    CEffPrjFile& VstFile() { return H().m_VstView.PrjFile(); }

    // A recorder copy in the VST graph at (x, y), listed in the host's library.
    CSmpEffect* PlaceVst(int x, int y)
    {
        const std::wstring path = m_Copies.Make(kUid, 1);
        H().AddToLibrary(0, path, kUid);
        return Place(m_Vst.LoadPlugin(Narrow(path).c_str()), x, y);
    }
    // Dampfel in the KX graph at (x, y), listed in the host's library.
    CSmpEffect* PlaceKx(int x, int y)
    {
        const std::wstring path = CRecorderCopies::Wide(BinPath("Dampfel.hdp"));
        CSmpEffect* e = m_pKx->LoadPlugin(Narrow(path).c_str());
        if (e != nullptr)
            H().AddToLibrary(1, path, e->m_nUniqueID);
        return Place(e, x, y);
    }
    CSmpEffect* Place(CSmpEffect* e, int x, int y)
    {
        if (e == nullptr)
            return nullptr;
        e->m_x = x;
        e->m_y = y;
        RedrawAll();
        return e;
    }
    void RedrawAll() { ::RedrawWindow(H().m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN); }

    // Drags the box by its title with the real mouse, as a person moves it.
    static bool DragBox(CGraphCanvasHost& editor, const CSmpEffect* e, CPoint by)
    {
        CRealMouse mouse(editor);
        const CPoint grab(e->m_x + (e->m_rcBox.right - e->m_rcBox.left) / 3, e->m_y + 8);
        return mouse.MoveToCanvas(grab) && mouse.LeftDown() && mouse.DragToCanvas(grab + by) && mouse.LeftUp();
    }

    // The project saved at the path and read back through the open command: the saved state.
    void SaveAndReopen(CEffPrjFile& file, const std::wstring& path)
    {
        file.CollectPlugRecords();
        file.CopyTextObjList();
        ASSERT_TRUE(file.SavePrjFile(path.c_str()));
        ASSERT_TRUE(file.OpenPrjFileByPath(path.c_str()));
        RedrawAll();
    }

    // The rack's caption of its prompts and the message box that carries it.
    static std::wstring Caption() { return Text(1); }
    static HWND SkinnedBox() { return uitest::FindTopLevel(nullptr, Caption().c_str()); }
    static std::wstring BoxText(HWND hBox)
    {
        wchar_t szText[512] = {};
        ::GetWindowTextW(uitest::FindDescendant(hBox, L"Static", nullptr), szText, 512);
        return szText;
    }
    // The system's file dialog over the host (the skinned box is owned by the host too).
    HWND FileDialog() const
    {
        for (HWND h = ::GetTopWindow(nullptr); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
        {
            wchar_t szClass[16] = {};
            ::GetClassNameW(h, szClass, 16);
            if (::IsWindowVisible(h) && lstrcmpW(szClass, L"#32770") == 0 && h != SkinnedBox() &&
                ::GetWindow(h, GW_OWNER) == m_pHost->m_hWnd)
                return h;
        }
        return nullptr;
    }
    // Steps that type the path into the file dialog and confirm it; pFolder: where the dialog
    // started.
    void ChooseInDialog(uitest::ModalScript& script, const std::wstring& path, std::wstring* pFolder = nullptr)
    {
        script.When("the file dialog is up", [this] {
                        wchar_t szFolder[MAX_PATH] = {};
                        const HWND h = FileDialog();
                        return h != nullptr && ::SendMessageW(h, CDM_GETFOLDERPATH, MAX_PATH, (LPARAM)szFolder) > 0;
                    },
                    [this, path, pFolder] {
                        const HWND hDialog = FileDialog();
                        wchar_t szFolder[MAX_PATH] = {};
                        ::SendMessageW(hDialog, CDM_GETFOLDERPATH, MAX_PATH, (LPARAM)szFolder);
                        if (pFolder != nullptr)
                            *pFolder = szFolder;
                        if (!::SetDlgItemTextW(hDialog, kFileNameCombo, path.c_str()))
                            ::SetDlgItemTextW(hDialog, kFileNameEdit, path.c_str());
                        uitest::PostButtonClick(hDialog, IDOK);
                    });
    }
    // A step that reads the prompt's text and owner and answers it.
    struct SPrompt
    {
        std::wstring text;
        HWND owner = nullptr;
    };
    static void AnswerPrompt(uitest::ModalScript& script, SPrompt& seen, int nAnswer, const wchar_t* pszShot = nullptr)
    {
        script.When("the prompt is up", [] { return SkinnedBox() != nullptr; },
                    [&seen, nAnswer, pszShot] {
                        uitest::PumpPending();
                        const HWND hBox = SkinnedBox();
                        seen.text = BoxText(hBox);
                        seen.owner = ::GetWindow(hBox, GW_OWNER);
                        // The screen shows the host under the box.
                        if (pszShot != nullptr)
                        {
                            EXPECT_TRUE(uitest::SaveScreenshot(::GetDesktopWindow(), pszShot));
                        }
                        uitest::PostButtonClick(hBox, nAnswer);
                    });
    }

    std::unique_ptr<CRackHost> m_pHost;
    std::unique_ptr<CSkinnedBoxes> m_pBoxes;
    BOOL m_bOldSwitch = TRUE;
};

// Save as through the system's dialog, then a box moved with the mouse, the open prompt answered
// No and another project chosen in the open dialog: each file reaches the recent list and the
// project tree, and the chosen project replaces the moved graph.
TEST_F(RackHostTest, FileDialogsSaveAndOpenWhatTheUserChooses)
{
    CSmpEffect* e = PlaceVst(120, 90);
    ASSERT_NE(nullptr, e);
    const std::wstring saved = m_Folder / L"Chosen.spj";
    // Both dialogs start in the library's VST project folder, not in the process's current one.
    const std::wstring library = std::wstring(CEffPrjTreeData::GetLibraryRoot()) + L"\\VSTEffect";
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(library.c_str())) << library;
    wchar_t szCurrent[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, szCurrent);
    ASSERT_NE(0, lstrcmpiW(szCurrent, library.c_str())) << "the current folder is elsewhere";
    std::wstring saveFolder, openFolder;
    {
        uitest::ModalScript script;
        ChooseInDialog(script, m_Folder / L"Chosen", &saveFolder);
        script.Start();
        EXPECT_TRUE(VstFile().SaveAsPrjFile());
        EXPECT_TRUE(script.Finished()) << script.Failure();
    }
    EXPECT_EQ(0, lstrcmpiW(library.c_str(), saveFolder.c_str())) << saveFolder;
    ASSERT_TRUE(TestFolder::Exists(saved)) << "the dialog adds the project's extension";
    EXPECT_EQ(0, VstFile().m_strPath.CompareNoCase(saved.c_str()));
    EXPECT_EQ(L"Chosen.spj", H().m_VstView.m_Titles.back());
    EXPECT_EQ(0, H().m_Recent.GetAt(0).CompareNoCase(saved.c_str()));
    ASSERT_EQ(1u, H().m_Filed.size());
    EXPECT_FALSE(VstFile().IsPrjModified());

    const std::wstring other = m_Folder / L"Other.spj";
    ASSERT_TRUE(CopyFileW(saved.c_str(), other.c_str(), FALSE));
    ASSERT_TRUE(DragBox(H().m_VstEditor, e, CPoint(60, 40)));
    ASSERT_NE(120, e->m_x) << "the box moved";
    EXPECT_TRUE(VstFile().IsPrjModified());

    H().m_Commands.clear();
    SPrompt prompt;
    {
        uitest::ModalScript script;
        AnswerPrompt(script, prompt, IDNO);
        ChooseInDialog(script, other, &openFolder);
        script.Start();
        EXPECT_TRUE(VstFile().OpenPrjFile());
        EXPECT_TRUE(script.Finished()) << script.Failure();
    }
    EXPECT_EQ(0, lstrcmpiW(library.c_str(), openFolder.c_str())) << openFolder;
    EXPECT_EQ(std::wstring(Text(379)), prompt.text);
    EXPECT_EQ(H().m_hWnd, prompt.owner);
    ASSERT_EQ(1, VstGraph().GetCount());
    EXPECT_EQ(120, VstGraph().GetAt(0)->m_x);
    EXPECT_EQ(90, VstGraph().GetAt(0)->m_y);
    EXPECT_FALSE(VstFile().IsPrjModified());
    EXPECT_EQ(0, VstFile().m_strPath.CompareNoCase(other.c_str()));
    EXPECT_EQ(0, H().m_Recent.GetAt(0).CompareNoCase(other.c_str()));
    EXPECT_EQ(0, H().m_Recent.GetAt(1).CompareNoCase(saved.c_str()));
    EXPECT_EQ(2u, H().m_Filed.size());
    EXPECT_EQ(std::vector<int>{IRackShell::ID_SHOW_VIEW_MID}, H().m_Commands);
    uitest::SaveScreenshot(H().m_hWnd, L"Veltaphon-rackhost");
}

// A project read is the saved state; a box moved with the mouse makes it modified, and the
// prompts then stand over the main window on the skinned box: the closing prompt of each kind and
// the new-project prompt, each answer kept.
TEST_F(RackHostTest, PromptsAfterABoxMoveOnTheSkinnedBox)
{
    struct SCase
    {
        const char* label;
        bool kx;
        int text;
        int answer;
        const wchar_t* shot;
    };
    const SCase cases[] = {
        {"KX closing, No", true, 178, IDNO, nullptr},
        {"VST closing, Cancel", false, 179, IDCANCEL, nullptr},
        {"VST new project, Cancel", false, 378, IDCANCEL, L"Veltaphon-prompt"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        KxGraph().RemoveAll();
        VstGraph().RemoveAll();
        CSmpEffect* e = c.kx ? PlaceKx(100, 80) : PlaceVst(100, 80);
        ASSERT_NE(nullptr, e);
        CEffPrjFile& file = c.kx ? KxFile() : VstFile();
        file.m_strPath.Empty();
        SaveAndReopen(file, m_Folder / (std::wstring(c.kx ? L"p" : L"q") + std::to_wstring(c.text) + (c.kx ? L".hpj" : L".spj")));
        CGraphCanvasHost& editor = c.kx ? (CGraphCanvasHost&)H().m_KxEditor : (CGraphCanvasHost&)H().m_VstEditor;
        CPlugInList& graph = c.kx ? KxGraph() : VstGraph();
        ASSERT_EQ(1, graph.GetCount());
        e = graph.GetAt(0);
        EXPECT_FALSE(file.IsPrjModified()) << "read back";
        ASSERT_TRUE(DragBox(editor, e, CPoint(50, 30)));
        EXPECT_TRUE(file.IsPrjModified()) << "the box moved";

        SPrompt prompt;
        uitest::ModalScript script;
        AnswerPrompt(script, prompt, c.answer, c.shot);
        script.Start();
        if (c.text == 378)
        {
            EXPECT_FALSE(file.ClearPrj());
        }
        else
        {
            file.AskSavePrj();
            EXPECT_EQ(c.answer == IDNO ? IDNO : 0, file.m_nSaveAnswer);
        }
        EXPECT_TRUE(script.Finished()) << script.Failure();
        EXPECT_EQ(std::wstring(Text(c.text)), prompt.text);
        EXPECT_EQ(H().m_hWnd, prompt.owner);
        EXPECT_EQ(1, graph.GetCount()) << "nothing was cleared or closed";
        EXPECT_TRUE(file.IsPrjModified());
    }
}

// After a read the progress bar of a VST project of more than four records is shown, then hidden
// by the main window's timer; the plug-in page follows "SwitchToPlugin", neither in the compact
// layout.
TEST_F(RackHostTest, ProgressBarAndPluginPageAfterARead)
{
    const std::wstring plugin = m_Copies.Make(kUid, 1);
    H().AddToLibrary(0, plugin, kUid);
    struct SCase
    {
        int records;
        BOOL switchToPlugin;
        BOOL compact;
        bool progress;
        int pages;
    };
    const SCase cases[] = {
        {6, TRUE, FALSE, true, 1},
        {6, FALSE, FALSE, true, 0},
        {6, TRUE, TRUE, false, 0},
        {4, TRUE, FALSE, false, 1},
    };
    int nFile = 0;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.records << " records, switch " << c.switchToPlugin << ", compact "
                                        << c.compact);
        CPrjFileBuilder b(200110301);
        b.U8(0).I32(c.records);
        for (int i = 1; i <= c.records; ++i)
        {
            SBuiltPlugin p;
            p.path = Narrow(plugin), p.uniqueID = kUid, p.pluginID = i, p.x = 40 * i, p.y = 60, p.params = {0.5f};
            b.Plugin(p);
        }
        const std::wstring path = WriteFile(b.I32(0).I32(0).Data(), (L"read" + std::to_wstring(++nFile) + L".spj").c_str());
        CSettingConfig::m_ConfigData.m_SwitchToPlugin = c.switchToPlugin;
        H().m_bCompact = c.compact;
        H().m_nPluginPages = 0;
        H().m_nProgressShows = 0;
        H().m_Commands.clear();
        VstFile().CollectPlugRecords();
        VstFile().CopyTextObjList();
        ASSERT_TRUE(VstFile().OpenPrjFileByPath(path.c_str()));
        EXPECT_EQ(c.records, VstGraph().GetCount());
        EXPECT_EQ(c.progress ? 1 : 0, H().m_nProgressShows);
        EXPECT_EQ(c.progress, H().IsProgressShown()) << "shown until the timer fires";
        if (c.progress)
        {
            int nLower = -1, nUpper = -1;
            H().m_Progress.GetRange(nLower, nUpper);
            EXPECT_EQ(c.records, nUpper);
            EXPECT_EQ(c.records, H().m_Progress.GetPos());
            EXPECT_TRUE(uitest::WaitFor([&] { return !H().IsProgressShown(); }, 20000)) << "timer 10002 hides it";
        }
        EXPECT_EQ(c.pages, H().m_nPluginPages);
        EXPECT_EQ(std::vector<int>{IRackShell::ID_SHOW_VIEW_MID}, H().m_Commands);
    }
}

// A rack file opened by path in the VST view: imported between the ASIO nodes, the whole graph
// arranged by the main window and drawn by the software editor.
TEST_F(RackHostTest, RackFileOpensIntoTheSoftwareEditor)
{
    SRackPlugin a, c;
    a.path = Narrow(m_Copies.Make(0x51410001, 2, 2, 2)), a.uniqueID = 0x51410001, a.fileID = 3, a.name = "Lead";
    c.path = Narrow(m_Copies.Make(0x51430203, 1, 2, 2)), c.uniqueID = 0x51430203, c.fileID = 8, c.name = "Space";
    SRackConnection asio;
    asio.kind = 0;
    SRackConnection fromA, toC;
    fromA.fileID = 3;
    toC.fileID = 8;
    a.inLinks = {{asio}, {asio}};
    a.inLinks[1][0].channel = 1;
    a.outLinks = {{toC}, {toC}};
    a.outLinks[1][0].pin = 1;
    c.inLinks = {{fromA}, {fromA}};
    c.inLinks[1][0].pin = 1;
    c.outLinks = {{asio}, {asio}};
    c.outLinks[1][0].channel = 1;
    const std::wstring path = WriteFile(CRackFileBuilder::Version26({a, c}), L"Live.rack");
    VstFile().CollectPlugRecords();
    VstFile().CopyTextObjList();
    H().m_Commands.clear();
    ASSERT_TRUE(VstFile().OpenPrjFileByPath(path.c_str()));
    EXPECT_EQ(4, VstGraph().GetCount());
    EXPECT_STREQ("Space", VstGraph().GetPlugInByID(2)->m_szName);
    EXPECT_EQ((std::vector<int>{IRackShell::ID_WHOLE_ADJUST_POSITION, IRackShell::ID_SHOW_VIEW_MID}), H().m_Commands);
    RedrawAll();
    uitest::PumpPending();
    EXPECT_TRUE(uitest::SaveScreenshot(H().m_hWnd, L"Veltaphon-rackimport"));
}

// Projects chosen in the open dialog, one after the other, over two plug-in libraries of their own
// (copies of the gain plug-in, held by no one but the graph): a library an effect of the opened
// project still uses stays loaded, the same module the effects hold, and its file cannot be
// overwritten; a library whose effects the opened project dropped is unloaded, and its file can
// be replaced on disk at once.
TEST_F(RackHostTest, OpenedProjectKeepsTheLibrariesItUsesAndFreesTheOthers)
{
    const std::wstring first = m_Folder / L"GainFirst.dll";
    const std::wstring second = m_Folder / L"GainSecond.dll";
    const std::wstring gain = CRecorderCopies::Wide(BinPath("QxTestGain.dll"));
    ASSERT_TRUE(CopyFileW(gain.c_str(), first.c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(gain.c_str(), second.c_str(), FALSE));
    auto save = [this](const wchar_t* pszName, std::vector<std::pair<const std::wstring*, int>> effects) {
        VstGraph().RemoveAll();
        for (const auto& effect : effects)
        {
            if (Place(m_Vst.LoadPlugin(Narrow(*effect.first).c_str()), effect.second, 60) == nullptr)
                return std::wstring();
        }
        VstFile().CollectPlugRecords();
        VstFile().CopyTextObjList();
        const std::wstring path = m_Folder / pszName;
        return VstFile().SavePrjFile(path.c_str()) ? path : std::wstring();
    };
    const std::wstring both = save(L"Both.spj", {{&first, 20}, {&first, 130}, {&second, 240}});
    const std::wstring firstOnly = save(L"FirstOnly.spj", {{&first, 20}});
    const std::wstring secondOnly = save(L"SecondOnly.spj", {{&second, 240}});
    ASSERT_FALSE(both.empty() || firstOnly.empty() || secondOnly.empty());
    ASSERT_TRUE(VstFile().OpenPrjFileByPath(both.c_str()));
    ASSERT_EQ(3, VstGraph().GetCount());

    const struct
    {
        const std::wstring& project;
        const std::wstring& used;
        const std::wstring& dropped;
        const wchar_t* shot;
    } cases[] = {{firstOnly, first, second, L"Veltaphon-reopen-first"},
                 {secondOnly, second, first, L"Veltaphon-reopen-second"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Narrow(c.project));
        {
            uitest::ModalScript script;
            ChooseInDialog(script, c.project);
            script.Start();
            EXPECT_TRUE(VstFile().OpenPrjFile());
            EXPECT_TRUE(script.Finished()) << script.Failure();
        }
        ASSERT_EQ(1, VstGraph().GetCount());
        const CSmpEffect* e = VstGraph().GetAt(0);
        EXPECT_EQ(0, _stricmp(Narrow(c.used).c_str(), e->m_szPath));
        EXPECT_NE(nullptr, e->m_hModule);
        EXPECT_EQ(e->m_hModule, GetModuleHandleW(c.used.c_str())) << "the effect's library is loaded once";
        EXPECT_FALSE(CopyFileW(gain.c_str(), c.used.c_str(), FALSE)) << "a library in use is not overwritten";
        EXPECT_EQ(nullptr, GetModuleHandleW(c.dropped.c_str())) << "the dropped effects' library is unloaded";
        EXPECT_TRUE(CopyFileW(gain.c_str(), c.dropped.c_str(), FALSE)) << "its file can be replaced";
        RedrawAll();
        uitest::PumpPending();
        EXPECT_TRUE(uitest::SaveScreenshot(H().m_hWnd, c.shot));
    }
}

// With the driver loaded but not streaming nothing pauses the VST view's level bars: New, a
// project opened and a rack file imported change the graph under the bars' lock, so that no
// change can meet a drawing pass.
TEST_F(RackHostTest, GraphReplacedWhileTheDriverIdlesNeverMeetsTheLevelBars)
{
    CConfigData& config = CSettingConfig::m_ConfigData;
    const CConfigData saved = config;
    config.m_ShowLeftSpectrum = config.m_ShowRightSpectrum = 1;
    CSimDriver sim;
    ASSERT_EQ(1, m_Vst.LoadAsioDriver(g_szDriver, 0.0f, 0));
    ASSERT_NE(nullptr, PlaceVst(120, 90));
    const std::wstring project = m_Folder / L"Idle.spj";
    VstFile().CollectPlugRecords();
    VstFile().CopyTextObjList();
    ASSERT_TRUE(VstFile().SavePrjFile(project.c_str()));
    SRackPlugin a;
    a.path = Narrow(m_Copies.Make(0x51410001, 2, 2, 2)), a.uniqueID = 0x51410001, a.fileID = 3, a.name = "Lead";
    const std::wstring rack = WriteFile(CRackFileBuilder::Version26({a}), L"Idle.rack");

    const CDealSpectrumGraph& bars = H().m_VstEditor.m_Calvex.m_Spectrum;
    const struct
    {
        const char* name;
        std::function<BOOL()> change;
    } cases[] = {{"new", [this] { return VstFile().ClearPrj(); }},
                 {"open", [&] { return VstFile().OpenPrjFileByPath(project.c_str()); }},
                 {"rack import", [&] { return VstFile().OpenPrjFileByPath(rack.c_str()); }}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Vst.StopAsio();
        ASSERT_EQ(0, m_Vst.IsAsioStarted());
        ASSERT_EQ(1, m_Vst.IsAsioLoaded());
        const int nPasses = bars.PassCount();
        ASSERT_TRUE(uitest::WaitFor([&] { return bars.PassCount() > nPasses + 1; })) << "the bars draw";
        const int nBefore = bars.UnguardedChangeCount();
        CMessageLog::Answer() = IDNO;
        ASSERT_TRUE(c.change());
        EXPECT_EQ(nBefore, bars.UnguardedChangeCount()) << "changes made outside the bars' lock";
        const int nAfter = bars.PassCount();
        EXPECT_TRUE(uitest::WaitFor([&] { return bars.PassCount() > nAfter + 1; })) << "the bars go on";
    }
    RedrawAll();
    uitest::PumpPending();
    EXPECT_TRUE(uitest::SaveScreenshot(H().m_hWnd, L"Veltaphon-idle-driver-import"));
    config = saved;
}

// The KX and VST project panes on the test display, over real project files written by the
// project code (Dampfel in the KX engine, recorder copies in the VST engine): creation and its
// folder scan, adding files and folders, opening through the rack's views, the factory restore
// from zip archives made here with minizip, and the effect pack's merge. Every change is checked
// in the list file too.
#include <Markup.h>
#include <PaneHardPrj.h>
#include <PaneSoftPrj.h>
#include <zip.h>
#include <memory>
#include "support/PrjFileFixture.h"
#include "support/ProjectPaneRig.h"
#include "support/SkinnedBoxes.h"

using namespace prjpane;

namespace
{
const int kUid = 4711;

// The panes' main window: counts the commands that bring the current view to its graph (the
// project objects send theirs to the fixture's own main window).
class CPaneMain : public CWnd
{
public:
    int m_nShown = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        m_nShown += LOWORD(wParam) == IRackShell::ID_SHOW_VIEW_MID;
        return CWnd::OnCommand(wParam, lParam);
    }
};

// The rack as the panes reach it: projects open in the view of their kind through the project
// objects, as the main window's OpenProjectByExtension does.
class CPaneShell : public CTestShell
{
public:
    HWND GetMainHwnd() override { return m_pMain->m_hWnd; }
    int OpenProjectByExtension(LPCWSTR pszPath) override
    {
        const CString strExt = CString(pszPath).Right(4).MakeLower();
        CEffPrjFile* pFile = strExt == L".hpj" ? m_pKx : strExt == L".spj" ? m_pVst : nullptr;
        if (pFile == nullptr)
            return 0;
        return pFile->OpenPrjFileByPath(pszPath) ? 1 : -1;
    }
    int ShownViews() const { return m_pMain->m_nShown; }
    CPaneMain* m_pMain = nullptr;
    CEffPrjFile* m_pKx = nullptr;
    CEffPrjFile* m_pVst = nullptr;
};

struct SEntry
{
    std::string name;
    std::string bytes;
};

// A zip archive of the entries (stored, not deflated, so a test can find an entry's bytes).
bool WriteArchive(const std::wstring& path, const std::vector<SEntry>& entries)
{
    zipFile zip = zipOpen(Narrow(path).c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
        return false;
    for (const SEntry& e : entries)
    {
        zip_fileinfo info = {};
        zipOpenNewFileInZip(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0);
        zipWriteInFileInZip(zip, e.bytes.data(), (unsigned)e.bytes.size());
        zipCloseFileInZip(zip);
    }
    return zipClose(zip, nullptr) == ZIP_OK;
}
} // namespace

class PaneProjectTest : public PrjFileFixture
{
protected:
    void SetUp() override
    {
        PrjFileFixture::SetUp();
        LPCTSTR szClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)::GetStockObject(GRAY_BRUSH));
        ASSERT_TRUE(m_Main.CreateEx(WS_EX_TOOLWINDOW, szClass, L"Veltaphon", WS_POPUP | WS_CLIPCHILDREN, 80, 80, 520, 420,
                                    NULL, NULL));
        m_pBoxes.reset(new CSkinnedBoxes(m_Main.m_hWnd));
        ASSERT_TRUE(m_pBoxes->HasSkin());
        // The views' own messages are recorded; the panes' come on the skinned box.
        CEffPrjFile::s_pfnMsgBox.Set(&CMessageLog::Record);
        m_Main.ShowWindow(SW_SHOWNA);
        for (const wchar_t* folder : {L"lib\\KXEffect", L"lib\\VSTEffect", L"prog", L"pack\\VSTEffect", L"other"})
            TestFolder::MakeFolders(m_Folder / folder);
        m_PaneShell.m_pMain = &m_Main;
        m_PaneShell.m_pKx = m_pKxFile.get();
        m_PaneShell.m_pVst = m_pVstFile.get();
    }
    void TearDown() override
    {
        m_pKxPane.reset();
        m_pVstPane.reset();
        m_pBoxes.reset();
        m_Main.DestroyWindow();
        PrjFileFixture::TearDown();
    }

    std::wstring List() const { return m_Folder / L"PlgEffList.xml"; }
    std::wstring KxFolder() const { return m_Folder / L"lib\\KXEffect"; }
    std::wstring VstFolder() const { return m_Folder / L"lib\\VSTEffect"; }
    std::wstring PackFolder() const { return m_Folder / L"pack"; }
    std::wstring Archive(const wchar_t* pszName) const { return m_Folder / (std::wstring(L"prog\\") + pszName); }

    template <class PANE>
    void Make(std::unique_ptr<CScriptedPane<PANE>>& pane, UINT nID, int x)
    {
        pane.reset(new CScriptedPane<PANE>);
        pane->SetShell(&m_PaneShell);
        pane->m_strListFile = List().c_str();
        pane->m_strProgramFolder = (m_Folder / L"prog").c_str();
        pane->m_strPaneFolder = (pane->m_nKind == CPaneEffPrj::KIND_KX ? KxFolder() : VstFolder()).c_str();
        ASSERT_TRUE(pane->Create(L"", WS_VISIBLE, CRect(x, 0, x + 240, 400), &m_Main, nID));
    }
    CScriptedPane<CPaneHardPrj>& KxPane()
    {
        if (m_pKxPane == nullptr)
            Make(m_pKxPane, 43473, 0);
        return *m_pKxPane;
    }
    CScriptedPane<CPaneSoftPrj>& VstPane()
    {
        if (m_pVstPane == nullptr)
        {
            Make(m_pVstPane, 43471, 260);
            m_pVstPane->m_strEffectPackFolder = PackFolder().c_str();
        }
        return *m_pVstPane;
    }

    // A KX project of Dampfel, written by the KX project object; its bytes.
    std::string SaveKxProject(const std::wstring& path)
    {
        if (KxGraph().GetCount() == 0)
        {
            const std::wstring dampfel = CRecorderCopies::Wide(BinPath("Dampfel.hdp"));
            CSmpEffect* e = m_pKx->LoadPlugin(Narrow(dampfel).c_str());
            EXPECT_NE(nullptr, e);
            if (e != nullptr)
                m_Shell.AddToLibrary(1, dampfel, e->m_nUniqueID);
        }
        EXPECT_TRUE(m_pKxFile->SavePrjFile(path.c_str()));
        return TestFolder::ReadBytes(path);
    }
    // A VST project of a recorder copy, written by the VST project object; its bytes.
    std::string SaveVstProject(const std::wstring& path)
    {
        if (VstGraph().GetCount() == 0) {
            EXPECT_NE(nullptr, LoadVst(kUid, 2));
        }
        EXPECT_TRUE(m_pVstFile->SavePrjFile(path.c_str()));
        return TestFolder::ReadBytes(path);
    }
    // Both graphs as saved, so an open asks nothing.
    void MarkSaved()
    {
        for (CEffPrjFile* f : {(CEffPrjFile*)m_pKxFile.get(), (CEffPrjFile*)m_pVstFile.get()})
        {
            f->m_strPath.Empty();
            f->m_bModified = 0;
            f->CollectPlugRecords();
            f->CopyTextObjList();
        }
    }

    void WriteList(const std::vector<std::pair<std::wstring, std::vector<SGroup>>>& sections)
    {
        ASSERT_TRUE(TestFolder::WriteBytes(List(), ListXml(sections)));
    }
    static bool Expanded(CTreeCtrl& tree, HTREEITEM h) { return (tree.GetItemState(h, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; }
    static std::wstring Def() { return Text(10); }

    // Runs the pane's command, the boxes answered in turn; the boxes' texts.
    std::vector<std::wstring> Command(CPaneEffPrj& pane, UINT nID, const std::vector<int>& answers = {})
    {
        return m_Boxes.Texts([&] { pane.SendMessage(WM_COMMAND, nID, 0); }, answers);
    }
    // Selects the item and double-clicks it as a user does; the boxes' texts.
    std::vector<std::wstring> DoubleClick(CPaneEffPrj& pane, const std::wstring& caption, const std::vector<int>& answers)
    {
        const HTREEITEM h = FindItem(pane.m_Tree, caption);
        EXPECT_NE(nullptr, h) << Narrow(caption);
        pane.m_Tree.EnsureVisible(h);
        CRect rc;
        pane.m_Tree.GetItemRect(h, rc, TRUE);
        return m_Boxes.Texts([&] {
            uitest::PostDoubleClick(pane.m_Tree.m_hWnd, rc.CenterPoint());
            uitest::PumpPending();
        }, answers);
    }

    CPaneMain m_Main;
    CPaneShell m_PaneShell;
    std::unique_ptr<CSkinnedBoxes> m_pBoxes;
    std::unique_ptr<CScriptedPane<CPaneHardPrj>> m_pKxPane;
    std::unique_ptr<CScriptedPane<CPaneSoftPrj>> m_pVstPane;
    CBoxAnswers m_Boxes;
};

// A list of fewer than three groups opens expanded, a longer one collapsed; a section without
// entries is filled from the pane folder (its own projects only, not a subfolder's) into the
// default group, made when the section has none; the list is written at creation either way.
TEST_F(PaneProjectTest, CreationExpandsOnlyBelowThreeGroupsAndFillsAnEmptyList)
{
    for (const wchar_t* name : {L"Live.hpj", L"Studio.HPJ", L"Mix.spj"})
        SaveKxProject(KxFolder() + L"\\" + name);
    TestFolder::MakeFolders(KxFolder() + L"\\Sub");
    SaveKxProject(KxFolder() + L"\\Sub\\Deep.hpj");
    // Every group with an entry, so that an expanded group shows as one.
    const std::vector<std::pair<std::wstring, std::wstring>> a = {{L"Live", KxFolder() + L"\\Live.hpj"}};
    const std::vector<std::pair<std::wstring, std::wstring>> b = {{L"Studio", KxFolder() + L"\\Studio.HPJ"}};
    const std::vector<std::pair<std::wstring, std::wstring>> c3 = {{L"Mix", KxFolder() + L"\\Mix.spj"}};
    const std::vector<std::pair<std::wstring, std::wstring>> d = {{L"Deep", KxFolder() + L"\\Sub\\Deep.hpj"}};
    struct SCase
    {
        const char* label;
        std::vector<SGroup> groups;
        bool expanded;
    };
    const SCase cases[] = {
        {"two groups", {{L"A", a}, {L"B", b}}, true},
        {"three groups", {{L"A", a}, {L"B", b}, {L"C", c3}}, false},
        {"four groups", {{L"A", a}, {L"B", b}, {L"C", c3}, {L"D", d}}, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        WriteList({{L"KXEffect", c.groups}, {L"VSTEffect", {{L"Keep", {}}}}});
        CTreeCtrl& tree = KxPane().m_Tree;
        int nGroups = 0;
        for (HTREEITEM h = tree.GetRootItem(); h != nullptr; h = tree.GetNextSiblingItem(h), ++nGroups)
            EXPECT_EQ(c.expanded, Expanded(tree, h)) << Narrow((LPCWSTR)tree.GetItemText(h));
        EXPECT_EQ((int)c.groups.size(), nGroups);
        EXPECT_EQ(L"A", std::wstring(tree.GetItemText(tree.GetSelectedItem()))) << "no default group: the first";
        EXPECT_EQ(TreeText(tree), ListText(List(), L"KXEffect"));
        m_pKxPane.reset();
    }

    WriteList({{L"VSTEffect", {{L"Keep", {}}}}});
    CTreeCtrl& tree = KxPane().m_Tree;
    const HTREEITEM hDefault = tree.GetRootItem();
    ASSERT_NE(nullptr, hDefault);
    EXPECT_EQ(Def(), std::wstring(tree.GetItemText(hDefault)));
    EXPECT_EQ(hDefault, tree.GetSelectedItem());
    EXPECT_FALSE(Expanded(tree, hDefault)) << "the scanned group is left closed";
    const std::wstring shown = TreeText(tree);
    EXPECT_TRUE(shown == Def() + L"[Live;Studio;]" || shown == Def() + L"[Studio;Live;]") << Narrow(shown);
    EXPECT_EQ(shown, ListText(List(), L"KXEffect"));
    EXPECT_EQ(L"Keep[]", ListText(List(), L"VSTEffect")) << "the other sections stay";
}

// Adding a folder lists its projects at the end of the group and names those the pane lists
// already in one message (489); the list is written.
TEST_F(PaneProjectTest, AddFolderNamesProjectsListedAlready)
{
    const std::wstring other = m_Folder / L"other";
    for (const wchar_t* name : {L"One.spj", L"Two.spj", L"Three.SPJ"})
        SaveVstProject(other + L"\\" + name);
    SaveKxProject(other + L"\\Hard.hpj");
    WriteList({{L"VSTEffect", {{Def(), {{L"One", other + L"\\ONE.spj"}}}, {L"B", {}}}}});
    CScriptedPane<CPaneSoftPrj>& pane = VstPane();
    pane.m_Tree.SelectItem(FindItem(pane.m_Tree, L"One"));
    pane.m_strFolder = other;
    const std::vector<std::wstring> shown = Command(pane, CPaneAudioTree::ID_ADD_FOLDER, {IDOK});
    ASSERT_EQ(1u, shown.size());
    const std::wstring prefix = std::wstring(Text(489)).substr(0, std::wstring(Text(489)).find(L"%s"));
    EXPECT_EQ(0u, shown[0].find(prefix)) << Narrow(shown[0]);
    EXPECT_NE(std::wstring::npos, shown[0].find(L"One"));
    const std::wstring tree = TreeText(pane.m_Tree);
    EXPECT_TRUE(tree == Def() + L"[One;Two;Three;]B[]" || tree == Def() + L"[One;Three;Two;]B[]") << Narrow(tree);
    EXPECT_EQ(tree, ListText(List(), L"VSTEffect"));
    EXPECT_TRUE(Expanded(pane.m_Tree, pane.m_Tree.GetRootItem()));

    pane.m_strFolder.clear();
    EXPECT_TRUE(Command(pane, CPaneAudioTree::ID_ADD_FOLDER).empty()) << "a cancelled folder dialog";
    EXPECT_EQ(tree, TreeText(pane.m_Tree));
}

// Adding files: new ones go to the selected entry's group; ones the pane lists already are
// named (488, ten names and then "……"); a file that is gone ends the command, and what was added
// before it is in the list file.
TEST_F(PaneProjectTest, AddFilesNamesDuplicatesAndKeepsWhatWasAddedBeforeAMissingFile)
{
    std::vector<std::wstring> files;
    for (int i = 1; i <= 14; ++i)
    {
        files.push_back(m_Folder / (L"other\\P" + std::to_wstring(i) + L".spj"));
        SaveVstProject(files.back());
    }
    WriteList({{L"VSTEffect", {{Def(), {}}, {L"B", {}}}}});
    CScriptedPane<CPaneSoftPrj>& pane = VstPane();
    pane.m_Tree.SelectItem(pane.GetGroupItem(L"B"));
    const std::vector<std::wstring> first(files.begin(), files.begin() + 12);
    pane.m_Files = first;
    EXPECT_TRUE(Command(pane, CPaneAudioTree::ID_ADD_FILES).empty());
    const std::wstring twelve = Def() + L"[]B[P1;P2;P3;P4;P5;P6;P7;P8;P9;P10;P11;P12;]";
    EXPECT_EQ(twelve, TreeText(pane.m_Tree));
    EXPECT_EQ(twelve, ListText(List(), L"VSTEffect"));

    // Again, with blanks around one path: all twelve are named, ten of them.
    pane.m_Files = first;
    pane.m_Files[0] = L"  " + first[0] + L" ";
    const std::vector<CBoxAnswers::SBox> boxes = m_Boxes.Run([&] { pane.SendMessage(WM_COMMAND, CPaneAudioTree::ID_ADD_FILES); }, {IDOK});
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(std::wstring(Text(2)), boxes[0].caption);
    EXPECT_EQ(std::wstring(Text(488)) + L"\nP1\nP2\nP3\nP4\nP5\nP6\nP7\nP8\nP9\nP10\n\x2026\x2026", boxes[0].text);
    EXPECT_EQ(twelve, TreeText(pane.m_Tree));

    pane.m_Tree.SelectItem(pane.m_Tree.GetRootItem());
    pane.m_Files = {files[12], m_Folder / L"other\\Gone.spj", files[13]};
    EXPECT_TRUE(Command(pane, CPaneAudioTree::ID_ADD_FILES).empty());
    const std::wstring ended = Def() + L"[P13;]B[P1;P2;P3;P4;P5;P6;P7;P8;P9;P10;P11;P12;]";
    EXPECT_EQ(ended, TreeText(pane.m_Tree));
    EXPECT_EQ(ended, ListText(List(), L"VSTEffect")) << "what was added before the missing file is kept";
}

// Double-clicking an entry: a missing file (193) and a file that is no project (166) are named;
// a project the view reads brings the view to its graph (2027); one the view refuses does so in
// the VST pane only.
TEST_F(PaneProjectTest, OpenRoutesThroughTheViewOfTheProjectsKind)
{
    const std::wstring live = KxFolder() + L"\\Live.hpj";
    const std::wstring mix = VstFolder() + L"\\Mix.spj";
    SaveKxProject(live);
    SaveVstProject(mix);
    MarkSaved();
    ASSERT_TRUE(TestFolder::WriteBytes(KxFolder() + L"\\Broken.hpj", "VEK\x01"));
    ASSERT_TRUE(TestFolder::WriteBytes(VstFolder() + L"\\Broken.spj", "VEK\x01"));
    ASSERT_TRUE(TestFolder::WriteBytes(KxFolder() + L"\\Notes.txt", "text"));
    ASSERT_TRUE(TestFolder::WriteBytes(KxFolder() + L"\\Gone.hpj", "VEK"));
    WriteList({{L"KXEffect",
                {{Def(),
                  {{L"Live", live},
                   {L"Broken", KxFolder() + L"\\Broken.hpj"},
                   {L"Notes", KxFolder() + L"\\Notes.txt"},
                   {L"Gone", KxFolder() + L"\\Gone.hpj"}}}}},
               {L"VSTEffect", {{Def(), {{L"Mix", mix}, {L"Broken", VstFolder() + L"\\Broken.spj"}}}}}});
    CScriptedPane<CPaneHardPrj>& kx = KxPane();
    CScriptedPane<CPaneSoftPrj>& vst = VstPane();
    ASSERT_TRUE(DeleteFileW((KxFolder() + L"\\Gone.hpj").c_str()));
    uitest::PumpPending();
    EXPECT_TRUE(uitest::SaveScreenshot(m_Main.m_hWnd, L"Veltaphon-prjpane"));
    struct SCase
    {
        const char* label;
        CPaneEffPrj* pane;
        const wchar_t* entry;
        std::vector<std::wstring> boxes;
        int views;         // commands 2027 after it
        bool viewMessage;  // the view itself refused the file with its own message
    };
    const SCase cases[] = {
        {"KX project", &kx, L"Live", {}, 1, false},
        {"KX project refused", &kx, L"Broken", {}, 1, true},
        {"no project", &kx, L"Notes", {Text(166)}, 1, false},
        {"gone", &kx, L"Gone", {Text(193)}, 1, false},
        {"VST project", &vst, L"Mix", {}, 2, false},
        {"VST project refused", &vst, L"Broken", {}, 3, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        CMessageLog::Texts().clear();
        std::vector<int> answers(c.boxes.size(), IDOK);
        EXPECT_EQ(c.boxes, DoubleClick(*c.pane, c.entry, answers));
        EXPECT_EQ(c.views, m_PaneShell.ShownViews());
        EXPECT_EQ(c.viewMessage, !CMessageLog::Texts().empty());
    }
    EXPECT_EQ(CString(live.c_str()), m_pKxFile->m_strPath) << "read by the KX view";
    EXPECT_EQ(1, KxGraph().GetCount());
    EXPECT_EQ(CString(mix.c_str()), m_pVstFile->m_strPath) << "read by the VST view";
}

// The restore is offered only for an entry whose file lies in a factory folder (the KX pane's
// folder; the VST pane's or the effect pack's), wherever the entry stands in the tree; the
// group menu keeps the default group's name and place.
TEST_F(PaneProjectTest, RestoreOfferedOnlyForFactoryProjects)
{
    const std::wstring factory = KxFolder() + L"\\Live.hpj";
    const std::wstring own = m_Folder / L"other\\Own.hpj";
    const std::wstring packed = PackFolder() + L"\\VSTEffect\\Packed.spj";
    const std::wstring vstOwn = m_Folder / L"other\\Mine.spj";
    SaveKxProject(factory);
    SaveKxProject(own);
    SaveVstProject(packed);
    SaveVstProject(vstOwn);
    WriteList({{L"KXEffect", {{Def(), {{L"Live", factory}, {L"Own", own}}}, {L"B", {}}}},
               {L"VSTEffect", {{Def(), {{L"Packed", packed}, {L"Mine", vstOwn}}}}}});
    CScriptedPane<CPaneHardPrj>& kx = KxPane();
    CScriptedPane<CPaneSoftPrj>& vst = VstPane();
    const auto offers = [](CPaneEffPrj& pane, HTREEITEM h) {
        CMenu menu;
        EXPECT_TRUE(pane.BuildContextMenu(menu, h));
        return menu.GetMenuState(CPaneAudioTree::ID_RESTORE_FACTORY, MF_BYCOMMAND) != (UINT)-1;
    };
    EXPECT_FALSE(offers(kx, FindItem(kx.m_Tree, L"Own")));
    EXPECT_TRUE(kx.m_strRestoreCandidate.IsEmpty());
    EXPECT_TRUE(offers(kx, FindItem(kx.m_Tree, L"Live")));
    EXPECT_EQ(CString(factory.c_str()), kx.m_strRestoreCandidate);
    // Moved to group B, the entry keeps its file and the offer.
    kx.m_Tree.SelectItem(FindItem(kx.m_Tree, L"Live"));
    Command(kx, CPaneAudioTree::ID_MOVE_TO_GROUP_FIRST + 1);
    EXPECT_EQ(Def() + L"[Own;]B[Live;]", ListText(List(), L"KXEffect"));
    kx.m_strRestoreCandidate.Empty();
    EXPECT_TRUE(offers(kx, FindItem(kx.m_Tree, L"Live")));
    EXPECT_EQ(CString(factory.c_str()), kx.m_strRestoreCandidate);
    EXPECT_FALSE(offers(kx, FindItem(kx.m_Tree, L"Own")));
    EXPECT_EQ(CString(factory.c_str()), kx.m_strRestoreCandidate) << "the last offered stays";

    EXPECT_TRUE(offers(vst, FindItem(vst.m_Tree, L"Packed")));
    EXPECT_FALSE(offers(vst, FindItem(vst.m_Tree, L"Mine")));

    CMenu group;
    ASSERT_TRUE(kx.BuildContextMenu(group, kx.m_Tree.GetRootItem()));
    EXPECT_EQ((UINT)MF_GRAYED, group.GetMenuState(CPaneAudioTree::ID_RENAME, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ((UINT)MF_GRAYED, group.GetMenuState(CPaneAudioTree::ID_DELETE_GROUP, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ((UINT)MF_GRAYED, group.GetMenuState(CPaneAudioTree::ID_MOVE_GROUP_UP, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(0u, group.GetMenuState(CPaneAudioTree::ID_MOVE_GROUP_DOWN, MF_BYCOMMAND) & MF_GRAYED);
}

// The factory restore from "KXEffect.ebak": the entry of the project's file name at the archive's
// top level, letter case aside, replaces the damaged file after the user's OK (538), and the
// project opens again; Cancel leaves it; a name found only in a subfolder, behind a separator or
// with "..", or not at all gives 536; an entry that does not come out whole gives 537 and the
// file stays as it was.
TEST_F(PaneProjectTest, FactoryRestoreReplacesTheFileOnlyWithAWholeEntry)
{
    const std::wstring live = KxFolder() + L"\\Live.hpj";
    const std::string project = SaveKxProject(live);
    ASSERT_GT(project.size(), 16u);
    MarkSaved();
    const std::string damaged = project.substr(0, project.size() / 2);
    std::string corrupt = project;
    corrupt[corrupt.size() - 3] ^= 0x5A;
    const std::string marker = "VEK-the-old-file";
    ASSERT_TRUE(WriteArchive(Archive(L"KXEffect.ebak"), {{"Live.hpj", project},
                                                         {"name.hpj", project},
                                                         {"Factory/Only.hpj", project},
                                                         {"Factory\\Back.hpj", project},
                                                         {"Old..hpj", project},
                                                         {"Crc.hpj", corrupt}}));
    // The corrupt entry's stored bytes are put back to the project's, so only its checksum is
    // wrong, as in an archive damaged on the disk.
    std::string archive = TestFolder::ReadBytes(Archive(L"KXEffect.ebak"));
    const size_t at = archive.rfind(corrupt);
    ASSERT_NE(std::string::npos, at);
    archive.replace(at, corrupt.size(), project);
    ASSERT_TRUE(TestFolder::WriteBytes(Archive(L"KXEffect.ebak"), archive));

    std::vector<std::pair<std::wstring, std::wstring>> entries;
    for (const wchar_t* name : {L"Live", L"NAME", L"Only", L"Back", L"Old.", L"Absent", L"Crc"})
    {
        const std::wstring file = std::wstring(name) + (name == std::wstring(L"NAME") ? L".HPJ" : L".hpj");
        ASSERT_TRUE(TestFolder::WriteBytes(KxFolder() + L"\\" + file, marker));
        entries.push_back({name, KxFolder() + L"\\" + file});
    }
    ASSERT_TRUE(TestFolder::WriteBytes(live, damaged));
    WriteList({{L"KXEffect", {{Def(), entries}}}});
    CScriptedPane<CPaneHardPrj>& pane = KxPane();
    struct SCase
    {
        const char* label;
        const wchar_t* entry;
        const wchar_t* file;
        std::vector<int> answers;
        std::vector<std::wstring> boxes;
        std::string after;
    };
    const SCase cases[] = {
        {"cancelled", L"Live", L"Live.hpj", {IDCANCEL}, {Format(539, L"Live.hpj")}, damaged},
        {"restored", L"Live", L"Live.hpj", {IDOK, IDOK}, {Format(539, L"Live.hpj"), Text(538)}, project},
        {"other letters", L"NAME", L"NAME.HPJ", {IDOK, IDOK}, {Format(539, L"NAME.HPJ"), Text(538)}, project},
        {"only in a subfolder", L"Only", L"Only.hpj", {IDOK}, {Text(536)}, marker},
        {"behind a separator", L"Back", L"Back.hpj", {IDOK}, {Text(536)}, marker},
        {"with dots", L"Old.", L"Old..hpj", {IDOK}, {Text(536)}, marker},
        {"not in the archive", L"Absent", L"Absent.hpj", {IDOK}, {Text(536)}, marker},
        {"not whole", L"Crc", L"Crc.hpj", {IDOK, IDOK}, {Format(539, L"Crc.hpj"), Text(537)}, marker},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        CMenu menu;
        ASSERT_TRUE(pane.BuildContextMenu(menu, FindItem(pane.m_Tree, c.entry)));
        EXPECT_EQ(c.boxes, Command(pane, CPaneAudioTree::ID_RESTORE_FACTORY, c.answers));
        EXPECT_EQ(c.after, TestFolder::ReadBytes(KxFolder() + L"\\" + c.file));
    }
    // Nothing but the projects is left in the folder (no temporary of the failed extraction).
    WIN32_FIND_DATAW found;
    int nFiles = 0;
    const HANDLE hFind = FindFirstFileW((KxFolder() + L"\\*").c_str(), &found);
    for (BOOL b = hFind != INVALID_HANDLE_VALUE; b; b = FindNextFileW(hFind, &found))
        nFiles += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    FindClose(hFind);
    EXPECT_EQ((int)entries.size(), nFiles);
    EXPECT_EQ(Def() + L"[Live;NAME;Only;Back;Old.;Absent;Crc;]", ListText(List(), L"KXEffect")) << "the list stays";
    // The repaired project reads again.
    CMessageLog::Texts().clear();
    EXPECT_TRUE(m_pKxFile->OpenPrjFileByPath(live.c_str()));
    EXPECT_TRUE(CMessageLog::Texts().empty());
}

// Without the archive the restore says 536; an archive that is no zip ends it without a word.
TEST_F(PaneProjectTest, FactoryRestoreWithoutAReadableArchive)
{
    const std::wstring mix = VstFolder() + L"\\Mix.spj";
    const std::string project = SaveVstProject(mix);
    WriteList({{L"VSTEffect", {{Def(), {{L"Mix", mix}}}}}});
    CScriptedPane<CPaneSoftPrj>& pane = VstPane();
    CMenu menu;
    ASSERT_TRUE(pane.BuildContextMenu(menu, FindItem(pane.m_Tree, L"Mix")));
    EXPECT_EQ(std::vector<std::wstring>{Text(536)}, Command(pane, CPaneAudioTree::ID_RESTORE_FACTORY, {IDOK}));
    ASSERT_TRUE(TestFolder::WriteBytes(Archive(L"VSTEffect.ebak"), "PK\x03\x04 not an archive at all"));
    // A box, if one came, would be answered and named here; the command has ended when
    // SendMessage returns.
    const std::vector<CBoxAnswers::SBox> shown =
        m_Boxes.Run([&] { pane.SendMessage(WM_COMMAND, CPaneAudioTree::ID_RESTORE_FACTORY); }, {IDOK}, false);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(project, TestFolder::ReadBytes(mix));
}

// The effect pack's list: its groups' projects join the group of the same name, or a group made
// at the end (also for a group that brings nothing new); a project missing from the pack, listed
// already, or whose path leads out of the pack's folder is left out. The list is written.
TEST_F(PaneProjectTest, PackMergeTakesOnlyNewProjectsOfThePack)
{
    const std::wstring packed = PackFolder() + L"\\VSTEffect";
    SaveVstProject(packed + L"\\Pack1.spj");
    SaveVstProject(packed + L"\\Pack2.spj");
    SaveVstProject(VstFolder() + L"\\Outside.spj");
    WriteList({{L"VSTEffect", {{Def(), {{L"Pack2", packed + L"\\pack2.SPJ"}}}}}});
    CScriptedPane<CPaneSoftPrj>& pane = VstPane();
    CMarkup xml;
    ASSERT_TRUE(xml.SetDoc(CString(CA2W(ListXml({{L"VSTPlugin", {{L"Plug", {{L"X", L"X.dll"}}}}},
                                                    {L"VSTEffect",
                                                     {{Def(), {{L"Pack1", L"Pack1.spj"}, {L"Pack2", L"Pack2.spj"}, {L"Gone", L"Gone.spj"}}},
                                                      {L"Pack", {{L"Outside", L"..\\..\\lib\\VSTEffect\\Outside.spj"}}},
                                                      {L"Empty", {}}}}})
                                               .c_str(),
                                           CP_UTF8))));
    pane.MergeList(xml, PackFolder().c_str(), L"VSTEffect");
    const std::wstring merged = Def() + L"[Pack2;Pack1;]Pack[]Empty[]";
    EXPECT_EQ(merged, TreeText(pane.m_Tree));
    EXPECT_EQ(merged, ListText(List(), L"VSTEffect"));
    const CTreeData* pNode = (const CTreeData*)pane.m_Tree.GetItemData(FindItem(pane.m_Tree, L"Pack1"));
    ASSERT_NE(nullptr, pNode);
    EXPECT_EQ(CString((packed + L"\\Pack1.spj").c_str()), pNode->GetPath());
}

// Add files through the system's file dialog, two projects chosen at once in their folder.
TEST_F(PaneProjectTest, AddFilesChosenTogetherInTheSystemDialog)
{
    const std::wstring other = m_Folder / L"other";
    SaveVstProject(other + L"\\First.spj");
    SaveVstProject(other + L"\\Second.spj");
    WriteList({{L"VSTEffect", {{Def(), {}}}}});
    CScriptedPane<CPaneSoftPrj>& pane = VstPane();
    pane.m_bRealDialogs = true;
    pane.m_Tree.SelectItem(pane.m_Tree.GetRootItem());
    // The dialog of this thread; the names go into its file name box (edt1 under cmb13).
    const auto dialog = [] { return uitest::FindTopLevel(L"#32770", nullptr); };
    const auto type = [](HWND hDialog, const std::wstring& text) {
        if (!::SetDlgItemTextW(hDialog, 0x47C, text.c_str()))
            ::SetDlgItemTextW(hDialog, 0x480, text.c_str());
        uitest::PostButtonClick(hDialog, IDOK);
    };
    const auto inFolder = [dialog, other] {
        wchar_t szFolder[MAX_PATH] = {};
        const HWND h = dialog();
        return h != nullptr && ::SendMessageW(h, CDM_GETFOLDERPATH, MAX_PATH, (LPARAM)szFolder) > 0 &&
               lstrcmpiW(szFolder, other.c_str()) == 0;
    };
    uitest::ModalScript script;
    script.When("the file dialog", [dialog] { return dialog() != nullptr; }, [dialog, type, other] { type(dialog(), other); });
    script.When("in the folder", inFolder, [dialog, type] { type(dialog(), L"\"First.spj\" \"Second.spj\""); });
    script.Start(20000);
    pane.SendMessage(WM_COMMAND, CPaneAudioTree::ID_ADD_FILES);
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_EQ(Def() + L"[First;Second;]", TreeText(pane.m_Tree));
    EXPECT_EQ(Def() + L"[First;Second;]", ListText(List(), L"VSTEffect"));
}

// The restore as a user finds it: the entry's menu, tracked, offers it; chosen with the keys, it
// asks, rewrites the damaged VST project from "VSTEffect.ebak", and the project reads again.
TEST_F(PaneProjectTest, RestoreChosenInTheEntrysMenu)
{
    const std::wstring mix = VstFolder() + L"\\Mix.spj";
    const std::string project = SaveVstProject(mix);
    MarkSaved();
    ASSERT_TRUE(WriteArchive(Archive(L"VSTEffect.ebak"), {{"Mix.spj", project}}));
    ASSERT_TRUE(TestFolder::WriteBytes(mix, project.substr(0, 12)));
    WriteList({{L"VSTEffect", {{Def(), {{L"Mix", mix}}}}}});
    CScriptedPane<CPaneSoftPrj>& pane = VstPane();
    const HTREEITEM hMix = FindItem(pane.m_Tree, L"Mix");
    pane.m_Tree.SelectItem(hMix);

    const auto menu = [] {
        const HWND h = uitest::FindTopLevel(L"#32768", nullptr);
        return h != nullptr ? (HMENU)::SendMessageW(h, MN_GETHMENU, 0, 0) : (HMENU) nullptr;
    };
    uitest::ModalScript keys;
    keys.When("the menu", [menu] { return menu() != nullptr; }, [] {
        // Open, remove, delete file, open folder, rename, restore.
        for (int i = 0; i < 6; ++i)
            uitest::PostKey(uitest::FindTopLevel(L"#32768", nullptr), VK_DOWN);
    });
    keys.When("the restore highlighted", [menu] {
        return menu() != nullptr && (::GetMenuState(menu(), CPaneAudioTree::ID_RESTORE_FACTORY, MF_BYCOMMAND) & MF_HILITE) != 0;
    }, [] { uitest::PostKey(uitest::FindTopLevel(L"#32768", nullptr), VK_RETURN); });
    keys.Start();
    CRect rc;
    pane.m_Tree.GetItemRect(hMix, rc, TRUE);
    pane.m_Tree.ClientToScreen(rc);
    const std::vector<std::wstring> shown = m_Boxes.Texts([&] {
        pane.ShowContextMenu(rc.CenterPoint(), hMix);
        uitest::PumpPending();
    }, {IDOK, IDOK});
    EXPECT_TRUE(keys.Finished()) << keys.Failure();
    EXPECT_EQ((std::vector<std::wstring>{Format(539, L"Mix.spj"), Text(538)}), shown);
    EXPECT_EQ(project, TestFolder::ReadBytes(mix));
    CMessageLog::Texts().clear();
    EXPECT_TRUE(m_pVstFile->OpenPrjFileByPath(mix.c_str()));
    EXPECT_TRUE(CMessageLog::Texts().empty());
    EXPECT_EQ(1, VstGraph().GetCount());
}

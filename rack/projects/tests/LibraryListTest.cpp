// The library list file and its trees on temporary files: each section written and read back,
// rewriting one section among others, the reading rules (items after the last group, absent
// numbers, moved files looked for in the program's folders, a project listed once), nested
// groups, a root of another name, a write that fails, and the node operations the panes use.
#include <gtest/gtest.h>
#include <EffPrjTreeData.h>
#include <HardEffPrjTreeData.h>
#include <HardPluginTreeData.h>
#include <LibraryTree.h>
#include <Markup.h>
#include <SoftEffPrjTreeData.h>
#include <SoftPluginTreeData.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "TestFolder.h"

namespace
{
std::string Utf8(const std::wstring& w)
{
    std::string s(WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], (int)s.size(), nullptr, nullptr);
    s.pop_back();
    return s;
}

// A tree as text: groups as "name[", their entries as "name=path", "]" after each group; for
// plug-in entries also the figures.
std::wstring Describe(const CTreeData& node)
{
    std::wstring text;
    for (int i = 0; i < node.GetChildCount(); ++i)
    {
        const CTreeData* c = node.GetChildAt(i);
        if (c->m_pData == nullptr)
        {
            text += std::wstring(c->GetName()) + L"[" + Describe(*c) + L"]";
            continue;
        }
        text += std::wstring(c->GetName()) + L"=" + std::wstring(c->GetPath());
        if (const CPluginTreeData* p = dynamic_cast<const CPluginTreeData*>(c))
        {
            const PLUG_RECORD& r = *p->Record();
            text += L"(" + std::wstring(r.channels) + L"," + std::to_wstring(r.examined) + L"," +
                    std::to_wstring(r.loadable) + L"," + std::to_wstring(r.uniqueID) + L"," + std::to_wstring(r.delay) + L")";
        }
        text += L";";
    }
    return text;
}
} // namespace

class LibraryListTest : public ::testing::Test
{
protected:
    LibraryListTest() : m_Folder(L"liblist") {}
    void TearDown() override
    {
        for (const std::wstring& f : m_ProgramFiles)
            DeleteFileW(f.c_str());
    }

    std::wstring List() const { return m_Folder / L"PlgEffList.xml"; }
    // An existing file in the test folder.
    std::wstring MakeFile(const std::wstring& name)
    {
        const std::wstring path = m_Folder / name;
        EXPECT_TRUE(TestFolder::WriteBytes(path, "x"));
        return path;
    }
    // A file of a unique name in a folder of the program's (removed after the test).
    std::wstring MakeProgramFile(const wchar_t* pszFolder, const std::wstring& name)
    {
        const std::wstring folder = TestFolder::ProgramFolder() + L"\\" + pszFolder;
        CreateDirectoryW(folder.c_str(), nullptr);
        const std::wstring path = folder + L"\\" + std::to_wstring(GetCurrentProcessId()) + name;
        EXPECT_TRUE(TestFolder::WriteBytes(path, "x"));
        m_ProgramFiles.push_back(path);
        return path;
    }
    void WriteList(const std::wstring& body)
    {
        ASSERT_TRUE(TestFolder::WriteBytes(List(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + Utf8(body)));
    }
    static CTreeData* Group(CTreeData& root, const wchar_t* pszName, CTreeData* pGroup)
    {
        pGroup->m_strName = pszName;
        root.AddChild(pGroup);
        return pGroup;
    }
    static PLUG_RECORD Plugin(const std::wstring& path, const wchar_t* pszName, int nUniqueID)
    {
        PLUG_RECORD r;
        wcscpy_s(r.path, path.c_str());
        wcscpy_s(r.name, pszName);
        wcscpy_s(r.channels, L"2/2");
        r.examined = 1, r.loadable = 1, r.uniqueID = nUniqueID, r.delay = 64;
        return r;
    }
    static SPrjEntry Project(const std::wstring& path, const wchar_t* pszName)
    {
        SPrjEntry e;
        e.strName = pszName;
        e.strPath = path.c_str();
        return e;
    }
    // The section elements of the list file, in order.
    std::vector<std::wstring> Sections()
    {
        std::vector<std::wstring> names;
        const std::string text = TestFolder::ReadBytes(List());
        for (size_t pos = text.find("<"); pos != std::string::npos; pos = text.find("<", pos + 1))
        {
            const size_t end = text.find_first_of(" />", pos + 1);
            const std::string name = text.substr(pos + 1, end - pos - 1);
            if (name == "KXPlugin" || name == "VSTPlugin" || name == "KXEffect" || name == "VSTEffect" || name == "Other")
                names.push_back(std::wstring(name.begin(), name.end()));
        }
        return names;
    }

    TestFolder m_Folder;
    std::vector<std::wstring> m_ProgramFiles;
};

// Every section written into one file reads back as it was, with a nested group and an empty
// name (shown as the file name) kept; an entry without a name is written with an empty "Name".
TEST_F(LibraryListTest, AllFourSectionsRoundTrip)
{
    const std::wstring dll = MakeFile(L"Reverb.dll"), hdp = MakeFile(L"Gate.hdp");
    const std::wstring hpj = MakeFile(L"Live.hpj"), spj = MakeFile(L"Studio.spj");
    struct SCase
    {
        std::function<CTreeData*()> make;
        const wchar_t* section;
        std::function<void(CTreeData&)> fill;
    };
    const PLUG_RECORD gate = Plugin(hdp, L"Gate", 275), reverb = Plugin(dll, L"", 1919);
    const SPrjEntry live = Project(hpj, L"Live"), studio = Project(spj, L"Studio");
    const SCase cases[] = {
        {[] { return new CHardPluginTreeData; }, L"KXPlugin",
         [&](CTreeData& r) {
             CTreeData* g = Group(r, L"Dynamics", new CHardPluginTreeData);
             Group(*g, L"Nested", new CHardPluginTreeData)->AddChildData(&gate);
             g->AddChildData(&gate);
             Group(r, L"Empty", new CHardPluginTreeData);
         }},
        {[] { return new CSoftPluginTreeData; }, L"VSTPlugin",
         [&](CTreeData& r) { Group(r, L"Rooms", new CSoftPluginTreeData)->AddChildData(&reverb); }},
        {[] { return new CHardEffPrjTreeData; }, L"KXEffect",
         [&](CTreeData& r) { Group(r, L"Shows", new CEffPrjTreeData)->AddChildData(&live); }},
        {[] { return new CSoftEffPrjTreeData; }, L"VSTEffect",
         [&](CTreeData& r) { Group(r, L"Desk", new CSoftEffPrjTreeData)->AddChildData(&studio); }},
    };
    std::vector<std::wstring> written;
    for (const SCase& c : cases)
    {
        std::unique_ptr<CTreeData> root(c.make());
        root->m_strName = c.section;
        c.fill(*root);
        written.push_back(Describe(*root));
        ASSERT_TRUE(CEffPrjTreeData::SaveToXml(root.get(), List().c_str()));
    }
    EXPECT_EQ((std::vector<std::wstring>{L"KXPlugin", L"VSTPlugin", L"KXEffect", L"VSTEffect"}), Sections());
    EXPECT_NE(std::string::npos, TestFolder::ReadBytes(List()).find("<Item Name=\"\" Path=")) << "the empty name as stored";
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(Utf8(cases[i].section));
        std::unique_ptr<CTreeData> root(cases[i].make());
        ASSERT_TRUE(CTreeData::LoadFromXml(root.get(), List().c_str(), cases[i].section));
        EXPECT_EQ(written[i], Describe(*root));
    }
    EXPECT_EQ(L"Dynamics[Nested[Gate=" + hdp + L"(2/2,1,1,275,64);]Gate=" + hdp + L"(2/2,1,1,275,64);]Empty[]", written[0]);
    EXPECT_EQ(L"Rooms[Reverb=" + dll + L"(2/2,1,1,1919,64);]", written[1]) << "no name: the file's";
}

// Rewriting a section keeps the other sections, its own place and its children that are no
// groups; a file whose root has another name is written into that root (one root stays); a
// file that is no XML is replaced by a new one.
TEST_F(LibraryListTest, RewritingASectionKeepsTheRestOfTheFile)
{
    const std::wstring hpj = MakeFile(L"A.hpj"), spj = MakeFile(L"B.spj");
    CHardEffPrjTreeData kx;
    kx.m_strName = L"KXEffect";
    const SPrjEntry a = Project(hpj, L"A");
    Group(kx, L"New", new CEffPrjTreeData)->AddChildData(&a);
    struct SCase
    {
        const char* label;
        std::string file;
        std::vector<std::wstring> sections;
        const char* kept;  // a text the rewrite must keep, or null
    };
    const std::string spjUtf8 = Utf8(spj);
    const SCase cases[] = {
        {"between others",
         "<Veltaphon><VSTPlugin/><KXEffect><Note Text=\"keep\"/><Items Name=\"Old\"><Item Name=\"x\" Path=\"" + spjUtf8 +
             "\"/></Items></KXEffect><VSTEffect/></Veltaphon>",
         {L"VSTPlugin", L"KXEffect", L"VSTEffect"}, "<Note Text=\"keep\""},
        {"root of another name", "<Library><Other/></Library>", {L"Other", L"KXEffect"}, "<Library>"},
        {"no XML", "not a list", {L"KXEffect"}, "<Veltaphon>"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(TestFolder::WriteBytes(List(), c.file));
        ASSERT_TRUE(CEffPrjTreeData::SaveToXml(&kx, List().c_str()));
        EXPECT_EQ(c.sections, Sections());
        const std::string text = TestFolder::ReadBytes(List());
        EXPECT_NE(std::string::npos, text.find(c.kept));
        EXPECT_EQ(std::string::npos, text.find("Old")) << "the section's groups are written anew";
        CMarkup xml;
        EXPECT_TRUE(xml.Load(List().c_str())) << "one root: the file stays readable";
        CHardEffPrjTreeData back;
        ASSERT_TRUE(CTreeData::LoadFromXml(&back, List().c_str(), L"KXEffect"));
        EXPECT_EQ(Describe(kx), Describe(back));
    }
}

// A write that cannot replace the file leaves it byte-equal and answers false.
TEST_F(LibraryListTest, FailedWriteKeepsTheOldList)
{
    WriteList(L"<Veltaphon><KXEffect/></Veltaphon>");
    const std::string before = TestFolder::ReadBytes(List());
    CHardEffPrjTreeData kx;
    kx.m_strName = L"KXEffect";
    Group(kx, L"Group", new CEffPrjTreeData);
    HANDLE hLock = CreateFileW(List().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hLock);
    EXPECT_FALSE(CEffPrjTreeData::SaveToXml(&kx, List().c_str()));
    CloseHandle(hLock);
    EXPECT_EQ(before, TestFolder::ReadBytes(List()));
    EXPECT_FALSE(TestFolder::Exists(List() + L".tmp"));
    EXPECT_TRUE(CEffPrjTreeData::SaveToXml(&kx, List().c_str()));
    EXPECT_NE(before, TestFolder::ReadBytes(List()));
}

// The reading rules: items only after the last group, absent numbers 0, missing files looked for
// in the program's "KXPlugin" and the library's "KXEffect" (else dropped), a project listed twice
// in any letter case once, a missing section or file refused.
TEST_F(LibraryListTest, ReadingRules)
{
    const std::wstring dll = MakeFile(L"Here.dll");
    const std::wstring moved = MakeProgramFile(L"KXPlugin", L"Moved.hdp");
    const std::wstring movedName = moved.substr(moved.rfind(L'\\') + 1);
    const std::wstring prj = MakeProgramFile(L"KXEffect", L"Show.hpj");
    const std::wstring prjName = prj.substr(prj.rfind(L'\\') + 1);
    std::wstring upper = prj;
    for (wchar_t& ch : upper)
        ch = towupper(ch);
    WriteList(L"<Veltaphon><KXPlugin>"
              L"<Item Name=\"before\" Path=\"" + dll + L"\"/>"
              L"<Items Name=\"G\">"
              L"<Item Name=\"bare\" Path=\"" + dll + L"\" IO=\"1/2\"/>"
              L"<Item Name=\"moved\" Path=\"D:\\Gone\\" + movedName + L"\" UniqueID=\" -7x\"/>"
              L"<Item Name=\"nobackslash\" Path=\"" + movedName + L"\"/>"
              L"<Item Name=\"lost\" Path=\"D:\\Gone\\Lost.hdp\"/>"
              L"</Items>"
              L"<Item Name=\"after\" Path=\"" + dll + L"\" Checked=\"1\" CheckTru=\"1\" Delay=\"12\"/>"
              L"</KXPlugin><KXEffect>"
              L"<Items Name=\"A\"><Item Name=\"one\" Path=\"" + prj + L"\"/></Items>"
              L"<Items Name=\"B\"><Item Name=\"two\" Path=\"" + upper + L"\"/>"
              L"<Item Name=\"three\" Path=\"E:\\Old\\" + prjName + L"\"/>"
              L"<Item Name=\"gone\" Path=\"E:\\Old\\Gone.hpj\"/></Items>"
              L"</KXEffect></Veltaphon>");
    CHardPluginTreeData plugins;
    ASSERT_TRUE(CTreeData::LoadFromXml(&plugins, List().c_str(), L"KXPlugin"));
    EXPECT_EQ(L"G[bare=" + dll + L"(1/2,0,0,0,0);moved=" + moved + L"(,0,0,-7,0);nobackslash=" + moved +
                  L"(,0,0,0,0);]after=" + dll + L"(,1,1,0,12);",
              Describe(plugins));
    CHardEffPrjTreeData projects;
    ASSERT_TRUE(CTreeData::LoadFromXml(&projects, List().c_str(), L"KXEffect"));
    EXPECT_EQ(L"A[one=" + prj + L";]B[]", Describe(projects)) << "listed once, the first mention kept";

    // The family's own readers repair nothing and check no duplicates.
    CPluginTreeData family;
    ASSERT_TRUE(CTreeData::LoadFromXml(&family, List().c_str(), L"KXPlugin"));
    EXPECT_EQ(L"G[bare=" + dll + L"(1/2,0,0,0,0);]after=" + dll + L"(,1,1,0,12);", Describe(family));
    CEffPrjTreeData prjFamily;
    ASSERT_TRUE(CTreeData::LoadFromXml(&prjFamily, List().c_str(), L"KXEffect"));
    EXPECT_EQ(L"A[one=" + prj + L";]B[two=" + upper + L";]", Describe(prjFamily));

    CHardPluginTreeData none;
    EXPECT_FALSE(CTreeData::LoadFromXml(&none, List().c_str(), L"VSTPlugin"));
    EXPECT_FALSE(CTreeData::LoadFromXml(&none, (m_Folder / L"absent.xml").c_str(), L"KXPlugin"));
    EXPECT_EQ(0, none.GetChildCount());
}

// What the panes ask of nodes: matching, finding by name and path, scanning a folder, moving
// children with their names, and deleting a subtree.
TEST_F(LibraryListTest, NodeOperations)
{
    const std::wstring dll = MakeFile(L"Echo.dll");
    CSoftPluginTreeData plugins;
    plugins.m_strName = L"VSTPlugin";
    CTreeData* g = Group(plugins, L"Time", new CSoftPluginTreeData);
    PLUG_RECORD noId = Plugin(dll, L"Echo", 0);
    CTreeData* echo = g->AddChildData(&noId);
    PLUG_RECORD other = Plugin(dll, L"Other", 5);
    EXPECT_TRUE(echo->MatchData(&noId));
    EXPECT_FALSE(echo->MatchData(&other));
    EXPECT_FALSE(g->MatchData(&noId)) << "a group matches nothing";
    EXPECT_TRUE(CEffPrjTreeData::ContainsEntry(&plugins, &noId));
    EXPECT_FALSE(CEffPrjTreeData::ContainsEntry(&plugins, &other));
    EXPECT_EQ(0, g->AddChild(echo)) << "already a child";
    EXPECT_EQ(1, g->GetChildCount());

    CString found = L"unchanged";
    CTreeData::FindChildByName(&plugins, found, L"nothing");
    EXPECT_EQ(CString(L"unchanged"), found);
    CTreeData::FindChildByName(&plugins, found, L"ECHO");
    EXPECT_EQ(CString(dll.c_str()), found);
    EXPECT_TRUE(ContainsPath(&plugins, CString(dll.c_str()).MakeUpper()));

    MakeFile(L"b.spj");
    MakeFile(L"a.spj");
    MakeFile(L"c.hpj");
    CSoftEffPrjTreeData projects;
    CEffPrjTreeData scanned;
    EXPECT_EQ(&scanned, CEffPrjTreeData::ScanPrjFolder(m_Folder.Path().c_str(), 0, &scanned));
    std::vector<std::wstring> names;
    for (int i = 0; i < scanned.GetChildCount(); ++i)
        names.push_back((LPCWSTR)scanned.GetChildAt(i)->GetName());
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"b"}), names);
    CString strA;
    CTreeData::FindChildByName(&scanned, strA, L"a");
    EXPECT_EQ(CString(L""), strA) << "a scanned folder's entries are not in groups";
    for (int i = 0; i < scanned.GetChildCount(); ++i)
    {
        const CTreeData* e = scanned.GetChildAt(i);
        EXPECT_EQ(0, CString((m_Folder / (std::wstring(e->GetName()) + L".spj")).c_str()).CompareNoCase(e->GetPath()));
    }
    SPrjEntry spaced = Project(L"  " + std::wstring(CString((m_Folder / L"A.SPJ").c_str()).MakeUpper()) + L" ", L"x");
    EXPECT_TRUE(scanned.AnyChildMatches(&spaced)) << "blanks and letter case aside";

    CTreeData* detached = g->DetachFromParent();
    EXPECT_EQ(nullptr, detached->m_pParent);
    EXPECT_EQ(0, plugins.GetChildCount());
    plugins.InsertChildAt(detached, 0);
    EXPECT_EQ(&plugins, detached->m_pParent);
    delete echo;
    EXPECT_EQ(0, g->GetChildCount()) << "a deleted node leaves its parent's list";
}

// A plug-in file's record: its name, and the check's answer for a file that is no plug-in.
TEST_F(LibraryListTest, PluginRecordOfAFile)
{
    const std::wstring file = MakeFile(L"Not A Plugin.dll");
    PLUG_RECORD r;
    EXPECT_FALSE(MakePluginRecord(r, (L"  " + file + L" ").c_str(), 0, nullptr)) << "no engine: refused";
    EXPECT_EQ(file, std::wstring(r.path));
    EXPECT_STREQ(L"Not A Plugin", r.name);
    EXPECT_FALSE(MakePluginRecord(r, (m_Folder / L"missing.dll").c_str(), 0, nullptr));
}

// The XML document class: building, saving as UTF-8, reloading, walking, rewriting a section.
#include <Lumarel.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MfcPrinters.h"
#include "TestFiles.h"

namespace {

const wchar_t kDeclaration[] = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

std::string FileBytes(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Utf8(const wchar_t* text)
{
    return static_cast<const char*>(CW2A(text, CP_UTF8));
}

// "group[item,item]" for each "Items" child of the section, in document order.
std::vector<CString> WalkSection(CMarkup& xml, const wchar_t* section)
{
    std::vector<CString> groups;
    xml.ResetPos();
    if (!xml.FindChildElem(section) || !xml.IntoElem())
        return groups;
    while (xml.FindChildElem(L"Items")) {
        CString group = xml.GetChildAttrib(L"Name") + L"[";
        xml.IntoElem();
        for (int n = 0; xml.FindChildElem(L"Item"); ++n)
            group += (n ? L"," : L"") + xml.GetChildAttrib(L"Name");
        xml.OutOfElem();
        groups.push_back(group + L"]");
    }
    xml.OutOfElem();
    return groups;
}

void AddItem(CMarkup& xml, const wchar_t* name, const wchar_t* path, int uniqueId)
{
    ASSERT_TRUE(xml.AddElem(L"Item"));
    xml.SetAttrib(L"Name", name);
    xml.SetAttrib(L"Path", path);
    xml.SetAttrib(L"Checked", 1);
    xml.SetAttrib(L"UniqueID", uniqueId);
}

TEST(Markup, ChineseListWrittenAsUtf8ReloadedAndWalked)
{
    ScratchFolder folder;
    const std::wstring file = folder.Path(L"\u5217\u8868.xml");
    {
        CMarkup xml;
        EXPECT_FALSE(xml.SetDoc(kDeclaration));   // no root element yet
        ASSERT_TRUE(xml.AddElem(L"Veltaphon"));
        EXPECT_FALSE(xml.AddElem(L"Second"));     // a document has one root
        ASSERT_TRUE(xml.IntoElem());
        ASSERT_TRUE(xml.AddElem(L"KXPlugin"));
        ASSERT_TRUE(xml.IntoElem());
        ASSERT_TRUE(xml.AddElem(L"Items"));
        xml.SetAttrib(L"Name", L"\u6df7\u54cd\u6548\u679c");   // 混响效果
        xml.IntoElem();
        AddItem(xml, L"\u4eba\u58f0\u589e\u5f3a", L"C:\\\u63d2\u4ef6\\voice.hdp", -5);
        AddItem(xml, L"Gate", L"C:\\kx\\gate.hdp", 7);
        xml.OutOfElem();
        ASSERT_TRUE(xml.AddElem(L"Items"));
        xml.SetAttrib(L"Name", L"\u7ec4\u4e8c");
        xml.OutOfElem();
        ASSERT_TRUE(xml.AddElem(L"VSTPlugin"));   // after KXPlugin
        ASSERT_TRUE(xml.Save(file.c_str()));
    }

    std::string bytes = FileBytes(file);
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << bytes;
    EXPECT_NE(bytes.find(Utf8(L"Name=\"\u6df7\u54cd\u6548\u679c\"")), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("Name=\"Gate\" Path=\"C:\\kx\\gate.hdp\" Checked=\"1\" UniqueID=\"7\""),
              std::string::npos) << bytes;

    CMarkup reloaded;
    ASSERT_TRUE(reloaded.Load(file.c_str()));
    std::vector<CString> expected = {L"\u6df7\u54cd\u6548\u679c[\u4eba\u58f0\u589e\u5f3a,Gate]", L"\u7ec4\u4e8c[]"};
    EXPECT_EQ(WalkSection(reloaded, L"KXPlugin"), expected);

    // The same entry reached level by level through the main position.
    reloaded.ResetPos();
    for (const wchar_t* level : {L"Veltaphon", L"KXPlugin", L"Items"}) {
        ASSERT_TRUE(reloaded.FindElem(level)) << CW2A(level);
        ASSERT_TRUE(reloaded.IntoElem());
    }
    ASSERT_TRUE(reloaded.FindElem(L"Item"));
    EXPECT_EQ(reloaded.GetAttrib(L"Path"), CString(L"C:\\\u63d2\u4ef6\\voice.hdp"));
    EXPECT_EQ(reloaded.GetAttrib(L"UniqueID"), CString(L"-5"));
    EXPECT_EQ(reloaded.GetAttrib(L"Delay"), CString());
}

// The list writer's steps: empty one section of its groups (other children stay where they are),
// write the groups anew, and add a missing section after the last one.
TEST(Markup, SectionRewrittenAndAppendedKeepsOrder)
{
    ScratchFolder folder;
    const std::wstring file = folder.Path(L"list.xml");
    CMarkup xml;
    ASSERT_TRUE(xml.SetDoc(L"<Veltaphon><KXPlugin><Note name=\"keep\"/><Items Name=\"old1\"/>"
                           L"<Items Name=\"old2\"><Item Name=\"x\"/></Items><Tail/></KXPlugin>"
                           L"<VSTPlugin><Items Name=\"v\"><Item Name=\"Delay\"/></Items></VSTPlugin></Veltaphon>"));

    ASSERT_TRUE(xml.FindElem(L"Veltaphon"));
    ASSERT_TRUE(xml.IntoElem());
    ASSERT_TRUE(xml.FindElem(L"KXPlugin"));
    ASSERT_TRUE(xml.IntoElem());
    int removed = 0;
    while (xml.FindElem(L"Items")) {
        ASSERT_TRUE(xml.RemoveElem());
        ++removed;
    }
    EXPECT_EQ(removed, 2);
    ASSERT_TRUE(xml.AddElem(L"Items"));
    xml.SetAttrib(L"Name", L"\u65b0\u7ec4");
    ASSERT_TRUE(xml.OutOfElem());

    xml.ResetPos();
    ASSERT_TRUE(xml.FindElem(L"Veltaphon"));
    xml.IntoElem();
    EXPECT_FALSE(xml.FindElem(L"VSTEffect"));
    ASSERT_TRUE(xml.AddElem(L"VSTEffect"));
    xml.IntoElem();
    ASSERT_TRUE(xml.AddElem(L"Items"));
    xml.SetAttrib(L"Name", L"e");
    ASSERT_TRUE(xml.Save(file.c_str()));

    CMarkup reloaded;
    ASSERT_TRUE(reloaded.Load(file.c_str()));
    EXPECT_EQ(WalkSection(reloaded, L"KXPlugin"), std::vector<CString>{L"\u65b0\u7ec4[]"});
    EXPECT_EQ(WalkSection(reloaded, L"VSTPlugin"), std::vector<CString>{L"v[Delay]"});
    EXPECT_EQ(WalkSection(reloaded, L"VSTEffect"), std::vector<CString>{L"e[]"});

    // Sections in the order first written; inside KXPlugin the other children kept their places.
    reloaded.ResetPos();
    reloaded.FindElem();
    reloaded.IntoElem();
    for (const wchar_t* section : {L"KXPlugin", L"VSTPlugin", L"VSTEffect"})
        EXPECT_TRUE(reloaded.FindElem(section)) << CW2A(section);
    reloaded.ResetMainPos();
    ASSERT_TRUE(reloaded.FindElem(L"KXPlugin"));
    for (const wchar_t* child : {L"Note", L"Items", L"Tail"})
        EXPECT_TRUE(reloaded.FindChildElem(child)) << CW2A(child);
}

TEST(Markup, PositionRules)
{
    CMarkup xml;
    EXPECT_FALSE(xml.IntoElem());   // nothing to go into
    EXPECT_FALSE(xml.OutOfElem());  // already at the top
    EXPECT_FALSE(xml.RemoveElem());
    EXPECT_FALSE(xml.SetAttrib(L"a", 1));
    EXPECT_FALSE(xml.SetDoc(L"<a><b></a>"));

    ASSERT_TRUE(xml.SetDoc(L"<r><p n=\"1\">one</p><q/><p n=\"2\">two</p></r>"));
    // Without a main position the child search starts at the root.
    ASSERT_TRUE(xml.FindChildElem(L"p"));
    EXPECT_EQ(xml.GetChildAttrib(L"n"), CString(L"1"));
    EXPECT_EQ(xml.GetChildData(), CString(L"one"));
    // Into and out again: the child position stays on the element left, so the search goes on.
    ASSERT_TRUE(xml.IntoElem());
    EXPECT_EQ(xml.GetData(), CString(L"one"));
    ASSERT_TRUE(xml.OutOfElem());
    ASSERT_TRUE(xml.FindChildElem(L"p"));
    EXPECT_EQ(xml.GetChildAttrib(L"n"), CString(L"2"));
    EXPECT_FALSE(xml.FindChildElem(L"p"));
    // Any name: the next child after the current one.
    xml.ResetPos();
    ASSERT_TRUE(xml.FindChildElem());
    ASSERT_TRUE(xml.FindChildElem());
    EXPECT_EQ(xml.GetChildAttrib(L"n"), CString());   // <q/>
}

} // namespace

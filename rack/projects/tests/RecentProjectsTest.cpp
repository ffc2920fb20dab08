// The recent projects on a settings ini of the test's own: what loading keeps, and, in the full
// build, what adding does to the list and the file. Built twice: as CplRecentProjectsTest the
// compact build must read the same and never change the list or the file.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "SNameList.h"
#include "support/TestFolder.h"

namespace
{
typedef std::vector<std::wstring> Names;

// Project files A to E exist in the folder; X does not; F is a folder.
class RecentProjectsTest : public ::testing::Test
{
protected:
    RecentProjectsTest() : m_folder(L"recent")
    {
        for (const wchar_t* pszName : {L"A", L"B", L"C", L"D", L"E"})
            TestFolder::WriteBytes(Path(pszName), "VEK");
        CreateDirectoryW(Path(L"F").c_str(), NULL);
    }

    // The path of a named project; an empty name stays empty.
    std::wstring Path(const std::wstring& name) const
    {
        return name.empty() ? name : m_folder / (name + L".hpj");
    }
    std::wstring Ini() const { return m_folder / L"Veltaphon.ini"; }

    void WriteSection(const wchar_t* pszCount, const Names& names) const
    {
        WritePrivateProfileStringW(L"RECENTPROJECTS", L"Files", pszCount, Ini().c_str());
        for (size_t i = 0; i < names.size(); ++i)
            WritePrivateProfileStringW(L"RECENTPROJECTS", std::to_wstring(i).c_str(), Path(names[i]).c_str(), Ini().c_str());
    }

    Names Paths(const Names& names) const
    {
        Names paths;
        for (const std::wstring& name : names)
            paths.push_back(Path(name));
        return paths;
    }

    static Names Entries(const SNameList& list)
    {
        Names entries;
        for (int i = 0; i < list.GetCount(); ++i)
            entries.push_back((LPCWSTR)list.GetAt(i));
        return entries;
    }

    // The entries as the file gives them to a reader that knows nothing of missing files.
    Names StoredEntries() const
    {
        Names entries;
        const int nCount = (int)GetPrivateProfileIntW(L"RECENTPROJECTS", L"Files", 0, Ini().c_str());
        for (int i = 0; i < nCount; ++i)
        {
            wchar_t szPath[SNameList::PATH_CHARS] = L"";
            GetPrivateProfileStringW(L"RECENTPROJECTS", std::to_wstring(i).c_str(), L"", szPath, SNameList::PATH_CHARS, Ini().c_str());
            entries.push_back(szPath);
        }
        return entries;
    }

    TestFolder m_folder;
};
} // namespace

TEST_F(RecentProjectsTest, LoadingKeepsTheFirstFourEntriesUpToTheFirstMissingFile)
{
    struct Case
    {
        const char* pszWhat;
        const wchar_t* pszCount;   // null: no section at all
        Names stored, loaded;
    };
    const Case cases[] = {
        {"no section", nullptr, {}, {}},
        {"four", L"4", {L"A", L"B", L"C", L"D"}, {L"A", L"B", L"C", L"D"}},
        {"a missing file ends the list", L"3", {L"X", L"B", L"C"}, {}},
        {"a missing file after the first", L"3", {L"A", L"X", L"C"}, {L"A"}},
        {"an empty entry ends the list", L"3", {L"A", L"", L"C"}, {L"A"}},
        {"a folder is no project", L"2", {L"F", L"B"}, {}},
        {"a count above four", L"9", {L"A", L"B", L"C", L"D", L"E", L"A", L"B", L"C", L"D"}, {L"A", L"B", L"C", L"D"}},
        {"keys at or above the count", L"2", {L"A", L"B", L"C"}, {L"A", L"B"}},
        {"a negative count", L"-2", {L"A"}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        DeleteFileW(Ini().c_str());
        if (c.pszCount != nullptr)
            WriteSection(c.pszCount, c.stored);
        SNameList list(Ini().c_str());
        EXPECT_EQ(Paths(c.loaded), Entries(list));
        EXPECT_TRUE(list.GetAt(list.GetCount()).IsEmpty());
        EXPECT_TRUE(list.GetAt(-1).IsEmpty());
    }
}

#ifndef QX47_COMPACT
TEST_F(RecentProjectsTest, AddingPutsThePathFirstKeepsFourAndWritesTheFile)
{
    struct Case
    {
        const char* pszWhat;
        Names stored;   // the section before, all of it counted
        Names added, expected;
    };
    const Case cases[] = {
        {"A to E in turn", {}, {L"A", L"B", L"C", L"D", L"E"}, {L"E", L"D", L"C", L"B"}},
        {"B again", {}, {L"A", L"B", L"C", L"D", L"E", L"B"}, {L"B", L"E", L"D", L"C"}},
        {"the head again", {L"A", L"B"}, {L"A"}, {L"A", L"B"}},
        {"letter case makes another entry", {}, {L"A", L"a"}, {L"a", L"A"}},
        {"after a missing file", {L"X", L"B", L"C"}, {L"D"}, {L"D"}},
        {"an empty path", {L"A"}, {L""}, {L"A"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        DeleteFileW(Ini().c_str());
        WriteSection(std::to_wstring(c.stored.size()).c_str(), c.stored);
        SNameList list(Ini().c_str());
        for (const std::wstring& name : c.added)
            list.AddFile(Path(name).c_str());
        EXPECT_EQ(Paths(c.expected), Entries(list));
        EXPECT_EQ(Paths(c.expected), StoredEntries());
        EXPECT_EQ(Paths(c.expected), Entries(SNameList(Ini().c_str())));
    }
}
#else
TEST_F(RecentProjectsTest, AddingChangesNeitherTheListNorTheFile)
{
    WriteSection(L"2", {L"A", L"B"});
    const std::string before = TestFolder::ReadBytes(Ini());
    SNameList list(Ini().c_str());
    for (const wchar_t* pszName : {L"C", L"B", L"D"})
        list.AddFile(Path(pszName).c_str());
    list.Save();
    EXPECT_EQ(Paths({L"A", L"B"}), Entries(list));
    EXPECT_EQ(before, TestFolder::ReadBytes(Ini()));
}
#endif

// The compact program's project commands on a modified VST project: a new or opened project
// replaces it without a question, choosing the open file again passes silently, and no project
// opened or saved under a new name is filed in a recent list.
#include "support/PrjFileFixture.h"

#include <functional>

#ifndef QX47_COMPACT
#error "built against the compact program's project side"
#endif

class CplProjectFileTest : public PrjFileFixture
{
};

TEST_F(CplProjectFileTest, CommandsAskNothingAndFileNothing)
{
    struct SCase
    {
        const char* label;
        std::function<BOOL(CTestPrjFile&, const std::wstring&, const std::wstring&)> command;
        BOOL done;
        int firstX;      // of the graph afterwards; -1 when it is empty
        bool toOther;    // the current path afterwards: the other project, or as before
    };
    const SCase cases[] = {
        {"new project", [](CTestPrjFile& f, const std::wstring&, const std::wstring&) {
             return f.ClearPrj(); }, TRUE, -1, false},
        {"open with the dialog", [](CTestPrjFile& f, const std::wstring&, const std::wstring& other) {
             f.m_Choices = {other};
             return f.OpenPrjFile(); }, TRUE, 77, true},
        {"open by path", [](CTestPrjFile& f, const std::wstring&, const std::wstring& other) {
             return f.OpenPrjFileByPath(other.c_str()); }, TRUE, 77, true},
        {"the open file with the dialog", [](CTestPrjFile& f, const std::wstring& current, const std::wstring&) {
             f.m_Choices = {current};
             return f.OpenPrjFile(); }, FALSE, 11, false},
        {"the open file by path", [](CTestPrjFile& f, const std::wstring& current, const std::wstring&) {
             return f.OpenPrjFileByPath(current.c_str()); }, FALSE, 11, false},
        {"save under a new name", [](CTestPrjFile& f, const std::wstring&, const std::wstring& other) {
             f.m_Choices = {other};
             return f.SaveAsPrjFile(); }, TRUE, 11, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        const std::wstring other = OpenProject(L"other.spj", 77);
        const std::wstring current = OpenProject(L"current.spj", 10);
        const std::string before = TestFolder::ReadBytes(current);
        VstGraph().GetAt(0)->m_x = 11;
        ASSERT_TRUE(m_pVstFile->IsPrjModified());
        m_Shell.m_Filed.clear();
        // Any question would be cancelled, which would stop every command.
        CMessageLog::Answer() = IDCANCEL;
        EXPECT_EQ(c.done, c.command(*m_pVstFile, current, other));
        CMessageLog::Answer() = IDOK;
        EXPECT_TRUE(CMessageLog::Texts().empty()) << Narrow(CMessageLog::Texts().empty() ? L"" : CMessageLog::Texts()[0]);
        EXPECT_TRUE(m_Shell.m_Filed.empty());
        EXPECT_EQ(c.firstX, FirstX());
        const std::wstring expectedPath = c.toOther ? other : c.done ? L"" : current;
        EXPECT_EQ(CString(expectedPath.c_str()), m_pVstFile->m_strPath);
        EXPECT_EQ(!c.done, m_pVstFile->IsPrjModified()) << "the saved state renewed only when done";
        EXPECT_EQ(before, TestFolder::ReadBytes(current)) << "nothing saved unasked";
    }
}

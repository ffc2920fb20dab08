// The project commands of a view on real plug-ins, their prompts answered through the message
// function: open by path and its refusals, the prompt answers, a Yes whose save fails, new
// project, the closing prompt of each kind, and a rack project that is saved under a new name.
#include "support/GraphDescription.h"
#include "support/PrjFileBuilder.h"
#include "support/PrjFileFixture.h"

class ProjectCommandTest : public PrjFileFixture
{
};

TEST_F(ProjectCommandTest, OpenByPathRefusesWhatItCannotOpen)
{
    const std::wstring current = OpenProject(L"current.spj", 10);
    const std::wstring damaged = WriteFile(CPrjFileBuilder(200110301).U8(0).I32(-1).Data(), L"damaged.spj");
    const std::wstring hpj = m_Folder / L"upper.HPJ";
    TestFolder::WriteBytes(hpj, CPrjFileBuilder(200110301).U8(0).I32(0).I32(0).I32(0).Data());
    struct SCase
    {
        CTestPrjFile* file;
        std::wstring path;
        std::wstring text;
    };
    const SCase cases[] = {
        {m_pVstFile.get(), L"", Text(173)},
        {m_pVstFile.get(), current, Text(380)},
        {m_pVstFile.get(), m_Folder / L"notes.txt", CMessageLog::Text(381, m_Folder / L"notes.txt")},
        {m_pKxFile.get(), hpj, CMessageLog::Text(381, hpj)},
        {m_pVstFile.get(), damaged, CMessageLog::Text(381, damaged)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(Narrow(c.path));
        CMessageLog::Texts().clear();
        const CString previous = c.file->m_strPath;
        EXPECT_FALSE(c.file->OpenPrjFileByPath(c.path.c_str()));
        EXPECT_EQ(std::vector<std::wstring>{c.text}, CMessageLog::Texts());
        EXPECT_EQ(previous, c.file->m_strPath);
    }
    EXPECT_EQ(10, FirstX());
}

// The prompt before opening another project: Cancel keeps everything, No opens it and drops the
// change, Yes saves first; a Yes whose save fails keeps the project and its file.
TEST_F(ProjectCommandTest, OpenPromptAnswers)
{
    const std::wstring other = OpenProject(L"other.spj", 77);
    struct SCase
    {
        const char* label;
        int answer;
        bool lockFile;
        BOOL opened;
        int savedX;
    };
    const SCase cases[] = {
        {"cancel", IDCANCEL, false, FALSE, 10},
        {"no", IDNO, false, TRUE, 10},
        {"yes", IDYES, false, TRUE, 11},
        {"yes, and the save fails", IDYES, true, FALSE, 10},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        const std::wstring current = OpenProject(L"current.spj", 10);
        const std::string before = TestFolder::ReadBytes(current);
        VstGraph().GetAt(0)->m_x = 11;
        CMessageLog::Answer() = c.answer;
        HANDLE hLock = c.lockFile ? CreateFileW(current.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                                  : INVALID_HANDLE_VALUE;
        EXPECT_EQ(c.opened, m_pVstFile->OpenPrjFileByPath(other.c_str()));
        if (hLock != INVALID_HANDLE_VALUE)
            CloseHandle(hLock);
        CMessageLog::Answer() = IDOK;
        ASSERT_FALSE(CMessageLog::Texts().empty());
        EXPECT_EQ(std::wstring(Text(379)), CMessageLog::Texts()[0]);
        EXPECT_EQ(c.opened ? 77 : 11, FirstX());
        EXPECT_EQ(c.opened ? CString(other.c_str()) : CString(current.c_str()), m_pVstFile->m_strPath);
        if (c.savedX == 10)
        {
            EXPECT_EQ(before, TestFolder::ReadBytes(current)) << "the file as it was";
        }
        else
        {
            EXPECT_NE(before, TestFolder::ReadBytes(current)) << "saved with the change";
        }
    }
}

// New project: the prompt, then only the ASIO nodes stay, without links, under the new name.
TEST_F(ProjectCommandTest, NewProjectKeepsOnlyTheAsioNodes)
{
    OpenProject(L"current.spj", 10);
    CSmpEffect* in = nullptr;
    CSmpEffect* out = nullptr;
    ASSERT_TRUE(m_Vst.BuildGraphWithoutASIO(&in, &out));
    m_pVstFile->CollectPlugRecords();
    in->m_ChannelList.Add(SChannelAttr(1, 0, VstGraph().GetAt(0)->m_nPlugInID, 0));
    m_VstView.m_Notes.Add(text_obj());
    CMessageLog::Answer() = IDCANCEL;
    EXPECT_FALSE(m_pVstFile->ClearPrj());
    EXPECT_EQ(3, VstGraph().GetCount());
    CMessageLog::Answer() = IDNO;
    EXPECT_TRUE(m_pVstFile->ClearPrj());
    EXPECT_EQ((std::vector<std::wstring>{Text(378), Text(378)}), CMessageLog::Texts());
    ASSERT_EQ(2, VstGraph().GetCount());
    EXPECT_EQ(0, VstGraph().GetPlugInByID(20000)->m_ChannelList.GetCount());
    EXPECT_EQ(0, m_VstView.m_Notes.GetCount());
    EXPECT_TRUE(m_pVstFile->m_strPath.IsEmpty());
    EXPECT_EQ(std::wstring(Text(33)), m_VstView.m_Titles.back());
    EXPECT_FALSE(m_pVstFile->IsPrjModified()) << "the new project is the saved state";
}

// The closing prompt: 178 for KX, 179 for VST; the answer is kept; a Yes whose save is cancelled
// keeps the program open. The prompt only asks and saves: the project keeps the path it was saved
// under and its saved state until the close goes on, and only then a KX project saved there is
// marked as closing.
TEST_F(ProjectCommandTest, ClosingPromptOfEachKind)
{
    struct SCase
    {
        bool kx;
        int answer;
        const wchar_t* choice;  // the save dialog's answer for a project without a path
        int expected;
    };
    const SCase cases[] = {
        {true, IDYES, L"kx.hpj", 6}, {true, IDNO, L"", 7}, {false, IDCANCEL, L"", 0},
        {false, IDYES, L"vst.spj", 6}, {false, IDYES, L"", 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kx) + " " + std::to_string(c.answer) + " " + Narrow(c.choice));
        CTestPrjFile& file = c.kx ? *m_pKxFile : *m_pVstFile;
        file.m_strPath.Empty();
        file.m_bModified = 1;
        file.m_bClosing = 0;
        file.m_Choices = {*c.choice ? m_Folder / c.choice : L""};
        CMessageLog::Texts().clear();
        CMessageLog::Answer() = c.answer;
        file.AskSavePrj();
        CMessageLog::Answer() = IDOK;
        EXPECT_EQ(c.expected, file.m_nSaveAnswer);
        ASSERT_FALSE(CMessageLog::Texts().empty());
        EXPECT_EQ(std::wstring(Text(c.kx ? 178 : 179)), CMessageLog::Texts()[0]);
        const std::wstring saved = c.expected == 6 ? m_Folder / c.choice : L"";
        EXPECT_EQ(saved, std::wstring(file.m_strPath.GetString()));
        EXPECT_EQ(c.expected != 6, file.IsPrjModified() != FALSE);
        EXPECT_EQ(0, file.m_bClosing);
        if (c.expected == 6)
        {
            EXPECT_TRUE(TestFolder::Exists(saved));
        }
        file.CloseGoesOn();
        EXPECT_TRUE(file.m_strPath.IsEmpty());
        EXPECT_EQ(c.kx && c.expected == 6 ? 1 : 0, file.m_bClosing);
    }
    // An unmodified project asks nothing.
    m_pVstFile->m_bModified = 0;
    m_pVstFile->CollectPlugRecords();
    m_pVstFile->CopyTextObjList();
    CMessageLog::Texts().clear();
    m_pVstFile->AskSavePrj();
    EXPECT_EQ(1, m_pVstFile->m_nSaveAnswer);
    EXPECT_TRUE(CMessageLog::Texts().empty());
}

// A project read from a rack file is saved through the save dialog, named after the rack file.
TEST_F(ProjectCommandTest, RackProjectIsSavedUnderANewName)
{
    std::string rack = "IFS" + std::string(7, '\0') + std::string("\x0F\0\0\0", 4);
    const std::wstring rackPath = WriteFile(rack, L"Live Set.rack");
    ASSERT_TRUE(m_pVstFile->OpenPrjFileByPath(rackPath.c_str()));
    EXPECT_TRUE(m_Shell.m_Filed.empty()) << "a rack file opened by path is filed nowhere";
    const std::wstring target = m_Folder / L"Live Set.spj";
    m_pVstFile->m_Choices = {target};
    EXPECT_TRUE(m_pVstFile->SavePrj());
    EXPECT_EQ(std::vector<std::wstring>{L"Live Set"}, m_pVstFile->m_DefaultNames);
    EXPECT_EQ(CString(target.c_str()), m_pVstFile->m_strPath);
    EXPECT_EQ(std::vector<std::wstring>{target}, m_Shell.m_Filed);
    EXPECT_EQ(rack, TestFolder::ReadBytes(rackPath));
}

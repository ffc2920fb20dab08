// The ASIO channel marks: the list items' meaning, and the dialog on engine 0's real mark manager
// and mark file, driven as the user drives it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <ASIOChnnManager.h>
#include <SimAsioConfig.h>
#include <Sonafer.h>
#include <SonaferDealEntry.h>

#include "ASIOChnnManagerDlg.h"
#include "AsioMarkTable.h"
#include "DialogRig.h"
#include "RackDialogsRes.h"
#include "support/SimAsio.h"
#include "support/TestFolder.h"

namespace {

ASIOChannMapEntry Entry(int row, int kind, int number)
{
    return ASIOChannMapEntry{int8_t(row), int8_t(kind), int8_t(number)};
}

bool Same(const ASIOChannMapEntry& a, const ASIOChannMapEntry& b)
{
    return a.m_nChannel == b.m_nChannel && a.m_nKind == b.m_nKind && a.m_nNumber == b.m_nNumber;
}

} // namespace

TEST(AsioMarkTable, ItemsStandForKindAndNumber)
{
    const struct {
        bool input;
        int item;
        const wchar_t* name;
        int kind, number;
    } cases[] = {
        {true, 1, L"音乐播放1", 0, 0}, {true, 6, L"音乐播放6", 0, 5}, {true, 9, L"话筒3", 1, 2},
        {true, 13, L"线路输入1", 4, 0}, {true, 18, L"线路输入6", 4, 5},
        {false, 1, L"耳机1", 2, 0}, {false, 12, L"录音6", 3, 5}, {false, 14, L"线路输出2", 5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.input ? "input " : "output ") << c.item);
        EXPECT_STREQ(c.name, CAsioMarkTable::ItemName(c.input, c.item));
        EXPECT_TRUE(Same(Entry(7, c.kind, c.number), CAsioMarkTable::EntryOfItem(c.input, 7, c.item)));
        EXPECT_EQ(c.item, CAsioMarkTable::ItemOfEntry(Entry(7, c.kind, c.number)));
    }
    // "无" and anything off the table store no label; no label, an unknown kind or a number off
    // the group select nothing.
    for (int item : {0, -1, 19})
        EXPECT_TRUE(Same(Entry(-1, -1, -1), CAsioMarkTable::EntryOfItem(true, 3, item))) << item;
    EXPECT_STREQ(L"无", CAsioMarkTable::ItemName(false, 0));
    for (const ASIOChannMapEntry& e : {Entry(-1, -1, -1), Entry(0, 6, 0), Entry(0, 9, 1), Entry(0, 1, 6), Entry(0, 0, -2)})
        EXPECT_EQ(-1, CAsioMarkTable::ItemOfEntry(e)) << int(e.m_nKind) << "/" << int(e.m_nNumber);
}

namespace {

const std::wstring kTitle = L"ASIO通道标注";
const char kDriverName[] = "QX47 ASIO Driver";

class AsioMarksDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_engine.m_pChnnManager->Init(&m_engine, m_path.c_str(), m_engine.m_pPlugInList);
        // Two marks whose names sort the other way round from the list: row 0 shows mark 1.
        AddMark("Zeta Driver", {0x11111111, 1, 1, {1}}, Entry(0, 4, 2));
        AddMark("Alpha Driver", {0x22222222, 2, 2, {2}}, Entry(0, 1, 0));
    }
    void AddMark(const char* name, const GUID& clsid, const ASIOChannMapEntry& firstInput)
    {
        ASIOChannMark mark;
        strcpy(mark.m_szName, name);
        mark.m_clsid = clsid;
        mark.m_InputMap[0] = firstInput;
        m_engine.m_pChnnManager->Add(mark);
    }
    CASIOChnnManager& Marks() { return *m_engine.m_pChnnManager; }
    // The marks as the file holds them now.
    std::vector<ASIOChannMark> FileMarks()
    {
        CASIOChnnManager reader;
        reader.Init(nullptr, m_path.c_str(), nullptr);
        std::vector<ASIOChannMark> marks;
        if (reader.ReadFile())
            for (INT_PTR i = 0; i < reader.GetCount(); ++i)
                marks.push_back(reader.GetAt(i));
        return marks;
    }

    static HWND Dialog() { return uitest::FindTopLevel(L"#32770", kTitle.c_str()); }
    static HWND Item(int id) { return GetDlgItem(Dialog(), id); }
    static HWND InputList(int row) { return Item(IDC_ASIO_IN_FIRST + row); }
    static HWND OutputList(int row) { return Item(IDC_ASIO_OUT_FIRST + row); }
    static int MarkRow() { return int(SendMessageW(Item(IDC_ASIO_MARKS), LB_GETCURSEL, 0, 0)); }
    static std::wstring RowText(int row)
    {
        wchar_t text[256] = L"";
        SendMessageW(Item(IDC_ASIO_MARKS), LB_GETTEXT, WPARAM(row), LPARAM(text));
        return text;
    }
    static void SelectMark(int row)
    {
        SendMessageW(Item(IDC_ASIO_MARKS), LB_SETCURSEL, WPARAM(row), 0);
        SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(IDC_ASIO_MARKS, LBN_SELCHANGE), LPARAM(Item(IDC_ASIO_MARKS)));
    }
    // A step that answers a plain message box showing the text with the button.
    static void AnswerBox(uitest::ModalScript& script, const wchar_t* text, int button)
    {
        script.When("the message", [text] { return CDialogRig::PlainBoxWithText(text) != NULL; },
                    [text, button] { uitest::PostButtonClick(CDialogRig::PlainBoxWithText(text), button); });
    }
    // Runs the dialog: steps run once it is up; it ends with its cancel button.
    void Run(const std::function<void(uitest::ModalScript&)>& steps)
    {
        CASIOChnnManagerDlg dlg(&m_engine, CWnd::FromHandle(m_rig.Main().Hwnd()));
        uitest::ModalScript script;
        script.When("up", [] { return Dialog() != NULL && IsWindowVisible(Dialog()); }, [] {});
        steps(script);
        script.Then("cancel", [] { uitest::PostButtonClick(Dialog(), IDC_ASIO_CANCEL); });
        script.Start();
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
        EXPECT_TRUE(script.Finished()) << script.Failure();
    }

    CSimDriver m_sim;
    CDialogRig m_rig;
    TestFolder m_folder{L"rackmarks"};
    std::wstring m_path = m_folder / L"AsioChnnMark.dat";
    SonaferDealEntry m_engine{nullptr, 0};
};

} // namespace

// The first row is the mark shown, found by the row's mark, not by its place in the list.
TEST_F(AsioMarksDlgTest, TheFirstRowShowsItsOwnMark)
{
    Run([&](uitest::ModalScript& s) {
        s.Then("check", [&] {
            EXPECT_EQ(0, MarkRow());
            EXPECT_EQ(L"Alpha Driver", RowText(0));
            EXPECT_EQ(7, CDialogRig::ComboSel(InputList(0))) << "话筒1 of Alpha, not 线路输入3 of Zeta";
            EXPECT_EQ(-1, CDialogRig::ComboSel(InputList(1)));
            EXPECT_EQ(CAsioMarkTable::ITEMS, int(SendMessageW(OutputList(15), CB_GETCOUNT, 0, 0)));
            EXPECT_EQ(L"耳机1", CDialogRig::ComboText(OutputList(15), 1));
        });
    });
}

// Adding the card's driver appends an empty mark and writes the file; adding it again is refused.
TEST_F(AsioMarksDlgTest, AddingADriverMarksItOnce)
{
    Run([&](uitest::ModalScript& s) {
        s.Then("choose and add", [&] {
            const std::vector<std::wstring> drivers = CDialogRig::ComboItems(Item(IDC_ASIO_DRIVERS));
            const auto it = std::find(drivers.begin(), drivers.end(), L"QX47 ASIO Driver");
            ASSERT_NE(drivers.end(), it);
            SendMessageW(Item(IDC_ASIO_DRIVERS), CB_SETCURSEL, WPARAM(it - drivers.begin()), 0);
            uitest::PostButtonClick(Dialog(), IDC_ASIO_ADD);
        });
        s.When("added", [&] { return Marks().GetCount() == 3; }, [&] {
            EXPECT_EQ(L"QX47 ASIO Driver", RowText(MarkRow()));
            uitest::SaveScreenshot(Dialog(), L"Veltaphon-marks");
            uitest::PostButtonClick(Dialog(), IDC_ASIO_ADD);
        });
        AnswerBox(s, L"该ASIO已经在列表中", IDOK);
    });
    ASSERT_EQ(3, Marks().GetCount());
    const ASIOChannMark& added = Marks().GetAt(2);
    EXPECT_STREQ(kDriverName, added.m_szName);
    EXPECT_TRUE(IsEqualGUID(qx47sim::kSimAsioClsid, added.m_clsid));
    for (int r = 0; r < 16; ++r)
        EXPECT_TRUE(Same(Entry(-1, -1, -1), added.m_InputMap[r]) && Same(Entry(-1, -1, -1), added.m_OutputMap[r])) << r;
    const std::vector<ASIOChannMark> file = FileMarks();
    ASSERT_EQ(3u, file.size());
    EXPECT_STREQ(kDriverName, file[2].m_szName);
}

// Saving writes the lists into the shown mark: a source as its kind and number, "无" as FF FF FF.
TEST_F(AsioMarksDlgTest, SavingStoresTheChosenSources)
{
    Run([&](uitest::ModalScript& s) {
        s.Then("choose and save", [&] {
            SelectMark(1);   // Zeta, mark 0
            CDialogRig::Choose(InputList(0), 0);
            CDialogRig::Choose(InputList(5), 8);
            CDialogRig::Choose(OutputList(15), 18);
            uitest::PostButtonClick(Dialog(), IDC_ASIO_SAVE);
        });
        s.When("saved", [&] { return !FileMarks().empty() && FileMarks()[0].m_InputMap[5].m_nKind == 1; }, [] {});
    });
    const ASIOChannMark zeta = FileMarks().at(0);
    EXPECT_STREQ("Zeta Driver", zeta.m_szName);
    EXPECT_TRUE(Same(Entry(-1, -1, -1), zeta.m_InputMap[0]));
    EXPECT_TRUE(Same(Entry(5, 1, 1), zeta.m_InputMap[5]));
    EXPECT_TRUE(Same(Entry(15, 5, 5), zeta.m_OutputMap[15]));
    EXPECT_TRUE(Same(Entry(0, 1, 0), FileMarks().at(1).m_InputMap[0])) << "the other mark is untouched";
}

// Switching to another mark with unsaved changes asks first: No loses them, Yes saves them into
// the mark that was shown.
TEST_F(AsioMarksDlgTest, SwitchingWithChangesAsksToSave)
{
    const struct {
        const char* name;
        int answer;
        ASIOChannMapEntry stored;
    } cases[] = {{"No", IDNO, Entry(0, 1, 0)}, {"Yes", IDYES, Entry(0, 4, 5)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Run([&](uitest::ModalScript& s) {
            s.Then("change and switch", [&] {
                CDialogRig::Choose(InputList(0), 18);   // Alpha's first channel
                PostMessageW(Item(IDC_ASIO_MARKS), LB_SETCURSEL, 1, 0);
                PostMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(IDC_ASIO_MARKS, LBN_SELCHANGE), LPARAM(Item(IDC_ASIO_MARKS)));
            });
            AnswerBox(s, L"标注已经更改，是否保存更改，然后再选择其他ASIO？", c.answer);
            s.When("switched", [] { return CDialogRig::ComboSel(InputList(0)) == 15; }, [] {});
        });
        EXPECT_TRUE(Same(c.stored, Marks().GetAt(1).m_InputMap[0]));
        if (c.answer == IDYES) {
            ASSERT_EQ(2u, FileMarks().size());
            EXPECT_TRUE(Same(c.stored, FileMarks()[1].m_InputMap[0]));
        }
    }
}

// Deleting the last row removes its mark from the file and shows the new last one.
TEST_F(AsioMarksDlgTest, DeletingTheLastSelectsTheNewLast)
{
    Run([&](uitest::ModalScript& s) {
        s.Then("delete", [&] {
            SelectMark(1);
            uitest::PostButtonClick(Dialog(), IDC_ASIO_DELETE);
        });
        AnswerBox(s, L"您确定要删除选中的ASIO吗？", IDOK);
        s.When("deleted", [&] { return Marks().GetCount() == 1; }, [&] {
            EXPECT_EQ(0, MarkRow());
            EXPECT_EQ(L"Alpha Driver", RowText(0));
            EXPECT_EQ(7, CDialogRig::ComboSel(InputList(0)));
        });
    });
    const std::vector<ASIOChannMark> file = FileMarks();
    ASSERT_EQ(1u, file.size());
    EXPECT_STREQ("Alpha Driver", file[0].m_szName);
}

// The mark file read at the start holds an odd record between two drivers (a label that names
// another channel with a kind of the other direction, and a negative number): every record is
// read, and the dialog's next save writes all three back, the drivers after the odd one with
// their labels.
TEST_F(AsioMarksDlgTest, AnOddRecordKeepsEveryDriversLabelsAcrossASave)
{
    Marks().RemoveAll();
    AddMark("Alpha Driver", {0x22222222, 2, 2, {2}}, Entry(0, 1, 0));
    ASIOChannMark odd;
    strcpy(odd.m_szName, "Odd Driver");
    odd.m_clsid = {0x33333333, 3, 3, {3}};
    odd.m_InputMap[4] = Entry(5, 2, 1);
    odd.m_OutputMap[0] = Entry(0, 3, -2);
    Marks().Add(odd);
    AddMark("Zeta Driver", {0x11111111, 1, 1, {1}}, Entry(0, 4, 2));
    ASSERT_EQ(1, Marks().SaveFile());
    Marks().RemoveAll();
    EXPECT_EQ(1, Marks().ReadFile());

    Run([&](uitest::ModalScript& s) {
        s.Then("choose and save", [&] {
            ASSERT_EQ(L"Alpha Driver", RowText(MarkRow()));
            uitest::SaveScreenshot(Dialog(), L"Veltaphon-marks-odd-record");
            CDialogRig::Choose(InputList(3), 13);
            uitest::PostButtonClick(Dialog(), IDC_ASIO_SAVE);
        });
        s.When("saved", [&] { return !FileMarks().empty() && FileMarks()[0].m_InputMap[3].m_nKind == 4; }, [] {});
    });
    const std::vector<ASIOChannMark> file = FileMarks();
    ASSERT_EQ(3u, file.size());
    EXPECT_TRUE(Same(Entry(3, 4, 0), file[0].m_InputMap[3]));
    EXPECT_EQ(0, memcmp(&odd, &file[1], sizeof(odd))) << "the odd record as it was";
    EXPECT_STREQ("Zeta Driver", file[2].m_szName);
    EXPECT_TRUE(Same(Entry(0, 4, 2), file[2].m_InputMap[0])) << "the driver after the odd one keeps its labels";
}

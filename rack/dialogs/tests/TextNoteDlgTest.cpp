// The text-note dialog on the canvas's note layer, run through command 2032 of a stand-in main
// window that does what the rack's main window does with it (the dialog over the view, and one
// undo record for an edited note).
#include <gtest/gtest.h>

#include <DrawTextObject.h>
#include <Sonafer.h>
#include <TesselIds.h>

#include "DialogRig.h"
#include "UITextDlg.h"

namespace {

// The dialog with the font dialog answered by the test.
class CTestTextDlg : public CUITextDlg
{
public:
    using CUITextDlg::CUITextDlg;
    LOGFONTW chosen = {};
    COLORREF chosenColor = 0;

protected:
    bool AskFont(LOGFONTW& font, COLORREF& clr) override
    {
        font = chosen;
        clr = chosenColor;
        return true;
    }
};

text_obj Note(int id, int x, int y, const char* text, int fontHeight)
{
    text_obj note;
    note.nID = id;
    note.nOriginX = x;
    note.nOriginY = y;
    strcpy(note.szText, text);
    note.lfFont.lfHeight = fontHeight;
    lstrcpyW(note.lfFont.lfFaceName, L"Arial");
    note.crColor = RGB(10, 20, 30);
    note.nTextWidth = 60;
    note.rcBox = CRect(x, y, x + 60, y + abs(fontHeight));
    return note;
}

class TextNoteDlgTest : public ::testing::Test
{
protected:
    TextNoteDlgTest() : m_undo(nullptr, nullptr, &m_notes.m_TextList, nullptr), m_savedFont(CSettingConfig::m_ConfigData.m_LogFont),
                        m_savedColor(CSettingConfig::m_ConfigData.m_TextColor)
    {
        m_notes.Init(&m_undo, nullptr);
        m_notes.m_TextList.Add(Note(3, 10, 10, "first", -14));
        m_notes.m_TextList.Add(Note(5, 40, 50, "second note", -20));
        s_self = this;
        WNDCLASSW wc = {};
        wc.lpfnWndProc = FrameProc;
        wc.hInstance = GetModuleHandleW(NULL);
        wc.lpszClassName = L"QX47TextNoteFrame";
        RegisterClassW(&wc);
        m_hFrame = CreateWindowExW(0, wc.lpszClassName, L"frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, NULL, NULL, wc.hInstance, NULL);
        CSettingConfig::m_ConfigData.m_TextColor = int(RGB(200, 0, 100));
        LOGFONTW font = {};
        font.lfHeight = -18;
        lstrcpyW(font.lfFaceName, L"Verdana");
        CSettingConfig::m_ConfigData.m_LogFont = font;
    }
    ~TextNoteDlgTest() override
    {
        DestroyWindow(m_hFrame);
        CSettingConfig::m_ConfigData.m_LogFont = m_savedFont;
        CSettingConfig::m_ConfigData.m_TextColor = m_savedColor;
    }

    // The main window's command 2032: the dialog over the view; an edited note becomes one undo
    // record of its old and new state.
    void OnTextCommand()
    {
        const int index = m_notes.m_nEditIndex;
        const text_obj old = index >= 0 ? m_notes.m_TextList[index] : text_obj();
        m_dlg->SetNoteText(L"");
        m_result = CUITextDlg::ShowModalBuilder(m_dlg, CWnd::FromHandle(m_rig.Main().Hwnd()));
        if (m_result != IDOK || index < 0)
            return;
        SOBJ_DATA record;
        record.m_nKind = SOBJ_TEXT;
        text_update_obj change;
        change.nID = old.nID;
        change.first = old;
        change.second = m_notes.m_TextList[index];
        record.m_TextUpdateList.Add(change);
        const int bEnable = m_undo.GetEnable(), bSameDo = m_undo.GetSameDo();
        m_undo.SetEnable(1);   // the record is made while recording is held on
        m_undo.SetSameDo(1);
        m_undo.Add(&record, OP_UPDATE);
        m_undo.SetSameDo(bSameDo);
        m_undo.SetEnable(bEnable);
    }
    static LRESULT CALLBACK FrameProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_COMMAND && LOWORD(wParam) == ID_TEXT_NOTE) {
            s_self->OnTextCommand();
            return 0;
        }
        return DefWindowProcW(hWnd, msg, wParam, lParam);
    }

    static HWND Dlg() { return CDialogRig::Window(Text(360)); }
    static HWND Edit() { return uitest::FindDescendant(Dlg(), CUITextDlg::IDC_EDIT); }
    // Runs command 2032 for the note (-1: a new one) with the dialog; steps run once it is up.
    void Run(CUITextDlg& dlg, int index, const std::function<void(uitest::ModalScript&)>& steps)
    {
        m_dlg = &dlg;
        uitest::ModalScript script;
        script.When("up", [] { return Dlg() != NULL && GetFocus() == Edit(); }, [] {});
        steps(script);
        script.Start();
        m_notes.m_nEditIndex = index;
        if (index >= 0) {
            m_notes.m_NewText = m_notes.m_TextList[index];
            m_notes.m_NewText.bSelected = 0;
        }
        SendMessageW(m_hFrame, WM_COMMAND, ID_TEXT_NOTE, 0);
        m_notes.m_nEditIndex = -1;
        EXPECT_TRUE(script.Finished()) << script.Failure();
    }
    static void Type(const wchar_t* text) { SetWindowTextW(Edit(), text); }

    static TextNoteDlgTest* s_self;
    CDialogRig m_rig;
    CDrawTextObject m_notes;
    CUnRedo m_undo;
    HWND m_hFrame = NULL;
    CUITextDlg* m_dlg = nullptr;
    int m_result = 0;
    LOGFONTW m_savedFont;
    int m_savedColor;
};

TextNoteDlgTest* TextNoteDlgTest::s_self = nullptr;

} // namespace

// A new note takes the text trimmed, the font and colour last chosen, and the next free ID.
TEST_F(TextNoteDlgTest, ANewNoteIsWrittenWithTheStoredFontAndTheNextId)
{
    CUITextDlg dlg(&m_notes, -1);
    Run(dlg, -1, [](uitest::ModalScript& s) {
        s.Then("type", [] {
            Type(L"   Hello note \t ");
            uitest::SaveScreenshot(Dlg(), L"Veltaphon-textnote");
            uitest::PostKey(Edit(), VK_RETURN);
        });
    });
    EXPECT_EQ(IDOK, m_result);
    const text_obj& note = m_notes.m_NewText;
    EXPECT_STREQ("Hello note", note.szText);
    EXPECT_EQ(RGB(200, 0, 100), note.crColor);
    EXPECT_EQ(-18, note.lfFont.lfHeight);
    EXPECT_STREQ(L"Verdana", note.lfFont.lfFaceName);
    EXPECT_EQ(6, note.nID);
    EXPECT_EQ(1, m_notes.m_bDrawNewText);
    EXPECT_GT(note.nTextWidth, 0);
    EXPECT_EQ(2, m_notes.m_TextList.GetCount()) << "the canvas adds it where the user clicks";
}

// An empty text is refused with a warning and the dialog stays; Escape then leaves the note.
TEST_F(TextNoteDlgTest, ABlankTextIsRefusedAndEscapeCancels)
{
    const text_obj before = m_notes.m_TextList[1];
    CUITextDlg dlg(&m_notes, 1);
    Run(dlg, 1, [](uitest::ModalScript& s) {
        s.Then("blank", [] {
            Type(L"  \t ");
            uitest::PostKey(Edit(), VK_RETURN);
        });
        s.When("warned", [] { return CDialogRig::MessageShown(Text(1), Text(361)); }, [] {});
        s.Answer(Text(1), IDOK);
        s.When("still open", [] { return Dlg() != NULL && IsWindowEnabled(Dlg()); }, [] { uitest::PostKey(Edit(), VK_ESCAPE); });
    });
    EXPECT_EQ(IDCANCEL, m_result);
    EXPECT_EQ(0, memcmp(&before, &m_notes.m_TextList[1], sizeof(text_obj)));
}

// An edited note keeps its place, takes its frame from the new width and font height, is left
// unselected, and one undo step brings it back.
TEST_F(TextNoteDlgTest, AnEditedNoteKeepsItsPlaceAndUndoBringsItBack)
{
    m_notes.m_TextList[1].bSelected = 1;
    const text_obj before = m_notes.m_TextList[1];
    CUITextDlg dlg(&m_notes, 1);
    std::wstring shown;
    Run(dlg, 1, [&](uitest::ModalScript& s) {
        s.Then("edit", [&] {
            wchar_t text[64] = L"";
            GetWindowTextW(Edit(), text, 64);
            shown = text;
            Type(L" a longer text of the note ");
            CDialogRig::Click(Dlg(), CUITextDlg::IDC_OK);
        });
    });
    EXPECT_EQ(IDOK, m_result);
    EXPECT_EQ(L"second note", shown);
    const text_obj& edited = m_notes.m_TextList[1];
    EXPECT_STREQ("a longer text of the note", edited.szText);
    EXPECT_EQ(40, edited.nOriginX);
    EXPECT_EQ(50, edited.nOriginY);
    EXPECT_GT(edited.nTextWidth, before.nTextWidth);
    EXPECT_EQ(CRect(40, 50, 40 + edited.nTextWidth, 70), CRect(edited.rcBox));
    EXPECT_EQ(0, edited.bSelected);
    EXPECT_EQ(5, edited.nID);
    EXPECT_EQ(0, m_notes.m_bDrawNewText);
    EXPECT_STREQ("first", m_notes.m_TextList[0].szText);

    ASSERT_TRUE(m_undo.UndoEnable());
    m_undo.Undo();
    EXPECT_STREQ("second note", m_notes.m_TextList[1].szText);
    EXPECT_EQ(before.nTextWidth, m_notes.m_TextList[1].nTextWidth);
    EXPECT_FALSE(m_undo.UndoEnable()) << "one step";
}

// The font button stores its choice in the settings at once; cancelling leaves the note alone.
TEST_F(TextNoteDlgTest, TheFontChoiceIsStoredEvenWhenCancelled)
{
    const text_obj before = m_notes.m_TextList[0];
    CTestTextDlg dlg(&m_notes, 0);
    dlg.chosen.lfHeight = -30;
    lstrcpyW(dlg.chosen.lfFaceName, L"Arial");
    dlg.chosenColor = RGB(0, 128, 0);
    Run(dlg, 0, [](uitest::ModalScript& s) {
        s.Then("font", [] { CDialogRig::Click(Dlg(), CUITextDlg::IDC_FONT); });
        s.When("chosen", [] { return CSettingConfig::m_ConfigData.m_LogFont.lfHeight == -30; },
               [] { CDialogRig::Click(Dlg(), CUITextDlg::IDC_CANCEL); });
    });
    EXPECT_EQ(IDCANCEL, m_result);
    EXPECT_EQ(int(RGB(0, 128, 0)), CSettingConfig::m_ConfigData.m_TextColor);
    EXPECT_STREQ(L"Arial", CSettingConfig::m_ConfigData.m_LogFont.lfFaceName);
    EXPECT_EQ(0, memcmp(&before, &m_notes.m_TextList[0], sizeof(text_obj)));
}

// A note index that no longer names a note (the list changed) leaves the list as it is.
TEST_F(TextNoteDlgTest, AStaleIndexLeavesTheListAlone)
{
    const CTextObjList before = m_notes.m_TextList;
    CUITextDlg dlg(&m_notes, 7);
    dlg.SetNoteText(L"orphan");
    EXPECT_EQ(1, dlg.CommitNote());
    ASSERT_EQ(before.GetCount(), m_notes.m_TextList.GetCount());
    for (INT_PTR i = 0; i < before.GetCount(); ++i)
        EXPECT_EQ(0, memcmp(&before.GetAt(i), &m_notes.m_TextList.GetAt(i), sizeof(text_obj))) << i;
}

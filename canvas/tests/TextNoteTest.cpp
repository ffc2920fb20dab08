// Text notes through the harness: placing, selecting, dragging with its undo record, Ctrl
// toggles, the right-click answer, editing through the main window, deleting, and drawing.
#include "HarnessFixture.h"
#include <functional>

namespace
{
// Each test starts with a single gain box at (300, 300), clear of the notes the tests put near the
// left edge. Loading it leaves the undo history empty, so a test can count undo steps from zero.
class TextNoteTest : public CHarnessFixture
{
protected:
    void SetUp() override
    {
        CHarnessFixture::SetUp();
        m_pBox = h.LoadGain(300, 300);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use m_pBox without
        // checking it again.
        ASSERT_NE(nullptr, m_pBox);
    }
    // Reads the live list on each call, so it shows the state after an undo or redo. The index
    // must be valid, which is why the tests assert the count first.
    CPoint Origin(int i) { return CPoint(Notes().m_TextList[i].nOriginX, Notes().m_TextList[i].nOriginY); }
    CSmpEffect* m_pBox = nullptr;
};
} // namespace

TEST_F(TextNoteTest, PlacementArmedPlacesTheTemplate)
{
    // Gives the placing click something to deselect; without it the selection check below would
    // pass trivially.
    h.m_Sel.Add(CSelObj::Effect(m_pBox->m_nPlugInID));
    // SendMessage returns only after CHarnessFrame::OnTextNote has run. The edit index is -1 here,
    // so it fills m_NewText and sets m_bDrawNewText.
    h.m_Frame.SendMessage(WM_COMMAND, ID_TEXT_NOTE, 0);   // the text command with no note: arm
    ASSERT_EQ(1, Notes().m_bDrawNewText);
    // The template is changed after arming, because arming overwrites the whole of m_NewText.
    Notes().m_NewText.nTextWidth = 120;
    Notes().m_NewText.lfFont.lfHeight = -16;
    in.Click(40, 30);
    ASSERT_EQ(1, Notes().m_TextList.GetCount());
    const text_obj& note = Notes().m_TextList[0];
    // The click gives the top left corner and the template gives the size: 40 + 120 = 160 and 30 +
    // 16 = 46.
    EXPECT_EQ(CRect(40, 30, 160, 46), CRect(note.rcBox));
    EXPECT_EQ(CPoint(40, 30), Origin(0));
    EXPECT_EQ(1, note.bSelected);
    EXPECT_EQ(0, Notes().m_bDrawNewText) << "placement is disarmed";
    EXPECT_EQ(0, h.m_Sel.GetCount()) << "the effects are deselected";
    ASSERT_TRUE(h.m_UnRedo.UndoEnable());
    h.m_UnRedo.Undo();
    EXPECT_EQ(0, Notes().m_TextList.GetCount()) << "one add record";
    EXPECT_FALSE(h.m_UnRedo.UndoEnable());
}

// A note dragged in the press that placed it: the first one of the session and one placed after
// another note was placed and dragged. N arms the text command, Ctrl+Z and Ctrl+Y step back and
// forth; the drag is a step of its own after the placement.
TEST_F(TextNoteTest, PlacedNoteDraggedAtOnceUndoesToWhereItWasPlaced)
{
    // CCanvasHarness::OnKeyDown asks GetKeyState for Ctrl and takes no flag from the message, so
    // the hold object has to stay in scope until KeyDown returns.
    const auto key = [&](UINT vk, bool ctrl) {
        if (ctrl) {
            CHoldCtrl hold;
            in.KeyDown(vk);
        } else {
            in.KeyDown(vk);
        }
    };
    // One press both places the note and starts its drag, with no release in between. The first
    // note goes from (40, 30) through the midpoint (65, 55) to (90, 80).
    const auto placeAndDrag = [&](CPoint at, CPoint to) {
        key('N', false);
        EXPECT_EQ(1, Notes().m_bDrawNewText);
        in.Down(at.x, at.y);
        in.Drag((at.x + to.x) / 2, (at.y + to.y) / 2);
        in.Drag(to.x, to.y);
        in.Up(to.x, to.y);
    };
    const struct {
        const char* name;
        CPoint placed, dropped;
    } notes[] = {
        {"the first note of the session", CPoint(40, 30), CPoint(90, 80)},
        {"a later note", CPoint(60, 200), CPoint(20, 260)},
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(notes[i].name);
        placeAndDrag(notes[i].placed, notes[i].dropped);
        ASSERT_EQ(i + 1, Notes().m_TextList.GetCount());
        EXPECT_EQ(notes[i].dropped, Origin(i)) << "the placed note followed the mouse";
        if (i == 0) {
#ifdef QX47_COMPACT
            const uitest::PngImage shot = RenderView(h.m_View, L"CplTessel-note-dragged");
#else
            const uitest::PngImage shot = RenderView(h.m_View, L"Tessel-note-dragged");
#endif
            // The note is 16 pixels high, so 8 below its origin is the middle of its left edge,
            // here pixel (90, 88).
            EXPECT_EQ(RGB(255, 255, 0), shot.GetPixel(notes[i].dropped.x, notes[i].dropped.y + 8))
                << "the selected note's outline is drawn where it was dropped";
        }
        key('Z', true);
        EXPECT_EQ(notes[i].placed, Origin(i)) << "undo: back where it was placed";
        key('Y', true);
        EXPECT_EQ(notes[i].dropped, Origin(i)) << "redo: where it was dropped";
        key('Z', true);
        // The first undo took back the drag and this one takes back the placement. In the second
        // round the count therefore returns to 1, not 0.
        key('Z', true);
        EXPECT_EQ(i, Notes().m_TextList.GetCount()) << "the second undo takes the placement back";
        key('Y', true);
        EXPECT_EQ(notes[i].placed, Origin(i)) << "redo of the placement: where it was placed";
        key('Y', true);
        EXPECT_EQ(notes[i].dropped, Origin(i)) << "redo of the drag: where it was dropped";
        EXPECT_FALSE(h.m_UnRedo.RedoEnable());
    }
    EXPECT_EQ(notes[0].dropped, Origin(0)) << "the first note stayed where it was dropped";
}

TEST_F(TextNoteTest, PressSelectsAndPlainClickNarrowsAfterADrag)
{
    AddNote("a", 40, 40, 1);
    AddNote("b", 40, 100, 1);
    AddNote("c", 40, 160, 0);
    // The notes are 120 by 16, so (45, 165) lies in "c", which covers y 160 to 175. The selection
    // of "a" and "b" must go.
    in.Click(45, 165);
    EXPECT_EQ(std::vector<int>{2}, SelectedNotes()) << "a press on an unselected note selects it alone";
    in.Click(45, 105, MK_CONTROL);
    EXPECT_EQ((std::vector<int>{1, 2}), SelectedNotes()) << "Ctrl toggles";
    // The press lands on a note that is already selected, so it must not narrow the selection yet;
    // only a release without a drag may do that.
    in.Down(45, 105);
    in.Drag(55, 110);
    in.Up(55, 110);
    EXPECT_EQ((std::vector<int>{1, 2}), SelectedNotes()) << "a drag keeps the selection";
    // The drag moved "b" by (10, 5) to (50, 105), so the same spot inside it is now (56, 111). A
    // drag state left over from before would keep both notes selected.
    in.Click(56, 111);
    EXPECT_EQ(std::vector<int>{1}, SelectedNotes()) << "the next plain click is a click again";
}

TEST_F(TextNoteTest, DragMovesSelectedNotesAndUndoes)
{
    AddNote("a", 40, 40, 1);
    AddNote("b", 40, 100, 1);
    AddNote("c", 40, 160, 0);
    // The two moves add up: (5, 3) and then (5, 2) make (10, 5), which takes "a" from (40, 40) to
    // (50, 45).
    in.Down(45, 45);
    in.Drag(50, 48);
    in.Drag(55, 50);
    in.Up(55, 50);
    EXPECT_EQ(CPoint(50, 45), Origin(0));
    EXPECT_EQ(CPoint(50, 105), Origin(1));
    EXPECT_EQ(CPoint(40, 160), Origin(2));
    // The box has to move together with the origin, since hit testing and drawing depend on where
    // the note is.
    EXPECT_EQ(CRect(50, 45, 170, 61), CRect(Notes().m_TextList[0].rcBox));
    ASSERT_TRUE(h.m_UnRedo.UndoEnable());
    h.m_UnRedo.Undo();
    EXPECT_EQ(CPoint(40, 40), Origin(0));
    EXPECT_EQ(CPoint(40, 100), Origin(1));
    EXPECT_FALSE(h.m_UnRedo.UndoEnable()) << "one step for the drag";
}

TEST_F(TextNoteTest, ReleaseWithCtrlStillRecordsTheDrag)
{
    AddNote("a", 40, 40, 1);
    in.Down(45, 45);
    in.Drag(53, 45);
    // Ctrl is down only at the release. It must neither be taken for a toggle nor keep the drag
    // from ending and being recorded.
    in.Up(53, 45, MK_CONTROL);
    EXPECT_EQ(0, Notes().m_bDragging);
    ASSERT_TRUE(h.m_UnRedo.UndoEnable());
    h.m_UnRedo.Undo();
    EXPECT_EQ(CPoint(40, 40), Origin(0));
}

TEST_F(TextNoteTest, DragStaysInsideTheClient)
{
    AddNote("a", 40, 40, 1);
    in.Down(45, 45);
    // One point lies left of the client and the other below it.
    in.Drag(-20, 45);
    in.Drag(50, 900);
    EXPECT_EQ(CPoint(40, 40), Origin(0)) << "moves outside the client are not followed";
    // The ignored moves must not shift the reference point either: the offset still counts from
    // the press, 60 - 45 = 15, so the origin becomes 55.
    in.Drag(60, 45);
    EXPECT_EQ(CPoint(55, 40), Origin(0));
    in.Up(60, 45);
}

TEST_F(TextNoteTest, CtrlPressWithEffectsSelectedOnlyDeselectsNotes)
{
    AddNote("a", 40, 40, 1);
    AddNote("b", 40, 100, 0);
    h.m_Sel.Add(CSelObj::Effect(m_pBox->m_nPlugInID));
    // "b" is under the pointer but is not added; with an effect selected, Ctrl only clears the
    // notes and leaves the effect selected.
    in.Click(45, 105, MK_CONTROL);
    EXPECT_TRUE(SelectedNotes().empty());
    EXPECT_TRUE(h.m_Sel.IsPluginSelected(m_pBox->m_nPlugInID));
    h.m_Sel.CancleSelect();
    in.Click(45, 105, MK_CONTROL);
    EXPECT_EQ(std::vector<int>{1}, SelectedNotes()) << "with no effect selected Ctrl toggles";
}

TEST_F(TextNoteTest, LowerIndexWinsOnOverlap)
{
    AddNote("under", 40, 40, 0);
    AddNote("over", 60, 44, 0);
    int i = -1;
    // (70, 50) lies in both boxes: "under" covers x 40 to 159 and "over" x 60 to 179.
    EXPECT_TRUE(Notes().IsPointInText(CPoint(70, 50), &i));
    EXPECT_EQ(0, i);
    in.Click(70, 50);
    EXPECT_EQ(std::vector<int>{0}, SelectedNotes());
    EXPECT_FALSE(Notes().IsPointInText(CPoint(180, 50), nullptr)) << "right edge excluded";
    // Column 179 is the last one of "over" and is past the end of "under", so the index must
    // change to 1.
    EXPECT_TRUE(Notes().IsPointInText(CPoint(179, 50), &i));
    EXPECT_EQ(1, i);
}

TEST_F(TextNoteTest, RightButtonAnswers)
{
    // The answer is 2 on a selected note, 1 on an unselected one and 0 elsewhere. Only the first
    // keeps the selection; the other two clear it and do not select the note that was hit.
    const struct
    {
        const char* name;
        CPoint p;
        UINT answer;
        std::vector<int> selectedAfter;
    } rows[] = {
        {"on a selected note", {45, 45}, 2, {0, 1}},
        {"on an unselected note", {45, 165}, 1, {}},
        {"on no note", {400, 45}, 0, {}},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        // Each row changes the selection, so the notes are rebuilt for every row.
        Notes().m_TextList.RemoveAll();
        AddNote("a", 40, 40, 1);
        AddNote("b", 40, 100, 1);
        AddNote("c", 40, 160, 0);
        Notes().m_bChanged = 1;
        EXPECT_EQ(r.answer, Notes().OnRButtonUp(0, r.p));
        EXPECT_EQ(r.selectedAfter, SelectedNotes());
        int i = -1;
        EXPECT_EQ(r.answer == 2, Notes().IsClickedInSelText(r.p, &i) != 0);
    }
    // The last row left nothing selected, so "b" counts as an unselected note and the answer is 1.
    in.RightClick(45, 105);
    EXPECT_EQ(1u, h.m_nLastNoteMenu) << "through the harness's right click";
}

TEST_F(TextNoteTest, EditTextGoesThroughTheMainWindow)
{
    AddNote("first", 40, 40, 1);
    // Stands in for the text dialog. It receives a copy of m_NewText, and the list changes only
    // because it returns TRUE.
    h.m_Frame.m_fnEditNote = [](text_obj& n) {
        strcpy(n.szText, "second");
        n.crColor = RGB(0, 255, 0);
        return TRUE;
    };
    EXPECT_FALSE(Notes().OnEditText(CPoint(400, 400)));
    EXPECT_EQ(0, h.m_Frame.m_nTextNotes) << "nothing is sent off the notes";
    in.Send(WM_LBUTTONDBLCLK, MK_LBUTTON, 45, 45);
    EXPECT_EQ(1, h.m_Frame.m_nTextNotes);
    EXPECT_STREQ("second", Notes().m_TextList[0].szText);
    // The index must go back to -1, or the next ID_TEXT_NOTE would edit this note instead of
    // arming a new one.
    EXPECT_EQ(-1, Notes().m_nEditIndex);
    h.m_UnRedo.Undo();
    EXPECT_STREQ("first", Notes().m_TextList[0].szText);
    EXPECT_EQ(RGB(255, 220, 120), Notes().m_TextList[0].crColor);
}

TEST_F(TextNoteTest, DeleteRecordsOnlyWhatWasSelected)
{
    AddNote("a", 40, 40, 0);
    Notes().DeleteTextObj();
    EXPECT_FALSE(h.m_UnRedo.UndoEnable()) << "nothing selected, nothing recorded";
    AddNote("b", 40, 100, 1);
    AddNote("c", 40, 160, 1);
    Notes().DeleteTextObj();
    ASSERT_EQ(1, Notes().m_TextList.GetCount());
    EXPECT_STREQ("a", Notes().m_TextList[0].szText);
    // A single undo brings back both deleted notes, so the count goes from 1 to 3.
    h.m_UnRedo.Undo();
    EXPECT_EQ(3, Notes().m_TextList.GetCount());
}

// A note read from a damaged file may fill its 256 text bytes without a terminator; the bytes
// after the field (its colour, ...) must not be drawn as text.
TEST_F(TextNoteTest, UnterminatedTextIsDrawnWithinItsField)
{
    text_obj note = h.MakeNote("", 0, 0, 2000);
    // Fills the last byte too, so no terminator is left in the field.
    memset(note.szText, 'i', sizeof(note.szText));
    note.crColor = RGB(255, 255, 255);   // bytes FF FF FF 00 right after the text
    note.lfFont.lfHeight = -8;
    // Returns the last column holding a pixel that is not black, or -1 for an empty bitmap.
    // Reading past the text field would add glyphs and move this column to the right.
    auto rightmostInk = [](std::function<void(HDC)> draw) {
        CMemoryBitmap bitmap(3000, 20);
        const HDC hMem = bitmap.hDC;
        ::SetBkMode(hMem, TRANSPARENT);
        draw(hMem);
        int right = -1;
        for (int x = 0; x < 3000; ++x)
            for (int y = 0; y < 20; ++y)
                if (::GetPixel(hMem, x, y) != RGB(0, 0, 0))
                    right = x;
        return right;
    };
    CDrawTextObject layer;
    layer.m_TextList.Add(note);
    const int drawn = rightmostInk([&](HDC hDC) { layer.DrawEditText(hDC); });
    // The reference drawing passes an explicit length, so TextOutA stops at the end of the field
    // and does not look for a terminator.
    const int field = rightmostInk([&](HDC hDC) {
        HFONT hFont = ::CreateFontIndirectW(&note.lfFont);
        HGDIOBJ hOld = ::SelectObject(hDC, hFont);
        ::SetTextColor(hDC, note.crColor);
        ::TextOutA(hDC, 0, 0, note.szText, text_obj::TEXT_SIZE);
        ::SelectObject(hDC, hOld);
        ::DeleteObject(hFont);
    });
    // Guards the comparison below, which two empty drawings would also satisfy with -1 on both
    // sides.
    EXPECT_GT(field, 100);
    EXPECT_EQ(field, drawn);
}

TEST_F(TextNoteTest, SelectedNotesHaveAYellowOutline)
{
    AddNote("a", 40, 40, 1);
    AddNote("b", 40, 100, 0);
    const uitest::PngImage shot = RenderView(h.m_View);
    EXPECT_EQ(RGB(255, 255, 0), shot.GetPixel(40, 50)) << "left edge of the selected note";
    // The box is 40 to 56 in y, so the bottom line is drawn on row 56, the rectangle's excluded
    // edge.
    EXPECT_EQ(RGB(255, 255, 0), shot.GetPixel(100, 56)) << "bottom edge";
    EXPECT_NE(RGB(255, 255, 0), shot.GetPixel(40, 110)) << "the other note has none";
}

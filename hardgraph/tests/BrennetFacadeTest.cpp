// The editor facade in the host that plays the KX view: where a press goes, the context menus as
// the real menus hold them, placing effects without a drag, the state commands, the clipboard,
// the routing callbacks and the relink entry points, on the real compiler and the simulated card.
#include "HardCanvasFixture.h"
#include <type_traits>
#include <algorithm>
#include <thread>
#include "CanvasFixture.h"
#include "Language.h"
#include "TestGraphHost.h"
#include "uitest/MessagePump.h"
#include "uitest/WindowCapture.h"

namespace
{
// Builds an expected menu entry from the text's number, so the comparison runs against whatever
// Text gives for the language in use instead of a spelled-out label.
SMenuEntry Entry(UINT id, int text, bool grey = false)
{
    return SMenuEntry{id, Text(text), grey};
}

// Stands for a separator line in the expected lists: ID 0, no text, not grey. The lists are
// compared entry by entry, so the place of each separator is checked as well.
const SMenuEntry kSeparator{0, L"", false};

// An operand for the register with the given index: the index sits above the low three bits, which
// stay 0. OpReg(1) is 8 and OpReg(2) is 16.
uint16_t OpReg(int i) { return (uint16_t)(i << 3); }

// Six instructions that read and write the effect's own registers: operands the routing patches.
std::vector<KxInstruction> SixLines()
{
    std::vector<KxInstruction> code;
    // The routing tests address instructions 0 to 5, so a shorter program would put the highest
    // index they use out of range.
    for (int i = 0; i < 6; ++i)
        code.push_back(KxInstruction{0, OpReg(2), OpReg(0), OpReg(1), OpReg(1)});
    return code;
}

// The operand expected after routing to this row of the output table: the low byte of ioOperand
// times 8, plus 2, so a low byte of 5 gives 42. It reads the table when called, so the table has
// to be filled before the expected values are built.
uint16_t OutOperand(int row) { return (uint16_t)((g_DspManager.m_OutIoTable[row].ioOperand & 0xFF) * 8 + 2); }
} // namespace

// Where a press goes: the hand tool keeps it, a port starts a link line, a box gets the box edit
// state unless Ctrl or Shift is held on the keyboard (a key only in the thread's state does not
// count), empty canvas and a folded box's port select.
TEST_F(HardCanvasTest, PressesGoWhereTheFacadeSends)
{
    Start(false);
    CSmpEffect* box = LoadKx("route-a.hdp", Through(), 100, 100);
    CSmpEffect* folded = LoadKx("route-f.hdp", Through(), 300, 100);
    ASSERT_TRUE(box && folded);
    // Folds the second box. The last case then presses 36 below its top edge, the height at which
    // an open box has its first port, and expects no link line to start there.
    folded->m_bUIAttrSet = 0;
    enum Expect { HAND, LINK, BOX_STATE, CANVAS };
    // KEYBOARD holds the key through WithKeyOnKeyboard and THREAD_STATE through WithKey. The same
    // press with the same key must end differently for the two, which is why the cases come in
    // pairs.
    enum Held { NONE, KEYBOARD, THREAD_STATE };
    struct Case
    {
        const char* what;
        CPoint at;
        UINT vk;
        Held held;
        bool hand;
        Expect expect;
    };
    // The point (130, 150) lies 30 right of and 50 below the corner of the box at (100, 100),
    // inside the box but off its ports. (500, 350) is clear of both boxes.
    const Case cases[] = {
        {"the hand tool", CPoint(130, 150), 0, NONE, true, HAND},
        {"an output port", OutPort(*box, 1), 0, NONE, false, LINK},
        {"an input port", InPort(*box, 0), 0, NONE, false, LINK},
        {"a box", CPoint(130, 150), 0, NONE, false, BOX_STATE},
        {"a box with Ctrl", CPoint(130, 150), VK_CONTROL, KEYBOARD, false, CANVAS},
        {"a box with Shift", CPoint(130, 150), VK_SHIFT, KEYBOARD, false, CANVAS},
        {"a box with Ctrl in the thread's state only", CPoint(130, 150), VK_CONTROL, THREAD_STATE, false, BOX_STATE},
        {"a box with Shift in the thread's state only", CPoint(130, 150), VK_SHIFT, THREAD_STATE, false, BOX_STATE},
        {"empty canvas", CPoint(500, 350), 0, NONE, false, CANVAS},
        {"a folded box's port", CPoint(folded->m_x + 5, folded->m_y + 36), 0, NONE, false, CANVAS},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The tool has to be chosen before the press, because the press is what reads it.
        if (c.hand)
            H().m_Brennet.OnMmMouseHand();
        ASSERT_TRUE(Mouse().MoveToCanvas(c.at));
        // An ASSERT inside the lambda leaves only the lambda, so the result of WithKeyOnKeyboard
        // is asserted separately out here.
        if (c.held == KEYBOARD)
            ASSERT_TRUE(CRealMouse::WithKeyOnKeyboard(c.vk, [&] { ASSERT_TRUE(Mouse().LeftDown()); }));
        else if (c.held == THREAD_STATE)
            CRealMouse::WithKey(c.vk, [&] { ASSERT_TRUE(Mouse().LeftDown()); });
        else
            ASSERT_TRUE(Mouse().LeftDown());
        // The pending object and the current edit state are read between press and release. The
        // release ends the gesture, so reading them later would not show where the press went.
        CDrawObject* pending = H().Canvas().m_pInsertObj;
        CEditStatusDeal* deal = H().Canvas().m_EditStatusDealEntry.m_pCurDeal;
        switch (c.expect)
        {
        case HAND: EXPECT_EQ(OP_OBJ_HAND, H().m_Brennet.GetCurrEditStatus()); break;
        case LINK:
            // The dynamic_cast gives null both for no pending object and for one of another type,
            // so this one check covers both failures.
            EXPECT_NE(nullptr, dynamic_cast<CDrawHardLinkLine*>(pending));
            EXPECT_EQ(OP_OBJ_LINE, H().m_Brennet.GetCurrEditStatus());
            break;
        case BOX_STATE: EXPECT_NE(nullptr, dynamic_cast<CDealHardPlugInGraph*>(deal)); break;
        // A press left to the canvas shows by what is absent: no object waits to be inserted and
        // the edit state is not the box one. A null state passes too, since the cast of null is
        // null.
        case CANVAS:
            EXPECT_EQ(nullptr, pending);
            EXPECT_EQ(nullptr, dynamic_cast<CDealHardPlugInGraph*>(deal));
            break;
        }
        ASSERT_TRUE(Mouse().LeftUp());
        if (c.hand)
            H().m_Brennet.OnMmMouseHand();
        // A press on a port leaves the editor in the line state, so each case ends by going back
        // to the arrow. Otherwise the next case would inherit the tool of this one.
        H().m_Brennet.OnMmMouseArrow();
    }
}

// A right click on a text note offers the note's two commands only and deselects the effects.
TEST_F(HardCanvasTest, RightClickOnANoteOffersOnlyTheNoteCommands)
{
    Start(false);
    CSmpEffect* box = LoadKx("note-box.hdp", Through(), 60, 60);
    ASSERT_NE(nullptr, box);
    // Something has to be selected beforehand, or the empty selection at the end would prove
    // nothing.
    H().Selection().Add(CSelObj::Effect(box->m_nPlugInID));
    text_obj note;
    strcpy(note.szText, "A note");
    note.nTextWidth = 120;
    note.lfFont.lfHeight = -16;
    wcscpy(note.lfFont.lfFaceName, L"Arial");
    note.nOriginX = 300;
    note.nOriginY = 300;
    // The note's box runs from (300, 300) to (420, 316), so the click at (310, 305) lands inside
    // it and far from the effect at (60, 60). The rectangle is written by hand because the note is
    // put straight into the list.
    SetRect(&note.rcBox, 300, 300, 420, 316);
    note.nID = 1;
    CTextObjList& notes = H().Canvas().m_pDrawTextObject->m_TextList;
    // Add returns the index of the new note, which is used at once to mark the list's own copy as
    // selected. Setting the flag on the local variable afterwards would not reach the list.
    notes[notes.Add(note)].bSelected = 1;
    ASSERT_TRUE(Mouse().MoveToCanvas(CPoint(310, 305)));
    ASSERT_TRUE(Mouse().RightDown());
    ASSERT_TRUE(Mouse().RightUp());
    // The size is asserted before the first menu is read, since indexing an empty vector is
    // undefined. It also proves that one click opened exactly one menu.
    ASSERT_EQ(1u, s_Menus.size());
    EXPECT_EQ((std::vector<SMenuEntry>{Entry(ID_BRENNET_EDIT_NOTE, 69), Entry(ID_BRENNET_DELETE_NOTE, 70)}), s_Menus[0]);
    EXPECT_EQ(0, H().Selection().GetCount());
}

// Loaded without a drag: six to a row on the 110-pixel grid, each selected and one step.
TEST_F(HardCanvasTest, LoadPluginPlacesEffectsSixToARow)
{
    Start(false);
    // Seven effects are the fewest that show the wrap. Index 5 ends the first row at x = 5 * 110 =
    // 550, and index 6 starts the second row at (0, 110).
    for (int i = 0; i < 7; ++i)
    {
        const std::string path = PrepareKx("grid" + std::to_string(i) + ".hdp", Through());
        ASSERT_EQ(1, H().m_Brennet.LoadPlugin(CString(path.c_str()), L"Grid"));
    }
    ASSERT_EQ(7, Graph().GetCount());
    EXPECT_EQ(CPoint(550, 0), CPoint(Graph().GetAt(5)->m_x, Graph().GetAt(5)->m_y));
    EXPECT_EQ(CPoint(0, 110), CPoint(Graph().GetAt(6)->m_x, Graph().GetAt(6)->m_y));
    EXPECT_STREQ("Grid", Graph().GetAt(6)->m_szName);
    // The right side becomes -1 unless exactly one effect is selected, so a single comparison
    // checks both the size of the selection and that it holds the last effect loaded.
    EXPECT_EQ(std::vector<int>{Graph().GetAt(6)->m_nPlugInID},
              std::vector<int>{H().Selection().GetCount() == 1 ? H().Selection()[0].m_nPlugInID : -1});
    EXPECT_EQ(7, H().m_pUnRedo->StepCount());
    // The single-output rule holds here too.
    ASSERT_NE(nullptr, LoadKx("output.hdp", Sink(), 400, 300));
    // A second sink is refused: LoadPlugin returns 0, the count stays at 8 (the seven of the grid
    // and the first output) and a message box names the output.
    const std::string second = PrepareKx("kxlt.hdp", Sink(5004));
    EXPECT_EQ(0, H().m_Brennet.LoadPlugin(CString(second.c_str()), L""));
    EXPECT_EQ(8, Graph().GetCount());
    // Guards the call to back() below, which is undefined on an empty vector.
    ASSERT_FALSE(s_Boxes.empty());
    EXPECT_NE(std::wstring::npos, s_Boxes.back().find(L"output"));
}

// The context menus as the real menus hold them: a box, a routing box, a link and the canvas;
// a command from the menus tells the main window (1026), a copy does not.
TEST_F(HardCanvasTest, ContextMenusListTheirEntriesInOrder)
{
    Start(true);
    CSmpEffect* source = LoadKx("menu-src.hdp", Source(2), 60, 60);
    CSmpEffect* fx = LoadKx("menu-fx.hdp", Through(), 260, 60);
    KxSpec mic = Through();
    // Only the unique ID sets this box apart from the plain through effect, so the greyed rename
    // entry can come from nothing else in the spec.
    mic.uniqueId = 8012;
    CSmpEffect* named = LoadKx("menu-mic.hdp", mic, 460, 60);
    ASSERT_TRUE(source && fx && named);
    DrawLink(source, 0, fx, 0, VK_SHIFT);
    const std::vector<SMenuEntry> boxEntries = {
        Entry(ID_BRENNET_DISCONNECT, 76), Entry(ID_BRENNET_SIDE_ROAD, 78), Entry(ID_BRENNET_MUTE, 80), kSeparator,
        Entry(ID_BRENNET_EDITOR_WINDOW, 534), Entry(ID_BRENNET_COPY, 549), Entry(ID_BRENNET_MIN_SELECT, 83), kSeparator,
        Entry(ID_BRENNET_DELETE, 70)};
    struct Case
    {
        const char* what;
        CPoint at;
        std::vector<SMenuEntry> entries;
    };
    // Both box menus share the same nine entries and separators. They differ only in the last one,
    // rename, which is live for the ordinary box and grey for the microphone box.
    std::vector<SMenuEntry> fxMenu = boxEntries, micMenu = boxEntries;
    fxMenu.push_back(Entry(ID_BRENNET_RENAME, 71));
    micMenu.push_back(Entry(ID_BRENNET_RENAME, 71, true));
    // A point halfway between the right edge of the source and the left edge of fx. m_rcBox.right
    // is added to m_x because the rectangle is relative to the box's corner. Both boxes have their
    // top at 60, so the link runs level, 36 below it.
    const CPoint onLink((source->m_x + source->m_rcBox.right + fx->m_x) / 2, source->m_y + 36);
    // On the canvas, undo is live because the loads and the link were recorded, redo is grey
    // because nothing has been undone, and paste is grey because nothing has been copied yet. The
    // copy therefore has to come after this table.
    const Case cases[] = {
        {"a box", CPoint(fx->m_x + 30, fx->m_y + 50), fxMenu},
        {"a microphone box: no rename", CPoint(named->m_x + 30, named->m_y + 50), micMenu},
        {"a link", onLink, {Entry(ID_BRENNET_DELETE, 70)}},
        {"the canvas",
         CPoint(400, 400),
         {Entry(ID_BRENNET_UNDO, 73), Entry(ID_BRENNET_REDO, 74, true), Entry(ID_BRENNET_SELECT_ALL, 75),
          Entry(ID_BRENNET_PASTE, 550, true)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Menus pile up in s_Menus, so it is emptied for each case. Otherwise the size check below
        // would count the menus of earlier clicks.
        s_Menus.clear();
        ASSERT_TRUE(Mouse().MoveToCanvas(c.at));
        ASSERT_TRUE(Mouse().RightDown());
        ASSERT_TRUE(Mouse().RightUp());
        ASSERT_EQ(1u, s_Menus.size());
        EXPECT_EQ(c.entries, s_Menus[0]);
    }

    // A copied effect makes paste available; select all from the menu tells the main window.
    H().Selection().CancleSelect();
    H().Selection().Add(CSelObj::Effect(fx->m_nPlugInID));
    const int nBefore = H().UndoStateMessages();
    H().m_Brennet.OnCommand(ID_BRENNET_COPY, 0);
    EXPECT_EQ(nBefore, H().UndoStateMessages());
    H().m_Brennet.OnCommand(ID_BRENNET_SELECT_ALL, 0);
    EXPECT_EQ(nBefore + 1, H().UndoStateMessages());
    CMenu menu;
    // This menu is filled directly through SetViewPopupMenu, without a click, and read back. Paste
    // is the last entry of the canvas menu, hence back(). The CMenu destroys its handle when it
    // goes out of scope.
    menu.CreatePopupMenu();
    H().m_Brennet.SetViewPopupMenu(menu);
    EXPECT_EQ(Entry(ID_BRENNET_PASTE, 550), ReadMenu(menu.GetSafeHmenu()).back());
    EXPECT_EQ(0, H().m_Brennet.OnUpdateEditSelectAll(nullptr)) << "everything is selected";
}

// The state commands over the effect's role on the real compiler: what each changes, what it
// records, and that the card then holds the relinked program.
TEST_F(HardCanvasTest, StateCommandsChangeFlagsRecordAndRelink)
{
    Start(true);
    CSmpEffect* source = LoadKx("st-src.hdp", Source(2), 40, 60);
    CSmpEffect* fx = LoadKx("st-fx.hdp", Through(), 240, 60);
    CSmpEffect* sink = LoadKx("st-snk.hdp", Sink(), 440, 60);
    ASSERT_TRUE(source && fx && sink);
    // Each of these two drags makes two links, one per channel. That gives fx two links in and two
    // out, and the sink two in, which is where the six recorded ends further down come from.
    DrawLink(source, 0, fx, 0);
    DrawLink(fx, 0, sink, 0);
    // Sets the starting point: the card already holds the linked chain, so a mismatch found in the
    // loop belongs to the command just sent.
    ExpectCardHoldsTheShownLinks();
    struct Case
    {
        const char* what;
        CSmpEffect* effect;
        UINT command;
        int bypass, mute, disconnected;
        bool recorded;
    };
    // The order matters, because each case starts from the flags the one before left. Bypass gives
    // 1/0, mute turns that into 0/1, the bypass in between must change nothing, and unmute ends at
    // 0/0. The source and sink cases rely on their own flags still being clear.
    const Case cases[] = {
        {"bypass a through effect", fx, ID_BRENNET_SIDE_ROAD, 1, 0, 0, true},
        {"mute clears the bypass", fx, ID_BRENNET_MUTE, 0, 1, 0, true},
        {"bypass while muted: nothing", fx, ID_BRENNET_SIDE_ROAD, 0, 1, 0, false},
        {"unmute", fx, ID_BRENNET_RESPEAK, 0, 0, 0, true},
        {"bypass a source: nothing", source, ID_BRENNET_SIDE_ROAD, 0, 0, 0, false},
        {"mute a sink: nothing", sink, ID_BRENNET_MUTE, 0, 0, 0, false},
        {"mute a source", source, ID_BRENNET_MUTE, 0, 1, 0, true},
        {"unmute a source", source, ID_BRENNET_RESPEAK, 0, 0, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        H().Selection().CancleSelect();
        H().Selection().Add(CSelObj::Effect(c.effect->m_nPlugInID));
        // Taken afresh for each case, so the check is whether this command added one step or none.
        const int steps = H().m_pUnRedo->StepCount();
        H().m_Brennet.OnCommand(c.command, 0);
        EXPECT_EQ(c.bypass, c.effect->m_bBypass);
        EXPECT_EQ(c.mute, c.effect->m_bMute);
        EXPECT_EQ(c.disconnected, c.effect->m_bDisconnected);
        EXPECT_EQ(steps + (c.recorded ? 1 : 0), H().m_pUnRedo->StepCount());
        // Only a recorded command has left its own step on top. After one that did nothing, the
        // current step is still that of an earlier case, so there is nothing to check.
        if (c.recorded)
        {
            const auto step = H().m_pUnRedo->CurrentStep();
            ASSERT_EQ(1u, step.size());
            EXPECT_EQ(OP_STATE, step[0]->m_op);
            EXPECT_EQ(SOBJ_UPDATE, step[0]->m_pData->m_nKind);
        }
        // Checked after the commands that do nothing as well: they must not disturb the program on
        // the card either.
        ExpectCardHoldsTheShownLinks();
    }
    H().Selection().CancleSelect();
    H().Selection().Add(CSelObj::Effect(fx->m_nPlugInID));
    const int nSteps = H().m_pUnRedo->StepCount();
    H().m_Brennet.OnCommand(22815, 0);
    EXPECT_EQ(0, fx->m_bDisconnected) << "the software graph's disconnect is not the editor's";
    EXPECT_EQ(nSteps, H().m_pUnRedo->StepCount());

    // Disconnecting two linked effects: each link once per end, the links gone; undo brings back
    // each end once.
    const auto links = Links();
    H().Selection().CancleSelect();
    // The two effects selected here are joined to each other, so their common links are met twice,
    // once from each end.
    H().Selection().Add(CSelObj::Effect(fx->m_nPlugInID));
    H().Selection().Add(CSelObj::Effect(sink->m_nPlugInID));
    H().m_Brennet.OnCommand(ID_BRENNET_DISCONNECT, 0);
    EXPECT_EQ(1, fx->m_bDisconnected);
    EXPECT_EQ(1, sink->m_bDisconnected);
    EXPECT_TRUE(Links().empty());
    const auto step = H().m_pUnRedo->CurrentStep();
    // One step holds two objects, the deleted lines first and the changed states second, so a
    // single undo brings back both the links and the flags.
    ASSERT_EQ(2u, step.size());
    EXPECT_EQ(SOBJ_LINES, step[0]->m_pData->m_nKind);
    EXPECT_EQ(OP_DELETE, step[0]->m_op);
    EXPECT_EQ(6, (int)step[0]->m_pData->m_LineList.GetCount()) << "fx's four ends and the sink's two: a link between them once from each end";
    EXPECT_EQ(OP_STATE, step[1]->m_op);
    H().Undo();
    EXPECT_EQ(links, Links());
    ExpectLinksMirrored();
    EXPECT_EQ(0, fx->m_bDisconnected);
}

// The routing callbacks patch the operands the parameters name from the card's routing table, as
// a table of cells: set, unset and empty cells, values and cells out of range, code too short.
TEST_F(HardCanvasTest, RoutingCallbacksPatchOperandsFromTheTable)
{
    Start(false);
    // The parts every case shares. Each case copies this spec and sets the unique ID, which
    // decides how the parameters are read.
    KxSpec spec;
    spec.numParams = 5;
    spec.version = 20;   // the DSP 502 takes routing effects from 1.2, the microphone one from 2.0
    spec.code = SixLines();
    struct Case
    {
        const char* what;
        int uid;
        // The four values are two pairs of row and column, written to parameters 1 to 4. Parameter
        // 0 is not part of the route, which is why the spec asks for five parameters.
        int params[4];       // -1 unset
        // Table cells to fill, as index and value. A pair names the cell row * 16 + column, so 1,
        // 2 is cell 18 and 3, 4 is cell 52. A cell not listed stays 0xFF, which means empty.
        std::vector<std::pair<int, uint8_t>> cells;
        int index;           // the parameter reported
        std::vector<std::pair<int, uint16_t>> x, r;   // instruction -> expected operand (X, R)
    };
    const uint16_t kOwn1 = OpReg(1), kOwn2 = OpReg(2);
    // For 273 the first pair sets X of instruction 0 and the second X of instruction 3. For 274
    // they set R of instructions 2 and 5. An empty cell gives operand 1 for the inputs and 40 for
    // the output, while an unset pair leaves the instruction's own operand. Row 20 would be cell
    // 322, so it is left alone, and so is a record number of 60. 275 ignores the parameters: cell
    // 96 feeds instructions 0 and 1, cell 97 instructions 2 and 3.
    const Case cases[] = {
        {"273 both pairs", 273, {1, 2, 3, 4}, {{18, 5}, {52, 7}}, 4, {{0, InOperand(5)}, {3, InOperand(7)}}, {}},
        {"273 empty cell: operand 1", 273, {1, 2, -1, -1}, {{18, 0xFF}}, 1, {{0, 1}, {3, kOwn1}}, {}},
        {"273 unset first pair", 273, {-1, 2, 3, 4}, {{52, 7}}, 1, {{0, kOwn1}, {3, InOperand(7)}}, {}},
        {"273 row beyond the table", 273, {20, 2, 3, 4}, {{52, 7}}, 1, {{0, kOwn1}, {3, InOperand(7)}}, {}},
        {"273 record beyond the rows in use", 273, {1, 2, -1, -1}, {{18, 60}}, 1, {{0, kOwn1}}, {}},
        {"274 empty and set cells", 274, {0, 1, 0, 2}, {{1, 0xFF}, {2, 3}}, 4, {}, {{2, 40}, {5, OutOperand(3)}}},
        {"274 unset pairs", 274, {-1, -1, -1, -1}, {}, 4, {}, {{2, kOwn2}, {5, kOwn2}}},
        {"275 microphone cells", 275, {-1, -1, -1, -1}, {{96, 4}, {97, 0xFF}}, 4, {{0, InOperand(4)}, {1, InOperand(4)}, {2, 1}, {3, 1}}, {}},
        {"275 another index", 275, {-1, -1, -1, -1}, {{96, 4}}, 2, {{0, kOwn1}}, {}},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Makes every cell empty, so that nothing the last case filled in can route this one.
        memset(g_DspManager.m_DevTable256, 0xFF, sizeof(g_DspManager.m_DevTable256));
        KxSpec k = spec;
        k.uniqueId = c.uid;
        // Gives each case its own file name and its own place, 40 further to the right, since the
        // effects of earlier cases stay in the graph.
        ++n;
        CSmpEffect* fx = LoadKx("cb" + std::to_string(n) + ".hdp", k, 40 * n, 40);
        ASSERT_NE(nullptr, fx);
        for (int i = 0; i < 6; ++i)
        {
            // Puts known operands in after loading, 8 in X and 16 in R, so that an instruction the
            // callback must leave alone can be told from a patched one. Loading may itself have
            // touched them.
            fx->m_pKxRecord->Instruction(i)->x = kOwn1;
            fx->m_pKxRecord->Instruction(i)->r = kOwn2;
        }
        // The cells are filled only after the load, so the expected operands must come from the
        // callback below.
        for (const auto& cell : c.cells)
            g_DspManager.m_DevTable256[cell.first] = cell.second;
        for (int i = 0; i < 4; ++i)
            fx->EffSetParameter(i + 1, (float)c.params[i]);
        // The value handed over is 0.0 in every case, so the route has to be read from the
        // parameters set above. The call is made on the UI thread, which is why the operands can
        // be checked straight away. In 273, a report of parameter 1 also patches the second pair.
        CBrennet::OnSetParamNotify(fx, c.index, 0.0f);
        for (const auto& e : c.x)
            EXPECT_EQ(e.second, fx->m_pKxRecord->Instruction(e.first)->x) << "X of instruction " << e.first;
        for (const auto& e : c.r)
            EXPECT_EQ(e.second, fx->m_pKxRecord->Instruction(e.first)->r) << "R of instruction " << e.first;
    }
}

// The route the parameters name becomes the box's name; none greys the title. A report from
// another thread is carried out on the UI thread.
TEST_F(HardCanvasTest, RouteNamesAndReportsFromOtherThreads)
{
    Start(false);
    KxSpec spec;
    spec.uniqueId = 273;
    spec.numParams = 5;
    spec.version = 20;
    spec.code = SixLines();
    CSmpEffect* fx = LoadKx("names.hdp", spec, 60, 60);
    ASSERT_NE(nullptr, fx);
    fx->m_nRoutingNameCount = 2;
    wcscpy(fx->m_RoutingNames[0].name, L"Music");
    fx->m_RoutingNames[0].kind1 = 0;
    fx->m_RoutingNames[0].channel1 = 0;
    fx->m_RoutingNames[0].kind2 = 0;
    fx->m_RoutingNames[0].channel2 = 1;
    wcscpy(fx->m_RoutingNames[1].name, L"Line");
    fx->m_RoutingNames[1] = fx->m_RoutingNames[0];
    // Written again because the copy of the whole entry brought the first name along. Only the
    // last channel then sets the routes apart: Music is 0, 0, 0, 1 and Line is 0, 0, 0, 3.
    wcscpy(fx->m_RoutingNames[1].name, L"Line");
    fx->m_RoutingNames[1].channel2 = 3;
    // Matches the second entry, so the name Line cannot come from simply taking the first route in
    // the list.
    const float route[4] = {0, 0, 0, 3};
    for (int i = 0; i < 4; ++i)
        fx->EffSetParameter(i + 1, route[i]);
    CBrennet::OnSetParamNotify(fx, 4, 0.0f);
    EXPECT_STREQ("Line", fx->m_szName);
    EXPECT_EQ(1, fx->m_bRoutingMatched);
    // Turns the route into 0, 0, 0, 9, which neither entry has. Only the match flag is expected to
    // drop.
    fx->EffSetParameter(4, 9.0f);
    CBrennet::OnSetParamNotify(fx, 4, 0.0f);
    EXPECT_EQ(0, fx->m_bRoutingMatched) << "no route: the title greys";

    memset(g_DspManager.m_DevTable256, 0xFF, sizeof(g_DspManager.m_DevTable256));
    // Row 0 and column 0 name cell 0, so the two parameters set below lead X of instruction 0 to
    // the operand of record 6.
    g_DspManager.m_DevTable256[0] = 6;
    fx->EffSetParameter(1, 0.0f);
    fx->EffSetParameter(2, 0.0f);
    std::thread other([&] { CBrennet::OnSetParamNotify(fx, 1, 0.0f); });
    // The UI thread blocks here and handles no messages, so the work handed to it cannot have run
    // by the next check. For the same reason the callback must not wait for the UI thread: the two
    // would wait for each other.
    other.join();
    EXPECT_NE(InOperand(6), fx->m_pKxRecord->Instruction(0)->x) << "not on the reporting thread";
    // Handles messages until the handed-over work has run, so the operand changes only now.
    EXPECT_TRUE(uitest::WaitFor([&] { return fx->m_pKxRecord->Instruction(0)->x == InOperand(6); }))
        << "carried out on the UI thread";
}

// Relinking: a parameter change relinks only an effect on an input-to-output path and never
// while the graph is being edited; undo relinks in full or the changes; a reset without a card
// takes the settings' DSP type.
TEST_F(HardCanvasTest, RelinkEntryPoints)
{
    Start(true);
    CSmpEffect* source = LoadKx("rl-src.hdp", Source(2), 40, 60);
    CSmpEffect* fx = m_pKx->LoadPlugin(BinPath("Dampfel.hdp").c_str());   // its parameters reach its registers
    CSmpEffect* sink = LoadKx("rl-snk.hdp", Sink(), 440, 60);
    CSmpEffect* off = LoadKx("rl-off.hdp", Through(), 240, 260);
    ASSERT_TRUE(source && fx && sink && off);
    // Unlike the effects from LoadKx, this one is loaded without a position. It has to be placed
    // before the links are drawn, because the mouse aims at its ports.
    fx->m_x = 240;
    fx->m_y = 60;
    DrawLink(source, 0, fx, 0);
    DrawLink(fx, 0, sink, 0);
    ASSERT_TRUE(WaitIdle());
    // An empty register entry used as a marker. A relink builds the register list anew and drops
    // it, so a changed count shows that a relink took place.
    const reg_info_struct stale{};
    struct Case
    {
        const char* what;
        CSmpEffect* effect;
        bool editing;
        bool relinks;
    };
    const Case cases[] = {
        {"on the path", fx, false, true},
        {"off the path", off, false, false},
        {"while the graph is edited", fx, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_DspManager.m_RegisterList.Add(stale);
        const INT_PTR nWithStale = g_DspManager.m_RegisterList.GetCount();
        // Only the callback lies between BeginEdit and EndEdit, and the edit is closed again
        // before the count is compared, so the next case finds the graph free.
        if (c.editing)
            Graph().BeginEdit();
        CBrennet::OnSetParamNotify(c.effect, 0, 0.5f);
        if (c.editing)
            Graph().EndEdit();
        EXPECT_EQ(c.relinks, g_DspManager.m_RegisterList.GetCount() != nWithStale) << "the stale entry went";
        // Has to follow the comparison, which it would otherwise upset. The wait lets whatever it
        // sends finish, so no traffic runs into the next case or into the header counts further
        // down.
        g_DspManager.UpdateEx(false, true);
        ASSERT_TRUE(WaitIdle());
    }

    // The flag goes to OnEditUndo and into the arithmetic below: 1 expects one more full header
    // and no partial one, 0 expects the reverse.
    for (int full : {1, 0})
    {
        SCOPED_TRACE(full ? "undo in full" : "undo the changes");
        const SimDspMemory before = Memory(m_nCard);
        // The two rounds set different values, so each has a change to bring to the card.
        fx->EffSetParameter(0, full ? 0.2f : 0.8f);
        H().m_Brennet.OnEditUndo(full);
        // Being idle is not enough, because the sender is also idle before it has begun. The wait
        // asks for a new header as well.
        ASSERT_TRUE(WaitUntil([&] { return Sender().IsIdle() && Memory(m_nCard).Headers.size() > before.Headers.size(); }));
        const SimDspMemory after = Memory(m_nCard);
        EXPECT_EQ(before.nFullHeaders + full, after.nFullHeaders);
        EXPECT_EQ(before.nPartialHeaders + (1 - full), after.nPartialHeaders);
    }

    // Without a device manager the facade has no card to ask, so the DSP type has to come from the
    // settings.
    m_pHost->m_Brennet.m_pDeviceManager = nullptr;
    // The settings are static and outlive this test, so the old value is put back as soon as the
    // reset has been checked.
    const int saved = CSettingConfig::m_ConfigData.m_DefualtDspType;
    CSettingConfig::m_ConfigData.m_DefualtDspType = 1;
    H().m_Brennet.OnResetLinker();
    EXPECT_EQ(1, g_DspManager.m_DspType);
    CSettingConfig::m_ConfigData.m_DefualtDspType = saved;
    H().m_Brennet.m_pDeviceManager = m_pManager;
    H().m_Brennet.OnResetLinker();
    EXPECT_EQ(2, g_DspManager.m_DspType) << "the card's DSP";
}

// Copy takes the effects below ID 300 with the links among them; paste brings them in as one step
// at (+30, +50) with the links under the new IDs, and sends in full when a source and a sink came.
TEST_F(HardCanvasTest, CopyAndPasteRelinkUnderNewIds)
{
    Start(true);
    CSmpEffect* source = LoadKx("cp-src.hdp", Source(2), 40, 60);
    CSmpEffect* sink = LoadKx("cp-snk.hdp", Sink(), 240, 60);
    ASSERT_TRUE(source && sink);
    DrawLink(source, 0, sink, 0);
    ASSERT_TRUE(WaitIdle());
    H().Canvas().OnSelectAll();
    H().m_Brennet.OnCommand(ID_BRENNET_COPY, 0);
    ASSERT_EQ(2, (int)H().m_Brennet.m_CopyList.GetCount());
    // The copies' sink writes the card's output as the original does: the originals go first.
    const CPoint from(source->m_x, source->m_y), to(sink->m_x, sink->m_y);
    // Like the two positions, the ID is kept as a plain value, because the effects behind the
    // pointers are deleted next.
    const int oldSource = source->m_nPlugInID;
    H().Delete();
    ASSERT_EQ(0, Graph().GetCount());
    ASSERT_TRUE(WaitIdle());
    // Counted only once the sender is idle, so that what the deletion sent is not taken for the
    // full pass the paste must cause.
    const int nFull = Memory(m_nCard).nFullHeaders;
    const int steps = H().m_pUnRedo->StepCount();
    H().m_Brennet.OnCommand(ID_BRENNET_PASTE, 0);
    ASSERT_EQ(2, Graph().GetCount());
    CSmpEffect* newSource = Graph().GetAt(0);
    CSmpEffect* newSink = Graph().GetAt(1);
    // The copies sit 30 right and 50 down from the originals: the source goes from (40, 60) to
    // (70, 110) and the sink from (240, 60) to (270, 110).
    EXPECT_EQ(from + CPoint(30, 50), CPoint(newSource->m_x, newSource->m_y));
    EXPECT_EQ(to + CPoint(30, 50), CPoint(newSink->m_x, newSink->m_y));
    // The map leads from the ID an effect had when copied to the one it got when pasted. The
    // copied links are rewritten through it.
    EXPECT_EQ(newSource->m_nPlugInID, H().m_Brennet.m_CopyIdMap[oldSource]);
    // A link is listed as source ID, output, target ID, input. This is the first channel, and the
    // count of two below covers the second.
    const std::vector<int> copied = {newSource->m_nPlugInID, 0, newSink->m_nPlugInID, 0};
    const auto links = Links();
    EXPECT_NE(links.end(), std::find(links.begin(), links.end(), copied)) << "the copy's link under the new IDs";
    EXPECT_EQ(2u, links.size());
    ExpectLinksMirrored();
    EXPECT_EQ(steps + 1, H().m_pUnRedo->StepCount());
    EXPECT_EQ(SOBJ_PASTE, H().m_pUnRedo->CurrentStep()[0]->m_pData->m_nKind);
    ASSERT_TRUE(WaitUntil([&] { return Sender().IsIdle() && Memory(m_nCard).nFullHeaders > nFull; }));
    // Since the paste is one step, a single undo has to take away both effects.
    H().Undo();
    EXPECT_EQ(0, Graph().GetCount());
}

// Every method of the facade's export table, by name and signature, taken from the library.
TEST(BrennetExports, EveryMethodIsExportedWithItsSignature)
{
    using B = CBrennet;
    // Taking the address of a method makes the linker find it in the library, and the typed
    // pointer makes the compiler check its signature. A changed parameter or return type therefore
    // stops the build, and a missing export stops the link. The checks at run time mainly give the
    // pointers a use.
    void (B::*paints[])(HDC) = {&B::Paint, &B::PaintMulti, &B::PaintSingle};
    void (B::*relinks[])(int) = {&B::OnEditRedo, &B::OnEditUndo, &B::DealPlugStateUnRedoData};
    void (B::*init)(SonaferDealEntry*, CPlugInList*, CTransform*, CWnd*, int*, CUnRedo*, CScrollHelper*,
                    CDeviceManager*) = &B::Init;
    void (B::*mouse[])(UINT, CPoint) = {&B::OnMouseMove, &B::OnLButtonDown, &B::OnLButtonUp, &B::OnLButtonDblClk,
                                        &B::OnRButtonUp};
    void (B::*keys[])(UINT, UINT, UINT) = {&B::OnKeyDown, &B::OnKeyUp};
    void (B::*wheel)(UINT, short, CPoint) = &B::OnMouseWheel;
    void (B::*drag)(const wchar_t*, const wchar_t*) = &B::DragAndPaintHardPlugIn;
    int (B::*hits[])(CPoint) = {&B::IsNeedDrawLinkLine, &B::IsNeedEditDealVst, &B::IsPointAtSelectObj, &B::IsRClickOnLine};
    int (B::*boxHits[])(const CSmpEffect&, CPoint) = {&B::IsPtInPlugInChannel, &B::IsPtInPlugIn};
    void (B::*commands[])() = {
        &B::OnEditMove, &B::OnEditSelectAll, &B::OnEditCancelSelect, &B::OnEditDelete, &B::OnEditSideRoad,
        &B::OnEditNoSideRoad, &B::OnEditDisconnect, &B::OnEditReconnect, &B::OnEditMute, &B::OnEditRespeak,
        &B::OnMinAll, &B::OnMaxAll, &B::OnMinSelectVst, &B::OnMaxSelectVst, &B::ClosePlugInDlg,
        &B::SwitchPlugInShowState, &B::OnPluginOnLeft, &B::OnPluginOnTop, &B::OnPluginLevelEq, &B::OnPluginVerEq,
        &B::OnDrawBkGrid, &B::OnAutoAlign, &B::OnViewZoomIn, &B::OnViewZoomOut, &B::OnViewNormal, &B::OnShowAllObj,
        &B::OnShowViewMid, &B::OnMenuSnapShots, &B::OnMmMouseHand, &B::CancelHandTool, &B::OnMmMouseArrow,
        &B::UpdateBuildLink, &B::OnResetLinker, &B::ClearAllTextList, &B::OnEditCopy, &B::OnEditPaste,
        &B::DrawLinkLine, &B::DeleteSelectListSChannel, &B::OnWholeAdjustPostion, &B::OnEditReName,
        &B::ModifyVstName};
    int (B::*updates[])(CCmdUI*) = {
        &B::OnUpdateEditSideRoad, &B::OnUpdateEditNoSideRoad, &B::OnUpdateEditDisconnect, &B::OnUpdateEditReconnect,
        &B::OnUpdateEditMute, &B::OnUpdateEditRespeak, &B::OnUpdateEditCancelSelect, &B::OnUpdateEditDelete,
        &B::OnUpdateEditSelectAll, &B::OnUpdateEditMinSelect, &B::OnUpdateEditMaxSelect, &B::OnUpdatePluginLevelEq,
        &B::OnUpdatePluginOnLeft, &B::OnUpdatePluginOnTop, &B::OnUpdatePluginVerEq, &B::OnUpdateDrawBkGrid,
        &B::OnUpdateAutoAlign, &B::OnUpdateMenuSnapShots, &B::OnUpdateMmMouseHand, &B::OnUpdateEditUndo,
        &B::OnUpdateEditRedo};
    void (B::*voidUpdates[])(CCmdUI*) = {&B::OnUpdateEditMove, &B::OnUpdateMaxAll, &B::OnUpdateMinAll,
                                         &B::OnUpdateMmMouseArrow};
    CSmpEffect* (B::*rclick)(CPoint) = &B::IsRClickOnVst;
    int (B::*atSelected)(int, CPoint) = &B::IsPointAtSelectVst;
    CPoint (B::*pinPoint)(int, int, CPoint) = &B::GetSelChannelPoint;
    int (B::*byId[])(int) = {&B::IsVstInSelectList, &B::SetDisConnectState, &B::SetSideRoadState, &B::SetMuteState};
    // The view hands every command on whatever the editor did with it: there is no answer.
    const bool bCommandAnswersNothing = std::is_same<void (B::*)(UINT, long), decltype(&B::OnCommand)>::value;
    EXPECT_TRUE(bCommandAnswersNothing);
    int (B::*counts[])() = {&B::GetSelectPlugCount, &B::IsDrawNewText};
    void (B::*state)(PluginState&) = &B::CheckPluginState;
    void (B::*popup)(CPoint) = &B::ShowPopupMenu;
    void (B::*setPopup)(CMenu&, PluginState*) = &B::SetPopupMenu;
    void (B::*menus[])(CMenu&) = {&B::SetLinePopupMenu, &B::SetViewPopupMenu};
    void (B::*refresh)(CSmpEffect*) = &B::RefreshPluginView;
    void (B::*links)(CSmpEffect&, int) = &B::DeleteLinkSChannel;
    CSmpEffect* (B::*one)() = &B::GetOnePluginFromSelList;
    void (B::*area)(CRect&) = &B::GetShowAllAreaRect;
    void (B::*update)(bool, bool) = &B::UpdateEx;
    // These two, like GetDspData below, are static, so their addresses are plain function pointers
    // and not pointers to members.
    int (*notify)(CSmpEffect*, int, float) = &B::OnSetParamNotify;
    int (*reg)(CSmpEffect*, int, int) = &B::OnGetRealRegValue;
    DspContext* (B::*data)() = &B::GetDspData;
    int (B::*load)(CString, CString) = &B::LoadPlugin;
    void (B::*notes)(CDrawTextObject**) = &B::GetLPDrawTextList;
    int (B::*show)(CSmpEffect*) = &B::ShowPluginDlg;
    OpOBJ_TYPE (B::*edit)() = &B::GetCurrEditStatus;
    EXPECT_TRUE(paints[0] && relinks[0] && init && mouse[0] && keys[0] && wheel && drag && hits[0] && boxHits[0] && commands[0] && updates[0] &&
                voidUpdates[0] && rclick && atSelected && pinPoint && byId[0] && counts[0] && state && popup && setPopup && menus[0] &&
                refresh && links && one && area && update && notify && reg && data && load && notes && show && edit);
    // Catches a row dropped from the table above, which would otherwise go unnoticed. A command
    // added there needs this number raised.
    EXPECT_EQ(41u, sizeof(commands) / sizeof(commands[0]));
}

namespace
{
// A copy of the register list as it stands now. A relink changes the manager's own list, so before
// and after can only be compared through copies.
std::vector<reg_info_struct> Registers()
{
    std::vector<reg_info_struct> regs;
    for (INT_PTR i = 0; i < g_DspManager.m_RegisterList.GetCount(); ++i)
        regs.push_back(g_DspManager.m_RegisterList[i]);
    return regs;
}

// Compares the two lists place by place and counts an entry once, whether its value, its address
// or both differ. Places beyond the shorter list are not counted, so it suits relinks that keep
// the number of registers.
int ChangedRegisters(const std::vector<reg_info_struct>& before, const std::vector<reg_info_struct>& after)
{
    int n = 0;
    for (size_t i = 0; i < after.size() && i < before.size(); ++i)
        n += before[i].value != after[i].value || before[i].address != after[i].address;
    return n;
}
} // namespace

// Dampfel dragged in from the library and linked with the mouse from a source to the output
// effect: its program is on the card. A slider move in its editor (the plug-in reports the new
// value to the host) relinks, and only the registers it changed reach the card, after the
// sender's delay.
TEST_F(HardCanvasTest, DampfelEndToEnd)
{
    Start(true);
    CSmpEffect* source = LoadKx("e2e-src.hdp", Source(2), 40, 100);
    CSmpEffect* output = LoadKx("output.hdp", Sink(), 480, 100);
    ASSERT_TRUE(source && output);
    CSmpEffect* fx = DragIn(BinPath("Dampfel.hdp"), CPoint(240, 100));
    ASSERT_NE(nullptr, fx);
    DrawLink(source, 0, fx, 0);
    DrawLink(fx, 0, output, 0);
    // Two drags with two links each. A port missed by the mouse would show here, before the card
    // is looked at.
    ASSERT_EQ(4u, Links().size());
    ExpectCardHoldsTheShownLinks();
    RenderView(H().m_View, L"Brennet-dampfel-linked");
    int nFxRegisters = 0;
    // The simulated card files a register under its address with bit 0x2000 set, so the bit is
    // added before the lookup. Each register found adds one, and at least one must be there.
    for (const reg_info_struct& r : Registers())
        nFxRegisters += Memory(m_nCard).Registers.count((uint16_t)(r.address | 0x2000)) != 0;
    EXPECT_GT(nFxRegisters, 0);

    // Taken before the parameter moves, because the relink that follows replaces the values in the
    // list.
    const std::vector<reg_info_struct> before = Registers();
    const size_t headers = Memory(m_nCard).Headers.size();
    fx->EffSetParameter(0, 0.9f);
    // Plays the plug-in's own report: the effect already holds 0.9, and this tells the host that
    // parameter 0 changed. The relink happens within the call, while the sending waits for the
    // timer.
    CVSTHost::AudioMasterCallbackForHard(fx->m_pEffect, audioMasterAutomate, 0, 0, nullptr, 0.9f);
    EXPECT_NE(0u, Sender().m_nTimer) << "the changes wait for the sender's delay";
    EXPECT_EQ(headers, Memory(m_nCard).Headers.size()) << "nothing went out at once";
    // The register list is already up to date although nothing has been sent, so the expected size
    // of the pass is known before it leaves.
    const int changed = ChangedRegisters(before, Registers());
    ASSERT_GT(changed, 0) << "the parameter reached Dampfel's registers";
    ASSERT_TRUE(WaitUntil([&] { return Sender().IsIdle() && Memory(m_nCard).Headers.size() > headers; }));
    const SimDspMemory memory = Memory(m_nCard);
    // Exactly one more header: the slider move must go out as a single pass.
    ASSERT_EQ(headers + 1, memory.Headers.size());
    const std::vector<uint8_t>& h = memory.Headers.back();
    EXPECT_EQ(8, h[0]) << "a pass of the changes";
    // Each changed register takes 8 bytes of the pass, so three changed registers make the length
    // at byte 13 read 24.
    EXPECT_EQ(8 * changed, BE16(h, 13)) << "exactly the changed registers";
    ExpectCardCarries(memory, g_DspManager);
}

namespace
{
// A timer procedure gets no pointer of the caller's, so the file name, the result and the tick
// count pass through these variables. The name has to be set before the menu opens.
const wchar_t* s_pszMenuPicture = nullptr;
bool s_bMenuPictured = false;
int s_nMenuTicks = 0;

// Pictures the open menu, then closes it; gives up (closing it) after a bounded number of ticks.
void CALLBACK PictureOpenMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    // #32768 is the window class Windows gives its popup menus. The window may not exist or be
    // visible yet at the first ticks, in which case the next tick tries again.
    HWND hMenu = FindWindowW(L"#32768", nullptr);
    if (hMenu != nullptr && IsWindowVisible(hMenu))
        s_bMenuPictured = uitest::SaveScreenshot(hMenu, s_pszMenuPicture);
    // With a tick every 100 ms, the limit of 100 lets the menu stay for about ten seconds. Without
    // it, a menu that cannot be pictured would hold the test for good.
    if (s_bMenuPictured || ++s_nMenuTicks > 100)
    {
        KillTimer(nullptr, id);
        // Ends the menu's own message loop, so that TrackPopupMenu returns to the test.
        EndMenu();
    }
}

UINT OpenAndPictureMenu(HMENU hMenu, CPoint ptScreen, HWND hOwner)
{
    s_bMenuPictured = false;
    s_nMenuTicks = 0;
    // Has to start before the menu, since TrackPopupMenu returns only once the menu is closed. The
    // menu's loop dispatches the timer messages. With no window, Windows picks the timer's ID and
    // passes it to the callback, which uses it to stop the timer.
    SetTimer(nullptr, 0, 100, &PictureOpenMenu);
    TrackPopupMenu(hMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, ptScreen.x, ptScreen.y, 0, hOwner, nullptr);
    // Reports that nothing was chosen, so the facade carries out no command after the picture.
    return 0;
}
} // namespace

// The box and canvas menus open on the display as real menus.
TEST_F(HardCanvasTest, MenusOpenOnTheDisplay)
{
    Start(false);
    CSmpEffect* fx = LoadKx("open-menu.hdp", Through(), 120, 120);
    ASSERT_NE(nullptr, fx);
    // Puts a real menu in place of the tracking function, so this test shows the menu on the
    // display instead of only reading its entries.
    CBrennet::s_pfnTrackMenu.Set(&OpenAndPictureMenu);
    const struct
    {
        const wchar_t* picture;
        CPoint at;
    } cases[] = {{L"Brennet-menu-box", CPoint(150, 170)}, {L"Brennet-menu-canvas", CPoint(450, 350)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        // The right click opens the menu and starts the timer, so the name of the picture has to
        // be in place first.
        s_pszMenuPicture = c.picture;
        ASSERT_TRUE(Mouse().MoveToCanvas(c.at));
        ASSERT_TRUE(Mouse().RightDown());
        ASSERT_TRUE(Mouse().RightUp());
        EXPECT_TRUE(s_bMenuPictured) << "the menu showed and was pictured";
    }
}

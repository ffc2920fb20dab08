// The facade's edits of the arrangement and the names: alignment of the selection, the layout of
// the whole graph, renaming through the input box, the paste limit, the record of a state change
// a caller made itself, and the box and pin queries.
#include "HardCanvasFixture.h"
#include <ILanguageSupport.h>
#include <ResourceManager.h>
#include "SkinResources.h"
#include <UIInputDlg.h>
#include "Language.h"
#include "uitest/MessagePump.h"
#include "uitest/ModalScript.h"
#include "uitest/WindowCapture.h"
#include "uitest/WindowInput.h"

// Each alignment command moves only the selected effects, by its rule, as one undo step of
// position updates that undo takes back; with one effect selected it does nothing.
TEST_F(HardCanvasTest, AlignmentCommandsMoveTheSelectionAsOneStep)
{
    Start(false);
    CSmpEffect* a = LoadKx("al-a.hdp", Through(), 100, 50);
    CSmpEffect* b = LoadKx("al-b.hdp", Through(), 40, 130);
    CSmpEffect* c = LoadKx("al-c.hdp", Through(), 250, 90);
    CSmpEffect* other = LoadKx("al-d.hdp", Through(), 400, 300);
    ASSERT_TRUE(a && b && c && other);
    const CPoint start[] = {At(a), At(b), At(c)};
    struct Case
    {
        const char* what;
        void (CBrennet::*command)();
        CPoint a, b, c;
    };
    // Spreading starts at the first effect snapped to the 24-unit grid (40 -> 48, 50 -> 48), steps
    // 140 across or 136 down, and snaps the other coordinate.
    const Case cases[] = {
        {"on the left", &CBrennet::OnPluginOnLeft, {40, 50}, {40, 130}, {40, 90}},
        {"on the top", &CBrennet::OnPluginOnTop, {100, 50}, {40, 50}, {250, 50}},
        {"spread across, in x order b a c", &CBrennet::OnPluginLevelEq, {188, 48}, {48, 144}, {328, 96}},
        {"spread down, in y order a c b", &CBrennet::OnPluginVerEq, {120, 48}, {48, 320}, {264, 184}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        H().Selection().CancleSelect();
        for (CSmpEffect* e : {a, b, c})
            H().Selection().Add(CSelObj::Effect(e->m_nPlugInID));
        const int steps = H().m_pUnRedo->StepsDone();
        (H().m_Brennet.*k.command)();
        EXPECT_EQ(k.a, At(a));
        EXPECT_EQ(k.b, At(b));
        EXPECT_EQ(k.c, At(c));
        EXPECT_EQ(CPoint(400, 300), At(other));
        ASSERT_EQ(steps + 1, H().m_pUnRedo->StepsDone());
        const auto step = H().m_pUnRedo->CurrentStep();
        ASSERT_EQ(1u, step.size());
        EXPECT_EQ(SOBJ_UPDATE, step[0]->m_pData->m_nKind);
        EXPECT_EQ(OP_UPDATE, step[0]->m_op);
        EXPECT_EQ(3, (int)step[0]->m_pData->m_PluginUpdateList.GetCount());
        H().Undo();
        EXPECT_EQ(start[0], At(a));
        EXPECT_EQ(start[1], At(b));
        EXPECT_EQ(start[2], At(c));

        H().Selection().CancleSelect();
        H().Selection().Add(CSelObj::Effect(a->m_nPlugInID));
        const int before = H().m_pUnRedo->StepsDone();
        (H().m_Brennet.*k.command)();
        EXPECT_EQ(start[0], At(a)) << "one effect alone stays";
        EXPECT_EQ(before, H().m_pUnRedo->StepsDone());
    }
}

// The whole graph laid out along its links: nothing with one effect; a scattered chain ends in
// columns from source to sink as one undo step of kind 4 holding every effect; undo puts it back.
TEST_F(HardCanvasTest, WholeLayoutIsOneStepOfEveryEffect)
{
    Start(false);
    CSmpEffect* sink = LoadKx("lay-snk.hdp", Sink(), 60, 300);
    const int alone = H().m_pUnRedo->StepCount();
    H().m_Brennet.OnWholeAdjustPostion();
    EXPECT_EQ(CPoint(60, 300), At(sink));
    EXPECT_EQ(alone, H().m_pUnRedo->StepCount());

    CSmpEffect* fx = LoadKx("lay-fx.hdp", Through(), 420, 40);
    CSmpEffect* source = LoadKx("lay-src.hdp", Source(2), 250, 200);
    ASSERT_TRUE(sink && fx && source);
    DrawLink(source, 0, fx, 0);
    DrawLink(fx, 0, sink, 0);
    ASSERT_TRUE(WaitIdle());
    const CPoint before[] = {At(sink), At(fx), At(source)};
    const int steps = H().m_pUnRedo->StepCount();
    H().m_Brennet.OnWholeAdjustPostion();
    EXPECT_LT(source->m_x, fx->m_x);
    EXPECT_LT(fx->m_x, sink->m_x);
    ASSERT_EQ(steps + 1, H().m_pUnRedo->StepCount());
    const auto step = H().m_pUnRedo->CurrentStep();
    ASSERT_EQ(1u, step.size());
    EXPECT_EQ(SOBJ_MOVE, step[0]->m_pData->m_nKind);
    EXPECT_EQ(OP_UPDATE, step[0]->m_op);
    EXPECT_EQ(3, (int)step[0]->m_pData->m_PluginUpdateList.GetCount());
    H().Undo();
    EXPECT_EQ(before[0], At(sink));
    EXPECT_EQ(before[1], At(fx));
    EXPECT_EQ(before[2], At(source));
}


// Rename (32814) asks in the input box, filled with the display name and limited to 30
// characters: a new name is one undo step that tells the main window once; the same name,
// Cancel, and the microphone effects change and record nothing.
TEST_F(HardCanvasTest, RenameAsksInTheInputBoxAndRecordsAChangedName)
{
    Start(false);
    CSkinResources resources;
    CSmpEffect* fx = LoadKx("rn-fx.hdp", Through(), 100, 80);
    ASSERT_TRUE(fx);
    strcpy(fx->m_szName, "Echo");
    const std::wstring title = Text(71);
    ASSERT_FALSE(title.empty());
    const auto box = [&] { return uitest::FindTopLevel(nullptr, title.c_str()); };
    const auto edit = [&] { return GetDlgItem(box(), CUIInputDlg::kEditId); };
    const std::wstring tooLong(40, L'x');
    SetCursorPos(200, 150);   // the box opens at the pointer: wholly on the screen for its picture
    struct Case
    {
        const char* what;
        CSmpEffect* effect;
        const wchar_t* typed;   // null: nothing typed
        int button;
        const char* name;       // the display name afterwards
        bool recorded;
    };
    const Case cases[] = {
        {"a new name", fx, L"Echo Left", IDOK, "Echo Left", true},
        {"the same name", fx, nullptr, IDOK, "Echo Left", false},
        {"Cancel", fx, L"Chorus", IDCANCEL, "Echo Left", false},
        {"cut at 30 characters", fx, tooLong.c_str(), IDOK, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        H().Selection().CancleSelect();
        H().Selection().Add(CSelObj::Effect(c.effect->m_nPlugInID));
        const std::string old = c.effect->m_szName;
        std::wstring shown;
        uitest::ModalScript script;
        // Up once it has the focus: it paints and takes keys from then on.
        script.When("the input box is up", [&] { return edit() != nullptr && GetFocus() == edit(); }, [&] {
            wchar_t text[64] = L"";
            GetWindowTextW(edit(), text, 64);
            shown = text;
            if (c.typed != nullptr)
                uitest::TypeText(edit(), c.typed);
        });
        script.Then("the answer", [&] {
            if (c.button == IDCANCEL) {   // the name typed, before the answer
                EXPECT_TRUE(uitest::SaveScreenshot(box(), L"Brennet-rename"));
            }
            uitest::PostButtonClick(box(), c.button);
        });
        script.Start();
        const int steps = H().m_pUnRedo->StepCount();
        const int told = H().UndoStateMessages();
        H().m_Brennet.OnCommand(ID_BRENNET_RENAME, 0);
        EXPECT_TRUE(script.Finished()) << script.Failure();
        EXPECT_EQ(std::wstring(old.begin(), old.end()), shown);
        EXPECT_STREQ(c.name, c.effect->m_szName);
        EXPECT_EQ(steps + (c.recorded ? 1 : 0), H().m_pUnRedo->StepCount());
        EXPECT_EQ(told + (c.recorded ? 1 : 0), H().UndoStateMessages());
        if (!c.recorded)
            continue;
        const auto step = H().m_pUnRedo->CurrentStep();
        ASSERT_EQ(1u, step.size());
        EXPECT_EQ(SOBJ_UPDATE, step[0]->m_pData->m_nKind);
        EXPECT_EQ(OP_UPDATE, step[0]->m_op);
        ASSERT_EQ(1, (int)step[0]->m_pData->m_PluginUpdateList.GetCount());
        const SPluginUpdate& update = step[0]->m_pData->m_PluginUpdateList[0];
        EXPECT_TRUE(update.IsRename());
        EXPECT_STREQ(old.c_str(), update.m_szOldName);
        EXPECT_STREQ(c.name, update.m_szNewName);
    }
    H().Undo();
    EXPECT_STREQ("Echo Left", fx->m_szName) << "undo takes the last name back";

    // The microphone effects name themselves: no box opens (the script would answer one).
    for (int uid : {275, 8012})
    {
        SCOPED_TRACE(uid);
        KxSpec micSpec = Through();
        micSpec.uniqueId = uid;
        micSpec.version = 20;   // the DSP 502 takes the microphone effect from 2.0
        CSmpEffect* mic = LoadKx("rn-mic" + std::to_string(uid) + ".hdp", micSpec, 300, 80);
        ASSERT_NE(nullptr, mic);
        strcpy(mic->m_szName, "Mic");
        H().Selection().CancleSelect();
        H().Selection().Add(CSelObj::Effect(mic->m_nPlugInID));
        uitest::ModalScript script;
        script.When("an input box is up", [&] { return box() != nullptr; },
                    [&] { uitest::PostButtonClick(box(), IDCANCEL); });
        script.Start();
        const int steps = H().m_pUnRedo->StepCount();
        H().m_Brennet.OnCommand(ID_BRENNET_RENAME, 0);
        EXPECT_FALSE(script.Finished()) << "the command returned without a box";
        script.Stop();
        EXPECT_STREQ("Mic", mic->m_szName);
        EXPECT_EQ(steps, H().m_pUnRedo->StepCount());
    }
}

// A paste that would make more than 299 effects is refused whole; at 299 it goes ahead. Copies
// whose module is missing count towards the limit and are then skipped.
TEST_F(HardCanvasTest, PasteRefusedBeyond299Effects)
{
    Start(false);
    CSmpEffect* source = LoadKx("pl-src.hdp", Source(2), 40, 60);
    CSmpEffect* sink = LoadKx("pl-snk.hdp", Sink(), 240, 60);
    ASSERT_TRUE(source && sink);
    H().Selection().CancleSelect();
    H().Selection().Add(CSelObj::Effect(source->m_nPlugInID));
    H().m_Brennet.OnEditCopy();
    ASSERT_EQ(1, (int)H().m_Brennet.m_CopyList.GetCount());
    SPlugin missing = H().m_Brennet.m_CopyList[0];
    strcpy(missing.m_szPath, (Folder() + "\\not-there.hdp").c_str());
    missing.m_nPlugInID = CBrennet::COPY_ID_LIMIT - 1;
    ASSERT_NE(source->m_nPlugInID, missing.m_nPlugInID);
    for (int i = 0; i < 297; ++i)
        H().m_Brennet.m_CopyList.Add(missing);

    // 298 copies and 2 effects: 300.
    const int steps = H().m_pUnRedo->StepCount();
    H().m_Brennet.OnEditPaste();
    EXPECT_EQ(2, Graph().GetCount());
    EXPECT_EQ(steps, H().m_pUnRedo->StepCount());
    ASSERT_EQ(1, H().Selection().GetCount()) << "a refused paste leaves the selection";
    EXPECT_EQ(source->m_nPlugInID, H().Selection()[0].m_nPlugInID);

    // 297 copies and 2 effects: 299.
    H().m_Brennet.m_CopyList.RemoveAt(H().m_Brennet.m_CopyList.GetCount() - 1);
    H().m_Brennet.OnEditPaste();
    ASSERT_EQ(3, Graph().GetCount());
    CSmpEffect* pasted = Graph().GetAt(2);
    EXPECT_EQ(At(source) + CPoint(30, 50), At(pasted));
    EXPECT_EQ(pasted->m_nPlugInID, H().m_Brennet.m_CopyIdMap[source->m_nPlugInID]);
    ASSERT_EQ(1, H().Selection().GetCount());
    EXPECT_EQ(pasted->m_nPlugInID, H().Selection()[0].m_nPlugInID);
    EXPECT_EQ(steps + 1, H().m_pUnRedo->StepCount());
    EXPECT_EQ(SOBJ_PASTE, H().m_pUnRedo->CurrentStep()[0]->m_pData->m_nKind);
}

// A caller that switched the selected effects' disconnect flag itself gets the step the disconnect
// command records: the links of those effects, then their flags; undo brings both back.
TEST_F(HardCanvasTest, StateRecordOfACallersDisconnect)
{
    Start(false);
    CSmpEffect* source = LoadKx("sr-src.hdp", Source(2), 40, 60);
    CSmpEffect* fx = LoadKx("sr-fx.hdp", Through(), 240, 60);
    CSmpEffect* sink = LoadKx("sr-snk.hdp", Sink(), 440, 60);
    ASSERT_TRUE(source && fx && sink);
    DrawLink(source, 0, fx, 0);
    DrawLink(fx, 0, sink, 0);
    ASSERT_TRUE(WaitIdle());
    const auto links = Links();
    H().Selection().CancleSelect();
    H().Selection().Add(CSelObj::Effect(fx->m_nPlugInID));

    const int steps = H().m_pUnRedo->StepCount();
    H().m_Brennet.DealPlugStateUnRedoData(1);
    EXPECT_EQ(steps, H().m_pUnRedo->StepCount()) << "no selected effect is disconnected";

    const int ends = (int)fx->m_ChannelList.GetCount();
    ASSERT_GT(ends, 0);
    fx->m_bDisconnected = 1;
    H().m_Brennet.DealPlugStateUnRedoData(1);
    H().m_Brennet.DeleteSelectListSChannel();
    ASSERT_EQ(steps + 1, H().m_pUnRedo->StepCount());
    const auto step = H().m_pUnRedo->CurrentStep();
    ASSERT_EQ(2u, step.size());
    EXPECT_EQ(SOBJ_LINES, step[0]->m_pData->m_nKind);
    EXPECT_EQ(OP_DELETE, step[0]->m_op);
    EXPECT_EQ(ends, (int)step[0]->m_pData->m_LineList.GetCount()) << "each of fx's link ends";
    EXPECT_EQ(SOBJ_UPDATE, step[1]->m_pData->m_nKind);
    EXPECT_EQ(OP_STATE, step[1]->m_op);
    ASSERT_EQ(1, (int)step[1]->m_pData->m_PluginUpdateList.GetCount());
    const SPluginUpdate& update = step[1]->m_pData->m_PluginUpdateList[0];
    EXPECT_EQ(0, update.m_nOldDisconnect);
    EXPECT_EQ(1, update.m_nNewDisconnect);
    H().Undo();
    EXPECT_EQ(0, fx->m_bDisconnected);
    EXPECT_EQ(links, Links());
    ExpectLinksMirrored();
}

// The box and pin queries: a selected box answers where it is drawn (its title strip when
// folded); the pin points of a standard box lie on its edges, 36 below its top and 16 apart.
TEST_F(HardCanvasTest, SelectedBoxAndPinPointQueries)
{
    Start(false);
    CSmpEffect* fx = LoadKx("q-fx.hdp", Through(), 100, 60);
    CSmpEffect* other = LoadKx("q-other.hdp", Through(), 300, 60);
    ASSERT_TRUE(fx && other);
    H().Selection().CancleSelect();
    H().Selection().Add(CSelObj::Effect(fx->m_nPlugInID));
    CBrennet& b = H().m_Brennet;
    struct Case
    {
        const char* what;
        int id;
        CPoint point;
        int folded;
        int hit;
        int anySelectedHit;   // IsPointAtSelectObj: on any selected object
    };
    const Case cases[] = {
        {"inside the selected box", fx->m_nPlugInID, {110, 90}, 0, 1, 1},
        {"outside it", fx->m_nPlugInID, {90, 90}, 0, 0, 0},
        {"a box not selected", other->m_nPlugInID, {310, 90}, 0, 0, 0},
        {"an unknown ID", 299, {110, 90}, 0, 0, 1},
        {"folded: its title strip", fx->m_nPlugInID, {110, 70}, 1, 1, 1},
        {"folded: below the strip", fx->m_nPlugInID, {110, 90}, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fx->m_bUIAttrSet = c.folded ? 0 : 1;
        EXPECT_EQ(c.hit, b.IsPointAtSelectVst(c.id, c.point));
        EXPECT_EQ(c.anySelectedHit, b.IsPointAtSelectObj(c.point));
    }
    EXPECT_EQ(CPoint(100, 96), b.GetSelChannelPoint(0, 0, CPoint(100, 60)));
    EXPECT_EQ(CPoint(170, 128), b.GetSelChannelPoint(1, 2, CPoint(100, 60)));
}

// A plug-in path too long for the engine is refused whole, by a drag-in and by a load from the
// library: no box, no load. So is the path of a real effect file that the effect's record cannot
// hold whole (257 bytes): cut, it would name another file in the saved project.
TEST_F(HardCanvasTest, PathsTooLongForTheEngineAreRefused)
{
    Start(false);
    const std::string folder = Folder() + "\\";
    ASSERT_LT(folder.size() + 4, 257u);
    const std::string longName = std::string(257 - folder.size() - 4, 'q') + ".hdp";
    const std::string existing = PrepareKx(longName, Through());
    ASSERT_EQ(257u, existing.size());
    const std::string paths[] = {folder + std::string(300, 'p') + ".hdp", existing};
    for (const std::string& path : paths)
    {
        SCOPED_TRACE(path.size());
        const int nBefore = Graph().GetCount();
        EXPECT_EQ(nullptr, DragIn(path, CPoint(200, 100)));
        EXPECT_EQ(0, H().m_Brennet.LoadPlugin(CString(path.c_str()), L""));
        EXPECT_EQ(nBefore, Graph().GetCount());
        EXPECT_EQ(0, H().m_pUnRedo->StepCount());
    }
}

// The KX view hands the commands of a menu entry to the facade first; the test host's view is
// given that part here, so that the entry's command travels as it does in the program.
namespace
{
CBrennet* g_pCommandFacade = nullptr;
WNDPROC g_pfnViewProc = nullptr;

LRESULT CALLBACK ViewHandingCommandsOn(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_COMMAND && g_pCommandFacade != nullptr)
        g_pCommandFacade->OnCommand((UINT)wParam, (long)lParam);
    return ::CallWindowProcW(g_pfnViewProc, hWnd, nMsg, wParam, lParam);
}

// The user picks the editor-window entry of the menu, when it offers one.
UINT ChooseEditorWindow(HMENU hMenu, CPoint, HWND)
{
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
        if (::GetMenuItemID(hMenu, i) == ID_BRENNET_EDITOR_WINDOW && !(::GetMenuState(hMenu, i, MF_BYPOSITION) & MF_GRAYED))
            return ID_BRENNET_EDITOR_WINDOW;
    return 0;
}
} // namespace

// The editor-window entry of an effect without an editor says so (418), as a double click does,
// and opens no window.
TEST_F(HardCanvasTest, TheEditorWindowEntryOfAnEffectWithoutAnEditorSaysSo)
{
    Start(false);
    CSmpEffect* fx = LoadKx("no-editor.hdp", Through(), 240, 60);
    ASSERT_NE(nullptr, fx);
    ASSERT_NE(nullptr, fx->m_pEffect);
    ASSERT_EQ(0, fx->m_pEffect->flags & 1) << "the plug-in has no editor";
    const HWND hView = H().m_View.GetSafeHwnd();
    g_pCommandFacade = &H().m_Brennet;
    g_pfnViewProc = (WNDPROC)::SetWindowLongPtrW(hView, GWLP_WNDPROC, (LONG_PTR)&ViewHandingCommandsOn);
    CBrennet::s_pfnTrackMenu.Set(&ChooseEditorWindow);
    ASSERT_TRUE(Mouse().MoveToCanvas(CPoint(fx->m_x + 20, fx->m_y + 10)));
    ASSERT_TRUE(Mouse().RightDown());
    ASSERT_TRUE(Mouse().RightUp());
    EXPECT_TRUE(uitest::WaitFor([] { return !s_Boxes.empty(); })) << "the entry's command reached the facade";
    ::SetWindowLongPtrW(hView, GWLP_WNDPROC, (LONG_PTR)g_pfnViewProc);
    g_pCommandFacade = nullptr;
    ASSERT_EQ(1u, s_Boxes.size());
    EXPECT_EQ(std::wstring(Text(418)), s_Boxes[0]);
    EXPECT_EQ(nullptr, fx->m_hEditorWnd);
}

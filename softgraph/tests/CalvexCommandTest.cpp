// The facade's commands on a streaming chain: the command table, the state commands and their
// undo records, deletion with processing halted, the canvas menu's microphone entry, copy and
// paste, and what the capture carries after every edit, undo and redo.
#include "SoftCanvasFixture.h"
#include <algorithm>
#include "CanvasFixture.h"
#include "TestGraphHost.h"
#include "uitest/MessagePump.h"
#include "uitest/WindowCapture.h"

using Calls = std::vector<std::string>;

namespace
{
const Calls kEditStopStart = {"stop", "start(1)"};

struct SCommandCase
{
    UINT nID;
    bool bNotifies;   // sends 1026 afterwards
};
} // namespace

// In -> a (x0.5) -> b (x0.8) -> Out, both channels; both gains selected afterwards.
class SoftChainTest : public SoftCanvasTest
{
protected:
    void SetUp() override
    {
        SoftCanvasTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure is
        // checked here before the graph is touched.
        if (HasFatalFailure())
            return;
        a = DragInGain(CPoint(200, 100), 0.5f);
        b = DragInGain(CPoint(380, 100), 0.8f);
        ASSERT_TRUE(a && b);
        DrawLink(In(), 0, a, 0);
        DrawLink(a, 0, b, 0);
        DrawLink(b, 0, Out(), 0);
        // Each DrawLink joins both channels, so three drags make 3 x 2 = 6 links.
        ASSERT_EQ(6u, Links().size());
        m_Log.Take();
    }
    void Select(std::initializer_list<CSmpEffect*> effects)
    {
        H().Selection().CancleSelect();
        for (CSmpEffect* e : effects)
            H().Selection().Add(CSelObj::Effect(e->m_nPlugInID));
    }
    const SPluginUpdate& LastUpdate()
    {
        const auto step = H().m_pUnRedo->CurrentStep();
        return step.back()->m_pData->m_PluginUpdateList[0];
    }
    CSmpEffect* a = nullptr;
    CSmpEffect* b = nullptr;
};

// The rows run one after another on one canvas with nothing reset, so each command meets what the
// earlier ones left: paste follows copy, redo follows undo. Reordering the rows changes what is
// tested.
TEST_F(SoftChainTest, EveryCommandOfTheTableIsHandled)
{
    const SCommandCase cases[] = {
        {ID_CALVEX_COPY, false},         {ID_CALVEX_PASTE, false},      {ID_CALVEX_DELETE, true},
        {ID_CALVEX_NO_SIDE_ROAD, true},  {ID_CALVEX_MIN_SELECT, true},  {ID_CALVEX_MAX_SELECT, true},
        {ID_CALVEX_RENAME, false},       {ID_CALVEX_UNDO, true},        {ID_CALVEX_REDO, true},
        {ID_CALVEX_SIDE_ROAD, true},     {ID_CALVEX_MUTE, true},        {ID_CALVEX_SELECT_ALL, true},
        {ID_CALVEX_DISCONNECT, true},    {ID_CALVEX_EDITOR_WINDOW, false}, {ID_CALVEX_RECONNECT, true},
        {ID_CALVEX_RESPEAK, true},       {ID_CALVEX_EDIT_NOTE, false},  {ID_CALVEX_DELETE_NOTE, false},
    };
    for (const SCommandCase& c : cases)
    {
        SCOPED_TRACE(c.nID);
        const int n1026 = H().UndoStateMessages();
        EXPECT_EQ(1, H().m_Calvex.OnCommand(c.nID, 0));
        // The count must match exactly: a row with false fails on a stray message, one with true
        // fails on none or on two.
        EXPECT_EQ(n1026 + (c.bNotifies ? 1 : 0), H().UndoStateMessages());
    }
    const int n1026 = H().UndoStateMessages();
    const int nSteps = H().m_pUnRedo->StepCount();
    const int nEffects = Graph().GetCount();
    EXPECT_EQ(0, H().m_Calvex.OnCommand(32781, 0)) << "the hardware graph's delete";
    EXPECT_EQ(n1026, H().UndoStateMessages());
    EXPECT_EQ(nSteps, H().m_pUnRedo->StepCount());
    EXPECT_EQ(nEffects, Graph().GetCount());
}

// Mute only sets a flag, so the engine keeps running; disconnect also removes links and therefore
// needs the stop and start.
TEST_F(SoftChainTest, StateCommandsChangeFlagsAndUndoOnly)
{
    Select({a});
    H().m_Calvex.OnCommand(ID_CALVEX_MUTE, 0);
    EXPECT_EQ(Calls(), m_Log.Take()) << "no stop for a flag";
    EXPECT_EQ(1, a->m_bMute);
    EXPECT_EQ(OP_STATE, H().m_pUnRedo->CurrentStep().back()->m_op);
    ExpectOutputLevel(0, "a muted");

    H().m_Calvex.OnCommand(ID_CALVEX_DISCONNECT, 0);
    EXPECT_EQ(0, a->m_bMute) << "a disconnect clears mute";
    EXPECT_EQ(1, a->m_bDisconnected);
    EXPECT_EQ(kEditStopStart, m_Log.Take()) << "its links go while no block runs";
    // a loses its two links from the input and its two to b, 6 - 4 = 2. What is left runs from b
    // to the output, channel 0 to 0 and 1 to 1.
    EXPECT_EQ((std::vector<std::vector<int>>{{b->m_nPlugInID, 0, 20001, 0}, {b->m_nPlugInID, 1, 20001, 1}}), Links());
    const auto step = H().m_pUnRedo->CurrentStep();
    // One command gives two records in one step, the removed links first and the flags second, so
    // a single undo takes back both.
    ASSERT_EQ(2u, step.size());
    EXPECT_EQ(OP_DELETE, step[0]->m_op);
    EXPECT_EQ(4, step[0]->m_pData->m_LineList.GetCount());
    EXPECT_EQ(OP_STATE, step[1]->m_op);

    H().m_Calvex.OnCommand(ID_CALVEX_RECONNECT, 0);
    EXPECT_EQ(0, a->m_bDisconnected);
    EXPECT_EQ(0, a->m_bMute) << "stays unmuted";

    // Any kind may be bypassed here, also an effect with inputs and no outputs.
    b->m_nPortKind = 2;
    Select({b});
    H().m_Calvex.OnCommand(ID_CALVEX_SIDE_ROAD, 0);
    EXPECT_EQ(1, b->m_bBypass);
    b->m_nPortKind = 1;
}

TEST_F(SoftChainTest, DeleteRunsWithProcessingHalted)
{
    const int nB = b->m_nPlugInID;
    Select({b});
    H().m_Calvex.OnCommand(ID_CALVEX_DELETE, 0);
    EXPECT_EQ(kEditStopStart, m_Log.Take());
    EXPECT_EQ(nullptr, Graph().GetPlugInByID(nB));
    // The input and output nodes count as effects too: In, a, b and Out make 4, and 3 remain.
    EXPECT_EQ(3, Graph().GetCount());
    EXPECT_EQ(1, Graph().IsEditFinish()) << "the edit bracket is closed";
    ExpectLinksMirrored();
}

TEST_F(SoftChainTest, CanvasMenuAsksForTheMicrophoneType)
{
    struct SMic
    {
        int nType;
        UINT nID;     // 0: no microphone entry
        int nText;
    };
    // Types 1 to 3 put one entry at the top of the menu; 0 and 4 give none, so undo comes first
    // there. Types 2 and 3 share the same entry.
    const SMic cases[] = {{0, 0, 0}, {1, ID_CALVEX_MIC_TYPE_3, 532}, {2, ID_CALVEX_MIC_TYPE_1, 531},
                          {3, ID_CALVEX_MIC_TYPE_1, 531}, {4, 0, 0}};
    int x = 100;
    for (const SMic& c : cases)
    {
        SCOPED_TRACE(c.nType);
        H().m_View.m_nMicType = c.nType;
        s_Menus.clear();
        RightClick(CPoint(x += 60, 400));   // never where the last one was: no double click
        ASSERT_EQ(1u, s_Menus.size());
        const auto& menu = s_Menus[0];
        ASSERT_FALSE(menu.empty());
        if (c.nID == 0)
        {
            EXPECT_EQ((UINT)ID_CALVEX_UNDO, menu[0].nID);
            continue;
        }
        EXPECT_EQ(c.nID, menu[0].nID) << "before undo";
        EXPECT_EQ(std::wstring(CLanguage::GetInstance().GetString(c.nText)), menu[0].text);
        EXPECT_EQ((UINT)ID_CALVEX_UNDO, menu[1].nID);
    }
}

// The real menu, tracked as the view would, captured while it is open and then closed.
namespace
{
// Global because a timer callback gets no argument of ours; it must be set before the menu opens.
std::wstring g_strShot;
// Runs inside the menu's own message loop, since TrackPopupMenu does not return until the menu
// closes. While no visible menu window (system class #32768) is found it just returns, and the
// timer tries again 100 ms later. Once found, the timer is stopped before the capture so that it
// does not start a second one, and EndMenu then lets TrackPopupMenu return.
VOID CALLBACK CaptureMenu(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    HWND hMenu = ::FindWindowW(L"#32768", nullptr);
    if (hMenu == nullptr || !::IsWindowVisible(hMenu))
        return;
    ::KillTimer(nullptr, idEvent);
    uitest::SaveScreenshot(hMenu, g_strShot.c_str());
    ::EndMenu();
}

// The timer belongs to no window, so Windows picks its ID and hands it to CaptureMenu, which needs
// it to stop the timer.
UINT TrackAndCapture(HMENU hMenu, CPoint ptScreen, HWND hOwner)
{
    ::SetTimer(nullptr, 0, 100, &CaptureMenu);
    ::TrackPopupMenu(hMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, ptScreen.x, ptScreen.y, 0, hOwner, nullptr);
    // 0 means nothing was chosen. TPM_RETURNCMD gives the choice back to the caller instead of
    // posting WM_COMMAND, so the picture runs no command.
    return 0;
}
} // namespace

TEST_F(SoftChainTest, CanvasMenuPicture)
{
    H().m_View.m_nMicType = 1;
    g_strShot = L"Calvex-canvas-menu";
    // The hook is static and outlives this test's canvas, so the recorder goes back in right after
    // the click.
    CCalvex::s_pfnTrackMenu.Set(&TrackAndCapture);
    RightClick(CPoint(300, 400));
    CCalvex::s_pfnTrackMenu.Set(&RecordMenu);
    const std::wstring path = uitest::TestOutputFolder() + L"\\Calvex-canvas-menu.png";
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path.c_str()));
}

TEST_F(SoftChainTest, CopyDropsNodeLinksAndPasteOffsetsWithinTheLimit)
{
    Select({a, b});
    H().m_Calvex.OnCommand(ID_CALVEX_COPY, 0);
    // A link is stored with both effects it joins, so a's two links to b appear in both copied
    // lists.
    ASSERT_EQ(2, H().m_Calvex.m_CopyList.GetCount());
    EXPECT_EQ(2, H().m_Calvex.m_CopyList[0].m_LineList.GetCount()) << "a's two links to b; none to the input node";
    EXPECT_EQ(2, H().m_Calvex.m_CopyList[1].m_LineList.GetCount()) << "b's two links from a; none to the output";
    m_Log.Take();
    H().m_Calvex.OnCommand(ID_CALVEX_PASTE, 0);
    ASSERT_EQ(6, Graph().GetCount());
    CSmpEffect* a2 = Graph().GetPlugInByID(H().m_Calvex.m_CopyIdMap[a->m_nPlugInID]);
    CSmpEffect* b2 = Graph().GetPlugInByID(H().m_Calvex.m_CopyIdMap[b->m_nPlugInID]);
    ASSERT_TRUE(a2 && b2);
    EXPECT_EQ(CPoint(a->m_x + 30, a->m_y + 50), CPoint(a2->m_x, a2->m_y));
    const auto links = Links();
    // The copied lists hold 2 + 2 entries for the same two links, and paste must make each once: 6
    // + 2 = 8, not 10.
    EXPECT_EQ(8u, links.size()) << "the copies are linked to each other only";
    EXPECT_NE(links.end(), std::find(links.begin(), links.end(), std::vector<int>{a2->m_nPlugInID, 1, b2->m_nPlugInID, 1}));
    ExpectLinksMirrored();
    const Calls log = m_Log.Take();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(kEditStopStart, Calls(log.end() - 2, log.end())) << "the links are made while no block runs";
    ExpectOutputLevel(0.4, "the pasted copies reach nothing");

    // 299 effects at most: a paste that would go beyond does nothing.
    const int nSteps = H().m_pUnRedo->StepCount();
    // Loads until two more no longer fit. With 299 as the most, 297 + 2 still passes and one more
    // is loaded; 298 + 2 = 300 ends the loop. The paste of two must then be refused whole, not cut
    // down to one.
    while (Graph().GetCount() + 2 <= CCalvex::COPY_ID_LIMIT - 1)
        ASSERT_NE(nullptr, m_pEngine->LoadPlugin(BinPath("QxTestGain.dll").c_str()));
    const int nFull = Graph().GetCount();
    H().m_Calvex.OnCommand(ID_CALVEX_PASTE, 0);
    EXPECT_EQ(nFull, Graph().GetCount());
    EXPECT_EQ(nSteps, H().m_pUnRedo->StepCount());
}

// The capture follows the graph after every edit, undo and redo.
TEST_F(SoftChainTest, AudioFollowsEveryEdit)
{
    // The gains multiply along the chain: 0.5 x 0.8 = 0.4. A bypassed effect passes its input on
    // unchanged, which leaves 0.8 with a out, and a muted one gives 0.
    ExpectOutputLevel(0.4, "a and b");
    Select({a});
    H().m_Calvex.OnCommand(ID_CALVEX_SIDE_ROAD, 0);
    ExpectOutputLevel(0.8, "a bypassed");
    Select({b});
    H().m_Calvex.OnCommand(ID_CALVEX_MUTE, 0);
    ExpectOutputLevel(0, "b muted");
    RenderView(H().m_View, L"Calvex-chain-bypass-mute");
    H().m_Calvex.OnCommand(ID_CALVEX_UNDO, 0);
    ExpectOutputLevel(0.8, "mute undone");
    H().m_Calvex.OnCommand(ID_CALVEX_UNDO, 0);
    ExpectOutputLevel(0.4, "bypass undone");
    H().m_Calvex.OnCommand(ID_CALVEX_REDO, 0);
    ExpectOutputLevel(0.8, "bypass redone");
    H().m_Calvex.OnCommand(ID_CALVEX_UNDO, 0);

    Select({a});
    H().m_Calvex.OnCommand(ID_CALVEX_DISCONNECT, 0);
    ExpectOutputLevel(0, "a disconnected");
    // One undo must bring back both the flag and the four links; without the links the output
    // would stay at 0.
    H().m_Calvex.OnCommand(ID_CALVEX_UNDO, 0);
    ExpectOutputLevel(0.4, "disconnect undone");
    EXPECT_EQ(6u, Links().size());

    Select({b});
    H().m_Calvex.OnCommand(ID_CALVEX_DELETE, 0);
    ExpectOutputLevel(0, "b deleted");
    H().m_Calvex.OnCommand(ID_CALVEX_UNDO, 0);
    ExpectOutputLevel(0.4, "delete undone");
    H().m_Calvex.OnCommand(ID_CALVEX_REDO, 0);
    ExpectOutputLevel(0, "delete redone");
    H().m_Calvex.OnCommand(ID_CALVEX_UNDO, 0);
    ExpectOutputLevel(0.4, "delete undone again");
    ExpectLinksMirrored();
}

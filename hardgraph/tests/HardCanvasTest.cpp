// The hardware canvas with the real mouse on the test display: dragging KX effects in, pressing
// and dragging boxes, drawing and deleting links through the real compiler with the simulated
// card, undo and redo, and the resource line. Pictures go to bin/testout/Brennet-canvas-*.png.
#include "HardCanvasFixture.h"
#include <algorithm>
#include "CanvasFixture.h"
#include "Language.h"
#include "TestGraphHost.h"
#include "uitest/MessagePump.h"
#include "uitest/WindowInput.h"

namespace
{
std::vector<int> Selected(CSelObjList& sel, int nType)
{
    std::vector<int> ids;
    for (int i = 0; i < sel.GetCount(); ++i)
        if (sel[i].m_nType == nType)
            ids.push_back(sel[i].m_nPlugInID);
    return ids;
}

} // namespace

// Dampfel from the library: a load that fails is tried again at the next move, the effect is
// loaded once, follows the cursor and is placed at the release as one step that can re-create it.
TEST_F(HardCanvasTest, DragInLoadsOnceFollowsTheCursorAndPlacesOneStep)
{
    Start(false);
    const std::string later = Folder() + "\\later.hdp";
    DeleteFileA(later.c_str());
    m_Copies.push_back(later);
    H().m_Strip.m_strPath = CString(later.c_str());
    ASSERT_TRUE(Mouse().MoveTo(H().ScreenOfStrip()));
    ASSERT_TRUE(Mouse().LeftDown());
    ASSERT_TRUE(uitest::WaitFor([&] { return H().Canvas().m_pInsertObj != nullptr; }));
    ASSERT_TRUE(Mouse().DragToCanvas(CPoint(300, 200)));
    EXPECT_EQ(0, Graph().GetCount()) << "nothing to load yet";
    ASSERT_TRUE(CopyFileA(BinPath("Dampfel.hdp").c_str(), later.c_str(), FALSE));
    const size_t nCommands = H().m_View.m_Commands.size();
    for (CPoint to : {CPoint(310, 210), CPoint(320, 230), CPoint(330, 240)})
    {
        ASSERT_TRUE(Mouse().MoveToCanvas(to));
        ASSERT_EQ(1, Graph().GetCount()) << "loaded once, at the first move after the failure";
        EXPECT_EQ(to, CPoint(Graph().GetAt(0)->m_x, Graph().GetAt(0)->m_y)) << "the box follows the cursor";
    }
    ASSERT_TRUE(Mouse().LeftUp());
    CSmpEffect* fx = Graph().GetAt(0);
    EXPECT_EQ(std::vector<int>{fx->m_nPlugInID}, Selected(H().Selection(), CSelObj::TYPE_EFFECT));
    EXPECT_EQ(1, std::count(H().m_View.m_Commands.begin() + nCommands, H().m_View.m_Commands.end(), (UINT)ID_PLUGINS_MOVED));
    ASSERT_EQ(1, H().m_pUnRedo->StepCount());
    const auto step = H().m_pUnRedo->CurrentStep();
    ASSERT_EQ(1u, step.size());
    EXPECT_EQ(OP_ADD, step[0]->m_op);
    const SOBJ_DATA& d = *step[0]->m_pData;
    EXPECT_EQ(SOBJ_PLUGIN, d.m_nKind);
    EXPECT_STREQ(later.c_str(), d.m_Plugin.m_szPath);
    EXPECT_EQ(fx->m_nPlugInID, d.m_Plugin.m_nPlugInID);
    EXPECT_EQ(330, d.m_Plugin.m_x);
    EXPECT_EQ(240, d.m_Plugin.m_y);
    EXPECT_EQ(fx->m_bDisconnected, d.m_Plugin.m_bDisconnect);
    EXPECT_EQ(fx->m_pEffect->numParams, (int)d.m_Plugin.m_ValueList.GetCount());
    EXPECT_STREQ("", d.m_Plugin.m_szName);
    EXPECT_EQ(0, (int)d.m_Plugin.m_LineList.GetCount());
    EXPECT_TRUE(s_Boxes.empty());

    // The step takes the effect away and brings it back where it was placed.
    H().Undo();
    EXPECT_EQ(0, Graph().GetCount());
    H().Redo();
    ASSERT_EQ(1, Graph().GetCount());
    EXPECT_EQ(CPoint(330, 240), CPoint(Graph().GetAt(0)->m_x, Graph().GetAt(0)->m_y));
}

// A right click while the left button still holds the new box removes that very effect, even when
// another effect came after it; the release then places nothing.
TEST_F(HardCanvasTest, RightClickDuringADragInRemovesThatEffect)
{
    Start(false);
    const std::string path = PrepareKx("cancel.hdp", Through());
    H().m_Strip.m_strPath = CString(path.c_str());
    ASSERT_TRUE(Mouse().MoveTo(H().ScreenOfStrip()));
    ASSERT_TRUE(Mouse().LeftDown());
    ASSERT_TRUE(uitest::WaitFor([&] { return H().Canvas().m_pInsertObj != nullptr; }));
    ASSERT_TRUE(Mouse().DragToCanvas(CPoint(200, 150)));
    ASSERT_EQ(1, Graph().GetCount());
    CSmpEffect* other = LoadKx("other.hdp", Through(), 400, 100);
    ASSERT_NE(nullptr, other);
    ASSERT_TRUE(Mouse().RightDown());
    ASSERT_TRUE(Mouse().RightUp());
    ASSERT_EQ(1, Graph().GetCount());
    EXPECT_EQ(other, Graph().GetAt(0)) << "the dragged effect went, not the last one";
    const size_t nCommands = H().m_View.m_Commands.size();
    ASSERT_TRUE(Mouse().LeftUp());
    EXPECT_EQ(0, H().m_pUnRedo->StepCount());
    EXPECT_EQ(0, H().Selection().GetCount());
    EXPECT_EQ(nCommands, H().m_View.m_Commands.size()) << "nothing was placed";
}

// The single-output rule ignores case and names the effect already there; display names are cut
// to 63 bytes, and the box is 70 wide up to 8 name bytes and 7 per byte beyond.
TEST_F(HardCanvasTest, DragInNamesAndTheSingleOutputRule)
{
    Start(false);
    ASSERT_NE(nullptr, LoadKx("kxlt.hdp", Sink(), 400, 300));
    CreateDirectoryA((Folder() + "\\sub").c_str(), nullptr);
    const std::string second = PrepareKx("sub\\OUTPUT.HDP", Sink(5003));
    EXPECT_EQ(nullptr, DragIn(second, CPoint(200, 200)));
    EXPECT_EQ(1, Graph().GetCount()) << "nothing loaded";
    ASSERT_FALSE(s_Boxes.empty());
    CString expected;
    expected.Format(Text(308), L"kxlt");
    EXPECT_EQ(std::wstring(expected), s_Boxes.front());
    EXPECT_NE(std::wstring::npos, s_Boxes.front().find(L"\u201Ckxlt\u201D")) << "names the effect already there";

    struct Case
    {
        std::wstring name;
        size_t bytes;
        int width;
    };
    const Case cases[] = {{L"ABCDEFGH", 8, 70}, {L"ABCDEFGHI", 9, 77}, {std::wstring(80, L'n'), 63, 7 * 63 + 14}};
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name.size() << " characters");
        ++n;
        CSmpEffect* fx = DragIn(PrepareKx("named" + std::to_string(n) + ".hdp", Through()), CPoint(60, 40 + 110 * n),
                                c.name.c_str());
        ASSERT_NE(nullptr, fx);
        RenderView(H().m_View);
        EXPECT_EQ(c.bytes, strlen(fx->m_szName));
        EXPECT_EQ(c.width, fx->m_rcBox.right);
    }
}

// A routing effect dropped with a card connected starts on the card's first named route; a card
// without routes leaves its own defaults.
TEST_F(HardCanvasTest, RoutingEffectTakesTheCardsFirstRoute)
{
    // The card's routing table names the input pair 4 and 5 only.
    for (int i = 0; i < m_pManager->m_KnownDevices.GetCount(); ++i)
    {
        uint8_t* table = m_pManager->m_KnownDevices[i].DevTable;
        memset(table, 0xFF, 256);
        table[4] = 2;
        table[5] = 3;
    }
    // The DSP 501: the DSP 502 takes the input routing effect only from its vendor version 1.2 on,
    // and the test plug-in reports none.
    Start(true, DSP_TYPE_501);
    KxSpec routing;
    routing.uniqueId = 273;
    routing.numParams = 5;
    CSmpEffect* reference = LoadKx("reference.hdp", routing, 500, 300);
    ASSERT_NE(nullptr, reference);
    CSmpEffect* fx = DragIn(PrepareKx("route.hdp", routing), CPoint(100, 100));
    ASSERT_NE(nullptr, fx);
    ASSERT_GT(fx->m_nRoutingNameCount, 0) << "the compiler named the card's routes";
    const SRoutingName& first = fx->m_RoutingNames[0];
    const int8_t expected[4] = {first.kind1, first.channel1, first.kind2, first.channel2};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((float)expected[i], fx->EffGetParameter(i + 1)) << "parameter " << i + 1;
    EXPECT_EQ(4.0f, fx->EffGetParameter(2));

    // No route at all: the defaults stay.
    memset(g_DspManager.m_DevTable256, 0xFF, sizeof(g_DspManager.m_DevTable256));
    CSmpEffect* bare = DragIn(PrepareKx("bare.hdp", routing), CPoint(100, 300));
    ASSERT_NE(nullptr, bare);
    EXPECT_EQ(0, bare->m_nRoutingNameCount);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(reference->EffGetParameter(i), bare->EffGetParameter(i)) << "parameter " << i;
}

// An effect that does not fit the DSP is placed all the same, and then its overflow is reported.
TEST_F(HardCanvasTest, EffectThatDoesNotFitIsPlacedThenReported)
{
    Start(false);
    g_DspManager.m_TotalCount.m_nGPR = 4;
    KxSpec big = Through();
    big.resources = {12, 2, 0, 0, 0, 0};
    CSmpEffect* fx = DragIn(PrepareKx("big.hdp", big), CPoint(150, 150));
    ASSERT_NE(nullptr, fx);
    EXPECT_EQ(1, fx->m_bDisconnected);
    wchar_t info[256] = {};
    fx->GetRegInfo(info, 256);
    ASSERT_NE(L'\0', info[0]);
    ASSERT_FALSE(s_Boxes.empty());
    EXPECT_EQ(std::wstring(info), s_Boxes.back());
    EXPECT_EQ(1, H().m_pUnRedo->StepCount()) << "placed before the report";
}

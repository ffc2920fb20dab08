// A chain built with the real mouse on engine 0 while it streams: drag-in, links to and from the
// ASIO nodes, what the capture carries, how every change halts processing, and the links the
// software graph refuses.
#include "SoftCanvasFixture.h"
#include <QxTestSlow.h>
#include <fstream>
#include "CanvasFixture.h"
#include "TestGraphHost.h"
#include "uitest/MessagePump.h"

using Calls = std::vector<std::string>;

namespace
{
const Calls kLoadBracket = {"stop", "start(0)"};
const Calls kEditBracket = {"stop", "start(1)"};

} // namespace

TEST_F(SoftCanvasTest, ChainByMouseCarriesTheGainsLevel)
{
    // A file that is no plug-in: one load attempt for the whole drag, and no box.
    const std::string junk = BinPath("calvex-not-a-plugin.dll");
    std::ofstream(junk) << "not a plug-in";
    const int nBefore = Graph().GetCount();
    EXPECT_EQ(nullptr, DragIn(junk, CPoint(260, 60)));
    EXPECT_EQ(nBefore, Graph().GetCount());
    EXPECT_EQ(kLoadBracket, m_Log.Take()) << "one attempt, inside the engine's own bracket";
    EXPECT_EQ(0, H().m_pUnRedo->StepCount());
    DeleteFileA(junk.c_str());

    CSmpEffect* gain = DragInGain(CPoint(280, 120), 0.5f);
    ASSERT_NE(nullptr, gain);
    EXPECT_EQ(kLoadBracket, m_Log.Take());
    EXPECT_EQ(1, H().m_pUnRedo->StepCount());
    EXPECT_EQ(OP_ADD, H().m_pUnRedo->CurrentStep()[0]->m_op);

    DrawLink(In(), 0, gain, 0);
    EXPECT_EQ(kEditBracket, m_Log.Take()) << "a link change runs in one stop/start(1) pair";
    DrawLink(gain, 0, Out(), 0);
    EXPECT_EQ(kEditBracket, m_Log.Take());
    const int g = gain->m_nPlugInID;
    EXPECT_EQ((std::vector<std::vector<int>>{{g, 0, 20001, 0}, {g, 1, 20001, 1}, {20000, 0, g, 0}, {20000, 1, g, 1}}),
              Links());
    ExpectLinksMirrored();
    EXPECT_EQ(3, H().m_pUnRedo->StepCount());
    ExpectOutputLevel(0.5, "through the gain");
}

TEST_F(SoftCanvasTest, RefusedLinksChangeNothing)
{
    CSettingConfig::m_ConfigData.m_MaxDrawLineNum = 1;
    CSmpEffect* a = DragInGain(CPoint(200, 60), 1.0f);
    CSmpEffect* b = DragInGain(CPoint(380, 60), 1.0f);
    ASSERT_TRUE(a && b);
    DrawLink(a, 0, b, 0);
    m_Log.Take();
    const int nSteps = H().m_pUnRedo->StepCount();
    const auto before = Links();

    {
        SCOPED_TRACE("ASIO input straight to the ASIO output");
        DrawLink(In(), 0, Out(), 0);
        EXPECT_EQ(before, Links());
        EXPECT_EQ(Calls(), m_Log.Take());
        EXPECT_EQ(nSteps, H().m_pUnRedo->StepCount());
    }
    {
        SCOPED_TRACE("a loop");
        DrawLink(b, 0, a, 0);
        EXPECT_EQ(before, Links());
        EXPECT_EQ(Calls(), m_Log.Take()) << "no stop and no start";
        EXPECT_EQ(nSteps, H().m_pUnRedo->StepCount()) << "no undo record";
    }
    {
        SCOPED_TRACE("MaxDrawLineNum 0");
        CSettingConfig::m_ConfigData.m_MaxDrawLineNum = 0;
        DrawLink(In(), 0, a, 1);
        CSettingConfig::m_ConfigData.m_MaxDrawLineNum = 1;
        EXPECT_EQ(before, Links());
        EXPECT_EQ(kEditBracket, m_Log.Take()) << "processing still resumes";
        EXPECT_EQ(nSteps, H().m_pUnRedo->StepCount());
    }
    {
        SCOPED_TRACE("replacing an input's link");
        DrawLink(In(), 0, b, 0);
        EXPECT_EQ((std::vector<std::vector<int>>{{20000, 0, b->m_nPlugInID, 0}}), Links());
        EXPECT_EQ(kEditBracket, m_Log.Take());
        ASSERT_EQ(nSteps + 1, H().m_pUnRedo->StepCount()) << "one step";
        const auto step = H().m_pUnRedo->CurrentStep();
        ASSERT_EQ(2u, step.size()) << "of two records";
        EXPECT_EQ(OP_DELETE, step[0]->m_op);
        EXPECT_EQ(OP_ADD, step[1]->m_op);
        ExpectLinksMirrored();
    }
}

// The line page may change "MaxDrawLineNum" at any time: the link count follows the setting and
// the keys at every move of the drag, and the drop makes as many links as the last move said; a
// change after the last move (of the setting or of a key at the release) changes nothing.
TEST_F(SoftCanvasTest, TheLinkCountIsTheSettingOfTheLastMove)
{
    CSmpEffect* gain = DragInGain(CPoint(280, 120), 1.0f);
    ASSERT_NE(nullptr, gain);
    const int g = gain->m_nPlugInID;
    struct Case
    {
        const char* what;
        int settingWhileDragging;
        int settingAtRelease;
        UINT vkAtRelease;
        std::vector<std::vector<int>> links;
    };
    const Case cases[] = {
        {"the setting changed during the drag", 1, 1, 0, {{20000, 0, g, 0}}},
        {"the setting changed after the last move", 2, 1, 0, {{20000, 0, g, 0}, {20000, 1, g, 1}}},
        {"Shift pressed after the last move", 2, 2, VK_SHIFT, {{20000, 0, g, 0}, {20000, 1, g, 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CSettingConfig::m_ConfigData.m_MaxDrawLineNum = 2;
        ASSERT_TRUE(Mouse().MoveToCanvas(OutPort(*In(), 0)) && Mouse().LeftDown());
        CSettingConfig::m_ConfigData.m_MaxDrawLineNum = c.settingWhileDragging;
        ASSERT_TRUE(Mouse().DragToCanvas(InPort(*gain, 0)));
        CSettingConfig::m_ConfigData.m_MaxDrawLineNum = c.settingAtRelease;
        if (c.vkAtRelease != 0)
            CRealMouse::WithKey(c.vkAtRelease, [&] { ASSERT_TRUE(Mouse().LeftUp()); });
        else
            ASSERT_TRUE(Mouse().LeftUp());
        EXPECT_EQ(c.links, Links());
        ExpectLinksMirrored();
        H().Undo();
        ASSERT_TRUE(Links().empty());
    }
    CSettingConfig::m_ConfigData.m_MaxDrawLineNum = 2;
    DrawLink(gain, 0, Out(), 0);
    EXPECT_EQ((std::vector<std::vector<int>>{{g, 0, 20001, 0}, {g, 1, 20001, 1}}), Links());
    RenderView(H().m_View, L"Calvex-line-count");
}

// Two slow plug-ins in the chain, 100 ms a block each: every link change waits for the block in
// progress (well within the engine's 500 ms), runs while none does, and processing resumes.
TEST_F(SoftCanvasTest, LinkChangesWaitForTheBlockInProgress)
{
    CSmpEffect* first = DragIn(BinPath("QxTestSlow.dll"), CPoint(220, 60));
    CSmpEffect* second = DragIn(BinPath("QxTestSlow.dll"), CPoint(400, 200));
    ASSERT_TRUE(first && second);
    m_Log.Take();
    DrawLink(In(), 0, first, 0);
    DrawLink(first, 0, second, 0);
    DrawLink(second, 0, Out(), 0);
    EXPECT_EQ((Calls{"stop", "start(1)", "stop", "start(1)", "stop", "start(1)"}), m_Log.Take());
    ASSERT_EQ(6u, Links().size());
    auto blocks = (QxTestSlow_GetBlockCountProc)(void*)GetProcAddress(GetModuleHandleW(L"QxTestSlow.dll"),
                                                                      "QxTestSlow_GetBlockCount");
    ASSERT_NE(nullptr, blocks);
    ASSERT_TRUE(WaitFor([&] { return blocks(second->m_pEffect) > 2; }, 20000)) << "the chain runs";

    // A drop while blocks run: the change waits for the block in progress and the audio goes on
    // through the new links.
    const int nBefore = blocks(second->m_pEffect);
    DrawLink(In(), 0, second, 0, VK_SHIFT);
    EXPECT_EQ(kEditBracket, m_Log.Take());
    EXPECT_EQ(6u, Links().size()) << "the input's link was replaced";
    ExpectLinksMirrored();
    EXPECT_TRUE(WaitFor([&] { return blocks(second->m_pEffect) > nBefore + 2; }, 20000)) << "processing resumed";
}

// A right click during the insert takes the loaded plug-in out again with processing halted; the
// release places nothing. A display name keeps at most 63 bytes; a path too long for the engine
// is not loaded at all.
TEST_F(SoftCanvasTest, InsertCancelNamesAndLongPaths)
{
    const int nBefore = Graph().GetCount();
    ASSERT_TRUE(PressAndDragIn(BinPath("QxTestGain.dll"), CPoint(300, 100)));
    ASSERT_EQ(nBefore + 1, Graph().GetCount()) << "loaded at the first move";
    ASSERT_TRUE(Mouse().RightDown());
    ASSERT_TRUE(Mouse().RightUp());
    EXPECT_EQ(nBefore, Graph().GetCount());
    ASSERT_TRUE(Mouse().LeftUp());
    EXPECT_EQ(nBefore, Graph().GetCount());
    EXPECT_EQ((Calls{"stop", "start(0)", "stop", "start(1)"}), m_Log.Take());
    EXPECT_EQ(0, H().m_pUnRedo->StepCount());

    const std::wstring longName(100, L'n');
    CSmpEffect* named = DragIn(BinPath("QxTestGain.dll"), CPoint(300, 100), longName.c_str());
    ASSERT_NE(nullptr, named);
    EXPECT_EQ(std::string(63, 'n'), std::string(named->m_szName));
    m_Log.Take();

    const std::string longPath = BinPath("") + std::string(260, 'p') + ".dll";
    EXPECT_EQ(nullptr, DragIn(longPath, CPoint(300, 260)));
    EXPECT_EQ(Calls(), m_Log.Take()) << "no load was tried";
}

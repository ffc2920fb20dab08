// The engine facade against the simulated QX47 ASIO driver: the two engines, the driver's load,
// the ASIO nodes, streaming and processing with their notifications, plug-in loads bracketed by
// stop and start, the driver reset, and the mended failure paths.
#include <gtest/gtest.h>
#include <Sonafer.h>
#include <QxTestGain.h>
#include "support/RecorderLibrary.h"
#include "support/RecordingNotify.h"
#include "support/SimAsio.h"
#include "support/TestGraphHost.h"
#include "testsupport/WaitFor.h"
#include <string>
#include <vector>

using Calls = std::vector<std::string>;

namespace
{
char g_szDriver[] = "QX47 ASIO Driver";
const std::string kLoading = "DriverLoading(QX47 ASIO Driver,0)";

int Height(const CSmpEffect* p) { return p->m_rcBox.bottom - p->m_rcBox.top; }
int Width(const CSmpEffect* p) { return p->m_rcBox.right - p->m_rcBox.left; }

// Counts instead of looking up, so a node entered twice shows as 2. Each entry is followed to read
// its ID, so the list must hold no null.
int CountID(CPlugInList* pList, int nID)
{
    int n = 0;
    for (int i = 0; i < pList->GetCount(); ++i)
        n += pList->GetAt(i)->m_nPlugInID == nID;
    return n;
}

// Link index -> channel of an ASIO node's link-to-channel list, in list order.
template <class LIST>
std::vector<std::pair<int, int>> Channels(LIST& list)
{
    // Plain pairs let a test compare a whole list, order included, in one EXPECT_EQ. The template
    // serves the input and the output list alike, as both have entries with nLinkIndex and
    // nAsioChannel.
    std::vector<std::pair<int, int>> entries;
    for (INT_PTR i = 0; i < list.GetCount(); ++i)
        entries.emplace_back(list[i].nLinkIndex, list[i].nAsioChannel);
    return entries;
}

// The list expected after a reset: one entry for each of a node's 16 pins, whatever the driver
// offers, with -1 where no channel stands behind the pin. Identity(2) gives (0,0), (1,1), (2,-1)
// and so on to (15,-1).
std::vector<std::pair<int, int>> Identity(int nChannels)
{
    std::vector<std::pair<int, int>> entries;
    for (int k = 0; k < 16; ++k)
        entries.emplace_back(k, k < nChannels ? k : -1);
    return entries;
}

class Engine : public ::testing::Test
{
protected:
    // The second argument, 0, makes the engine that hosts ASIO. One recorder takes both kinds of
    // notification, so Take() returns them as a single sequence and tests can check the order
    // between them.
    Engine() : m_engine(nullptr, 0)
    {
        m_engine.SetAsioNotifyObj(&m_notify);
        m_engine.SetVstHostNotifyObj(&m_notify);
    }
    // The defaults ask for no particular sample rate and let the load place the nodes and check
    // their channel lists; bKeepGraph 1 leaves both alone and refreshes the names.
    bool Load(float fRate = 0.0f, int bKeepGraph = 0)
    {
        return m_engine.LoadAsioDriver(g_szDriver, fRate, bKeepGraph) == 1;
    }
    // Streaming has to run before processing, since StartEffect does nothing on a driver that is
    // not streaming. The closing Take() drops the start-up notifications, so a test's next Take()
    // begins with its own actions. A failed ASSERT here leaves this helper but not the test that
    // called it.
    void StartAll()
    {
        ASSERT_TRUE(Load());
        m_engine.StartAsio();
        m_engine.StartEffect(1);
        ASSERT_EQ(m_engine.IsAsioStarted(), 1);
        ASSERT_EQ(m_engine.IsEffectStop(), 0);
        m_notify.Take();
    }
    CSmpEffect* Node(int nID) { return m_engine.m_pPlugInList->GetPlugInByID(nID); }

    // Members are destroyed in reverse order, so the engine goes first and the simulated driver
    // and the recorder are still there while it shuts down. Keep m_engine last.
    CSimDriver m_sim;
    CRecordingNotify m_notify;
    SonaferDealEntry m_engine;
};

// An engine whose ASIO nodes cannot be made (as when memory runs out).
class CFailingEngine : public SonaferDealEntry
{
public:
    explicit CFailingEngine(int nFailID) : SonaferDealEntry(nullptr, 0), m_nFailID(nFailID) {}
    // Fails for one chosen ID and hands the other to the real engine, so a test can break either
    // half of the pair: with 20001 the input node 20000 is still made.
    CSmpEffect* CreateAsioNode(int nID) override
    {
        return nID == m_nFailID ? nullptr : SonaferDealEntry::CreateAsioNode(nID);
    }
    int m_nFailID;
};
}

// Both engines live at once on purpose: the host pointers in CVSTHost are static, and each engine
// must fill its own slot without replacing the other's.
TEST(TwoEngines, EngineZeroHostsAsioAndTheKxEngineDoesNot)
{
    CSimDriver sim;
    SonaferDealEntry vst(nullptr, 0);
    SonaferDealEntry kx(nullptr, 1);
    ASSERT_NE(vst.m_pAsioManage, nullptr);
    EXPECT_NE(vst.m_pAsioManage->m_pAsioHost, nullptr);
    // The ASIO side and the engine must share one work thread; with two, starting processing on
    // one would not reach the blocks that arrive at the other.
    EXPECT_EQ(vst.m_pAsioManage->m_pWorkThread, vst.m_pWorkThread);
    EXPECT_NE(vst.m_pWorkThread, nullptr);
    EXPECT_NE(vst.m_pChnnManager, nullptr);
    EXPECT_EQ(vst.m_pPlugInList, vst.m_HostPair.m_pSmpHost->GetPlugInList());
    EXPECT_EQ(CVSTHost::m_pgHost, vst.m_HostPair.m_pSmpHost);
    EXPECT_EQ(CVSTHost::m_pgHardHost, kx.m_HostPair.m_pSmpHost);
    EXPECT_EQ(vst.m_HostPair.m_pCheckHost->GetKind(), 0);
    EXPECT_EQ(kx.m_HostPair.m_pCheckHost->GetKind(), 1);
    EXPECT_EQ(vst.IsEffectStop(), 1) << "processing starts stopped";

    EXPECT_EQ(kx.m_pAsioManage, nullptr);
    EXPECT_EQ(kx.m_pWorkThread, nullptr);
    EXPECT_EQ(kx.m_pChnnManager, nullptr);
    // From here on the ASIO calls meet an engine whose ASIO manager and work thread are null. Each
    // has to notice that and return its "nothing there" answer instead of following the pointer.
    EXPECT_EQ(kx.LoadAsioDriver(g_szDriver, 0.0f, 0), 0);
    kx.StartAsio();
    kx.StartEffect(1);
    EXPECT_EQ(kx.IsAsioLoaded(), 0);
    EXPECT_EQ(kx.IsAsioStarted(), 0);
    EXPECT_EQ(kx.IsEffectStop(), 1);
    EXPECT_EQ(kx.ResetASIO(), 0);
    EXPECT_EQ(kx.UnloadAsioDriver(), 0);
    // No driver reports -5 channels, so finding it again proves the call wrote nothing; starting
    // from 0 could not tell that from a written 0.
    long lIn = -5, lOut = -5;
    kx.GetAsioChannels(lIn, lOut);
    EXPECT_EQ(lIn, -5) << "an engine without ASIO leaves the arguments alone";
    char szName[32] = "x";
    EXPECT_FALSE(kx.GetCurrentDriverName(szName));
    EXPECT_EQ(kx.GetDriverNames(nullptr, 4), 0);
}

TEST_F(Engine, LoadingTheDriverBuildsBothAsioNodes)
{
    // An origin other than zero, with different x and y, makes a forgotten or swapped offset show
    // in the node positions below.
    m_notify.m_nOriginX = 10;
    m_notify.m_nOriginY = 20;
    ASSERT_TRUE(Load());
    EXPECT_EQ(m_notify.Take(), (Calls{kLoading, "GetViewOrigin", "DriverLoaded"}));

    CSmpEffect* pIn = Node(20000);
    CSmpEffect* pOut = Node(20001);
    ASSERT_NE(pIn, nullptr);
    ASSERT_NE(pOut, nullptr);
    EXPECT_EQ(m_engine.m_pInputNode, pIn);
    EXPECT_EQ(m_engine.m_pOutputNode, pOut);
    EXPECT_EQ(m_engine.m_pPlugInList->GetCount(), 2);
    EXPECT_EQ(pIn->m_nPortKind, 0);
    EXPECT_EQ(pOut->m_nPortKind, 2);
    EXPECT_EQ(pIn->m_OutputPins.GetCount(), 16);
    EXPECT_EQ(pIn->m_InputPins.GetCount(), 0);
    EXPECT_EQ(pOut->m_InputPins.GetCount(), 16);
    // No view window: a 600 x 500 frame from the canvas origin.
    EXPECT_EQ(pIn->m_x, 10 + 50);
    EXPECT_EQ(pIn->m_y, (500 - Height(pIn)) / 2 + 20);
    // The right margin is taken from the frame's far edge: 10 + 600 - 50 leaves 560 for the box's
    // right side, so a box 126 wide starts at 434.
    EXPECT_EQ(pOut->m_x, 10 + 600 - Width(pOut) - 50);
    EXPECT_EQ(pOut->m_y, (500 - Height(pOut)) / 2 + 20);

    // The driver has two channels each way but the nodes keep 16 pins, so links 0 and 1 map to
    // channels and the other fourteen hold -1.
    EXPECT_EQ(Channels(pIn->m_InLinkAsioList), Identity(2));
    EXPECT_EQ(Channels(pOut->m_OutLinkAsioList), Identity(2));
    EXPECT_STREQ(pIn->m_szName, "QX47 ASIO Driver");
    EXPECT_STREQ(pOut->m_szName, "QX47 ASIO Driver");
    ASSERT_EQ(pIn->m_InAsioChaNameList.GetCount(), 2);
    ASSERT_EQ(pOut->m_OutAsioChaNameList.GetCount(), 2);
    EXPECT_STRNE(pIn->m_InAsioChaNameList[1].szName, "");
    // The pin's label has to be the driver's channel name. The check before it rules out that both
    // are merely empty.
    EXPECT_STREQ(pIn->m_OutputPins[1].szRegName, pIn->m_InAsioChaNameList[1].szName);
    EXPECT_STREQ(pOut->m_InputPins[0].szRegName, pOut->m_OutAsioChaNameList[0].szName);

    char szName[32] = {};
    EXPECT_TRUE(m_engine.GetCurrentDriverName(szName));
    EXPECT_STREQ(szName, "QX47 ASIO Driver");
    GUID clsid = {}, byName = {};
    EXPECT_TRUE(m_engine.GetCurrentDriverCLSID(&clsid));
    EXPECT_TRUE(IsEqualGUID(clsid, qx47sim::kSimAsioClsid));
    EXPECT_TRUE(m_engine.GetCLSIDByName("QX47 ASIO Driver", &byName));
    EXPECT_TRUE(IsEqualGUID(byName, clsid));
    // The wanted name here is just the beginning of the installed one, so the lookup must compare
    // whole names.
    EXPECT_FALSE(m_engine.GetCLSIDByName("QX47 ASIO", &byName));
    long lIn = 0, lOut = 0;
    m_engine.GetAsioChannels(lIn, lOut);
    EXPECT_EQ(lIn, 2);
    EXPECT_EQ(lOut, 2);
    EXPECT_EQ(m_engine.GetBufferSize(), 256);
    EXPECT_EQ(m_engine.GetSampleRate(), 48000);
    // The driver's rate and buffer size must also reach the plug-in host, which keeps its own
    // copies in m_fSampleRate and m_lBlockSize.
    EXPECT_EQ(m_engine.m_HostPair.m_pSmpHost->m_fSampleRate, 48000.0f);
    EXPECT_EQ(m_engine.m_HostPair.m_pSmpHost->m_lBlockSize, 256);
}

TEST_F(Engine, TheViewWindowFramesTheNodes)
{
    HWND hView = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 800, 400, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hView, nullptr);
    // The client area is measured instead of assumed, as the expected positions are worked out
    // from it. At 800 wide, an output box of 126 starts at 800 - 126 - 50 = 624.
    RECT client;
    GetClientRect(hView, &client);
    m_engine.SetViewHWND(hView);
    ASSERT_TRUE(Load());
    CSmpEffect* pIn = Node(20000);
    CSmpEffect* pOut = Node(20001);
    EXPECT_EQ(pIn->m_x, client.left + 50);
    EXPECT_EQ(pOut->m_x, client.right - Width(pOut) - 50);
    EXPECT_EQ(pOut->m_y, (client.bottom - client.top - Height(pOut)) / 2);
    // The box is as wide as the editor draws it with the driver's name (7 per byte beyond 8, plus
    // 14): the output node's right edge keeps its margin from the view's.
    EXPECT_EQ(Width(pOut), 7 * 16 + 14) << "placed by its width before it was named";
    EXPECT_EQ(pOut->m_x + Width(pOut), client.right - 50);
    DestroyWindow(hView);
}

TEST_F(Engine, AnotherDriverNameResetsTheChannelListsAndTheSameNameKeepsThem)
{
    ASSERT_TRUE(Load());
    CSmpEffect* pIn = Node(20000);
    m_engine.AddOneLine(pIn, 0, Node(20001), 0);
    // The simulated driver now offers four inputs, while its outputs stay at two. The engine takes
    // this up at the next load, so the two nodes then expect different lists.
    m_sim.Set(qx47sim::kValInputs, 4);
    m_notify.Take();

    // Reloading unloads first, which names the nodes "ASIO": the lists start again.
    pIn->m_InLinkAsioList[0].nAsioChannel = 1;
    ASSERT_TRUE(Load());
    EXPECT_EQ(m_notify.Take(), (Calls{"DriverUnloaded", kLoading, "GetViewOrigin", "DriverLoaded"}))
        << "the running driver is unloaded before the next one is announced";
    EXPECT_EQ(Node(20000), pIn) << "the nodes are found, not made again";
    EXPECT_EQ(m_engine.m_pPlugInList->GetCount(), 2);
    EXPECT_EQ(Channels(pIn->m_InLinkAsioList), Identity(4));
    EXPECT_EQ(Channels(Node(20001)->m_OutLinkAsioList), Identity(2));
    EXPECT_EQ(pIn->m_InAsioChaNameList.GetCount(), 4) << "names follow the driver";
    EXPECT_EQ(pIn->m_ChannelList.GetCount(), 1) << "links stay";

    // Nodes that carry the driver's name (as a project restores them) keep their lists.
    ASSERT_EQ(m_engine.UnloadAsioDriver(), 1);
    EXPECT_STREQ(pIn->m_szName, "ASIO");
    // A load compares the node's name with the driver's to decide whether the channel list still
    // fits. Writing the driver's name back after the unload makes it match, so the 1 set below,
    // which a reset would turn into 0, must survive.
    strcpy(pIn->m_szName, "QX47 ASIO Driver");
    pIn->m_InLinkAsioList[0].nAsioChannel = 1;
    ASSERT_TRUE(Load());
    EXPECT_EQ(pIn->m_InLinkAsioList[0].nAsioChannel, 1);

    // Keeping the graph refreshes names only.
    pIn->m_x = 333;
    // The name differs from the driver's, which in an ordinary load would reset the lists. The
    // position 333, the channel 1 and the link all surviving shows that bKeepGraph takes
    // precedence over that comparison.
    strcpy(pIn->m_szName, "Other Driver");
    ASSERT_TRUE(Load(0.0f, 1));
    EXPECT_STREQ(pIn->m_szName, "QX47 ASIO Driver");
    EXPECT_EQ(pIn->m_x, 333);
    EXPECT_EQ(pIn->m_InLinkAsioList[0].nAsioChannel, 1);
    EXPECT_EQ(pIn->m_ChannelList.GetCount(), 1);
}

TEST_F(Engine, ARefusedSampleRateLeavesTheDriversRate)
{
    // A rate of 0 asks for nothing, 44100 is accepted and 22050 is refused. The last case follows
    // 44100 yet expects 48000, so each load must start from the driver's own rate and not carry
    // over the one set before.
    const struct { float asked; int rate; } cases[] = {{0.0f, 48000}, {44100.0f, 44100}, {22050.0f, 48000}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(Load(c.asked));
        EXPECT_EQ(m_engine.GetSampleRate(), c.rate) << c.asked;
        EXPECT_EQ(m_engine.m_HostPair.m_pSmpHost->m_fSampleRate, (float)c.rate) << c.asked;
    }
}

TEST_F(Engine, ACancelledOrFailedLoadLeavesNoDriverAndTheLinks)
{
    ASSERT_TRUE(Load());
    m_engine.AddOneLine(Node(20000), 1, Node(20001), 1);
    // The program answers the loading notification with 0, which cancels the load. The old driver
    // is unloaded before the question is asked, so a cancel leaves no driver at all instead of the
    // previous one.
    m_notify.m_nLoadingAnswer = 0;
    m_notify.Take();
    EXPECT_FALSE(Load());
    EXPECT_EQ(m_notify.Take(), (Calls{"DriverUnloaded", kLoading}));
    EXPECT_EQ(m_engine.IsAsioLoaded(), 0);

    m_notify.m_nLoadingAnswer = 1;
    // This time the program agrees and the driver itself fails to initialise. No "DriverUnloaded"
    // is expected, because the cancelled load already left nothing to unload.
    m_sim.Set(qx47sim::kValRefuseInit, 1);
    EXPECT_FALSE(Load());
    EXPECT_EQ(m_notify.Take(), (Calls{kLoading}));
    // Both nodes outlive the failed load with their link, so a later driver finds the graph as it
    // was. Their name falls back to "ASIO" and their channel names are emptied, as these belonged
    // to the driver.
    for (int nID : {20000, 20001})
    {
        EXPECT_STREQ(Node(nID)->m_szName, "ASIO");
        EXPECT_EQ(Node(nID)->m_ChannelList.GetCount(), 1);
    }
    EXPECT_EQ(Node(20000)->m_InAsioChaNameList.GetCount(), 0);
    EXPECT_EQ(Node(20001)->m_OutAsioChaNameList.GetCount(), 0);
    EXPECT_EQ(m_engine.GetSampleRate(), 0);
    EXPECT_EQ(m_engine.GetBufferSize(), 0);
    EXPECT_FALSE(m_engine.Strovane());
}

TEST_F(Engine, StreamingAndProcessingSwitchInOrderAndTellTheProgram)
{
    // A message-only window is never shown but still receives posted messages, which is enough to
    // catch the engine's notice.
    HWND hNotify = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    m_engine.OnSettingASIO(hNotify);
    ASSERT_TRUE(Load());
    // The driver is loaded but not streaming, so this start must be turned down and leave
    // processing stopped.
    m_engine.StartEffect(1);
    EXPECT_EQ(m_engine.IsEffectStop(), 1) << "no processing without streaming";
    m_notify.Take();

    m_engine.StartAsio();
    EXPECT_EQ(m_engine.IsAsioStarted(), 1);
    EXPECT_EQ(m_engine.m_pAsioManage->m_bStarted, 1);
    MSG msg = {};
    // PeekMessageW does not wait, so the message must already be in this thread's queue when
    // StartAsio returns. The filter from WM_COMMAND to WM_COMMAND skips anything else posted to
    // the window.
    ASSERT_TRUE(PeekMessageW(&msg, hNotify, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, (WPARAM)CSpecAsioHost::ID_ASIO_MESSAGE);
    m_engine.StartEffect(1);
    EXPECT_EQ(m_engine.IsEffectStop(), 0);
    m_engine.StopEffect();
    EXPECT_EQ(m_engine.IsEffectStop(), 1);
    m_engine.StopAsio();
    EXPECT_EQ(m_engine.IsAsioStarted(), 0);
    EXPECT_EQ(m_engine.m_pAsioManage->m_bStarted, 0);
    EXPECT_EQ(m_engine.IsAsioLoaded(), 1);
    // The refused StartEffect further up was cleared away by Take(), so this is one clean round:
    // processing starts after streaming and stops before it.
    EXPECT_EQ(m_notify.Take(), (Calls{"AsioStarted", "EffectStarted", "EffectStopping", "AsioStopping"}));
    EXPECT_EQ(m_engine.UnloadAsioDriver(), 1);
    // With the driver gone there is nothing to unload, and the call says so with 0 instead of
    // repeating the work.
    EXPECT_EQ(m_engine.UnloadAsioDriver(), 0);
    DestroyWindow(hNotify);
}

TEST_F(Engine, PluginLoadsStopProcessingOnlyWhileItRunsOnEngineZero)
{
    const std::string gain = BinPath("QxTestGain.dll");
    StartAll();
    CSmpEffect* pNode = m_engine.LoadPlugin(gain.c_str());
    ASSERT_NE(pNode, nullptr);
    EXPECT_EQ(pNode->m_nUniqueID, QX_TEST_GAIN_UNIQUE_ID);
    // The new node is announced between stop and start, so the program can take it in while no
    // block is being processed.
    EXPECT_EQ(m_notify.Take(), (Calls{"EffectStopping", "EffectLoaded", "EffectStarted"}));
    EXPECT_EQ(m_notify.m_Loaded.back(), pNode);
    EXPECT_EQ(m_engine.IsEffectStop(), 0);
    // A load that fails must still start processing again; otherwise a wrong file name would
    // silence a running graph.
    EXPECT_EQ(m_engine.LoadPlugin("missing.dll"), nullptr);
    EXPECT_EQ(m_notify.Take(), (Calls{"EffectStopping", "EffectStarted"}));

    m_engine.StopEffect();
    m_notify.Take();
    ASSERT_NE(m_engine.LoadPlugin(gain.c_str()), nullptr);
    EXPECT_EQ(m_notify.Take(), (Calls{"EffectLoaded"}));
    EXPECT_EQ(m_engine.IsEffectStop(), 1) << "processing that was off stays off";

    SonaferDealEntry kx(nullptr, 1);
    CRecordingNotify kxNotify;
    kx.SetAsioNotifyObj(&kxNotify);
    kx.LoadPlugin(gain.c_str());
    EXPECT_EQ(kxNotify.Take(), Calls{}) << "the KX engine loads directly";

    CEffect* pChecked = nullptr;
    // A test load returns a bare CEffect that belongs to the caller, hence the delete below; the
    // engine's node list never takes it in.
    ASSERT_EQ(m_engine.LoadPluginUseInCheck(gain.c_str(), &pChecked, 0), 1);
    ASSERT_NE(pChecked, nullptr);
    EXPECT_EQ(pChecked->m_nUniqueID, QX_TEST_GAIN_UNIQUE_ID);
    delete pChecked;
    EXPECT_EQ(m_engine.LoadPluginUseInCheck("missing.dll", &pChecked, 0), 0);
    // Four is the two ASIO nodes plus the two successful LoadPlugin calls. The failed load and
    // both test loads add nothing.
    EXPECT_EQ(m_engine.m_pPlugInList->GetCount(), 4) << "test loads stay out of the graph";
}

// The engine's test load of a plug-in file (mode 0: the rack's plug-in panes and scans) answers
// the plug-in's entry function as the host loading it: a plug-in that asks for the host's version
// there gets it, so one that refuses a host answering 0 can be listed. Once loaded, the plug-in is
// known to no host and is answered 0.
TEST_F(Engine, ATestLoadAnswersThePluginsEntryFunction)
{
    CRecorderLibrary recorder;
    const auto addHostCall = recorder.Proc<QxTestRecorder_AddHostCallProc>("AddHostCall");
    // Both calls are planned before the engine loads the plug-in, since the first has to happen
    // inside its entry function. The second waits for the vendor version request that the test
    // sends after the load.
    ASSERT_EQ(addHostCall(QXREC_AT_ENTRY_NULL, audioMasterVersion, 0, 0, nullptr, 0.0f), 1);
    ASSERT_EQ(addHostCall(effGetVendorVersion, audioMasterVersion, 0, 0, nullptr, 0.0f), 1);
    CEffect* pChecked = nullptr;
    ASSERT_EQ(m_engine.LoadPluginUseInCheck(BinPath("QxTestRecorder.dll").c_str(), &pChecked, 0), 1);
    ASSERT_NE(pChecked, nullptr);
    pChecked->EffGetVendorVersion();
    std::vector<intptr_t> answers;
    // The recorder logs other kinds of entries too, so just the host calls are picked out, in the
    // order they were made.
    for (const QxRecorderEntry& e : recorder.Log())
        if (e.kind == QXREC_HOSTCALL)
            answers.push_back(e.result);
    EXPECT_EQ(answers, (std::vector<intptr_t>{2400, 0})) << "in the entry, then once loaded";
    delete pChecked;
}

TEST_F(Engine, ResetRestoresStreamingAndProcessing)
{
    StartAll();
    m_engine.AddOneLine(Node(20000), 0, Node(20001), 0);
    EXPECT_EQ(m_engine.ResetASIO(), 1);
    // Shutting down runs from processing to streaming to the driver, and coming back runs the
    // other way. "GetViewOrigin" is absent because the graph is kept and no node needs placing.
    EXPECT_EQ(m_notify.Take(), (Calls{"EffectStopping", "AsioStopping", "DriverUnloaded", kLoading, "DriverLoaded",
                                      "AsioStarted", "EffectStarted"}));
    EXPECT_EQ(m_engine.IsAsioStarted(), 1);
    EXPECT_EQ(m_engine.IsEffectStop(), 0);
    EXPECT_EQ(Node(20000)->m_ChannelList.GetCount(), 1) << "the graph is kept";

    m_engine.StopEffect();
    // A driver whose own name is not its list name is still found again.
    strcpy(m_engine.m_pAsioManage->m_pAsioHost->m_DriverInfo.name, "QX47 ASIO (x64)");
    EXPECT_EQ(m_engine.ResetASIO(), 1);
    char szName[32];
    m_engine.GetCurrentDriverName(szName);
    EXPECT_STREQ(szName, "QX47 ASIO Driver");
    EXPECT_EQ(m_engine.IsAsioStarted(), 1);
    EXPECT_EQ(m_engine.IsEffectStop(), 1) << "processing that was off stays off";

    // A reset brings back the state it found: with streaming off beforehand, the driver is loaded
    // again but not started.
    m_engine.StopAsio();
    EXPECT_EQ(m_engine.ResetASIO(), 1);
    EXPECT_EQ(m_engine.IsAsioStarted(), 0);
    EXPECT_EQ(m_engine.IsAsioLoaded(), 1);

    // The reset gives up the old driver before the new one refuses to initialise, so it ends with
    // none loaded. A second reset from that state must also answer 0.
    m_sim.Set(qx47sim::kValRefuseInit, 1);
    EXPECT_EQ(m_engine.ResetASIO(), 0);
    EXPECT_EQ(m_engine.IsAsioLoaded(), 0);
    EXPECT_EQ(m_engine.ResetASIO(), 0);
}

// Processing switched off while the driver is not streaming stays off when streaming starts
// again: the plug-ins see no block until StartEffect.
TEST_F(Engine, StopEffectWithoutStreamingHoldsWhenStreamingStartsAgain)
{
    CRecorderLibrary recorder;
    // Reads the recorder's running count of replacing calls, which tells whether blocks reach the
    // plug-in at all.
    const auto processed = [&] {
        return recorder.Proc<QxTestRecorder_GetProcessCountProc>("GetProcessCount")(QXREC_PROCESS_REPLACING);
    };
    StartAll();
    CSmpEffect* pRec = m_engine.LoadPlugin(BinPath("QxTestRecorder.dll").c_str());
    ASSERT_NE(pRec, nullptr);
    m_engine.AddOneLine(Node(20000), 0, pRec, 0);
    m_engine.AddOneLine(pRec, 0, Node(20001), 0);
    // LoadPlugin already restarted processing before the two lines were drawn, so it is started
    // once more to run the graph with the recorder linked in.
    m_engine.StartEffect(1);
    ASSERT_TRUE(WaitFor([&] { return processed() > 0; }, 30000)) << "the graph runs";

    m_engine.StopAsio();
    ASSERT_EQ(m_engine.IsAsioStarted(), 0);
    // Stopping must work and answer 1 although no block is arriving; the switch has to be
    // remembered for the next time streaming starts.
    EXPECT_EQ(m_engine.StopEffect(), 1);
    EXPECT_EQ(m_engine.IsEffectStop(), 1);
    // Both counts are taken after streaming and processing have stopped, so they are fixed points
    // to measure from.
    const int nProcessed = processed();
    const int nBlocks = m_engine.m_pWorkThread->m_nBlockCount.load();
    m_engine.StartAsio();
    ASSERT_EQ(m_engine.IsAsioStarted(), 1);
    // Without this wait an unchanged plug-in count could simply mean that no block had come yet.
    // From a count of 100 it waits for at least 121, so many blocks have passed through the work
    // thread with processing off.
    ASSERT_TRUE(WaitFor([&] { return m_engine.m_pWorkThread->m_nBlockCount.load() > nBlocks + 20; }, 30000));
    EXPECT_EQ(m_engine.IsEffectStop(), 1);
    EXPECT_EQ(processed(), nProcessed) << "no block reached the plug-in";

    m_engine.StartEffect(1);
    EXPECT_TRUE(WaitFor([&] { return processed() > nProcessed; }, 30000)) << "until processing is started";
}

// A driver that refuses to stop goes on streaming into the engine, and the engine says so; once
// the driver is reloaded, streaming starts and stops again as asked.
TEST_F(Engine, ADriverThatRefusesToStopStreamsOnAndCanBeReloaded)
{
    m_sim.Set(qx47sim::kValRefuseStop, 1);
    StartAll();
    m_engine.StopEffect();
    m_engine.StopAsio();
    // The engine must report what the driver really does. Its started flag and the current host
    // both have to stay, since blocks still come in and need somewhere to go.
    EXPECT_EQ(m_engine.IsAsioStarted(), 1);
    EXPECT_EQ(m_engine.m_pAsioManage->m_bStarted, 1);
    EXPECT_EQ(CAsioHost::GetCurrentHost(), m_engine.m_pAsioManage->m_pAsioHost);
    m_notify.Take();
    // Streaming never ended, so this must not start the driver a second time or announce it; the
    // list below therefore holds no "AsioStarted".
    m_engine.StartAsio();
    m_engine.StartEffect(1);
    EXPECT_EQ(m_notify.Take(), (Calls{"EffectStarted"})) << "still streaming: nothing to start";
    EXPECT_EQ(m_engine.IsEffectStop(), 0);

    m_sim.Set(qx47sim::kValRefuseStop, 0);
    // The reset closes the driver, which ends the stuck streaming, and starts it again because it
    // was running before. From here stop and start must take effect as usual.
    EXPECT_EQ(m_engine.ResetASIO(), 1);
    EXPECT_EQ(m_engine.IsAsioStarted(), 1) << "after a reload too";
    m_engine.StopEffect();
    m_engine.StopAsio();
    EXPECT_EQ(m_engine.IsAsioStarted(), 0);
    m_engine.StartAsio();
    EXPECT_EQ(m_engine.IsAsioStarted(), 1);
}

// A driver that refused to stop leaves the started flag set; closing it then stops its streaming
// all the same. Streaming the driver loaded next must not hang on that flag: the engine would
// stay silent for the rest of the run, though every start reports nothing wrong.
TEST_F(Engine, AfterARefusedStopAndAClosedDriverTheNextDriverStreams)
{
    m_sim.Set(qx47sim::kValRefuseStop, 1);
    StartAll();
    m_engine.StopEffect();
    m_engine.StopAsio();
    ASSERT_EQ(m_engine.m_pAsioManage->m_bStarted, 1);
    m_sim.Set(qx47sim::kValRefuseStop, 0);
    ASSERT_EQ(m_engine.UnloadAsioDriver(), 1);
    // The driver is closed, so streaming counts as ended even though the stop before it was
    // refused. This is the state from which the next driver has to start.
    ASSERT_EQ(m_engine.IsAsioStarted(), 0);
    ASSERT_TRUE(Load());
    m_engine.StartAsio();
    EXPECT_EQ(m_engine.IsAsioStarted(), 1);
    m_engine.StartEffect(1);
    EXPECT_EQ(m_engine.IsEffectStop(), 0);
}

TEST_F(Engine, NodesWithoutADriverStandInTheListOnce)
{
    CSmpEffect *pIn = nullptr, *pOut = nullptr;
    // Both result pointers are required, so a null one makes the call answer 0.
    EXPECT_EQ(m_engine.BuildGraphWithoutASIO(nullptr, &pOut), 0);
    ASSERT_EQ(m_engine.BuildGraphWithoutASIO(&pIn, &pOut), 1);
    ASSERT_NE(pIn, nullptr);
    ASSERT_NE(pOut, nullptr);
    EXPECT_EQ(pIn->m_nPlugInID, 20000);
    EXPECT_EQ(pOut->m_nPlugInID, 20001);
    EXPECT_EQ(pIn->m_OutputPins.GetCount(), 16);
    EXPECT_EQ(pOut->m_InputPins.GetCount(), 16);
    // With no driver there are no channels, so all sixteen entries are present but hold -1.
    EXPECT_EQ(Channels(pIn->m_InLinkAsioList), Identity(0));
    EXPECT_EQ(Channels(pOut->m_OutLinkAsioList), Identity(0));

    CSmpEffect *pIn2 = nullptr, *pOut2 = nullptr;
    ASSERT_EQ(m_engine.BuildGraphWithoutASIO(&pIn2, &pOut2), 1);
    EXPECT_EQ(pIn2, pIn);
    EXPECT_EQ(m_engine.m_pPlugInList->GetCount(), 2);
    // The second call must find the nodes and their lists instead of filling them again, which
    // would have made 32 entries.
    EXPECT_EQ(pIn->m_InLinkAsioList.GetCount(), 16);

    // With a driver the nodes are the driver's.
    ASSERT_TRUE(Load());
    ASSERT_EQ(m_engine.BuildGraphWithoutASIO(&pIn2, &pOut2), 1);
    EXPECT_EQ(pIn2, pIn);
    EXPECT_STREQ(pIn2->m_szName, "QX47 ASIO Driver");
    EXPECT_EQ(m_engine.m_pPlugInList->GetCount(), 2);
}

TEST(EngineNodes, ANodeThatCannotBeMadeLeavesTheListAsItWas)
{
    CSimDriver sim;
    for (int nFailID : {20000, 20001})
    {
        CFailingEngine engine(nFailID);
        // A non-null marker that is never followed: finding null afterwards proves that the failed
        // call wrote to both results.
        CSmpEffect *pIn = (CSmpEffect*)1, *pOut = (CSmpEffect*)1;
        EXPECT_EQ(engine.BuildGraphWithoutASIO(&pIn, &pOut), 0);
        EXPECT_EQ(pIn, nullptr);
        EXPECT_EQ(pOut, nullptr);
        // When 20001 is the failing ID, the input node can be made before the failure shows. The
        // list must be empty even so, as half a pair is not to be left behind.
        EXPECT_EQ(engine.m_pPlugInList->GetCount(), 0) << nFailID;
        // Building for a driver makes the node it can and leaves the other out.
        ASSERT_EQ(engine.LoadAsioDriver(g_szDriver, 0.0f, 0), 1);
        EXPECT_EQ(CountID(engine.m_pPlugInList, nFailID), 0);
        EXPECT_EQ(engine.m_pPlugInList->GetCount(), 1);
    }
}

TEST_F(Engine, LinesAreStoredAndRemovedAtBothEnds)
{
    ASSERT_TRUE(Load());
    CSmpEffect* pIn = Node(20000);
    CSmpEffect* pOut = Node(20001);
    CSmpEffect* pGain = m_engine.LoadPlugin(BinPath("QxTestGain.dll").c_str());
    ASSERT_NE(pGain, nullptr);
    m_engine.AddOneLine(pIn, 0, pGain, 0);
    // The same line again must be dropped: the input node ends with two lines, not three.
    m_engine.AddOneLine(pIn, 0, pGain, 0);
    m_engine.AddOneLine(pIn, 1, pGain, 1);
    m_engine.AddOneLine(pGain, 0, pOut, 0);
    // A line with a missing end is ignored, which the output node's single line at the end of the
    // test confirms.
    m_engine.AddOneLine(nullptr, 0, pOut, 0);
    EXPECT_EQ(pIn->m_ChannelList.GetCount(), 2);
    EXPECT_EQ(pGain->m_ChannelList.GetCount(), 3);
    // Each end stores the line from its own side: a leading 0 marks an incoming line and 1 an
    // outgoing one, followed by the pins and the ID of the node at the other end. Index 1 shows
    // that lines keep the order they were added in.
    EXPECT_EQ(pGain->m_ChannelList.GetChannelIndex(SChannelAttr(0, 1, 20000, 1)), 1);

    // Removing a node's lines must also clear their far ends. The gain node drops from three lines
    // to one, and the line that remains is its own to the output node.
    m_engine.RemoveAllLines(pIn);
    EXPECT_EQ(pIn->m_ChannelList.GetCount(), 0);
    ASSERT_EQ(pGain->m_ChannelList.GetCount(), 1);
    EXPECT_EQ(pGain->m_ChannelList[0], SChannelAttr(1, 0, 20001, 0));
    EXPECT_EQ(pOut->m_ChannelList.GetCount(), 1);
}

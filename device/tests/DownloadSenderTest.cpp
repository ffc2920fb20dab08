// Downloads and the real-time sender against the card simulator, which keeps the DSP memory the
// records wrote: a compiled graph reaches the card whole, a burst of edits becomes one partial
// transfer, failures are told once and repaired by a full transfer, and neither the send-all of a
// connect nor an edit made during a transfer is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "DownloadFixture.h"

#include <dbt.h>
#include "EffectSender.h"
#include "KxFixture.h"
#include "Language.h"
#include "uitest/AnswerProbe.h"

namespace {

bool Has(const std::vector<WPARAM>& codes, WPARAM code) { return std::find(codes.begin(), codes.end(), code) != codes.end(); }

// A graph of the hardware editor for the DSP model: a source, a chain of three effects and a sink
// that writes the card's first output, compiled.
struct CompiledGraph {
    explicit CompiledGraph(int dspType) : g(dspType)
    {
        CSmpEffect* prev = g.Load(SimpleRecord(0, 2));
        for (int i = 0; i < 3; ++i) {
            CSmpEffect* fx = g.Load(SimpleRecord(2, 2));
            g.Link(prev, 0, fx, 0);
            g.Link(prev, 1, fx, 1);
            prev = fx;
        }
        RecordSpec sink = SimpleRecord(2, 0);
        sink.code = {{0, OpIo(dspType == 1 ? 8 : 41), OpReg(0), OpConst(1), OpConst(0)}};
        CSmpEffect* out = g.Load(sink);
        g.Link(prev, 0, out, 0);
        g.Link(prev, 1, out, 1);
        ok = g.adapter && g.adapter->Recompile(true, true) == 1;
    }
    KxGraph g;
    bool ok = false;
};

}  // namespace

class DownloadSenderTest : public DownloadTest {
protected:
    // Gives the manager the fixture's own context back before a borrowed one goes away.
    void Release()
    {
        WaitIdle();
        m_pManager->DisconnectDevice();
        m_pManager->Init(m_hView, &m_PlugIns, m_pContext, nullptr);
    }
    // Connects a card with the fixture's context holding a program, and waits for the whole
    // program to have gone at connect.
    int ConnectWithProgram(uint16_t protocolType, int registers, int triWords)
    {
        FillProgram(*m_pContext, registers, triWords, 2);
        const int card = Connect(protocolType, 3, m_pContext, &m_PlugIns);
        EXPECT_GE(card, 0);
        EXPECT_TRUE(WaitUntil([&] { return Memory(card).nFullHeaders > 0 && Sender().IsIdle(); }));
        ClearNotices();
        return card;
    }
    void Edit(int reg, int32_t value) { m_pContext->m_RegisterList[reg].value = value; }
};

// The whole compiled program reaches the card when it connects to a non-empty graph, and again
// when it is saved to the device; a DSP 501 card keeps its first 192 lines itself.
TEST_F(DownloadSenderTest, CompiledGraphReachesTheCardWholeOnBothDspTypes)
{
    struct Case {
        int dspType;
        uint16_t protocolType;
        uint8_t dspCode;
        uint16_t addressBit;
        int skip;
        bool quiet;
    };
    for (const Case& c : {Case{1, 11, 2, 0, 192, false}, Case{2, 14, 3, 0x2000, 0, true}}) {
        SCOPED_TRACE(testing::Message() << "DSP type " << c.dspType);
        ClearNotices();
        CompiledGraph graph(c.dspType);
        ASSERT_TRUE(graph.ok);
        const DspContext& program = graph.g.ctx;
        ASSERT_GT(program.m_RegisterList.GetCount(), 0);
        ASSERT_GT(program.m_TriWordList.GetCount(), c.skip);
        const int card = Connect(c.protocolType, c.dspCode, &graph.g.ctx, &graph.g.list);
        ASSERT_GE(card, 0);
        ASSERT_EQ(c.dspType, m_pManager->GetDspType());
        ASSERT_TRUE(WaitUntil([&] { return Memory(card).nFullHeaders > 0 && Sender().IsIdle(); }));

        SimDspMemory memory = Memory(card);
        ExpectCardHolds(memory, program, c.addressBit, c.skip);
        ASSERT_EQ(1u, memory.Headers.size()) << "one pass, one full send";
        const std::vector<uint8_t>& h = memory.Headers[0];
        const int lines = static_cast<int>(program.m_TriWordList.GetCount()) - c.skip;
        const int registers = static_cast<int>(program.m_RegisterList.GetCount());
        EXPECT_EQ(2, h[0]);
        EXPECT_EQ(3, BE16(h, 4)) << "operation code of the real-time sender";
        EXPECT_EQ((lines + 3) / 4, BE16(h, 6));
        EXPECT_EQ(8 * lines, h[8] << 16 | BE16(h, 9));
        EXPECT_EQ((registers + 3) / 4, BE16(h, 11));
        EXPECT_EQ(8 * registers, BE16(h, 13));
        EXPECT_EQ(0, h[15] | h[16]);

        // 1034: the effect windows are disabled first and enabled last; a busy notice with the
        // status text comes before a requested send-all except on the quiet QX47 card.
        const std::vector<ViewNotice> notices = Notices();
        const std::vector<WPARAM> codes = Codes();
        ASSERT_GE(notices.size(), 4u);
        EXPECT_EQ(static_cast<WPARAM>(DS_CONNECTED), codes.front());
        EXPECT_EQ(static_cast<WPARAM>(DS_ENABLE_UI), notices[1].code);
        EXPECT_EQ(1, notices[1].lParam);
        EXPECT_EQ(static_cast<WPARAM>(DS_ENABLE_UI), notices.back().code);
        EXPECT_EQ(0, notices.back().lParam);
        EXPECT_EQ(static_cast<WPARAM>(DS_BUSY_END), notices[notices.size() - 2].code);
        EXPECT_EQ(!c.quiet, Has(codes, DS_BUSY_BEGIN));
        auto text = std::find(codes.begin(), codes.end(), static_cast<WPARAM>(DS_STATUS_TEXT));
        EXPECT_EQ(!c.quiet, text != codes.end());
        if (text != codes.end()) {
            EXPECT_STREQ(Text(428), reinterpret_cast<const wchar_t*>(notices[text - codes.begin()].lParam));
        }
        auto progress = std::find(codes.rbegin(), codes.rend(), static_cast<WPARAM>(DS_PROGRESS));
        ASSERT_NE(codes.rend(), progress);
        EXPECT_EQ(100, notices[codes.rend() - progress - 1].lParam);
        for (const ViewNotice& n : notices)
            EXPECT_EQ(n.code != DS_CONNECTED, n.bFromOtherThread) << "code " << n.code;

        // Saving to the device: a download thread sends the whole program with operation code 4.
        std::vector<std::pair<int, int>> steps;
        auto progressFn = [](int total, int done, void* user) {
            static_cast<std::vector<std::pair<int, int>>*>(user)->emplace_back(total, done);
        };
        ASSERT_EQ(1, m_pManager->SaveEffectToDevice(progressFn, &steps));
        ASSERT_TRUE(WaitUntil([&] { return !steps.empty() && steps.back().first == steps.back().second; }));
        memory = Memory(card);
        ASSERT_EQ(2u, memory.Headers.size());
        EXPECT_EQ(4, BE16(memory.Headers[1], 4));
        EXPECT_EQ(static_cast<int>(steps.size()), steps.back().first) << "progress after every record";
        ExpectCardHolds(memory, program, c.addressBit, c.skip);
        // Command 134 follows the last record of a full download (DSP 502 only).
        const int after = c.dspType == 2 ? 2 : 0;
        EXPECT_TRUE(WaitUntil([&] { return m_pSim->CountRequests(card, 134) >= after && Sender().IsIdle(); }));
        EXPECT_EQ(after, m_pSim->CountRequests(card, 134)) << "after each full download";
        Release();
    }
}

// Ten edits 50 ms apart make one partial transfer 200 ms after the last of them, with only what
// changed: here two registers and one line.
TEST_F(DownloadSenderTest, TenSendsFiftyMillisecondsApartMakeOnePartialTransfer)
{
    const int card = ConnectWithProgram(14, 40, 60);
    DWORD lastSend = 0;
    for (int i = 0; i < 10; ++i) {
        if (i == 2)
            Edit(5, 0x7777);
        if (i == 5)
            m_pContext->m_TriWordList[7].word2 ^= 0x00FF;
        if (i == 8)
            Edit(30, -5);
        lastSend = GetTickCount();  // before the Send: its timer is armed no earlier than this
        Sender().Send(m_pContext, 0);
        PumpPosted();
        // The pace of the edits. No message is handled meanwhile, so however long this takes on
        // a busy machine, the timer cannot fire between two Sends.
        Sleep(50);
    }
    DWORD arrived = 0;
    ASSERT_TRUE(WaitUntil([&] {
        if (!arrived && Memory(card).nPartialHeaders > 0)
            arrived = GetTickCount();
        return arrived != 0 && Sender().IsIdle();
    }));
    PumpPosted();  // idle: no timer armed and nothing being sent, so no further transfer can start
    EXPECT_GE(arrived - lastSend, 180u) << "the timer moved with every Send";
    EXPECT_LT(arrived - lastSend, 1500u);
    const SimDspMemory memory = Memory(card);
    ASSERT_EQ(1, memory.nPartialHeaders) << "one transfer";
    EXPECT_EQ(1, memory.nFullHeaders) << "the one at connect";
    const std::vector<uint8_t>& h = memory.Headers.back();
    EXPECT_EQ(8, h[0]);
    EXPECT_EQ(1, BE16(h, 6));
    EXPECT_EQ(8, h[8] << 16 | BE16(h, 9));
    EXPECT_EQ(1, BE16(h, 11));
    EXPECT_EQ(16, BE16(h, 13));
    ExpectCardHolds(memory, *m_pContext, 0x2000, 0);
    EXPECT_EQ(1, Sender().IsNotSendAllHappened()) << "a partial send to a QX47 card";
    EXPECT_FALSE(Has(Codes(), DS_BUSY_BEGIN));
}

// A transfer that fails tells the user once (text 429, caption text 2, on the UI thread) and
// makes the next transfer a full one.
TEST_F(DownloadSenderTest, FailedTransferIsToldOnceAndTheNextOneIsFull)
{
    const int card = ConnectWithProgram(11, 12, 8);
    m_pSim->AddFault(card, SimFault::Drop, 3, 8);  // every try of the partial header
    Edit(3, 1234);
    Sender().Send(m_pContext, 0);
    ASSERT_TRUE(WaitUntil([&] { return !s_BoxTexts.empty() && Sender().IsIdle(); }));
    PumpPosted();
    ASSERT_EQ(1u, s_BoxTexts.size());
    EXPECT_EQ(Text(429), s_BoxTexts[0]);
    EXPECT_EQ(Text(2), s_BoxCaptions[0]);
    EXPECT_TRUE(s_BoxOnTestThread[0]) << "the sending thread shows no message box itself";
    EXPECT_TRUE(Has(Codes(), DS_BUSY_END));
    EXPECT_EQ(1, Sender().IsNotSendAllHappened());
    EXPECT_EQ(1, m_pManager->IsConnectDevice()) << "no disconnect was asked for";

    Edit(4, 99);
    Sender().Send(m_pContext, 0);
    ASSERT_TRUE(WaitUntil([&] { return Memory(card).nFullHeaders == 2 && Sender().IsIdle(); }));
    const SimDspMemory memory = Memory(card);
    EXPECT_EQ(1, memory.nPartialHeaders) << "the failed one's header came, its answers were lost";
    EXPECT_EQ(2, memory.Headers.back()[0]);
    ExpectCardHolds(memory, *m_pContext, 0x2000, 0);
    EXPECT_EQ(1u, s_BoxTexts.size());
    EXPECT_EQ(0, Sender().IsNotSendAllHappened()) << "the whole program is on the card again";

    // A failed save to the device leaves the card's program unknown just as well.
    m_pSim->AddFault(card, SimFault::Drop, 3, 6);  // its first register record
    std::vector<int> progress;
    auto record = [](int total, int done, void* user) {
        static_cast<std::vector<int>*>(user)->insert(static_cast<std::vector<int>*>(user)->end(), {total, done});
    };
    ASSERT_EQ(1, m_pManager->SaveEffectToDevice(record, &progress));
    ASSERT_TRUE(WaitUntil([&] { return progress.size() >= 2 && progress[progress.size() - 2] == 0; }));
    Edit(5, 5555);
    Sender().Send(m_pContext, 0);
    ASSERT_TRUE(WaitUntil([&] { return Memory(card).nFullHeaders == 4 && Sender().IsIdle(); }));
    EXPECT_EQ(1, Memory(card).nPartialHeaders);
    ExpectCardHolds(Memory(card), *m_pContext, 0x2000, 0);
    EXPECT_EQ(1u, s_BoxTexts.size()) << "a save tells its own caller";
}

// With a disconnect requested, a failed transfer disconnects the card, on the UI thread, and then
// tells the view with code 8.
TEST_F(DownloadSenderTest, FailedTransferWithADisconnectRequestDisconnectsOnTheUiThread)
{
    const int card = ConnectWithProgram(11, 12, 8);
    m_pManager->WantDisconnect();
    m_pSim->AddFault(card, SimFault::Drop, 3, 8);
    Edit(3, 1234);
    Sender().Send(m_pContext, 0);
    ASSERT_TRUE(WaitUntil([&] { return Has(Codes(), DS_DISCONNECTED_AFTER_SEND); }));
    EXPECT_EQ(0, m_pManager->IsConnectDevice());
    const std::vector<ViewNotice> notices = Notices();
    auto onRequest = std::find_if(notices.begin(), notices.end(),
                                  [](const ViewNotice& n) { return n.code == DS_DISCONNECTED_ON_REQUEST; });
    ASSERT_NE(notices.end(), onRequest);
    EXPECT_FALSE(onRequest->bFromOtherThread) << "the disconnect ran on the UI thread";
    EXPECT_FALSE(notices.back().bFromOtherThread);
    EXPECT_EQ(static_cast<WPARAM>(DS_DISCONNECTED_AFTER_SEND), notices.back().code);
    PumpPosted();
    EXPECT_EQ(1u, s_BoxTexts.size());
    DeviceLinkRecord::States.clear();
    ExpectNothingConnected(card);
}

// The send-all of a connect waits while the compiler relinks instead of being dropped.
TEST_F(DownloadSenderTest, SendAllOfAConnectWaitsForARelinkInsteadOfBeingDropped)
{
    FillProgram(*m_pContext, 10, 6, 2);
    m_pContext->m_bCompiled = 0;
    const int card = Connect(11, 3, m_pContext, &m_PlugIns);
    ASSERT_GE(card, 0);
    // While the flag is 0 the send-all's timer, firing, arms a new one: by then an unguarded
    // copy would have been made.
    const UINT_PTR armed = Sender().m_nTimer;
    ASSERT_NE(0u, armed);
    ASSERT_TRUE(WaitUntil([&] { return Sender().m_nTimer != armed; }));
    EXPECT_NE(0u, Sender().m_nTimer) << "the sender waits for the relink";
    EXPECT_EQ(0u, Memory(card).Headers.size()) << "nothing is copied from a program being relinked";
    m_pContext->m_bCompiled = 1;
    ASSERT_TRUE(WaitUntil([&] { return Memory(card).nFullHeaders > 0 && Sender().IsIdle(); }));
    ExpectCardHolds(Memory(card), *m_pContext, 0x2000, 0);
    const std::vector<WPARAM> codes = Codes();
    EXPECT_TRUE(Has(codes, DS_BUSY_BEGIN));
    EXPECT_TRUE(Has(codes, DS_STATUS_TEXT));
}

// An edit made while a transfer runs goes out right after it.
TEST_F(DownloadSenderTest, EditDuringATransferIsSentAfterIt)
{
    const int card = ConnectWithProgram(11, 40, 4);
    m_pSim->AddFault(card, SimFault::Delay, 10, 12, 60);  // a slow transfer of ten register records
    for (int i = 0; i < 40; ++i)
        Edit(i, 500 + i);
    Sender().Send(m_pContext, 0);
    ASSERT_TRUE(WaitUntil([&] { return Sender().IsInSendingThread() != 0; }));
    Edit(0, 777);
    Sender().Send(m_pContext, 0);
    ASSERT_TRUE(WaitUntil([&] { return Memory(card).nPartialHeaders == 2 && Sender().IsIdle(); }));
    const SimDspMemory memory = Memory(card);
    EXPECT_EQ(8, BE16(memory.Headers.back(), 13)) << "only the register edited during the transfer";
    ExpectCardHolds(memory, *m_pContext, 0x2000, 0);
}

// The UI thread rebuilds the program while it handles messages (as under a message box the
// compiler shows mid-relink); the card only ever gets whole programs.
TEST_F(DownloadSenderTest, ProgramsBeingRebuiltAreNeverCopied)
{
    constexpr int kRegisters = 24;
    const int card = ConnectWithProgram(11, kRegisters, 4);
    UINT_PTR armed = 0;  // the timer of the last Send; none before the first
    for (int generation = 1; generation <= 4; ++generation) {
        FillProgram(*m_pContext, kRegisters / 2, 4, 2);
        m_pContext->m_bCompiled = 0;
        // The timer of the last Send fires while the program is half built.
        if (armed) {
            ASSERT_TRUE(WaitUntil([&] { return Sender().m_nTimer != armed; }));
        }
        FillProgram(*m_pContext, kRegisters, 4, 2);
        m_pContext->m_bCompiled = 0;
        for (int i = 0; i < kRegisters; ++i)
            Edit(i, generation * 100 + i);
        m_pContext->m_bCompiled = 1;
        Sender().Send(m_pContext, 0);
        armed = Sender().m_nTimer;
        PumpPosted();
    }
    ASSERT_TRUE(WaitIdle());
    PumpPosted();
    ASSERT_TRUE(WaitIdle());
    const SimDspMemory memory = Memory(card);
    for (const std::vector<uint8_t>& h : memory.Headers)
        EXPECT_EQ(8 * kRegisters, BE16(h, 13)) << "every transfer carried a whole program";
    ExpectCardHolds(memory, *m_pContext, 0x2000, 0);
}

// Busy notices: above 100 changed entries, never on the quiet QX47 card; the not-all-sent flag
// stays 0 after a partial send to a type 11 card.
TEST_F(DownloadSenderTest, BusyNoticeAboveAHundredChanges)
{
    const int card = ConnectWithProgram(11, 120, 4);
    for (int changed : {100, 101}) {
        SCOPED_TRACE(changed);
        ClearNotices();
        for (int i = 0; i < changed; ++i)
            Edit(i, changed * 1000 + i);
        Sender().Send(m_pContext, 0);
        ASSERT_TRUE(WaitUntil([&] { return Has(Codes(), DS_ENABLE_UI) && Sender().IsIdle(); }));
        EXPECT_EQ(changed > 100, Has(Codes(), DS_BUSY_BEGIN));
        EXPECT_FALSE(Has(Codes(), DS_STATUS_TEXT));
        EXPECT_EQ(0, Sender().IsNotSendAllHappened());
        EXPECT_EQ(8 * changed, BE16(Memory(card).Headers.back(), 13));
    }
    ExpectCardHolds(Memory(card), *m_pContext, 0x2000, 0);
}

// A graph that needs more than the card has: the effects that no longer fit are disconnected and
// unlinked at connect, text 546 says so, and the rest of the program still goes to the card.
TEST_F(DownloadSenderTest, EffectsThatDoNotFitAreCutAtConnect)
{
    std::vector<CSmpEffect*> fx;
    for (int i = 0; i < 3; ++i) {
        FakeKxPlugin* p = MakePlugin(2000 + i, 1, {{static_cast<uint16_t>(0x500 + i), false}});
        p->record.gprCount = 600;
        p->record.state = KX_STATE_ACTIVE;
        p->node->m_pTotalCount = &m_pContext->m_TotalCount;
        p->node->m_pUsedCount = &m_pContext->m_UsedCount;
        m_PlugIns.Add(p->node);
        fx.push_back(p->node);
    }
    for (int i = 0; i < 2; ++i) {
        fx[i]->m_ChannelList.Add(SChannelAttr(1, 0, fx[i + 1]->m_nPlugInID, 0));
        fx[i + 1]->m_ChannelList.Add(SChannelAttr(0, 0, fx[i]->m_nPlugInID, 0));
    }
    fx[2]->m_bMute = 1;
    m_pContext->m_UsedCount.m_nGPR = 1800;
    FillProgram(*m_pContext, 4, 4, 2);
    const int card = Connect(14, 3, m_pContext, &m_PlugIns);
    ASSERT_GE(card, 0);
    ASSERT_EQ(1280, m_pContext->m_TotalCount.m_nGPR);

    EXPECT_EQ(1200, m_pContext->m_UsedCount.m_nGPR);
    EXPECT_EQ(static_cast<uint32_t>(KX_STATE_DISCONNECTED), fx[2]->m_pKxRecord->state);
    EXPECT_EQ(1, fx[2]->m_bDisconnected);
    EXPECT_EQ(0, fx[2]->m_bMute);
    EXPECT_EQ(0, fx[2]->m_ChannelList.GetCount());
    ASSERT_EQ(1, fx[1]->m_ChannelList.GetCount()) << "the link to the cut effect is gone at its peer";
    EXPECT_EQ(fx[0]->m_nPlugInID, fx[1]->m_ChannelList[0].m_nPeerID);
    EXPECT_EQ(static_cast<uint32_t>(KX_STATE_ACTIVE), fx[1]->m_pKxRecord->state);
    EXPECT_EQ(0, fx[1]->m_bDisconnected);
    ASSERT_EQ(1u, s_BoxTexts.size());
    EXPECT_EQ(Text(546), s_BoxTexts[0]);
    EXPECT_EQ(Text(1), s_BoxCaptions[0]);
    ASSERT_TRUE(WaitUntil([&] { return Memory(card).nFullHeaders > 0 && Sender().IsIdle(); }));
    ExpectCardHolds(Memory(card), *m_pContext, 0x2000, 0);
}

namespace {

// What the user does in the connect's box about the program that does not fit: asks the card's
// microphone type while the card has fallen silent, with the window asked all the while.
struct SBoxRequest {
    CDeviceManager* pManager = nullptr;
    CCardSim* pSim = nullptr;
    int nCard = -1;
    HWND hView = nullptr;
    DWORD dwSpent = 0;
    DWORD dwWorstAnswer = 0;
};
SBoxRequest* g_pBoxRequest = nullptr;

int AskInTheBox(HWND, const wchar_t*, const wchar_t*, UINT)
{
    SBoxRequest& r = *g_pBoxRequest;
    r.pSim->AddFault(r.nCard, SimFault::Drop, -1);
    uitest::CAnswerProbe probe(r.hView);
    uitest::WaitFor([&] { return probe.Asks() > 2; });
    const DWORD start = GetTickCount();
    r.pManager->SaveMicTypeToDevice(2, 0);
    r.dwSpent = GetTickCount() - start;
    r.dwWorstAnswer = probe.Stop();
    r.pSim->ClearFaults(r.nCard);
    return IDOK;
}

}  // namespace

// The connect's box about a program that does not fit runs the window's loop: a request the user
// makes there is one of the UI thread, bounded and answering the window while it waits.
TEST_F(DownloadSenderTest, ARequestMadeInTheConnectsBoxIsBoundedAndKeepsTheWindowAnswering)
{
    FakeKxPlugin* p = MakePlugin(2000, 1, {{0x500, false}});
    p->record.gprCount = 1500;
    p->record.state = KX_STATE_ACTIVE;
    p->node->m_pTotalCount = &m_pContext->m_TotalCount;
    p->node->m_pUsedCount = &m_pContext->m_UsedCount;
    m_PlugIns.Add(p->node);
    m_pContext->m_UsedCount.m_nGPR = 1500;
    FillProgram(*m_pContext, 4, 4, 2);
    SimCardConfig cfg;
    cfg.nDspCode = 3;
    SBoxRequest request;
    request.pManager = m_pManager;
    request.pSim = m_pSim;
    request.nCard = AddCard(cfg);
    request.hView = m_hView;
    ASSERT_GE(request.nCard, 0);
    g_pBoxRequest = &request;
    m_pManager->Init(m_hView, &m_PlugIns, m_pContext, nullptr);
    const auto pfnBox = m_pContext->m_pfnMessageBox;
    m_pContext->m_pfnMessageBox = AskInTheBox;
    EXPECT_EQ(1, m_pManager->ConnectDevice(DetectedOf(request.nCard), 1));
    m_pContext->m_pfnMessageBox = pfnBox;
    g_pBoxRequest = nullptr;

    const DWORD kBound = CProtocol::UI_REQUEST_MS + 1000;  // the bound and a busy machine's slack
    EXPECT_LT(request.dwSpent, kBound) << "the request took " << request.dwSpent << " ms";
    EXPECT_LT(request.dwWorstAnswer, uitest::kAnsweringBoundMs) << "the window took " << request.dwWorstAnswer << " ms to answer";
    PumpPosted();  // the disconnect of a card found silent
    PumpPosted();
    m_pManager->DisconnectDevice();
    EXPECT_TRUE(WaitIdle());
    DeviceLinkRecord::States.clear();
    ExpectNothingConnected(request.nCard);
    ClearNotices();
}

// The card is pulled out while a download runs: the download ends failed, the rack's disconnect
// on the removal notice does not hang, and the card plugged in again connects.
TEST_F(DownloadSenderTest, UnplugDuringADownloadEndsItAndTheNextPlugConnects)
{
    const int card = ConnectWithProgram(14, 60, 120);
    ASSERT_GE(card, 0);
    m_pSim->AddFault(card, SimFault::Delay, -1, -1, 15);  // a slow card, so the download is still running
    struct Progress {
        std::mutex lock;
        std::vector<std::pair<int, int>> steps;
        size_t Count()
        {
            std::lock_guard<std::mutex> guard(lock);
            return steps.size();
        }
        bool Failed()
        {
            std::lock_guard<std::mutex> guard(lock);
            return !steps.empty() && steps.back() == std::make_pair(0, 0);
        }
    } progress;
    auto progressFn = [](int total, int done, void* user) {
        Progress* p = static_cast<Progress*>(user);
        std::lock_guard<std::mutex> guard(p->lock);
        p->steps.emplace_back(total, done);
    };
    ASSERT_EQ(1, m_pManager->SaveEffectToDevice(progressFn, &progress));
    ASSERT_TRUE(WaitUntil([&] { return progress.Count() >= 3; }, 20000));
    DeviceLinkRecord::DeviceNotices.clear();
    m_pSim->Unplug(card);
    ASSERT_TRUE(WaitForNotice(DBT_DEVICEREMOVECOMPLETE));
    EXPECT_EQ((std::vector<WPARAM>{DBT_DEVICEREMOVECOMPLETE}), DeviceLinkRecord::DeviceNotices);

    // What the rack does on the removal notice.
    const DWORD start = GetTickCount();
    m_pManager->DisconnectDevice();
    EXPECT_LT(GetTickCount() - start, 10000u) << "bounded only to catch a hang on a loaded machine";
    EXPECT_TRUE(WaitUntil([&] { return progress.Failed(); }, 20000)) << "the download reports its failure";
    DeviceLinkRecord::States.clear();  // the connect before
    ExpectNothingConnected(card);

    m_pSim->ClearFaults(card);
    m_pSim->Replug(card);
    ASSERT_EQ(1, m_pManager->DetectDevice());
    ASSERT_EQ(1, m_pManager->ConnectDevice(m_pManager->m_DetectedDevices[0], 1));
    EXPECT_EQ(2, m_pSim->GetStatus(card).nSessions);
    EXPECT_TRUE(WaitUntil([&] { return Memory(card).nFullHeaders >= 3 && Sender().IsIdle(); }, 20000))
        << "the whole program goes to the card again";
}

// A card whose output pipe stalls (it takes no report and holds one unread): every action that
// sends to it keeps the window answering throughout, the action itself returns
// within the UI bound, and the card is let go (code 8) when the UI thread found it silent. The
// save to the card fails on its download thread; a disconnect during such a save ends it.
TEST_F(DownloadSenderTest, AStalledOutputPipeLeavesTheWindowAnswering)
{
    struct Progress {
        std::atomic<int> nFailed{0};
    };
    auto progressFn = [](int total, int, void* user) {
        if (total == 0)
            ++static_cast<Progress*>(user)->nFailed;
    };
    struct Case {
        const char* name;
        bool bSave;        // a save to the card runs first
        bool bGone;        // the card is let go as silent
        std::function<void(CDeviceManager&)> act;
    };
    const Case cases[] = {
        {"the microphone type", false, true, [](CDeviceManager& m) { EXPECT_EQ(0, m.SaveMicTypeToDevice(2, 0)); }},
        {"the rack mode", false, true, [](CDeviceManager& m) { m.SwitchRackMode(0, 0, 0); }},
        {"the microphone type during a save", true, false, [](CDeviceManager& m) { m.SaveMicTypeToDevice(3, 0); }},
        {"a disconnect during a save", true, false, [](CDeviceManager& m) { m.DisconnectDevice(); }},
    };
    const DWORD kBound = CProtocol::UI_REQUEST_MS + 1000;  // the bound and a busy machine's slack
    SimCardConfig cfg;
    cfg.nInBufferReports = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillProgram(*m_pContext, 40, 60, 2);
        const int card = Connect(14, 3, m_pContext, &m_PlugIns, &cfg);
        ASSERT_GE(card, 0);
        ASSERT_TRUE(WaitUntil([&] { return Memory(card).nFullHeaders > 0 && Sender().IsIdle(); }));
        DeviceLinkRecord::States.clear();
        uitest::CAnswerProbe probe(m_hView);
        ASSERT_TRUE(WaitUntil([&] { return probe.Asks() > 2; }));
        Progress progress;
        if (c.bSave) {
            const int requests = m_pSim->GetStats(card).nRequests;
            ASSERT_EQ(1, m_pManager->SaveEffectToDevice(progressFn, &progress));
            ASSERT_TRUE(WaitUntil([&] { return m_pSim->GetStats(card).nRequests > requests; }))
                << "the save's first record is on its way";
        }
        m_pSim->StallReading(card, 120000);
        const DWORD start = GetTickCount();
        c.act(*m_pManager);
        const DWORD spent = GetTickCount() - start;
        EXPECT_LT(spent, c.bSave ? 2 * kBound : kBound) << "the action took " << spent << " ms";
        PumpPosted();  // the disconnect of a card found silent, which posts the view its notice
        PumpPosted();
        if (c.bGone) {
            EXPECT_EQ(0, m_pManager->IsConnectDevice());
            EXPECT_EQ((std::vector<WPARAM>{DS_DISCONNECTED_AFTER_SEND}), DeviceLinkRecord::States);
        }
        m_pManager->DisconnectDevice();
        if (c.bSave) {
            EXPECT_TRUE(WaitUntil([&] {
                return progress.nFailed.load() == 1 && !m_pManager->m_pEffectSender->IsBusy();
            }))
                << "the save is told it failed";
        }
        const int asks = probe.Asks();
        EXPECT_TRUE(WaitUntil([&] { return probe.Asks() > asks + 3; })) << "asked after the disconnect";
        const DWORD worst = probe.Stop();
        EXPECT_LT(worst, uitest::kAnsweringBoundMs) << "the window took " << worst << " ms to answer";
        DeviceLinkRecord::States.clear();
        ExpectNothingConnected(card);
        m_pSim->StallReading(card, 0);
        m_pSim->Unplug(card);
    }
}

// A failed save tells its caller before the UI thread can take the gate: once the UI thread
// holds it (as it does before a disconnect or a resume frees what the callback's user data is),
// no callback of that save comes any more. The callback's last call waits a while for the UI
// thread to go on; one that came after the gate opened would see what it uses freed.
TEST_F(DownloadSenderTest, AFailedSaveIsToldBeforeTheUiThreadCanFreeItsCaller)
{
    const int card = ConnectWithProgram(14, 60, 120);
    ASSERT_GE(card, 0);
    m_pSim->AddFault(card, SimFault::Delay, -1, -1, 15);  // a slow card, so the save is still running
    struct Caller {
        std::atomic<bool> bFreed{false};
        std::atomic<bool> bTouchedFreed{false};
        std::atomic<int> nCalls{0};
        std::atomic<int> nFailed{0};
    } caller;
    auto progressFn = [](int total, int, void* user) {
        Caller* c = static_cast<Caller*>(user);
        if (total == 0) {
            ++c->nFailed;
            const DWORD start = GetTickCount();
            while (!c->bFreed.load() && GetTickCount() - start < 500)
                Sleep(10);
        }
        if (c->bFreed.load())
            c->bTouchedFreed = true;
        ++c->nCalls;
    };
    ASSERT_EQ(1, m_pManager->SaveEffectToDevice(progressFn, &caller));
    ASSERT_TRUE(WaitUntil([&] { return caller.nCalls.load() >= 3; }));
    m_pManager->DisconnectDevice();  // the save's requests end; the UI thread takes the gate
    caller.bFreed = true;            // and frees the caller, as the save dialog goes
    EXPECT_TRUE(WaitUntil([&] { return !m_pManager->m_pEffectSender->IsBusy(); }));
    EXPECT_EQ(1, caller.nFailed.load()) << "the save told its failure";
    EXPECT_FALSE(caller.bTouchedFreed.load()) << "a callback came after the gate opened";
    DeviceLinkRecord::States.clear();
    ExpectNothingConnected(card);
}

// A save that never ends (its caller's progress call does not return): the disconnect waits for
// its gate only within the bound, answering the window meanwhile, and leaves the card's protocol
// object to the save; the manager's end waits for the save only within the bound too and leaves
// the download driver to it. Let go, the save ends on what was left to it.
TEST_F(DownloadSenderTest, ASaveThatNeverEndsLeavesDisconnectAndTheEndWithinTheirBounds)
{
    const DWORD kWaitBound = 2000;
    const DWORD kSlack = 3000;
    const int card = ConnectWithProgram(14, 60, 120);
    ASSERT_GE(card, 0);
    m_pManager->m_pEffectSender->SetWaitBound(kWaitBound);
    struct Caller {
        HANDLE hGo = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::atomic<int> nCalls{0};
        std::atomic<int> nFailed{0};
        ~Caller() { CloseHandle(hGo); }
    } caller;
    auto progressFn = [](int total, int, void* user) {
        Caller* c = static_cast<Caller*>(user);
        if (++c->nCalls == 2)
            WaitForSingleObject(c->hGo, 120000);  // stuck until the test lets it go
        if (total == 0)
            ++c->nFailed;
    };
    ASSERT_EQ(1, m_pManager->SaveEffectToDevice(progressFn, &caller));
    ASSERT_TRUE(WaitUntil([&] { return caller.nCalls.load() >= 2; }));
    {
        uitest::CAnswerProbe probe(m_hView);
        ASSERT_TRUE(WaitUntil([&] { return probe.Asks() > 2; }));
        DWORD start = GetTickCount();
        m_pManager->DisconnectDevice();
        DWORD spent = GetTickCount() - start;
        EXPECT_GE(spent, kWaitBound - 100) << "the disconnect waited for the save";
        EXPECT_LT(spent, kWaitBound + kSlack) << "the disconnect took " << spent << " ms";
        EXPECT_EQ(0, m_pManager->IsConnectDevice());

        start = GetTickCount();
        delete m_pManager;
        m_pManager = nullptr;
        spent = GetTickCount() - start;
        EXPECT_LT(spent, kWaitBound + kSlack) << "the manager's end took " << spent << " ms";
        const DWORD worst = probe.Stop();
        EXPECT_LT(worst, uitest::kAnsweringBoundMs) << "the window took " << worst << " ms to answer";
    }
    SetEvent(caller.hGo);
    EXPECT_TRUE(WaitUntil([&] { return caller.nFailed.load() == 1; })) << "the save ended on what was left to it";
    DeviceLinkRecord::States.clear();
}

// The sending thread stuck in a transfer to a card whose output pipe stalled: its Stop gives up
// at its bound, answering the window meanwhile, and the manager then says a thread still runs,
// so its owner keeps it. Once the card takes reports again the thread ends on what was left to
// it (a freed sender, lock or event would show here).
TEST_F(DownloadSenderTest, ASendingThreadStuckOnAStalledCardLeavesStopWithinItsBound)
{
    // Longer than an answer may take, so that a Stop that waits without answering shows.
    const DWORD kStopBound = 2 * uitest::kAnsweringBoundMs;
    const DWORD kSlack = 3000;
    SimCardConfig cfg;
    cfg.nInBufferReports = 1;
    FillProgram(*m_pContext, 40, 60, 2);
    const int card = Connect(14, 3, m_pContext, &m_PlugIns, &cfg);
    ASSERT_GE(card, 0);
    ASSERT_TRUE(WaitUntil([&] { return Memory(card).nFullHeaders > 0 && Sender().IsIdle(); }));
    m_pManager->m_pEffectSender->SetWaitBound(2000);
    Sender().SetStopBound(kStopBound);
    m_pSim->AddFault(card, SimFault::Delay, -1, -1, 15);  // a slow card, so the transfer is still running
    const int requests = m_pSim->GetStats(card).nRequests;
    Sender().Send(m_pContext, 1);
    ASSERT_TRUE(WaitUntil([&] { return Sender().IsInSendingThread() && m_pSim->GetStats(card).nRequests > requests; }))
        << "the transfer's first record is on its way";
    m_pSim->StallReading(card, 120000);
    {
        uitest::CAnswerProbe probe(m_hView);
        ASSERT_TRUE(WaitUntil([&] { return probe.Asks() > 2; }));
        DWORD start = GetTickCount();
        EXPECT_EQ(0, Sender().Stop()) << "the sending thread ended within " << kStopBound << " ms on a stalled card";
        DWORD spent = GetTickCount() - start;
        EXPECT_LT(spent, kStopBound + kSlack) << "Stop took " << spent << " ms";
        EXPECT_TRUE(Sender().IsInSendingThread()) << "the thread is still in its transfer";
        start = GetTickCount();
        EXPECT_EQ(0, m_pManager->EndThreads()) << "the manager's end says a thread still runs";
        spent = GetTickCount() - start;
        EXPECT_LT(spent, 2000 + kSlack) << "the manager's end took " << spent << " ms";
        EXPECT_EQ(0, m_pManager->EndThreads()) << "asked again, the same answer";
        const DWORD worst = probe.Stop();
        EXPECT_LT(worst, uitest::kAnsweringBoundMs) << "the window took " << worst << " ms to answer";
    }
    m_pSim->StallReading(card, 0);
    EXPECT_TRUE(WaitUntil([&] { return !Sender().IsInSendingThread() && !Sender().IsSending(); }))
        << "the thread ended its transfer on what was left to it";
    DeviceLinkRecord::States.clear();
}

// Each sender's debounce timer reaches that sender: two senders armed at once on one thread both
// see their own program half built and wait for it, then both hand their finished program over.
TEST(RealTimeSenderTimer, TwoSendersEachGetTheirOwnTimer)
{
    DspContext contexts[2];
    CRealTimeSender first(nullptr), second(nullptr);
    CRealTimeSender* senders[2] = {&first, &second};
    UINT_PTR armed[2] = {};
    for (int i = 0; i < 2; ++i) {
        FillProgram(contexts[i], 4 + i, 2, 2);
        contexts[i].m_bCompiled = 0;
        ASSERT_TRUE(senders[i]->Init(nullptr));
        senders[i]->Send(&contexts[i], 0);
        armed[i] = senders[i]->m_nTimer;
        ASSERT_NE(0u, armed[i]);
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // A timer that reached its sender finds the program being relinked and arms anew.
        EXPECT_TRUE(uitest::WaitFor([&] { return senders[i]->m_nTimer != armed[i]; }, 20000));
        EXPECT_NE(0u, senders[i]->m_nTimer) << "the sender waits for its own program";
        EXPECT_FALSE(senders[i]->IsIdle());
    }
    for (int i = 0; i < 2; ++i)
        contexts[i].m_bCompiled = 1;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(uitest::WaitFor([&] { return senders[i]->IsIdle() != 0; }, 20000))
            << "its timer fired, the copy was handed over and taken";
    }
}

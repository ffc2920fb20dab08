// The DSP manager on real parts: the compiler library's adapter, KX effects loaded into the KX
// engine (Dampfel.hdp and copies of the engine tests' KX plug-in), and the device manager with
// its real-time sender on the in-process card simulator. The fixture's hidden view window plays
// the KX view and records message 1034; a recording function is the compiler's message box.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <Brennet.h>
#include <Sonafer.h>

#include "DownloadFixture.h"
#include "Language.h"
#include "QxTestKxControl.h"
#include "TestGraphHost.h"
#include "uitest/MessagePump.h"

namespace
{
inline uint16_t OpReg(int i) { return (uint16_t)(i << 3); }
inline uint16_t OpConst(int i) { return (uint16_t)(i << 3 | 1); }
inline uint16_t OpIo(int i) { return (uint16_t)(i << 3 | 2); }

// The I/O row a sink writes: an output channel of the model.
int OutputRow(int dspType) { return dspType == 1 ? 8 : 41; }

// The KX plug-in's resource needs: small enough for any card, or more than the test budget.
const KxResources kSmall = {10, 2, 0, 0, 0, 0};

// What the DSP program holds, for comparing before and after a change.
std::vector<reg_info_struct> Registers(const DspContext& ctx)
{
    std::vector<reg_info_struct> regs;
    for (INT_PTR i = 0; i < ctx.m_RegisterList.GetCount(); ++i)
        regs.push_back(ctx.m_RegisterList[i]);
    return regs;
}

std::vector<_TriWord> TriWords(const DspContext& ctx)
{
    std::vector<_TriWord> words;
    for (INT_PTR i = 0; i < ctx.m_TriWordList.GetCount(); ++i)
        words.push_back(ctx.m_TriWordList[i]);
    return words;
}

// Entries that differ in what goes to the card (lists of the same length).
int ChangedRegisters(const std::vector<reg_info_struct>& before, const std::vector<reg_info_struct>& after)
{
    int n = 0;
    for (size_t i = 0; i < after.size() && i < before.size(); ++i)
        n += strncmp(before[i].name, after[i].name, sizeof(before[i].name)) != 0 || before[i].type != after[i].type ||
             before[i].id != after[i].id || before[i].value != after[i].value || before[i].address != after[i].address;
    return n;
}

int ChangedTriWords(const std::vector<_TriWord>& before, const std::vector<_TriWord>& after)
{
    int n = 0;
    for (size_t i = 0; i < after.size() && i < before.size(); ++i)
        n += before[i].index != after[i].index || before[i].word1 != after[i].word1 ||
             before[i].word2 != after[i].word2 || before[i].word3 != after[i].word3;
    return n;
}
} // namespace

class DspManagerTest : public DownloadTest
{
protected:
    void SetUp() override
    {
        DownloadTest::SetUp();
        s_pThis = this;
        s_bPumpInBox = false;
        s_BoxVisits.clear();
        s_FlagAtCutNotice.clear();
        m_pKx = new SonaferDealEntry(nullptr, 1);
        m_pKx->SetLinkDataCount(&m_Dsp);
        s_OldView = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(m_hView, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ViewProc)));
        CreateDirectoryA(KxFolder().c_str(), nullptr);
    }

    void TearDown() override
    {
        WaitIdle();
        delete m_pKx; // the effects unload while the adapter still answers them
        m_pKx = nullptr;
        m_pManager->DisconnectDevice();
        m_pManager->Init(m_hView, &m_PlugIns, m_pContext, nullptr);
        DownloadTest::TearDown();
        for (const std::string& path : m_Copies)
            DeleteFileA(path.c_str());
        s_pThis = nullptr;
    }

    CPlugInList& Graph() { return *m_pKx->m_pPlugInList; }

    // A card of the DSP type, bound to the manager as the editor binds it, and the linker reset
    // for the card's type as the KX view does when the card reports itself.
    int ConnectCard(int dspType)
    {
        const int card = Connect(14, static_cast<uint8_t>(dspType + 1), &m_Dsp, &Graph());
        m_Dsp.m_pfnMessageBox = &RecordingBox;
        m_Dsp.Init(&Graph(), m_pManager);
        m_Dsp.ResetLinker(static_cast<_DspType>(dspType));
        return card;
    }

    static std::string KxFolder() { return BinPath("hardgraph-kx"); }

    // A copy of the test KX plug-in of its own (one module per effect), configured and loaded.
    CSmpEffect* LoadKx(int uniqueId, int inputs, int outputs, const std::vector<KxInstruction>& code = {},
                       int format = KX_FORMAT_FULL, KxResources resources = kSmall)
    {
        const std::string path = KxFolder() + "\\kx" + std::to_string(++s_nCopies) + ".hdp";
        if (!CopyFileA(BinPath("QxTestKx.dll").c_str(), path.c_str(), FALSE))
            return nullptr;
        m_Copies.push_back(path);
        HMODULE h = LoadLibraryA(path.c_str());
        if (h == nullptr)
            return nullptr;
        reinterpret_cast<PFN_QxKx_Configure>((void*)GetProcAddress(h, "QxKx_Configure"))(format, QXKX_SOUND, &resources);
        reinterpret_cast<PFN_QxKx_SetIdentity>((void*)GetProcAddress(h, "QxKx_SetIdentity"))(uniqueId, 1, 3);
        reinterpret_cast<PFN_QxKx_SetPins>((void*)GetProcAddress(h, "QxKx_SetPins"))(inputs, outputs);
        reinterpret_cast<PFN_QxKx_SetCode>((void*)GetProcAddress(h, "QxKx_SetCode"))(
            code.empty() ? nullptr : code.data(), static_cast<int>(code.size()));
        CSmpEffect* effect = m_pKx->LoadPlugin(path.c_str());
        FreeLibrary(h);
        return effect;
    }

    CSmpEffect* LoadSource() { return LoadKx(5001, 0, 2); }
    // Two inputs, no output; it writes the model's output channel.
    CSmpEffect* LoadSink(int dspType, int uniqueId = 5002)
    {
        return LoadKx(uniqueId, 2, 0, {KxInstruction{0, OpIo(OutputRow(dspType)), OpReg(0), OpConst(1), OpConst(0)}});
    }
    CSmpEffect* LoadDampfel() { return m_pKx->LoadPlugin(BinPath("Dampfel.hdp").c_str()); }

    // As the link line does: both ends stored, the manager asked, a refused link taken back.
    int AddLink(CSmpEffect* from, int outPin, CSmpEffect* to, int inPin)
    {
        const SChannelAttr atFrom(1, outPin, to->m_nPlugInID, inPin), atTo(0, inPin, from->m_nPlugInID, outPin);
        from->m_ChannelList.Add(atFrom);
        to->m_ChannelList.Add(atTo);
        const int result = m_Dsp.AddConnectLine(from, outPin, to, inPin);
        if (result == 0)
        {
            from->m_ChannelList.RemoveByObj(atFrom);
            to->m_ChannelList.RemoveByObj(atTo);
        }
        return result;
    }

    // Source -> Dampfel -> sink on both pins, compiled and on the card.
    struct Chain
    {
        CSmpEffect *source, *fx, *sink;
    };
    Chain BuildChain(int card, int dspType)
    {
        Chain c{LoadSource(), LoadDampfel(), LoadSink(dspType)};
        EXPECT_TRUE(c.source && c.fx && c.sink);
        if (!c.source || !c.fx || !c.sink)
            return c;
        EXPECT_EQ(ADD_LINE_NOT_SENT, AddLink(c.source, 0, c.fx, 0));
        EXPECT_EQ(ADD_LINE_REORDERED, AddLink(c.fx, 0, c.sink, 0));
        EXPECT_EQ(ADD_LINE_IN_PLACE, AddLink(c.fx, 1, c.sink, 1));
        EXPECT_TRUE(WaitUntil([&] { return Memory(card).nFullHeaders > 0 && Sender().IsIdle(); }));
        return c;
    }

    // The compiler's message box: recorded, and while asked, held open with the UI thread's
    // messages pumped, as a modal box does, for longer than the sender's timer takes to fire.
    static int RecordingBox(HWND, const wchar_t* text, const wchar_t*, UINT)
    {
        s_BoxTexts.push_back(text ? text : L"");
        if (s_bPumpInBox && s_pThis != nullptr)
            s_BoxVisits.push_back(s_pThis->HoldBoxOpen());
        return IDOK;
    }

    // What the box saw while it was open.
    struct BoxVisit
    {
        int flagBefore, flagAfter;
        bool timerFired; // the sender's timer went off while the box was open
        bool armed;      // the sender's timer was still armed when the box ended
        int newHeaders;  // transfers that reached the card meanwhile
    };

    // Ten turns of a 50 ms timer of the thread's own (what runs in any loop): the sender's
    // 200 ms timer was due meanwhile.
    BoxVisit HoldBoxOpen()
    {
        BoxVisit visit{m_Dsp.m_bCompileDone, 0, false, false, 0};
        const size_t headers = Memory(m_nCard).Headers.size();
        s_nSenderTicks = 0;
        s_nClockTicks = 0;
        const uitest::MessageFilter old = uitest::SetMessageFilter(&CountSenderTicks);
        const UINT_PTR clock = ::SetTimer(NULL, 0, 50, &CountClockTick);
        uitest::WaitFor([] { return s_nClockTicks >= 10; });
        ::KillTimer(NULL, clock);
        uitest::SetMessageFilter(old);
        visit.timerFired = s_nSenderTicks > 0;
        visit.armed = Sender().m_nTimer != 0;
        visit.flagAfter = m_Dsp.m_bCompileDone;
        visit.newHeaders = static_cast<int>(Memory(m_nCard).Headers.size() - headers);
        return visit;
    }

    static void CALLBACK CountClockTick(HWND, UINT, UINT_PTR, DWORD) { ++s_nClockTicks; }

    // Counts the sender's timer messages (its own window's, by the id of the armed timer) and lets
    // them through.
    static BOOL WINAPI CountSenderTicks(MSG* msg)
    {
        if (msg->message == WM_TIMER && s_pThis != nullptr &&
            msg->wParam == s_pThis->Sender().m_nTimer)
            ++s_nSenderTicks;
        return FALSE;
    }

    // Notes the compile-finished flag when the compiler reports cut links.
    static LRESULT CALLBACK ViewProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_DEVICE_STATE && wParam == 10 && s_pThis != nullptr)
            s_FlagAtCutNotice.push_back(s_pThis->m_Dsp.m_bCompileDone);
        return CallWindowProcW(s_OldView, hWnd, msg, wParam, lParam);
    }

    CDspManager m_Dsp;
    SonaferDealEntry* m_pKx = nullptr;
    int m_nCard = -1;
    std::vector<std::string> m_Copies;

    static DspManagerTest* s_pThis;
    static bool s_bPumpInBox;
    static std::vector<BoxVisit> s_BoxVisits;
    static std::vector<int> s_FlagAtCutNotice;
    static int s_nSenderTicks;
    static int s_nClockTicks;
    static WNDPROC s_OldView;
    static int s_nCopies;
};

DspManagerTest* DspManagerTest::s_pThis = nullptr;
bool DspManagerTest::s_bPumpInBox = false;
std::vector<DspManagerTest::BoxVisit> DspManagerTest::s_BoxVisits;
std::vector<int> DspManagerTest::s_FlagAtCutNotice;
int DspManagerTest::s_nSenderTicks = 0;
int DspManagerTest::s_nClockTicks = 0;
WNDPROC DspManagerTest::s_OldView = nullptr;
int DspManagerTest::s_nCopies = 0;

// The packed I/O row and the manager that is exactly its context.
static_assert(sizeof(IoChannelRecord) == 70 && offsetof(IoChannelRecord, name) == 2, "I/O row layout");
static_assert(offsetof(IoChannelRecord, hwAddress) == 66 && offsetof(IoChannelRecord, ioOperand) == 68, "I/O row layout");

TEST(DspManagerContext, FreshContextHasTheDefaultsAndTheGlobalIsOne)
{
    CDspManager fresh;
    for (CDspManager* m : {&fresh, &g_DspManager})
    {
        SCOPED_TRACE(m == &fresh ? "a new manager" : "the library's global manager");
        EXPECT_EQ(static_cast<DspContext*>(m), m->GetDspData());
        EXPECT_TRUE(std::all_of(std::begin(m->m_DevTable256), std::end(m->m_DevTable256), [](uint8_t b) { return b == 0xFF; }));
        EXPECT_TRUE(std::all_of(std::begin(m->m_DevBlock896), std::end(m->m_DevBlock896), [](uint8_t b) { return b == 0; }));
        EXPECT_EQ(0, m->m_DspType);
        EXPECT_EQ(nullptr, m->m_pCompilerAdapter);
        EXPECT_EQ(nullptr, m->m_pPlugInList);
        EXPECT_EQ(nullptr, m->m_pRealTimeSender);
        EXPECT_EQ(nullptr, m->m_pfnMessageBox);
        EXPECT_EQ(nullptr, m->GetOrderList());
        const LinkDataCount zero(false), defaults;
        EXPECT_EQ(0, memcmp(&m->m_UsedCount, &zero, sizeof(zero))) << "usage zero";
        EXPECT_EQ(0, memcmp(&m->m_TotalCount, &defaults, sizeof(defaults)));
        EXPECT_EQ(0, memcmp(&m->m_TotalCount2, &defaults, sizeof(defaults)));
        ASSERT_EQ(48, m->m_nInIoCount);
        ASSERT_EQ(48, m->m_nOutIoCount);
        const struct { int row; const wchar_t* name; } names[] = {
            {0, L"i2s_%ls_2ch_left_0"},     {3, L"i2s_%ls_2ch_left_3"},     {4, L"i2s_%ls_2ch_right_0"},
            {8, L"i2s_%ls_8ch0_left_0"},    {12, L"i2s_%ls_8ch0_right_0"},  {16, L"i2s_%ls_8ch1_left_0"},
            {31, L"i2s_%ls_8ch2_right_3"},  {39, L"i2s_%ls_8ch3_right_3"},  {40, L"spdif_%ls_0"},
            {47, L"spdif_%ls_7"}};
        for (const auto& n : names)
        {
            wchar_t in[32], out[32];
            swprintf(in, 32, n.name, L"in");
            swprintf(out, 32, n.name, L"out");
            EXPECT_STREQ(in, m->m_InIoTable[n.row].name) << "row " << n.row;
            EXPECT_STREQ(out, m->m_OutIoTable[n.row].name) << "row " << n.row;
        }
        std::set<std::wstring> distinct;
        for (int r = 0; r < 64; ++r)
        {
            for (const IoChannelRecord* rec : {&m->m_InIoTable[r], &m->m_OutIoTable[r]})
            {
                EXPECT_EQ(r < 48 ? r : 0, rec->index) << "row " << r;
                EXPECT_EQ(0, rec->hwAddress | rec->ioOperand) << "row " << r;
                EXPECT_EQ(r < 48, rec->name[0] != 0) << "row " << r;
                if (r < 48)
                    distinct.insert(rec->name);
            }
        }
        EXPECT_EQ(96u, distinct.size());
    }
}

// Before the first reset nothing links and nothing goes out; a type without a compiler makes
// no adapter; the adapter is made once and rebuilt inside for another DSP; usage is zeroed only
// for an empty graph; and a DSP without a compiler keeps no program.
TEST_F(DspManagerTest, ResetLinkerMakesKeepsAndRebuildsTheCompiler)
{
    m_nCard = Connect(14, 3, &m_Dsp, &Graph());
    ASSERT_GE(m_nCard, 0);
    m_Dsp.m_pfnMessageBox = &RecordingBox;
    m_Dsp.Init(&Graph(), m_pManager);
    EXPECT_EQ(&Sender(), m_Dsp.m_pRealTimeSender);
    EXPECT_EQ(m_hView, m_Dsp.m_hNotifyWnd);

    CSmpEffect a, b;
    EXPECT_EQ(0, m_Dsp.AddConnectLine(&a, 0, &b, 0)) << "no adapter yet";
    EXPECT_EQ(0, m_Dsp.CanConnect(&a, 1));
    EXPECT_EQ(0, m_Dsp.Mute(&a, 1));
    EXPECT_EQ(0, m_Dsp.SidePass(&a, 1));
    EXPECT_EQ(0, m_Dsp.DeleteConnectLine(&a, 0, &b, 0));
    EXPECT_EQ(0, m_Dsp.DeletePluginConnectLinks(&a));
    m_Dsp.UpdateEx(true, true);
    EXPECT_EQ(0u, Sender().m_nTimer) << "nothing was handed to the sender";

    m_Dsp.ResetLinker(static_cast<_DspType>(4));
    EXPECT_EQ(0, m_Dsp.m_DspType);
    EXPECT_EQ(nullptr, m_Dsp.m_pCompilerAdapter);

    m_Dsp.m_UsedCount.m_nGPR = 77; // left over from a graph that is gone
    m_Dsp.ResetLinker(DSP_TYPE_501);
    ICompilerAdapter* adapter = m_Dsp.m_pCompilerAdapter;
    ASSERT_NE(nullptr, adapter);
    EXPECT_EQ(1, m_Dsp.m_DspType);
    EXPECT_EQ(0, m_Dsp.m_UsedCount.m_nGPR) << "an empty graph uses nothing";
    EXPECT_EQ(1, m_Dsp.m_bCompileDone);
    std::vector<IoChannelRecord> rows501(m_Dsp.m_OutIoTable, m_Dsp.m_OutIoTable + 48);

    m_Dsp.ResetLinker(DSP_TYPE_502);
    EXPECT_EQ(adapter, m_Dsp.m_pCompilerAdapter) << "the adapter is kept";
    EXPECT_EQ(2, m_Dsp.m_DspType);
    EXPECT_EQ(48, m_Dsp.m_nOutIoCount);
    EXPECT_NE(0, memcmp(rows501.data(), m_Dsp.m_OutIoTable, rows501.size() * sizeof(IoChannelRecord)))
        << "the DSP 502's own I/O rows";

    const Chain chain = BuildChain(m_nCard, 2);
    ASSERT_TRUE(chain.sink != nullptr);
    const LinkDataCount used = m_Dsp.m_UsedCount;
    ASSERT_NE(0, used.m_nGPR);
    m_Dsp.ResetLinker(DSP_TYPE_502);
    EXPECT_EQ(0, memcmp(&used, &m_Dsp.m_UsedCount, sizeof(used))) << "a graph keeps its usage";
    ASSERT_GT(m_Dsp.m_RegisterList.GetCount(), 0);
    const int headers = static_cast<int>(Memory(m_nCard).Headers.size());

    // A card whose DSP has no compiler: no program stays for it, and the shell's full send on a
    // card change (forced here even though the lists are empty) puts nothing on the card.
    m_Dsp.ResetLinker(DSP_TYPE_3);
    EXPECT_EQ(3, m_Dsp.m_DspType);
    EXPECT_EQ(0, m_Dsp.m_RegisterList.GetCount());
    EXPECT_EQ(0, m_Dsp.m_DspCodeList.GetCount());
    EXPECT_EQ(0, m_Dsp.m_TriWordList.GetCount());
    EXPECT_EQ(0, m_Dsp.m_OrderList.GetCount());
    EXPECT_EQ(1, m_Dsp.m_bCompileDone);
    EXPECT_EQ(0, AddLink(chain.fx, 0, chain.sink, 0)) << "no compiler answers";
    if (m_Dsp.m_RegisterList.GetCount() > 0)
        ADD_FAILURE() << "the shell would send a program built for another DSP";
    Sender().SendAllNextTime();
    Sender().Send(&m_Dsp, 1);
    ASSERT_NE(0u, Sender().m_nTimer);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(headers, static_cast<int>(Memory(m_nCard).Headers.size())) << "nothing reached the card";

    m_Dsp.ResetLinker(DSP_TYPE_502);
    EXPECT_GT(m_Dsp.m_RegisterList.GetCount(), 0) << "the compiler is back with the graph's program";
    EXPECT_EQ(adapter, m_Dsp.m_pCompilerAdapter);
}

// Each answer of the compiler to a new link gives exactly its transfer: none for a refusal or a
// link not yet on an input-to-output path, the changed entries for a link that kept the order,
// everything when the order changed. The card then holds the compiled program.
TEST_F(DspManagerTest, EachLinkAnswerGivesExactlyItsTransfer)
{
    m_nCard = ConnectCard(2);
    ASSERT_GE(m_nCard, 0);
    CSmpEffect* source = LoadSource();
    CSmpEffect* fx = LoadDampfel();
    CSmpEffect* sink = LoadSink(2);
    ASSERT_TRUE(source && sink && fx);

    struct Step
    {
        const char* what;
        CSmpEffect *from, *to;
        int outPin, inPin;
        int result, full, partial;
    };
    const Step steps[] = {
        {"a loop", fx, fx, 0, 0, ADD_LINE_REFUSED, 0, 0},
        {"a missing box", source, nullptr, 0, 0, ADD_LINE_REFUSED, 0, 0},
        {"not yet from an input to an output", source, fx, 0, 0, ADD_LINE_NOT_SENT, 0, 0},
        {"the order changed", fx, sink, 0, 0, ADD_LINE_REORDERED, 1, 0},
        {"the order kept", fx, sink, 1, 1, ADD_LINE_IN_PLACE, 1, 1},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.what);
        const std::vector<reg_info_struct> regsBefore = Registers(m_Dsp);
        const std::vector<_TriWord> wordsBefore = TriWords(m_Dsp);
        const int result = s.to ? AddLink(s.from, s.outPin, s.to, s.inPin) : m_Dsp.AddConnectLine(s.from, 0, nullptr, 0);
        EXPECT_EQ(s.result, result);
        const bool sends = s.result == ADD_LINE_IN_PLACE || s.result == ADD_LINE_REORDERED;
        EXPECT_EQ(sends, Sender().m_nTimer != 0);
        ASSERT_TRUE(WaitIdle());
        // A transfer of an earlier step would have shown by the time a later one arrived.
        const SimDspMemory memory = Memory(m_nCard);
        EXPECT_EQ(s.full, memory.nFullHeaders);
        EXPECT_EQ(s.partial, memory.nPartialHeaders);
        if (s.result == ADD_LINE_IN_PLACE)
        {
            const std::vector<uint8_t>& h = memory.Headers.back();
            EXPECT_EQ(8, h[0]) << "a partial pass";
            EXPECT_EQ(8 * ChangedTriWords(wordsBefore, TriWords(m_Dsp)), h[8] << 16 | BE16(h, 9));
            EXPECT_EQ(8 * ChangedRegisters(regsBefore, Registers(m_Dsp)), BE16(h, 13));
        }
        if (sends)
            ExpectCardHolds(memory, m_Dsp, 0x2000, 0);
    }
    EXPECT_TRUE(s_BoxTexts.empty());
}

// A relink with an empty order sends nothing; a parameter change of Dampfel sends only the
// registers it changed; without an adapter or a sender nothing is sent.
TEST_F(DspManagerTest, UpdateExSendsOnlyWhatTheRelinkChanged)
{
    m_nCard = ConnectCard(2);
    ASSERT_GE(m_nCard, 0);
    reg_info_struct stale{};
    m_Dsp.m_RegisterList.Add(stale);
    m_Dsp.UpdateEx(true, true);
    EXPECT_EQ(0, m_Dsp.m_RegisterList.GetCount()) << "relinked";
    EXPECT_EQ(0u, Sender().m_nTimer) << "an empty order has nothing to send";

    const Chain chain = BuildChain(m_nCard, 2);
    ASSERT_TRUE(chain.fx != nullptr);
    ExpectCardHolds(Memory(m_nCard), m_Dsp, 0x2000, 0);
    const std::vector<reg_info_struct> before = Registers(m_Dsp);
    const int partials = Memory(m_nCard).nPartialHeaders;
    chain.fx->EffSetParameter(0, 0.9f);
    m_Dsp.UpdateEx(false, true);
    const int changed = ChangedRegisters(before, Registers(m_Dsp));
    ASSERT_GT(changed, 0) << "the parameter reaches the effect's registers";
    ASSERT_TRUE(WaitUntil([&] { return Memory(m_nCard).nPartialHeaders == partials + 1 && Sender().IsIdle(); }));
    const SimDspMemory memory = Memory(m_nCard);
    const std::vector<uint8_t>& h = memory.Headers.back();
    EXPECT_EQ(8, h[0]);
    EXPECT_EQ(0, h[8] << 16 | BE16(h, 9)) << "no code line changed";
    EXPECT_EQ(8 * changed, BE16(h, 13)) << "exactly the changed registers";
    ExpectCardHolds(memory, m_Dsp, 0x2000, 0);

    // No sender: relinked, nothing handed over.
    const std::vector<reg_info_struct> sent = Registers(m_Dsp);
    m_Dsp.Init(&Graph(), nullptr);
    chain.fx->EffSetParameter(0, 0.2f);
    m_Dsp.UpdateEx(false, true);
    EXPECT_GT(ChangedRegisters(sent, Registers(m_Dsp)), 0) << "relinked";
    EXPECT_EQ(0u, Sender().m_nTimer);

    // No adapter: nothing relinked, nothing handed over.
    m_Dsp.Init(&Graph(), m_pManager);
    m_Dsp.ResetLinker(static_cast<_DspType>(4));
    chain.fx->EffSetParameter(0, 0.5f);
    m_Dsp.UpdateEx(false, true);
    EXPECT_EQ(0u, Sender().m_nTimer);
}

// The compiler's resource message is shown once per project load through the context's message
// box; links it cuts reach the view as message 1034 code 10, with the lists marked unfinished.
TEST_F(DspManagerTest, CompilerReportsReachTheBoxAndTheView)
{
    m_Dsp.m_pfnMessageBox = &RecordingBox;
    m_Dsp.Init(&Graph(), m_pManager);
    m_Dsp.ResetLinker(DSP_TYPE_502);
    m_Dsp.m_TotalCount.m_nGPR = 4; // smaller than any of the effects below
    const KxResources big = {12, 2, 0, 0, 0, 0};
    for (int load = 0; load < 2; ++load)
    {
        SCOPED_TRACE(testing::Message() << "load " << load);
        m_Dsp.m_bResMsgShown = 0; // as the project reader does
        Graph().BeginEdit();
        for (int i = 0; i < 2; ++i)
        {
            CSmpEffect* fx = LoadKx(5100 + 2 * load + i, 2, 2, {}, KX_FORMAT_FULL, big);
            ASSERT_NE(nullptr, fx);
            EXPECT_EQ(1, fx->m_bDisconnected) << "it does not fit";
        }
        Graph().EndEdit();
        ASSERT_EQ(static_cast<size_t>(load + 1), s_BoxTexts.size());
        EXPECT_EQ(Text(546), s_BoxTexts.back());
    }

    // An old-format effect linked under the DSP 501 is cut when the card turns out a DSP 502.
    m_Dsp.m_TotalCount = LinkDataCount();
    m_Dsp.m_TotalCount.m_nISRAM = 4096;
    m_Dsp.ResetLinker(DSP_TYPE_501);
    CSmpEffect* old = LoadKx(5200, 0, 2, {}, KX_FORMAT_SMALL);
    CSmpEffect* sink = LoadSink(1, 5201);
    ASSERT_TRUE(old && sink);
    AddLink(old, 0, sink, 0);
    ASSERT_GT(old->m_ChannelList.GetCount(), 0);
    ClearNotices();
    m_Dsp.ResetLinker(DSP_TYPE_502);
    std::vector<WPARAM> codes = Codes();
    EXPECT_EQ(1, std::count(codes.begin(), codes.end(), static_cast<WPARAM>(10)));
    EXPECT_EQ(std::vector<int>{0}, s_FlagAtCutNotice) << "the lists were being rebuilt";
    EXPECT_EQ(0, old->m_ChannelList.GetCount());
    EXPECT_EQ(1, old->m_bDisconnected);
    EXPECT_EQ(1, m_Dsp.m_bCompileDone);
}

// A compiler message box that stays open longer than the sender's timer takes, during a compile
// that follows an edit already handed to the sender: the sender's timer waits for the box (nothing
// is taken or sent under it), and afterwards the card holds exactly the final program.
TEST_F(DspManagerTest, MessageBoxDuringACompileHoldsTheSenderBack)
{
    m_nCard = ConnectCard(2);
    ASSERT_GE(m_nCard, 0);
    const Chain chain = BuildChain(m_nCard, 2);
    ASSERT_TRUE(chain.fx != nullptr);
    CSmpEffect* second = LoadSink(2, 5003); // writes the same output channel: the compile complains
    ASSERT_NE(nullptr, second);

    chain.fx->EffSetParameter(0, 0.75f);
    m_Dsp.UpdateEx(false, true); // the sender's timer runs from here
    ASSERT_NE(0u, Sender().m_nTimer);
    s_bPumpInBox = true;
    EXPECT_EQ(ADD_LINE_NOT_SENT, AddLink(chain.fx, 0, second, 0));
    s_bPumpInBox = false;
    ASSERT_EQ(1u, s_BoxTexts.size());
    EXPECT_EQ(Text(507), s_BoxTexts[0]);
    ASSERT_EQ(1u, s_BoxVisits.size());
    const BoxVisit& visit = s_BoxVisits[0];
    EXPECT_EQ(0, visit.flagBefore) << "unfinished while the box was open";
    EXPECT_EQ(0, visit.flagAfter) << "unfinished while the box was open";
    EXPECT_FALSE(visit.timerFired) << "the sender's timer waits for the box: nothing is taken under it";
    EXPECT_TRUE(visit.armed) << "and still waits to fire once the box has gone";
    EXPECT_EQ(0, visit.newHeaders) << "nothing went to the card meanwhile";
    EXPECT_EQ(1, m_Dsp.m_bCompileDone);

    ASSERT_TRUE(WaitUntil([&] { return Sender().IsIdle() && Memory(m_nCard).Headers.size() > 1; }, 10000));
    ExpectCardHolds(Memory(m_nCard), m_Dsp, 0x2000, 0);
}

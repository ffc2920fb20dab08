/*
 * Builds the surroundings of a download test: a view and a message box that record what reaches
 * them, made-up programs and effects, and a check of the card's memory. SetUp puts the recording
 * procedure and box in place, Connect lends the manager a context and plug-in list, and the tests
 * then read the recorded notices and boxes. The records are static because Windows and the context
 * call back through plain function pointers that carry no fixture, so SetUp empties them for each
 * test.
 */
#include "DownloadFixture.h"

#include <cstring>
#include <map>

std::vector<std::wstring> DownloadTest::s_BoxTexts;
std::vector<std::wstring> DownloadTest::s_BoxCaptions;
std::vector<bool> DownloadTest::s_BoxOnTestThread;
std::vector<ViewNotice> DownloadTest::s_Notices;
WNDPROC DownloadTest::s_OldViewProc = nullptr;
DWORD DownloadTest::s_TestThread = 0;

namespace {

FakeKxPlugin* PluginOf(AEffect* e) { return static_cast<FakeKxPlugin*>(e->object); }

void VSTCALLBACK SetParam(AEffect* e, VstInt32 index, float value)
{
    // MakePlugin stores the FakeKxPlugin in the effect's object field, which is what makes the
    // cast in PluginOf valid.
    FakeKxPlugin* p = PluginOf(e);
    if (index >= 0 && index < 4)
        p->params[index] = value;
    // Recorded even for an index outside 0 to 3, whose value is dropped.
    p->setThreads.push_back(GetCurrentThreadId());
}

float VSTCALLBACK GetParam(AEffect* e, VstInt32 index) { return index >= 0 && index < 4 ? PluginOf(e)->params[index] : 0; }

VstIntPtr VSTCALLBACK Dispatch(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) { return 0; }

}  // namespace

LRESULT CALLBACK DownloadTest::RecordingViewProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // InSendMessage is true only while handling a message sent by another thread, so it has to be
    // asked here, during the call. The notice is recorded first and then passed on, so the view
    // still acts on it.
    if (msg == WM_DEVICE_STATE)
        s_Notices.push_back(ViewNotice{wParam, lParam, InSendMessage() != FALSE});
    return CallWindowProcW(s_OldViewProc, hWnd, msg, wParam, lParam);
}

// Answers OK at once, without a window or message loop. The three lists grow together, so one
// index describes one box; a null text is stored as empty because a wstring cannot be built from
// null.
int DownloadTest::RecordBox(HWND, const wchar_t* text, const wchar_t* caption, UINT)
{
    s_BoxTexts.push_back(text ? text : L"");
    s_BoxCaptions.push_back(caption ? caption : L"");
    s_BoxOnTestThread.push_back(GetCurrentThreadId() == s_TestThread);
    return IDOK;
}

void DownloadTest::SetUp()
{
    DeviceLinkTest::SetUp();
    // A type 11 card may carry the DSP 502 as well.
    CDeviceList& known = m_pManager->m_KnownDevices;
    DevDesc dsp502(known.GetByVidPidDsp(CardConstants::kQx47Vid, kPid, 2));
    // Product ID and protocol type are changed together on a copy, leaving the list's existing
    // entry for this DSP as it was.
    dsp502.wPID = static_cast<uint16_t>(kPid + 11);
    dsp502.wProtocolType = 11;
    known.Add(dsp502);
    s_TestThread = GetCurrentThreadId();
    s_Notices.clear();
    s_BoxTexts.clear();
    s_BoxCaptions.clear();
    s_BoxOnTestThread.clear();
    // A failed assertion returns from SetUp here, before the view's procedure is replaced.
    ASSERT_TRUE(IsWindow(m_hView)) << "the view needs a display";
    s_OldViewProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(m_hView, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingViewProc)));
    m_pContext->m_pfnMessageBox = RecordBox;
}

void DownloadTest::TearDown()
{
    DeviceLinkTest::TearDown();
    m_PlugIns.m_Array.RemoveAll();  // the list would delete the nodes; the fixture does
    // Nodes go before the m_Plugins entries, since each node points into the effect and record its
    // entry owns.
    for (auto& p : m_Plugins)
        delete p->node;
    m_Plugins.clear();
}

int DownloadTest::Connect(uint16_t protocolType, uint8_t dspCode, DspContext* context, CPlugInList* list,
                          const SimCardConfig* base)
{
    SimCardConfig cfg = base ? *base : SimCardConfig();
    cfg.wProtocolType = protocolType;
    cfg.nDspCode = dspCode;
    const int card = AddCard(cfg);
    // SetUp hooked only the fixture's own context; a borrowed one needs the recorder too, before
    // connecting can show a box.
    context->m_pfnMessageBox = RecordBox;
    m_pManager->Init(m_hView, list, context, nullptr);
    // The card index is tested first, so DetectedOf is not asked about a card that was not added.
    if (card < 0 || !m_pManager->ConnectDevice(DetectedOf(card, protocolType), 1))
        return -1;
    return card;
}

void FillProgram(DspContext& context, int registers, int triWords, int dspType)
{
    context.m_RegisterList.RemoveAll();
    context.m_TriWordList.RemoveAll();
    for (int i = 0; i < registers; ++i) {
        reg_info_struct r{};
        snprintf(r.name, sizeof(r.name), "r%d", i);
        r.type = KX_REG_GENERAL;
        r.id = static_cast<uint16_t>(i);
        // Both 16-bit halves hold i + 1, so register 2 gets 0x30003 at address 0x102.
        r.value = static_cast<int32_t>(0x10001 * (i + 1));
        r.address = static_cast<uint16_t>(0x100 + i);
        context.m_RegisterList.Add(r);
    }
    for (int i = 0; i < triWords; ++i) {
        _TriWord t;
        t.index = static_cast<uint32_t>(i);
        t.word1 = static_cast<uint16_t>(0x1000 + i);
        t.word2 = static_cast<uint16_t>(0x2000 + i);
        t.word3 = static_cast<uint16_t>(0x3000 + i);
        context.m_TriWordList.Add(t);
    }
    context.m_DspType = dspType;
    // A test that wants a program in the middle of a relink must clear this flag after the call.
    context.m_bCompiled = 1;
}

void DownloadTest::ExpectCardHolds(const SimDspMemory& memory, const DspContext& program, uint16_t addressBit, int skip)
{
    std::map<uint16_t, uint32_t> registers;
    for (INT_PTR i = 0; i < program.m_RegisterList.GetCount(); ++i) {
        const reg_info_struct& r = program.m_RegisterList[i];
        // With address bit 0x2000, a register at 0x102 is expected at 0x2102.
        registers[static_cast<uint16_t>(r.address | addressBit)] = static_cast<uint32_t>(r.value);
    }
    std::map<uint16_t, SimTriWord> code;
    // Skip counts list entries, while the key is the entry's own line index. With 192, the first
    // entry expected is number 192.
    for (INT_PTR i = skip; i < program.m_TriWordList.GetCount(); ++i) {
        const _TriWord& t = program.m_TriWordList[i];
        code[static_cast<uint16_t>(t.index)] = SimTriWord{t.word1, t.word2, t.word3};
    }
    EXPECT_EQ(0, memory.nErrors) << "records came announced, numbered and in order";
    // Comparing whole maps also fails on anything extra on the card, not just on missing or
    // differing entries.
    EXPECT_TRUE(registers == memory.Registers) << "registers on the card: " << memory.Registers.size()
                                               << ", in the program: " << registers.size();
    EXPECT_TRUE(code == memory.Code) << "lines on the card: " << memory.Code.size() << ", in the program: "
                                     << code.size();
}

FakeKxPlugin* DownloadTest::MakePlugin(int uniqueId, int numParams, const std::vector<std::pair<uint16_t, bool>>& regs)
{
    auto p = std::make_unique<FakeKxPlugin>();
    p->effect.magic = kEffectMagic;
    p->effect.dispatcher = Dispatch;
    p->effect.setParameter = SetParam;
    p->effect.getParameter = GetParam;
    p->effect.numParams = numParams;
    p->effect.uniqueID = uniqueId;
    p->effect.object = p.get();
    for (const auto& [address, meter] : regs) {
        KxRegister r{};
        snprintf(r.name, sizeof(r.name), "m%u", address);
        r.type = KX_REG_GENERAL;
        r.address = address;
        r.extra[2] = meter ? 1 : 0;
        p->registers.push_back(r);
    }
    p->record.format = KX_FORMAT_FULL;
    // Taken only after the loop, as push_back may move the vector's storage. Adding registers
    // later would leave this pointer and the byte count stale.
    p->record.info = reinterpret_cast<uint8_t*>(p->registers.data());
    p->record.infoBytes = static_cast<uint16_t>(p->registers.size() * sizeof(KxRegister));
    p->effect.user = &p->record;
    p->node = new CSmpEffect();
    CSmpEffect* node = p->node;
    node->m_pEffect = &p->effect;
    node->m_nUniqueID = uniqueId;
    // IDs follow creation order from 1, so they stay unique within a test.
    node->m_nPlugInID = static_cast<int>(m_Plugins.size()) + 1;
    // Without registers the node gets no record, though the effect's user field still points to
    // one.
    node->m_pKxRecord = regs.empty() ? nullptr : &p->record;
    node->m_wRegisterCount = static_cast<uint16_t>(p->registers.size());
    m_Plugins.push_back(std::move(p));
    // The move hands over ownership only; the object stays at its address, so the pointers set
    // above remain valid.
    return m_Plugins.back().get();
}

std::vector<ViewNotice> DownloadTest::Notices() { return s_Notices; }

void DownloadTest::ClearNotices() { s_Notices.clear(); }

std::vector<WPARAM> DownloadTest::Codes()
{
    // Keeps arrival order, so a position here matches the same position in Notices() if no message
    // came between the two calls.
    std::vector<WPARAM> codes;
    for (const ViewNotice& n : s_Notices)
        codes.push_back(n.code);
    return codes;
}

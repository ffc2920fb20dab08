// VU meters and knobs against the card simulator: the meter set-up pages after a full transfer,
// readings on the right addresses, the limits of the address list, the knob reports of a type 10
// card reaching their plug-ins on the UI thread and going back to the card, and the microphone
// type of its handshake reaching the microphone plug-in on the UI thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DownloadFixture.h"
#include "Language.h"

namespace {

// Meter registers at first, first + 1, ... (count of them).
std::vector<std::pair<uint16_t, bool>> Meters(uint16_t first, int count)
{
    std::vector<std::pair<uint16_t, bool>> regs;
    for (int i = 0; i < count; ++i)
        regs.emplace_back(static_cast<uint16_t>(first + i), true);
    return regs;
}

std::vector<uint16_t> WithBit(std::vector<uint16_t> addresses)
{
    for (uint16_t& a : addresses)
        a |= 0x2000;
    return addresses;
}

}  // namespace

class VuMeterKnobTest : public DownloadTest {};

TEST_F(VuMeterKnobTest, MetersAreSetUpAfterAFullTransferAndReadingsLandOnTheirAddresses)
{
    // Effect a: ten meter registers, one at address 0 (not metered), one that is no meter.
    std::vector<std::pair<uint16_t, bool>> regsA = Meters(0x300, 10);
    regsA.emplace_back(0, true);
    regsA.emplace_back(0x350, false);
    // Effect b: eight more and one address that a already meters.
    std::vector<std::pair<uint16_t, bool>> regsB = Meters(0x280, 8);
    regsB.emplace_back(0x305, true);
    CSmpEffect* a = MakePlugin(1001, 1, regsA)->node;
    CSmpEffect* b = MakePlugin(1002, 1, regsB)->node;
    CSmpEffect* plain = MakePlugin(1003, 1, {{0x360, false}})->node;
    FakeKxPlugin* small = MakePlugin(1004, 1, Meters(0x370, 2));
    small->record.format = KX_FORMAT_SMALL;
    EXPECT_EQ(1, m_pManager->VuMeterAddPlugin(a));
    EXPECT_EQ(0, m_pManager->VuMeterAddPlugin(a)) << "already watched";
    EXPECT_EQ(1, m_pManager->VuMeterAddPlugin(b));
    EXPECT_EQ(0, m_pManager->VuMeterAddPlugin(plain)) << "no meter register";
    EXPECT_EQ(0, m_pManager->VuMeterAddPlugin(small->node)) << "format 0 record";
    EXPECT_EQ(0, m_pManager->VuMeterAddPlugin(nullptr));

    FillProgram(*m_pContext, 6, 4, 2);
    const int card = Connect(14, 3, m_pContext, &m_PlugIns);
    ASSERT_GE(card, 0);
    ASSERT_TRUE(WaitUntil([&] { return m_pSim->GetStatus(card).nMeterPagesReceived == 2 && Sender().IsIdle(); }));
    std::vector<uint16_t> expected;
    for (int i = 0; i < 8; ++i)
        expected.push_back(static_cast<uint16_t>(0x280 + i));
    for (int i = 0; i < 10; ++i)
        expected.push_back(static_cast<uint16_t>(0x300 + i));
    SimCardStatus status = m_pSim->GetStatus(card);
    EXPECT_EQ(2, status.nMeterPages) << "18 addresses: pages of 17 and 1";
    EXPECT_EQ(18, status.nMeterCount);
    EXPECT_EQ(WithBit(expected), status.MeterAddresses);
    EXPECT_EQ(1, m_pSim->CountRequests(card, 50));

    // A report page of 34 values: value k belongs to list position k; a count past the page is cut.
    uint8_t report[40] = {55};
    report[4] = 200;
    for (int k = 0; k < 34; ++k)
        report[5 + k] = static_cast<uint8_t>(10 + k);
    m_pSim->SendReport(card, report);
    ASSERT_TRUE(WaitUntil([&] { return m_pManager->GetRegShortValue(0x309) != 0; }));
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(10 + static_cast<int>(k), m_pManager->GetRegShortValue(expected[k])) << std::hex << expected[k];
    EXPECT_EQ(0, m_pManager->GetRegShortValue(0x350)) << "not a meter";
    EXPECT_EQ(0, m_pManager->GetRegShortValue(0xFFFF));
    uint8_t page1[40] = {55, 0, 1};
    page1[4] = 5;
    m_pSim->SendReport(card, page1);
    // A report after it, which changes page 0's third reading, is taken after it.
    report[5 + 2] = 99;
    m_pSim->SendReport(card, report);
    ASSERT_TRUE(WaitUntil([&] { return m_pManager->GetRegShortValue(expected[2]) == 99; }));
    EXPECT_EQ(10, m_pManager->GetRegShortValue(0x280)) << "positions past the list are ignored";

    // Removing b while metering runs sets the card up again for a's ten addresses.
    EXPECT_EQ(1, m_pManager->VuMeterRemovePlugin(b));
    EXPECT_EQ(0, m_pManager->VuMeterRemovePlugin(b));
    status = m_pSim->GetStatus(card);
    EXPECT_EQ(1, status.nMeterPages);
    EXPECT_EQ(10, status.nMeterCount);
    EXPECT_EQ(0, m_pManager->GetRegShortValue(0x280));

    // At most 255 addresses.
    CSmpEffect* many = MakePlugin(1005, 1, Meters(0x1000, 256))->node;
    EXPECT_EQ(1, m_pManager->VuMeterAddPlugin(many));
    status = m_pSim->GetStatus(card);
    EXPECT_EQ(255, status.nMeterCount);
    EXPECT_EQ(15, status.nMeterPages);
    EXPECT_EQ(15, status.nMeterPagesReceived);

    // A disconnect tells the card to stop metering.
    m_pManager->DisconnectDevice();
    status = m_pSim->GetStatus(card);
    EXPECT_EQ(0, status.nMeterPages);
    EXPECT_EQ(0, status.nMeterCount);
    EXPECT_EQ(0, m_pManager->GetRegShortValue(0x300));
}

// The sending thread's set-up after a full transfer waits for a card that took its first try
// without an answer and then stalled: the UI thread adds an effect meanwhile without waiting for
// that set-up, which runs again with the effect once the card reads again.
TEST_F(VuMeterKnobTest, AnEffectAddedWhileATransfersSetUpWaitsForAStalledCardIsMeteredAfterIt)
{
    const DWORD kStallMs = 60000;
    CSmpEffect* a = MakePlugin(1001, 1, Meters(0x300, 3))->node;
    CSmpEffect* b = MakePlugin(1002, 1, Meters(0x280, 3))->node;
    EXPECT_EQ(1, m_pManager->VuMeterAddPlugin(a));
    FillProgram(*m_pContext, 6, 4, 2);
    SimCardConfig config;
    config.nInBufferReports = 1;   // a stalled card holds one report, then takes none
    const int card = Connect(14, 3, m_pContext, &m_PlugIns, &config);
    ASSERT_GE(card, 0);
    ASSERT_TRUE(WaitUntil([&] { return m_pSim->GetStatus(card).nMeterCount == 3 && Sender().IsIdle(); }));

    // The next full transfer's set-up: its first try goes unanswered, its second waits in the
    // card's buffer and its third to be written, as long as the stall lasts.
    m_pManager->GetProtocol()->GetHid().SetWriteTimeout(kStallMs);
    m_pSim->AddFault(card, SimFault::Drop, -1, CKxVuMeters::CMD_SETUP);
    const int nBefore = m_pSim->CountRequests(card, CKxVuMeters::CMD_SETUP);
    Sender().SendAllNextTime();
    Sender().Send(m_pContext, 1);
    ASSERT_TRUE(WaitUntil([&] { return m_pSim->CountRequests(card, CKxVuMeters::CMD_SETUP) > nBefore; }));
    m_pSim->StallReading(card, kStallMs);

    EXPECT_EQ(1, m_pManager->VuMeterAddPlugin(b));
    EXPECT_TRUE(Sender().IsTransferUnderWay()) << "the UI thread waited for the transfer's set-up";

    m_pSim->ClearFaults(card);
    m_pSim->StallReading(card, 0);
    ASSERT_TRUE(WaitUntil([&] { return m_pSim->GetStatus(card).nMeterCount == 6 && Sender().IsIdle(); }));
    EXPECT_EQ(WithBit({0x280, 0x281, 0x282, 0x300, 0x301, 0x302}), m_pSim->GetStatus(card).MeterAddresses);
}

// A type 10 card of a DSP 502 hides its payloads with a one-byte key over bytes 4..35 only: the
// meter commands, whose scrambled span is bytes 4..38, travel plain, and the card takes the pages
// as sent. Its readings then land on their addresses as on the other cards.
TEST_F(VuMeterKnobTest, AType10CardIsSetUpWithPlainMeterCommands)
{
    // The known type 10 card made a DSP 502 one.
    DevDesc& known = m_pManager->m_KnownDevices.GetByVIDPID(CardConstants::kQx47Vid, static_cast<uint16_t>(kPid + 10));
    ASSERT_EQ(10, known.wProtocolType);
    known.wDspType = 2;
    CSmpEffect* a = MakePlugin(1001, 1, Meters(0x300, 18))->node;
    EXPECT_EQ(1, m_pManager->VuMeterAddPlugin(a));
    FillProgram(*m_pContext, 6, 4, 2);
    const int card = Connect(10, 3, m_pContext, &m_PlugIns);
    ASSERT_GE(card, 0);
    ASSERT_TRUE(WaitUntil([&] { return m_pSim->GetStatus(card).nMeterPagesReceived == 2 && Sender().IsIdle(); }));
    std::vector<uint16_t> expected;
    for (int i = 0; i < 18; ++i)
        expected.push_back(static_cast<uint16_t>(0x300 + i));
    SimCardStatus status = m_pSim->GetStatus(card);
    EXPECT_EQ(2, status.nMeterPages);
    EXPECT_EQ(18, status.nMeterCount);
    EXPECT_EQ(WithBit(expected), status.MeterAddresses);
    EXPECT_EQ(0, status.nBadMeterPages);
    const std::vector<std::vector<uint8_t>> requests = m_pSim->GetRequests(card);
    auto setUp = std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r[0] == 50; });
    ASSERT_NE(requests.end(), setUp);
    EXPECT_EQ(2, (*setUp)[4]) << "pages, plain";
    EXPECT_EQ(18, (*setUp)[5]) << "addresses, plain";

    uint8_t report[40] = {55};
    report[4] = 18;
    for (int k = 0; k < 18; ++k)
        report[5 + k] = static_cast<uint8_t>(40 + k);
    m_pSim->SendReport(card, report);
    ASSERT_TRUE(WaitUntil([&] { return m_pManager->GetRegShortValue(0x311) != 0; }));
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(40 + static_cast<int>(k), m_pManager->GetRegShortValue(expected[k])) << std::hex << expected[k];

    m_pManager->DisconnectDevice();
    status = m_pSim->GetStatus(card);
    EXPECT_EQ(0, status.nMeterPages) << "the stop, plain too";
    EXPECT_EQ(0, status.nMeterCount);
}

// A DSP 501 card (type 10, XOR key) is never metered; its knobs reach the knob plug-ins on the UI
// thread, and after a transfer the plug-ins' values go back into the card's device block.
TEST_F(VuMeterKnobTest, KnobReportsReachTheirPluginsAndGoBackAfterATransfer)
{
    FakeKxPlugin* mic = MakePlugin(8012, 2);
    FakeKxPlugin* knob = MakePlugin(8014, 1);
    m_PlugIns.Add(mic->node);
    m_PlugIns.Add(knob->node);
    FakeKxPlugin* meter = MakePlugin(1001, 1, Meters(0x300, 3));
    EXPECT_EQ(1, m_pManager->VuMeterAddPlugin(meter->node));
    FillProgram(*m_pContext, 4, 200, 1);
    const int card = Connect(10, 2, m_pContext, &m_PlugIns);
    ASSERT_GE(card, 0);
    ASSERT_TRUE(WaitUntil([&] { return Memory(card).nFullHeaders > 0 && Sender().IsIdle(); }));
    PumpPosted();
    ExpectCardHolds(Memory(card), *m_pContext, 0, 192);
    EXPECT_EQ(0, m_pSim->CountRequests(card, 50)) << "DSP type 1 is not metered";

    mic->setThreads.clear();
    knob->setThreads.clear();
    uint8_t report[40] = {27};
    report[17] = 100;
    report[18] = 7;
    m_pSim->SendReport(card, report);
    ASSERT_TRUE(WaitUntil([&] { return mic->params[0] == 100.0f && knob->params[0] == 7.0f; }));
    EXPECT_EQ((std::vector<DWORD>{GetCurrentThreadId()}), mic->setThreads) << "set once, on the UI thread";
    EXPECT_EQ((std::vector<DWORD>{GetCurrentThreadId()}), knob->setThreads);
    m_pSim->SendReport(card, report);
    // A report after it that moves only the other knob: once that took effect, the repeated one
    // was handled too.
    report[18] = 8;
    m_pSim->SendReport(card, report);
    ASSERT_TRUE(WaitUntil([&] { return knob->params[0] == 8.0f; }));
    EXPECT_EQ(1u, mic->setThreads.size()) << "an unchanged knob sets nothing";

    knob->params[0] = 33.0f;
    m_pContext->m_RegisterList[1].value = 4321;
    Sender().Send(m_pContext, 0);
    ASSERT_TRUE(WaitUntil([&] { return Memory(card).nPartialHeaders > 0 && Sender().IsIdle(); }));
    ASSERT_TRUE(WaitUntil([&] { return m_pSim->CountRequests(card, 24) > 1; }));
    const std::vector<std::vector<uint8_t>> requests = m_pSim->GetRequests(card);
    auto write = std::find_if(requests.rbegin(), requests.rend(), [](const auto& r) { return r[0] == 24; });
    EXPECT_EQ(100, (*write)[17]);
    EXPECT_EQ(33, (*write)[18]) << "the knob plug-in's value went back to the card";
    ExpectCardHolds(Memory(card), *m_pContext, 0, 192);
}

namespace {

// Whether the last title a window got was set from another thread (a message sent across).
bool g_bTitleFromOtherThread = false;
// Whether the view heard of the microphone plug-in's new name from another thread.
bool g_bRenameFromOtherThread = false;
WNDPROC g_pfnViewBefore = nullptr;

LRESULT CALLBACK TitleRecordingProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SETTEXT)
        g_bTitleFromOtherThread = InSendMessage() != FALSE;
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

LRESULT CALLBACK RenameRecordingProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND && LOWORD(wParam) == ID_MIC_PLUGIN_RENAMED)
        g_bRenameFromOtherThread = InSendMessage() != FALSE;
    return CallWindowProcW(g_pfnViewBefore, hWnd, msg, wParam, lParam);
}

std::string Ansi(const wchar_t* text)
{
    char out[CSmpEffect::NAME_SIZE] = "";
    WideCharToMultiByte(CP_ACP, 0, text, -1, out, CSmpEffect::NAME_SIZE, nullptr, nullptr);
    return out;
}

}  // namespace

// The microphone type a type 10 card tells in its handshake names the microphone plug-in (8012),
// whose parameter, name and open editor the UI thread paints: all of it is set on the UI thread,
// and the view hears of the new name from there, never from the handshake's own thread.
TEST_F(VuMeterKnobTest, AType10HandshakesMicrophoneTypeReachesItsPlugInOnTheUiThread)
{
    FakeKxPlugin* mic = MakePlugin(8012, 2);
    m_PlugIns.Add(mic->node);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = TitleRecordingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QX47MicEditorStandIn";
    RegisterClassW(&wc);
    const HWND hEditor = CreateWindowW(wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                       wc.hInstance, nullptr);
    ASSERT_NE(nullptr, hEditor);
    mic->node->m_hEditorWnd = hEditor;
    g_pfnViewBefore = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(m_hView, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RenameRecordingProc)));
    g_bTitleFromOtherThread = g_bRenameFromOtherThread = true;

    SimCardConfig cfg;
    cfg.nMicType = 3;
    FillProgram(*m_pContext, 4, 200, 1);
    const int card = Connect(10, 2, m_pContext, &m_PlugIns, &cfg);
    ASSERT_GE(card, 0);
    EXPECT_EQ((std::vector<DWORD>{GetCurrentThreadId()}), mic->setThreads) << "the type set once, on the UI thread";
    EXPECT_EQ(2.0f, mic->params[1]) << "type 3";
    EXPECT_EQ(Ansi(Text(476)), std::string(mic->node->m_szName));
    wchar_t szTitle[64] = L"";
    GetWindowTextW(hEditor, szTitle, 64);
    EXPECT_EQ(std::wstring(Text(476)), szTitle);
    EXPECT_FALSE(g_bTitleFromOtherThread) << "the editor's title came from another thread";
    EXPECT_FALSE(g_bRenameFromOtherThread) << "the view heard of the name from another thread";

    SetWindowLongPtrW(m_hView, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_pfnViewBefore));
    mic->node->m_hEditorWnd = nullptr;
    DestroyWindow(hEditor);
    ASSERT_TRUE(WaitIdle());
}

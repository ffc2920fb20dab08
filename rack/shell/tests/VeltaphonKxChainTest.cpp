// The rack program as a new user meets it on the simulated card, with the stand-ins of the card's
// own KX plug-ins in "KXPlugin" as scripts/run puts them there: the KX plug-in pane lists them, and
// the microphone, Dampfel and the output, dragged with the real mouse from the pane onto the KX
// view and linked pin to pin there, make a program that is compiled and downloaded to the card,
// whose memory then holds Dampfel's code.
#include <CardSim.h>
#include <KxMicrocode.h>
#include <Vst2Interface.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>
#include <uitest/UiTest.h>

#include <CardConstants.h>
#include <DeviceFile.h>
#include <ICompilerAdapter.h>
#include <Sonafer.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "RackProcess.h"
#include "RackUserHand.h"
#include "TestFolder.h"
#include "testsupport/SavedRegValue.h"

namespace {

using rackprocess::BinFolder;
using rackprocess::CRackProcess;
using rackprocess::kStartBoundMs;
using namespace rackhand;

const wchar_t kFrameClass[] = L"00D52D1506C11402CE1D";
const wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const int kKxViewId = 43469;
const int kKxPluginPaneId = 43474;
const POINT kPluginTab = {113, 88};   // the library's "KX插件" tab on the frame

struct SAdapterDeleter
{
    void operator()(ICompilerAdapter* p) const { DeleteComilerAdapter(p); }
};

// What the card's memory must hold for a program: register address (as the card is sent it) ->
// value, and code line -> its words.
struct SCardProgram
{
    std::map<uint16_t, uint32_t> Registers;
    std::map<uint16_t, SimTriWord> Code;
    std::string strError;  // why there is no program
};

// The chain compiled here by the compiler library for the card's DSP, from the same plug-in
// files, loaded in the order the test places them and linked pin to pin as the test links them.
SCardProgram CompiledChain(const std::vector<std::wstring>& files, _DspType type, uint16_t addressBit)
{
    SCardProgram program;
    DspContext ctx;
    ctx.m_DspType = type;
    ctx.m_TotalCount.m_nGPR = ctx.m_TotalCount.m_nISRAM = ctx.m_TotalCount.m_nCtrlAddr = 0xFFFF;
    ctx.m_TotalCount.m_nItramSize = 0x10000;
    // The card's routing table and block, from the known-device file the program reads: the
    // hardware input and output lines are coded from them.
    CDeviceList known;
    CDeviceFile file((BinFolder() + L"\\data\\devices.dat").c_str(), &known);
    const DevDesc& card = file.Read() ? known.GetByVidPidDsp(CardConstants::kQx47Vid, CardConstants::kQx47Pid, type)
                                      : DevDesc();
    if (!card.wVID)
        return program.strError = "the card is not in the known-device file", program;
    memcpy(ctx.m_DevTable256, card.DevTable, sizeof(card.DevTable));
    memcpy(ctx.m_DevBlock896, card.DevBlock, sizeof(card.DevBlock));
    std::unique_ptr<ICompilerAdapter, SAdapterDeleter> adapter(CreateComilerAdapter(type));
    if (!adapter)
        return program.strError = "no compiler for the DSP", program;
    // Made after the adapter so that its effects unload while the adapter still exists.
    SonaferDealEntry kx(nullptr, 1);
    ctx.m_pPlugInList = kx.m_pPlugInList;
    kx.SetLinkDataCount(&ctx);
    if (adapter->Init(&ctx) != 1)
        return program.strError = "the compiler's start failed", program;
    std::vector<CSmpEffect*> chain;
    for (const std::wstring& file : files) {
        char szPath[MAX_PATH] = "";
        WideCharToMultiByte(CP_ACP, 0, (BinFolder() + L"\\KXPlugin\\" + file).c_str(), -1, szPath, MAX_PATH, NULL, NULL);
        chain.push_back(kx.LoadPlugin(szPath));
        if (!chain.back())
            return program.strError = "a plug-in was refused", program;
        // Its parameters applied as the program's host applies them after a load.
        AEffect* pEffect = chain.back()->m_pEffect;
        for (VstInt32 i = 0; i < pEffect->numParams; ++i)
            pEffect->setParameter(pEffect, i, pEffect->getParameter(pEffect, i));
    }
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        for (int nPin = 0; nPin < 2; ++nPin)
            kx.AddOneLine(chain[i], nPin, chain[i + 1], nPin);
    if (adapter->Recompile(true, true) != 1)
        return program.strError = "the compile failed", program;
    for (INT_PTR i = 0; i < ctx.m_RegisterList.GetCount(); ++i)
        program.Registers[static_cast<uint16_t>(ctx.m_RegisterList[i].address | addressBit)] =
            static_cast<uint32_t>(ctx.m_RegisterList[i].value);
    for (INT_PTR i = 0; i < ctx.m_TriWordList.GetCount(); ++i) {
        const _TriWord& t = ctx.m_TriWordList[i];
        program.Code[static_cast<uint16_t>(t.index)] = SimTriWord{t.word1, t.word2, t.word3};
    }
    return program;
}

// A hardware I/O line (its first word marked 0x8080) carries the card's routing operand in its
// third word, which the running program takes from the connected card; the rest of it is compared.
bool SameLine(const SimTriWord& compiled, const SimTriWord& card)
{
    const bool bIoLine = (compiled.w1 & 0x8080) == 0x8080;
    return compiled.w1 == card.w1 && compiled.w2 == card.w2 && (bIoLine || compiled.w3 == card.w3);
}

// How the card's memory differs from the program: the first few lines and registers that differ
// (empty when the card holds exactly the program).
std::string Differences(const SimDspMemory& memory, const SCardProgram& program)
{
    std::ostringstream out;
    int nDiffering = 0;
    for (const auto& line : program.Code) {
        const auto it = memory.Code.find(line.first);
        if ((it == memory.Code.end() || !SameLine(line.second, it->second)) && nDiffering++ < 6) {
            out << " line " << line.first << ": " << std::hex << line.second.w1 << " " << line.second.w2 << " "
                << line.second.w3 << " compiled, ";
            if (it == memory.Code.end())
                out << "none on the card;";
            else
                out << it->second.w1 << " " << it->second.w2 << " " << it->second.w3 << " on the card;";
            out << std::dec;
        }
    }
    for (const auto& reg : program.Registers) {
        const auto it = memory.Registers.find(reg.first);
        if ((it == memory.Registers.end() || it->second != reg.second) && nDiffering++ < 12)
            out << " register " << std::hex << reg.first << " = " << reg.second << " compiled, "
                << (it == memory.Registers.end() ? std::string("none") : std::to_string(it->second)) << " on the card;" << std::dec;
    }
    if (nDiffering == 0 && memory.Code.size() == program.Code.size() && memory.Registers.size() == program.Registers.size())
        return std::string();
    out << " (" << memory.Code.size() << " lines and " << memory.Registers.size() << " registers on the card, "
        << program.Code.size() << " and " << program.Registers.size() << " compiled)";
    return out.str();
}


} // namespace

TEST(VeltaphonKxChainTest, AMicrophoneThroughDampfelToTheOutputIsLinkedOnTheKxViewAndRunsOnTheCard)
{
    CPlacedFiles standIns(L"KXStandIns", L"*.hdp", L"KXPlugin");
    ASSERT_EQ(5u, standIns.Count()) << "the stand-ins placed in KXPlugin";
    // The card's DSP is the second model, whose registers are sent with address bit 0x2000.
    const SCardProgram program = CompiledChain({L"MicStandIn275.hdp", L"Dampfel.hdp", L"kxlt.hdp"}, DSP_TYPE_502, 0x2000);
    ASSERT_TRUE(program.strError.empty()) << program.strError;
    const SCardProgram withoutDampfel = CompiledChain({L"MicStandIn275.hdp", L"kxlt.hdp"}, DSP_TYPE_502, 0x2000);
    ASSERT_TRUE(withoutDampfel.strError.empty()) << withoutDampfel.strError;
    ASSERT_GT(program.Code.size(), withoutDampfel.Code.size()) << "Dampfel's code lines in the compiled chain";
    // A new user: no KX pane list yet, so the pane lists what "KXPlugin" holds.
    TestFolder appData(L"VeltaphonKxChain");
    CSavedRegValue savedAppData(HKEY_CURRENT_USER, kShellFolders, L"Local AppData");
    CSavedRegValue::WriteString(HKEY_CURRENT_USER, kShellFolders, L"Local AppData", appData.Path().c_str());
    CCardSim sim;
    SimCardConfig config;
    config.nDspCode = 3;  // the second DSP model
    const int card = sim.AddCard(config);
    ASSERT_GE(card, 0);

    CRackProcess rack(L"");
    ASSERT_TRUE(rack.Started());
    const HWND hFrame = rack.WaitForWindowOfClass(kFrameClass);
    ASSERT_TRUE(hFrame != NULL) << rack.StepFailed("the frame shown", L"Veltaphon-kxchain-start");
    HWND hView = NULL, hTree = NULL;
    ASSERT_TRUE(uitest::WaitFor([&] {
        hView = ChildWithId(hFrame, kKxViewId);
        const HWND hPane = ChildWithId(hFrame, kKxPluginPaneId);
        hTree = hPane ? FindWindowExW(hPane, NULL, WC_TREEVIEWW, NULL) : NULL;
        return hView && IsWindowVisible(hView) && hTree;
    }, kStartBoundMs)) << rack.StepFailed("the KX view and its plug-in pane made", L"Veltaphon-kxchain-start");
    // Connected: the microphone plug-in takes the card's microphone name when it is placed.
    ASSERT_TRUE(uitest::WaitFor([&] { return sim.GetStatus(card).nSessions > 0; }, kStartBoundMs)) << "the program talks to the card";
    SetForegroundWindow(hFrame);
    // The library's second tab shows the KX plug-in pane.
    const CUserHand hand(hFrame);
    ASSERT_TRUE(hand.Press(ScreenOf(hFrame, kPluginTab)) && hand.Release(ScreenOf(hFrame, kPluginTab)));
    ASSERT_TRUE(uitest::WaitFor([&] { return IsWindowVisible(hTree) != FALSE; }, kStartBoundMs)) << "the KX plug-in pane shown";

    // Each plug-in dragged from the pane onto the view, left to right.
    const CRemoteTree tree(hTree, rack.Handle());
    RECT rcView;
    GetClientRect(hView, &rcView);
    struct SPlace
    {
        const wchar_t* pszEntry;
        int nX;
    };
    const SPlace places[] = {{L"MicStandIn275", 30}, {L"Dampfel", 230}, {L"kxlt", 430}};
    std::vector<SBox> boxes;
    for (const SPlace& place : places) {
        SCOPED_TRACE(testing::Message() << place.pszEntry);
        HTREEITEM hEntry = NULL;
        ASSERT_TRUE(uitest::WaitFor([&] { return (hEntry = tree.FindEntry(place.pszEntry)) != NULL; }, kStartBoundMs))
            << "listed in the KX plug-in pane";
        POINT ptEntry = {};
        ASSERT_TRUE(tree.CentreOf(hEntry, ptEntry));
        const POINT drop = {place.nX, 60};
        ASSERT_LT(drop.x + 120, rcView.right) << "the view is wide enough";
        ASSERT_TRUE(hand.DragEntry(tree, hEntry, ptEntry, ScreenOf(hView, drop)))
            << "the pane began no drag on the entry; it selected " << tree.Selected() << " for " << hEntry;
        std::vector<SBox> seen;
        if (!LaidOut(hView, boxes.size() + 1, seen)) {
            uitest::SaveScreenshot(hFrame, (std::wstring(L"Veltaphon-kx-chain-no-") + place.pszEntry).c_str());
            FAIL() << "no box of its own on the view after the drop at " << drop.x << "," << drop.y << ": "
                   << Describe(seen) << ViewState(hView);
        }
        boxes = seen;
    }
    ASSERT_EQ(3u, boxes.size());
    for (size_t i = 0; i + 1 < boxes.size(); ++i)
        ASSERT_LT(boxes[i].topLeft.x + boxes[i].nWidth, boxes[i + 1].topLeft.x) << "placed left to right: " << Describe(boxes);

    // Both channels linked from each box's output pins to the next one's input pins (each box as
    // it is drawn now: a name the card gave it may have changed its width).
    ASSERT_TRUE(LaidOut(hView, boxes.size(), boxes)) << Describe(boxes) << ViewState(hView);
    for (size_t i = 0; i + 1 < boxes.size(); ++i)
        for (int nPin = 0; nPin < 2; ++nPin)
            ASSERT_TRUE(hand.Drag(ScreenOf(hView, boxes[i].OutPin(nPin)), ScreenOf(hView, boxes[i + 1].InPin(nPin))));
    hand.MoveTo(ScreenOf(hView, POINT{rcView.right - 20, rcView.bottom - 20}));

    // The program went to the card: its memory holds what the compiler makes of the chain.
    SimDspMemory memory;
    EXPECT_TRUE(uitest::WaitFor([&] {
        memory = sim.GetDspMemory(card);
        return Differences(memory, program).empty();
    }, kStartBoundMs)) << "the card's memory is not the compiled chain:" << Differences(memory, program);
    EXPECT_EQ(0, memory.nErrors);
    RedrawWindow(hFrame, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(uitest::SaveScreenshot(hFrame, L"Veltaphon-kx-chain"));

    // The program, with its project unsaved, is ended by the test.
}

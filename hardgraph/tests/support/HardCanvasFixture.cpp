/*
 * Runs the hardware graph editor with test plug-ins and compares three views of the same links:
 * the ends stored in the effects, the program compiled in g_DspManager, and the memory of the
 * simulated card. SetUp replaces the message box and menu functions with recorders, so no modal
 * window stops a test. A test calls Start before it uses the host or the mouse, then loads or
 * drags in effects, draws links and calls the Expect methods. g_DspManager and the recorders'
 * lists outlive a test, so SetUp clears the lists and TearDown detaches the manager.
 */
#include "HardCanvasFixture.h"
#include <algorithm>
#include "TestGraphHost.h"
#include "uitest/MessagePump.h"
#include "CanvasGestures.h"

std::vector<std::wstring> HardCanvasTest::s_Boxes;
std::vector<std::vector<SMenuEntry>> HardCanvasTest::s_Menus;

namespace
{
// An operand keeps its kind in the low three bits (0 register, 1 constant, 2 input or output) and
// its index above them: OpConst(1) is 9 and OpIo(41) is 41 * 8 + 2 = 330.
uint16_t OpReg(int i) { return (uint16_t)(i << 3); }
uint16_t OpConst(int i) { return (uint16_t)(i << 3 | 1); }
uint16_t OpIo(int i) { return (uint16_t)(i << 3 | 2); }
// The DSP 502's first output channel row.
const int kOutputRow = 41;

template <class FN> FN Export(HMODULE h, const char* name)
{
    return reinterpret_cast<FN>((void*)GetProcAddress(h, name));
}

bool SameRegister(const reg_info_struct& a, const reg_info_struct& b)
{
    // Compared field by field, and the name only up to its terminator or the size of the array, so
    // bytes after the terminator don't count as a difference.
    return strncmp(a.name, b.name, sizeof(a.name)) == 0 && a.type == b.type && a.id == b.id && a.value == b.value &&
           a.address == b.address;
}

bool SameTriWord(const _TriWord& a, const _TriWord& b)
{
    return a.index == b.index && a.word1 == b.word1 && a.word2 == b.word2 && a.word3 == b.word3;
}

template <class T, class LIST> std::vector<T> Items(const LIST& list)
{
    // A copy, so the items survive a later compile that rewrites the list.
    std::vector<T> items;
    for (INT_PTR i = 0; i < list.GetCount(); ++i)
        items.push_back(list[i]);
    return items;
}
} // namespace

int HardCanvasTest::RecordBox(HWND, const wchar_t* pszText, const wchar_t*, UINT)
{
    s_Boxes.push_back(pszText != nullptr ? pszText : L"");
    return IDOK;
}

UINT HardCanvasTest::RecordMenu(HMENU hMenu, CPoint, HWND)
{
    // Read the menu now, while its handle is valid; 0 tells the caller that no command was chosen.
    s_Menus.push_back(ReadMenu(hMenu));
    return 0;
}

std::string HardCanvasTest::Folder()
{
    return BinPath("hardgraph-canvas");
}

KxSpec HardCanvasTest::Sink(int uniqueId)
{
    KxSpec s;
    s.uniqueId = uniqueId;
    s.outputs = 0;
    // The instruction addresses output row 41, so the effect reaches an output of the DSP without
    // having output pins of its own.
    s.code = {KxInstruction{0, OpIo(kOutputRow), OpReg(0), OpConst(1), OpConst(0)}};
    return s;
}

void HardCanvasTest::SetUp()
{
    DownloadTest::SetUp();
    s_Boxes.clear();
    // Keep the previous function, which TearDown puts back.
    m_pfnOldBox = CHardMessageBox::s_pfnShow.Set(&RecordBox);
    s_Menus.clear();
    m_pfnOldMenu = CBrennet::s_pfnTrackMenu.Set(&RecordMenu);
    CRealMouse::Park();
    CreateDirectoryA(Folder().c_str(), nullptr);
    m_pKx = new SonaferDealEntry(nullptr, 1);
    m_pKx->SetLinkDataCount(&g_DspManager);
}

void HardCanvasTest::Start(bool bCard, _DspType dspType)
{
    // The device manager sets the DSP budget with or without a card.
    if (bCard)
    {
        // Without a card m_nCard stays -1, and ExpectCardHoldsTheShownLinks then skips the card's
        // memory.
        m_nCard = Connect(14, (uint8_t)(dspType + 1), &g_DspManager, &Graph());
        ASSERT_GE(m_nCard, 0);
    }
    else
        m_pManager->Init(m_hView, &Graph(), &g_DspManager, nullptr);
    g_DspManager.m_pfnMessageBox = &RecordBox;
    g_DspManager.Init(&Graph(), m_pManager);
    g_DspManager.ResetLinker(dspType);
    ASSERT_NE(nullptr, g_DspManager.m_pCompilerAdapter);
    // The host works on the graph of m_pKx and the mouse on the host, so they are created in this
    // order and released in reverse.
    m_pHost.reset(new CHardCanvasHost(m_pKx, m_pManager));
    ASSERT_TRUE(m_pHost->Create(kCanvasX, kCanvasY, kCanvasCx, kCanvasCy));
    m_pMouse.reset(new CRealMouse(*m_pHost));
    uitest::PumpPending();
}

void HardCanvasTest::TearDown()
{
    CRealMouse::Park();
    // Let the sender finish before the graph and the program it works from are taken apart.
    WaitIdle();
    m_pMouse.reset();
    m_pHost.reset();
    delete m_pKx;   // the effects unload while the adapter still answers them
    m_pKx = nullptr;
    g_DspManager.Init(nullptr, nullptr);
    g_DspManager.m_pfnMessageBox = nullptr;
    m_pManager->DisconnectDevice();
    // Give the manager back the base fixture's own graph and context, since the graph it used went
    // with m_pKx.
    m_pManager->Init(m_hView, &m_PlugIns, m_pContext, nullptr);
    CHardMessageBox::s_pfnShow.Set(m_pfnOldBox);
    CBrennet::s_pfnTrackMenu.Set(m_pfnOldMenu);
    for (HMODULE h : m_Modules)
        FreeLibrary(h);
    m_Modules.clear();
    DownloadTest::TearDown();
    // Windows does not delete a DLL that is still loaded, so the copies go after FreeLibrary.
    for (const std::string& path : m_Copies)
        DeleteFileA(path.c_str());
}

std::string HardCanvasTest::PrepareKx(const std::string& fileName, const KxSpec& spec)
{
    const std::string path = Folder() + "\\" + fileName;
    // Each file name gets a module with its own settings, because loading one path twice yields
    // the same module. FALSE overwrites a file left on disk, but a copy still loaded in this test
    // can't be replaced, so reusing its name returns an empty path.
    if (!CopyFileA(BinPath("QxTestKx.dll").c_str(), path.c_str(), FALSE))
        return std::string();
    // Noted before loading, so that the file is deleted even when LoadLibraryA fails.
    m_Copies.push_back(path);
    HMODULE h = LoadLibraryA(path.c_str());
    if (h == nullptr)
        return std::string();
    // Holding the handle keeps the DLL loaded, and with it the settings made below, until
    // TearDown.
    m_Modules.push_back(h);
    Export<PFN_QxKx_Configure>(h, "QxKx_Configure")(KX_FORMAT_FULL, QXKX_SOUND, &spec.resources);
    Export<PFN_QxKx_SetIdentity>(h, "QxKx_SetIdentity")(spec.uniqueId, spec.version, spec.numParams);
    Export<PFN_QxKx_SetPins>(h, "QxKx_SetPins")(spec.inputs, spec.outputs);
    Export<PFN_QxKx_SetCode>(h, "QxKx_SetCode")(spec.code.empty() ? nullptr : spec.code.data(), (int)spec.code.size());
    Export<PFN_QxKx_SetEditor>(h, "QxKx_SetEditor")(spec.editorWidth, spec.editorHeight);
    Export<PFN_QxKx_SetPrograms>(h, "QxKx_SetPrograms")(spec.programs.data(), (int)spec.programs.size());
    return path;
}

CSmpEffect* HardCanvasTest::LoadKx(const std::string& fileName, const KxSpec& spec, int x, int y)
{
    const std::string path = PrepareKx(fileName, spec);
    CSmpEffect* pEffect = path.empty() ? nullptr : m_pKx->LoadPlugin(path.c_str());
    if (pEffect != nullptr)
    {
        // The position is written straight into the effect, with no mouse gesture involved.
        pEffect->m_x = x;
        pEffect->m_y = y;
    }
    return pEffect;
}

CSmpEffect* HardCanvasTest::DragIn(const std::string& path, CPoint to, const wchar_t* pszName)
{
    return DragInByMouse(H(), Mouse(), Graph(), path, to, pszName);
}

CPoint HardCanvasTest::OutPort(const CSmpEffect& e, int nPin)
{
    return OutPortOf(e, nPin);
}

CPoint HardCanvasTest::InPort(const CSmpEffect& e, int nPin)
{
    return InPortOf(e, nPin);
}

void HardCanvasTest::DrawLink(CSmpEffect* pOut, int nOutPin, CSmpEffect* pIn, int nInPin, UINT vkHeld)
{
    ASSERT_TRUE(DrawLinkByMouse(Mouse(), pOut, nOutPin, pIn, nInPin, vkHeld));
}

std::vector<std::vector<int>> HardCanvasTest::Links()
{
    return GraphLinks(Graph());
}

void HardCanvasTest::ExpectLinksMirrored()
{
    for (int i = 0; i < Graph().GetCount(); ++i)
    {
        CSmpEffect* e = Graph().GetAt(i);
        std::vector<int> fedPins;
        for (int j = 0; j < e->m_ChannelList.GetCount(); ++j)
        {
            const SChannelAttr& end = e->m_ChannelList[j];
            SCOPED_TRACE(testing::Message() << "effect " << e->m_nPlugInID << " end " << end.m_nDirection << "/"
                                            << end.m_nPin << " -> " << end.m_nPeerID << "/" << end.m_nPeerPin);
            CSmpEffect* peer = Graph().GetPlugInByID(end.m_nPeerID);
            ASSERT_NE(nullptr, peer) << "a link to an effect that is gone";
            // The same link seen from the peer: an end 1/0 -> 2/1 (direction 1, pin 0, to pin 1 of
            // effect 2) stored in effect 1 needs 0/1 -> 1/0 in effect 2. Exactly one match is
            // demanded, so a link stored twice fails as well as a one-sided one.
            const SChannelAttr mirror(1 - end.m_nDirection, end.m_nPeerPin, e->m_nPlugInID, end.m_nPin);
            int mirrors = 0;
            for (int k = 0; k < peer->m_ChannelList.GetCount(); ++k)
                mirrors += peer->m_ChannelList[k] == mirror;
            EXPECT_EQ(1, mirrors) << "the peer's end";
            if (end.m_nDirection == 0)
                fedPins.push_back(end.m_nPin);
        }
        // Sorting brings equal pins together: 1, 0, 1 becomes 0, 1, 1, and adjacent_find reports
        // the pair.
        std::sort(fedPins.begin(), fedPins.end());
        EXPECT_TRUE(std::adjacent_find(fedPins.begin(), fedPins.end()) == fedPins.end())
            << "an input of effect " << e->m_nPlugInID << " holds two links";
    }
}

// What a program shorter than the last one leaves behind stays in the card's memory unused; every
// register and code line of the program is there with its value.
void HardCanvasTest::ExpectCardCarries(const SimDspMemory& memory, const DspContext& program)
{
    EXPECT_EQ(0, memory.nErrors) << "records came announced, numbered and in order";
    int nMissing = 0;
    for (INT_PTR i = 0; i < program.m_RegisterList.GetCount(); ++i)
    {
        const reg_info_struct& r = program.m_RegisterList[i];
        // The card's register map is keyed with bit 0x2000 set, so register 5 is looked up as
        // 0x2005; code lines are looked up by their plain index.
        const auto it = memory.Registers.find((uint16_t)(r.address | 0x2000));
        nMissing += it == memory.Registers.end() || it->second != (uint32_t)r.value;
    }
    for (INT_PTR i = 0; i < program.m_TriWordList.GetCount(); ++i)
    {
        const _TriWord& t = program.m_TriWordList[i];
        const auto it = memory.Code.find((uint16_t)t.index);
        nMissing += it == memory.Code.end() || it->second.w1 != t.word1 || it->second.w2 != t.word2 || it->second.w3 != t.word3;
    }
    EXPECT_EQ(0, nMissing) << "registers and code lines of the program not on the card as compiled";
}

void HardCanvasTest::ExpectCardHoldsTheShownLinks()
{
    // The card is compared while the lists still hold the program that was sent, so both this wait
    // and the check must come before UpdateEx.
    ASSERT_TRUE(WaitIdle());
    if (m_nCard >= 0)
        ExpectCardCarries(Memory(m_nCard), g_DspManager);
    // Copy the current program first, as the compile below fills the same two lists.
    const auto regs = Items<reg_info_struct>(g_DspManager.m_RegisterList);
    const auto words = Items<_TriWord>(g_DspManager.m_TriWordList);
    // Compiling the links as the effects store them now, in the order the program has.
    g_DspManager.UpdateEx(false, true);
    const auto fullRegs = Items<reg_info_struct>(g_DspManager.m_RegisterList);
    const auto fullWords = Items<_TriWord>(g_DspManager.m_TriWordList);
    // The sizes must agree before the loops, which use one index for both lists.
    ASSERT_EQ(fullRegs.size(), regs.size()) << "registers compiled from the stored links";
    ASSERT_EQ(fullWords.size(), words.size()) << "code lines compiled from the stored links";
    for (size_t i = 0; i < regs.size(); ++i)
        EXPECT_TRUE(SameRegister(regs[i], fullRegs[i]))
            << "register " << i << " " << regs[i].name << " @" << regs[i].address << " = " << regs[i].value
            << ", compiled from the links: " << fullRegs[i].name << " @" << fullRegs[i].address << " = " << fullRegs[i].value;
    for (size_t i = 0; i < words.size(); ++i)
        EXPECT_TRUE(SameTriWord(words[i], fullWords[i]))
            << "code line " << words[i].index << ": " << std::hex << words[i].word1 << " " << words[i].word2 << " "
            << words[i].word3 << ", compiled from the links: " << fullWords[i].word1 << " " << fullWords[i].word2 << " "
            << fullWords[i].word3 << std::dec;
    // Leave the sender idle again for the test's next step.
    ASSERT_TRUE(WaitIdle());
}

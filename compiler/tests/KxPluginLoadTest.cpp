// A real KX plug-in through the real host: Dampfel.hdp loaded by the KX engine (engine 1) with the
// hardware graph's DspContext and the compiler library's adapter, as the hardware-effect graph
// editor uses them. Its code record must reach the compiler exactly as the plug-in hands it over,
// and the compiler must accept it and place its program, for both DSP models.
#include <gtest/gtest.h>
#include <Sonafer.h>
#include <memory>
#include <stddef.h>
#include <string.h>
#include "ICompilerAdapter.h"
#include "KxFixture.h"
#include "NoiseLimitRecordImage.h"
#include "TestGraphHost.h"
#include <QxTestKxControl.h>

namespace
{
using namespace NoiseLimitRecordImage;

struct SAdapterDeleter
{
    void operator()(ICompilerAdapter* p) const { DeleteComilerAdapter(p); }
};
typedef std::unique_ptr<ICompilerAdapter, SAdapterDeleter> AdapterPtr;

// What the host and the precompiler may have written by the time LoadPlugin returns: opening
// the plug-in applies its default program (Gate 10, Rise 10 ms, Fade 2000 ms) into three
// registers, and the precompiler's verdict is the record state. Everything else is the plug-in's.
std::vector<uint8_t> LoadedHeader()
{
    std::vector<uint8_t> head = Header();
    head[kStateOffset] = KX_STATE_ACTIVE;
    return head;
}

std::vector<uint8_t> LoadedRegister(size_t i)
{
    static const struct { const char* name; int32_t value; } kOpened[] = {
        {"Gate", 655360}, {"GainSnapP", 4473924}, {"GainSnap", -22370}};
    std::vector<uint8_t> reg = Register(i);
    for (const auto& opened : kOpened)
        if (strcmp(RegisterName(i), opened.name) == 0)
            memcpy(&reg[offsetof(KxRegister, value)], &opened.value, 4);
    return reg;
}

typedef int(__stdcall* PFN_PRECOMPILE)(CSmpEffect*, unsigned long);

// The hardware graph's side: the context the editor owns, with the card's budget that the device
// library would fill, and an adapter for the model. Once the adapter is initialised, the engine's
// precompile hook is wrapped so that the compiler's answers to a load are noted.
struct SHardwareGraph
{
    explicit SHardwareGraph(int nDspType) : adapter(CreateComilerAdapter((_DspType)nDspType))
    {
        ctx.m_DspType = nDspType;
        ctx.m_pfnMessageBox = &MessageRecorder::Record;
        ctx.m_TotalCount.m_nISRAM = 4096;
        ctx.m_TotalCount.m_nItramSize = 0x10000;
        s_Answers.clear();
    }
    ~SHardwareGraph()
    {
        if (s_pfnCompiler != nullptr)
            CSmpEffect::fnCompilerAdapterCallback = s_pfnCompiler;
        s_pfnCompiler = nullptr;
    }
    int Init()
    {
        const int nResult = adapter->Init(&ctx);
        s_pfnCompiler = CSmpEffect::fnCompilerAdapterCallback;
        if (s_pfnCompiler != nullptr)
            CSmpEffect::fnCompilerAdapterCallback = &Noted;
        return nResult;
    }
    static int __stdcall Noted(CSmpEffect* pEffect, unsigned long kind)
    {
        const int nAnswer = s_pfnCompiler(pEffect, kind);
        if (kind != 2) // the load's two questions; releases are no verdict
            s_Answers.push_back("kind " + std::to_string(kind) + ": " + std::to_string(nAnswer));
        return nAnswer;
    }

    DspContext ctx;
    MessageRecorder messages;
    AdapterPtr adapter;
    std::vector<std::unique_ptr<FakePlugin>> fakes; // the synthetic source and sink
    static PFN_PRECOMPILE s_pfnCompiler;
    static std::vector<std::string> s_Answers;
};
PFN_PRECOMPILE SHardwareGraph::s_pfnCompiler = nullptr;
std::vector<std::string> SHardwareGraph::s_Answers;

// The code lines that the compile placed for the effect: its input lines, then one line per
// instruction (neither Dampfel nor the synthetic nodes read or write hardware I/O).
void ExpectProgramPlaced(const DspContext& ctx, const CSmpEffect* fx, const CSmpEffect* sink)
{
    const KxMicrocode* rec = fx->m_pKxRecord;
    const int first = rec->firstCodeLine + (int)fx->m_InputPins.GetCount();
    ASSERT_EQ(sink->m_pKxRecord->firstCodeLine, first + (int)kInstructionCount) << "36 lines, then the sink's";
    ASSERT_LE(first + (int)kInstructionCount, (int)ctx.m_DspCodeList.GetCount());
    for (size_t i = 0; i < kInstructionCount; ++i)
    {
        const KxInstruction* ins = rec->Instruction((unsigned)i);
        const dsp_code& line = ctx.m_DspCodeList[first + (int)i];
        EXPECT_EQ(line.op, ins->opcode & 0xFF) << "instruction " << i;
        const uint16_t operands[4] = {ins->r, ins->a, ins->x, ins->y};
        const uint16_t placed[4] = {line.r, line.a, line.x, line.y};
        for (int k = 0; k < 4; ++k)
        {
            if ((operands[k] & 7) == 0)
            {
                EXPECT_EQ(placed[k], rec->Register(operands[k] >> 3)->address)
                    << "instruction " << i << " operand " << k << " reads its register's address";
            }
        }
    }
}
} // namespace

TEST(KxPluginLoad, DampfelLoadsInTheKxEngineReadsBackExactlyAndCompiles)
{
    for (int type : {DSP_TYPE_501, DSP_TYPE_502})
    {
        SCOPED_TRACE("DSP type " + std::to_string(type));
        SHardwareGraph hw(type);
        ASSERT_NE(hw.adapter, nullptr);
        // Made after the graph's side so that its nodes unload while the adapter still exists.
        SonaferDealEntry kx(nullptr, 1);
        CPlugInList& graph = *kx.m_pPlugInList;
        hw.ctx.m_pPlugInList = &graph;
        kx.SetLinkDataCount(&hw.ctx);
        ASSERT_EQ(hw.Init(), 1);

        CSmpEffect* fx = kx.LoadPlugin(BinPath("Dampfel.hdp").c_str());
        ASSERT_NE(fx, nullptr) << MessageRecorder::texts.size() << " message(s) of the compiler";
        EXPECT_TRUE(MessageRecorder::texts.empty());
        EXPECT_EQ(SHardwareGraph::s_Answers, (std::vector<std::string>{"kind 0: 1", "kind 1: 1"}))
            << "the compiler vetted the record and bound its pins";
        EXPECT_EQ(fx->m_nKind, 1);
        EXPECT_EQ(fx->m_nUniqueID, 314);
        EXPECT_EQ(fx->m_nPortKind, 1);
        EXPECT_EQ(fx->m_bDisconnected, 0) << "the precompiler found room for it";

        // The node works on the plug-in's own record, in place.
        const KxMicrocode* rec = fx->m_pKxRecord;
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec, (const KxMicrocode*)fx->m_pEffect->user);
        EXPECT_EQ(Bytes(rec, kHeaderBytes), LoadedHeader());
        EXPECT_EQ(fx->m_wRegisterCount, kRegisterCount);
        EXPECT_EQ(fx->m_wInstructionCount, kInstructionCount);
        ASSERT_EQ(rec->infoBytes, kRegisterCount * kRegisterBytes);
        ASSERT_EQ(rec->codeBytes, kInstructionCount * kInstructionBytes);
        for (size_t i = 0; i < kRegisterCount; ++i)
            EXPECT_EQ(Bytes(rec->info + i * kRegisterBytes, kRegisterBytes), LoadedRegister(i)) << RegisterName(i);
        for (size_t i = 0; i < kInstructionCount; ++i)
            EXPECT_EQ(Bytes(rec->code + i * kInstructionBytes, kInstructionBytes), Instruction(i)) << "instruction " << i;
        EXPECT_EQ(Bytes(rec->programId, 10), ProgramId());
        ASSERT_EQ(fx->m_InputPins.GetCount(), 2);
        EXPECT_STREQ(fx->m_InputPins[1].szRegName, "inR");
        EXPECT_STREQ(fx->m_OutputPins[0].szRegName, "outL");

        // A source and a sink around it, linked at both ends as the editor links them, and a
        // relink of the whole graph.
        CSmpEffect* src = LoadSyntheticKx(hw.ctx, hw.fakes, SimpleRecord(0, 2), 100);
        CSmpEffect* sink = LoadSyntheticKx(hw.ctx, hw.fakes, SimpleRecord(2, 0), 101);
        ASSERT_TRUE(src != nullptr && sink != nullptr);
        graph.Add(src);
        graph.Add(sink);
        for (int pin = 0; pin < 2; ++pin)
        {
            kx.AddOneLine(src, pin, fx, pin);
            kx.AddOneLine(fx, pin, sink, pin);
        }
        EXPECT_EQ(hw.adapter->Recompile(true, true), 1);
        EXPECT_TRUE(MessageRecorder::texts.empty());
        EXPECT_EQ(hw.ctx.m_bCompiled, 1);
        ASSERT_EQ(hw.ctx.m_OrderList.GetCount(), 3);
        EXPECT_EQ(hw.ctx.m_OrderList[1], fx);
        EXPECT_EQ(rec->state, (uint32_t)KX_STATE_ACTIVE);
        ExpectProgramPlaced(hw.ctx, fx, sink);
        for (size_t i = 0; i < kRegisterCount; ++i)
            EXPECT_NE(rec->Register((unsigned)i)->address, 0) << RegisterName(i) << " has its DSP address";
        for (size_t i = 0; i < kInstructionCount; ++i)
            EXPECT_EQ(Bytes(rec->code + i * kInstructionBytes, kInstructionBytes), Instruction(i))
                << "the compile leaves the plug-in's instructions alone";
    }
}

// The test KX plug-in, loaded by the test to configure it before the host loads the same module.
class CTestKx
{
public:
    CTestKx() : m_strPath(BinPath("QxTestKx.dll")), m_hModule(LoadLibraryA(m_strPath.c_str()))
    {
        const KxResources resources = {10, 2, 1, 0, 256, 0};
        Proc<PFN_QxKx_Configure>("QxKx_Configure")(KX_FORMAT_FULL, QXKX_SOUND, &resources);
    }
    ~CTestKx()
    {
        Proc<PFN_QxKx_SetRecordMemory>("QxKx_SetRecordMemory")(0, 0);
        Proc<PFN_QxKx_SetIdentity>("QxKx_SetIdentity")(0x51584B31, 1, 3);
        FreeLibrary(m_hModule);
    }
    template <class P>
    P Proc(const char* name) const
    {
        return (P)(void*)GetProcAddress(m_hModule, name);
    }
    const char* Path() const { return m_strPath.c_str(); }

private:
    std::string m_strPath;
    HMODULE m_hModule;
};

// The live-register reader the hardware graph installs, standing in for the card: notes what it
// was asked and answers a marker.
struct SLiveRegisterReader
{
    SLiveRegisterReader() { CVSTHost::fnGetRealRegValue = &Read; }
    ~SLiveRegisterReader() { CVSTHost::fnGetRealRegValue = nullptr; }
    static int Read(CSmpEffect* pEffect, int nIndex, int nValue)
    {
        asked.push_back({pEffect != nullptr, nIndex, nValue});
        return 0x5A;
    }
    struct SAsk
    {
        bool node;
        int index, value;
    };
    static std::vector<SAsk> asked;
};
std::vector<SLiveRegisterReader::SAsk> SLiveRegisterReader::asked;

// The DSP address the compile gave the register of that name (the register list holds each
// placed register with its address, in placing order; the last one of the name).
int PlacedAddress(const DspContext& ctx, const char* name)
{
    int address = -1;
    for (INT_PTR i = 0; i < ctx.m_RegisterList.GetCount(); ++i)
        if (strncmp(ctx.m_RegisterList[i].name, name, sizeof(ctx.m_RegisterList[i].name)) == 0)
            address = ctx.m_RegisterList[i].address;
    return address;
}

// A KX effect reads a live register by the address the compiler wrote into its own record: after
// each compile it asks for the address that compile gave, for both DSP models.
TEST(KxPluginLoad, APluginReadsTheCompiledAddressFromItsOwnRecord)
{
    CTestKx plugin;
    const auto read = plugin.Proc<PFN_QxKx_ReadLiveRegister>("QxKx_ReadLiveRegister");
    ASSERT_NE(read, nullptr);
    SLiveRegisterReader reader;
    for (int type : {DSP_TYPE_501, DSP_TYPE_502})
    {
        SCOPED_TRACE("DSP type " + std::to_string(type));
        SHardwareGraph hw(type);
        SonaferDealEntry kx(nullptr, 1);
        hw.ctx.m_pPlugInList = kx.m_pPlugInList;
        kx.SetLinkDataCount(&hw.ctx);
        ASSERT_EQ(hw.Init(), 1);
        CSmpEffect* fx = kx.LoadPlugin(plugin.Path());
        ASSERT_NE(fx, nullptr) << MessageRecorder::texts.size() << " message(s) of the compiler";
        CSmpEffect* src = LoadSyntheticKx(hw.ctx, hw.fakes, SimpleRecord(0, 2), 100);
        ASSERT_NE(src, nullptr);
        kx.m_pPlugInList->Add(src);
        kx.AddOneLine(src, 0, fx, 0);
        // The second compile places one more effect before it: a later address for its outputs.
        std::vector<int> outputs;
        for (int pass = 0; pass < 2; ++pass)
        {
            SCOPED_TRACE("pass " + std::to_string(pass));
            if (pass == 1)
            {
                CSmpEffect* mid = LoadSyntheticKx(hw.ctx, hw.fakes, SimpleRecord(2, 2), 101);
                ASSERT_NE(mid, nullptr);
                kx.m_pPlugInList->Add(mid);
                kx.AddOneLine(src, 1, mid, 0);
                kx.AddOneLine(mid, 0, fx, 1);
            }
            ASSERT_EQ(hw.adapter->Recompile(true, true), 1);
            for (const char* name : {"gain", "out0"})
            {
                SCOPED_TRACE(name);
                const int address = PlacedAddress(hw.ctx, name);
                ASSERT_GT(address, 0) << "the compile placed the register";
                SLiveRegisterReader::asked.clear();
                unsigned fromRecord = 0;
                EXPECT_EQ(read(name, &fromRecord), 0x5A) << "the host answered with the reader's value";
                EXPECT_EQ((int)fromRecord, address) << "the plug-in's record holds the compiled address";
                ASSERT_EQ(SLiveRegisterReader::asked.size(), 1u);
                EXPECT_FALSE(SLiveRegisterReader::asked[0].node);
                EXPECT_EQ(SLiveRegisterReader::asked[0].index, 1);
                EXPECT_EQ(SLiveRegisterReader::asked[0].value, address);
            }
            outputs.push_back(PlacedAddress(hw.ctx, "out0"));
        }
        EXPECT_NE(outputs[0], outputs[1]) << "the outputs moved with the effect placed before";
    }
}

// A record in read-only memory (arrays included) cannot take the compiler's results: the plug-in
// is refused with the bad-record text, nothing is booked and nothing crashes; the same record in
// writable memory loads, and the precompiler's routing patch lands in the plug-in's own code.
TEST(KxPluginLoad, AReadOnlyRecordIsRefusedWithTheBadRecordText)
{
    CTestKx plugin;
    const auto memory = plugin.Proc<PFN_QxKx_SetRecordMemory>("QxKx_SetRecordMemory");
    plugin.Proc<PFN_QxKx_SetIdentity>("QxKx_SetIdentity")(8010, 1, 3); // an input routing plug-in
    for (int type : {DSP_TYPE_501, DSP_TYPE_502})
    {
        SCOPED_TRACE("DSP type " + std::to_string(type));
        SHardwareGraph hw(type);
        SonaferDealEntry kx(nullptr, 1);
        hw.ctx.m_pPlugInList = kx.m_pPlugInList;
        kx.SetLinkDataCount(&hw.ctx);
        ASSERT_EQ(hw.Init(), 1);
        hw.ctx.m_DevTable256[0] = 5; // the card routes the two inputs to I/O rows 5 and 6
        hw.ctx.m_DevTable256[1] = 6;

        memory(1, 1);
        MessageRecorder::texts.clear();
        EXPECT_EQ(kx.LoadPlugin(plugin.Path()), nullptr);
        EXPECT_EQ(kx.m_pPlugInList->GetCount(), 0);
        ASSERT_EQ(MessageRecorder::texts.size(), 1u);
        CStringW expected;
        const std::string path = plugin.Path();
        expected.Format(CLanguage::GetInstance().GetString(563), std::wstring(path.begin(), path.end()).c_str());
        EXPECT_EQ(MessageRecorder::texts[0], (const wchar_t*)expected);
        EXPECT_EQ(hw.ctx.m_UsedCount.m_nGPR, 0) << "nothing booked";
        EXPECT_EQ(hw.ctx.m_UsedCount.m_nISRAM, 0);

        memory(0, 1);
        MessageRecorder::texts.clear();
        CSmpEffect* fx = kx.LoadPlugin(plugin.Path());
        ASSERT_NE(fx, nullptr);
        EXPECT_TRUE(MessageRecorder::texts.empty());
        const KxMicrocode* own = (const KxMicrocode*)fx->m_pEffect->user;
        EXPECT_EQ(fx->m_pKxRecord, own);
        EXPECT_EQ(own->state, (uint32_t)KX_STATE_ACTIVE);
        for (unsigned i = 0; i < 2; ++i)
        {
            const uint16_t routed = (uint16_t)((hw.ctx.m_InIoTable[5 + i].ioOperand & 0xFF) * 8 + 2);
            EXPECT_EQ(own->Instruction(i)->x, routed) << "instruction " << i << " reads its routed input";
        }
        EXPECT_EQ(hw.adapter->Recompile(true, true), 1);
    }
}

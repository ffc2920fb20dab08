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

        // The node works on its own copy of the plug-in's record.
        const KxMicrocode* rec = fx->m_pKxRecord;
        ASSERT_NE(rec, nullptr);
        const KxMicrocode* own = (const KxMicrocode*)fx->m_pEffect->user;
        EXPECT_NE(rec, own);
        EXPECT_NE(rec->info, own->info);
        EXPECT_NE(rec->code, own->code);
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
        // The compiler's results went into the copy only: the plug-in's record still says what
        // the plug-in wrote.
        EXPECT_EQ(Bytes(own, kHeaderBytes), Header());
        for (size_t i = 0; i < kRegisterCount; ++i)
            EXPECT_EQ(Bytes(own->info + i * kRegisterBytes, kRegisterBytes), LoadedRegister(i)) << RegisterName(i);
    }
}

// A routing plug-in whose code record, arrays included, lies in read-only memory: the host copies
// the record into the node and the precompiler patches the copy (the routed inputs, the state),
// so the plug-in loads and its own memory is never written.
TEST(KxPluginLoad, ReadOnlyRecordLoadsAndOnlyTheNodesCopyIsPatched)
{
    const std::string path = BinPath("QxTestKx.dll");
    HMODULE hControl = LoadLibraryA(path.c_str());
    ASSERT_NE(hControl, nullptr);
    auto configure = (PFN_QxKx_Configure)(void*)GetProcAddress(hControl, "QxKx_Configure");
    auto identity = (PFN_QxKx_SetIdentity)(void*)GetProcAddress(hControl, "QxKx_SetIdentity");
    auto memory = (PFN_QxKx_SetRecordMemory)(void*)GetProcAddress(hControl, "QxKx_SetRecordMemory");
    ASSERT_TRUE(configure != nullptr && identity != nullptr && memory != nullptr);
    const KxResources resources = {10, 2, 1, 0, 256, 0};
    configure(KX_FORMAT_FULL, QXKX_SOUND, &resources);
    identity(8010, 1, 3); // an input routing plug-in: its inputs follow the card's device table
    memory(1, 1);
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

        CSmpEffect* fx = kx.LoadPlugin(path.c_str());
        ASSERT_NE(fx, nullptr);
        EXPECT_TRUE(MessageRecorder::texts.empty());
        const KxMicrocode* own = (const KxMicrocode*)fx->m_pEffect->user;
        const KxMicrocode* copy = fx->m_pKxRecord;
        ASSERT_TRUE(copy != nullptr && copy != own);
        EXPECT_EQ(copy->state, (uint32_t)KX_STATE_ACTIVE);
        EXPECT_EQ(own->state, (uint32_t)KX_STATE_DISCONNECTED) << "the plug-in's header is not written";
        for (unsigned i = 0; i < 2; ++i)
        {
            const uint16_t routed = (uint16_t)((hw.ctx.m_InIoTable[5 + i].ioOperand & 0xFF) * 8 + 2);
            EXPECT_EQ(copy->Instruction(i)->x, routed) << "instruction " << i << " reads its routed input";
            EXPECT_EQ(own->Instruction(i)->x, (uint16_t)(1 << 3 | 2)) << "the plug-in's code table is not written";
        }
        EXPECT_EQ(hw.adapter->Recompile(true, true), 1);
    }
    memory(0, 0);
    FreeLibrary(hControl);
}

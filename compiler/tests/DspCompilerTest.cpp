// The DSP 501 and 502 compilers: worked examples, resources, patches and a randomised check
// that patched programs equal a compile of the same graph.
#include <gtest/gtest.h>
#include <random>
#include "C501Compiler.h"
#include "C502Compiler.h"
#include "KxFixture.h"


// Renders the opcode and flags in decimal and the four operands in hex. Comparing these strings
// rather than the structs makes a failed check print both instructions in readable form.
static std::string Str(const dsp_code& c)
{
    char s[80];
    snprintf(s, sizeof(s), "(%d,%03x,%03x,%03x,%03x,%d)", c.op, c.r, c.a, c.x, c.y, c.flags);
    return s;
}

// The bounds check is fatal only to this helper: on a short program it returns before indexing the
// list, and the calling test carries on with its next statement.
static void ExpectLine(const DspContext& ctx, int i, const dsp_code& want)
{
    ASSERT_LT(i, ctx.m_DspCodeList.GetCount());
    EXPECT_EQ(Str(ctx.m_DspCodeList[i]), Str(want)) << "line " << i;
}

// Takes a copy of the program as text, so that a later compile, which rewrites the list in the
// context, cannot change what was captured.
static std::vector<std::string> Program(const DspContext& ctx)
{
    std::vector<std::string> lines;
    for (INT_PTR i = 0; i < ctx.m_DspCodeList.GetCount(); ++i)
        lines.push_back(Str(ctx.m_DspCodeList[i]));
    return lines;
}

// Reads the address from the effect's own record, so it is meaningful once a compile has assigned
// addresses. The index counts the record's registers: inputs first, then outputs, then those a
// test appends.
static uint16_t Addr(const CSmpEffect* e, int reg) { return e->m_pKxRecord->Register(reg)->address; }

// --- Tri-words --------------------------------------------------------------------------------

TEST(TriWords, WorkedExamples)
{
    uint16_t w0, w1, w2;
    // R 0x401 and A 0x400 both carry bit 0x400, which does not fit a ten-bit field; the two bits
    // show up at the top of w0 as 0xC000. The rest of R, 1, lands in w1 as 0x4000.
    C501Compiler::EncodeLine(MakeDspCode(0, 0x401, 0x400, 0x40, 0x40), w0, w1, w2);
    EXPECT_EQ(w0, 0xC000);
    EXPECT_EQ(w1, 0x4001);
    EXPECT_EQ(w2, 0x0040);
    // The words fit ten-bit fields laid end to end over the 48 bits w0:w1:w2: Y at bit 0, X at 10,
    // A at 20, R at 30 and the opcode at 40. R 0x20 is bit 5, so it lands on bit 35, the 0x0008 in
    // w0; X 0x40 lands on bit 16, the 0x0001 in w1.
    C501Compiler::EncodeLine(MakeDspCode(7, 0x20, 0x40, 0x40, 0x40), w0, w1, w2);
    EXPECT_EQ(w0, 0x0708);
    EXPECT_EQ(w1, 0x0401);
    EXPECT_EQ(w2, 0x0040);

    CTriWordList list, side;
    // R and X lie at 0x800 or above here, and the line goes to the side list as a pair: a bank
    // word under the plain line index, then the code word under 0x1000 plus that index. The
    // ordinary list gets nothing.
    C502Compiler::EncodeLine(400, MakeDspCode(6, 0xA00, 0x40, 0x800, 0x40), list, side);
    EXPECT_EQ(list.GetCount(), 0);
    ASSERT_EQ(side.GetCount(), 2);
    EXPECT_EQ(side[0].index, 400u);
    EXPECT_EQ(side[0].word1, 0);
    EXPECT_EQ(side[0].word2, 0);
    EXPECT_EQ(side[0].word3, 0x000A);
    EXPECT_EQ(side[0].flag, 1u);
    EXPECT_EQ(side[1].index, 0x1000u + 400);
    EXPECT_EQ(side[1].word1, 0x0680);
    EXPECT_EQ(side[1].word2, 0x0400);
    EXPECT_EQ(side[1].word3, 0x0040);
    EXPECT_EQ(side[1].flag, 1u);
    // Addresses below 0x800 need no bank word, so one entry goes to the ordinary list and the side
    // list keeps its two. R 0x5FB splits three ways: bit 0x400 becomes 0x8000 of word1, and the
    // low ten bits, 0x1FB, give 0x7E in word1 and 0xC000 in word2.
    C502Compiler::EncodeLine(7, MakeDspCode(6, 0x5FB, 0x40, 0x200, 0x40), list, side);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list[0].index, 0x1000u + 7);
    EXPECT_EQ(list[0].word1, 0x867E);
    EXPECT_EQ(list[0].word2, 0xC408);
    EXPECT_EQ(list[0].word3, 0x0040);
    EXPECT_EQ(list[0].flag, 0u);
    // An immediate: Y carries the value, bank word marks it.
    C502Compiler::EncodeLine(9, MakeDspCode(0, 0x600, 0x400, 0x600, 0x1234, 1), list, side);
    ASSERT_EQ(side.GetCount(), 4);
    EXPECT_EQ(side[2].word3, 0x0008);
    // Works out to 0xE080: bits 13 and 14 for the 0x400 bits of X and A, bit 15 for that of R, and
    // 0x80 from the low part of R. The mask keeps bit 12 clear, and word3 is given over to the
    // 16-bit value.
    EXPECT_EQ(side[3].word1, ((1u << 13 | 1u << 14 | 0u << 8 | (0x600 >> 2 & 0xFF)) & 0xEFFF) | 0x8080);
    EXPECT_EQ(side[3].word3, 0x1234);
}

// --- DSP 501 ----------------------------------------------------------------------------------

// Source (2 outputs) -> effect (2 in, 2 out) -> sink (2 inputs, writes output 0x20 from input 0).
struct Fixture
{
    // Builds, links and compiles the graph, so a test starts from a finished program. The model is
    // 1 for the DSP 501 and 2 for the DSP 502.
    explicit Fixture(int model, bool bOutput1Linked = true) : g(model)
    {
        src = g.Load(SimpleRecord(0, 2));
        fx = g.Load(SimpleRecord(2, 2));
        RecordSpec s = SimpleRecord(2, 0);
        // The I/O index differs by model: entry 8 is output 0x20 on the 501 and entry 41 is output
        // 0xC0 on the 502. Input 1 of the sink is linked but no instruction reads it, so its
        // effect shows only in its input line.
        s.code = {{0, OpIo(model == 1 ? 8 : 41), OpReg(0), OpConst(0), OpConst(0)}};
        sink = g.Load(s);
        g.Link(src, 0, fx, 0);
        g.Link(src, 1, fx, 1);
        g.Link(fx, 0, sink, 0);
        if (bOutput1Linked)
            g.Link(fx, 1, sink, 1);
        // A fatal assertion cannot be used in a constructor, hence EXPECT. An answer of 1 means
        // the compile succeeded.
        EXPECT_EQ(g.adapter->Recompile(true, true), 1);
    }
    KxGraph g;
    CSmpEffect *src, *fx, *sink;
};

TEST(Dsp501, ThreeNodeProgram)
{
    Fixture f(1);
    const DspContext& c = f.g.ctx;
    EXPECT_EQ(f.g.OrderIds(), (std::vector<int>{1, 2, 3}));
    for (int i = 0; i < 192; ++i)
        ASSERT_EQ(Str(c.m_DspCodeList[i]), Str(MakeDspCode(0, 0, 0, 0, 0)));
    // GPRs are handed out in node order, inputs before outputs: the source gets 0x400 and 0x401,
    // the effect 0x402 to 0x405, the sink 0x406 and 0x407. Each input has a line of its own that
    // copies from the linked output, so a change of link touches that one line.
    ExpectLine(c, 192, MakeDspCode(0, 0x400, 0x40, 0x40, 0x40));
    ExpectLine(c, 193, MakeDspCode(0, 0x401, 0x40, 0x40, 0x40));
    ExpectLine(c, 194, MakeDspCode(7, 0x402, 0x400, 0x40, 0x40)); // the effect's input lines read the source
    ExpectLine(c, 195, MakeDspCode(7, 0x403, 0x401, 0x40, 0x40));
    ExpectLine(c, 196, MakeDspCode(0, 0x404, 0x402, 0x40, 0x40));
    ExpectLine(c, 197, MakeDspCode(0, 0x405, 0x403, 0x40, 0x40));
    ExpectLine(c, 198, MakeDspCode(7, 0x406, 0x404, 0x40, 0x40));
    ExpectLine(c, 199, MakeDspCode(7, 0x407, 0x405, 0x40, 0x40));
    ExpectLine(c, 200, MakeDspCode(0, 0x20, 0x406, 0x40, 0x40));
    ExpectLine(c, 201, MakeDspCode(7, 0x24, 0x40, 0x40, 0x40)); // zero lines for the outputs nobody writes
    ExpectLine(c, 211, MakeDspCode(7, 0x7C, 0x40, 0x40, 0x40));
    // 192 reserved lines, 2 for the source, 4 for the effect, 3 for the sink and 11 zero lines for
    // unwritten outputs.
    EXPECT_EQ(c.m_DspCodeList.GetCount(), 212);
    // The record remembers where its block begins, input lines included, and the first GPR it was
    // given.
    EXPECT_EQ(f.fx->m_pKxRecord->firstCodeLine, 194);
    EXPECT_EQ(f.fx->m_pKxRecord->nextGpr, 0x402);
    EXPECT_EQ(c.m_RegisterList.GetCount(), 8);
    EXPECT_EQ(c.m_TriWordList.GetCount(), 212);
    EXPECT_EQ(c.m_TriWordList[200].index, 200u);
    // R 0x24 shifted right by two is 9, and opcode 7 fills the high byte.
    EXPECT_EQ(c.m_TriWordList[201].word1, 0x0709);
}

TEST(Dsp501, MuteAndBypassRewireTheConsumers)
{
    Fixture f(1);
    CSmpEffect* fx = f.fx;
    // The first argument picks the operation: 2 mutes, 3 bypasses, 4 adds a link, 5 deletes one
    // and 6 drops all links of an effect. For 2 and 3 the third argument switches the state on
    // with 1 and off with 0.
    EXPECT_EQ(f.g.adapter->LinkOperation(2, f.src, 1, nullptr, 0), 1);
    // Muting leaves the source's own code in place; its consumers' input lines read the zero
    // constant 0x40 instead.
    EXPECT_EQ(f.g.ctx.m_DspCodeList[194].a, 0x40);
    EXPECT_EQ(f.g.ctx.m_DspCodeList[195].a, 0x40);
    EXPECT_EQ(f.g.adapter->LinkOperation(2, f.src, 0, nullptr, 0), 1);
    EXPECT_EQ(f.g.ctx.m_DspCodeList[194].a, 0x400);
    EXPECT_EQ(f.g.ctx.m_DspCodeList[195].a, 0x401);
    // Bypassed: the n-th linked output carries the n-th linked input's source.
    EXPECT_EQ(f.g.adapter->LinkOperation(3, fx, 1, nullptr, 0), 1);
    EXPECT_EQ(f.g.ctx.m_DspCodeList[198].a, 0x400);
    EXPECT_EQ(f.g.ctx.m_DspCodeList[199].a, 0x401);
    // The input pin is re-pointed along with the code line, so the graph model and the program
    // name the same source while the effect is bypassed.
    EXPECT_EQ(f.sink->m_InputPins[1].DataPin, PluginPin(f.src, 1));
    EXPECT_EQ(f.g.adapter->LinkOperation(3, fx, 0, nullptr, 0), 1);
    EXPECT_EQ(f.g.ctx.m_DspCodeList[199].a, 0x405);

    // Only output 1 linked: it is the first linked output, so it carries input 0's source.
    Fixture h(1, false);
    EXPECT_EQ(h.g.adapter->LinkOperation(3, h.fx, 1, nullptr, 0), 1);
    EXPECT_EQ(h.g.ctx.m_DspCodeList[198].a, 0x400);
}

// The record has one output as register 0, so the i-th added register has index i, counting from
// 1. The use bits say which operand positions must reach a register: 2 for A, 4 for X, 8 for Y.
static RecordSpec ManyRegisters(int n, uint8_t type, uint16_t use = 4)
{
    RecordSpec s = SimpleRecord(0, 1);
    for (int i = 0; i < n; ++i)
        s.regs.push_back({"r" + std::to_string(i), type, 0, 0, use});
    return s;
}

TEST(Dsp501, Resources)
{
    {
        KxGraph g(1);
        CSmpEffect* big = g.Load(ManyRegisters(1024, 4)); // with its output: 1025 GPRs
        ASSERT_NE(big, nullptr);
        g.Link(big, 0, g.Load(SimpleRecord(1, 0)), 0);
        // The range 0x400 to 0x7FF holds 1024 addresses. Output 0 takes the first and registers 1
        // to 1023 the rest, so register 1024 finds none and the compile answers 0.
        EXPECT_EQ(g.adapter->Recompile(true, true), 0);
        ASSERT_EQ(MessageRecorder::texts.size(), 1u);
        EXPECT_EQ(MessageRecorder::texts[0], L"GPR[0x400, 0x7FF] is not enough.");
        EXPECT_EQ(Addr(big, 1024), 0x40); // failed: the zero constant, never a live input
    }
    {
        KxGraph g(1);
        // Control registers have 256 addresses of their own, 0x100 to 0x1FF. The 257th does not
        // fail: it spills into the GPR range.
        CSmpEffect* ctl = g.Load(ManyRegisters(257, 3));
        g.Link(ctl, 0, g.Load(SimpleRecord(1, 0)), 0);
        EXPECT_EQ(g.adapter->Recompile(true, true), 1);
        EXPECT_EQ(Addr(ctl, 1), 0x100);
        EXPECT_EQ(Addr(ctl, 256), 0x1FF);
        EXPECT_EQ(Addr(ctl, 257), 0x401); // the output took 0x400
    }
    {
        // Delay write register: value 16 + internal delay base 1000, flagged 0x400000.
        KxGraph g(1);
        RecordSpec first = SimpleRecord(0, 1);
        // A size of 999 puts the next effect's base at 1000, one more than the size.
        first.itramSize = 999;
        RecordSpec second = SimpleRecord(1, 0);
        second.regs.push_back({"dly", 16});
        second.regs.push_back({"&dly", 17, 0, 16});
        CSmpEffect* a = g.Load(first);
        CSmpEffect* b = g.Load(second);
        g.Link(a, 0, b, 0);
        EXPECT_EQ(g.adapter->Recompile(true, true), 1);
        EXPECT_EQ(b->m_pKxRecord->itramBase, 1000);
        // The data register and its address register come from separate ranges but share the
        // offset, here 0 in both 0x200 and 0x300.
        EXPECT_EQ(Addr(b, 1), 0x200);
        EXPECT_EQ(Addr(b, 2), 0x300);
        // Entry 3 of the program-wide list is the second effect's register 2: the first effect's
        // output is entry 0, then come this effect's input, dly and &dly. 16 + 1000 = 1016, which
        // is then flagged.
        EXPECT_EQ(g.ctx.m_RegisterList[3].value, 1016 | 0x400000);
        EXPECT_EQ(b->m_pKxRecord->Register(2)->value, 16); // the plug-in's own value stays
    }
}

TEST(Dsp501, OneInstanceAndAbsoluteAddresses)
{
    KxGraph g(1);
    RecordSpec vol = SimpleRecord(1, 1);
    // This uid is allowed one instance at a time. The second load must return null, leave the
    // count at 1 and name the effect in its message.
    vol.uid = 888;
    vol.name = "vol";
    ASSERT_NE(g.Load(vol), nullptr);
    EXPECT_EQ(g.Load(vol), nullptr);
    EXPECT_EQ(CSmpEffect::m_nRecordVolCount, 1);
    ASSERT_EQ(MessageRecorder::texts.size(), 1u);
    EXPECT_EQ(MessageRecorder::texts[0], L"vol" + std::wstring(CLanguage::GetInstance().GetString(287)));

    RecordSpec abs = SimpleRecord(1, 1);
    abs.regs.push_back({"a1", 9, 0x500});
    abs.regs.push_back({"a2", 9, 0x501});
    // The free address comes before the taken one on purpose: b1 could be booked by the time b2
    // collides, and the load must then leave 0x600 unheld. The table is shared by all effects.
    RecordSpec clash = SimpleRecord(1, 1);
    clash.regs.push_back({"b1", 9, 0x600});
    clash.regs.push_back({"b2", 9, 0x501});
    ASSERT_NE(g.Load(abs), nullptr);
    EXPECT_EQ(g.Load(clash), nullptr);
    EXPECT_FALSE(CSmpEffect::m_AbsAddrTable[0x600]); // the refused effect holds nothing
    EXPECT_TRUE(CSmpEffect::m_AbsAddrTable[0x501]);
}

TEST(Dsp501, BadRecordDataIsRefused)
{
    KxGraph g(1);
    // Each record breaks one rule that loading must enforce before the data is used as an index: a
    // register past the record's own, a constant or I/O index outside its table, an absolute
    // address of 0xC00, and register data for two inputs where the count says one.
    RecordSpec badOperand = SimpleRecord(1, 1);
    badOperand.code.push_back({0, OpReg(0), OpReg(2), OpConst(0), OpConst(0)}); // only 2 registers
    RecordSpec badConstant = SimpleRecord(1, 1);
    badConstant.code.push_back({0, OpReg(1), OpConst(24), OpConst(0), OpConst(0)});
    RecordSpec badIo = SimpleRecord(1, 1);
    badIo.code.push_back({0, OpIo(96), OpConst(0), OpConst(0), OpConst(0)});
    RecordSpec badAbsolute = SimpleRecord(1, 1);
    badAbsolute.regs.push_back({"far", 6, 3072});
    RecordSpec tooManyInputs = SimpleRecord(2, 1);
    tooManyInputs.inputs = 1;
    for (const RecordSpec* s : {&badOperand, &badConstant, &badIo, &badAbsolute, &tooManyInputs})
    {
        // Cleared on each pass so that the count below proves exactly one message per refused
        // record.
        MessageRecorder::texts.clear();
        EXPECT_EQ(g.Load(*s), nullptr);
        EXPECT_EQ(MessageRecorder::texts.size(), 1u);
    }
    EXPECT_EQ(g.ctx.m_UsedCount.m_nGPR, 0); // nothing stays booked

    // An unknown operand kind is reported by the compile and reads the zero constant.
    RecordSpec odd = SimpleRecord(1, 1);
    // An operand is an index shifted left by three with its kind in the low three bits, so this is
    // index 3 of kind 5. Unlike the records above, it passes the load.
    odd.code[0].a = 3 << 3 | 5;
    CSmpEffect* src = g.Load(SimpleRecord(0, 1));
    CSmpEffect* fx = g.Load(odd);
    g.Link(src, 0, fx, 0);
    MessageRecorder::texts.clear();
    // An answer of 3 means the link was not compiled in, so the program is behind the graph until
    // the full compile that follows.
    EXPECT_EQ(g.adapter->LinkOperation(4, src, 0, fx, 0), 3);
    g.adapter->Recompile(true, true);
    EXPECT_EQ(MessageRecorder::texts.back(), L"Unknown register pos.");
    // 192 is the source's line, 193 the effect's input line and 194 its first instruction.
    ExpectLine(g.ctx, 192 + 1 + 1, MakeDspCode(0, Addr(fx, 1), 0x40, 0x40, 0x40));
}

TEST(Dsp501, RoutingPatchUsesOnlyValidDeviceBytes)
{
    KxGraph g(1);
    // The table has to be filled before the load. No compile runs in this test, so the rewritten
    // operands are the work of the load itself, done in the effect's own copy of the record.
    g.ctx.m_DevTable256[0] = 5;   // input row 5
    g.ctx.m_DevTable256[1] = 200; // no such row: left alone
    RecordSpec in = SimpleRecord(0, 2, 0);
    in.uid = 8010;
    in.code = {{0, OpReg(0), OpIo(0), OpConst(0), OpConst(0)}, {0, OpReg(1), OpIo(1), OpConst(0), OpConst(0)}};
    CSmpEffect* e = g.Load(in);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_pKxRecord->Instruction(0)->a, OpIo(16 * 0 + 5));
    EXPECT_EQ(e->m_pKxRecord->Instruction(1)->a, OpIo(1));
}

TEST(Dsp501, ResourcesThatDoNotFitAreDisconnectedOnce)
{
    KxGraph g(1);
    // Each effect needs two GPRs. The first brings the use to 2 of 3; the second would need 4, so
    // it is loaded but disconnected and books nothing, and so is the third.
    g.ctx.m_TotalCount.m_nGPR = 3;
    // The three loads form one edit, and the user sees one message for the whole batch rather than
    // one per effect.
    g.list.BeginEdit();
    CSmpEffect* a = g.Load(SimpleRecord(1, 1));
    CSmpEffect* b = g.Load(SimpleRecord(1, 1));
    CSmpEffect* c = g.Load(SimpleRecord(1, 1));
    g.list.EndEdit();
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->m_bDisconnected, 0);
    EXPECT_EQ(b->m_bDisconnected, 1);
    EXPECT_EQ(c->m_bDisconnected, 1);
    EXPECT_EQ(b->m_pKxRecord->state, 0u);
    ASSERT_EQ(MessageRecorder::texts.size(), 1u);
    EXPECT_EQ(MessageRecorder::texts[0], CLanguage::GetInstance().GetString(546));
    EXPECT_EQ(g.ctx.m_UsedCount.m_nGPR, 2);
}

// --- DSP 502 ----------------------------------------------------------------------------------

TEST(Dsp502, ThreeNodeProgram)
{
    Fixture f(2);
    const DspContext& c = f.g.ctx;
    // The sink adds just its two input lines here, because its output write is placed in the
    // reserved area and not among the effect code.
    EXPECT_EQ(c.m_DspCodeList.GetCount(), 384 + 2 + 4 + 2);
    ExpectLine(c, 384, MakeDspCode(0, 0x600, 0x40, 0x40, 0x40));
    ExpectLine(c, 386, MakeDspCode(6, 0x602, 0x40, 0x600, 0x40)); // input lines: opcode 6, source in X
    ExpectLine(c, 387, MakeDspCode(6, 0x603, 0x40, 0x601, 0x40));
    ExpectLine(c, 388, MakeDspCode(0, 0x604, 0x602, 0x40, 0x40));
    ExpectLine(c, 390, MakeDspCode(6, 0x606, 0x40, 0x604, 0x40));
    ExpectLine(c, 64, MakeDspCode(0, 0xC0, 0x606, 0x40, 0x40)); // the output write sits in the reserved area
    ExpectLine(c, 65, MakeDspCode(6, 0xC1, 0x40, 0x40, 0x40));  // then the zero lines
    ExpectLine(c, 64 + 48 - 1, MakeDspCode(6, 0xF7, 0x40, 0x40, 0x40));
    ExpectLine(c, 64 + 48, MakeDspCode(0, 0, 0, 0, 0));
    // One extra tri-word precedes the code, so line i sits at entry i + 1 with index 0x1000 + i.
    EXPECT_EQ(c.m_TriWordList.GetCount(), 1 + 392);
    EXPECT_EQ(c.m_TriWordList[1].index, 0x1000u);
}

TEST(Dsp502, OperandSpaces)
{
    {
        KxGraph g(2);
        // Registers read through X and Y fill 0x600 to 0x7FF first. With the output that makes 512
        // addresses for registers 0 to 511, and register 512 starts the next range at 0x400.
        CSmpEffect* e = g.Load(ManyRegisters(513, 4, 4 | 8));
        g.Link(e, 0, g.Load(SimpleRecord(1, 0)), 0);
        g.adapter->Recompile(true, true);
        EXPECT_EQ(Addr(e, 0), 0x600); // the output (X only)
        EXPECT_EQ(Addr(e, 1), 0x601);
        EXPECT_EQ(Addr(e, 511), 0x7FF);
        EXPECT_EQ(Addr(e, 512), 0x400);
    }
    {
        KxGraph g(2);
        // Sized to overflow two ranges. Registers 0 to 511 take 0x600 to 0x7FF, the next 464 take
        // 0x400 to 0x5CF, and register 976 must move on to 0xA00, because Y cannot reach 0x800 to
        // 0x9FF.
        CSmpEffect* e = g.Load(ManyRegisters(512 + 464 + 1, 4, 8));
        g.Link(e, 0, g.Load(SimpleRecord(1, 0)), 0);
        EXPECT_EQ(g.adapter->Recompile(true, true), 1);
        for (int i = 0; i <= 977; ++i)
            ASSERT_FALSE(Addr(e, i) >= 0x800 && Addr(e, i) <= 0x9FF) << i;
        EXPECT_EQ(Addr(e, 512), 0x400);
        EXPECT_EQ(Addr(e, 975), 0x5CF);
        EXPECT_EQ(Addr(e, 976), 0xA00);
    }
    const std::pair<std::pair<uint16_t, uint16_t>, const wchar_t*> absolutes[] = {
        {{0x700, 2}, L"fx：寄存器abs在A操作数上，分配的绝对地址不能大于0x5FF"},
        {{0x900, 8}, L"fx：寄存器abs在Y操作数上，分配的绝对地址不能在[0x800, 0x9ff]范围内"},
        {{0x300, 4}, L"fx：寄存器abs是分配了绝对地址0x300，但地址不在正确的范围[0x400, 0xbff]之内"},
    };
    // An absolute address is checked against the operand position that uses it: A reaches no
    // higher than 0x5FF, Y cannot lie in 0x800 to 0x9FF, and the whole span is 0x400 to 0xBFF. A
    // violation fails the compile and names the effect and the register.
    for (const auto& [reg, text] : absolutes)
    {
        KxGraph g(2);
        RecordSpec s = SimpleRecord(0, 1);
        s.regs.push_back({"abs", 9, reg.first, 0, reg.second});
        CSmpEffect* e = g.Load(s);
        g.Link(e, 0, g.Load(SimpleRecord(1, 0)), 0);
        EXPECT_EQ(g.adapter->Recompile(true, true), 0);
        ASSERT_EQ(MessageRecorder::texts.size(), 1u);
        EXPECT_EQ(MessageRecorder::texts[0], text);
        EXPECT_EQ(MessageRecorder::captions[0], L"提示");
    }
}

TEST(Dsp502, DelayLinesImmediatesAndXdelay)
{
    KxGraph g(2);
    RecordSpec s = SimpleRecord(1, 1);
    s.itramSize = 0x100;
    // Fills 0x200 to 0x2FF with registers 2 to 257, which forces the next delay register into the
    // range at 0x100.
    for (int i = 0; i < 256; ++i)
        s.regs.push_back({"d" + std::to_string(i), 16});
    s.regs.push_back({"dly", 16});          // 258
    s.regs.push_back({"&dly", 17, 0, 0x10}); // 259
    s.regs.push_back({"imm", 4, 0, 0x12345}); // 260
    s.code.push_back({0, OpReg(1), OpReg(0), OpReg(0), OpReg(260), 1});
    CSmpEffect* src = g.Load(SimpleRecord(0, 1));
    CSmpEffect* e = g.Load(s);
    g.Link(src, 0, e, 0);
    g.Link(e, 0, g.Load(SimpleRecord(1, 0)), 0);
    EXPECT_EQ(g.adapter->Recompile(true, true), 1);
    EXPECT_EQ(Addr(e, 2), 0x200);
    EXPECT_EQ(Addr(e, 257), 0x2FF);
    EXPECT_EQ(Addr(e, 258), 0x100); // past the first range: the second
    EXPECT_EQ(Addr(e, 259), 0x300);
    const CRegisterList& regs = g.ctx.m_RegisterList;
    // The source's output is entry 0 of the program-wide list, so register 259 of this effect is
    // entry 260. Its delay base is 0, which leaves the value at 0x10 before the flag.
    EXPECT_EQ(regs[1 + 259].value, 0x10 | 0x400000);
    // One source output, the effect's 261 registers, the sink's input and five helper registers,
    // which come last and end at address 0x5FF.
    ASSERT_EQ(regs.GetCount(), 1 + 261 + 1 + 5);
    EXPECT_STREQ(regs[regs.GetCount() - 5].name, "dt_tmp1");
    EXPECT_EQ(regs[regs.GetCount() - 1].address, 0x5FF);
    EXPECT_EQ(regs[regs.GetCount() - 2].value, (int32_t)0xFFFFC000);
    const INT_PTR n = g.ctx.m_DspCodeList.GetCount();
    // A delay register at 0x100 brings five more lines after all effect code. The first copies
    // 0x100 into the helper at 0x5FB, the middle ones work on helpers and the last writes 0x100
    // back, so they must stay in this order and at the end.
    ExpectLine(g.ctx, (int)n - 5, MakeDspCode(6, 0x5FB, 0x40, 0x100, 0x40));
    ExpectLine(g.ctx, (int)n - 4, MakeDspCode(9, 0x5FC, 0x5FB, 0x5FB, 0x40));
    ExpectLine(g.ctx, (int)n - 3, MakeDspCode(8, 0x5FC, 0x5FE, 0x5FC, 0x4D));
    ExpectLine(g.ctx, (int)n - 2, MakeDspCode(15, 0x57, 0x57, 0x5FD, 0x41));
    ExpectLine(g.ctx, (int)n - 1, MakeDspCode(8, 0x100, 0x50, 0x100, 0x5FF));
    // The immediate instruction: Y takes the register's low 16 bits.
    const int first = e->m_pKxRecord->firstCodeLine;
    // The block starts with one input line and the record's own first instruction, so the added
    // one is third. 0x12345 loses its upper part and becomes 0x2345.
    ExpectLine(g.ctx, first + 1 + 1, MakeDspCode(0, Addr(e, 1), Addr(e, 0), Addr(e, 0), 0x2345, 1));

    KxGraph x(2);
    RecordSpec xs = SimpleRecord(0, 1);
    xs.regs.push_back({"xa", 33});
    xs.regs.push_back({"xb", 33});
    CSmpEffect* xe = x.Load(xs);
    x.Link(xe, 0, x.Load(SimpleRecord(1, 0)), 0);
    EXPECT_EQ(x.adapter->Recompile(true, true), 0);
    // Two registers of the unsupported type, yet one message: it is given once for the compile,
    // not per register.
    ASSERT_EQ(MessageRecorder::texts.size(), 1u);
    EXPECT_EQ(MessageRecorder::texts[0], L"502不支持xdelay");
    EXPECT_EQ(Addr(xe, 1), 0);
}

// What the DSP 502 cannot place gets address 0, the address its tables keep for none (an unfilled
// I/O entry, a register the meters pass over): a register of an unknown type silently, with the
// compile answering 1; a register that fails its allocation, and an operand of an unknown kind,
// with the compile answering 0.
TEST(Dsp502, WhatCannotBePlacedGetsAddressZero)
{
    enum { REGISTER, OPERAND_A };
    const struct
    {
        const char* what;
        std::vector<RegSpec> regs;    // added after the output register out0 (register 0)
        uint16_t a;                   // A operand of a second instruction, which writes out0
        int checked;                  // the register index too (REGISTER) or that instruction's A only
        int index;
        int result;
        size_t texts;
    } cases[] = {
        {"unknown register type", {{"odd", 12, 0, 0, 2}}, OpReg(1), REGISTER, 1, 1, 0},
        {"xdelay register", {{"xd", 32, 0, 0, 2}}, OpReg(1), REGISTER, 1, 0, 1},
        {"absolute address outside the DSP's", {{"abs", 9, 0x300, 0, 2}}, OpReg(1), REGISTER, 1, 0, 1},
        {"no A address left", std::vector<RegSpec>(507, RegSpec{"a", 4, 0, 0, 2}), OpReg(507), REGISTER, 507, 0, 1},
        {"operand of an unknown kind", {}, (uint16_t)(1 << 3 | 3), OPERAND_A, 1, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        KxGraph g(2);
        RecordSpec s = SimpleRecord(0, 1);
        s.regs.insert(s.regs.end(), c.regs.begin(), c.regs.end());
        // The extra instruction reads the unplaceable item through A, so the emitted line shows
        // what the compiler put in its place.
        s.code.push_back({0, OpReg(0), c.a, OpConst(0), OpConst(0)});
        CSmpEffect* e = g.Load(s);
        ASSERT_NE(e, nullptr);
        g.Link(e, 0, g.Load(SimpleRecord(1, 0)), 0);
        EXPECT_EQ(g.adapter->Recompile(true, true), c.result);
        EXPECT_EQ(MessageRecorder::texts.size(), c.texts);
        // The operand case adds no registers, so index 1 does not exist there and must not be
        // looked up.
        if (c.checked == REGISTER)
        {
            EXPECT_EQ(Addr(e, c.index), 0);
        }
        // The record has no inputs, so its block starts with its own instruction and the added one
        // is the second line. Constant 0 in X and Y still gives 0x40; A alone becomes 0.
        ExpectLine(g.ctx, e->m_pKxRecord->firstCodeLine + 1, MakeDspCode(0, Addr(e, 0), 0, 0x40, 0x40));
    }
}

// An immediate's Y names a register of the effect whatever kind its low bits give: the value is
// taken and the operand is never resolved, so no kind fails the load or the compile and none
// counts an output use (the sink writes I/O entry 41, output 0xC0, that index too).
TEST(Dsp502, ImmediatesIgnoreTheOperandKind)
{
    // 41 is a register index that also exists as an I/O entry, the one the sink writes. Were the
    // operand resolved by kind, that output would seem to be used twice. 200 is a second index, to
    // show that a large one works as well.
    for (int index : {41, 200})
        for (int kind = 0; kind < 8; ++kind)
        {
            SCOPED_TRACE(testing::Message() << "register " << index << ", kind " << kind);
            KxGraph g(2);
            RecordSpec s = SimpleRecord(1, 1);
            while ((int)s.regs.size() <= 200)
            {
                const int i = (int)s.regs.size();
                // Each register has a value of its own, so the emitted Y proves which one was
                // read. For index 41 it is 0x70129, and the line carries 0x0129 once the upper
                // part is dropped.
                s.regs.push_back({"k" + std::to_string(i), 4, 0, 0x70000 | (0x100 + i)});
            }
            s.code.push_back({0, OpReg(1), OpReg(0), OpReg(0), (uint16_t)(index << 3 | kind), 1});
            CSmpEffect* src = g.Load(SimpleRecord(0, 1));
            CSmpEffect* e = g.Load(s);
            ASSERT_NE(e, nullptr);
            RecordSpec sinkSpec = SimpleRecord(1, 0);
            sinkSpec.code = {{0, OpIo(41), OpReg(0), OpConst(0), OpConst(0)}};
            CSmpEffect* sink = g.Load(sinkSpec);
            g.Link(src, 0, e, 0);
            g.Link(e, 0, sink, 0);
            EXPECT_EQ(g.adapter->Recompile(true, true), 1);
            EXPECT_EQ(MessageRecorder::texts.size(), 0u) << "no text, 507 least of all";
            ExpectLine(g.ctx, e->m_pKxRecord->firstCodeLine + 2,
                       MakeDspCode(0, Addr(e, 1), Addr(e, 0), Addr(e, 0), (uint16_t)(0x100 + index), 1));
        }
}

// File-level because a window procedure is a plain function with no access to the test's locals.
// The test must clear it before the step it measures.
static std::vector<UINT> g_Posted;
static LRESULT CALLBACK RecordWindow(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_USER + 10)
        g_Posted.push_back((UINT)w);
    return DefWindowProcW(h, m, w, l);
}

TEST(Dsp502, OldFormatEffectsAreRefusedAndCut)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordWindow;
    wc.lpszClassName = L"CompilerTestNotify";
    RegisterClassW(&wc);
    // A message-only window is invisible and gets no broadcasts, but it receives what is sent to
    // its handle.
    HWND hWnd = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    // The graph is built as a 501, which accepts the old format; switching the type and calling
    // Init afterwards is what puts a loaded old effect in front of the 502 compiler.
    KxGraph g(1);
    g.ctx.m_hNotifyWnd = hWnd;
    CSmpEffect* src = g.Load(SimpleRecord(0, 1));
    CSmpEffect* old = g.Load(SimpleRecord(1, 1, 0));
    CSmpEffect* sink = g.Load(SimpleRecord(1, 0));
    g.Link(src, 0, old, 0);
    g.Link(old, 0, sink, 0);
    g.ctx.m_DspType = 2;
    // Drops whatever the loads and links reported, so that the check after Init sees that call's
    // notifications alone.
    g_Posted.clear();
    EXPECT_EQ(g.adapter->Init(&g.ctx), 1);
    EXPECT_EQ(old->m_bDisconnected, 1);
    // The cut has to clear both ends: a channel left in the source or sink would still name the
    // disconnected effect as its peer.
    EXPECT_EQ(old->m_ChannelList.GetCount(), 0);
    EXPECT_EQ(src->m_ChannelList.GetCount(), 0);
    EXPECT_EQ(sink->m_ChannelList.GetCount(), 0);
    // The test runs no message loop of its own, so the notification must have reached the window
    // by the time Init returns.
    EXPECT_EQ(g_Posted, std::vector<UINT>{10});
    // What remains is the source's output and the sink's input.
    EXPECT_EQ(g.ctx.m_UsedCount.m_nGPR, 2); // the cut effect's needs are given back

    EXPECT_EQ(g.Load(SimpleRecord(1, 1, 0)), nullptr);
    EXPECT_EQ(g.Load(SimpleRecord(1, 1, 0)), nullptr);
    EXPECT_EQ(MessageRecorder::texts.size(), 2u); // always said to a user who adds one
    EXPECT_EQ(MessageRecorder::texts[0], CLanguage::GetInstance().GetString(417));
    DestroyWindow(hWnd);
}

// --- Patches against compiles -----------------------------------------------------------------

// The patched program must be what a compile of the same graph in the same order gives.
static void ExpectPatchedEqualsCompiled(KxGraph& g, const char* what)
{
    const std::vector<std::string> patched = Program(g.ctx);
    // The patched text is saved first because this call overwrites the program. Passing false
    // keeps the current order of effects; a new order would move lines and addresses and make the
    // comparison meaningless. Afterwards the context holds the compiled program, which the next
    // patch starts from.
    g.adapter->Recompile(false, true);
    EXPECT_EQ(patched, Program(g.ctx)) << what;
}

TEST(Patches, EqualACompile)
{
    for (int model = 1; model <= 2; ++model)
    {
        // The steps below build on one another: the effect stays bypassed from the third step on,
        // so deleting and adding links is tested against a rewired graph.
        Fixture f(model);
        ICompilerAdapter* a = f.g.adapter;
        EXPECT_EQ(a->LinkOperation(2, f.src, 1, nullptr, 0), 1);
        ExpectPatchedEqualsCompiled(f.g, "mute");
        EXPECT_EQ(a->LinkOperation(2, f.src, 0, nullptr, 0), 1);
        ExpectPatchedEqualsCompiled(f.g, "unmute");
        EXPECT_EQ(a->LinkOperation(3, f.fx, 1, nullptr, 0), 1);
        ExpectPatchedEqualsCompiled(f.g, "bypass");
        // A deleted link leaves the graph before the compiler is told. This also frees input 0 of
        // the sink for the link added next.
        f.g.Unlink(f.fx, 0, f.sink, 0);
        EXPECT_EQ(a->LinkOperation(5, f.fx, 0, f.sink, 0), 1);
        ExpectPatchedEqualsCompiled(f.g, "delete link from a bypassed effect");
        f.g.Link(f.src, 1, f.sink, 0);
        EXPECT_EQ(a->LinkOperation(4, f.src, 1, f.sink, 0), 1);
        ExpectPatchedEqualsCompiled(f.g, "add link");
        // The opposite order to a single link: the compiler is told while the links still exist,
        // since they tell it which consumers to patch, and the graph drops them afterwards.
        EXPECT_EQ(a->LinkOperation(6, f.fx, 0, nullptr, 0), 1);
        f.g.RemoveLinksOf(f.fx);
        ExpectPatchedEqualsCompiled(f.g, "delete the effect's links");
    }
}

TEST(Patches, RandomGraphs)
{
    // A fixed seed and plain remainders give the same sequence with every standard library, so a
    // failing round and step can be reproduced.
    std::mt19937 rng(20240607);
    int nCompared = 0;
    for (int round = 0; round < 300; ++round)
    {
        const int model = 1 + round % 2;
        KxGraph g(model);
        std::vector<CSmpEffect*> fx;
        fx.push_back(g.Load(SimpleRecord(0, 2)));
        // Two to seven middle effects with one to three inputs and outputs each, between a source
        // and a sink.
        const int n = 2 + (int)(rng() % 6);
        for (int i = 0; i < n; ++i)
            fx.push_back(g.Load(SimpleRecord(1 + (int)(rng() % 3), 1 + (int)(rng() % 3))));
        fx.push_back(g.Load(SimpleRecord(2, 0)));
        for (CSmpEffect* e : fx)
            ASSERT_NE(e, nullptr);
        // Direction 0 marks an incoming link. An input takes one source, so a pin that already has
        // such a channel is not free.
        auto freePin = [](CSmpEffect* e, int pin) {
            for (int i = 0; i < e->m_ChannelList.GetCount(); ++i)
                if (e->m_ChannelList[i].m_nDirection == 0 && e->m_ChannelList[i].m_nPin == pin)
                    return false;
            return true;
        };
        for (int step = 0; step < 30; ++step)
        {
            const int op = (int)(rng() % 5);
            CSmpEffect* e = fx[rng() % fx.size()];
            CSmpEffect* d = fx[rng() % fx.size()];
            // Stays 0 when the chosen effect has no outgoing link to delete, which skips the
            // comparison.
            int result = 0;
            if (op == 0) // add a link forward in the list (no loop)
            {
                // Effects without the needed pins must be dropped before the remainders below,
                // which would otherwise divide by zero. The swap cannot bring them back: the
                // source is first and the sink last, so only middle effects, which have both kinds
                // of pin, change places.
                if (e == d || e->m_OutputPins.GetCount() == 0 || d->m_InputPins.GetCount() == 0)
                    continue;
                if (std::find(fx.begin(), fx.end(), e) > std::find(fx.begin(), fx.end(), d))
                    std::swap(e, d);
                const int a = (int)(rng() % e->m_OutputPins.GetCount()), b = (int)(rng() % d->m_InputPins.GetCount());
                if (e == d || e->m_nPortKind == 2 || d->m_nPortKind == 0 || !freePin(d, b))
                    continue;
                g.Link(e, a, d, b);
                result = g.adapter->LinkOperation(4, e, a, d, b);
                if (result == 3)
                    g.adapter->Recompile(false, true); // not compiled: the program lags the graph
                if (result != 1)
                    continue; // only an in-place addition patches
            }
            else if (op == 1)
                result = g.adapter->LinkOperation(2, e, (int)(rng() % 2), nullptr, 0);
            else if (op == 2)
                result = g.adapter->LinkOperation(3, e, (int)(rng() % 2), nullptr, 0);
            else if (op == 3) // delete one link of e
            {
                for (int i = 0; i < e->m_ChannelList.GetCount(); ++i)
                    if (e->m_ChannelList[i].m_nDirection == 1)
                    {
                        // Taken by value, because unlinking changes the list this entry lives in.
                        // For the same reason the loop must end after one deletion.
                        const SChannelAttr l = e->m_ChannelList[i];
                        CSmpEffect* peer = g.list.GetPlugInByID(l.m_nPeerID);
                        g.Unlink(e, l.m_nPin, peer, l.m_nPeerPin);
                        result = g.adapter->LinkOperation(5, e, l.m_nPin, peer, l.m_nPeerPin);
                        break;
                    }
            }
            else
            {
                result = g.adapter->LinkOperation(6, e, 0, nullptr, 0);
                g.RemoveLinksOf(e);
            }
            // 0 means nothing was patched, so there is no patched program to compare.
            if (result == 0)
                continue;
            const std::vector<std::string> patched = Program(g.ctx);
            g.adapter->Recompile(false, true);
            const std::vector<std::string> compiled = Program(g.ctx);
            // Checked before the loop, which indexes both programs with the length of the first.
            ASSERT_EQ(patched.size(), compiled.size());
            for (size_t i = 0; i < patched.size(); ++i)
                ASSERT_EQ(patched[i], compiled[i])
                    << "line " << i << " round " << round << " step " << step << " op " << op;
            ++nCompared;
            // Now and then the effects are put in a fresh order, so later patches start from a
            // different layout.
            if (rng() % 4 == 0)
                g.adapter->Recompile(true, true);
        }
    }
    // Most skipped steps end in a silent continue. This floor, out of at most 9000 steps, keeps
    // the test from passing without having compared much.
    EXPECT_GT(nCompared, 1000);
}

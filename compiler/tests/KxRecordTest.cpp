// Damaged KX code records through the compiler, for both DSP models: a record whose indexes,
// operands, addresses or lengths do not fit its own sizes or the DSP is refused at load with
// text 563 and leaves nothing booked; one that loads compiles, links, mutes, bypasses and
// unlinks without touching memory outside it, and gives back everything it booked when removed.
#include <gtest/gtest.h>
#include <fuzz/MutationCampaign.h>
#include <string.h>
#include <algorithm>
#include <functional>
#include "KxFixture.h"

namespace
{
// The case input: the header fields a plug-in fills, then its register entries and its
// instructions.
#pragma pack(push, 1)
struct SPrologue
{
    uint32_t format, gpr, ctrl, itram, xtram, itramSize, xtramSize;
    uint16_t infoBytes, codeBytes;
};
#pragma pack(pop)

// An effect with every register kind the compilers place, I/O operands, a delay line and a
// Y immediate.
RecordSpec RichRecord(int nUid)
{
    RecordSpec spec = SimpleRecord(2, 2);
    spec.uid = nUid;
    spec.regs.push_back({"gain", 3, 7, 0x1000, 8});
    spec.regs.push_back({"tmp", 4, 0, 0, 2 | 4});
    spec.regs.push_back({"c", 5, 0, 3, 8});
    spec.regs.push_back({"dly", 16, 0, 0, 0});
    spec.regs.push_back({"&dly", 17, 0, 4, 4});
    spec.regs.push_back({"rd", 18, 0, 8, 4});
    spec.code = {{0, OpReg(2), OpReg(0), OpReg(5), OpReg(4)},
                 {0, OpReg(3), OpReg(1), OpConst(0), OpConst(1)},
                 {6, OpReg(5), OpConst(0), OpReg(0), OpReg(4), 1},
                 {0, OpReg(8), OpReg(0), OpConst(0), OpConst(0)},
                 {0, OpReg(5), OpReg(9), OpConst(0), OpConst(0)},
                 {0, OpReg(2), OpIo(1), OpReg(0), OpConst(0)}};
    spec.gpr = 10;
    spec.ctrl = 1;
    spec.itram = 2;
    spec.itramSize = 64;
    return spec;
}

std::string Encode(const RecordSpec& spec)
{
    FakePlugin p;
    FillFakePlugin(p, spec);
    const KxMicrocode& r = p.record;
    const SPrologue head = {r.format,    r.gprCount,  r.ctrlCount, r.itramCount, r.xtramCount,
                            r.itramSize, r.xtramSize, r.infoBytes, r.codeBytes};
    return std::string((const char*)&head, sizeof(head)) + std::string((const char*)p.info.data(), r.infoBytes) +
           std::string((const char*)p.code.data(), r.codeBytes);
}

// Array bytes placed so that they end where committed memory ends, as a plug-in's heap block may:
// a byte count that claims more than the array holds points into memory that cannot be read.
class CPageEndArrays
{
public:
    ~CPageEndArrays()
    {
        for (void* p : m_Pages)
            VirtualFree(p, 0, MEM_RELEASE);
    }
    uint8_t* Place(const std::string& bytes)
    {
        const size_t page = 65536;
        BYTE* base = (BYTE*)VirtualAlloc(nullptr, 2 * page, MEM_RESERVE, PAGE_NOACCESS);
        VirtualAlloc(base, page, MEM_COMMIT, PAGE_READWRITE);
        m_Pages.push_back(base);
        uint8_t* p = base + page - bytes.size();
        memcpy(p, bytes.data(), bytes.size());
        return p;
    }

private:
    std::vector<void*> m_Pages;
};

// The plug-in of one case, decoded from the case input: header fields from the prologue, the
// registers and instructions split where the valid record splits them.
void Decode(const std::string& input, size_t nValidInfoBytes, FakePlugin& p, CPageEndArrays& memory)
{
    SPrologue head = {};
    memcpy(&head, input.data(), std::min(input.size(), sizeof(head)));
    const std::string body = input.size() > sizeof(head) ? input.substr(sizeof(head)) : std::string();
    const std::string info = body.substr(0, std::min(body.size(), nValidInfoBytes));
    const std::string code = body.size() > nValidInfoBytes ? body.substr(nValidInfoBytes) : std::string();
    KxMicrocode& r = p.record;
    r.format = head.format;
    strcpy(r.name, "mutated");
    r.gprCount = head.gpr;
    r.ctrlCount = head.ctrl;
    r.itramCount = head.itram;
    r.xtramCount = head.xtram;
    r.itramSize = head.itramSize;
    r.xtramSize = head.xtramSize;
    r.info = memory.Place(info);
    r.infoBytes = head.infoBytes;
    r.code = memory.Place(code);
    r.codeBytes = head.codeBytes;
}

// Everything a load books outside the node: the resource counters, the absolute addresses and
// the one-instance count.
std::string Booked(const DspContext& ctx)
{
    const LinkDataCount& u = ctx.m_UsedCount;
    std::string booked;
    for (int n : {(int)u.m_nGPR, (int)u.m_nCtrlAddr, (int)u.m_niTram, (int)u.m_niTram2, (int)u.m_nxTram,
                  (int)u.m_nxTram2, (int)u.m_nISRAM, (int)u.m_nItramSize, (int)u.m_nXtramSize})
        booked += std::to_string(n) + " ";
    booked += "| absolute";
    for (int a = 0; a < CSmpEffect::ABS_ADDRESSES; ++a)
        if (CSmpEffect::m_AbsAddrTable[a])
            booked += " " + std::to_string(a);
    return booked + " | one-instance " + std::to_string(CSmpEffect::m_nRecordVolCount);
}

// Links the effect between a source and a sink, compiles, and runs every link operation on it.
void Exercise(KxGraph& g, CSmpEffect* src, CSmpEffect* fx, CSmpEffect* sink)
{
    for (int pin = 0; pin < 2; ++pin)
    {
        g.Link(src, pin, fx, pin);
        g.adapter->LinkOperation(4, src, pin, fx, pin);
        g.Link(fx, pin, sink, pin);
        g.adapter->LinkOperation(4, fx, pin, sink, pin);
    }
    g.adapter->Recompile(true, true);
    g.adapter->LinkOperation(2, fx, 1, nullptr, 0);
    g.adapter->LinkOperation(2, fx, 0, nullptr, 0);
    g.adapter->LinkOperation(3, fx, 1, nullptr, 0);
    g.adapter->LinkOperation(3, fx, 0, nullptr, 0);
    g.adapter->LinkOperation(5, src, 0, fx, 0);
    // Disconnect and reconnect as the graph editor does, which books the resources around them.
    if (!fx->m_bDisconnected)
    {
        fx->CalcDataCount(false);
        fx->m_bDisconnected = 1;
        g.adapter->LinkOperation(1, fx, 0, nullptr, 0);
        if (!fx->IsOutOfRamIfCaclThis())
        {
            fx->CalcDataCount(true);
            fx->m_bDisconnected = 0;
            g.adapter->LinkOperation(1, fx, 1, nullptr, 0);
        }
    }
    g.adapter->Recompile(true, true);
    g.adapter->LinkOperation(6, fx, 0, nullptr, 0);
}

// Every operand of every code line is a DSP address (a Y immediate is a value).
bool AddressesInRange(const DspContext& ctx)
{
    for (INT_PTR i = 0; i < ctx.m_DspCodeList.GetCount(); ++i)
    {
        const dsp_code& line = ctx.m_DspCodeList[i];
        if (line.r > 0xBFF || line.a > 0xBFF || line.x > 0xBFF || (line.flags != 1 && line.y > 0xBFF))
            return false;
    }
    return true;
}

class KxRecordCampaign : public ::testing::TestWithParam<int>
{
};
} // namespace

// Hand-made damage, one fault each: refused at load with text 563 and nothing booked.
TEST_P(KxRecordCampaign, DamagedRecordsAreRefusedWithTheirText)
{
    KxGraph g(GetParam());
    const std::string before = Booked(g.ctx);
    const struct
    {
        const char* what;
        std::function<void(RecordSpec&)> damage;
    } cases[] = {
        {"register operand past the registers", [](RecordSpec& s) { s.code[0].x = OpReg((int)s.regs.size()); }},
        {"Y immediate past the registers", [](RecordSpec& s) { s.code[2].y = OpReg(200); }},
        {"constant operand past the constant table", [](RecordSpec& s) { s.code[1].y = OpConst(500); }},
        {"I/O operand past the I/O table", [](RecordSpec& s) { s.code[5].a = OpIo(1000); }},
        {"absolute address past the DSP", [](RecordSpec& s) { s.regs.push_back({"far", 6, 0xFFFF, 0, 2}); }},
        {"more input registers than pins", [](RecordSpec& s) { s.inputs = 1; }},
        {"more output registers than pins", [](RecordSpec& s) { s.outputs = 1; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordSpec spec = RichRecord(1000);
        c.damage(spec);
        MessageRecorder::texts.clear();
        EXPECT_EQ(g.Load(spec), nullptr);
        ASSERT_EQ(MessageRecorder::texts.size(), 1u);
        CStringW expected;
        expected.Format(CLanguage::GetInstance().GetString(563), L"C:\\KXPlugin\\fx.hdp");
        EXPECT_EQ(MessageRecorder::texts[0], (const wchar_t*)expected);
        EXPECT_EQ(Booked(g.ctx), before) << "a refused record left something booked";
    }
}

// Fixed-seed damage to a sound record, plain and as an input routing plug-in (whose inputs the
// precompiler patches): each damaged record is refused with nothing booked, or it goes through
// compile and every link operation, places only DSP addresses, and gives back all it booked.
TEST_P(KxRecordCampaign, MutatedRecordsAreRefusedOrCompileSafely)
{
    for (int nUid : {1000, 8010})
    {
        SCOPED_TRACE(nUid);
        KxGraph g(GetParam());
        g.ctx.m_DevTable256[0] = 5;
        g.ctx.m_DevTable256[1] = 40;
        CSmpEffect* src = g.Load(SimpleRecord(0, 2));
        CSmpEffect* sink = g.Load(SimpleRecord(2, 0));
        ASSERT_TRUE(src != nullptr && sink != nullptr);
        const RecordSpec valid = RichRecord(nUid);
        {
            // The undamaged record loads and compiles cleanly.
            FakePlugin p;
            FillFakePlugin(p, valid);
            CSmpEffect* fx = LoadFakeKx(g.ctx, p, valid, 50);
            ASSERT_NE(fx, nullptr);
            g.list.Add(fx);
            for (int pin = 0; pin < 2; ++pin)
            {
                g.Link(src, pin, fx, pin);
                g.Link(fx, pin, sink, pin);
            }
            MessageRecorder::texts.clear();
            EXPECT_EQ(g.adapter->Recompile(true, true), 1);
            EXPECT_TRUE(MessageRecorder::texts.empty());
            EXPECT_TRUE(AddressesInRange(g.ctx));
            g.RemoveLinksOf(fx);
            g.list.RemoveAt(g.list.GetIndexByObj(fx));
        }
        const std::string before = Booked(g.ctx);
        const size_t nInfoBytes = valid.regs.size() * KX_REG_SIZE_1;
        CMutationCampaign campaign(1122 + nUid, {"Sonafer.dll", "QxMfc.dll"});
        const int nAccepted = campaign.Run(Encode(valid), 1500, false, [&](const std::string& input) {
            FakePlugin p;
            CPageEndArrays memory;
            Decode(input, nInfoBytes, p, memory);
            MessageRecorder::texts.clear();
            CSmpEffect* fx = LoadFakeKx(g.ctx, p, valid, 50);
            if (fx == nullptr)
            {
                EXPECT_LE(MessageRecorder::texts.size(), 1u);
                EXPECT_EQ(Booked(g.ctx), before) << "a refused record left something booked";
                return false;
            }
            g.list.Add(fx);
            Exercise(g, src, fx, sink);
            EXPECT_TRUE(AddressesInRange(g.ctx)) << "a code line names no DSP address";
            g.RemoveLinksOf(fx);
            g.list.RemoveAt(g.list.GetIndexByObj(fx));
            g.adapter->Recompile(true, true);
            EXPECT_EQ(Booked(g.ctx), before) << "the removed effect left something booked";
            return true;
        });
        EXPECT_GT(nAccepted, 0) << "some damage leaves a record that loads";
    }
}

INSTANTIATE_TEST_SUITE_P(BothModels, KxRecordCampaign, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "Dsp50" + std::to_string(info.param); });

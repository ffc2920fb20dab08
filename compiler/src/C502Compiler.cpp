/*
 * Compiles effects into code lines for a DSP with 12-bit addresses and encodes them as three-word
 * entries. BeginCompile clears the state of the last compile and lays down blank reserved lines;
 * AllocateRegister then places registers and notes delay lines, and EmitInstruction resolves
 * operands and moves hardware reads and writes into the reserved areas. EndCompile adds the delay
 * sequences and zeroes unused outputs, so it needs the pairs and output counts gathered before it.
 * BuildTriWords encodes the finished code list.
 */
#include "C502Compiler.h"
#include <string.h>
#include "C502ConfigContext.h"
#include "CompilerMessage.h"

namespace
{
enum { USE_A = 2, USE_X = 4, USE_Y = 8, A_SHARED_BELOW = 0x5D0 };
const wchar_t* const kHint = L"提示";

struct SSequenceRegister
{
    const char* name;
    uint16_t address;
    uint32_t value;
    uint16_t use;
};
// Registers the delay sequence needs, at fixed addresses. The last column is a USE_ mask: 6 marks
// 0x5FB as both an A and an X operand, as the sequence's second line uses it.
const SSequenceRegister kSequence[] = {
    {"dt_tmp1", 0x5FB, 0, 6},
    {"dt_tmp", 0x5FC, 0, 4},
    {"dt_notqu", 0x5FD, 0x100, 4},
    {"dt_0xffffc000", 0x5FE, 0xFFFFC000u, 2},
    {"dt_0x4000", 0x5FF, 0x4000, 8},
};

unsigned Bit(unsigned value, int n) { return (value >> n) & 1; }
} // namespace

C502Compiler::C502Compiler() : m_PendingDelay(), m_bPendingDelay(false), m_nInputLines(0), m_nOutputLines(0)
{
    memset(m_Next, 0, sizeof(m_Next));
    // Last address of each space. The first stops at 0x5F9 so that general allocation cannot hand
    // out 0x5FB to 0x5FF, which kSequence uses.
    const uint16_t ends[SPACES] = {0x5F9, 0x7FF, 0x9FF, 0xBFF};
    memcpy(m_End, ends, sizeof(m_End));
}

C502Compiler::~C502Compiler() {}

int C502Compiler::Attach(DspContext* pContext, IDealLinkOrder* pLinkOrder, void* pReserved, IConfigContext* pConfig)
{
    return CCompilerBase::Attach(pContext, pLinkOrder, pReserved, pConfig);
}

uint16_t C502Compiler::ConstantRegister(int nRow) const { return Config()->Constant(nRow).reg; }

// The cast is unchecked, so the configuration given to Attach must be a C502ConfigContext.
const C502ConfigContext* C502Compiler::Config() const { return static_cast<const C502ConfigContext*>(m_pConfig); }

void C502Compiler::BeginCompile()
{
    // Pairs left from an earlier compile would make EndCompile append sequences for stale
    // registers.
    m_Pairs.RemoveAll();
    m_bPendingDelay = false;
    m_nInputLines = m_nOutputLines = 0;
    const C502ConfigContext* pConfig = Config();
    m_Alloc = SAllocCounters{pConfig->FirstLow(C502ConfigContext::SPACE_TEMP),
                             pConfig->FirstLow(C502ConfigContext::SPACE_CONST),
                             pConfig->FirstLow(C502ConfigContext::SPACE_IDELAY),
                             pConfig->FirstLow(C502ConfigContext::SPACE_IDELAY_WRITE),
                             pConfig->FirstLow(C502ConfigContext::SPACE_XDELAY),
                             pConfig->FirstLow(C502ConfigContext::SPACE_XDELAY_WRITE),
                             0, 0, 0};
    const uint16_t starts[SPACES] = {0x400, 0x600, 0x800, 0xA00};
    memcpy(m_Next, starts, sizeof(m_Next));
    for (int i = 0; i < RESERVED_LINES; ++i)
        AppendLine(dsp_code());
}

// Hands out the next unmarked address of one space, stopping below nBelow if that comes before the
// space's end: 0x5D0 on the A space ends the search at 0x5CF. On failure the cursor and address
// stay as they were, so callers can chain spaces with ||.
bool C502Compiler::Take(int nSpace, uint16_t& address, uint16_t nBelow)
{
    const int nEnd = m_End[nSpace] < nBelow ? m_End[nSpace] : nBelow - 1;
    for (int a = m_Next[nSpace]; a <= nEnd; ++a)
        if (!CSmpEffect::m_AbsAddrTable[a])
        {
            address = (uint16_t)a;
            m_Next[nSpace] = (uint16_t)(a + 1);
            return true;
        }
    return false;
}

void C502Compiler::ReportRegister(const wchar_t* pszFormat, const CSmpEffect* pEffect, const dsp502_reg_info& reg,
                                  const wchar_t* pszCaption, int nValue)
{
    CStringW strText;
    const CStringW strProgram = ProgramName(pEffect), strName = CCompilerMessage::Widen(reg.name, KX_REG_NAME_SIZE);
    strText.Format(pszFormat, (const wchar_t*)strProgram, (const wchar_t*)strName, nValue);
    ReportError(strText, pszCaption);
}

// Tries the spaces that the register's operand uses can reach. An A operand has only the A space,
// so other registers try X first. Those used as just one of X and Y may borrow A addresses only
// below 0x5D0, which keeps them out of 0x5D0 to 0x5F9.
uint16_t C502Compiler::General(const CSmpEffect* pEffect, const dsp502_reg_info& reg)
{
    const bool bA = (reg.operandUse & USE_A) != 0, bX = (reg.operandUse & USE_X) != 0, bY = (reg.operandUse & USE_Y) != 0;
    uint16_t address = UNPLACED_ADDRESS;
    bool bDone;
    const wchar_t* pszFormat;
    if (bA)
    {
        bDone = Take(SPACE_A, address);
        pszFormat = L"%s：已经没有足够的A地址分配给寄存器%s";
    }
    else if (bX && bY)
    {
        bDone = Take(SPACE_X, address) || Take(SPACE_A, address);
        pszFormat = L"%s：已经没有足够的X&Y地址分配给寄存器%s";
    }
    else if (bX)
    {
        bDone = Take(SPACE_X, address) || Take(SPACE_A, address, A_SHARED_BELOW) || Take(SPACE_Y, address);
        pszFormat = L"%s：已经没有足够的X地址分配给寄存器%s";
    }
    else if (bY)
    {
        bDone = Take(SPACE_X, address) || Take(SPACE_A, address, A_SHARED_BELOW) || Take(SPACE_R, address);
        pszFormat = L"%s：已经没有足够的Y地址分配给寄存器%s";
    }
    else
    {
        bDone = Take(SPACE_X, address) || Take(SPACE_A, address) || Take(SPACE_Y, address) || Take(SPACE_R, address);
        pszFormat = L"%s：已经没有足够的R地址分配给寄存器%s";
    }
    if (bDone)
        return address;
    ReportRegister(pszFormat, pEffect, reg);
    return UNPLACED_ADDRESS;
}

// Returns the record's fixed id if the operand uses can reach it; no cursor moves. 0x900 passes
// for an X operand but is refused for a Y operand, and 0x700 is refused for an A operand.
uint16_t C502Compiler::Absolute(const CSmpEffect* pEffect, const dsp502_reg_info& reg)
{
    const uint16_t a = reg.id;
    const wchar_t* pszFormat = nullptr;
    if (a < 0x400 || a > 0xBFF)
        pszFormat = L"%s：寄存器%s是分配了绝对地址0x%x，但地址不在正确的范围[0x400, 0xbff]之内";
    else if ((reg.operandUse & USE_A) != 0 && a > 0x5FF)
        pszFormat = L"%s：寄存器%s在A操作数上，分配的绝对地址不能大于0x5FF";
    else if ((reg.operandUse & USE_X) != 0 && a > 0x9FF)
        pszFormat = L"%s：寄存器%s在X操作数上，分配的绝对地址不能大于0x9FF";
    else if ((reg.operandUse & USE_Y) != 0 && a >= 0x800 && a <= 0x9FF)
        pszFormat = L"%s：寄存器%s在Y操作数上，分配的绝对地址不能在[0x800, 0x9ff]范围内";
    if (pszFormat == nullptr)
        return a;
    ReportRegister(pszFormat, pEffect, reg, kHint, a);
    return UNPLACED_ADDRESS;
}

bool C502Compiler::DelayAddress(uint16_t& counter, int nSpace, uint16_t& address)
{
    const SAddressSpace& space = Config()->Space(nSpace);
    uint16_t a = counter;
    if (space.rangeCount >= 1 && a > space.ranges[0].high)
        a = space.rangeCount >= 2 ? space.ranges[1].low : 0;
    for (int i = 0; i < 2 && i < space.rangeCount; ++i)
        if (a >= space.ranges[i].low && a <= space.ranges[i].high)
        {
            address = a;
            counter = (uint16_t)(a + 1);
            return true;
        }
    counter = a;
    address = a;
    return false;
}

// Both checks look at the low 20 bits only, and both report and carry on. They test the offset
// against the effect's own size, then the rebased address against 0xFFFF. Offset 0x100 with base
// 0x2000 becomes 0x2100, and a write register then holds 0x402100.
void C502Compiler::AdjustDelayValue(const CSmpEffect* pEffect, dsp502_reg_info& reg)
{
    const KxMicrocode* pRecord = pEffect->m_pKxRecord;
    const uint32_t t = (uint32_t)reg.value & 0xFFFFF;
    if (t > pRecord->itramSize)
        ReportRegister(L"%s：延迟线%s的读写地址0x%x大于itramsize", pEffect, reg, nullptr, (int)t);
    reg.value += pRecord->itramBase;
    const uint32_t v = (uint32_t)reg.value & 0xFFFFF;
    if (v > 0xFFFF)
        ReportRegister(L"%s：延迟线%s的读写地址0x%x大于0x10000", pEffect, reg, nullptr, (int)v);
    if (reg.type == KX_REG_TRAM_WRITE)
        reg.value |= 0x400000;
}

uint16_t C502Compiler::Delay(const CSmpEffect* pEffect, dsp502_reg_info& reg)
{
    uint16_t address = 0;
    bool bDone;
    if (reg.type == KX_REG_ITRAM_DATA)
        bDone = DelayAddress(m_Alloc.delayData, C502ConfigContext::SPACE_IDELAY, address);
    else
        bDone = DelayAddress(m_Alloc.delayAddr,
                             reg.type == KX_REG_TRAM_WRITE ? C502ConfigContext::SPACE_IDELAY_WRITE
                                                           : C502ConfigContext::SPACE_IDELAY_READ,
                             address);
    if (!bDone)
    {
        ReportRegister(L"%s：为延迟线%s分配的寄存器地址0x%x不正确", pEffect, reg, nullptr, address);
        return UNPLACED_ADDRESS;
    }
    if (reg.type != KX_REG_ITRAM_DATA)
        AdjustDelayValue(pEffect, reg);
    return address;
}

void C502Compiler::AllocateRegister(CSmpEffect* pEffect, int nIndex)
{
    KxRegister* pOwn = pEffect->m_pKxRecord->Register(nIndex);
    dsp502_reg_info reg;
    // Delay values are rebased in this copy only. The record keeps its own value and receives just
    // the address, so compiling again does not add the base twice.
    memcpy((void*)&reg, pOwn, sizeof(reg));
    uint16_t address = UNPLACED_ADDRESS;
    if (reg.type >= 1 && reg.type <= 5)
        address = General(pEffect, reg);
    else if (reg.type >= 6 && reg.type <= 10)
        address = Absolute(pEffect, reg);
    else if (reg.type >= 16 && reg.type <= 18)
        address = Delay(pEffect, reg);
    else if (reg.type >= 32 && reg.type <= 34)
        ReportError(L"502不支持xdelay", kHint);
    reg.address = address;
    pOwn->address = address;
    m_pRegisterList->Add(reg);
    if (reg.type == KX_REG_ITRAM_DATA)
    {
        // Copied after the address is set, since the sequence needs it. Only the latest data
        // register waits: another one arriving before a matching write replaces it, and the
        // earlier one gets no sequence.
        m_PendingDelay = reg;
        m_bPendingDelay = true;
    }
    else if (reg.type == KX_REG_TRAM_WRITE && m_bPendingDelay && reg.name[0] != 0 &&
             strncmp(reg.name + 1, m_PendingDelay.name, sizeof(reg.name) - 1) == 0)
    {
        // A write register "&dly" closes the delay line of the data register "dly".
        m_Pairs.Add(m_PendingDelay);
        m_bPendingDelay = false;
    }
}

// Failures mark the compile as failed without a message. Bad kinds and indexes give
// UNPLACED_ADDRESS, whereas a hardware address above 0xF7 is returned as it is. Addresses from
// 0xC0 to 0xF7 count as output uses, which spares them the zero line in EndCompile.
uint16_t C502Compiler::Resolve(const CSmpEffect* pEffect, uint16_t operand)
{
    const int nIndex = operand >> 3;
    switch (operand & 7)
    {
    case KIND_REGISTER:
    case KIND_CONSTANT:
    {
        uint16_t address;
        if (ResolveValue(pEffect, operand, Config()->ConstantCount(), address))
            return address;
        break;
    }
    case KIND_IO:
    {
        if (nIndex >= Config()->IoEntryCount())
            break;
        const uint16_t address = Config()->IoAddress(nIndex);
        if (address > 0xF7)
            SetErrorSilently();
        else if (address >= 0xC0)
            CountOutputUse(address);
        return address;
    }
    default: break;
    }
    SetErrorSilently();
    return UNPLACED_ADDRESS;
}

// Overwrites a blank line that BeginCompile appended, so nFirst to nLast must lie within the
// reserved lines. nCount belongs to one area and grows only when a line lands. EndCompile passes
// no effect, which leaves the program name empty.
void C502Compiler::Place(const dsp_code& line, int& nCount, int nFirst, int nLast, const wchar_t* pszWhat,
                         const CSmpEffect* pEffect)
{
    const int nLine = nFirst + nCount;
    if (nLine > nLast)
    {
        // The reserved area is full: the line must not land on another area's lines.
        CStringW strText;
        strText.Format(L"%s：%s的指令超过了保留区的%d行", pEffect != nullptr ? (const wchar_t*)ProgramName(pEffect) : L"",
                       pszWhat, nLast - nFirst + 1);
        ReportError(strText);
        return;
    }
    m_pCodeList->SetAt(nLine, line);
    ++nCount;
}

void C502Compiler::EmitInstruction(CSmpEffect* pEffect, int nIndex)
{
    const KxMicrocode* pRecord = pEffect->m_pKxRecord;
    const KxInstruction* pIns = pRecord->Instruction(nIndex);
    const uint16_t flags = (uint16_t)(pIns->flags & 0xFFFF);
    // An immediate's Y names the effect's register whose value it carries, whatever its kind:
    // it is no operand, so it neither counts an output use nor fails the compile.
    const int nImmediate = pIns->y >> 3;
    const uint16_t y = flags != 1 ? Resolve(pEffect, pIns->y)
                       : nImmediate < pEffect->m_wRegisterCount
                           ? (uint16_t)(pRecord->Register(nImmediate)->value & 0xFFFF)
                           : (uint16_t)ZERO_ADDRESS;
    dsp_code line = MakeDspCode((uint8_t)(pIns->opcode & 0xFF), Resolve(pEffect, pIns->r), Resolve(pEffect, pIns->a),
                                Resolve(pEffect, pIns->x), y);
    line.flags = flags;
    const C502ConfigContext* pConfig = Config();
    // Only r and x are looked at, and the write test comes first: a line that reads an input and
    // writes an output goes to the output area. An input read through a or y stays in the effect's
    // own code.
    if ((pIns->r & 7) == KIND_IO && (pConfig->InSpace(C502ConfigContext::SPACE_OUT, line.r) ||
                                     pConfig->InSpace(C502ConfigContext::SPACE_SPDOUT, line.r)))
        Place(line, m_nOutputLines, FIRST_OUTPUT_LINE, LAST_OUTPUT_LINE, L"写硬件输出", pEffect);
    else if ((pIns->x & 7) == KIND_IO && (pConfig->InSpace(C502ConfigContext::SPACE_IN, line.x) ||
                                          pConfig->InSpace(C502ConfigContext::SPACE_SPDIN, line.x)))
        Place(line, m_nInputLines, FIRST_INPUT_LINE, LAST_INPUT_LINE, L"读硬件输入", pEffect);
    else
        AppendLine(line);
}

void C502Compiler::AppendDelaySequence()
{
    for (const SSequenceRegister& s : kSequence)
    {
        dsp502_reg_info reg = {};
        strncpy(reg.name, s.name, sizeof(reg.name) - 1);
        reg.type = 9;
        reg.id = s.address;
        reg.value = (int32_t)s.value;
        reg.address = s.address;
        reg.operandUse = s.use;
        m_pRegisterList->Add(reg);
    }
    for (INT_PTR i = 0; i < m_Pairs.GetCount(); ++i)
    {
        // The first line copies this register into 0x5FB and only the fifth writes it back, so the
        // five lines must keep their order.
        const uint16_t w = m_Pairs[i].address;
        // Not counted as code lines: the effects' budget books them (five per write register).
        m_pCodeList->Add(MakeDspCode(6, 0x5FB, 0x40, w, 0x40));
        m_pCodeList->Add(MakeDspCode(9, 0x5FC, 0x5FB, 0x5FB, 0x40));
        m_pCodeList->Add(MakeDspCode(8, 0x5FC, 0x5FE, 0x5FC, 0x4D));
        m_pCodeList->Add(MakeDspCode(15, 0x57, 0x57, 0x5FD, 0x41));
        m_pCodeList->Add(MakeDspCode(8, w, 0x50, w, 0x5FF));
    }
}

void C502Compiler::EndCompile()
{
    if (!m_Pairs.IsEmpty())
        AppendDelaySequence();
    // Passes over 0xE8 to 0xEF. With no output in use this places 40 + 8 = 48 lines, in the same
    // area and on the same count as the effects' own output writes.
    for (int a = 0xC0; a <= 0xF7; ++a)
        if ((a <= 0xE7 || a >= 0xF0) && m_OutputUse[a] == 0)
            Place(MakeDspCode(INPUT_LINE_OPCODE, (uint16_t)a, 0x40, 0x40, 0x40), m_nOutputLines, FIRST_OUTPUT_LINE,
                  LAST_OUTPUT_LINE, L"写硬件输出", nullptr);
}

void C502Compiler::EncodeLine(uint32_t i, const dsp_code& line, CTriWordList& list, CTriWordList& side)
{
    const unsigned r = line.r, a = line.a, x = line.x, y = line.y;
    unsigned w0 = Bit(r, 10) << 15 | Bit(a, 10) << 14 | Bit(x, 10) << 13 | Bit(y, 10) << 12 | (unsigned)line.op << 8 |
                  ((r >> 2) & 0xFF);
    const unsigned w1 = (r & 3) << 14 | (a & 0x3FF) << 4 | ((x >> 6) & 0xF);
    unsigned w2 = (x & 0x3F) << 10 | (y & 0x3FF);
    unsigned g = Bit(r, 11) << 3 | Bit(a, 11) << 2 | Bit(x, 11) << 1 | Bit(y, 11);
    if (line.flags == 1)
    {
        // The immediate fills all of word3, so x loses its low six bits, and y's bits 10 and 11
        // are cleared from word1 and g. The bits set here occupy the places of r's bits 9, 10 and
        // 11, whatever r held.
        w0 = (w0 & 0xEFFF) | 0x8080;
        w2 = y;
        g = (g & 0xFFFE) | 8;
    }
    else if (line.flags == 2)
    {
        // Replaces word1 entirely, opcode included.
        w0 = 0x8000;
        g |= 8;
    }
    _TriWord word;
    word.index = i | 0x1000;
    word.word1 = (uint16_t)w0;
    word.word2 = (uint16_t)w1;
    word.word3 = (uint16_t)w2;
    if (g == 0)
    {
        list.Add(word);
        return;
    }
    _TriWord bank;
    bank.index = i;
    bank.word3 = (uint16_t)g;
    bank.flag = 1;
    word.flag = 1;
    side.Add(bank);
    side.Add(word);
}

void C502Compiler::BuildTriWords()
{
    m_pTriWordList->RemoveAll();
    // One blank entry comes first, then the lines without bank bits, then the pairs from side.
    // Entry order can therefore differ from line order, and index tells which line an entry
    // belongs to. Three lines, one of them banked, give 1 + 2 + 2 = 5 entries.
    m_pTriWordList->Add(_TriWord());
    CTriWordList side;
    for (INT_PTR i = 0; i < m_pCodeList->GetCount(); ++i)
        EncodeLine((uint32_t)i, m_pCodeList->GetAt(i), *m_pTriWordList, side);
    for (INT_PTR i = 0; i < side.GetCount(); ++i)
        m_pTriWordList->Add(side[i]);
}

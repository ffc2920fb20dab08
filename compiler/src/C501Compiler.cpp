/*
 * Turns effects' registers and instructions into DSP code lines, then packs each line into three
 * words. BeginCompile rewinds the address counters and sets aside the reserved lines,
 * AllocateRegister gives registers their addresses, and EmitInstruction turns operands into
 * addresses through Resolve. Resolve also counts the uses of hardware outputs, which EndCompile
 * reads, so EndCompile has to follow the last instruction. Registers and operands that cannot be
 * placed are reported and get ZERO_ADDRESS.
 */
#include "C501Compiler.h"
#include <string.h>
#include "CompilerMessage.h"
#include "Dsp501Model.h"

namespace
{
const uint16_t kGprLow = 0x400, kGprHigh = 0x7FF, kCtrlLow = 0x100, kCtrlHigh = 0x1FF;
const uint16_t kZeroFill[] = {0x20, 0x24, 0x28, 0x2C, 0x30, 0x34, 0x38, 0x3C, 0x70, 0x74, 0x78, 0x7C};
}

void C501Compiler::BeginCompile()
{
    m_Alloc = SAllocCounters{kGprLow, kCtrlLow, 0x200, 0x300, 0x080, 0x0C0, 0, 0, 0};
    for (int i = 0; i < RESERVED_LINES; ++i)
        AppendLine(dsp_code());
}

// Takes the first address from counter up to high that m_AbsAddrTable does not mark; addresses
// beyond the table count as free. With 0x400 marked and the counter at 0x400, it gives 0x401 and
// leaves the counter at 0x402. On failure neither reference changes, so the caller can try another
// space.
bool C501Compiler::NextFree(uint16_t& counter, uint16_t low, uint16_t high, uint16_t& address) const
{
    for (int a = counter < low ? low : counter; a <= high; ++a)
        if (a >= CSmpEffect::ABS_ADDRESSES || !CSmpEffect::m_AbsAddrTable[a])
        {
            address = (uint16_t)a;
            counter = (uint16_t)(a + 1);
            return true;
        }
    return false;
}

uint16_t C501Compiler::NextGpr(const CSmpEffect*)
{
    uint16_t address = ZERO_ADDRESS;
    if (!NextFree(m_Alloc.gpr, kGprLow, kGprHigh, address))
    {
        ReportError(L"GPR[0x400, 0x7FF] is not enough.");
        return ZERO_ADDRESS;
    }
    return address;
}

// The register's id is the address it asks for. Type 8 may lie in either range, other types only
// in the upper one: 0x180 passes for type 8 but is reported for type 6.
uint16_t C501Compiler::Absolute(const CSmpEffect*, const dsp_common_reg_info& reg)
{
    const uint16_t a = reg.id;
    const bool bGpr = a >= kGprLow && a <= kGprHigh;
    CStringW strName = CCompilerMessage::Widen(reg.name, KX_REG_NAME_SIZE), strText;
    if (reg.type == 8)
    {
        if (bGpr || (a >= kCtrlLow && a <= kCtrlHigh))
            return a;
        strText.Format(L"Absolute control register %s at 0x%03x is outside [0x100, 0x1FF] and [0x400, 0x7FF].",
                       (const wchar_t*)strName, a);
    }
    else
    {
        if (bGpr)
            return a;
        strText.Format(L"Absolute register %s at 0x%03x is outside [0x400, 0x7FF].", (const wchar_t*)strName, a);
    }
    ReportError(strText);
    return ZERO_ADDRESS;
}

// Counts up without consulting m_AbsAddrTable. Once the range is used up the counter stays at high
// + 1, so later requests fail and report too.
uint16_t C501Compiler::Sequential(uint16_t& counter, uint16_t high, const char* pszMessage)
{
    if (counter > high)
    {
        ReportError(CStringW(pszMessage));
        return ZERO_ADDRESS;
    }
    return counter++;
}

void C501Compiler::AllocateRegister(CSmpEffect* pEffect, int nIndex)
{
    KxMicrocode* pRecord = pEffect->m_pKxRecord;
    KxRegister* pOwn = pRecord->Register(nIndex);
    dsp_common_reg_info reg;
    // Values are rebased in this copy, which goes to the register list; the effect's record gets
    // only the address. Rebasing the record would add the base again on the next compile.
    memcpy((void*)&reg, pOwn, sizeof(reg));
    uint16_t address = ZERO_ADDRESS;
    switch (reg.type)
    {
    case 1: case 2: case 4: case 5: address = NextGpr(pEffect); break;
    case 3:
        if (!NextFree(m_Alloc.ctrl, kCtrlLow, kCtrlHigh, address))
            address = NextGpr(pEffect);
        break;
    case 6: case 7: case 8: case 9: case 10: address = Absolute(pEffect, reg); break;
    case 16: address = Sequential(m_Alloc.delayData, 0x2BF, "idelay[0x200, 0x2BF] is not enough."); break;
    case 17: case 18:
        address = Sequential(m_Alloc.delayAddr, 0x3BF, "idelay addr[0x300, 0x3BF] is not enough.");
        reg.value += pRecord->itramBase;
        if (reg.type == 17)
            reg.value |= 0x400000;
        break;
    case 32: address = Sequential(m_Alloc.xdelayData, 0x0BF, "xdelay [0x080, 0x0BF] is not enough."); break;
    case 33: case 34:
        address = Sequential(m_Alloc.xdelayAddr, 0x0FF, "xdelay [0x0C0, 0x0FF] is not enough.");
        reg.value += pRecord->xtramBase;
        break;
    default:
    {
        CStringW strText;
        strText.Format(L"Unknown register %s.", (const wchar_t*)CCompilerMessage::Widen(reg.name, KX_REG_NAME_SIZE));
        ReportError(strText);
        break;
    }
    }
    reg.address = address;
    pOwn->address = address;
    m_pRegisterList->Add(reg);
}

// An operand holds its kind in the low three bits and an index above them: 0x71 is kind 1, index
// 14.
uint16_t C501Compiler::Resolve(const CSmpEffect* pEffect, uint16_t operand)
{
    const int nIndex = operand >> 3;
    switch (operand & 7)
    {
    case KIND_REGISTER:
    case KIND_CONSTANT:
    {
        uint16_t address;
        if (ResolveValue(pEffect, operand, CDsp501Model::CONSTANT_ROWS, address))
            return address;
        break;
    }
    case KIND_IO:
    {
        // An index past the table becomes 0xFFFF, so one test catches both it and a bad address.
        const uint16_t address = nIndex < CDsp501Model::IO_ENTRIES ? CDsp501Model::IoAddress(nIndex) : 0xFFFF;
        if (address > 0x7F)
        {
            CStringW strText;
            strText.Format(L"VEK501 hardware IO addr - 0x%03x is out of range.", nIndex < CDsp501Model::IO_ENTRIES ? address : nIndex);
            ReportError(strText);
            return ZERO_ADDRESS;
        }
        if (CDsp501Model::IsOutputAddress(address))
            CountOutputUse(address);
        return address;
    }
    default: break;
    }
    ReportError(L"Unknown register pos.");
    return ZERO_ADDRESS;
}

void C501Compiler::EmitInstruction(CSmpEffect* pEffect, int nIndex)
{
    const KxInstruction* pIns = pEffect->m_pKxRecord->Instruction(nIndex);
    dsp_code line;
    line.op = (uint8_t)(pIns->opcode & 0xFF);
    line.r = Resolve(pEffect, pIns->r);
    line.a = Resolve(pEffect, pIns->a);
    line.x = Resolve(pEffect, pIns->x);
    line.y = Resolve(pEffect, pIns->y);
    AppendLine(line);
}

void C501Compiler::EndCompile()
{
    for (uint16_t address : kZeroFill)
        if (m_OutputUse[address] == 0)
        {
            dsp_code line;
            line.op = INPUT_LINE_OPCODE;
            line.r = address;
            line.a = line.x = line.y = ZERO_ADDRESS;
            AppendLine(line);
        }
}

// Packs an opcode and four 11-bit addresses into 48 bits, splitting r and x across words. Opcode 6
// with 0x401, 0x402, 0x403 and 0x404 gives 0xF600, 0x4020, 0x0C04. The opcode must stay below 16,
// since the bits above it hold bit 10 of each address.
void C501Compiler::EncodeLine(const dsp_code& line, uint16_t& w0, uint16_t& w1, uint16_t& w2)
{
    const unsigned r = line.r, a = line.a, x = line.x, y = line.y;
    w0 = (uint16_t)(((r >> 10) & 1) << 15 | ((a >> 10) & 1) << 14 | ((x >> 10) & 1) << 13 | ((y >> 10) & 1) << 12 |
                    (unsigned)line.op << 8 | ((r >> 2) & 0xFF));
    w1 = (uint16_t)((r & 3) << 14 | (a & 0x3FF) << 4 | ((x >> 6) & 0xF));
    w2 = (uint16_t)((x & 0x3F) << 10 | (y & 0x3FF));
}

void C501Compiler::BuildTriWords()
{
    m_pTriWordList->RemoveAll();
    for (INT_PTR i = 0; i < m_pCodeList->GetCount(); ++i)
    {
        _TriWord word;
        word.index = (uint32_t)i;
        EncodeLine(m_pCodeList->GetAt(i), word.word1, word.word2, word.word3);
        m_pTriWordList->Add(word);
    }
}

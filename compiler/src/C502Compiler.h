#pragma once
// The DSP 502 compiler: a 384-line reserved area that gathers the instructions reading hardware
// inputs (from line 10) and writing hardware outputs (from line 64, then zero lines for the
// outputs nothing writes); registers placed by the operand positions they are used in; five
// lines per delay line after the last effect; tri-words with the high-bank side list.
#include "CompilerBase.h"

class C502ConfigContext;

class C502Compiler : public CCompilerBase
{
public:
    enum
    {
        RESERVED_LINES = 384,
        FIRST_INPUT_LINE = 10,
        LAST_INPUT_LINE = 63,
        FIRST_OUTPUT_LINE = 64,
        LAST_OUTPUT_LINE = 383,
        INPUT_LINE_OPCODE = 6,
        // Given to what cannot be placed: this DSP's tables keep address 0 for none (an unfilled
        // I/O entry, a register the meters pass over).
        UNPLACED_ADDRESS = 0,
    };

    C502Compiler();
    ~C502Compiler() override;
    int Attach(DspContext* pContext, IDealLinkOrder* pLinkOrder, void* pReserved, IConfigContext* pConfig) override;

    // Appends the tri-words of line i: one plain element, or two side-list elements when an
    // operand lies in a high bank or the line carries an immediate.
    static void EncodeLine(uint32_t i, const dsp_code& line, CTriWordList& list, CTriWordList& side);

protected:
    void BeginCompile() override;
    bool CompilesDisconnected() const override { return false; }
    void AllocateRegister(CSmpEffect* pEffect, int nIndex) override;
    uint8_t InputLineOpcode() const override { return INPUT_LINE_OPCODE; }
    void EmitInstruction(CSmpEffect* pEffect, int nIndex) override;
    void EndCompile() override;
    void BuildTriWords() override;
    uint16_t& InputOperand(dsp_code& line) override { return line.x; }
    bool RecompilesAfterInPlaceAdd() const override { return false; }
    uint16_t ConstantRegister(int nRow) const override;

private:
    enum { SPACE_A, SPACE_X, SPACE_Y, SPACE_R, SPACES };

    const C502ConfigContext* Config() const;
    bool Take(int nSpace, uint16_t& address, uint16_t nBelow = 0xFFFF);
    uint16_t General(const CSmpEffect* pEffect, const dsp502_reg_info& reg);
    uint16_t Absolute(const CSmpEffect* pEffect, const dsp502_reg_info& reg);
    bool DelayAddress(uint16_t& counter, int nSpace, uint16_t& address);
    uint16_t Delay(const CSmpEffect* pEffect, dsp502_reg_info& reg);
    void AdjustDelayValue(const CSmpEffect* pEffect, dsp502_reg_info& reg);
    uint16_t Resolve(const CSmpEffect* pEffect, uint16_t operand);
    void Place(const dsp_code& line, int& nCount, int nFirst, int nLast, const wchar_t* pszWhat, const CSmpEffect* pEffect);
    void ReportRegister(const wchar_t* pszFormat, const CSmpEffect* pEffect, const dsp502_reg_info& reg,
                        const wchar_t* pszCaption = nullptr, int nValue = -1);
    void AppendDelaySequence();

    CRegisterList m_Pairs;             // delay data registers that have a write register
    dsp502_reg_info m_PendingDelay;    // the last delay data register still waiting for its write register
    bool m_bPendingDelay;
    uint16_t m_Next[SPACES];
    uint16_t m_End[SPACES];
    int m_nInputLines;
    int m_nOutputLines;
};

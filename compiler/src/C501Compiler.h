#pragma once
// The DSP 501 compiler: 192 reserved lines, then each placed effect's input lines and
// instructions, then zero lines for the outputs nothing writes; registers from fixed spaces.
#include "CompilerBase.h"
#include "Dsp501Model.h"

class C501Compiler : public CCompilerBase
{
public:
    enum { RESERVED_LINES = 192, INPUT_LINE_OPCODE = 7 };

    // The DSP's three words of one code line.
    static void EncodeLine(const dsp_code& line, uint16_t& w0, uint16_t& w1, uint16_t& w2);

protected:
    void BeginCompile() override;
    bool CompilesDisconnected() const override { return true; }
    void AllocateRegister(CSmpEffect* pEffect, int nIndex) override;
    uint8_t InputLineOpcode() const override { return INPUT_LINE_OPCODE; }
    void EmitInstruction(CSmpEffect* pEffect, int nIndex) override;
    void EndCompile() override;
    void BuildTriWords() override;
    uint16_t& InputOperand(dsp_code& line) override { return line.a; }
    bool RecompilesAfterInPlaceAdd() const override { return true; }
    uint16_t ConstantRegister(int nRow) const override { return CDsp501Model::ConstantRegister(nRow); }

private:
    bool NextFree(uint16_t& counter, uint16_t low, uint16_t high, uint16_t& address) const;
    uint16_t NextGpr(const CSmpEffect* pEffect);
    uint16_t Absolute(const CSmpEffect* pEffect, const dsp_common_reg_info& reg);
    uint16_t Sequential(uint16_t& counter, uint16_t high, const char* pszMessage);
    uint16_t Resolve(const CSmpEffect* pEffect, uint16_t operand);
};

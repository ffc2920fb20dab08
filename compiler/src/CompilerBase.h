#pragma once
// What the DSP 501 and 502 compilers share: the compile walk over the processing order, input
// lines and their wiring (bypassed effects are looked through), the link operations that patch
// the last compile in place, the error and duplicate-output reporting, and Recompile.
// UI thread only; the device library's sending thread copies the lists only while
// DspContext::m_bCompiled is 1.
#include <stdint.h>
#include <unordered_map>
#include <vector>
#include "ICompiler.h"

class CCompilerBase : public ICompiler
{
public:
    enum
    {
        ZERO_ADDRESS = 0x40, // the zero constant: reads zero, takes no write
        KIND_REGISTER = 0,
        KIND_CONSTANT = 1,
        KIND_IO = 2,
    };

    CCompilerBase();
    ~CCompilerBase() override;
    int Attach(DspContext* pContext, IDealLinkOrder* pLinkOrder, void* pReserved, IConfigContext* pConfig) override;
    int LinkOperation(int nKind, CSmpEffect* pEffect, int a, CSmpEffect* pEffect2, int b) override;
    int Recompile(bool bFull, bool bPartial) override;

protected:
    // Allocation state while the order is compiled; each effect's record gets a copy at its start.
    struct SAllocCounters
    {
        uint16_t gpr, ctrl, delayData, delayAddr, xdelayData, xdelayAddr, codeLines;
        int32_t itramUsed, xtramUsed;
    };

    // The model's compile: reserved lines, registers, instructions, what follows the effects.
    virtual void BeginCompile() = 0;
    virtual bool CompilesDisconnected() const = 0;
    virtual void AllocateRegister(CSmpEffect* pEffect, int nIndex) = 0;
    virtual uint8_t InputLineOpcode() const = 0;
    virtual void EmitInstruction(CSmpEffect* pEffect, int nIndex) = 0;
    virtual void EndCompile() = 0;
    virtual void BuildTriWords() = 0;
    // The operand of an input line that reads the wired source (A on the 501, X on the 502).
    virtual uint16_t& InputOperand(dsp_code& line) = 0;
    // Whether an in-place link addition compiles again (501) or only packs the code (502).
    virtual bool RecompilesAfterInPlaceAdd() const = 0;

    void ReportError(const CStringW& strText, const wchar_t* pszCaption = nullptr);
    void SetErrorSilently() { m_bError = true; }
    void CountOutputUse(int nAddress);
    // The allocated address of the effect's register nIndex; the zero constant for a bad index.
    static uint16_t RegisterAddress(const CSmpEffect* pEffect, int nIndex);
    int AppendLine(const dsp_code& line);
    // A register or constant operand: false when its index lies outside what it names.
    bool ResolveValue(const CSmpEffect* pEffect, uint16_t operand, int nConstants, uint16_t& address) const;
    virtual uint16_t ConstantRegister(int nRow) const = 0;
    static CStringW ProgramName(const CSmpEffect* pEffect);

    DspContext* m_pContext;
    void* m_pReserved;
    IDealLinkOrder* m_pLinkOrder;
    IConfigContext* m_pConfig;
    CPlugInList* m_pPlugInList;
    CSmPluginList* m_pOrderList;
    CRegisterList* m_pRegisterList;
    CDspCodeList* m_pCodeList;
    CTriWordList* m_pTriWordList;
    int m_bFullCompile;
    SAllocCounters m_Alloc;
    uint8_t m_OutputUse[256];
    bool m_bDuplicateOutput;
    bool m_bError;

private:
    struct SPlacedEffect
    {
        int nFirstLine; // its first input line in the code list
        int nInputs;    // input lines it got
    };

    void Compile();
    bool CompileEffect(CSmpEffect* pEffect);
    void EmitInputLines(CSmpEffect* pEffect);
    void WireInputs(CSmpEffect* pEffect);
    int AddLine(CSmpEffect* pSource, int a, CSmpEffect* pDest, int b);
    int CanConnect(CSmpEffect* pEffect, int bAllow);
    int Mute(CSmpEffect* pEffect, int nValue);
    int SidePass(CSmpEffect* pEffect, int nValue);
    int DeleteLine(CSmpEffect* pSource, CSmpEffect* pDest, int b);
    void CutLinks(CSmpEffect* pEffect);
    void RewireOutputs(CSmpEffect* pEffect, bool bFlag);

    void WireInput(CSmpEffect* pSource, int a, CSmpEffect* pDest, int b, bool bFlag);
    bool PassThrough(CSmpEffect* pEffect, int nOutputPin, PluginPin& source, uint16_t& address);
    void Propagate(CSmpEffect* pStart);
    void PropagateOne(CSmpEffect* pEffect, std::vector<CSmpEffect*>& pending);
    void SetInputLine(CSmpEffect* pDest, int b, uint16_t address);
    void ForgetSource(CSmpEffect* pDest, int b);
    uint16_t OutputAddress(CSmpEffect* pEffect, int nPin);
    int ConnectedPinCount(const CSmpEffect* pEffect, int nDirection, int nUpTo) const;
    int NthConnectedPin(const CSmpEffect* pEffect, int nDirection, int n) const;
    bool IsLive(const CSmpEffect* pEffect) const;
    static int State(const CSmpEffect* pEffect);

    bool m_bCompiling;   // wiring inside a compile needs no propagation: the order does it
    int m_nIgnoredPeer;  // links to this plug-in ID are about to go (deleting a plug-in's links)
    std::unordered_map<const CSmpEffect*, SPlacedEffect> m_Placed; // effects with lines in the last compile
};

#pragma once
// The one implementation of ICompilerAdapter: builds the inner objects of the context's DSP
// model, installs the engine's precompile callback and forwards every request to them.
// UI thread only. Owns its inner objects; borrows the DspContext.
#include "ICompilerAdapter.h"

class IConfigContext;
class IPrecompiler;
class ICompiler;
class IDealLinkOrder;

class CCommonCompilerAdapter : public ICompilerAdapter
{
public:
    CCommonCompilerAdapter();
    ~CCommonCompilerAdapter() override;
    int Init(DspContext* pContext) override;
    CSmPluginList* GetOrderList() override;
    int LinkOperation(int nKind, CSmpEffect* pEffect, int a, CSmpEffect* pEffect2, int b) override;
    int Recompile(bool bFull, bool bPartial) override;
    int IsTypeValid(_DspType type) override;
    int CallPrecompiler(CSmpEffect* pEffect, unsigned long kind) override;

    // The adapter whose inner objects are built; the engine's callback goes through it.
    static CCommonCompilerAdapter* GetCurrent() { return s_pCurrent; }

private:
    void Build(int nType, DspContext* pContext);
    void Release();
    static int __stdcall PrecompileCallback(CSmpEffect* pEffect, unsigned long kind);

    IConfigContext* m_pConfig;
    IPrecompiler* m_pPrecompiler;
    ICompiler* m_pCompiler;
    void* m_pReserved;
    IDealLinkOrder* m_pLinkOrder;
    int m_nDspType;
    DspContext* m_pContext;

    static CCommonCompilerAdapter* s_pCurrent;
};

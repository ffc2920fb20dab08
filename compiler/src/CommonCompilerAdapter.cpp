/*
 * Creates the compiler, precompiler, link order and, for the 502, the configuration that belong to
 * a DSP model, and passes requests on to them. Init drives the sequence: build the set if the
 * model changed, attach it to the context, install the engine's callback, vet the loaded effects
 * and compile. The callback is a static function, so it finds its adapter through s_pCurrent.
 * Until a set is built, the forwarding methods answer 0 or null.
 */
#include "CommonCompilerAdapter.h"
#include "C501Compiler.h"
#include "C501Precompiler.h"
#include "C502Compiler.h"
#include "C502ConfigContext.h"
#include "C502Precompiler.h"
#include "CommonDealLinkOrder.h"
#include "IoChannelTables.h"

CCommonCompilerAdapter* CCommonCompilerAdapter::s_pCurrent = nullptr;

CCommonCompilerAdapter::CCommonCompilerAdapter()
    : m_pConfig(nullptr), m_pPrecompiler(nullptr), m_pCompiler(nullptr), m_pReserved(nullptr), m_pLinkOrder(nullptr),
      m_nDspType(0), m_pContext(nullptr)
{
}

CCommonCompilerAdapter::~CCommonCompilerAdapter()
{
    Release();
}

void CCommonCompilerAdapter::Release()
{
    m_nDspType = 0;
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
    // The compiler and precompiler hold pointers to the configuration and the link order, so they
    // are deleted before them.
    delete m_pCompiler;
    m_pCompiler = nullptr;
    delete m_pPrecompiler;
    m_pPrecompiler = nullptr;
    delete m_pConfig;
    m_pConfig = nullptr;
    delete m_pLinkOrder;
    m_pLinkOrder = nullptr;
    m_pReserved = nullptr; // never made: nothing to delete
}

// Expects empty pointers, so Release has to run first. The 501 gets no configuration, and a type
// without a branch leaves everything null, which Init turns into a failure.
void CCommonCompilerAdapter::Build(int nType, DspContext* pContext)
{
    if (nType == DSP_TYPE_501)
    {
        m_pLinkOrder = new CCommonDealLinkOrder();
        m_pPrecompiler = new C501Precompiler();
        m_pCompiler = new C501Compiler();
    }
    else if (nType == DSP_TYPE_502)
    {
        m_pConfig = new C502ConfigContext();
        m_pLinkOrder = new CCommonDealLinkOrder();
        m_pPrecompiler = new C502Precompiler();
        m_pCompiler = new C502Compiler();
    }
    else
        return;
    CIoChannelTables::CopyTo(nType, pContext);
}

int CCommonCompilerAdapter::Init(DspContext* pContext)
{
    if (pContext == nullptr || pContext->m_DspType == 0)
        return 0;
    m_pContext = pContext;
    // With an unchanged model the objects are reused and only attached again.
    if (pContext->m_DspType != m_nDspType)
    {
        Release();
        Build(pContext->m_DspType, pContext);
    }
    if (m_pLinkOrder == nullptr || m_pPrecompiler == nullptr || m_pCompiler == nullptr ||
        !m_pLinkOrder->Attach(pContext))
    {
        // The type is 0 here only if this call tried to build the set, which must then not stay
        // behind half attached. A reused set is kept.
        if (m_nDspType == 0)
            Release();
        return 0;
    }
    if (m_pConfig != nullptr)
        m_pConfig->Load(nullptr);
    m_pPrecompiler->Attach(pContext, m_pConfig);
    m_pCompiler->Attach(pContext, m_pLinkOrder, m_pReserved, m_pConfig);
    // Recorded only after attaching, so a failed Init is followed by a fresh build.
    m_nDspType = pContext->m_DspType;
    CSmpEffect::fnCompilerAdapterCallback = &CCommonCompilerAdapter::PrecompileCallback;
    s_pCurrent = this;
    // Has to precede the compile: on the 502 it can disconnect effects and remove links, and the
    // order and program must be made from the graph that is left.
    m_pPrecompiler->PrecompileAll();
    m_pCompiler->Recompile(true, true);
    return 1;
}

CSmPluginList* CCommonCompilerAdapter::GetOrderList()
{
    return m_pLinkOrder != nullptr ? m_pLinkOrder->GetOrderList() : nullptr;
}

int CCommonCompilerAdapter::LinkOperation(int nKind, CSmpEffect* pEffect, int a, CSmpEffect* pEffect2, int b)
{
    return m_pCompiler != nullptr ? m_pCompiler->LinkOperation(nKind, pEffect, a, pEffect2, b) : 0;
}

int CCommonCompilerAdapter::Recompile(bool bFull, bool bPartial)
{
    return m_pCompiler != nullptr ? m_pCompiler->Recompile(bFull, bPartial) : 0;
}

int CCommonCompilerAdapter::IsTypeValid(_DspType type)
{
    return type == DSP_TYPE_501 || type == DSP_TYPE_502 || type == DSP_TYPE_3 ? 1 : 0;
}

int CCommonCompilerAdapter::CallPrecompiler(CSmpEffect* pEffect, unsigned long kind)
{
    if (m_pPrecompiler == nullptr)
        return 0;
    switch (kind)
    {
    case 0: return m_pPrecompiler->OnPluginLoaded(pEffect);
    case 1: return m_pPrecompiler->OnPinsCreated(pEffect);
    case 2: return m_pPrecompiler->OnPluginUnloaded(pEffect);
    default: return 0;
    }
}

int __stdcall CCommonCompilerAdapter::PrecompileCallback(CSmpEffect* pEffect, unsigned long kind)
{
    // The hook stays installed after Release, so a late call can arrive with no current adapter
    // and is answered with 0.
    return s_pCurrent != nullptr ? s_pCurrent->CallPrecompiler(pEffect, kind) : 0;
}

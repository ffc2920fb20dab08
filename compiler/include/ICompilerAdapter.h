#pragma once
// Front door of the DSP code compiler: the adapter through which the hardware-effect graph
// editor compiles its graph for the card's DSP model and asks the DSP's verdict on link,
// mute and bypass changes, and the two factory functions that make and free adapters.
//
// Threads: UI thread only; nothing here takes a lock.
// Ownership: the caller creates an adapter with CreateComilerAdapter and frees it with
// DeleteComilerAdapter; the adapter owns its inner compiler objects and borrows the DspContext.
#include <Sonafer.h>
#include "CompilerExport.h"

// DSP models. 0 in DspContext::m_DspType means "not set yet".
enum _DspType
{
    DSP_TYPE_501 = 1,
    DSP_TYPE_502 = 2,
    DSP_TYPE_3 = 3, // accepted, never compiled
};

// Kinds of ICompilerAdapter::LinkOperation.
enum
{
    LINK_OP_CAN_CONNECT = 1,
    LINK_OP_MUTE = 2,
    LINK_OP_SIDE_PASS = 3,
    LINK_OP_ADD_LINE = 4,
    LINK_OP_DELETE_LINE = 5,
    LINK_OP_DELETE_PLUGIN_LINKS = 6,
};

// Answers of LINK_OP_ADD_LINE.
enum
{
    ADD_LINE_REFUSED = 0,
    ADD_LINE_IN_PLACE = 1,   // send the changes
    ADD_LINE_REORDERED = 2,  // send everything
    ADD_LINE_NOT_SENT = 3,   // accepted; nothing to send
};

class COMPILER_API ICompilerAdapter
{
public:
    virtual ~ICompilerAdapter() {}
    // Builds (or keeps) the inner objects for ctx->m_DspType, precompiles and compiles the graph.
    virtual int Init(DspContext* pContext) = 0;
    virtual CSmPluginList* GetOrderList() = 0;
    virtual int LinkOperation(int nKind, CSmpEffect* pEffect, int a, CSmpEffect* pEffect2, int b) = 0;
    // 1 when the compile (if any) reported no error; the caller sends the program only then.
    virtual int Recompile(bool bFull, bool bPartial) = 0;
    virtual int IsTypeValid(_DspType type) = 0;
    // Kind 0 plug-in loaded, 1 its pins exist, 2 it is being unloaded.
    virtual int CallPrecompiler(CSmpEffect* pEffect, unsigned long kind) = 0;
};

// A new adapter for types 1, 2 and 3 (no inner object built yet); null for any other type.
COMPILER_API ICompilerAdapter* CreateComilerAdapter(_DspType type);
// Deletes an adapter made by CreateComilerAdapter; null is ignored.
COMPILER_API void DeleteComilerAdapter(ICompilerAdapter* pAdapter);

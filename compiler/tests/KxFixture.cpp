/*
 * Turns a RecordSpec into register and instruction bytes, hangs them on a fake AEffect and drives
 * a new CSmpEffect through the compiler's precompile callback. The node, the AEffect and the
 * record refer to one another by raw pointer, so none of them may move while the node lives. A
 * KxGraph ties nodes, fake plug-ins, context and adapter together, and its links are plain entries
 * in the nodes' channel lists. Message texts go to static vectors shared by all recorders.
 */
#include "KxFixture.h"
#include <string.h>

std::vector<std::wstring> MessageRecorder::texts;
std::vector<std::wstring> MessageRecorder::captions;

MessageRecorder::MessageRecorder()
{
    // The vectors are static, so a new recorder, including the one inside each KxGraph, wipes what
    // earlier ones noted.
    texts.clear();
    captions.clear();
}

MessageRecorder::~MessageRecorder() {}

int MessageRecorder::Record(HWND, const wchar_t* pszText, const wchar_t* pszCaption, UINT)
{
    // std::wstring cannot be built from a null pointer, so null is noted as an empty string.
    texts.push_back(pszText ? pszText : L"");
    captions.push_back(pszCaption ? pszCaption : L"");
    return IDOK;
}

RecordSpec SimpleRecord(int nInputs, int nOutputs, uint32_t format)
{
    RecordSpec spec;
    spec.format = format;
    spec.inputs = nInputs;
    spec.outputs = nOutputs;
    // Inputs take register indexes 0 to nInputs - 1 and outputs follow; the operands below rely on
    // this order.
    for (int i = 0; i < nInputs; ++i)
        spec.regs.push_back({"in" + std::to_string(i), 1, 0, 0, 4});
    for (int i = 0; i < nOutputs; ++i)
        spec.regs.push_back({"out" + std::to_string(i), 2, 0, 0, 4});
    // With 2 inputs and 3 outputs, registers 2, 3 and 4 copy from 0, 1 and 0. Without inputs the
    // source is constant row 0, which also avoids a modulo by zero.
    for (int i = 0; i < nOutputs; ++i)
        spec.code.push_back({0, OpReg(nInputs + i), nInputs ? OpReg(i % nInputs) : OpConst(0), OpConst(0), OpConst(0)});
    spec.gpr = (uint32_t)(nInputs + nOutputs);
    return spec;
}

static VstIntPtr VSTCALLBACK FakeDispatcher(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    // Relies on LoadFakeKx having stored the FakePlugin in effect->object.
    if (opcode == effGetVendorVersion)
        return ((FakePlugin*)effect->object)->vendorVersion;
    return 0;
}

void FillFakePlugin(FakePlugin& p, const RecordSpec& spec)
{
    // Entry sizes depend on the format; the copies below take only that many leading bytes of the
    // full structs, so the shorter format drops their tail.
    const size_t regSize = spec.format == 1 ? 44 : 32, insSize = spec.format == 1 ? 24 : 12;
    // The spare byte keeps data() pointing at real storage when the list is empty; infoBytes and
    // codeBytes leave it out.
    p.info.assign(spec.regs.size() * regSize + 1, 0);
    p.code.assign(spec.code.size() * insSize + 1, 0);
    for (size_t i = 0; i < spec.regs.size(); ++i)
    {
        KxRegister reg{};
        strncpy(reg.name, spec.regs[i].name.c_str(), sizeof(reg.name) - 1);
        reg.type = spec.regs[i].type;
        reg.id = spec.regs[i].id;
        reg.value = spec.regs[i].value;
        reg.operandUse = spec.regs[i].use;
        memcpy(p.info.data() + i * regSize, &reg, regSize);
    }
    for (size_t i = 0; i < spec.code.size(); ++i)
    {
        const InsSpec& s = spec.code[i];
        KxInstruction ins{};
        ins.opcode = s.op;
        ins.r = s.r;
        ins.a = s.a;
        ins.x = s.x;
        ins.y = s.y;
        ins.flags = s.flags;
        memcpy(p.code.data() + i * insSize, &ins, insSize);
    }
    KxMicrocode& rec = p.record;
    rec.format = spec.format;
    strncpy(rec.name, spec.name.c_str(), sizeof(rec.name) - 1);
    rec.gprCount = spec.gpr;
    rec.ctrlCount = spec.ctrl;
    rec.itramCount = spec.itram;
    rec.xtramCount = spec.xtram;
    rec.itramSize = spec.itramSize;
    rec.xtramSize = spec.xtramSize;
    // These point into the vectors, so resizing or reassigning info or code afterwards would leave
    // the record dangling.
    rec.info = p.info.data();
    // The count has 16 bits: at 44 bytes each, 1489 registers (65516) still fit.
    rec.infoBytes = (uint16_t)(spec.regs.size() * regSize);
    rec.code = p.code.data();
    rec.codeBytes = (uint16_t)(spec.code.size() * insSize);
    // Low byte first: uid 8010 (0x1F4A) is stored as 0x4A, 0x1F.
    rec.programId[3] = (uint8_t)(spec.uid & 0xFF);
    rec.programId[4] = (uint8_t)(spec.uid >> 8);
    p.vendorVersion = spec.vendorVersion;
}

KxGraph::KxGraph(int nDspType)
{
    ctx.m_pPlugInList = &list;
    ctx.m_pfnMessageBox = &MessageRecorder::Record;
    ctx.m_DspType = nDspType;
    // The card's instruction budget; the device library fills it at connect.
    ctx.m_TotalCount.m_nISRAM = 4096;
    ctx.m_TotalCount.m_nItramSize = 0x10000;
    // Type 0 builds a graph with no adapter.
    if (nDspType != 0)
    {
        adapter = CreateComilerAdapter((_DspType)nDspType);
        if (adapter != nullptr)
            adapter->Init(&ctx);
    }
}

KxGraph::~KxGraph()
{
    // Empties the list while the adapter, context and fake plug-ins still exist; the members go
    // only after this body.
    list.RemoveAll();
    DeleteComilerAdapter(adapter);
}

CSmpEffect* LoadFakeKx(DspContext& ctx, FakePlugin& plugin, const RecordSpec& spec, int nId)
{
    AEffect& e = plugin.effect;
    e.magic = kEffectMagic;
    e.dispatcher = &FakeDispatcher;
    e.numInputs = spec.inputs;
    e.numOutputs = spec.outputs;
    e.object = &plugin;
    e.user = &plugin.record;
    e.uniqueID = spec.uid;

    CSmpEffect* pEffect = new CSmpEffect(nullptr, &ctx);
    pEffect->m_pEffect = &e;
    pEffect->m_nKind = 1;
    pEffect->m_nUniqueID = spec.uid;
    pEffect->m_nPlugInID = nId;
    // The refusal text quotes this path, so tests can compare the whole message.
    snprintf(pEffect->m_szPath, sizeof(pEffect->m_szPath), "C:\\KXPlugin\\%s.hdp", spec.name.c_str());
    auto callback = CSmpEffect::fnCompilerAdapterCallback;
    // A missing callback counts as a refusal, like an answer of 0.
    if (callback == nullptr || callback(pEffect, 0) == 0)
    {
        delete pEffect;
        return nullptr;
    }
    // Both directions give 1, inputs only 2, outputs only 0; with no pins the constructor's value
    // stays.
    if (spec.inputs > 0 || spec.outputs > 0)
        pEffect->m_nPortKind = spec.inputs > 0 && spec.outputs > 0 ? 1 : spec.inputs > 0 ? 2 : 0;
    // Must precede callback 1, which binds the record's registers to these pins.
    pEffect->InitEffectUIAttr(spec.inputs, spec.outputs, 1);
    if (callback(pEffect, 1) == 0)
    {
        delete pEffect;
        return nullptr;
    }
    return pEffect;
}

CSmpEffect* LoadSyntheticKx(DspContext& ctx, std::vector<std::unique_ptr<FakePlugin>>& plugins,
                            const RecordSpec& spec, int nId)
{
    // Held on the heap so that its address stays fixed when the plugins vector grows.
    auto plugin = std::make_unique<FakePlugin>();
    FillFakePlugin(*plugin, spec);
    plugins.push_back(std::move(plugin));
    return LoadFakeKx(ctx, *plugins.back(), spec, nId);
}

CSmpEffect* KxGraph::Load(const RecordSpec& spec, int nId)
{
    // An explicit ID also moves the counter: after Load(spec, 50) the next automatic ID is 51,
    // even if that load was refused.
    const int id = nId != 0 ? nId : nextId;
    nextId = id + 1;
    CSmpEffect* pEffect = LoadSyntheticKx(ctx, plugins, spec, id);
    if (pEffect != nullptr)
        list.Add(pEffect);
    return pEffect;
}

CSmpEffect* KxGraph::AddNode(int nId, int nPortKind)
{
    CSmpEffect* pEffect = new CSmpEffect(nullptr, &ctx);
    pEffect->m_nPlugInID = nId;
    pEffect->m_nPortKind = nPortKind;
    list.Add(pEffect);
    return pEffect;
}

void KxGraph::Link(CSmpEffect* pFrom, int nOutPin, CSmpEffect* pTo, int nInPin)
{
    // Each link is stored twice, mirrored: ID 1 pin 0 to ID 2 pin 1 gives (1, 0, 2, 1) and (0, 1,
    // 1, 0). The adapter is not told; callers run Recompile or LinkOperation themselves.
    pFrom->m_ChannelList.Add(SChannelAttr(1, nOutPin, pTo->m_nPlugInID, nInPin));
    pTo->m_ChannelList.Add(SChannelAttr(0, nInPin, pFrom->m_nPlugInID, nOutPin));
}

void KxGraph::Unlink(CSmpEffect* pFrom, int nOutPin, CSmpEffect* pTo, int nInPin)
{
    pFrom->m_ChannelList.RemoveByObj(SChannelAttr(1, nOutPin, pTo->m_nPlugInID, nInPin));
    pTo->m_ChannelList.RemoveByObj(SChannelAttr(0, nInPin, pFrom->m_nPlugInID, nOutPin));
}

void KxGraph::RemoveLinksOf(CSmpEffect* pEffect)
{
    for (int i = 0; i < list.GetCount(); ++i)
    {
        CSmpEffect* pOther = list.GetAt(i);
        // Runs backwards because RemoveAt shifts later entries down.
        for (int j = pOther->m_ChannelList.GetCount() - 1; j >= 0; --j)
            if (pOther->m_ChannelList[j].m_nPeerID == pEffect->m_nPlugInID)
                pOther->m_ChannelList.RemoveAt(j);
    }
    pEffect->m_ChannelList.RemoveAll();
}

std::vector<int> KxGraph::OrderIds() const
{
    std::vector<int> ids;
    for (INT_PTR i = 0; i < ctx.m_OrderList.GetCount(); ++i)
        ids.push_back(ctx.m_OrderList[i]->m_nPlugInID);
    return ids;
}

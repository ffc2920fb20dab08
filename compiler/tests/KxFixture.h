#pragma once
// Synthetic KX effects for the compiler's tests: a code record built in memory behind a fake
// AEffect (no plug-in library), a graph of CSmpEffect nodes in a DspContext, and a recording
// message-box function.
#include <Sonafer.h>
#include <memory>
#include <string>
#include <vector>
#include "ICompilerAdapter.h"

struct RegSpec
{
    std::string name;
    uint8_t type;
    uint16_t id = 0;   // absolute address for the absolute types
    int32_t value = 0;
    uint16_t use = 0;  // operand use flags (format 1)
};

struct InsSpec
{
    uint8_t op;
    uint16_t r, a, x, y;
    uint32_t flags = 0;
};

struct RecordSpec
{
    std::string name = "fx";
    uint32_t format = 1;
    int uid = 1000;
    int inputs = 1;
    int outputs = 1;
    int vendorVersion = 100;
    uint32_t gpr = 0, ctrl = 0, itram = 0, xtram = 0, itramSize = 0, xtramSize = 0;
    std::vector<RegSpec> regs;
    std::vector<InsSpec> code;
};

// Operands: register, constant row and I/O entry.
inline uint16_t OpReg(int i) { return (uint16_t)(i << 3); }
inline uint16_t OpConst(int i) { return (uint16_t)(i << 3 | 1); }
inline uint16_t OpIo(int i) { return (uint16_t)(i << 3 | 2); }

// A plain effect: input registers in0.., output registers out0.., one copy instruction per
// output from the matching input (opcode 0: out = in + 0 * 0).
RecordSpec SimpleRecord(int nInputs, int nOutputs, uint32_t format = 1);

struct FakePlugin
{
    AEffect effect{};
    KxMicrocode record{};
    std::vector<uint8_t> info;
    std::vector<uint8_t> code;
    int vendorVersion = 100;
};

// The plug-in's record and arrays (its vectors) as the RecordSpec describes them.
void FillFakePlugin(FakePlugin& p, const RecordSpec& spec);
// Loads an effect of the plug-in for the graph of ctx as the engine loads one (precompile
// callbacks 0 and 1), pins and identity as the RecordSpec gives them, its record whatever the plug-in's record
// says; null when refused. The plug-in must outlive the node.
CSmpEffect* LoadFakeKx(DspContext& ctx, FakePlugin& plugin, const RecordSpec& spec, int nId);

// A synthetic KX effect loaded for the graph of ctx as the engine loads one (precompile callbacks
// 0 and 1), with the given plug-in ID and the port kind of its pin counts; its fake plug-in goes
// into plugins, which must outlive the node. Null when the load is refused; the caller files the
// node in its plug-in list.
CSmpEffect* LoadSyntheticKx(DspContext& ctx, std::vector<std::unique_ptr<FakePlugin>>& plugins,
                            const RecordSpec& spec, int nId);

class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();
    static int Record(HWND, const wchar_t* pszText, const wchar_t* pszCaption, UINT);
    static std::vector<std::wstring> texts;
    static std::vector<std::wstring> captions;
};

class KxGraph
{
public:
    explicit KxGraph(int nDspType);
    ~KxGraph();

    // Loads a synthetic KX effect as the engine would (precompile callbacks 0 and 1); null when
    // the load is refused. Port kind from the pin counts.
    CSmpEffect* Load(const RecordSpec& spec, int nId = 0);
    // A node without a record (for order tests).
    CSmpEffect* AddNode(int nId, int nPortKind);
    void Link(CSmpEffect* pFrom, int nOutPin, CSmpEffect* pTo, int nInPin);
    void Unlink(CSmpEffect* pFrom, int nOutPin, CSmpEffect* pTo, int nInPin);
    void RemoveLinksOf(CSmpEffect* pEffect);
    std::vector<int> OrderIds() const;

    DspContext ctx;
    CPlugInList list;
    ICompilerAdapter* adapter = nullptr;
    std::vector<std::unique_ptr<FakePlugin>> plugins;
    MessageRecorder messages;
    int nextId = 1;
};

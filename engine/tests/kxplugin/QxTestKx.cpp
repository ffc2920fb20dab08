// A KX plug-in for the engine's tests: a VST 2 library that hands its host a DSP code record
// through AEffect::user, in either record format, and can be told to hand over a damaged one.
// Its arrays end exactly where committed memory ends, so a record that claims more bytes than
// its arrays hold points into memory that cannot be read.
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include <Vst2Interface.h>
#include "KxMicrocode.h"
#include "QxTestKxControl.h"
#include "TestEditor.h"

// A build of fixed identity (an effect of a project that other processes open) gives these.
#ifndef QXKX_UNIQUE_ID
#define QXKX_UNIQUE_ID 0x51584B31 // "QXK1"
#endif
#ifndef QXKX_VERSION
#define QXKX_VERSION 1
#endif
#ifndef QXKX_PARAMS
#define QXKX_PARAMS 3
#endif
#ifndef QXKX_INPUTS
#define QXKX_INPUTS 2
#endif
#ifndef QXKX_GAIN_FOLLOWS
#define QXKX_GAIN_FOLLOWS 0
#endif
#ifndef QXKX_OUTPUTS
#define QXKX_OUTPUTS 2
#endif
#ifndef QXKX_EFFECT_NAME
#define QXKX_EFFECT_NAME "QxTestKx"
#endif
// A source whose outputs read the card's input 1; a sink (no outputs) that writes each input to the
// card's output channels from this row on (-1: a sink has no code).
#ifndef QXKX_FROM_CARD
#define QXKX_FROM_CARD 0
#endif
#ifndef QXKX_TO_CARD_ROW
#define QXKX_TO_CARD_ROW -1
#endif
// General registers (after "gain") that the code takes as its A operand: more than the DSP's A
// space holds make every compile of a program with the effect fail with the compiler's message.
#ifndef QXKX_A_REGISTERS
#define QXKX_A_REGISTERS 0
#endif
// An editor from the start (0 x 0: none) and a number of unnamed programs (0: none).
#ifndef QXKX_EDITOR_WIDTH
#define QXKX_EDITOR_WIDTH 0
#endif
#ifndef QXKX_EDITOR_HEIGHT
#define QXKX_EDITOR_HEIGHT 0
#endif
#ifndef QXKX_PROGRAMS
#define QXKX_PROGRAMS 0
#endif

namespace
{
const char EFFECT_NAME[] = QXKX_EFFECT_NAME;
const int MAX_INFO_BYTES = (2 * QXKX_MAX_PINS + 1 + QXKX_A_REGISTERS) * (int)KX_REG_SIZE_1;
const uint16_t USE_A_OPERAND = 2;
const int MAX_CODE_BYTES = (int)QXKX_MAX_CODE * (int)KX_CODE_SIZE_1;

struct SState
{
    int format = KX_FORMAT_FULL;
    int damage = QXKX_SOUND;
    VstInt32 uniqueId = QXKX_UNIQUE_ID;
    VstInt32 version = QXKX_VERSION;
    int numParams = QXKX_PARAMS;
    KxResources resources = {10, 2, 1, 0, 256, 0};
    float params[QXKX_MAX_PARAMS] = {0.5f, 0.25f, 1.0f};
    int outOfRangeCalls = 0; // getParameter / setParameter with an index outside numParams
    bool entryThrows = false;
    int inputs = QXKX_INPUTS;
    int outputs = QXKX_OUTPUTS;
    int codeCount = -1; // -1: one copy per output, or a sink's line per input (below)
    KxInstruction code[QXKX_MAX_CODE] = {};
    bool readOnly = false;    // the record and its arrays in read-only pages
    bool inputsFromIo = QXKX_FROM_CARD != 0; // the instructions read hardware input 1 as their X operand
    short editorWidth = QXKX_EDITOR_WIDTH;     // 0: no editor
    short editorHeight = QXKX_EDITOR_HEIGHT;
    int numPrograms = QXKX_PROGRAMS;           // 0: none
    char programNames[QXKX_MAX_PROGRAMS][32] = {};
    int program = 0;
    bool gainFollows = QXKX_GAIN_FOLLOWS != 0; // every parameter set is written into the "gain" register too
} g;

AEffect g_effect;
audioMasterCallback g_host = nullptr;
TestEditor* g_pEditor = nullptr;
KxMicrocode* g_pRecord = nullptr;
int32_t* g_pGainValue = nullptr; // the "gain" register's value in the record

// The whole pages that hold an array of at most nBytes.
size_t PageSpan(size_t nBytes)
{
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    return (nBytes + si.dwPageSize - 1) / si.dwPageSize * si.dwPageSize;
}

// Pages for an array of at most nBytes committed, one more after them only reserved; the end of
// the committed ones.
BYTE* CommittedPageEnd(size_t nBytes)
{
    const size_t nSpan = PageSpan(nBytes);
    BYTE* base = (BYTE*)VirtualAlloc(nullptr, nSpan + PageSpan(1), MEM_RESERVE, PAGE_NOACCESS);
    VirtualAlloc(base, nSpan, MEM_COMMIT, PAGE_READWRITE);
    return base + nSpan;
}

// The committed pages of an array of at most nBytes that ends at pEnd.
void ProtectPages(BYTE* pEnd, size_t nBytes, DWORD protect)
{
    const size_t nSpan = PageSpan(nBytes);
    DWORD old;
    VirtualProtect(pEnd - nSpan, nSpan, protect, &old);
}

void FillRegister(BYTE* entry, const char* name, uint8_t type, uint16_t id, int32_t value)
{
    KxRegister* r = (KxRegister*)entry;
    memcpy(r->name, name, strnlen(name, sizeof(r->name) - 1)); // the entry is zeroed
    r->type = type;
    r->id = id;
    r->value = value;
}

// Registers in0.., out0.., "gain", then a build's A registers; by default each output is its input
// (or 0) plus gain * 0.
void FillRegisters(BYTE* info, unsigned regSize)
{
    unsigned i = 0;
    char name[20];
    for (int k = 0; k < g.inputs; ++k, ++i)
    {
        snprintf(name, sizeof(name), "in%d", k);
        FillRegister(info + i * regSize, name, KX_REG_INPUT, (uint16_t)i, 0);
    }
    for (int k = 0; k < g.outputs; ++k, ++i)
    {
        snprintf(name, sizeof(name), "out%d", k);
        FillRegister(info + i * regSize, name, KX_REG_OUTPUT, (uint16_t)i, 0);
    }
    FillRegister(info + i * regSize, "gain", KX_REG_CONTROL, (uint16_t)i, 0);
    // Only the full format has the operand use.
    for (int k = 0; k < QXKX_A_REGISTERS && regSize == KX_REG_SIZE_1; ++k)
    {
        ++i;
        snprintf(name, sizeof(name), "a%d", k);
        FillRegister(info + i * regSize, name, KX_REG_GENERAL, (uint16_t)i, 0);
        ((KxRegister*)(info + i * regSize))->operandUse = USE_A_OPERAND;
    }
}

bool WritesCard() { return g.outputs == 0 && QXKX_TO_CARD_ROW >= 0; }

unsigned CodeCount()
{
    if (g.codeCount >= 0)
        return (unsigned)g.codeCount;
    return WritesCard() ? (unsigned)g.inputs : (unsigned)g.outputs;
}

KxInstruction CodeLine(unsigned i)
{
    if (g.codeCount >= 0)
        return g.code[i];
    KxInstruction c = {};
    if (WritesCard())
    {
        c.r = (uint16_t)((QXKX_TO_CARD_ROW + i) << 3 | 2);
        c.a = (uint16_t)(i << 3);
        c.x = 1 << 3 | 1;
        c.y = 1;
        return c;
    }
    c.r = (uint16_t)((g.inputs + i) << 3);
    c.a = g.inputs > 0 ? (uint16_t)((i % g.inputs) << 3) : 1;
    c.x = g.inputsFromIo ? (uint16_t)(1 << 3 | 2) : (uint16_t)((g.inputs + g.outputs) << 3);
    c.y = 1;
    return c;
}

void BuildRecord()
{
    const unsigned regSize = g.format == KX_FORMAT_FULL ? KX_REG_SIZE_1 : KX_REG_SIZE_0;
    const unsigned nRegs = (unsigned)(g.inputs + g.outputs + 1 + (regSize == KX_REG_SIZE_1 ? QXKX_A_REGISTERS : 0));
    const unsigned nCode = CodeCount();
    const unsigned codeSize = g.format == KX_FORMAT_FULL ? KX_CODE_SIZE_1 : KX_CODE_SIZE_0;
    static BYTE* s_pHeaderEnd = nullptr;
    static BYTE* s_pInfoEnd = nullptr;
    static BYTE* s_pCodeEnd = nullptr;
    if (s_pHeaderEnd == nullptr)
    {
        s_pHeaderEnd = CommittedPageEnd(sizeof(KxMicrocode));
        s_pInfoEnd = CommittedPageEnd(MAX_INFO_BYTES);
        s_pCodeEnd = CommittedPageEnd(MAX_CODE_BYTES);
    }
    const struct
    {
        BYTE* pEnd;
        size_t nBytes;
    } arrays[3] = {{s_pHeaderEnd, sizeof(KxMicrocode)}, {s_pInfoEnd, MAX_INFO_BYTES}, {s_pCodeEnd, MAX_CODE_BYTES}};
    for (const auto& a : arrays)
        ProtectPages(a.pEnd, a.nBytes, PAGE_READWRITE);
    // Each array ends at its page end whatever the entry size of the format and the counts.
    BYTE* info = s_pInfoEnd - nRegs * regSize;
    BYTE* code = s_pCodeEnd - nCode * codeSize;
    memset(s_pInfoEnd - MAX_INFO_BYTES, 0, MAX_INFO_BYTES);
    memset(s_pCodeEnd - MAX_CODE_BYTES, 0, MAX_CODE_BYTES);
    FillRegisters(info, regSize);
    g_pGainValue = &((KxRegister*)(info + (unsigned)(g.inputs + g.outputs) * regSize))->value;
    for (unsigned i = 0; i < nCode; ++i)
    {
        const KxInstruction line = CodeLine(i);
        memcpy(code + i * codeSize, &line, codeSize);
    }
    KxMicrocode* h = (KxMicrocode*)(s_pHeaderEnd - sizeof(KxMicrocode));
    memset(h, 0, sizeof(*h));
    h->format = (uint32_t)g.format;
    strcpy(h->name, "QxTestKx program");
    h->gprCount = g.resources.gpr;
    h->ctrlCount = g.resources.ctrl;
    h->itramCount = g.resources.itram;
    h->xtramCount = g.resources.xtram;
    h->itramSize = g.resources.itramSize;
    h->xtramSize = g.resources.xtramSize;
    h->code = code;
    h->codeBytes = (uint16_t)(nCode * codeSize);
    h->info = info;
    h->infoBytes = (uint16_t)(nRegs * regSize);
    h->programId[3] = (uint8_t)(g.uniqueId & 0xFF);
    h->programId[4] = (uint8_t)((g.uniqueId >> 8) & 0xFF);
    switch (g.damage)
    {
    case QXKX_NAME_UNTERMINATED: memset(h->name, 'N', sizeof(h->name)); break;
    case QXKX_REGISTERS_OVERRUN: h->infoBytes = (uint16_t)(h->infoBytes + regSize); break;
    case QXKX_CODE_OVERRUN: h->codeBytes = (uint16_t)(h->codeBytes + codeSize); break;
    case QXKX_REGISTER_NAME_UNTERMINATED: memset(((KxRegister*)info)->name, 'R', KX_REG_NAME_SIZE); break;
    default: break;
    }
    g_pRecord = g.damage == QXKX_NO_RECORD ? nullptr : h;
    if (g.readOnly)
        for (const auto& a : arrays)
            ProtectPages(a.pEnd, a.nBytes, PAGE_READONLY);
}

VstIntPtr VSTCALLBACK Dispatcher(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float)
{
    VstIntPtr result = 0;
    if (g_pEditor != nullptr && g_pEditor->Dispatch(opcode, ptr, &result))
        return result;
    switch (opcode)
    {
    case effGetProgram:
        return g.program;
    case effSetProgram:
        if (value >= 0 && value < g.numPrograms)
        {
            g.program = (int)value;
            if (g.numParams > 0)
                g.params[0] = (float)value / (float)g.numPrograms;
        }
        return 0;
    case effGetProgramNameIndexed:
        if (ptr == nullptr || index < 0 || index >= g.numPrograms)
            return 0;
        memcpy(ptr, g.programNames[index], sizeof(g.programNames[index]));
        return 1;
    case effClose:
        delete g_pEditor;
        g_pEditor = nullptr;
        return 0;
    case effGetEffectName:
        strcpy((char*)ptr, EFFECT_NAME);
        return 1;
    case effGetVstVersion:
        return 2400;
    case effGetVendorVersion:
        return g.version;
    default:
        return 0;
    }
}

bool InRange(VstInt32 index)
{
    if (index >= 0 && index < g.numParams)
        return true;
    ++g.outOfRangeCalls;
    return false;
}

void VSTCALLBACK SetParameter(AEffect*, VstInt32 index, float value)
{
    if (!InRange(index))
        return;
    g.params[index] = value;
    // A KX effect's parameters reach the card through its registers, read again at each relink.
    if (g.gainFollows && !g.readOnly && g_pGainValue != nullptr)
        *g_pGainValue = (int32_t)(value * 1000.0 + (value < 0 ? -0.5 : 0.5));
}

float VSTCALLBACK GetParameter(AEffect*, VstInt32 index)
{
    return InRange(index) ? g.params[index] : 0.0f;
}

void VSTCALLBACK ProcessReplacing(AEffect*, float** inputs, float** outputs, VstInt32 frames)
{
    for (int c = 0; c < g.outputs; ++c)
        for (VstInt32 i = 0; i < frames; ++i)
            outputs[c][i] = g.inputs > 0 ? inputs[c % g.inputs][i] * g.params[0] : 0.0f;
}
} // namespace

extern "C" __declspec(dllexport) AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback host)
{
    if (g.entryThrows)
        throw 47;
    BuildRecord();
    g_host = host;
    memset(&g_effect, 0, sizeof(g_effect));
    g_effect.magic = kEffectMagic;
    g_effect.dispatcher = Dispatcher;
    g_effect.setParameter = SetParameter;
    g_effect.getParameter = GetParameter;
    g_effect.processReplacing = ProcessReplacing;
    g_effect.numParams = g.numParams;
    g_effect.numInputs = g.inputs;
    g_effect.numOutputs = g.outputs;
    g_effect.flags = effFlagsCanReplacing;
    g_effect.uniqueID = g.uniqueId;
    g_effect.version = g.version;
    g_effect.user = g_pRecord;
    g_effect.numPrograms = g.numPrograms;
    g.program = 0;
    delete g_pEditor;
    g_pEditor = nullptr;
    if (g.editorWidth > 0 && g.editorHeight > 0)
    {
        g_pEditor = new TestEditor(&g_effect, g_host, 0, g.editorWidth, g.editorHeight);
        g_effect.flags |= effFlagsHasEditor;
    }
    return &g_effect;
}

extern "C" __declspec(dllexport) void QxKx_SetEditor(int width, int height)
{
    g.editorWidth = (short)(width > 0 ? width : 0);
    g.editorHeight = (short)(height > 0 ? height : 0);
}

extern "C" __declspec(dllexport) void QxKx_SetPrograms(const char* const* names, int count)
{
    g.numPrograms = count < 0 ? 0 : count > QXKX_MAX_PROGRAMS ? QXKX_MAX_PROGRAMS : count;
    memset(g.programNames, 0, sizeof(g.programNames));
    for (int i = 0; i < g.numPrograms; ++i)
        if (names != nullptr && names[i] != nullptr)
            strncpy(g.programNames[i], names[i], sizeof(g.programNames[i]) - 1);
}

extern "C" __declspec(dllexport) void QxKx_Configure(int format, int damage, const KxResources* resources)
{
    g.format = format;
    g.damage = damage;
    if (resources != nullptr)
        g.resources = *resources;
}

extern "C" __declspec(dllexport) void QxKx_SetIdentity(int uniqueId, int version, int numParams)
{
    g.uniqueId = uniqueId;
    g.version = version;
    g.numParams = numParams < 0 ? 0 : numParams > QXKX_MAX_PARAMS ? QXKX_MAX_PARAMS : numParams;
}

extern "C" __declspec(dllexport) int QxKx_GetOutOfRangeCalls()
{
    return g.outOfRangeCalls;
}

extern "C" __declspec(dllexport) void QxKx_SetPins(int inputs, int outputs)
{
    g.inputs = inputs < 0 ? 0 : inputs > QXKX_MAX_PINS ? QXKX_MAX_PINS : inputs;
    g.outputs = outputs < 0 ? 0 : outputs > QXKX_MAX_PINS ? QXKX_MAX_PINS : outputs;
}

extern "C" __declspec(dllexport) void QxKx_SetCode(const KxInstruction* code, int count)
{
    g.codeCount = code == nullptr || count < 0 ? -1 : count > QXKX_MAX_CODE ? QXKX_MAX_CODE : count;
    for (int i = 0; i < g.codeCount; ++i)
        g.code[i] = code[i];
}

extern "C" __declspec(dllexport) KxMicrocode* QxKx_GetRecord()
{
    return g_pRecord;
}

extern "C" __declspec(dllexport) void QxKx_SetEntryThrows(int throws)
{
    g.entryThrows = throws != 0;
}

extern "C" __declspec(dllexport) void QxKx_SetRecordMemory(int readOnly, int inputsFromIo)
{
    g.readOnly = readOnly != 0;
    g.inputsFromIo = inputsFromIo != 0;
}

extern "C" __declspec(dllexport) long QxKx_ReadLiveRegister(const char* name, unsigned* address)
{
    const KxMicrocode* h = g_pRecord;
    if (h == nullptr || name == nullptr || g_host == nullptr)
        return -1;
    const unsigned regSize = h->format == KX_FORMAT_FULL ? KX_REG_SIZE_1 : KX_REG_SIZE_0;
    for (unsigned i = 0; i < h->infoBytes / regSize; ++i)
    {
        const KxRegister* r = (const KxRegister*)(h->info + i * regSize);
        if (strncmp(r->name, name, sizeof(r->name)) != 0)
            continue;
        if (address != nullptr)
            *address = r->address;
        return (long)g_host(&g_effect, (VstInt32)0x80000002, 1, r->address, nullptr, 0.0f);
    }
    return -1;
}

extern "C" __declspec(dllexport) void QxKx_SetGainFollowsParameters(int follows)
{
    g.gainFollows = follows != 0;
}

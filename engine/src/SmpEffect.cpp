#include "SmpEffect.h"
#include "AudioBlock.h"
#include "DspContext.h"
#include "KxRecordReader.h"
#include "Language.h"
#include <limits.h>
#include <string.h>

namespace
{

// Holds the node's process lock (EnterCritical), when the node has one (null: none).
class ProcessLock
{
public:
    explicit ProcessLock(CSmpEffect* pNode) : m_pNode(pNode)
    {
        if (m_pNode != nullptr)
            m_pNode->EnterCritical();
    }
    ~ProcessLock()
    {
        if (m_pNode != nullptr)
            m_pNode->LeaveCritical();
    }
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

private:
    CSmpEffect* m_pNode;
};

// The last serial given to a node; a copy is a node of its own and takes a new one.
std::atomic<uint64_t> g_nLastSerial(0);

}  // namespace

int(__stdcall* CSmpEffect::fnCompilerAdapterCallback)(CSmpEffect*, unsigned long) = nullptr;
bool CSmpEffect::m_AbsAddrTable[CSmpEffect::ABS_ADDRESSES] = {};
int CSmpEffect::m_nRecordVolCount = 0;


CSmpEffect::CSmpEffect(CVSTHost* pHost, DspContext* pContext) : CEffect(pHost)
{
    InitFields(true);
    m_wChnMask = 0xFFFF;
    m_nLoadNum = -1;
    if (pContext != nullptr)
    {
        m_pTotalCount = &pContext->m_TotalCount;
        m_pUsedCount = &pContext->m_UsedCount;
    }
}

CSmpEffect::CSmpEffect() : CEffect()
{
    InitFields(true);
}

// The ASIO nodes: their creator numbers them 20000 or 20001 at once, which keeps the
// destructor away from the (never initialised) critical section and the buffers.
CSmpEffect::CSmpEffect(int) : CEffect()
{
    InitFields(false);
    m_nPlugInID = -1;
    m_nKind = 0;
}

CSmpEffect::CSmpEffect(const CSmpEffect& src) : CEffect(src)
{
    InitFields(true);
    CopyNodeState(src);
}

CSmpEffect& CSmpEffect::operator=(const CSmpEffect& src)
{
    if (this != &src)
    {
        CEffect::operator=(src);
        CopyNodeState(src);
    }
    return *this;
}

void CSmpEffect::InitFields(bool bCriticalSection)
{
    m_nSerial = ++g_nLastSerial;
    memset(m_szName, 0, sizeof(m_szName));
    SetRect(&m_rcBox, 0, 0, 0, 0);
    m_x = m_y = 0;
    m_nLayoutColumn = m_nLayoutRow = NOT_PLACED;
    m_nLayoutWeight = 1;
    m_nPortKind = -1;
    m_bUIAttrSet = m_bBypass = m_bDisconnected = m_bMute = 0;
    m_hEditorWnd = nullptr;
    m_wChnMask = 0;
    m_nOutputBufferCount = m_nInputBufferCount = 0;
    m_ppOutputBuffers = m_ppInputBuffers = m_ppOutputCopies = m_ppInputCopies = nullptr;
    m_pBufferArena = nullptr;
    m_nCopyFrames = 0;
    m_bCopiesValid = 0;
    m_bCopiesWanted = 0;
    m_fLevel = 0.0f;
    m_nLoadNum = 0;
    m_wCurPresetCmd = 0xFFFF;
    m_pKxRecord = nullptr;
    m_wInstructionCount = m_wRegisterCount = m_wDelayWriteCount = 0;
    m_pTotalCount = m_pUsedCount = nullptr;
    m_bClaimsAbsAddress = false;
    memset(m_RoutingNames, 0, sizeof(m_RoutingNames));
    m_nRoutingNameCount = 0;
    m_bRoutingMatched = 1;
    m_bHasCriticalSection = bCriticalSection;
    m_pBlockSequence = nullptr;
    m_pCopiesAsked = nullptr;
    m_nLockHolders = 0;
    if (bCriticalSection)
        InitializeCriticalSection(&m_csProcess);
    else
        memset(&m_csProcess, 0, sizeof(m_csProcess));
}

// Descriptive state only: buffers, library and critical section stay the copy's own.
void CSmpEffect::CopyNodeState(const CSmpEffect& src)
{
    memcpy(m_szName, src.m_szName, sizeof(m_szName));
    m_rcBox = src.m_rcBox;
    m_x = src.m_x;
    m_y = src.m_y;
    m_nLayoutColumn = src.m_nLayoutColumn;
    m_nLayoutRow = src.m_nLayoutRow;
    m_nLayoutWeight = src.m_nLayoutWeight;
    m_InputPins = src.m_InputPins;
    m_OutputPins = src.m_OutputPins;
    m_nPortKind = src.m_nPortKind;
    m_ChannelList = src.m_ChannelList;
    m_bUIAttrSet = src.m_bUIAttrSet;
    m_bBypass = src.m_bBypass;
    m_bDisconnected = src.m_bDisconnected;
    m_bMute = src.m_bMute;
    m_wChnMask = src.m_wChnMask;
    m_nLoadNum = src.m_nLoadNum;
    m_wCurPresetCmd = src.m_wCurPresetCmd;
    m_SnapshotList = src.m_SnapshotList;
    m_InLinkAsioList = src.m_InLinkAsioList;
    m_OutLinkAsioList = src.m_OutLinkAsioList;
    m_InAsioChaNameList = src.m_InAsioChaNameList;
    m_OutAsioChaNameList = src.m_OutAsioChaNameList;
    m_wInstructionCount = src.m_wInstructionCount;
    m_wRegisterCount = src.m_wRegisterCount;
    m_wDelayWriteCount = src.m_wDelayWriteCount;
    m_pTotalCount = src.m_pTotalCount;
    m_pUsedCount = src.m_pUsedCount;
    memcpy(m_RoutingNames, src.m_RoutingNames, sizeof(m_RoutingNames));
    m_nRoutingNameCount = src.m_nRoutingNameCount;
    m_bRoutingMatched = src.m_bRoutingMatched;
    m_strPrename = src.m_strPrename;
    m_strRegInfo = src.m_strRegInfo;
}

CSmpEffect::~CSmpEffect()
{
    if (m_nPlugInID != ASIO_INPUT_ID && m_nPlugInID != ASIO_OUTPUT_ID)
    {
        {
            ProcessLock lock(m_bHasCriticalSection ? this : nullptr);
            FreeBuffers();
        }
        if (m_bHasCriticalSection)
            DeleteCriticalSection(&m_csProcess);
    }
}

// The node's buffers live in one allocation, each starting at its own distance from a page
// boundary (a multiple of 512 bytes, plus 256 on every other node). Buffers that all start on page
// boundaries make the block copies between them stall on false address conflicts (4K aliasing)
// and crowd the same few cache sets; staggered, a copy or a plug-in never reads just ahead of what
// it has written at the same distance from a page.
namespace
{
const size_t kPage = 4096;
const size_t kSlotStride = 512;
const size_t kSlots = kPage / kSlotStride;
const size_t kNodeSalt = 256;
int s_nArenas = 0; // UI thread only (Load)

size_t PlaceInArena(size_t& cursor, size_t bytes, size_t slot, size_t salt)
{
    const size_t start = (cursor + kPage - 1) / kPage * kPage + slot % kSlots * kSlotStride + salt;
    cursor = start + bytes;
    return start;
}

// One pass lays the sets out (pBase null: only measures); the buffers keep their order: inputs,
// outputs, input copies, output copies.
size_t LayOutArena(char* pBase, float*** const sets[], const int* counts, const int* samples, size_t salt)
{
    size_t cursor = 0, slot = 0;
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < counts[s]; ++i, ++slot)
        {
            const size_t start = PlaceInArena(cursor, (size_t)samples[s] * sizeof(float), slot, salt);
            if (pBase != nullptr)
                (*sets[s])[i] = (float*)(pBase + start);
        }
    return cursor;
}

// Every page of the first BLOCK_SAMPLES floats of each buffer, written with the zero it holds.
void TouchBlockPages(float* const* ppBuffers, int nCount)
{
    const size_t nBytes = (size_t)CSmpEffect::BLOCK_SAMPLES * sizeof(float);
    for (int i = 0; i < nCount; ++i)
    {
        volatile char* p = (volatile char*)ppBuffers[i];
        for (size_t b = 0; b < nBytes; b += kPage)
            p[b] = 0;
        p[nBytes - 1] = 0;
    }
}
}  // namespace

bool CSmpEffect::AllocateBuffers()
{
    const int nIn = m_pEffect->numInputs > 0 ? m_pEffect->numInputs : 0;
    const int nOut = m_pEffect->numOutputs > 0 ? m_pEffect->numOutputs : 0;
    FreeBuffers();
    m_nInputBufferCount = nIn;
    m_nOutputBufferCount = nOut;
    float*** const sets[4] = {&m_ppInputBuffers, &m_ppOutputBuffers, &m_ppInputCopies, &m_ppOutputCopies};
    const int counts[4] = {nIn, nOut, nIn, nOut};
    const int samples[4] = {BLOCK_SAMPLES, OUTPUT_BUFFER_SAMPLES, BLOCK_SAMPLES, BLOCK_SAMPLES};
    bool bComplete = true;
    for (int s = 0; s < 4; ++s)
        if (counts[s] > 0 && (*sets[s] = (float**)calloc((size_t)counts[s], sizeof(float*))) == nullptr)
            bComplete = false;
    if (!bComplete || nIn + nOut == 0)
        return bComplete;
    const size_t salt = (size_t)(s_nArenas++ & 1) * kNodeSalt;
    // Straight from the system, not from the heap: its pages come zeroed (the output buffers must
    // start silent) without a pass over them, and only the pages a block writes are ever made
    // real (below), so a load costs the same however many nodes the graph holds. Through the heap, each
    // node's quarter megabyte was zeroed at load and the heap grew with the graph, slowing every
    // load, every plug-in's own allocations and the unloads after it.
    m_pBufferArena = VirtualAlloc(nullptr, LayOutArena(nullptr, sets, counts, samples, salt), MEM_RESERVE | MEM_COMMIT,
                                  PAGE_READWRITE);
    if (m_pBufferArena == nullptr)
        return false;
    LayOutArena((char*)m_pBufferArena, sets, counts, samples, salt);
    // The pages a block writes (at most BLOCK_SAMPLES of each buffer) are made real here, before
    // any block runs the node: a fresh page's first write is a fault that the system serves with
    // a zeroed page, and the audio thread would meet them all at once in the new node's first
    // block (some sixty in the first block of a newly opened project of 15 stereo plug-ins).
    for (int s = 0; s < 4; ++s)
        TouchBlockPages(*sets[s], counts[s]);
    return true;
}

void CSmpEffect::FreeBuffers()
{
    for (float*** pp : {&m_ppInputBuffers, &m_ppInputCopies, &m_ppOutputBuffers, &m_ppOutputCopies})
    {
        free(*pp);
        *pp = nullptr;
    }
    if (m_pBufferArena != nullptr)
        VirtualFree(m_pBufferArena, 0, MEM_RELEASE);
    m_pBufferArena = nullptr;
}

bool CSmpEffect::Load(const char* pszPath, int nKind, int nRequiredUniqueId)
{
    if (!CEffect::Load(pszPath, nKind, nRequiredUniqueId))
        return false;
    if (nKind == 1)
    {
        // A record that cannot be read safely never reaches the compiler.
        if (CKxRecordReader::GetRecord(m_pEffect) == nullptr)
            return false;
        if (fnCompilerAdapterCallback == nullptr || fnCompilerAdapterCallback(this, 0) == 0)
            return false;
    }
    const int nIn = m_pEffect->numInputs, nOut = m_pEffect->numOutputs;
    if (nIn > 0 || nOut > 0)
        m_nPortKind = nIn > 0 && nOut > 0 ? 1 : nIn > 0 ? 2 : 0;
    if (nKind == 0 && !AllocateBuffers())
        return false;
    BuildPinsAndBox(nIn > 0 ? nIn : 0, nOut > 0 ? nOut : 0);
    if (nKind != 1)
        return true;
    if (fnCompilerAdapterCallback == nullptr)
    {
        Unload();
        return false;
    }
    return fnCompilerAdapterCallback(this, 1) != 0;
}

bool CSmpEffect::Unload()
{
    try
    {
        if (m_hEditorWnd != nullptr && IsWindow(m_hEditorWnd))
        {
            ShowWindow(m_hEditorWnd, SW_HIDE);
            DestroyWindow(m_hEditorWnd);
        }
        m_hEditorWnd = nullptr;
        if (m_nKind == 1)
        {
            if (!m_bDisconnected)
                CalcDataCount(false);
            if (fnCompilerAdapterCallback != nullptr)
                fnCompilerAdapterCallback(this, 2);
        }
        // A block still running in the plug-in finishes before its library goes away; the lock
        // is left on every way out, a throw included, or the audio thread would wait forever.
        ProcessLock lock(m_bHasCriticalSection ? this : nullptr);
        bool bResult = CEffect::Unload();
        m_pKxRecord = nullptr;   // it lived in the library just freed
        return bResult;
    }
    catch (...)
    {
        // C++ exceptions only: see CEffect::CallEntry.
        return false;
    }
}

bool CSmpEffect::OnCloseWindow(VstWindow* window)
{
    if (window == nullptr || window->winHandle == nullptr || !IsWindow((HWND)window->winHandle))
        return false;
    SendMessageW((HWND)window->winHandle, WM_CLOSE, 0, 0);
    window->winHandle = nullptr;
    return true;
}

void CSmpEffect::EffProcess(long frames)
{
    CEffect::EffProcess(m_ppInputBuffers, m_ppOutputBuffers, frames);
}

long CSmpEffect::BlockFrames(long frames) const
{
    return frames > BLOCK_SAMPLES ? BLOCK_SAMPLES : frames < 0 ? 0 : frames;
}

void CSmpEffect::EffProcessReplacing(long frames)
{
    frames = BlockFrames(frames);
    CEffect::EffProcessReplacing(m_ppInputBuffers, m_ppOutputBuffers, frames);
    CopyForLevelDisplay(m_ppInputBuffers, frames);
}

void CSmpEffect::ProcessReplacingInBlock(float** ppInputs, long frames, bool bCopiesAsked)
{
    frames = BlockFrames(frames);
    if (m_pEffect->processReplacing != nullptr)
        m_pEffect->processReplacing(m_pEffect, ppInputs, m_ppOutputBuffers, frames);
    if (bCopiesAsked)
        CopyForLevelDisplay(ppInputs, frames);
}

// The display reads the copies only while the flag is set, and this block writes them only while
// it is clear: the two never touch them at the same time.
void CSmpEffect::CopyForLevelDisplay(float* const* ppInputs, long frames)
{
    if (!m_bCopiesWanted.load(std::memory_order_relaxed) || m_bCopiesValid.load(std::memory_order_acquire))
        return;
    for (int i = 0; i < m_nInputBufferCount; ++i)
        CAudioBlock::Copy(m_ppInputCopies[i], ppInputs[i], frames);
    for (int i = 0; i < m_nOutputBufferCount; ++i)
        CAudioBlock::Copy(m_ppOutputCopies[i], m_ppOutputBuffers[i], frames);
    m_nCopyFrames.store((int)frames, std::memory_order_relaxed);
    m_bCopiesWanted.store(0, std::memory_order_relaxed);
    m_bCopiesValid.store(1, std::memory_order_release);
}

// Announced first, then the block in progress (if any) is waited out: a block that starts later
// sees the announcement and takes the section, and one that started earlier may be inside the
// node without it. Both sides use sequentially consistent operations, so either this thread sees
// the block's odd sequence or that block sees the holder. The wait is not bounded, as a critical
// section's is not: it lasts as long as the block's plug-ins take.
void CSmpEffect::EnterCritical()
{
    m_nLockHolders.fetch_add(1);
    if (m_pBlockSequence != nullptr)
    {
        const unsigned nSequence = m_pBlockSequence->load();
        for (int i = 0; (nSequence & 1) != 0 && m_pBlockSequence->load() == nSequence; ++i)
            Sleep(i < 64 ? 0 : 1);
    }
    EnterCriticalSection(&m_csProcess);
}

void CSmpEffect::LeaveCritical()
{
    LeaveCriticalSection(&m_csProcess);
    m_nLockHolders.fetch_sub(1, std::memory_order_release);
}

void CSmpEffect::SetInputBuffer(int nIndex, const float* pData, long frames)
{
    if (pData == nullptr || m_pEffect == nullptr || nIndex < 0 || nIndex >= m_pEffect->numInputs ||
        nIndex >= m_nInputBufferCount)
        return;
    if (frames > BLOCK_SAMPLES)
        frames = BLOCK_SAMPLES;
    if (frames > 0)
        memcpy(m_ppInputBuffers[nIndex], pData, (size_t)frames * sizeof(float));
}

float* CSmpEffect::GetOutputBuffer(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nOutputBufferCount || m_ppOutputBuffers == nullptr)
        return nullptr;
    return m_ppOutputBuffers[nIndex];
}

float CSmpEffect::CalcMax(long frames)
{
    float level = 0.0f;
    if (frames > OUTPUT_BUFFER_SAMPLES)
        frames = OUTPUT_BUFFER_SAMPLES;
    for (int i = 0; i < m_nOutputBufferCount; ++i)
        for (long k = 0; k < frames; ++k)
            if (m_ppOutputBuffers[i][k] < level)
                level = m_ppOutputBuffers[i][k];
    m_fLevel = level;
    return level;
}

bool CSmpEffect::OnSetParameterAutomated(long, float)
{
    m_wCurPresetCmd = 0xFFFF;
    if (m_hEditorWnd != nullptr)
        PostMessageW(m_hEditorWnd, WM_COMMAND, 0xFFFF, 0);
    return false;
}

const char* CSmpEffect::GetPluginName() const
{
    const char* pSlash = strrchr(m_szPath, '\\');
    if (pSlash == nullptr || pSlash[1] == 0)
        return nullptr;
    return pSlash + 1;
}

int CSmpEffect::SetPrenameIfChanged(const wchar_t* pszName)
{
    CStringW strName(pszName ? pszName : L"");
    bool bChanged = strName != m_strPrename;
    m_strPrename = strName;
    return bChanged ? 1 : 0;
}

void CSmpEffect::GetRegInfo(wchar_t* pszBuffer, int nSize) const
{
    if (pszBuffer == nullptr || nSize <= 0)
        return;
    wcsncpy(pszBuffer, m_strRegInfo.GetString(), (size_t)nSize - 1);
    pszBuffer[nSize - 1] = 0;
}

// --- Pins and box --------------------------------------------------------------------------

static void DeriveName(const char* pszPath, char* pszName, size_t cbName)
{
    const char* pSlash = strrchr(pszPath, '\\');
    const char* pFile = pSlash ? pSlash + 1 : pszPath;
    size_t n = strlen(pFile);
    n = n > 4 ? n - 4 : 0;
    if (n > cbName - 1)
        n = cbName - 1;
    memset(pszName, 0, cbName);
    memcpy(pszName, pFile, n);
}

static int WidthForName(const char* pszName)
{
    int n = (int)strlen(pszName);
    return n > 8 ? 7 * n + 14 : 70;
}

int CSmpEffect::BoxWidth() const
{
    return WidthForName(m_szName);
}

void CSmpEffect::BuildPinsAndBox(int nInputs, int nOutputs)
{
    m_bUIAttrSet = 1;
    const int nRows = nInputs > nOutputs ? nInputs : nOutputs;
    m_InputPins.RemoveAll();
    m_OutputPins.RemoveAll();
    m_ChannelList.RemoveAll();
    if (m_szName[0] == 0)
        DeriveName(m_szPath, m_szName, sizeof(m_szName));
    const int nWidth = BoxWidth();
    m_strPrename = CStringW(CStringA(m_szName));
    if (nRows == 0)
    {
        SetRect(&m_rcBox, 0, 0, nWidth, 72);
        return;
    }
    SetRect(&m_rcBox, 0, 0, nWidth, 16 * nRows + 40);
    for (int i = 0; i < nInputs; ++i)
    {
        _InputPos pin;
        pin.nPin = i;
        pin.y = 36 + 16 * i;
        m_InputPins.Add(pin);
    }
    for (int i = 0; i < nOutputs; ++i)
    {
        _OutputPos pin;
        pin.nPin = i;
        pin.x = nWidth;
        pin.y = 36 + 16 * i;
        m_OutputPins.Add(pin);
    }
}

void CSmpEffect::InitEffectUIAttr(int nInputs, int nOutputs, int bForce)
{
    if (m_pEffect == nullptr && !bForce)
        return;
    BuildPinsAndBox(nInputs, nOutputs);
}

void CSmpEffect::UpdatePluginRect(CSmpEffect* pNode)
{
    if (pNode == nullptr)
        return;
    char szName[NAME_SIZE];
    if (pNode->m_szName[0] != 0)
        memcpy(szName, pNode->m_szName, sizeof(szName));
    else
        DeriveName(pNode->m_szPath, szName, sizeof(szName));
    const int nWidth = WidthForName(szName);
    const AEffect* e = pNode->m_pEffect;
    const int nIn = e ? e->numInputs : (int)pNode->m_InputPins.GetCount();
    const int nOut = e ? e->numOutputs : (int)pNode->m_OutputPins.GetCount();
    const int nRows = nIn > nOut ? nIn : nOut;
    SetRect(&pNode->m_rcBox, 0, 0, nWidth, nRows > 0 ? 16 * nRows + 40 : 20);
    for (int i = 0; i < pNode->m_InputPins.GetCount(); ++i)
    {
        pNode->m_InputPins[i].x = 0;
        pNode->m_InputPins[i].y = 36 + 16 * i;
    }
    for (int i = 0; i < pNode->m_OutputPins.GetCount(); ++i)
    {
        pNode->m_OutputPins[i].x = nWidth;
        pNode->m_OutputPins[i].y = 36 + 16 * i;
    }
}

void CSmpEffect::SetDataPinToInputPos(int nIndex, const PluginPin& pin)
{
    m_InputPins.GetAt(nIndex).DataPin = pin;
}

// --- DSP resources -----------------------------------------------------------------------------
// Counters are compared and summed in 32 bits: a large need must not wrap round to a small sum,
// and removing more than was booked stops at zero.

LinkDataCount CSmpEffect::Needs() const
{
    LinkDataCount n(false);
    if (m_pKxRecord == nullptr || m_pEffect == nullptr)
        return n;
    const uint32_t isram = (uint32_t)m_wInstructionCount + (uint16_t)m_pEffect->numInputs;
    n.m_nISRAM = (uint16_t)(isram > 0xFFFF ? 0xFFFF : isram);
    n.m_nCtrlAddr = (uint16_t)m_pKxRecord->ctrlCount;
    n.m_nGPR = (uint16_t)m_pKxRecord->gprCount;
    n.m_niTram = n.m_niTram2 = (uint16_t)m_pKxRecord->itramCount;
    n.m_nxTram = n.m_nxTram2 = (uint16_t)m_pKxRecord->xtramCount;
    n.m_nItramSize = (int32_t)(m_pKxRecord->itramSize > INT_MAX ? INT_MAX : m_pKxRecord->itramSize);
    n.m_nXtramSize = (int32_t)(m_pKxRecord->xtramSize > INT_MAX ? INT_MAX : m_pKxRecord->xtramSize);
    return n;
}

static uint16_t Add16(uint16_t a, uint16_t b, bool bAdd)
{
    int32_t r = bAdd ? (int32_t)a + b : (int32_t)a - b;
    return (uint16_t)(r < 0 ? 0 : r > 0xFFFF ? 0xFFFF : r);
}

static int32_t Add32(int32_t a, int32_t b, bool bAdd)
{
    int64_t r = bAdd ? (int64_t)a + b : (int64_t)a - b;
    return (int32_t)(r < 0 ? 0 : r > INT_MAX ? INT_MAX : r);
}

static void AddCounts(LinkDataCount& to, const LinkDataCount& n, bool bAdd)
{
    to.m_nGPR = Add16(to.m_nGPR, n.m_nGPR, bAdd);
    to.m_nCtrlAddr = Add16(to.m_nCtrlAddr, n.m_nCtrlAddr, bAdd);
    to.m_niTram = Add16(to.m_niTram, n.m_niTram, bAdd);
    to.m_niTram2 = Add16(to.m_niTram2, n.m_niTram2, bAdd);
    to.m_nxTram = Add16(to.m_nxTram, n.m_nxTram, bAdd);
    to.m_nxTram2 = Add16(to.m_nxTram2, n.m_nxTram2, bAdd);
    to.m_nISRAM = Add16(to.m_nISRAM, n.m_nISRAM, bAdd);
    to.m_nItramSize = Add32(to.m_nItramSize, n.m_nItramSize, bAdd);
    to.m_nXtramSize = Add32(to.m_nXtramSize, n.m_nXtramSize, bAdd);
}

void CSmpEffect::CalcDataCount(bool bAdd)
{
    if (m_pEffect == nullptr || m_pKxRecord == nullptr || m_pTotalCount == nullptr || m_pUsedCount == nullptr)
        return;
    AddCounts(*m_pUsedCount, Needs(), bAdd);
}

// The seven compared resources, in the order of the resource message.
struct SResourceCheck
{
    const wchar_t* pszName;
    int64_t used, need, total;
};

static int CollectExceeded(const LinkDataCount& used, const LinkDataCount& need, const LinkDataCount& total,
                           CStringW* pNames)
{
    const SResourceCheck checks[] = {
        {L"ISRAM ", used.m_nISRAM, need.m_nISRAM, total.m_nISRAM},
        {L"ctrlAddr ", used.m_nCtrlAddr, need.m_nCtrlAddr, total.m_nCtrlAddr},
        {L"GPR ", used.m_nGPR, need.m_nGPR, total.m_nGPR},
        {L"iTram ", used.m_niTram, need.m_niTram, total.m_niTram},
        {L"xTram ", used.m_nxTram, need.m_nxTram, total.m_nxTram},
        {L"itramSize ", used.m_nItramSize, need.m_nItramSize, (uint32_t)total.m_nItramSize},
        {L"xtramSize ", used.m_nXtramSize, need.m_nXtramSize, (uint32_t)total.m_nXtramSize},
    };
    int nExceeded = 0;
    for (const SResourceCheck& c : checks)
        if (c.used + c.need > c.total)
        {
            ++nExceeded;
            if (pNames != nullptr)
                *pNames += c.pszName;
        }
    return nExceeded;
}

bool CSmpEffect::IsOutOfRamIfCaclThis()
{
    if (m_pUsedCount == nullptr || m_pTotalCount == nullptr)
        return false;
    CStringW strNames;
    if (CollectExceeded(*m_pUsedCount, Needs(), *m_pTotalCount, &strNames) == 0)
        return false;
    m_strRegInfo = CLanguage::GetInstance().GetString(290) /* out of DSP resources: */;
    m_strRegInfo += strNames;
    return true;
}

bool CSmpEffect::IsOutOfRamIfCaclThis2(LinkDataCount& used, LinkDataCount& result)
{
    result = used;
    const LinkDataCount need = Needs();
    AddCounts(result, need, true);
    if (m_pTotalCount == nullptr)
        return false;
    return CollectExceeded(used, need, *m_pTotalCount, nullptr) != 0;
}

// The compiler writes its results (state, allocator state, register addresses, routing patches)
// into the plug-in's own record, where the plug-in reads them back: a record that is not writable
// for its whole extent is refused here rather than written into later.
bool CSmpEffect::AttachKxRecord()
{
    m_pKxRecord = nullptr;
    m_wInstructionCount = m_wRegisterCount = 0;
    KxMicrocode* pRecord = const_cast<KxMicrocode*>(CKxRecordReader::GetRecord(m_pEffect, true));
    if (pRecord == nullptr)
        return false;
    m_pKxRecord = pRecord;
    m_wInstructionCount = pRecord->InstructionCount();
    m_wRegisterCount = pRecord->RegisterCount();
    return true;
}

bool CSmpEffect::operator==(const CSmpEffect& other) const
{
    const AEffect* a = m_pEffect;
    const AEffect* b = other.m_pEffect;
    if (strcmp(m_szPath, other.m_szPath) != 0 || (a == nullptr) != (b == nullptr))
        return false;
    if (a != nullptr)
    {
        if (a->numInputs != b->numInputs || a->numOutputs != b->numOutputs || a->numParams != b->numParams)
            return false;
        for (int i = 0; i < a->numParams; ++i)
            if (a->getParameter((AEffect*)a, i) != b->getParameter((AEffect*)b, i))
                return false;
    }
    if (m_x != other.m_x || m_y != other.m_y || strcmp(m_szName, other.m_szName) != 0)
        return false;
    if (m_ChannelList.GetCount() != other.m_ChannelList.GetCount())
        return false;
    for (int i = 0; i < m_ChannelList.GetCount(); ++i)
        if (m_ChannelList[i] != other.m_ChannelList[i])
            return false;
    return true;
}

#include "SonaferDealEntry.h"
#include "ASIOChnnManager.h"
#include "PlugInList.h"
#include "SmpEffect.h"
#include "SmpVSTHost.h"
#include "SpecAsioHost.h"
#include "UnRedo.h"
#include "WorkThread.h"
#include <string.h>

#if __has_include(<CWnd.h>)
#include <CWnd.h>
static HWND HandleOf(CWnd* pWnd) { return pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr; }
#else
// The framework layer has no window class yet, so no program can hand a window in: no handle.
static HWND HandleOf(CWnd*) { return nullptr; }
#endif

namespace
{
const char kNoDriverName[] = "ASIO";
const int kNodeMargin = 50;
const RECT kDefaultFrame = {0, 0, 600, 500};

void PostAsioMessage(HWND hWnd)
{
    if (hWnd != nullptr && IsWindow(hWnd))
        PostMessageW(hWnd, WM_COMMAND, CSpecAsioHost::ID_ASIO_MESSAGE, 0);
}

void CopyName(CSmpEffect* pNode, const char* pszName)
{
    memset(pNode->m_szName, 0, sizeof(pNode->m_szName));
    strncpy(pNode->m_szName, pszName, sizeof(pNode->m_szName) - 1);
}

// The node's link-to-channel entries: pin k uses driver channel k while the driver has one.
template <class LIST>
void IdentityChannels(LIST& list, long lChannels)
{
    list.RemoveAll();
    for (int k = 0; k < SonaferDealEntry::ASIO_NODE_PINS; ++k)
        list.Add(SLinkASIOChannel(k, k < lChannels ? k : -1, ""));
}

// A new node stands at the margin from its side of the frame, by the width of its box as the
// editor draws it: wide enough for the node's name, which it has by now.
void PlaceNewAsioNode(CSmpEffect* pNode, bool bInput, const RECT& frame, CPoint origin)
{
    pNode->UpdatePluginRect(pNode);
    const int nHeight = pNode->m_rcBox.bottom - pNode->m_rcBox.top;
    const int nWidth = pNode->m_rcBox.right - pNode->m_rcBox.left;
    pNode->m_x = bInput ? origin.x + frame.left + kNodeMargin : origin.x + frame.right - nWidth - kNodeMargin;
    pNode->m_y = (frame.bottom - frame.top - nHeight) / 2 + origin.y;
}

// The hold of the graph's drawer, for the scope, when one installed it.
class CAsioGraphHold
{
public:
    explicit CAsioGraphHold(const SonaferDealEntry* pEngine)
        : m_pHeld(SonaferDealEntry::s_pfnHoldGraph != nullptr ? SonaferDealEntry::s_pfnHoldGraph(pEngine) : nullptr)
    {
    }
    ~CAsioGraphHold()
    {
        if (m_pHeld != nullptr && SonaferDealEntry::s_pfnLetGraphGo != nullptr)
            SonaferDealEntry::s_pfnLetGraphGo(m_pHeld);
    }
    CAsioGraphHold(const CAsioGraphHold&) = delete;
    CAsioGraphHold& operator=(const CAsioGraphHold&) = delete;

private:
    void* m_pHeld;
};
}

SonaferDealEntry::PFN_HOLD_GRAPH SonaferDealEntry::s_pfnHoldGraph = nullptr;
SonaferDealEntry::PFN_LET_GRAPH_GO SonaferDealEntry::s_pfnLetGraphGo = nullptr;

SonaferDealEntry::SonaferDealEntry(CWnd* pRackWnd, int nIndex)
    : m_pRackWnd(pRackWnd), m_hViewWnd(nullptr), m_hNotifyWnd(nullptr), m_pInputNode(nullptr),
      m_pOutputNode(nullptr), m_pWorkThread(nullptr), m_pAsioNotify(nullptr), m_pVstHostNotify(nullptr),
      m_pAsioManage(nullptr), m_pPlugInList(nullptr), m_pChnnManager(nullptr)
{
    if (nIndex == 0)
    {
        m_pAsioManage = new CAsioManage;
        m_pAsioManage->m_pAsioHost = new CSpecAsioHost(HandleOf(pRackWnd));
    }
    m_HostPair.m_pAsioManage = m_pAsioManage;
    m_HostPair.m_pSmpHost = new CSmpVSTHost(m_pAsioManage, nIndex);
    m_HostPair.m_pCheckHost = new CVSTHost(nIndex);
    if (nIndex == 0)
    {
        m_pWorkThread = new CWorkThread(m_HostPair.m_pSmpHost);
        SetAsioWorkThread(m_pWorkThread);
        m_pChnnManager = new CASIOChnnManager;
    }
    m_pPlugInList = m_HostPair.m_pSmpHost->GetPlugInList();
}

// No block may run while the hosts go: the driver's callbacks are cut off first and the work
// thread ends (after the block in progress) before anything it reads is deleted.
SonaferDealEntry::~SonaferDealEntry()
{
    if (!EndAudio())
    {
        // A block stuck in a plug-in still runs: everything it reads stays.
        AfxTrace(L"A block did not end within its wait; the engine is left in memory.\n");
        return;
    }
    if (m_pAsioManage != nullptr)
    {
        delete m_pAsioManage->m_pAsioHost;
        delete m_pAsioManage;
        m_pAsioManage = nullptr;
    }
    delete m_HostPair.m_pSmpHost;
    delete m_HostPair.m_pCheckHost;
    m_HostPair.m_pSmpHost = nullptr;
    m_HostPair.m_pCheckHost = nullptr;
    delete m_pWorkThread;
    m_pWorkThread = nullptr;
    delete m_pChnnManager;
    m_pChnnManager = nullptr;
    m_pPlugInList = nullptr;
}

// A block that outlasts the wait is stuck in a plug-in, on the driver's thread (direct processing)
// or the work thread: a driver's stop may wait for that very block, so the driver is left as it
// is. A driver that refuses to stop is taken off its callbacks all the same (Close, bounded): a
// callback it still has inside is owed, and what that block reads stays.
bool SonaferDealEntry::EndAudio()
{
    if (!WaitNoBlock())
        return false;
    CSpecAsioHost* pAsioHost = AsioHost();
    if (pAsioHost != nullptr && CAsioHost::GetCurrentHost() == pAsioHost && !pAsioHost->Stop())
        pAsioHost->Close();
    if (pAsioHost != nullptr && pAsioHost->CallbackOwed())
        return false;
    return m_pWorkThread == nullptr || m_pWorkThread->Stop() != 0;
}

void SonaferDealEntry::SetAsioWorkThread(CWorkThread* pWorkThread)
{
    if (m_pAsioManage == nullptr || m_pAsioManage->m_pAsioHost == nullptr)
        return;
    m_pAsioManage->m_pWorkThread = pWorkThread;
    m_pAsioManage->m_pAsioHost->SetWorkThread(pWorkThread);
}

CSpecAsioHost* SonaferDealEntry::AsioHost() const
{
    return m_pAsioManage != nullptr ? m_pAsioManage->m_pAsioHost : nullptr;
}

// ---- driver ----------------------------------------------------------------------------------

int SonaferDealEntry::LoadAsioDriver(char* pszName, float fSampleRate, int bKeepGraph)
{
    int nBufferSize = 0;
    return LoadAsioDriver(pszName, nBufferSize, fSampleRate, bKeepGraph);
}

int SonaferDealEntry::LoadAsioDriver(char* pszName, int& nBufferSize, float fSampleRate, int bKeepGraph)
{
    CSpecAsioHost* pHost = AsioHost();
    if (pHost == nullptr || pszName == nullptr)
        return 0;
    // The plug-ins get the new rate and block size below: not while a block still runs them. A
    // block that started after the first wait and outlasts the second leaves no driver loaded.
    if (!WaitNoBlock())
        return 0;
    if (IsAsioLoaded())
        UnloadAsioDriver();
    if (!WaitNoBlock())
        return 0;
    if (m_pAsioNotify != nullptr && m_pAsioNotify->OnDriverLoading(pszName, nBufferSize) == 0)
        return 0;
    if (!pHost->Open(pszName, &nBufferSize))
    {
        ResetAsioGraphData(kNoDriverName);
        return 0;
    }
    double dRate = 0.0;
    pHost->GetSampleRate(dRate);
    float fEngineRate = (float)dRate;
    if ((int)fSampleRate != 0)
    {
        if (pHost->SetSampleRate(fSampleRate))
            fEngineRate = fSampleRate;
        else if (pHost->GetSampleRate(dRate))
            fEngineRate = (float)dRate;
    }
    m_HostPair.m_pSmpHost->SetSampleRate(fEngineRate);
    m_HostPair.m_pSmpHost->SetBlockSize(nBufferSize);
    const bool bHasNodes = m_pPlugInList->GetPlugInByID(CSmpEffect::ASIO_INPUT_ID) != nullptr &&
                           m_pPlugInList->GetPlugInByID(CSmpEffect::ASIO_OUTPUT_ID) != nullptr;
    if (bHasNodes && bKeepGraph)
        ResetAsioGraphData(pszName);
    else
        BuildAsioGraph(pszName);
    if (m_pAsioNotify != nullptr)
        m_pAsioNotify->OnDriverLoaded();
    return 1;
}

int SonaferDealEntry::UnloadAsioDriver()
{
    CSpecAsioHost* pHost = AsioHost();
    if (pHost == nullptr || !pHost->IsLoaded())
        return 0;
    if (!pHost->Close())
    {
        // A callback stuck in a plug-in keeps the driver loaded until the process ends.
        SetLastError(ERROR_BUSY);
        return 0;
    }
    ResetAsioGraphData(kNoDriverName);
    if (m_pAsioNotify != nullptr)
        m_pAsioNotify->OnDriverUnloaded();
    PostAsioMessage(m_hNotifyWnd);
    return 1;
}

void SonaferDealEntry::GetAsioChannels(long& lInputs, long& lOutputs)
{
    CSpecAsioHost* pHost = AsioHost();
    if (pHost == nullptr)
        return;
    lInputs = lOutputs = 0;
    if (pHost->IsLoaded() && !pHost->GetChannels(lInputs, lOutputs))
        lInputs = lOutputs = 0;
}

int SonaferDealEntry::GetBufferSize()
{
    CSpecAsioHost* pHost = AsioHost();
    long lMin = 0, lMax = 0, lPreferred = 0, lGranularity = 0;
    if (pHost == nullptr || !pHost->IsLoaded() || !pHost->GetDriverBufferSize(lMin, lMax, lPreferred, lGranularity))
        return 0;
    return (int)lPreferred;
}

bool SonaferDealEntry::GetCurrentDriverName(char* pszName)
{
    if (pszName == nullptr)
        return false;
    pszName[0] = 0;
    CSpecAsioHost* pHost = AsioHost();
    if (pHost == nullptr || !pHost->IsLoaded())
        return false;
    if (pHost->GetDriverList().GetDriverName(pHost->GetDriverList().GetCurrentIndex(), pszName) != 0)
    {
        pszName[0] = 0;
        return false;
    }
    return true;
}

bool SonaferDealEntry::GetCurrentDriverCLSID(GUID* pClsid)
{
    CSpecAsioHost* pHost = AsioHost();
    if (pClsid == nullptr || pHost == nullptr || !pHost->IsLoaded())
        return false;
    return pHost->GetDriverList().GetCurrentClsid(pClsid);
}

long SonaferDealEntry::GetDriverNames(char** ppszNames, long lMaxCount)
{
    CSpecAsioHost* pHost = AsioHost();
    return pHost != nullptr ? pHost->GetDriverList().GetDriverNames(ppszNames, lMaxCount) : 0;
}

bool SonaferDealEntry::GetCLSIDByName(const char* pszName, GUID* pClsid)
{
    CSpecAsioHost* pHost = AsioHost();
    if (pClsid != nullptr)
        memset(pClsid, 0, sizeof(GUID));
    return pHost != nullptr && pszName != nullptr && pHost->GetDriverList().GetClsidByName(pszName, pClsid);
}

int SonaferDealEntry::GetSampleRate()
{
    CSpecAsioHost* pHost = AsioHost();
    double dRate = 0.0;
    if (pHost == nullptr || !pHost->IsLoaded() || !pHost->GetSampleRate(dRate))
        return 0;
    return (int)dRate;
}

bool SonaferDealEntry::CanSampleRate(int nRate)
{
    CSpecAsioHost* pHost = AsioHost();
    return pHost != nullptr && pHost->IsLoaded() && pHost->CanSampleRate(nRate);
}

// The plug-ins run at the driver's rate: they get it suspended, with no block running and the
// driver stopped (drivers may refuse a new rate while they stream); streaming and processing
// then go on as they were. Refused (false, ERROR_BUSY) while a block cannot be waited for.
bool SonaferDealEntry::SetSampleRate(int nRate)
{
    CSpecAsioHost* pHost = AsioHost();
    if (pHost == nullptr || !pHost->IsLoaded())
        return false;
    const bool bStreaming = IsAsioStarted() != 0;
    bool bWasRunning = false;
    if (!StopForEdit(bWasRunning))
        return false;
    if (bStreaming)
        StopAsio();
    const bool bSet = pHost->SetSampleRate(nRate);
    double dRate = 0.0;
    if (pHost->GetSampleRate(dRate) && dRate > 0.0)
        m_HostPair.m_pSmpHost->SetSampleRate((float)dRate);
    if (bStreaming)
        StartAsio();
    if (bWasRunning)
        StartEffect(0);
    return bSet;
}

bool SonaferDealEntry::Strovane()
{
    CSpecAsioHost* pHost = AsioHost();
    return pHost != nullptr && pHost->IsLoaded() && pHost->ControlPanel();
}

// ---- streaming and processing ----------------------------------------------------------------

int SonaferDealEntry::IsAsioLoaded()
{
    CSpecAsioHost* pHost = AsioHost();
    return pHost != nullptr && pHost->IsLoaded() ? 1 : 0;
}

int SonaferDealEntry::IsAsioStarted()
{
    CSpecAsioHost* pHost = AsioHost();
    return pHost != nullptr && pHost->IsStarted() ? 1 : 0;
}

int SonaferDealEntry::IsEffectStop()
{
    return m_pWorkThread == nullptr || m_pWorkThread->IsEffectStop() ? 1 : 0;
}

// Streams whenever a driver is loaded and the host does not stream: the started flag alone
// could be stale after a closed driver or a stop the driver refused, and would then keep the
// engine silent for good.
void SonaferDealEntry::StartAsio()
{
    CSpecAsioHost* pHost = AsioHost();
    if (pHost == nullptr)
        return;
    if (pHost->IsLoaded() && !pHost->IsStarted() && pHost->Start())
    {
        m_pAsioManage->m_bStarted = 1;
        if (m_pAsioNotify != nullptr)
            m_pAsioNotify->OnAsioStarted();
    }
    PostAsioMessage(m_hNotifyWnd);
}

// A driver that refuses to stop goes on streaming into this host (the started flags stay). The
// busy flag belongs to the block in progress: it ends that block, not this call.
void SonaferDealEntry::StopAsio()
{
    if (m_pAsioNotify != nullptr)
        m_pAsioNotify->OnAsioStopping();
    CSpecAsioHost* pHost = AsioHost();
    if (pHost == nullptr)
        return;
    if (CAsioHost::GetCurrentHost() == pHost)
        pHost->Stop();
    if (!pHost->IsStarted())
        m_pAsioManage->m_bStarted = 0;
    PostAsioMessage(m_hNotifyWnd);
}

// Without streaming nothing is switched on, but the plan is made all the same: the graph may have
// changed, and streaming may start with processing on.
void SonaferDealEntry::StartEffect(int bRebuild)
{
    if (m_pWorkThread == nullptr)
        return;
    if (!IsAsioLoaded() || !IsAsioStarted())
    {
        m_HostPair.m_pSmpHost->PublishRunPlan(bRebuild);
        return;
    }
    m_pWorkThread->StartEffect(bRebuild);
    if (m_pAsioNotify != nullptr)
        m_pAsioNotify->OnEffectStarted();
}

int SonaferDealEntry::StopEffect()
{
    if (m_pWorkThread == nullptr)
        return 1;
    // Latched also without streaming: the plan published meanwhile stays off until StartEffect.
    if (!IsAsioLoaded() || !IsAsioStarted())
        return m_pWorkThread->WaitBlockDone();
    if (m_pAsioNotify != nullptr)
        m_pAsioNotify->OnEffectStopping();
    return m_pWorkThread->WaitBlockDone();
}

int SonaferDealEntry::WaitNoBlock()
{
    if (m_pWorkThread == nullptr || m_pWorkThread->WaitIdle())
        return 1;
    SetLastError(ERROR_BUSY);
    return 0;
}

int SonaferDealEntry::StopForEdit(bool& bWasRunning)
{
    bWasRunning = m_pWorkThread != nullptr && !IsEffectStop() && IsAsioLoaded() && IsAsioStarted();
    if (!bWasRunning)
        return WaitNoBlock();
    if (StopEffect())
        return 1;
    StartEffect(0);
    SetLastError(ERROR_BUSY);
    return 0;
}

int SonaferDealEntry::ResetASIO()
{
    CSpecAsioHost* pHost = AsioHost();
    if (pHost == nullptr || !pHost->IsLoaded())
        return 0;
    double dRate = 0.0;
    if (!pHost->GetSampleRate(dRate))
        dRate = 0.0;
    const bool bEffectStopped = IsEffectStop() != 0;
    const bool bStreaming = IsAsioStarted() != 0;
    // Reloaded by the name it was loaded with: the name the driver reports of itself need not
    // be its list name, and the list would not find it.
    char szName[DRIVER_NAME_SIZE];
    GetCurrentDriverName(szName);
    // The driver's buffers and the plug-ins' rate change below: not under a block in progress.
    if (bStreaming && m_pWorkThread != nullptr)
    {
        if (m_pAsioNotify != nullptr)
            m_pAsioNotify->OnEffectStopping();
        if (!m_pWorkThread->WaitBlockDone())
        {
            if (!bEffectStopped)
                StartEffect(0);
            SetLastError(ERROR_BUSY);
            return 0;
        }
    }
    else if (!WaitNoBlock())
        return 0;
    StopAsio();
    int nBufferSize = 0;
    int nResult = LoadAsioDriver(szName, nBufferSize, (float)dRate, 1);
    if (nResult)
    {
        if (bStreaming)
            StartAsio();
        if (!bEffectStopped)
            StartEffect(1);
        nResult = 1;
    }
    PostAsioMessage(m_hNotifyWnd);
    return nResult;
}

// ---- graph -----------------------------------------------------------------------------------

CSmpEffect* SonaferDealEntry::CreateAsioNode(int nID)
{
    try
    {
        CSmpEffect* pNode = new CSmpEffect(0);
        pNode->m_nPlugInID = nID;
        return pNode;
    }
    catch (...)
    {
        return nullptr;
    }
}

// A new ASIO node laid out with its 16 pins on the side that faces the graph.
CSmpEffect* SonaferDealEntry::MakeAsioNode(int nID)
{
    CSmpEffect* pNode = CreateAsioNode(nID);
    if (pNode == nullptr)
        return nullptr;
    const bool bInput = nID == CSmpEffect::ASIO_INPUT_ID;
    pNode->m_nPortKind = bInput ? 0 : 2;
    pNode->InitEffectUIAttr(bInput ? 0 : ASIO_NODE_PINS, bInput ? ASIO_NODE_PINS : 0, 1);
    return pNode;
}

CPoint SonaferDealEntry::GetPhyOrginPoint()
{
    int x = 0, y = 0;
    if (m_pAsioNotify != nullptr)
        m_pAsioNotify->GetViewOrigin(&x, &y);
    return CPoint(x, y);
}

// Driver channel names: the used inputs' first, then the used outputs'.
const char* SonaferDealEntry::ChannelName(bool bInput, int nChannel)
{
    CSpecAsioHost* pHost = AsioHost();
    const long lUsed = bInput ? pHost->m_lInputBuffers : pHost->m_lOutputBuffers;
    if (!pHost->IsLoaded() || nChannel < 0 || nChannel >= lUsed)
        return nullptr;
    return pHost->m_ChannelInfos[(bInput ? 0 : pHost->m_lInputBuffers) + nChannel].name;
}

void SonaferDealEntry::FillChannelNames(CSmpEffect* pNode, bool bInput, bool bPinNames)
{
    if (bInput)
        pNode->m_InAsioChaNameList.RemoveAll();
    else
        pNode->m_OutAsioChaNameList.RemoveAll();
    for (int j = 0; AsioHost() != nullptr && ChannelName(bInput, j) != nullptr; ++j)
    {
        const char* pszName = ChannelName(bInput, j);
        if (bInput)
            pNode->m_InAsioChaNameList.Add(InAsioChannelName(pszName));
        else
            pNode->m_OutAsioChaNameList.Add(OutAsioChannelName(pszName));
        // Channels beyond the node's 16 pins have a name but no pin to carry it.
        if (!bPinNames)
            continue;
        if (bInput && j < pNode->m_OutputPins.GetCount())
            SetPinName(pNode->m_OutputPins[j].szRegName, pszName);
        else if (!bInput && j < pNode->m_InputPins.GetCount())
            SetPinName(pNode->m_InputPins[j].szRegName, pszName);
    }
}

void SonaferDealEntry::SetPinName(char* pszPinName, const char* pszName)
{
    memset(pszPinName, 0, DRIVER_NAME_SIZE);
    strncpy(pszPinName, pszName, DRIVER_NAME_SIZE - 1);
}

CSmpEffect* SonaferDealEntry::FitAsioNode(int nID, const char* pszName, const RECT& frame, CPoint origin,
                                          bool& bNameChanged)
{
    const bool bInput = nID == CSmpEffect::ASIO_INPUT_ID;
    CSmpEffect* pNode = m_pPlugInList->GetPlugInByID(nID);
    const bool bCreated = pNode == nullptr;
    if (bCreated)
    {
        pNode = MakeAsioNode(nID);
        if (pNode == nullptr)
            return nullptr;
    }
    if (bInput)
        bNameChanged = strncmp(pszName, pNode->m_szName, sizeof(pNode->m_szName) - 1) != 0;
    long lInputs = 0, lOutputs = 0;
    GetAsioChannels(lInputs, lOutputs);
    if (bNameChanged && bInput)
        IdentityChannels(pNode->m_InLinkAsioList, lInputs);
    else if (bNameChanged)
        IdentityChannels(pNode->m_OutLinkAsioList, lOutputs);
    FillChannelNames(pNode, bInput, true);
    CopyName(pNode, pszName);
    if (bCreated)
    {
        PlaceNewAsioNode(pNode, bInput, frame, origin);
        m_pPlugInList->Add(pNode);
    }
    return pNode;
}

void SonaferDealEntry::BuildAsioGraph(char* pszName)
{
    if (m_pPlugInList == nullptr)
        return;
    const char* pszDriver = pszName != nullptr ? pszName : "";
    RECT frame = kDefaultFrame;
    if (m_hViewWnd != nullptr && IsWindow(m_hViewWnd))
        GetClientRect(m_hViewWnd, &frame);
    const CPoint origin = GetPhyOrginPoint();
    // A first load adds the nodes while the level bars may already draw (the driver they wait
    // for is there): the list grows under their lock.
    CAsioGraphHold hold(this);
    bool bNameChanged = false;
    m_pInputNode = FitAsioNode(CSmpEffect::ASIO_INPUT_ID, pszDriver, frame, origin, bNameChanged);
    m_pOutputNode = FitAsioNode(CSmpEffect::ASIO_OUTPUT_ID, pszDriver, frame, origin, bNameChanged);
}

void SonaferDealEntry::ResetAsioGraphData(const char* pszName)
{
    if (m_pPlugInList == nullptr)
        return;
    CSmpEffect* pInput = m_pPlugInList->GetPlugInByID(CSmpEffect::ASIO_INPUT_ID);
    CSmpEffect* pOutput = m_pPlugInList->GetPlugInByID(CSmpEffect::ASIO_OUTPUT_ID);
    if (pInput == nullptr || pOutput == nullptr)
        return;
    FillChannelNames(pInput, true, false);
    FillChannelNames(pOutput, false, false);
    const bool bDriverName = IsAsioLoaded() && pszName != nullptr && pszName[0] != 0;
    CopyName(pInput, bDriverName ? pszName : kNoDriverName);
    CopyName(pOutput, bDriverName ? pszName : kNoDriverName);
}

// Both nodes are made before either goes into the list, so a node that cannot be made leaves
// the list as it was; nodes already in the list are used as they are and never added twice.
int SonaferDealEntry::BuildGraphWithoutASIO(CSmpEffect** ppInput, CSmpEffect** ppOutput)
{
    if (ppInput == nullptr || ppOutput == nullptr)
        return 0;
    *ppInput = *ppOutput = nullptr;
    if (m_pPlugInList == nullptr)
        return 0;
    if (IsAsioLoaded())
    {
        char szName[DRIVER_NAME_SIZE];
        GetCurrentDriverName(szName);
        BuildAsioGraph(szName);
        if (m_pInputNode != nullptr && m_pOutputNode != nullptr)
        {
            *ppInput = m_pInputNode;
            *ppOutput = m_pOutputNode;
            return 1;
        }
    }
    CSmpEffect* pInput = m_pPlugInList->GetPlugInByID(CSmpEffect::ASIO_INPUT_ID);
    CSmpEffect* pOutput = m_pPlugInList->GetPlugInByID(CSmpEffect::ASIO_OUTPUT_ID);
    CSmpEffect* pNewInput = pInput == nullptr ? MakeAsioNode(CSmpEffect::ASIO_INPUT_ID) : nullptr;
    CSmpEffect* pNewOutput = pOutput == nullptr ? MakeAsioNode(CSmpEffect::ASIO_OUTPUT_ID) : nullptr;
    if ((pInput == nullptr && pNewInput == nullptr) || (pOutput == nullptr && pNewOutput == nullptr))
    {
        delete pNewInput;
        delete pNewOutput;
        return 0;
    }
    for (CSmpEffect* pNode : {pNewInput, pNewOutput})
    {
        if (pNode == nullptr)
            continue;
        if (pNode == pNewInput)
            IdentityChannels(pNode->m_InLinkAsioList, 0);
        else
            IdentityChannels(pNode->m_OutLinkAsioList, 0);
        m_pPlugInList->Add(pNode);
    }
    *ppInput = pInput != nullptr ? pInput : pNewInput;
    *ppOutput = pOutput != nullptr ? pOutput : pNewOutput;
    return 1;
}

void SonaferDealEntry::RemoveAllLines(CSmpEffect* pNode)
{
    if (pNode == nullptr || m_pPlugInList == nullptr)
        return;
    const CChannelList links(pNode->m_ChannelList);
    for (int i = 0; i < links.GetCount(); ++i)
    {
        const SChannelAttr& link = links[i];
        CSmpEffect* pPeer = m_pPlugInList->GetPlugInByID(link.m_nPeerID);
        if (pPeer != nullptr && pPeer != pNode)
            pPeer->m_ChannelList.RemoveByObj(
                SChannelAttr(1 - link.m_nDirection, link.m_nPeerPin, pNode->m_nPlugInID, link.m_nPin));
    }
    pNode->m_ChannelList.RemoveAll();
}

void SonaferDealEntry::AddOneLine(CSmpEffect* pSource, int nOutputPin, CSmpEffect* pTarget, int nInputPin)
{
    if (pSource == nullptr || pTarget == nullptr)
        return;
    const SChannelAttr out(1, nOutputPin, pTarget->m_nPlugInID, nInputPin);
    const SChannelAttr in(0, nInputPin, pSource->m_nPlugInID, nOutputPin);
    if (pSource->m_ChannelList.GetChannelIndex(out) < 0)
        pSource->m_ChannelList.Add(out);
    if (pTarget->m_ChannelList.GetChannelIndex(in) < 0)
        pTarget->m_ChannelList.Add(in);
}

// ---- plug-ins --------------------------------------------------------------------------------

CSmpEffect* SonaferDealEntry::LoadPlugin(const char* pszPath)
{
    CSmpVSTHost* pHost = m_HostPair.m_pSmpHost;
    if (pHost == nullptr)
        return nullptr;
    bool bWasRunning = false;
    if (!StopForEdit(bWasRunning))
        return nullptr;
    CSmpEffect* pNode = pHost->LoadPlugin(pszPath);
    if (bWasRunning)
        StartEffect(0);
    return pNode;
}

// Mode 0 (any unique id) is the check host's own test load too: while the plug-in's entry function
// runs, the check host answers it as the plug-in it loads. No host would know it otherwise, and a
// plug-in that asks for the host's version there and refuses a host answering 0 (the suite's own
// KX plug-in among them) could never be listed.
int SonaferDealEntry::LoadPluginUseInCheck(const char* pszPath, CEffect** ppEffect, int nMode)
{
    CVSTHost* pHost = m_HostPair.m_pCheckHost;
    if (pHost == nullptr || ppEffect == nullptr)
        return 0;
    return pHost->LoadPluginUseInCheck(pszPath, ppEffect, nMode);
}

void SonaferDealEntry::SetVstHostNotifyObj(IVSTHostNotify* pNotify)
{
    m_pVstHostNotify = pNotify;
    m_HostPair.m_pNotify = pNotify;
    if (m_HostPair.m_pSmpHost != nullptr)
        m_HostPair.m_pSmpHost->SetVstHostNotifyObj(pNotify);
}

void SonaferDealEntry::SetLinkDataCount(DspContext* pContext)
{
    if (m_HostPair.m_pSmpHost != nullptr)
        m_HostPair.m_pSmpHost->SetLinkDataCount(pContext);
}

// ---- windows and notify objects --------------------------------------------------------------

void SonaferDealEntry::OnSettingASIO(HWND hNotifyWnd)
{
    m_hNotifyWnd = hNotifyWnd;
    if (AsioHost() != nullptr)
        AsioHost()->SetNotifyWnd(hNotifyWnd);
}

void SonaferDealEntry::SetViewHWND(HWND hViewWnd) { m_hViewWnd = hViewWnd; }

void SonaferDealEntry::SetAsioNotifyObj(IAsioNotify* pNotify) { m_pAsioNotify = pNotify; }

HWND SonaferDealEntry::GetRackWnd() { return HandleOf(m_pRackWnd); }

// ---- the undo history's way to the engine ----------------------------------------------------

// Every view's history borrows the engine it was made with (engine 0 for the software graph, the
// KX engine for the hardware graph) and reaches it through these calls, which work on whichever
// facade the history names. Installed when the library loads, before any facade or history
// exists; the table lives as long as the library.
namespace
{
CSmpEffect* UndoLoadPlugin(SonaferDealEntry* pEngine, const char* pszPath) { return pEngine->LoadPlugin(pszPath); }
int UndoIsEffectStop(SonaferDealEntry* pEngine) { return pEngine->IsEffectStop(); }
int UndoStopEffect(SonaferDealEntry* pEngine) { return pEngine->StopEffect(); }
int UndoWaitIdle(SonaferDealEntry* pEngine) { return pEngine->m_pWorkThread ? pEngine->m_pWorkThread->WaitIdle() : 1; }
void UndoStartEffect(SonaferDealEntry* pEngine, int bRebuild) { pEngine->StartEffect(bRebuild); }
HWND UndoGetRackWnd(SonaferDealEntry* pEngine) { return pEngine->GetRackWnd(); }

const SUnRedoEngineCalls kUndoEngineCalls = {UndoLoadPlugin, UndoIsEffectStop, UndoStopEffect, UndoStartEffect,
                                             UndoGetRackWnd, UndoWaitIdle};

struct SUndoCallsInstaller
{
    SUndoCallsInstaller() { CUnRedo::SetEngineCalls(&kUndoEngineCalls); }
} s_UndoCallsInstaller;
}

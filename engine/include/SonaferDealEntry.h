#pragma once
// One effect engine, the object through which the programs drive it. Engine 0 (the VST engine)
// owns the ASIO host of the card's driver, the graph host that runs the software plug-ins per
// buffer, the audio work thread and the channel mark manager; any other index is a KX engine,
// a plug-in host without ASIO whose plug-ins run on the card. The facade loads and unloads the
// driver, starts and stops streaming and processing, builds the two ASIO nodes of the graph,
// loads plug-ins, and reports every change of state through IAsioNotify.
//
// Threads: every operation and every notify call runs on the caller's thread (the UI thread).
// The audio threads meet it only in the work thread's flags and the graph host's run plan: the
// plug-in list changes only while processing is stopped and no block runs (StopEffect answered
// 1 ... StartEffect). An operation that changes the graph or the plug-ins (LoadPlugin, ResetASIO,
// SetSampleRate, LoadAsioDriver) and cannot get a block to end within the work thread's wait is
// refused: it fails with GetLastError() == ERROR_BUSY and leaves the graph and the engine's
// state as they were (except a driver load that a block outlasts after the old driver closed:
// no driver is loaded then).
// Every wait for a block stuck in a plug-in is bounded: in direct processing it keeps the driver's
// callback in flight; StopAsio stops the driver and returns after the host's wait for that
// callback, and UnloadAsioDriver and the destructor then leave the driver, the host and whatever
// the block reads to the process end (UnloadAsioDriver answers 0 with ERROR_BUSY) rather than
// free them under it. A driver's stop may itself wait for the block: callers look at
// StopEffect's answer and stop nothing more after a 0, and the destructor neither stops the
// driver nor frees anything while a block outlasts the work thread's wait.
// After each change of the ASIO state the notification window gets WM_COMMAND
// CSpecAsioHost::ID_ASIO_MESSAGE (30005).
// Ownership: the creator deletes the facade; the facade creates and deletes its hosts, the ASIO
// manager with its host, the work thread and the channel mark manager. The windows, the notify
// objects and the DspContext are borrowed.
#include <QxMfc.h>
#include "SonaferExport.h"
#include "IAsioNotify.h"
#include "IVSTHostNotify.h"
#include "AsioManage.h"
#include "HostPair.h"

class CASIOChnnManager;
class CSpecAsioHost;
class CEffect;
class CPlugInList;
class CSmpEffect;
class CWorkThread;
class CWnd;
struct DspContext;

class SONAFER_API SonaferDealEntry
{
public:
    enum { ASIO_NODE_PINS = 16, DRIVER_NAME_SIZE = 32 };

    SonaferDealEntry(CWnd* pRackWnd, int nIndex);
    virtual ~SonaferDealEntry();
    SonaferDealEntry(const SonaferDealEntry&) = delete;
    SonaferDealEntry& operator=(const SonaferDealEntry&) = delete;

    // Sample rate 0 keeps the driver's; keep-graph 1 keeps existing ASIO nodes, refreshing names.
    int LoadAsioDriver(char* pszName, float fSampleRate, int bKeepGraph);
    void BuildAsioGraph(char* pszName);
    int BuildGraphWithoutASIO(CSmpEffect** ppInput, CSmpEffect** ppOutput);
    void GetAsioChannels(long& lInputs, long& lOutputs);
    int GetBufferSize();
    // pszName holds 32 bytes.
    bool GetCurrentDriverName(char* pszName);
    bool GetCurrentDriverCLSID(GUID* pClsid);
    long GetDriverNames(char** ppszNames, long lMaxCount);
    bool GetCLSIDByName(const char* pszName, GUID* pClsid);
    int GetSampleRate();
    bool CanSampleRate(int nRate);
    bool SetSampleRate(int nRate);
    // Opens the driver's own control panel.
    bool Strovane();
    void SetVstHostNotifyObj(IVSTHostNotify* pNotify);
    void SetLinkDataCount(DspContext* pContext);
    CSmpEffect* LoadPlugin(const char* pszPath);
    int LoadPluginUseInCheck(const char* pszPath, CEffect** ppEffect, int nMode);
    int UnloadAsioDriver();
    void StartAsio();
    void StopAsio();
    void StartEffect(int bRebuild);
    // 1 when no block runs any more (the graph may change), 0 when one still runs after the wait.
    int StopEffect();
    int ResetASIO();
    int IsAsioLoaded();
    int IsAsioStarted();
    int IsEffectStop();
    void RemoveAllLines(CSmpEffect* pNode);
    void AddOneLine(CSmpEffect* pSource, int nOutputPin, CSmpEffect* pTarget, int nInputPin);
    void OnSettingASIO(HWND hNotifyWnd);
    void SetViewHWND(HWND hViewWnd);
    void SetAsioNotifyObj(IAsioNotify* pNotify);
    HWND GetRackWnd();

    // Held around the facade's own changes of the plug-in list (the ASIO nodes a driver load
    // makes), when set: the level-bar drawer of the engine's graph installs them, so that no
    // drawing pass reads the list while it grows. HoldGraph answers what LetGraphGo gets back
    // (null: nothing held). UI thread.
    typedef void* (*PFN_HOLD_GRAPH)(const SonaferDealEntry* pEngine);
    typedef void (*PFN_LET_GRAPH_GO)(void* pHeld);
    static PFN_HOLD_GRAPH s_pfnHoldGraph;
    static PFN_LET_GRAPH_GO s_pfnLetGraphGo;

    CWnd* m_pRackWnd;
    HWND m_hViewWnd;
    HWND m_hNotifyWnd;
    CSmpEffect* m_pInputNode;
    CSmpEffect* m_pOutputNode;
    CWorkThread* m_pWorkThread;
    IAsioNotify* m_pAsioNotify;
    IVSTHostNotify* m_pVstHostNotify;
    CAsioManage* m_pAsioManage;
    SHostPair m_HostPair;
    CPlugInList* m_pPlugInList;
    CASIOChnnManager* m_pChnnManager;

protected:
    // A new, empty ASIO node (ID 20000 or 20001 already given), or null when it cannot be made.
    virtual CSmpEffect* CreateAsioNode(int nID);

private:
    int LoadAsioDriver(char* pszName, int& nBufferSize, float fSampleRate, int bKeepGraph);
    void ResetAsioGraphData(const char* pszName);
    CPoint GetPhyOrginPoint();
    void SetAsioWorkThread(CWorkThread* pWorkThread);
    // Cuts the driver's callbacks off and ends the work thread: false when a block still runs
    // in a plug-in, on either thread, and what it reads must stay.
    bool EndAudio();

    CSpecAsioHost* AsioHost() const;
    // Before the graph or the plug-ins change: processing stopped (bWasRunning: it ran) and no
    // block in progress, 1; or 0 (ERROR_BUSY) with processing running again as it was.
    int StopForEdit(bool& bWasRunning);
    // 1 when no block is in progress (or none can be), else 0 with ERROR_BUSY.
    int WaitNoBlock();
    CSmpEffect* MakeAsioNode(int nID);
    // Finds or makes (and places) one ASIO node and fits it to the driver; the input node
    // decides whether the driver name changed, the output node follows that decision.
    CSmpEffect* FitAsioNode(int nID, const char* pszName, const RECT& frame, CPoint origin, bool& bNameChanged);
    const char* ChannelName(bool bInput, int nChannel);
    void FillChannelNames(CSmpEffect* pNode, bool bInput, bool bPinNames);
    static void SetPinName(char* pszPinName, const char* pszName);
};

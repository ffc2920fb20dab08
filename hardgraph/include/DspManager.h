#pragma once
// The DSP manager: the hardware graph's DspContext together with the operations through which
// every edit that changes the DSP program (link, unlink, mute, bypass, disconnect, parameter
// change, undo, project load, card change) relinks the context through the compiler adapter
// and hands the result to the device link's real-time sender.
//
// The library holds one instance, g_DspManager, for the whole process.
// Threads: UI thread only. The context changes only there; the device link's sending thread
// never reads it (the sender's timer copies the lists on the UI thread, and only while
// m_bCompileDone is 1). A relink keeps m_bCompileDone at 0 from its start to its end, also
// while a compiler message box or a notice to the view lets the UI thread's timers run, so no
// half-built program is ever copied. Such a box has no owner (it disables the rack's main window);
// while it is up, the plug-in window whose command runs the relink is disabled too.
// Ownership: owns the compiler adapter (created by ResetLinker, deleted by ResetLinker or the
// destructor); borrows the plug-in list, the device manager and its real-time sender.
#include <DspContext.h>
#include <ICompilerAdapter.h>
#include "BrennetExport.h"

class CDeviceManager;
class CPlugInList;
class CSmPluginList;
class CSmpEffect;

class BRENNET_API CDspManager : public DspContext
{
public:
    // The context's defaults (I/O rows, routing 0xFF, usage zero), no adapter, type 0.
    CDspManager();
    ~CDspManager();

    // Borrows the graph and the device manager's real-time sender and notification window.
    void Init(CPlugInList* pList, CDeviceManager* pManager);

    // Link operations of the compiler adapter; 0 without an adapter.
    int CanConnect(CSmpEffect* pEffect, int bConnect);
    int Mute(CSmpEffect* pEffect, int bMute);
    int SidePass(CSmpEffect* pEffect, int bBypass);
    // 0 refused (the caller removes both link ends again), 1 accepted and the changes are sent,
    // 2 accepted and everything is sent, 3 accepted with nothing to send.
    int AddConnectLine(CSmpEffect* pSource, int nOutPin, CSmpEffect* pTarget, int nInPin);
    int DeleteConnectLine(CSmpEffect* pSource, int nOutPin, CSmpEffect* pTarget, int nInPin);
    int DeletePluginConnectLinks(CSmpEffect* pEffect);

    // Recompiles and, when that succeeded and the order holds an effect, sends the program
    // (everything when bFull).
    void UpdateEx(bool bFull, bool bSecond);
    // After links or effects were removed: recompiles and sends as UpdateEx does, and when the
    // order became empty sends the whole program all the same, so that the card stops running
    // what the graph no longer has.
    void UpdateAfterRemoval(bool bFull, bool bSecond);
    // Hands the program as it stands to the sender (the changed entries only), when the order
    // holds an effect: after an unlink that no add will send.
    void SendChanges() { SendProgram(0); }
    CSmPluginList* GetOrderList();
    DspContext* GetDspData() { return this; }

    // Creates the adapter at the first call and initialises it for the type; a type without a
    // compiler leaves no program in the context.
    void ResetLinker(_DspType type);

private:
    class CRelinkScope;

    // Relinks with the compile-finished flag held at 0; false without an adapter or when the
    // compile failed.
    bool Recompile(bool bFull, bool bSecond);
    int LinkOperation(int nKind, CSmpEffect* pA, int nPinA, CSmpEffect* pB, int nPinB);
    void SendProgram(int bAll);
    void ForgetProgram();
    static int RelinkMessageBox(HWND hOwner, const wchar_t* pszText, const wchar_t* pszCaption, UINT nFlags);
};

static_assert(sizeof(CDspManager) == sizeof(DspContext), "the DSP manager is exactly its context");

// The hardware graph's one DSP manager, constructed before anything else of the library.
extern BRENNET_API CDspManager g_DspManager;

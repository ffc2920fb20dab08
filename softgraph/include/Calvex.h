#pragma once
// Front door of the software-effect graph editor library and its facade, CCalvex, through which
// the rack's VST view drives the graph of engine 0: the graph editors' shared facade (canvas,
// object list, input routing, tools, menus; GraphFacade.h) with the software graph's own link and
// box classes, edit state, commands, state rules, deletion, paste and the level-bar drawer's
// thread. Every removal of effects or links
// runs with the engine's processing stopped (StopEffect ... StartEffect(1)). The two ASIO nodes
// (IDs 20000 and 20001) stay in the graph: they are never counted, copied or deleted.
//
// Ownership: the view owns the facade; the facade owns the canvas, the object list, the level-bar
// drawer and the clipboard; the engine, its graph, the transform, the scroll helper and the undo
// history are borrowed. UI thread only, except the level-bar drawer's own thread.
#include <TesselLib.h>
#include <Sonafer.h>
#include <TestHook.h>
#include <vector>
#include "CalvexExport.h"
#include "GraphFacade.h"
#include "LineUtils.h"
#include "DrawPlugIn.h"
#include "DrawLinkLine.h"
#include "DrawSoftObjList.h"
#include "DealPlugInGraph.h"
#include "DealSpectrumGraph.h"

class CMenu;
class CCmdUI;

// Commands of the software graph (WM_COMMAND ids of the menus, the view and the rack).
enum
{
    ID_CALVEX_COPY = 2038,
    ID_CALVEX_PASTE = 2039,
    ID_CALVEX_DELETE = 22779,
    ID_CALVEX_NO_SIDE_ROAD = 22783,
    ID_CALVEX_MIN_SELECT = 22787,
    ID_CALVEX_MAX_SELECT = 22788,
    ID_CALVEX_RENAME = 22790,
    ID_CALVEX_UNDO = 22798,
    ID_CALVEX_REDO = 22799,
    ID_CALVEX_SIDE_ROAD = 22801,
    ID_CALVEX_MUTE = 22804,
    ID_CALVEX_SELECT_ALL = 22812,
    ID_CALVEX_DISCONNECT = 22815,
    ID_CALVEX_EDITOR_WINDOW = 22817,
    ID_CALVEX_RECONNECT = 22820,
    ID_CALVEX_RESPEAK = 22821,
    ID_CALVEX_EDIT_NOTE = 22822,
    ID_CALVEX_DELETE_NOTE = 22823,
    ID_CALVEX_VIEW_UNDO = 60001,
    ID_CALVEX_VIEW_REDO = 60002,
    ID_CALVEX_WINDOW_REFRESH = 43215,
    // Handled by the view: the canvas menu entries that switch the card's microphone type.
    ID_CALVEX_MIC_TYPE_3 = 43483,
    ID_CALVEX_MIC_TYPE_1 = 43484,
};

// Messages to the VST view.
enum
{
    WM_GET_MIC_TYPE = WM_USER + 6,           // 1030: answers the card's microphone type
    WM_SHOW_ASIO_IO_DIALOG = WM_USER + 9,    // 1033: wParam the ASIO node's ID
};

class CALVEX_API CCalvex : public CGraphFacade
{
public:
    // Opens the skinned plug-in window of an effect (owner window, undo history); set by whoever
    // provides the plug-in windows.
    static CTestHook<PFN_OPEN_WINDOW> s_pfnOpenWindow;
    // Shows a context menu at a screen point and answers the command chosen (0 for none).
    static CTestHook<PFN_TRACK_MENU> s_pfnTrackMenu;
    // The plain system message box (not the skinned one) for "this plug-in has no editor".
    typedef int(WINAPI* PFN_MESSAGE_BOX)(HWND hOwner, LPCWSTR pszText, LPCWSTR pszCaption, UINT nFlags);
    static CTestHook<PFN_MESSAGE_BOX> s_pfnMessageBox;
    // Says that a graph change was refused because processing could not be halted in time.
    static void TellEngineBusy(HWND hOwner);

    CCalvex();
    ~CCalvex() override;

    void Init(SonaferDealEntry* pDealEntry, CPlugInList* pPlugInList, CTransform* pTransform, CWnd* pView,
              int* pMultiLineSetting, CUnRedo* pUnRedo, CScrollHelper* pScrollHelper);
    void Paint(HDC hDC);
    void PaintMulti(HDC) {}
    void PaintSingle(HDC) {}

    // The level-bar drawer's thread.
    void StartSpectrum();
    void StopSpectrum();
    void OnClose();
    void CloseSpectrum();

    // Placing effects.
    void DragAndPaintSoftPlugIn(const wchar_t* pszPath, const wchar_t* pszName);

    // Command states that answer what they set.
    int OnUpdateEditMove(CCmdUI* pCmdUI);
    int OnUpdateMmMouseArrow(CCmdUI* pCmdUI);
    int OnUpdateAutoAlign(CCmdUI*) { return 1; }
    int OnUpdateMaxAll(CCmdUI* pCmdUI) { return UpdateFold(pCmdUI, true); }
    int OnUpdateMinAll(CCmdUI* pCmdUI) { return UpdateFold(pCmdUI, false); }
    // Text notes selected, or plug-ins or links: the ASIO nodes alone cannot be deleted.
    int OnUpdateEditDelete(CCmdUI* pCmdUI);

    // Commands and menus.
    void OnEditDelete() override;
    int SetDisConnectState(int bDisconnect) override;
    int SetSideRoadState(int bBypass) override;
    int SetMuteState(int bMute) override;
    void DealPlugDisconnectUnRedoData();
    void OnEditUndo() {}
    void OnEditRedo() {}

    CDealSpectrumGraph m_Spectrum;

protected:
    CGraphLinkLayer* NewLinkLine() override;
    CGraphEditState* NewEditState() override;
    // Loads with the level bars kept out (the load halts processing on its own).
    CSmpEffect* LoadEffect(const char* pszPath) override;
    // Links change while no block runs and the level bars are kept out.
    std::unique_ptr<CLinkEdit> OpenLinkEdit() override;
    // A graph change refused because the engine did not stop in time.
    void TellLinksBusy() override;
    // No program to keep in step: a disconnect takes every selected plug-in's links.
    bool DisconnectTakesAllLinks() const override { return true; }
    bool RefreshesWindowsAfterEveryStateCommand() const override { return true; }
    void TellNoEditor() override;
    void RefreshWindow(HWND hWnd) override;
    // The view answers with the card's microphone type; the entry switches it.
    void AppendCanvasEntries(CMenu& menu) override;
};

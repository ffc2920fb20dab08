#pragma once
// Front door of the hardware-effect graph editor library and its facade, CBrennet, through which
// the rack's KX view drives the hardware graph: the graph editors' shared facade (canvas, object
// list, input routing, tools, menus; GraphFacade.h) with the hardware graph's own link and box
// classes, edit state, commands and state rules; it paints the canvas with the DSP resource line
// and relinks the library's one DSP context (g_DspManager) after every change and when the plug-in
// host reports a parameter.
//
// Ownership: the view owns the facade; the facade owns the canvas, the object list, the overlay
// and the clipboard; the engine, its graph, the transform, the scroll helper, the undo history and
// the device manager are borrowed. UI thread only; the two host callbacks are process-wide and
// hand a report from another thread to the UI thread.
#include <TesselLib.h>
#include <Sonafer.h>
#include <TestHook.h>
#include <vector>
#include "BrennetExport.h"
#include "DspManager.h"
#include "GraphFacade.h"
#include "LineUtils.h"
#include "HardMessageBox.h"
#include "ResCountOverlay.h"
#include "PluginState.h"
#include "DrawHardPlugIn.h"
#include "DrawHardLinkLine.h"
#include "DrawHardObjList.h"
#include "DealHardPlugInGraph.h"

class CDeviceManager;
class CMenu;
class CCmdUI;

// Commands of the hardware graph (WM_COMMAND ids of the menus, the view and the rack).
enum
{
    ID_BRENNET_COPY = 2038,
    ID_BRENNET_PASTE = 2039,
    ID_BRENNET_DELETE = 32781,
    ID_BRENNET_NO_SIDE_ROAD = 32803,
    ID_BRENNET_MUTE = 32804,
    ID_BRENNET_SELECT_ALL = 32807,
    ID_BRENNET_DISCONNECT = 32808,
    ID_BRENNET_SIDE_ROAD = 32809,
    ID_BRENNET_RECONNECT = 32810,
    ID_BRENNET_RESPEAK = 32811,
    ID_BRENNET_MIN_SELECT = 32812,
    ID_BRENNET_MAX_SELECT = 32813,
    ID_BRENNET_RENAME = 32814,
    ID_BRENNET_EDIT_NOTE = 32815,
    ID_BRENNET_DELETE_NOTE = 32816,
    ID_BRENNET_EDITOR_WINDOW = 32817,
    ID_BRENNET_DISCONNECT_DEVICE = 43004,
    ID_BRENNET_UNDO = 43005,
    ID_BRENNET_REDO = 43006,
    ID_VIEW_UNDO = 60001,
    ID_VIEW_REDO = 60002,
    ID_PLUGIN_WINDOW_REFRESH = 43215,
};

class BRENNET_API CBrennet : public CGraphFacade
{
public:
    // Opens the plug-in window of an effect (owner window, undo history); by default the KX
    // plug-in window, replaced by whoever provides other plug-in windows.
    static CTestHook<PFN_OPEN_WINDOW> s_pfnOpenWindow;
    // Shows a context menu at a screen point and answers the command chosen (0 for none); the
    // menu's own tracking unless a host puts another in place (a test reads the menu instead).
    static CTestHook<PFN_TRACK_MENU> s_pfnTrackMenu;

    CBrennet();
    ~CBrennet() override;

    void Init(SonaferDealEntry* pDealEntry, CPlugInList* pPlugInList, CTransform* pTransform, CWnd* pView,
              int* pMultiLineSetting, CUnRedo* pUnRedo, CScrollHelper* pScrollHelper, CDeviceManager* pDeviceManager);
    void Paint(HDC hDC);
    void PaintMulti(HDC) {}
    void PaintSingle(HDC) {}

    // Placing effects.
    void DragAndPaintHardPlugIn(const wchar_t* pszPath, const wchar_t* pszName);

    // Command states that set a check or an enable state only.
    void OnUpdateEditMove(CCmdUI* pCmdUI);
    void OnUpdateMmMouseArrow(CCmdUI* pCmdUI);
    int OnUpdateAutoAlign(CCmdUI*) { return 0; }
    void OnUpdateMaxAll(CCmdUI* pCmdUI);
    void OnUpdateMinAll(CCmdUI* pCmdUI);
    int OnUpdateEditDelete(CCmdUI* pCmdUI);

    // Commands and menus. The KX view hands every command here first and then takes it itself;
    // what the graph does not know passes unnoticed.
    void OnCommand(UINT wParam, long lParam);
    void OnEditDelete() override;
    int SetDisConnectState(int bDisconnect) override;
    int SetSideRoadState(int bBypass) override;
    int SetMuteState(int bMute) override;
    // The undo step of a disconnect (1) or an allow-connection (0) that a caller made itself on
    // the selected effects' flags, recorded as the disconnect command records its own: for a
    // disconnect first the links of those effects (so call it before the links are removed),
    // then each selected effect whose disconnect flag now is the one given, from the other
    // value. Records only: relinking is the caller's.
    void DealPlugStateUnRedoData(int bDisconnect);
    // Where a pin of an unfolded box of the standard width at boxPos is linked: its left edge
    // for an input, its right edge for an output.
    CPoint GetSelChannelPoint(int bOutputSide, int nPin, CPoint boxPos);

    // Host callbacks and relinking.
    static int OnSetParamNotify(CSmpEffect* pEffect, int nIndex, float fValue);
    static int OnGetRealRegValue(CSmpEffect* pEffect, int nKind, int nRegister);
    void UpdateEx(bool bFull, bool bSecond);
    void UpdateBuildLink();
    void OnEditUndo(int bFull);
    void OnEditRedo(int bFull);
    void OnResetLinker();
    // After the graph was emptied (New): the card takes the emptied program, as after a deletion.
    void SendEmptiedProgram();
    DspContext* GetDspData();

    CDeviceManager* m_pDeviceManager;
    CResCountOverlay m_Overlay;

protected:
    CGraphLinkLayer* NewLinkLine() override;
    CGraphEditState* NewEditState() override;
    bool IsRenameRefused(const CSmpEffect& effect) const override;
    bool IsRenameGreyed(const CSmpEffect& effect) const override;
    // The device disconnect.
    int OnEditorCommand(UINT nID) override;
    // A second output effect of the card is refused.
    bool IsLoadRefused(const CString& strPath) override;
    // The resource message, when the effect has one, and the keyboard focus back to the view.
    void AfterLoad(CSmpEffect& effect) override;
    void TellNoEditor() override;
    void RefreshWindow(HWND hWnd) override;
    // The DSP program is relinked and sent after a state change and after a paste that brought a
    // source and a sink.
    void AfterStateChange() override;
    void AfterSourceAndSinkPasted() override;
};

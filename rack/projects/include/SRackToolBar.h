#pragma once
// The main window's toolbar controls that the effect views switch after each command
// (CViewEx::UpdateToolBar): the main window owns the controls and fills this record; a view only
// enables, disables and switches them. Any member may be null (a toolbar without that control).
class CUIButton;
class CUIControl;

struct SRackToolBar
{
    CUIControl* pUndo = nullptr;
    CUIControl* pRedo = nullptr;
    CUIControl* pDelete = nullptr;
    CUIControl* pSideRoad = nullptr;      // bypass
    CUIControl* pNoSideRoad = nullptr;    // end bypass
    CUIControl* pDisconnect = nullptr;
    CUIControl* pReconnect = nullptr;
    CUIControl* pMute = nullptr;
    CUIControl* pRespeak = nullptr;       // unmute
    CUIControl* pMinSelect = nullptr;     // collapse the selected boxes
    CUIControl* pMaxSelect = nullptr;     // expand the selected boxes
    CUIControl* pPluginOnLeft = nullptr;
    CUIControl* pPluginOnTop = nullptr;
    CUIControl* pLevelEq = nullptr;       // equal horizontal spacing
    CUIControl* pVerEq = nullptr;         // equal vertical spacing
    CUIButton* pGrid = nullptr;           // two states: grid off, on
    CUIControl* pGridDependent = nullptr; // usable only with the grid on
    CUIButton* pHandTool = nullptr;       // two states: arrow, hand
    CUIControl* pLast = nullptr;          // the KX view's own control
};

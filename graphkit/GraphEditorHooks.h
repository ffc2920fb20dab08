#pragma once
// What a graph editor does its own way, in one place: its link and box classes, the effects it
// refuses, how it loads one, the bracket that keeps its engine out while links change, its state
// rules and deletion, what it tells the user, and what follows a change (the hardware graph
// relinks its DSP). The facade's parts (input, commands, menus, clipboard, layout) ask the editor
// only through this interface. UI thread only.
#include <TesselLib.h>
#include <Sonafer.h>
#include "GraphKitExport.h"
#include <memory>

class CMenu;
class CGraphLinkLayer;
class CGraphEditState;

class GRAPHKIT_API IGraphEditorHooks
{
public:
    // A change of the graph's links; CanEdit is false when the engine cannot be kept out now and
    // the links must stay as they are. The scope ends the bracket.
    class GRAPHKIT_API CLinkEdit
    {
    public:
        virtual ~CLinkEdit() {}
        virtual bool CanEdit() const { return true; }
    };

    virtual ~IGraphEditorHooks() {}

    // The editor's own classes.
    virtual CGraphLinkLayer* NewLinkLine() = 0;
    virtual CGraphEditState* NewEditState() = 0;

    // The state rules and deletion of the selection; each answers what it changed.
    virtual void OnEditDelete() = 0;
    virtual int SetDisConnectState(int bDisconnect) = 0;
    virtual int SetSideRoadState(int bBypass) = 0;
    virtual int SetMuteState(int bMute) = 0;

    // Effects whose display name the effect itself decides are not renamed.
    virtual bool IsRenameRefused(const CSmpEffect&) const { return false; }
    // The menu's rename entry is greyed for the effect.
    virtual bool IsRenameGreyed(const CSmpEffect&) const { return false; }
    // Entries of the canvas menu before undo, redo, select all and paste.
    virtual void AppendCanvasEntries(CMenu&) {}
    // A command only this editor has: 1 when handled.
    virtual int OnEditorCommand(UINT) { return 0; }

    // An effect of this library path that the graph does not take (load and paste).
    virtual bool IsLoadRefused(const CString&) { return false; }
    // Loads the effect into the engine; null when it fails.
    virtual CSmpEffect* LoadEffect(const char* pszPath) = 0;
    // What follows placing an effect that LoadPlugin loaded.
    virtual void AfterLoad(CSmpEffect&) {}
    // After a paste that brought both a source and a sink.
    virtual void AfterSourceAndSinkPasted() {}
    // What follows a state change that changed something.
    virtual void AfterStateChange() {}
    // A disconnect takes the links of every selected plug-in, whatever it changed; else only those
    // of the effects it disconnected (a graph whose program must stay in step with its links).
    virtual bool DisconnectTakesAllLinks() const { return false; }
    // The plug-in windows show the states anew after every state command, also one that changed
    // nothing; else only after a change.
    virtual bool RefreshesWindowsAfterEveryStateCommand() const { return false; }

    // The bracket around a change of the graph's links.
    virtual std::unique_ptr<CLinkEdit> OpenLinkEdit() { return std::unique_ptr<CLinkEdit>(new CLinkEdit); }
    // The user is told that the links could not change now.
    virtual void TellLinksBusy() {}
    // The user is told that the plug-in has no editor.
    virtual void TellNoEditor() = 0;
    // Shows the states anew in the effect's open plug-in window.
    virtual void RefreshWindow(HWND hWnd) = 0;
};

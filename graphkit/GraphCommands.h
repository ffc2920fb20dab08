#pragma once
// The facade's commands: the dispatch of an editor's command numbers, the commands on text notes,
// undo and redo sent to the view, the editor-window entry, the state commands with their undo
// records, disconnecting with the links taken away, renaming and the selection commands. Owned by
// the facade; UI thread only.
#include <TesselLib.h>
#include <Sonafer.h>
#include <vector>

class CGraphFacade;
class IGraphEditorHooks;

class CGraphCommands
{
public:
    CGraphCommands(CGraphFacade& facade, IGraphEditorHooks& hooks);
    CGraphCommands(const CGraphCommands&) = delete;
    CGraphCommands& operator=(const CGraphCommands&) = delete;

    // 1 when the command is the editor's, 0 for the view to handle.
    int OnCommand(UINT wParam);

    void SendViewCommand(UINT nID);
    void EditNoteAtRButton();
    void DeleteSelectedNotes();
    void OpenLastSelectedWindow();

    void OnEditSelectAll();
    void OnEditCancelSelect();

    // Repaints after a state command and, after a change, the plug-in windows.
    void AfterStateCommand(int nResult);
    void OnEditDisconnect();
    void DeleteSelectListSChannel();
    void RecordStates(SOBJ_DATA& lines, SOBJ_DATA& updates, OP_TYPE op);
    void RemoveSelectedLinks(const std::vector<int>* pOnly);
    static void DeleteLinkSChannel(CSmpEffect& effect, int nID);

    CSmpEffect* EffectToRename() const;
    void ModifyVstName();

private:
    CGraphFacade& m_Facade;
    IGraphEditorHooks& m_Hooks;
};

#pragma once
// The undo history of one graph view. The editors describe every change as an edit record and
// hand it to Add; Undo and Redo apply a step backwards or forwards to the plug-in list, the
// nodes' links and the view's text notes, and tell the caller how much of the graph to rebuild:
// 2 rebuild fully, 1 links or parameters changed, -1 only positions moved, 0 nothing.
//
// Threads: UI thread only; no lock. A step that changes what the audio path processes (nodes,
// links, flags, parameters) runs with the engine's effect processing stopped: the history stops
// it itself when it runs and restarts it with a rebuild of the processing order afterwards.
// Ownership: owns its steps, their edits and the edits' records; borrows the plug-in list, the
// engine, the text notes and the processing order.
#include <QxMfc.h>
#include "SonaferExport.h"
#include "OP_TYPE.h"
#include "AllDoObjList.h"

class CPlugInList;
class CSmPluginList;
class CSmpEffect;
class CTextObjList;
class SonaferDealEntry;
struct SOBJ_DATA;
struct SLINE;
struct SPlugin;
class CLineList;

// How the history reaches the engine facade that it was made with. The facade's source installs
// its calls when the library loads, so every history has them; without calls nothing can be
// loaded again (re-creations are skipped) and processing is never stopped.
struct SUnRedoEngineCalls
{
    CSmpEffect* (*pfnLoadPlugin)(SonaferDealEntry* pEngine, const char* pszPath);
    int (*pfnIsEffectStop)(SonaferDealEntry* pEngine);
    // 1 when no block runs any more, 0 when one still runs after the wait.
    int (*pfnStopEffect)(SonaferDealEntry* pEngine);
    void (*pfnStartEffect)(SonaferDealEntry* pEngine, int bRebuild);
    HWND (*pfnGetRackWnd)(SonaferDealEntry* pEngine);
    // With processing already stopped: 1 when no block is in progress (or none can be).
    int (*pfnWaitIdle)(SonaferDealEntry* pEngine);
};

class SONAFER_API CUnRedo
{
public:
    enum
    {
        RESULT_FULL = 2,
        RESULT_CHANGED = 1,
        RESULT_MOVED = -1,
        RESULT_NONE = 0,
        RESULT_REFUSED = -2,     // a block still ran: the step was not applied and stays next
        PASTE_TABLE_SIZE = 300,
    };

    // pOrder: the hardware graph's processing order; null for the software graph.
    CUnRedo(CPlugInList* pGraph, SonaferDealEntry* pEngine, CTextObjList* pNotes, CSmPluginList* pOrder);
    ~CUnRedo();
    CUnRedo(const CUnRedo&) = delete;
    CUnRedo& operator=(const CUnRedo&) = delete;

    // Null removes the calls. The table is borrowed and must outlive every history. Whoever puts
    // other calls in place (a test's stand-in engine) restores the ones it found.
    static void SetEngineCalls(const SUnRedoEngineCalls* pCalls);
    static const SUnRedoEngineCalls* GetEngineCalls();

    // Records a deep copy; the caller keeps and frees its own record. Nothing while disabled.
    void Add(SOBJ_DATA* pData, OP_TYPE op);
    int Undo();
    int Redo();
    int UndoEnable();
    int RedoEnable();
    int IsUndoNeedStopEff();
    int IsRedoNeedStopEff();
    void ClearAll();
    // Records added between SetSameDo(1) and SetSameDo(0) form one step.
    void SetSameDo(int bOn);
    int GetSameDo() const { return m_bSameDo; }
    void SetEnable(int bOn) { m_bEnable = bOn; }
    int GetEnable() const { return m_bEnable; }
    // The window that hears of changes of the history's state (the engine's rack window).
    HWND GetWnd() const { return m_hWnd; }

protected:
    // What applying a step did, gathered edit by edit.
    struct SStepFlags
    {
        bool bFull = false;
        bool bChanged = false;
        bool bMoved = false;
        bool bPluginRemoved = false;
        bool bLinesRemoved = false;
        bool bReconnected = false;
        bool bRecreated = false;
    };

    int UndoOneDo(COneDoObjList* pStep);
    int RedoOneDo(COneDoObjList* pStep);
    int IsUndoOneDoNeedStopEff(COneDoObjList* pStep);
    int IsRedoOneDoNeedStopEff(COneDoObjList* pStep);
    void DeleteOneDoOjb(COneDoObjList* pStep);
    void TextAdd(SOBJ_DATA* pData);
    void TextDelete(SOBJ_DATA* pData);
    void TextUpdate(SOBJ_DATA* pData);

    CPlugInList* m_pPlugInList;
    SonaferDealEntry* m_pEngine;
    CTextObjList* m_pTextList;
    CAllDoObjList m_AllDoList;
    CSmPluginList* m_pOrderList;
    POSITION m_posCurrent;   // step whose edits are the newest in effect; null while empty
    int m_bEnable;
    int m_bSameDo;
    int m_bNewStep;          // the next Add opens a new step even while same-do is set
    HWND m_hWnd;

private:
    int Apply(COneDoObjList* pStep, bool bUndo);
    void UndoEdit(CUndoObj* pEdit, SStepFlags& flags);
    void RedoEdit(CUndoObj* pEdit, SStepFlags& flags);
    int NeedStopCount(COneDoObjList* pStep, bool bUndo);
    static int Result(const SStepFlags& flags, bool bRedo);

    // Plug-ins.
    CSmpEffect* LoadPlugin(const char* pszPath);
    CSmpEffect* ReCreatePlugin(const SPlugin& plugin, bool bTakeRecordState, SStepFlags& flags);
    void RemovePlugin(int nID);
    bool IsInOrder(int nID) const;
    void RedoPaste(SOBJ_DATA* pData, SStepFlags& flags);
    void UndoPaste(SOBJ_DATA* pData, SStepFlags& flags);
    void RedoDeletePlugin(SOBJ_DATA* pData, SStepFlags& flags);
    void ApplyChanges(SOBJ_DATA* pData, bool bUndo, SStepFlags& flags);
    void SwapStates(SOBJ_DATA* pData, bool bUndo, SStepFlags& flags);

    // Lines (direction at the peer's end).
    bool AddLine(const SLINE& line);
    int RemoveLine(const SLINE& line, bool bEveryMatch);
    void AddLines(SOBJ_DATA* pData, bool bUndo, SStepFlags& flags);
    bool RemoveLines(const CLineList& lines, bool bEveryMatch);
    bool LinkCompletesPath(const SLINE& line);

    static const SUnRedoEngineCalls* s_pEngineCalls;
};

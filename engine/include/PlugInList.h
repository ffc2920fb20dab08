#pragma once
// The effect graph of an engine: its nodes in insertion order, owned by the list, with look-ups,
// the loop and reachability questions asked before a link changes, the edit bracket of bulk
// changes and the project's DSP image file name.
//
// Threads: UI thread; the audio thread reads the nodes while effects run, so callers stop
// processing around structural changes. No lock.
#include <atomic>
#include <QxMfc.h>
#include "SonaferExport.h"

class CSmpEffect;

class SONAFER_API CPlugInList
{
public:
    enum { DA_NAME_SIZE = 260 };

    CPlugInList();
    // Frees only the array: the owner empties the list with RemoveAll first.
    ~CPlugInList();
    CPlugInList(const CPlugInList&) = delete;
    CPlugInList& operator=(const CPlugInList&) = delete;

    // Appends and sets the update flag; -1 (nothing changed) for a null node.
    int Add(CSmpEffect* pNode);
    CSmpEffect* GetPlugInByID(int nID);
    CSmpEffect* GetPluginByUniqueID(int nUniqueID);
    int GetIndexById(int nID);
    // 0, the first index, also when the node is not in the list: a caller that may hold a node
    // the list no longer has looks for it itself.
    int GetIndexByObj(const CSmpEffect* pNode);
    // Null outside the list; operator[] raises the invalid-argument exception instead.
    CSmpEffect* GetAt(int nIndex);
    CSmpEffect*& operator[](int nIndex);
    int GetCount() const { return (int)m_Array.GetSize(); }
    void SetSize(int nSize);
    // Unloads and deletes the node; an index outside the list does nothing.
    void RemoveAt(int nIndex);
    void RemoveAll();

    int IsLoopIfAddLine(CSmpEffect* pFrom, CSmpEffect* pTo);
    int CanFindInput(CSmpEffect* pNode);
    int CanFindOutput(CSmpEffect* pNode);

    int GetUpdateStatus();
    void BeginEdit() { m_bEditFinish = 0; }
    void EndEdit();
    int IsEditFinish() const { return m_bEditFinish; }
    void SetDaFileName(const char* pszName);
    // pszOut must hold DA_NAME_SIZE characters.
    int GetDaFileName(char* pszOut);

    // Told of every change of the nodes, when set (once, by the level-bar drawer, which counts the
    // changes that do not hold its lock). Called on the changing thread.
    typedef void (*PFN_CHANGED)(const CPlugInList* pList);
    static PFN_CHANGED s_pfnChanged;

    CArray<CSmpEffect*, CSmpEffect*> m_Array;
    std::atomic<int> m_nUpdate;   // also cleared by the audio thread at each block
    int m_bEditFinish;
    char m_szDaFileName[DA_NAME_SIZE];

private:
    // Depth bounds the walks: a path longer than the list has nodes means the graph already holds
    // a loop (a damaged project), and the walk stops instead of recursing without end.
    int IsLoopWalk(CSmpEffect* pFrom, CSmpEffect* pTo, int nDepth);
    int ReachWalk(CSmpEffect* pNode, int nDirection, int nDepth);
    static void ZeroCounters(struct LinkDataCount* pUsed);
    void Changed() const;
};

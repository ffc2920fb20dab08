#pragma once
// What both simplified engines keep of their loaded mode project, and the access both write
// through: the twelve bound effects of the graph with their state captured at load, the mode,
// its project path and display name, the sing project, and parameter writes that never reach a
// plug-in outside its parameter count.
//
// Threads: UI thread. Ownership: the nodes belong to the graph of one of the rack's
// engines; a slot only points at one until the next load. The shell is borrowed.
#include <QxMfc.h>
#include "IEffector.h"

class CPlugInList;
class CSmpEffect;
class ICplShell;

// One parameter value of a node.
struct SParamValue
{
    int nIndex;
    float fValue;
};

// One linear write of an effect parameter type: p[nIndex] := x * fScale + fOffset.
struct SParamWrite
{
    int nIndex;
    float fScale;
    float fOffset;
};

// An effect parameter type on one side: its node's slot (-1: the side has none) and one or two
// writes; the first write is the one read back.
struct SEffectParamRow
{
    int nSlot;
    int nWrites;
    SParamWrite Writes[2];
};

class CEffectorSlots
{
public:
    // nEngine: the rack engine whose graph is bound (0 VST, 1 KX); pszDefFolder "KXDef" or
    // "VSTDef"; pszExtension ".hpj" or ".spj".
    CEffectorSlots(ICplShell* pShell, int nEngine, LPCWSTR pszDefFolder, LPCWSTR pszExtension);

    // The fixed project of a mode under the library root ("...\SimplifiedEffect\KXDef\sing.hpj").
    CStringW DefaultPath(int nMode) const;
    int SetSingProject(int nMode, LPCWSTR pszPath);
    // Opens the mode project in the rack frame and takes mode, path and name; the slots are
    // cleared first. 0 (and the engine empty) when the mode is out of range, the file is missing
    // or the frame refuses it. bEmptyPathFirst: the project path is emptied with the slots.
    int Open(int nMode, LPCWSTR pszPath, bool bEmptyPathFirst);
    // The bound engine's graph, or null.
    CPlugInList* Graph() const;

    void Bind(int nSlot, CSmpEffect* pNode, bool bCapture);
    CSmpEffect* Node(int nSlot) const;
    bool IsBound(int nSlot) const { return Node(nSlot) != nullptr; }
    // Bound and none of its bypass, mute and disconnect flags set.
    bool IsClean(int nSlot) const;
    // Bound, neither muted nor bypassed.
    bool IsAudible(int nSlot) const;
    bool IsEffectActive() const { return m_nMode != 0 && IsClean(0); }
    // Slots 0 and 5 to 11 back to the captured parameters and flags.
    void Restore();

    // Every index must lie below the plug-in's parameter count, else nothing is written and the
    // answer is false.
    bool SetParams(int nSlot, const SParamValue* pValues, int nCount);
    bool SetParam(int nSlot, int nIndex, float fValue);
    // False (and *pValue untouched) when the slot is empty or the index outside the plug-in.
    bool GetParam(int nSlot, int nIndex, float* pValue) const;
    // The parameter's value equals fValue; false when it cannot be read.
    bool ParamIs(int nSlot, int nIndex, float fValue) const;
    static bool HasParam(const CSmpEffect* pNode, int nIndex);

    int IsParamActive(const SEffectParamRow* pTable, int nType) const;
    int SetEffectParam(const SEffectParamRow* pTable, int nType, float x);
    int GetEffectParam(const SEffectParamRow* pTable, int nType, float* pValue) const;

    int m_nMode;
    CStringW m_strProjectPath;
    CStringW m_strModeName;
    CStringW m_strSingPath;

private:
    void Clear();
    void TakeName(int nMode, LPCWSTR pszGivenPath);
    static const SEffectParamRow* Row(const SEffectParamRow* pTable, int nType);

    ICplShell* m_pShell;
    int m_nEngine;
    LPCWSTR m_pszDefFolder;
    LPCWSTR m_pszExtension;
    CSmpEffect* m_pSlots[IEffector::SLOT_COUNT];
    float m_fCaptured[IEffector::SLOT_COUNT][IEffector::CAPTURED_PARAMS];
    int m_nCapturedCount[IEffector::SLOT_COUNT];
    int m_bCapturedBypass[IEffector::SLOT_COUNT];
    int m_bCapturedMute[IEffector::SLOT_COUNT];
    int m_bCapturedDisconnect[IEffector::SLOT_COUNT];
};

#pragma once
// Operations on the snapshots of one graph node: create from the current parameters, update,
// delete, rename, recall into the plug-in, and save to or load from a snapshot file (".kz" for
// KX plug-ins, ".vstkz" for VST plug-ins; the plug-in windows choose the names).
// UI thread only. Borrows the node; owns nothing.
#include "SonaferExport.h"

class CSmpEffect;
class CSnapshot;

class SONAFER_API CSnapshotsManager
{
public:
    CSnapshotsManager();

    int Init(CSmpEffect* pNode);
    int Create(const wchar_t* pszName);
    int Update(int nRow);
    int Delete(int nRow);
    int Rename(int nRow, const wchar_t* pszName);
    // Passes the stored values to the plug-in, at most as many as it has parameters.
    int Recall(int nRow);
    int IsSnapshotNameExist(const wchar_t* pszName);
    // A save that fails leaves no file behind (and an existing file unchanged).
    int SaveToFile(int nRow, const wchar_t* pszPath);
    int LoadFromFile(const wchar_t* pszPath);
    int SaveAllToFile(const wchar_t* pszPath);
    int LoadAllFromFile(const wchar_t* pszPath);

    CSmpEffect* m_pNode;

private:
    bool IsRow(int nRow) const;
    bool HasPlugin(const wchar_t* pszPath) const;
    // Writes the header and the snapshots of those rows (with their count for a whole-list file).
    int SaveRows(const wchar_t* pszPath, int nFirst, int nCount, bool bWithCount);
    void TakeCurrentValues(CSnapshot& snapshot) const;
};

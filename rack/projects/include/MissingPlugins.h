#pragma once
// What a project or rack read could not load: the IDs the plug-ins would have had, the paths
// that were not found and the paths that failed to load, each path named once (letter case
// aside), and the closing message that names them. UI thread only.
#include <QxMfc.h>
#include <vector>

class CMissingPlugins
{
public:
    void AddMissingID(int nID) { m_MissingIDs.push_back(nID); }
    void AddNotFound(const CString& strPath) { AddOnce(m_NotFound, strPath); }
    void AddLoadFailed(const CString& strPath) { AddOnce(m_LoadFailed, strPath); }
    const std::vector<int>& MissingIDs() const { return m_MissingIDs; }

    // Text 366 with each path not found and "\n", then text 367 with each path that failed to
    // load; empty when every plug-in loaded.
    CString MessageText() const;

private:
    static void AddOnce(std::vector<CString>& list, const CString& strPath);

    std::vector<int> m_MissingIDs;
    std::vector<CString> m_NotFound;
    std::vector<CString> m_LoadFailed;
};

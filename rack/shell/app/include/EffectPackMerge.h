#pragma once
// The merge of the separately installed VST effect pack's list ("PluginEffectList.xml" in the
// pack's folder) into the rack's library panes, once per pack version: the pack is found by its
// uninstall key, and the setting "EffPlgVer" keeps the version of the last merged list
// (CPackVersion).
//
// UI thread; one object per merge. The merge itself is the caller's (the panes).
#include <QxMfc.h>
#include <functional>

class CMarkup;

class CEffectPackMerge
{
public:
    enum Result
    {
        NO_PACK,           // no uninstall key: the kept version falls back to 0
        NO_VERSION,        // no "DisplayVersion"
        NO_FOLDER,         // no "UninstallString", or one without a folder
        UP_TO_DATE,        // the kept version is as new
        LIST_NOT_LOADED,   // tried again at the next start
        MERGED,
    };
    typedef std::function<void(CMarkup& list, const CString& strFolder)> MergeFunction;

    static const wchar_t kUninstallKey[];   // under HKEY_LOCAL_MACHINE
    static const wchar_t kListFile[];       // "\PluginEffectList.xml"

    // nKeptVersion: the setting "EffPlgVer", set to 0 without the pack and to the pack's number
    // after a merge.
    Result Run(int& nKeptVersion, const MergeFunction& merge);
    // The pack's folder once the uninstall string named one.
    const CString& GetFolder() const { return m_strFolder; }

    // The folder of the uninstall program: the command up to its last backslash, the program's
    // quotes taken off; empty without a backslash.
    static CString FolderOf(const CString& strUninstallString);

private:
    CString m_strFolder;
};

#pragma once
// The presets-and-snapshots menu of a plug-in window (the KX window and the skinned VST window
// share it): the store, delete, import, export and export-all entries, one entry per program of
// the plug-in and one per snapshot of the effect (at most MAX_SNAPSHOT_ITEMS listed), the name
// the window's name box shows, and the commands of those entries. The window that owns it hands
// it every WM_COMMAND; the menu answers what happened so that the window can add its own steps
// (a relink, a repaint). Snapshot files carry the extension given at construction ("kz" for KX
// plug-ins, "vstkz" for VST plug-ins).
//
// Dialogs (message boxes, the name box, the file and folder choosers) go through s_Dialogs, which
// a host may replace (tests answer them without a person). A box lets other windows run: when the
// window and this menu go meanwhile, the command stops after the box without touching either
// (its window learns of it through a CPluginCommand on DeathFlag()).
//
// Ownership: the window owns the menu; the menu owns its HMENU and the snapshot manager; the
// effect is borrowed and must outlive it. UI thread only.
#include <QxMfc.h>
#include <Sonafer.h>
#include <vector>
#include "GraphKitExport.h"

class GRAPHKIT_API CPresetMenu
{
public:
    enum
    {
        ID_STORE = 42777,
        ID_DELETE = 42776,
        ID_IMPORT = 42778,
        ID_PROGRAM_FIRST = 42800,
        ID_EXPORT = 43009,
        ID_SNAPSHOT_FIRST = 43010,
        ID_SNAPSHOT_LAST = 43210,
        ID_REBUILD = 43211,
        ID_EXPORT_ALL = 43213,
        ID_ROUTING = 43214,
        ID_REFRESH = 43215,
        ID_OUTSIDE_CHANGE = 65535,
        // The effect's last selection after an outside change: its values are no preset's any
        // more (0xFFFF itself is the effect's "none", a preset never chosen).
        LAST_EDITED = 0xFFFE,
        MAX_SNAPSHOT_ITEMS = 200,
        // Program ids stop before the export entry's id.
        MAX_PROGRAMS = ID_EXPORT - ID_PROGRAM_FIRST,
        NAME_LIMIT = 30,
        PROGRAM_NAME_SIZE = 32,
        FILE_BUFFER_CHARS = 130501,
    };
    // What a command did, for the window's own follow-up.
    enum EResult
    {
        NOT_MINE = 0,        // not a menu command
        DONE,                // handled; nothing shown changed
        SHOWN_CHANGED,       // the shown name or the checks changed: repaint
        PROGRAM_SELECTED,    // a program was set (the shown name changed)
        SNAPSHOT_SELECTED,   // a snapshot was selected (and recalled unless lParam said not)
    };

    struct SDialogs
    {
        // A message box with the language's caption; the button pressed.
        int (*pfnMessage)(HWND hOwner, const wchar_t* pszText, UINT nFlags);
        // The name box: true with the accepted name.
        bool (*pfnAskName)(HWND hOwner, const wchar_t* pszTitle, int nLimit, CString& strName);
        // Files to import (several may be chosen); false when cancelled.
        bool (*pfnOpenFiles)(HWND hOwner, const wchar_t* pszExtension, const wchar_t* pszFilter,
                             std::vector<CString>& files);
        // The file to export into (strPath holds the proposed name); false when cancelled.
        bool (*pfnSaveFile)(HWND hOwner, const wchar_t* pszExtension, const wchar_t* pszFilter, CString& strPath);
        // The folder to export all into; false when none was chosen.
        bool (*pfnChooseFolder)(HWND hOwner, CString& strFolder);
    };
    static SDialogs s_Dialogs;
    static const SDialogs kStandardDialogs;

    explicit CPresetMenu(const wchar_t* pszExtension);
    ~CPresetMenu();
    CPresetMenu(const CPresetMenu&) = delete;
    CPresetMenu& operator=(const CPresetMenu&) = delete;

    // Binds the effect, builds the menu (programs, snapshots, the current program checked and
    // shown). hWnd is the window that receives the menu's commands.
    void Init(CSmpEffect* pEffect, HWND hWnd);
    HMENU Handle() const { return m_hMenu; }
    const CString& ShownName() const { return m_strShown; }
    // Sends the window, as it opens, the command of the effect's last selection: the preset set
    // anew, the snapshot recalled, or (none chosen, or the values edited since) ID_OUTSIDE_CHANGE,
    // which tells that no preset holds the values. The window may be gone afterwards.
    void SendRestore();
    int ProgramCount() const { return (int)m_Programs.size(); }
    int SnapshotItemCount() const { return m_nSnapshotItems; }
    CSnapshotsManager& Snapshots() { return m_Snapshots; }
    // The flag a CLifeGuard watches while a command shows its boxes; the destructor raises it.
    bool*& DeathFlag() { return m_pDeathFlag; }
    // Opens the menu at a screen point; the chosen entry arrives as a WM_COMMAND.
    void Popup(CPoint ptScreen);
    // Rebuilds the snapshot entries from the effect's list.
    void RebuildSnapshots();
    // The menu commands (see the enum); lParam of a snapshot selection 0 recalls it.
    EResult OnCommand(UINT nID, LPARAM lParam);

    // A snapshot name made fit for a file name: path and reserved characters become "_".
    static CString CleanFileName(const CString& strName);
    // The plug-in's file name without its extension.
    static CString PluginBaseName(const CSmpEffect& effect);

private:
    void BuildMenu();
    void UncheckAll();
    void CheckOnly(UINT nID);
    EResult SelectProgram(int nProgram);
    EResult SelectSnapshot(UINT nID, LPARAM lParam);
    // The command SendRestore sends for the effect's last selection.
    static UINT RestoreCommand(const CSmpEffect& effect);
    void Store();
    void DeleteChecked();
    void Import();
    void Export();
    void ExportAll();
    // The index of the checked snapshot entry, -1 for none.
    int CheckedSnapshot() const;
    int Message(int nTextID, const CString& strArg, UINT nFlags) const;
    CString Filter() const;
    bool HasExtension(const CString& strPath) const;

    CString m_strExtension;
    CSmpEffect* m_pEffect;
    HWND m_hWnd;
    HMENU m_hMenu;
    CSnapshotsManager m_Snapshots;
    std::vector<CString> m_Programs;
    int m_nSnapshotItems;
    CString m_strShown;
    bool* m_pDeathFlag;
    // Set while the opening window's own ID_OUTSIDE_CHANGE runs: it is no edit of the values.
    bool m_bRestoring;
};

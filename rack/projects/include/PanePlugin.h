#pragma once
// What the two plug-in panes of the library (KX plug-ins and VST plug-ins) share: the tree filled
// from the list file at creation, or from the plug-in folder beside the program when no group
// lists a plug-in; folder scans and added files, each file examined once by the plug-in check of
// the pane's engine; the drag of an entry onto the effect view's canvas and the double click that
// places it there; the context menu. The two panes differ only in the values of their kind.
//
// Ownership: the main window owns the pane (as CPaneAudioTree) and sets its shell, engine and
// folders before it creates the window; the engine and the shell are borrowed. UI thread only:
// the plug-in check loads each file on this thread.
#include <PLUG_RECORD.h>
#include <TestHook.h>
#include "PaneAudioTree.h"

class CViewEx;
class SonaferDealEntry;

class CPanePlugin : public CPaneAudioTree
{
public:
    // The values in which the KX and the VST plug-in pane differ.
    struct SKind
    {
        int nKind;                   // engine and check kind: 1 KX, 0 VST
        const wchar_t* pszSection;   // the list file's section and the plug-in folder's name
        const wchar_t* pszEnding;    // the plug-in files' ending
        int nFilterText;             // the add-files dialog's file type
        const wchar_t* pszReport;    // the scan's report, from texts 184, 185 and 186
        const wchar_t* pszViewClass; // the effect view that takes the plug-ins
        int nSelectionAddText;       // "add files" when the menu is opened below the rows
        bool bLoaderRule;            // "daloader" files are listed without the check
        bool bDragWithName;          // the drag hands the record's name to the editor
        bool bFocusAfterDrag;        // the view takes the keyboard focus after a drag
    };

    enum
    {
        ID_MOVE_TO_GROUP_MAX = ID_MOVE_TO_GROUP_LAST - ID_MOVE_TO_GROUP_FIRST + 1,
        FILE_BUFFER = 261001,
        LOADER_UNIQUE_ID = 10000,
    };

    // The system dialogs the commands ask; tests put their own in.
    typedef bool (*PFN_CHOOSE_FILES)(CWnd* pOwner, const CString& strFilter, const wchar_t* pszDefExt,
                                     CStringArray& files);
    typedef int (*PFN_CHOOSE_FOLDER)(HWND hOwner, wchar_t* pszBuffer, UINT nBufferBytes);
    // Shows the menu at the screen point for the owner; the command chosen, or 0.
    typedef UINT (*PFN_TRACK_MENU)(HMENU hMenu, CPoint ptScreen, HWND hOwner);
    static CTestHook<PFN_CHOOSE_FILES> s_pfnChooseFiles;
    static CTestHook<PFN_CHOOSE_FOLDER> s_pfnChooseFolder;
    static CTestHook<PFN_TRACK_MENU> s_pfnTrackMenu;

    CPanePlugin(UINT nTreeID, const SKind& kind);

    // The engine whose plug-in check examines the files (borrowed).
    void SetEngine(SonaferDealEntry* pEngine) { m_pEngine = pEngine; }
    // The program folder (holding the plug-in folder and "data\Veltaphon.xml") and the user's
    // list file, both from the application object.
    void SetFolders(const CString& strProgramFolder, const CString& strUserListFile);

    void OnAddFiles() override;
    void OnAddFolder() override;
    void OnBeginDrag(HTREEITEM hItem) override;
    void OnOpenItem() override;
    void ScanFolder(HTREEITEM hGroup, CString strFolder, int nEngine, BOOL bReport) override;
    void ShowContextMenu(CPoint ptScreen, HTREEITEM hItem) override;

    // The context menu for the item under the cursor (none: below the rows).
    void BuildContextMenu(CMenu& menu, HTREEITEM hItem);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

    // The new entry of the record, last in the group; none when it could not be made.
    HTREEITEM AddRecord(HTREEITEM hGroup, const PLUG_RECORD& record);
    // The view that takes this pane's plug-ins when it is the current one, else null.
    CViewEx* PluginView() const;

    const SKind& m_Kind;
    SonaferDealEntry* m_pEngine;
    CString m_strProgramFolder;

private:
    // Fills the tree from the list file's section; the item to select, and whether any group
    // lists a plug-in.
    HTREEITEM FillFromList(bool& bAnyEntry);
    // The record of one scanned file, examined; false when it is not to be listed.
    bool ExamineScanned(const CString& strPath, HTREEITEM hGroup, PLUG_RECORD& record, int nEngine, int& nDuplicates);
    void ShowReport(int nFiles, int nDuplicates, int nAdded) const;
    void AppendEntryMenu(CMenu& menu, HTREEITEM hItem);
    void AppendGroupMenu(CMenu& menu, HTREEITEM hItem);
    void AppendAddMenu(CMenu& menu, int nAddFilesText);
    // The entry under the item when it is an entry with a record, else null.
    const PLUG_RECORD* RecordOf(HTREEITEM hItem) const;
    bool IsDefaultGroup(HTREEITEM hItem) const;
};

#pragma once
// What the two project panes share (the KX projects, ".hpj" in the section "KXEffect", and the VST
// projects, ".spj" in "VSTEffect"): the pane fills an empty list from its project folder at
// creation, adds project files and folders to a group, opens a project in the rack on a double
// click and restores a factory project from the program's factory archive. CPaneHardPrj and
// CPaneSoftPrj give what differs between the twins.
//
// Folders: the main window sets the list file (m_strListFile; m_strListReadFile when the list is
// read from another file at the first start), and may set the other folders before Create; the
// constructor takes them from the program's place: the pane folder is the library root's
// "KXEffect" or "VSTEffect" (the compact program's own folder's), the factory archive lies in the
// program folder.
//
// Ownership: the main window owns the pane; the pane owns its root (made here) and its menus
// while they show; the shell is borrowed. UI thread only.
#include <Language.h>
#include "PaneAudioTree.h"

class CPaneEffPrj : public CPaneAudioTree
{
public:
    enum
    {
        KIND_VST = 0,
        KIND_KX = 1,
        TREE_ID = 50003,
        EXPAND_BELOW_GROUPS = 3,
        FILE_BUFFER = 261001,
        MOVE_MENU_GROUPS = 150,
    };

    // pTree: as CPaneAudioTree's.
    explicit CPaneEffPrj(int nKind, CVividTree* pTree = nullptr);
    ~CPaneEffPrj() override;

    void OnAddFiles() override;
    void OnAddFolder() override;
    void OnOpenItem() override;
    void OnRestoreFactory() override;
    CTreeData* CreateTreeData() override;
    void ScanFolder(HTREEITEM hGroup, CString strFolder, int nKind, BOOL bReport) override;
    void ShowContextMenu(CPoint ptScreen, HTREEITEM hItem) override;

    // The context menu for the item (null: none under the cursor) as it would be tracked; an entry
    // in a factory folder makes its path the restore candidate. False when no menu could be made.
    BOOL BuildContextMenu(CMenu& menu, HTREEITEM hItem);
    // Whether files of the folder (letter case aside) are factory projects of the pane.
    virtual bool IsFactoryFolder(const CString& strFolder) const;
    // "KXEffect.ebak" or "VSTEffect.ebak" in the program folder.
    CString GetFactoryArchive() const;

    int m_nKind;
    CString m_strRestoreCandidate;
    CString m_strListReadFile;  // empty: the list file itself
    CString m_strProgramFolder;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

    // The files chosen in the system's file-open dialog (several may be chosen); false when
    // cancelled.
    virtual bool ChooseFiles(CStringArray& files);
    // The folder chosen in the folder browser; false when none was.
    virtual bool ChooseFolder(CString& strFolder);
    // True (after its message) when the project may not be opened now.
    virtual bool RefusesOpenNow() { return false; }
    // Whether the view is brought to its graph (command 2027) also after it refused the project.
    virtual bool ShowsViewAfterRefusal() const { return false; }

    static int Box(const CString& strText, UINT nFlags = 0);
    CString Section() const;

private:
    HTREEITEM InsertSectionGroups(bool& bAnyEntry);
    HTREEITEM TargetGroup();
    bool AddFile(HTREEITEM hGroup, CString strPath, CString& strDuplicates, int& nDuplicates);
    bool IsGroupItem(HTREEITEM hItem) const;
    void AppendEntryItems(CMenu& menu, HTREEITEM hItem);
    void AppendGroupItems(CMenu& menu, HTREEITEM hItem);
    void AppendAddItems(CMenu& menu, int nFolderText);
    void AppendMoveMenu(CMenu& menu, HTREEITEM hItem);
};

#pragma once
// The base window of the rack's four library panes (KX plug-ins, VST plug-ins, KX projects, VST
// projects): one skinned tree control (CVividTree) showing the pane's tree of the library list,
// named groups at the top with entries below. The base paints and sizes the pane, routes the
// tree's notifications and the pane's commands, and carries out what works alike in every pane:
// new, rename, delete, move and empty a group, move an entry to another group, expand and
// collapse all, open the containing folder, delete a file. Each change writes the pane's section
// of the list file at once. What differs (adding files, scanning, dragging, opening an entry, the
// context menu, factory projects, the effect pack's list, the tree class) the concrete panes give.
//
// Tree items and nodes stay in step: every top-level item carries a group node that is a child of
// the root in the same order, every child item an entry node of that group.
//
// Ownership: the main window owns the panes; a pane owns its tree control and its root (made by
// the concrete pane with the section's name); the shell is borrowed. UI thread only.
#include <QxMfc.h>
#include <UILinearGradient.h>
#include "VividTree.h"

class CMarkup;
class CTreeData;
class IRackShell;

class CPaneAudioTree : public CWnd
{
public:
    enum
    {
        ID_RESTORE_FACTORY = 43025,
        ID_NEW_GROUP = 43026,
        ID_DELETE_GROUP = 43027,
        ID_EXPAND_ALL = 43028,
        ID_COLLAPSE_ALL = 43029,
        ID_DELETE_ITEM = 43030,
        ID_ADD_FILES = 43031,
        ID_RENAME = 43032,
        ID_ADD_FOLDER = 43033,
        ID_MOVE_GROUP_UP = 43034,
        ID_MOVE_GROUP_DOWN = 43035,
        ID_EMPTY_GROUP = 43036,
        ID_OPEN_FOLDER = 43037,
        ID_DELETE_FILE = 43038,
        ID_MOVE_TO_GROUP_FIRST = 43050,
        ID_MOVE_TO_GROUP_LAST = 43150,
        ID_OPEN_ITEM = 43467,
        MIN_WIDTH = 150,
        MAX_WIDTH = 600,
        EDGE = 3,
        NAME_LIMIT = 50,
    };

    // pTree: a tree control of a derived class that the derived pane owns (it outlives the tree's
    // window); null: the pane's own.
    explicit CPaneAudioTree(UINT nTreeID, CVividTree* pTree = nullptr);
    ~CPaneAudioTree() override;

    virtual BOOL Create(LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual void OnNewGroup();
    virtual void OnDeleteGroup();
    virtual void OnExpandAll();
    virtual void OnCollapseAll();
    virtual void OnDeleteItem();
    virtual void OnAddFiles() {}
    virtual void OnRename();
    virtual void OnMoveToGroup(int nIndex);
    virtual void OnAddFolder() {}
    // hItem: the item the tree's begin-drag notification names (the one pressed on; the pointer
    // may have left it by the time the notification comes).
    virtual void OnBeginDrag(HTREEITEM hItem) { (void)hItem; }
    virtual void OnOpenItem() {}
    virtual void OnMoveGroupUp();
    virtual void OnMoveGroupDown();
    virtual void OnEmptyGroup();
    virtual void OnOpenFolder();
    virtual void OnRestoreFactory() {}
    virtual CTreeData* CreateTreeData();
    virtual void ScanFolder(HTREEITEM hGroup, CString strFolder, int nKind, BOOL bReport);
    virtual bool ContainsEntry(const void* pData);
    virtual void GetPathByName(CString& strPath, const CString& strName);
    virtual void MergeList(CMarkup& xml, const CString& strFolder, const CString& strSection);
    virtual void ShowContextMenu(CPoint ptScreen, HTREEITEM hItem);
    virtual void OnDeleteFile();

    // The main window (its compact layout, pane layout and current view); set before Create.
    void SetShell(IRackShell* pShell) { m_pShell = pShell; }
    void RefreshSkinScrollBar();
    // Enter in the tree: an entry opens, a group toggles.
    void OnSelectItem();
    // Writes the root's section of the list file (nothing without a root or a list path).
    void SaveList();

    // The skinned input box for a group name (at most 50 characters, none of \:/*?"<>|); false
    // when cancelled. The name comes back trimmed, possibly empty.
    static bool AskGroupName(CWnd* pParent, int nTitle, const CString& strInitial, CString& strName);
    HTREEITEM InsertGroup(CString strName, HTREEITEM hAfter, CTreeData* pNode);
    HTREEITEM AddPrjItem(HTREEITEM hParent, const void* pData);
    HTREEITEM GetGroupItem(CString strText);
    HTREEITEM FindGroupItem(const CTreeData* pNode);
    HTREEITEM FindTreeItem(const CTreeData* pNode);
    void DeleteItem(HTREEITEM hItem, bool bSave = true);
    void EmptyGroup(HTREEITEM hGroup);
    void MoveGroupUp(CTreeData* pGroup);
    void MoveGroupDown(CTreeData* pGroup);
    // Files ending in strEnding (letter case aside) and subfolders of the folder; a subfolder that
    // is a junction or link is listed but not searched (it may lead back up the tree).
    static void CollectFiles(CString strFolder, CString strEnding, CStringArray* pFiles, CStringArray* pFolders,
                             bool bRecurse);
    void HitTestCursor(CPoint& ptScreen, HTREEITEM& hItem, bool bSelect);

    UINT m_nTreeID;
    CFont m_Font;
    CUILinearGradient m_Gradient;
    HTREEITEM m_hCurItem;
    CVividTree m_OwnTree;
    CVividTree& m_Tree;
    CTreeData* m_pRoot;
    CString m_strListFile;
    CString m_strPaneFolder;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnSizing(UINT fwSide, LPRECT pRect);
    DECLARE_MESSAGE_MAP()

    bool IsCompact() const;
    // The selected item, made the current item.
    HTREEITEM SelectCurrent();
    // An entry's group, or the item itself when it is a group.
    HTREEITEM GroupOf(HTREEITEM hItem) const;
    CTreeData* NodeOf(HTREEITEM hItem) const;

    IRackShell* m_pShell;

private:
    HTREEITEM InsertGroupItem(const CString& strName, HTREEITEM hAfter, CTreeData* pNode);
    void ReinsertGroup(CTreeData* pGroup, int nIndex, HTREEITEM hAfter);
    // Items for the node's children under hParent, and for theirs below them; a sub-group opens
    // as its node's flag says.
    void InsertChildItems(HTREEITEM hParent, CTreeData* pNode);
    // Every group item from hFirst on and every group below it, expanded or collapsed, with its
    // node's flag to match.
    void ExpandGroups(HTREEITEM hFirst, bool bExpand);
    void RenameEntry(HTREEITEM hItem, CTreeData* pNode, const CString& strName);
    void OnRClick();
    void OnTreeMenuRequest();
};

#pragma once
// The tree pane of the compact effect list: the project pane of the rack, in the list's own look
// (CVividTree2, "Arial" 16, indent 15, rows of 24 pixels), fixed in size, with entries that carry
// project records in plain CEffPrjTreeData nodes. It routes a move to any of the 150 lists the
// move menu offers (43050 to 43199), and shows the compact skin's popup menus. The sing panes and
// the cloud pane derive from it.
//
// Ownership: the effect list owns the panes; a pane owns its tree control and its root; the host
// is borrowed and outlives the pane. UI thread only.
#include <PaneEffPrj.h>
#include "VividTree2.h"

class CSkinMenu;
class ICplListHost;

class CPaneAudioTree2 : public CPaneEffPrj
{
public:
    enum
    {
        MOVE_LISTS = 150,
        ID_MOVE_TO_LIST_FIRST = ID_MOVE_TO_GROUP_FIRST,
        ID_MOVE_TO_LIST_LAST = ID_MOVE_TO_GROUP_FIRST + MOVE_LISTS - 1,
        FONT_HEIGHT = 16,
        INDENT = 15,
        ITEM_HEIGHT = 24,
    };

    // nKind: CPaneEffPrj's (KIND_VST, KIND_KX); the root is named after the section.
    CPaneAudioTree2(int nKind, ICplListHost* pHost);
    ~CPaneAudioTree2() override;

    void OnRestoreFactory() override {}
    // The default list keeps its name; any other is renamed as the rack's pane renames it.
    void OnRename() override;
    CTreeData* CreateTreeData() override;

    // The first entry item, in the root groups and their sub-groups, whose entry is the project
    // (paths compared trimmed and without letter case); null when none.
    HTREEITEM FindItemByPath(const CString& strPath);
    // A root group item and node made at the end, or found by its name.
    HTREEITEM FindOrAddGroup(const CString& strName);
    // The menu's look: the compact skin's pieces, colours and font.
    void PrepareMenu(CSkinMenu& menu);

    CVividTree2 m_Tree2;
    ICplListHost* m_pHost;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnSizing(UINT fwSide, LPRECT pRect);
    DECLARE_MESSAGE_MAP()
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The list's look on the created tree, and the rack frame from the host.
    void ApplyLook();
    // An entry item (not a group) and its node.
    bool IsEntry(HTREEITEM hItem) const;

private:
    HTREEITEM FindIn(HTREEITEM hGroup, const void* pEntry);
    CFont m_ListFont;
    CFont m_MenuFont;
};

#pragma once
// The plug-in manager: the named lists of the KX or the VST plug-in pane (the kind follows the
// view's type) and the plug-ins in each, with their check figures. Lists are made, deleted,
// moved and emptied; plug-in files, folders and the pane's own plug-in folder are added; single
// plug-ins are removed. The dialog keeps no data of its own: every change goes to the pane's
// tree and its list file at once, so both are current when the dialog closes.
//
// Every list-box row carries its list's node as item data and every plug-in row its entry's node,
// so rows find their lists and entries by data, never by position (a list without a name has no
// row). Plug-in files are checked by the engine of the dialog's own kind.
//
// Ownership: the main window runs it modally on its stack; the view and the pane are borrowed.
// The plug-in checks load and free each plug-in on the UI thread.
#include <QxMfc.h>
#include <PLUG_RECORD.h>
#include <RackDialogsRes.h>

class CPaneAudioTree;
class CTreeData;
class CViewEx;

class CDlgPlugInManage : public CDialogEx
{
public:
    enum
    {
        IDD = IDD_PLUGIN_MANAGE,
        IDC_PLUGINS = IDC_PLUGIN_MANAGE_PLUGINS,
        IDC_LISTS = IDC_PLUGIN_MANAGE_LISTS,
        IDC_ADD_FOLDER = IDC_PLUGIN_MANAGE_ADD_FOLDER,
        IDC_SCAN_ALL = IDC_PLUGIN_MANAGE_SCAN_ALL,
        IDC_DELETE_LIST = IDC_PLUGIN_MANAGE_DELETE_LIST,
        IDC_NEW_LIST = IDC_PLUGIN_MANAGE_NEW_LIST,
        IDC_MOVE_UP = IDC_PLUGIN_MANAGE_MOVE_UP,
        IDC_MOVE_DOWN = IDC_PLUGIN_MANAGE_MOVE_DOWN,
        IDC_ADD_PLUGIN = IDC_PLUGIN_MANAGE_ADD_PLUGIN,
        IDC_LISTS_LABEL = IDC_PLUGIN_MANAGE_LISTS_LABEL,
        IDC_PLUGINS_LABEL = IDC_PLUGIN_MANAGE_PLUGINS_LABEL,
        ID_REMOVE = ID_PLUGIN_MANAGE_REMOVE,
        ID_CLEAR_LIST = ID_PLUGIN_MANAGE_CLEAR_LIST,
        KIND_VST = 0,
        KIND_KX = 1,
        MENU_NONE = -1,
        MENU_PLUGINS = 0,
        MENU_LISTS = 1,
        SHOWN_NONE = -1,
        SHOWN_REFRESH = -2,
        NAME_LIMIT = 50,
        FILE_BUFFER = 261001,
    };

    CDlgPlugInManage(CViewEx* pView, CPaneAudioTree* pPane, CWnd* pParent);
    ~CDlgPlugInManage() override;

    // The column texts of a record: the file name (after the last backslash; empty without a
    // backslash or a dot), the check state (282 never checked, 283 passed, 284 failed) and the
    // unique ID (empty for -1).
    static CString FileNameText(const CString& strPath);
    static CString CheckText(const PLUG_RECORD& record);
    static CString UniqueIDText(const PLUG_RECORD& record);

    CViewEx* m_pView;
    CPaneAudioTree* m_pPane;
    int m_nKind;
    CString m_strExtension;
    int m_nMenuSource;
    int m_nPluginRow;
    int m_nShownList;
    CListCtrl m_PluginList;
    CListBox m_ListBox;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The system's dialogs; a host may answer them instead of a person. A folder: 1 chosen,
    // 0 cancelled, or the number of the text that tells why none could be had (404, 208).
    virtual int ChooseFolder(CString& strFolder);
    virtual BOOL ChoosePluginFiles(CStringArray& paths);
    // The messages, through the suite's skinned box.
    virtual int ShowMessage(HWND hOwner, const CString& strText, int nCaption, UINT nFlags);

    afx_msg void OnNewList();
    afx_msg void OnDeleteList();
    afx_msg void OnMoveUp();
    afx_msg void OnMoveDown();
    afx_msg void OnClearList();
    afx_msg void OnAddFolder();
    afx_msg void OnScanAll();
    afx_msg void OnAddPlugin();
    afx_msg void OnRemove();
    afx_msg void OnListSelChange();
    afx_msg void OnPluginsRClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnPluginsClick(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    CDlgPlugInManage(const CDlgPlugInManage&) = delete;
    CDlgPlugInManage& operator=(const CDlgPlugInManage&) = delete;

    void SetCaptions();
    void InsertColumns();
    void FillListBox();
    void SelectAtStart();
    void ShowList(int nRow);
    void AddPluginRow(CTreeData* pEntry);
    CTreeData* ListOfRow(int nRow) const;
    int RowOfList(const CTreeData* pList) const;
    int IndexOfList(const CTreeData* pList) const;
    bool SelectedList(CTreeData*& pList, HTREEITEM& hItem, int nNoListText, HWND hOwner);
    void MoveList(bool bUp);
    void AddPluginFile(const CString& strPath, CTreeData* pList, HTREEITEM hList, bool& bStop);
    void RemovePlugin();
    bool OnListBoxMouse(const MSG* pMsg);
    void PopupMenu(const int* pItems, size_t nItems);
    int Message(int nText, int nCaption = 1, UINT nFlags = 0, HWND hOwner = nullptr);
};

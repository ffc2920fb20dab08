#pragma once
// A sing pane of the compact effect list: the user's named lists of VST (".spj", section
// "VSTEffect", "VSTSING.XML") or KX (".hpj", "KXEffect", "KXSING.XML") sing projects. At creation
// it reads the user's list from the data folder, else the installation's beside the projects,
// else fills a default list (text 10) with the projects of its folder; files that are gone are
// dropped and the list written back. The group "自定义" holds one sub-group per DIY folder.
// Using an entry hands its path to the main dialog (WM_USE_EFFECT); "已下载" receives downloads.
//
// Ownership: as CPaneAudioTree2. UI thread only.
#include "PaneAudioTree2.h"

class CSkinMenu;

class CPaneSingPrj : public CPaneAudioTree2
{
public:
    enum
    {
        PANE_KX = 0,
        PANE_VST = 1,
        ID_RESCAN_DIY = 43485,
        ID_SAVE_AS = 43486,
        ID_FIND_CURRENT = 43487,
    };

    // nPaneKind: PANE_VST or PANE_KX; the folders come from the host.
    CPaneSingPrj(int nPaneKind, ICplListHost* pHost);
    ~CPaneSingPrj() override;

    void OnDeleteGroup() override;
    void OnOpenItem() override;
    void ShowContextMenu(CPoint ptScreen, HTREEITEM hItem) override;

    // The context menu for the item (null: none under the cursor); its submenus go to subs and
    // must live while the menu is tracked. False when no menu could be made.
    bool BuildContextMenu(CSkinMenu& menu, CSkinMenu (&subs)[2], HTREEITEM hItem);
    // Empties "自定义" (made when missing) and fills it from the DIY folders.
    void RescanDiy();
    // Selects the entry of the current engine's project.
    void SelectCurrent();
    // The projects' extension (".spj" or ".hpj"), the list file's name.
    const CString& Extension() const { return m_strExtension; }

    static const wchar_t* const CUSTOM_GROUP;
    static const wchar_t* const DOWNLOADED_GROUP;
    static const wchar_t* const DEFAULT_LIST;

    int m_nPaneKind;
    CString m_strListName;
    CString m_strExtension;
    CString m_strDiyFolder;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnSaveAs();
    void AppendGroupItems(CSkinMenu& menu, CSkinMenu& add, HTREEITEM hItem);
    void AppendEntryItems(CSkinMenu& menu, CSkinMenu& move, HTREEITEM hItem);
    void AppendAddMenu(CSkinMenu& menu, CSkinMenu& add, const CString& strTitle);
    bool IsCurrentProject(const CString& strPath);
};

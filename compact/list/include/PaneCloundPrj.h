#pragma once
// The cloud tab's pane: the effects of the update server's effect index, in groups, less those
// "Download.ini" marks as downloaded. Opening an effect (double-click, 43467) downloads its
// project into the data folder's group folder, files it into "已下载" of its sing pane, marks it
// and takes it off the cloud tree; the DIY types download but stay.
//
// A download is refused when the effect's name could leave its group folder (a path separator,
// "..", a drive or a reserved device name) or when the project names a plug-in outside the
// library's "KXPlugin" and "VSTPlugin" folders (the file is deleted again).
//
// Threads: the list is fetched by a CCloudListJob on its own thread, which hands its result to
// the pane's window by message; downloads run on the UI thread. Ownership: the effect list owns
// the pane; the pane holds one reference of its job and lets go of it when its window goes.
#include <HttpDownLoad.h>
#include "PaneAudioTree2.h"

class CCloudListJob;
class CEffectListDlg;

class PaneCloundPrj : public CPaneAudioTree2
{
public:
    enum { WM_CLOUD_LIST = WM_APP + 0x147 };
    // How long opening an item may download on the UI thread, in all.
    enum { OPEN_BOUND_MS = 20000 };

    PaneCloundPrj(ICplListHost* pHost, CEffectListDlg* pList);
    ~PaneCloundPrj() override;

    void OnOpenItem() override;
    void ShowContextMenu(CPoint ptScreen, HTREEITEM hItem) override;

    // Whether the name can be a file name inside its group folder.
    static bool IsSafeEffectName(const CString& strName);
    // Whether every plug-in the project names lies in the library's "KXPlugin" or "VSTPlugin"
    // folder; false for a file that is no project of the kind (1 KX, 0 VST).
    static bool UsesOnlyLibraryPlugins(const CString& strPath, int nKind, const CString& strLibraryRoot);

    CString m_strError;
    CString m_strUrlFile;
    CString m_strHost;
    CHttpDownLoad m_download;
    bool m_bListed = false;  // the list thread's result arrived

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnCloudList(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void BuildTree(const CCloudListJob& job);
    CString DownloadIni() const;

    CEffectListDlg* m_pList;
    CCloudListJob* m_pJob = nullptr;
};

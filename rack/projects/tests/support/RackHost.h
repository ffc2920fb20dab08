#pragma once
// A window that plays the rack program's main window for the project side: the shell interface
// the project objects call, the progress bar with its hiding timer 10002, the commands 2027 and
// 2029, the library panel's plug-in page, the recent projects on an ini of the test's choosing,
// and the KX and VST views side by side around the real hardware and software editors.
//
// Instead of the KX test view the host can hold the program's own KX view (CreateWithKxView), over
// the test's device manager: it then also plays the main window's card side (device label,
// connecting found and arrived cards), its status control and caption.
//
// Ownership: the test owns the host; the host owns its windows, both editors' canvas hosts, the
// views (each with its project object), the status control and the recent list; the engines and
// the device manager are the test's and must outlive Close. UI thread only.
#include <HardPluginView.h>
#include <IRackShell.h>
#include <SNameList.h>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "HardCanvasHost.h"
#include "RackEditorView.h"
#include "SoftCanvasHost.h"

class CRackHost : public CWnd, public IRackShell
{
public:
    enum
    {
        VIEW_CX = 420,
        VIEW_CY = 320,
        BAR_CY = 14,
        STATUS_CY = 22,
        ID_PROGRESS = 1001,
        ID_KX_VIEW = 43469,
        ID_VST_VIEW = 43470,
    };

    CRackHost(SonaferDealEntry* pKx, SonaferDealEntry* pVst, LPCWSTR pszRecentIni);
    ~CRackHost() override;

    // Shown without activation at (x, y): the KX view on the left, the VST view on the right, the
    // progress bar (hidden) below them.
    BOOL Create(int x, int y);
    // As Create, with the program's KX view in the KX slot and the status line below the bar;
    // pDevices may be null.
    BOOL CreateWithKxView(int x, int y, CDeviceManager* pDevices);
    // Ends the views, their project objects and the windows; safe to call more than once.
    void Close();

    // IRackShell
    void AddPrjFileToTree(LPCWSTR pszPath) override;
    HWND GetMainHwnd() override { return m_hWnd; }
    BOOL CanShowProgress() override;
    BOOL IsCompactLayout() override { return m_bCompact; }
    void ShowProgress(int nRange) override;
    void SetProgressPos(int nPos) override;
    void ArmHideProgress() override;
    void ShowPluginPage() override { ++m_nPluginPages; }
    bool GetLibraryRecords(int nKind, std::vector<PLUG_RECORD>& records) override;
    CViewEx* GetCurrentView() override { return m_pCurrentView; }
    void LayoutPanes(int nWidth) override { m_PaneWidths.push_back(nWidth); }
    CRealTimeSender* GetRealTimeSender() override;
    void RefreshDeviceLabel() override { ++m_nLabelRefreshes; }
    void ConnectFoundDevice() override;
    void SetDeviceLabel(LPCWSTR pszText) override;
    void UpdateFrameTitle() override;

    bool IsProgressShown() const { return m_Progress.m_hWnd != nullptr && m_Progress.IsWindowVisible(); }
    std::wstring StatusText() const;
    void AddToLibrary(int nKind, const std::wstring& path, int nUniqueID);

    CHardCanvasHost m_KxEditor;
    CSoftCanvasHost m_VstEditor;
    CRackEditorView m_KxView;
    CRackEditorView m_VstView;
    CProgressCtrl m_Progress;
    SNameList m_Recent;
    std::vector<int> m_Commands;              // the WM_COMMAND ids received
    std::vector<std::wstring> m_Filed;        // the ".hpj" and ".spj" projects put into a tree
    int m_nPluginPages = 0;                   // times the plug-in page was shown
    int m_nProgressShows = 0;
    BOOL m_bCompact = FALSE;
    CViewEx* m_pCurrentView = nullptr;
    std::vector<int> m_PaneWidths;            // the widths the panes were laid out for
    std::unique_ptr<CHardPluginView> m_pHardView;  // the program's KX view, when made
    CUILabel* m_pStatus = nullptr;
    int m_nLabelRefreshes = 0;                // device label refreshed (devices detected again)
    int m_nFoundConnects = 0;                 // ConnectFoundDevice calls
    std::vector<std::wstring> m_DeviceLabels; // texts the device label was given
    DWORD m_dwLabelTick = 0;                  // when it was last given one
    int m_nUndoNotices = 0;                   // message 1026 received

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPaint();
    afx_msg LRESULT OnUndoStateChanged(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    BOOL CreateFrame(int x, int y, int cy);
    // The VST test view on the right, the hidden bar below; then the host shows.
    BOOL CreateVstSideAndBar();
    SonaferDealEntry* m_pKx;
    SonaferDealEntry* m_pVst;
    std::map<int, std::vector<PLUG_RECORD>> m_Library;
    CDeviceManager* m_pDevices = nullptr;
};

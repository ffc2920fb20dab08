#pragma once
// What the rack's project side asks of the program's main window. The main frame implements it
// and outlives every caller; the project objects and views call it on the UI thread.
#include <windows.h>
#include <PLUG_RECORD.h>
#include <vector>

class CRealTimeSender;
class CViewEx;

class IRackShell
{
public:
    enum
    {
        ID_SHOW_VIEW_MID = 2027,         // centre the current view on its graph, refresh the edit buttons
        ID_WHOLE_ADJUST_POSITION = 2029, // the same after arranging the whole graph
        ID_TIMER_HIDE_PROGRESS = 10002,  // hides the progress bar when it fires
        HIDE_PROGRESS_DELAY_MS = 800,
    };

    // A project file was opened (with the file dialog or by path) or saved under a new name: the
    // main window puts it at the head of the recent projects (SNameList::AddFile) and then files
    // a ".hpj" or ".spj" project into the project tree of its kind.
    virtual void AddPrjFileToTree(LPCWSTR pszPath) = 0;

    // The main window: owner of the project messages and receiver of commands 2027 and 2029.
    virtual HWND GetMainHwnd() = 0;
    // Visible, not minimised and not in its compact layout: only then is the progress bar shown.
    virtual BOOL CanShowProgress() = 0;
    virtual BOOL IsCompactLayout() = 0;
    // The main window's progress bar: shown with range 0..nRange, step 1, position 0 (a hide still
    // pending from the last transfer is cancelled, or it would hide the new bar); moved; and
    // hidden by timer 10002, armed for 800 ms.
    virtual void ShowProgress(int nRange) = 0;
    virtual void SetProgressPos(int nPos) = 0;
    virtual void ArmHideProgress() = 0;
    // After a project read with "SwitchToPlugin" on: the current view's library panel shows its
    // plug-in page.
    virtual void ShowPluginPage() = 0;
    // The entries of the KX (1) or VST (0) plug-in pane, every group in tree order; false when
    // the main window has not made that pane.
    virtual bool GetLibraryRecords(int nKind, std::vector<PLUG_RECORD>& records) = 0;
    // The effect view shown now, or null.
    virtual CViewEx* GetCurrentView() = 0;
    // A library pane's width changed: the main window places its views beside the panes.
    virtual void LayoutPanes(int nWidth) = 0;
    // Opens the project in the view of its kind, the rack switching to that side (".hpj" the KX
    // view, ".spj" and ".rack" the VST view): 1 when the view read it, -1 when it did not, 0 for
    // an empty path, another extension or no main window. Reports nothing itself.
    virtual int OpenProjectByExtension(LPCWSTR pszPath)
    {
        (void)pszPath;
        return 0;
    }
    // The device link's sender, asked whether a transfer to the card runs; null without a device
    // manager.
    virtual CRealTimeSender* GetRealTimeSender() { return nullptr; }

    // The card side, asked by the KX view. The device label: devices detected again and the
    // connected card's name shown.
    virtual void RefreshDeviceLabel() {}
    // Devices detected again and the last card of the list connected, unless it is connected.
    virtual void ConnectFoundDevice() {}
    // The device label's text (a card's name and instance, or why it could not be connected).
    virtual void SetDeviceLabel(LPCWSTR pszText) { (void)pszText; }
    // The caption rebuilt from the current view's text.
    virtual void UpdateFrameTitle() {}
    // The compact program's main dialog, which the KX view tells when the card goes and comes
    // back; null in the full program.
    virtual HWND GetCompactDialog() { return nullptr; }
    // A view's project was saved under a new name: the compact program's last saved project,
    // which its effect list reads after it had the view save. Nothing in the full program.
    virtual void SetLastSavedProject(LPCWSTR pszPath) { (void)pszPath; }

protected:
    ~IRackShell() = default;
};

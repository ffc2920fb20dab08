#pragma once
// The one application object of the rack program: decides where the user's files live, lets only
// one rack run, creates the device manager, the main frame and both effect engines in a fixed
// order and deletes them again in a fixed order, and serves the program's texts to the UI
// framework and plug-in checks to the plug-in manager and library scans.
//
// Ownership: the object lives from static construction to process exit and is the only creator
// and destroyer of the device manager, the main frame object and the two engines. Everything runs
// on the UI thread; the single-instance mutex is the only object shared with other processes.
#include <QxMfc.h>
#include <ILanguageSupport.h>
#include <UIManager.h>

#include "RackAppRuntime.h"
#include "UIMainFrmBuilder.h"

class CDeviceManager;
class CMainFrmDlg;
class CMainFrmParts;
class IAppStepRecorder;
class SonaferDealEntry;

class CVeltaphonApp : public CWinApp, public ILanguageSupport
{
public:
    CVeltaphonApp();
    ~CVeltaphonApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    const wchar_t* GetString(int nID) override;

    // Opens a ".hpj" (KX), ".spj" or ".rack" (VST) project in the view of its kind: 1 when the
    // view loaded it, -1 when it refused it, 0 for an empty path, no main frame or another file.
    int OpenProjectByExtension(const CString& strPath);
    // A project opened or saved under a new name: the main frame files it (recent list, tree).
    void AddToRecentFileList(LPCTSTR lpszPathName) override;

    // Nonzero when another instance already holds the single-instance mutex.
    BOOL CreateSingleInstanceMutex();
    // Gives the mutex back (the frame does when its window closes); nothing when not held.
    void ReleaseInstanceMutex();

    // The recorder that hears the steps of objects constructed from now on (null: none).
    static void SetStepRecorder(IAppStepRecorder* pRecorder);
    // The creation functions of the frame's views and panes for objects constructed from now on
    // (null: the program's own); borrowed.
    static void SetFrameParts(CMainFrmParts* pParts);

    SonaferDealEntry* m_pVstEngine;
    SonaferDealEntry* m_pKxEngine;
    HANDLE m_hInstanceMutex;
    CDeviceManager* m_pDeviceManager;
    CMainFrmDlg* m_pMainFrame;
    CFont m_font;
    CString m_strUserListFile;
    CString m_strListFile;
    CString m_strProgramDir;
    CString m_strLibraryRoot;
    CString m_strEffectPackDir;
    CUIManager m_uiManager;
    CUIMainFrmBuilder m_mainFrmBuilder;

private:
    void Step(const wchar_t* pszStep) const;
    void SettleFolders();
    // Start-up steps after OLE. A second start only brings the running program forward and
    // hands over its file (or warns that the compact program runs).
    void HandOverToRunningInstance();
    void RegisterFrameClass();
    void StartResources();
    // False when the frame's window cannot be made.
    bool CreateFrame();
    void PlaceFrame();
    void DeleteLongLivedObjects();

    CRackAppRuntime m_runtime;
    CMainFrmParts* m_pFrameParts;
};

// The running application object (the program has exactly one).
inline CVeltaphonApp* GetRackApp()
{
    return static_cast<CVeltaphonApp*>(AfxGetApp());
}

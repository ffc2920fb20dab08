#pragma once
// The compact program's application object: decides where the program's files live, lets only one
// rack program run (the compact one or the full one), creates the device manager, the hidden rack
// frame that hosts the KX and VST views, both effect engines and the compact main dialog in a
// fixed order, and deletes them again in a fixed order. It serves the program's texts to the UI
// framework, and the folders, engines and project opening to the simplified engines (ICplShell)
// and to the hidden frame (ICplFrameOwner).
//
// The program is built from the rack's shell, and its application class keeps the rack's name;
// the two never share a program (the rack's frame and the compact build's cannot link together).
// This header keeps its own name: the rack's VeltaphonApp.h is on the compact program's include
// path.
//
// Ownership: the object lives from static construction to process exit and is the only creator
// and destroyer of the device manager, the frame, the engines, the main dialog and the firmware
// updates the dialog hands over. Everything runs on the UI thread; the single-instance mutex is
// the only object shared with other processes.
#include <ICplFrameOwner.h>
#include <ILanguageSupport.h>
#include <QxMfc.h>
#include <UIManager.h>

#include "CplFirmwareManagers.h"
#include "CplFolders.h"
#include "ICplShell.h"
#include "RackAppRuntime.h"
#include "UIMainFrmBuilder.h"

class CDeviceManager;
class CMainFrmDlg;
class CMainFrmParts;
class CQX47CplDlg;
class IAppStepRecorder;
class SEffectorSet;
class SonaferDealEntry;

class CVeltaphonApp : public CWinApp, public ILanguageSupport, public ICplShell, public ICplFrameOwner
{
public:
    CVeltaphonApp();
    ~CVeltaphonApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    const wchar_t* GetString(int nID) override;

    // ".spj" and ".rack" open in the frame's VST view, ".hpj" in its KX view (any case): 1 when
    // the view opened the file, 0 when it refused it, for an empty path, another file or no frame.
    int OpenProjectByExtension(LPCWSTR pszPath) override;
    // Projects the frame opens or saves are filed nowhere in the compact program.
    void AddToRecentFileList(LPCTSTR lpszPathName) override;

    // ICplShell and ICplFrameOwner
    LPCWSTR GetLibraryRoot() override { return m_folders.m_strLibraryRoot; }
    LPCWSTR GetDataFolder() override { return m_folders.m_strDataFolder; }
    SonaferDealEntry* GetEngine(int nIndex) override;
    void SwitchSide(int nSide, int bQuiet) override;
    CDeviceManager* GetDeviceManager() override { return m_pDeviceManager; }
    CFont* GetDefaultFont() override { return &m_font; }
    LPCWSTR GetProgramFolder() override { return m_folders.m_strProgramDir; }
    LPCWSTR GetListFile() override { return m_folders.m_strListFile; }
    LPCWSTR GetListFileInUse() override { return m_folders.m_strListFileInUse; }
    HWND GetMainDialogWindow() override;
    void ReleaseInstanceMutex() override;
    void SetLastSavedProject(LPCWSTR pszPath) override { m_strLastSavedProject = pszPath; }

    // Nonzero when another rack program already holds the single-instance mutex.
    BOOL CreateSingleInstanceMutex();

    // The recorder that hears the steps of objects constructed from now on (null: none).
    static void SetStepRecorder(IAppStepRecorder* pRecorder);
    // The creation functions of the frame's views and panes for objects constructed from now on
    // (null: the program's own); borrowed.
    static void SetFrameParts(CMainFrmParts* pParts);

    SonaferDealEntry* m_pVstEngine;
    SonaferDealEntry* m_pKxEngine;
    BOOL m_bWin7;
    BOOL m_bWinXP;
    BOOL m_bWin8;
    HANDLE m_hInstanceMutex;
    CDeviceManager* m_pDeviceManager;
    CMainFrmDlg* m_pRackFrame;
    CQX47CplDlg* m_pMainDlg;
    CFont m_font;
    CFont m_smallFont;
    CCplFolders m_folders;
    // Loaded and freed by the main dialog; null while it has none.
    HMODULE m_hSkinModule;
    // The main dialog's, once the engines exist; borrowed.
    SEffectorSet* m_pEffectorSet;
    // A project the frame opens later through OpenProjectByExtension.
    CString m_strPendingProject;
    // Where the current rack view last saved a project (the frame writes it, the panes read it).
    CString m_strLastSavedProject;
    CCplFirmwareManagers m_firmwareManagers;
    // How long the end waits for a firmware worker that does not move on; one still running after
    // it keeps the device manager and the engines it may reach (they are left to the process's
    // end).
    DWORD m_nFirmwareEndWaitMs;
    bool m_bCardObjectsKept;
    CUIManager m_uiManager;
    CUIMainFrmBuilder m_mainFrmBuilder;

private:
    void Step(const wchar_t* pszStep) const;
    void ReadOsVersion();
    // A second start only brings the running compact program forward, or says that the full rack
    // runs.
    void HandOverToRunningInstance();
    void RegisterWindowClasses();
    void StartResources();
    // False when the frame's window cannot be made.
    bool CreateRackFrame();
    bool CreateMainDialog();
    // bKeepCardObjects: a firmware worker may still reach the device manager and the engines.
    void DeleteLongLivedObjects(bool bKeepCardObjects = false);

    CRackAppRuntime m_runtime;
    CMainFrmParts* m_pFrameParts;
};

// The running compact application object; null in a process that has none.
CVeltaphonApp* GetCplApp();
// The skin module of the running application object (null while none is loaded).
HMODULE GetCplSkinModule();

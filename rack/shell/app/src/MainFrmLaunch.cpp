// The programs the main window starts (the driver control panel, the updater) and the merge of
// the VST effect pack's list into its library panes at start.
#include "MainFrmDlg.h"

#include <Language.h>
#include <PaneAudioTree.h>
#include <ResourceManager.h>
#include <SettingConfig.h>
#include <UIMessageBox.h>
#include <shellapi.h>

#include "EffectPackMerge.h"
#include "MainFrmDeviceRules.h"
#include "MainFrmHost.h"
#include "UpdaterLaunch.h"
#include "RackText.h"

namespace {

// Text numbers in the language table. The three updater texts match the ways CUpdaterLaunch::Run
// can end without starting, as RunUpdater sorts them.
const int kTextNotConnected = 262;
const int kTextNoDriverPanel = 375;
const int kTextNoUpdater = 517;
const int kTextUpdaterNotCopied = 565;
const int kTextUpdaterNotStarted = 566;
const uint32_t kInfoInstallFolder = 11;
const wchar_t kUpdaterArguments[] = L"-QX47";

} // namespace

void CMainFrmDlg::StartDriverPanel()
{
    // The install folder is asked of the connected card, so the check has to come before the query
    // below.
    if (!HasConnectedCard()) {
        UIMsgBox(NULL, Text(kTextNotConnected), Text(RackText::kCaption), MB_OK);
        return;
    }
    wchar_t szInstall[MAX_PATH] = L"";
    CString strInstall;
    // The length goes in as bytes, 520 for MAX_PATH wide characters. If the query returns 0,
    // strInstall stays empty and the program folder is the only one left to go by.
    if (m_device.GetDeviceInfo(kInfoInstallFolder, szInstall, sizeof(szInstall)))
        strInstall = szInstall;
    const CString strProgram = CMainFrmDeviceRules::DriverPanelProgram(strInstall, CMainFrmHost::ProgramDir());
    if (strProgram.IsEmpty()) {
        UIMsgBox(NULL, Text(kTextNoDriverPanel), Text(RackText::kCaption), MB_OK);
        return;
    }
    ::ShellExecuteW(NULL, L"open", strProgram, NULL, NULL, SW_SHOWNORMAL);
}

void CMainFrmDlg::RunUpdater()
{
    const CString strFolder = CResourceManager::GetCurrentDir(NULL, 0);
    const CUpdaterLaunch::Result result = CUpdaterLaunch::Run(strFolder, kUpdaterArguments);
    if (result == CUpdaterLaunch::STARTED)
        return;
    // The temporary copy's path tells the user which file is in the way.
    CString strText;
    // The text for a missing updater is used as it stands; the other two are format strings that
    // take the temporary copy's path.
    if (result == CUpdaterLaunch::MISSING)
        strText = Text(kTextNoUpdater);
    else
        strText.Format(Text(result == CUpdaterLaunch::NOT_COPIED ? kTextUpdaterNotCopied : kTextUpdaterNotStarted),
                       static_cast<LPCWSTR>(CUpdaterLaunch::TempUpdaterPath()));
    UIMsgBox(NULL, strText, Text(RackText::kCaption), MB_OK | MB_ICONWARNING);
}

void CMainFrmDlg::MergeEffectPackList()
{
    CEffectPackMerge merge;
    // Run calls the lambda with the pack's list and folder. Each VST pane that has a window merges
    // its own section, and a pane without one is skipped.
    merge.Run(CSettingConfig::m_ConfigData.m_EffPlgVer, [this](CMarkup& list, const CString& strFolder) {
        const struct
        {
            CMainFrmParts::Pane pane;
            const wchar_t* pszSection;
        } targets[] = {{CMainFrmParts::VST_PLUGIN_PANE, L"VSTPlugin"}, {CMainFrmParts::VST_PROJECT_PANE, L"VSTEffect"}};
        for (const auto& target : targets) {
            if (IsWindowOf(m_pPanes[target.pane]))
                m_pPanes[target.pane]->MergeList(list, strFolder, target.pszSection);
        }
    });
    // An empty folder ends the work here, so the folder kept by the host and the pane's own stay
    // as they were.
    if (merge.GetFolder().IsEmpty())
        return;
    // The host keeps the folder for a VST project pane created later, which reads it in
    // CMainFrmParts::NewPane. The pane that already exists is told directly by the next call.
    CMainFrmHost::SetEffectPackDir(merge.GetFolder());
    m_pParts->SetEffectPackFolder(m_pPanes[CMainFrmParts::VST_PROJECT_PANE], merge.GetFolder());
}

/*
 * Runs the program's application object without its message loop. SetUp replaces the process-wide
 * settings, writes a project list and plugs in a card; Start then builds the application around
 * the recording views, which fill m_parts as the frame asks for them. A test drives the frame by
 * commands and reads back what the views recorded. Stop closes the frame before ending the
 * application, and TearDown calls it first, so the card and the test's settings outlast the frame.
 */
#include "RackFrameRig.h"
#include "RackFrameClose.h"

#include <DeviceManager.h>
#include <Language.h>
#include <ResourceManager.h>
#include <SonaferDealEntry.h>
#include <UIManager.h>
#include <uitest/UiTest.h>

#include <fstream>

namespace {

// Settings whose ini lies in the test's folder.
struct CFolderConfig : CConfigData
{
    CFolderConfig(LPCWSTR pszLocalAppData, LPCWSTR pszProgramFolder) : CConfigData(pszLocalAppData, pszProgramFolder) {}
};

std::string Utf8(const std::wstring& text)
{
    return std::string(CW2A(text.c_str(), CP_UTF8));
}

// Each entry is named after its file up to the last dot: "Room.hpj" gives Name "Room" and a Path
// with the full file name. Names go in unescaped, so they must hold no XML special characters.
std::string GroupsXml(const std::vector<RackFrameRig::SGroup>& groups, const std::wstring& folder)
{
    std::string xml;
    for (const auto& group : groups) {
        xml += "<Items Name=\"" + group.name + "\">";
        for (const std::wstring& file : group.files)
            xml += "<Item Name=\"" + Utf8(file.substr(0, file.rfind(L'.'))) + "\" Path=\"" + Utf8(folder + L"\\" + file) + "\"/>";
        xml += "</Items>";
    }
    return xml;
}

} // namespace

BEGIN_MESSAGE_MAP(CCommandView, CViewEx)
    ON_WM_CREATE()
END_MESSAGE_MAP()

int CCommandView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CViewEx::OnCreate(lpCreateStruct) == -1)
        return -1;
    // As the program's KX view: the card's notices come to it.
    CVeltaphonApp* pApp = GetRackApp();
    // Runs on creation because Init needs the window's handle; the device manager and both engines
    // must exist by then.
    if (m_bKx)
        pApp->m_pDeviceManager->Init(m_hWnd, pApp->m_pKxEngine->m_pPlugInList, NULL, pApp->m_pVstEngine);
    return 0;
}

void CCommandView::UpdateToolBar(SRackToolBar* pToolBar, BOOL)
{
    m_calls.push_back("UpdateToolBar");
    m_lastToolBar = pToolBar ? *pToolBar : SRackToolBar();
}

// The state is returned even without a pCmdUI, so a caller may ask for the answer alone.
int CCommandView::Answer(CCmdUI* pCmdUI)
{
    if (pCmdUI) {
        pCmdUI->Enable(m_nState);
        pCmdUI->SetCheck(m_nState);
    }
    return m_nState;
}

void CCommandParts::RunLevelBars(CViewEx* pVstView, bool bRun)
{
    EXPECT_EQ(static_cast<CViewEx*>(m_pVst), pVstView);
    m_levelBars.push_back(bRun);
}

void RackFrameRig::SetUp()
{
    m_savedConfig = CSettingConfig::m_ConfigData;
    wchar_t szTemp[MAX_PATH];
    GetTempPathW(MAX_PATH, szTemp);
    m_folder = std::wstring(szTemp) + L"RackFrameRig" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(m_folder.c_str(), NULL);
    CSettingConfig::m_ConfigData = CFolderConfig(m_folder.c_str(), CResourceManager::GetCurrentDir(NULL, 0));
    CConfigData& config = CSettingConfig::m_ConfigData;
    config.m_MainPosX = config.m_MainPosY = -1;
    config.m_OpenRecentPrj = 0;
    config.m_StartToTray = 0;
    config.m_SwitchSoftAfterStart = 0;
    config.m_WinTopMost = 0;
    m_listFile = InFolder(L"PlgEffList.xml");
    WriteProjectList({{"Live", {L"Room.hpj"}}}, {{"Live", {L"Hall.spj"}}});
    m_pSim.reset(new CCardSim);
    m_pSim->AddCard();
    // CWinApp::Run is never entered here, so MFC's message pre-translation is handed to the test
    // library instead.
    uitest::SetMessageFilter(&AfxPreTranslateMessage);
}

void RackFrameRig::TearDown()
{
    Stop();
    uitest::SetMessageFilter(NULL);
    // Read while the test's settings are still in place; after the restore the path would be that
    // of the saved ones.
    m_pSim.reset();
    // The frame writes its settings when it closes: the next test starts from none.
    const std::wstring ini = CSettingConfig::m_ConfigData.GetIniFilePath();
    CSettingConfig::m_ConfigData = m_savedConfig;
    for (const std::wstring& file : m_files)
        DeleteFileW(file.c_str());
    DeleteFileW(m_listFile.c_str());
    if (ini.rfind(m_folder + L"\\", 0) == 0) {   // never the program's shipped copy
        DeleteFileW(ini.c_str());
        // Takes away the two folders above the ini: for a\b\x.ini under the test's folder, first
        // a\b, then a. RemoveDirectoryW leaves a folder that still holds something.
        RemoveDirectoryW(ini.substr(0, ini.rfind(L'\\')).c_str());
        RemoveDirectoryW(ini.substr(0, ini.rfind(L'\\', ini.rfind(L'\\') - 1)).c_str());
    }
    RemoveDirectoryW(m_folder.c_str());
}

// Needs m_folder and m_listFile set. A second call replaces the list but keeps adding to m_files,
// so TearDown also deletes the earlier files.
void RackFrameRig::WriteProjectList(const std::vector<SGroup>& vst, const std::vector<SGroup>& kx)
{
    for (const auto* pSide : {&vst, &kx}) {
        for (const SGroup& group : *pSide) {
            for (const std::wstring& file : group.files) {
                m_files.push_back(InFolder(file));
                std::ofstream(m_files.back().c_str(), std::ios::binary) << "";
            }
        }
    }
    std::ofstream(m_listFile.c_str(), std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Veltaphon><VSTEffect>" << GroupsXml(vst, m_folder)
        << "</VSTEffect><KXEffect>" << GroupsXml(kx, m_folder) << "</KXEffect></Veltaphon>";
}

bool RackFrameRig::Start()
{
    // The parts are static, so they are set just for the constructor and cleared before another
    // application object could pick them up.
    CVeltaphonApp::SetFrameParts(m_bOwnViews ? NULL : &m_parts);
    m_pApp.reset(new CVeltaphonApp);
    CVeltaphonApp::SetFrameParts(NULL);
    m_pApp->m_strListFile = m_pApp->m_strUserListFile = m_listFile.c_str();
    m_pApp->AfxInitModule(GetModuleHandleW(NULL), m_szCommandLine, SW_SHOWNORMAL);
    // On failure m_pApp stays set, and Stop still ends the half-started application.
    if (!m_pApp->InitInstance() || !WaitForRackStart(*m_pApp))
        return false;
    return m_bOwnViews ? Frame()->GetKxView() && Frame()->GetVstView() : m_parts.m_pKx && m_parts.m_pVst;
}

void RackFrameRig::Stop()
{
    if (!m_pApp)
        return;
    // A sending flag left raised by a test would keep CloseRackFrame from posting its close.
    SetSending(false);
    CloseRackFrame(*m_pApp);
    m_pApp->ExitInstance();
    m_pApp.reset();
    // Drops the ended run's view pointers and level bar records, so another Start begins empty.
    m_parts = CCommandParts();
}

// Valid only between Start and Stop, as Frame() goes through m_pApp.
CUIControl* RackFrameRig::Control(int nID) const
{
    return static_cast<CUIDialogBase*>(Frame())->GetUIManager()->FindControlById(nID);
}

// Sets just the flag, with no transfer behind it; without an application or device manager it does
// nothing.
void RackFrameRig::SetSending(bool bSending) const
{
    if (m_pApp && m_pApp->m_pDeviceManager)
        m_pApp->m_pDeviceManager->m_RealTimeSender.m_bSending.store(bSending ? 1 : 0);
}

// Windows may refuse a foreground request, so it is repeated until the frame is in front; false if
// the wait runs out.
bool RackFrameRig::BringToFront() const
{
    const HWND hFrame = FrameWnd();
    return uitest::WaitFor([hFrame] {
        if (GetForegroundWindow() != hFrame)
            SetForegroundWindow(hFrame);
        return GetForegroundWindow() == hFrame;
    });
}

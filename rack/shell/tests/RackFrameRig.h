#pragma once
// The rack's main window started by the program's application object inside the test program, on
// one simulated card, with settings in a folder of the test's own and two views that record what
// the window hands them (or the program's own views, where a test asks for them). The project panes list the test's projects from its list file.
#include <CardSim.h>
#include <DrawTextObject.h>
#include <SRackToolBar.h>
#include <SettingConfig.h>
#include <ViewEx.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MainFrmDlg.h"
#include "VeltaphonApp.h"

class CUIControl;

// A view that records the name of every operation the window asks of it, and answers the update
// operations with the states the test sets.
class CCommandView : public CViewEx
{
public:
    explicit CCommandView(bool bKx) : m_undo(nullptr, nullptr, &m_notes.m_TextList, nullptr), m_bKx(bKx)
    {
        m_notes.Init(&m_undo, nullptr);
        m_pUnRedo = &m_undo;
    }

#define QX47_RECORD(name) \
    void name() override { m_calls.push_back(#name); }
    QX47_RECORD(NewProject) QX47_RECORD(SaveProject) QX47_RECORD(SaveProjectAs) QX47_RECORD(OnEditUndo)
    QX47_RECORD(OnEditRedo) QX47_RECORD(OnEditDelete) QX47_RECORD(OnEditSideRoad) QX47_RECORD(OnEditNoSideRoad)
    QX47_RECORD(OnEditDisconnect) QX47_RECORD(OnEditReconnect) QX47_RECORD(OnEditMute) QX47_RECORD(OnEditRespeak)
    QX47_RECORD(OnMinSelectVst) QX47_RECORD(OnMaxSelectVst) QX47_RECORD(OnPluginOnLeft) QX47_RECORD(OnPluginOnTop)
    QX47_RECORD(OnPluginLevelEq) QX47_RECORD(OnPluginVerEq) QX47_RECORD(OnViewZoomIn) QX47_RECORD(OnViewZoomOut)
    QX47_RECORD(OnViewNormal) QX47_RECORD(OnShowAllObj) QX47_RECORD(OnDrawBkGrid) QX47_RECORD(OnAutoAlign)
    QX47_RECORD(OnMmMouseHand) QX47_RECORD(OnMmMouseArrow) QX47_RECORD(OnShowViewMid) QX47_RECORD(ShowAsioSettings)
    QX47_RECORD(OnWholeAdjustPostion) QX47_RECORD(SaveEffectToDevice) QX47_RECORD(OnEditCopy) QX47_RECORD(OnEditPaste)
    QX47_RECORD(OnEditCancelSelect) QX47_RECORD(OnEditSelectAll) QX47_RECORD(OnMenuSnapShots)
    QX47_RECORD(ShowDeviceManageDlg) QX47_RECORD(ToggleEditLock) QX47_RECORD(CancelHandTool)
#undef QX47_RECORD
    BOOL OpenProject() override
    {
        m_calls.push_back("OpenProject");
        return m_bOpenAnswer;
    }
    BOOL OpenProjectFile(CString strPath) override
    {
        m_opened.push_back(strPath.GetString());
        return TRUE;
    }
    void UpdateToolBar(SRackToolBar* pToolBar, BOOL) override;
    void SwitchPlugInShowState() override {}
    CDrawTextObject* GetTextNote() override { return &m_notes; }

#define QX47_ANSWER(name) \
    void name(CCmdUI* pCmdUI) override { Answer(pCmdUI); }
    QX47_ANSWER(OnUpdateEditSideRoad) QX47_ANSWER(OnUpdateEditNoSideRoad) QX47_ANSWER(OnUpdateEditDisconnect)
    QX47_ANSWER(OnUpdateEditReconnect) QX47_ANSWER(OnUpdateEditMute) QX47_ANSWER(OnUpdateEditRespeak)
    QX47_ANSWER(OnUpdateEditMinSelect) QX47_ANSWER(OnUpdateEditMaxSelect) QX47_ANSWER(OnUpdatePluginOnLeft)
    QX47_ANSWER(OnUpdatePluginOnTop) QX47_ANSWER(OnUpdatePluginLevelEq) QX47_ANSWER(OnUpdatePluginVerEq)
    QX47_ANSWER(OnUpdateDrawBkGrid) QX47_ANSWER(OnUpdateMmMouseArrow) QX47_ANSWER(OnUpdateEditCancelSelect)
    QX47_ANSWER(OnUpdateEditSelectAll) QX47_ANSWER(OnUpdateMenuSnapShots) QX47_ANSWER(OnUpdateEditLock)
#undef QX47_ANSWER
    int OnUpdateEditUndo(CCmdUI* pCmdUI) override { return Answer(pCmdUI); }
    int OnUpdateEditRedo(CCmdUI* pCmdUI) override { return Answer(pCmdUI); }
    int OnUpdateMmMouseHand(CCmdUI* pCmdUI) override { return Answer(pCmdUI); }

    std::vector<std::string> m_calls;
    std::vector<std::wstring> m_opened;
    SRackToolBar m_lastToolBar;   // the controls of the last toolbar refresh
    BOOL m_bOpenAnswer = TRUE;
    int m_nState = 1;   // what every update operation answers: enabled and checked, or neither
    CDrawTextObject m_notes;   // the view's text notes, recorded in its own undo history
    CUnRedo m_undo;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

private:
    int Answer(CCmdUI* pCmdUI);

    bool m_bKx;
};

class CCommandParts : public CMainFrmParts
{
public:
    CViewEx* NewKxView(IRackShell*) override { return m_pKx = new CCommandView(true); }
    CViewEx* NewVstView(IRackShell*) override { return m_pVst = new CCommandView(false); }
    void RelinkKxGraph(CViewEx*) override {}
    void RunLevelBars(CViewEx* pVstView, bool bRun) override;

    CCommandView* m_pKx = nullptr;
    CCommandView* m_pVst = nullptr;
    std::vector<bool> m_levelBars;   // each start (true) and stop (false) of the VST view's bars
};

class RackFrameRig : public ::testing::Test
{
public:
    // A group of the project list: entries named after their files, which the test's folder holds.
    struct SGroup
    {
        std::string name;
        std::vector<std::wstring> files;
    };

protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the list file of the project panes (sections "VSTEffect" and "KXEffect") and makes
    // the groups' files.
    void WriteProjectList(const std::vector<SGroup>& vst, const std::vector<SGroup>& kx);
    std::wstring InFolder(const std::wstring& name) const { return m_folder + L"\\" + name; }

    bool Start();
    void Stop();

    CMainFrmDlg* Frame() const { return m_pApp->m_pMainFrame; }
    HWND FrameWnd() const { return Frame()->GetSafeHwnd(); }
    CUIControl* Control(int nID) const;
    // Sends a command as a menu or accelerator would.
    void Command(UINT nID) const { ::SendMessageW(FrameWnd(), WM_COMMAND, nID, 0); }
    void SetSending(bool bSending) const;
    // Brings the window to the front for keys and the pointer made through the display.
    bool BringToFront() const;


    CCommandParts m_parts;
    bool m_bOwnViews = false;   // the program's own views in place of the recording ones
    std::unique_ptr<CCardSim> m_pSim;
    std::unique_ptr<CVeltaphonApp> m_pApp;
    CConfigData m_savedConfig;
    std::wstring m_folder, m_listFile;
    std::vector<std::wstring> m_files;
    wchar_t m_szCommandLine[MAX_PATH] = L"";
};

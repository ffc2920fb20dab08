#pragma once
// The rack program started by a process test on a heap that poisons every block it frees, as a
// new user who has the test's plug-ins in the program's folders (the KX pane lists "KXPlugin" with
// Dampfel, the VST pane "VSTPlugin" with the test's VST plug-in): a read of freed memory finds
// nothing but the poison and ends the program. The side (KX or VST view) a test works on, its
// plug-in pane dragged from with the real mouse, the boxes the program puts up, and a project to
// hand over from a second start. One per program the test starts; the test's thread only.
#include <windows.h>
#include <commctrl.h>
#include <uitest/UiTest.h>

#include <PrjFileBuilder.h>

#include <memory>
#include <string>
#include <vector>

#include "RackProcess.h"
#include "RackUserHand.h"
#include "RackNewUser.h"

namespace rackhand {

using rackprocess::CNewUser;
using rackprocess::CRackProcess;
using rackprocess::kFrameClass;

const int kPrjVersion = 200110301;

struct SSide
{
    const char* pszName;
    int nViewId;
    int nPaneId;
    WORD wSideKey;                // Ctrl with it shows the side
    const wchar_t* pszExtension;  // of its projects
    bool bVst;
};
const SSide kKx = {"KX", 43469, 43474, '3', L"hpj", false};
const SSide kVst = {"VST", 43470, 43472, '4', L"spj", true};

class CGuardedRack
{
public:
    // The user's data in a folder of the test's (named pszUser); the VST plug-in file of the
    // program folder that the VST pane lists, alone.
    CGuardedRack(const wchar_t* pszUser, const wchar_t* pszVstPlugin)
        : m_User(pszUser, true), m_VstPlugins(L".", pszVstPlugin, L"VSTPlugin", true),
          m_strVstEntry(std::wstring(pszVstPlugin).substr(0, std::wstring(pszVstPlugin).rfind(L'.')))
    {
    }

    // The side's plug-in as its pane lists it (and its effects and windows are named): Dampfel, or
    // the test's VST plug-in.
    const wchar_t* Entry(const SSide& side) const { return side.bVst ? m_strVstEntry.c_str() : L"Dampfel"; }

    // Starts the program and shows the side with its plug-in pane; the view and the pane's tree.
    // When a step fails, Failure() says which, and the failure's picture of the screen is named
    // after strShot.
    bool Start(const SSide& side, const std::wstring& strShot)
    {
        m_strShot = strShot;
        m_pRack.reset(new CRackProcess(std::wstring()));
        if (!m_pRack->Started())
            return Fail("Veltaphon.exe started");
        if ((m_hFrame = m_pRack->WaitForWindowOfClass(kFrameClass)) == NULL)
            return Fail("the frame shown");
        SetForegroundWindow(m_hFrame);
        m_pHand.reset(new CUserHand(m_hFrame));
        if (!m_pHand->Chord(VK_CONTROL, side.wSideKey))
            return Fail("the side's key taken");
        if (!m_pHand->Chord(VK_CONTROL, '2'))
            return Fail("the library's plug-in pane key taken");
        if (!uitest::WaitFor([&] {
                m_hView = ChildWithId(m_hFrame, side.nViewId);
                const HWND hPane = ChildWithId(m_hFrame, side.nPaneId);
                m_hTree = hPane ? FindWindowExW(hPane, NULL, WC_TREEVIEWW, NULL) : NULL;
                return m_hView && IsWindowVisible(m_hView) && m_hTree && IsWindowVisible(m_hTree);
            }, kStartBoundMs))
            return Fail("the view and its plug-in pane shown");
        return true;
    }

    // The step that failed last.
    const std::string& Failure() const { return m_strFailure; }

    // Notes a failed step; answers false.
    bool Fail(const char* pszStep)
    {
        m_strFailure = CRackProcess::StepFailed(pszStep, m_strShot);
        return false;
    }

    // The pane's entry of the name dragged onto the view's point and released.
    bool DropEntry(const wchar_t* pszEntry, POINT drop)
    {
        const CRemoteTree tree(m_hTree, m_pRack->Handle());
        HTREEITEM hEntry = NULL;
        POINT ptEntry = {};
        return uitest::WaitFor([&] { return (hEntry = tree.FindEntry(pszEntry)) != NULL; }, kStartBoundMs) &&
               tree.CentreOf(hEntry, ptEntry) && m_pHand->DragEntry(tree, hEntry, ptEntry, ScreenOf(m_hView, drop));
    }

    // A box the program put up over its frame, once it is there.
    HWND WaitForBox() const
    {
        HWND hBox = NULL;
        uitest::WaitFor([&] { return (hBox = m_pRack->FindWindowOtherThan(m_hFrame)) != NULL || m_pRack->HasEnded(); },
                        kStartBoundMs);
        return hBox;
    }

    // The answer of a box's button (IDNO, IDOK, ...), through the button twin the box keeps for it.
    static bool Answer(HWND hBox, int nButton)
    {
        const HWND hButton = GetDlgItem(hBox, nButton);
        return hButton != NULL && PostMessageW(hButton, BM_CLICK, 0, 0) != FALSE;
    }
    static bool ClickNo(HWND hBox) { return Answer(hBox, IDNO); }

    // The program still runs and answers, and its view, painted anew, settles on at most nMost boxes
    // (the same in two pictures in a row).
    bool AliveWithBoxes(size_t nMost, std::vector<SBox>& seen) const
    {
        RedrawWindow(m_hView, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        DWORD_PTR nResult = 0;
        if (m_pRack->HasEnded() || !SendMessageTimeoutW(m_hFrame, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &nResult))
            return false;
        std::vector<SBox> previous;
        seen.clear();
        return uitest::WaitFor([&] {
            previous = seen;
            seen = BoxesOnView(m_hView);
            return seen.size() <= nMost && seen == previous;
        }, kStartBoundMs) && !m_pRack->HasEnded();
    }

    // A project of the side whose one plug-in is missing: its read ends with a box naming it.
    std::wstring ProjectWithMissingPlugin(const SSide& side) const
    {
        SBuiltPlugin missing;
        missing.path = side.bVst ? "C:\\no such folder\\Missing.dll" : "C:\\no such folder\\Missing.hdp";
        missing.uniqueID = 0x51584D31;
        missing.pluginID = 1;
        missing.name = "Missing";
        CPrjFileBuilder b(kPrjVersion);
        b.U8(0).I32(1).Plugin(missing).I32(0).I32(0);   // no ASIO nodes, one record, no lock, no notes
        if (side.bVst)
            b.I32(0).I32(0);                             // no channel marks
        const std::wstring path = m_User.Folder() / (std::wstring(L"missing.") + side.pszExtension);
        return TestFolder::WriteBytes(path, b.Data()) ? path : std::wstring();
    }

    size_t VstPluginsPlaced() const { return m_VstPlugins.Count(); }

    std::wstring m_strShot;
    std::string m_strFailure;
    CNewUser m_User;
    CPlacedFiles m_VstPlugins;
    std::wstring m_strVstEntry;
    std::unique_ptr<CRackProcess> m_pRack;
    std::unique_ptr<CUserHand> m_pHand;
    HWND m_hFrame = NULL;
    HWND m_hView = NULL;
    HWND m_hTree = NULL;
};

} // namespace rackhand

// The rack program on a heap that poisons what it frees, on the simulated card with the second DSP
// model, with a box up in the middle of its work, and what a user or the system does meanwhile.
//
// The boxes: the compiler's message that a program needs more A registers than the DSP has (an
// effect on the microphone's path asks for more of them), met in the middle of a compile that the
// main window's undo or redo (Ctrl+Z, Ctrl+Y), the effect's own editor (its slider clicked) or
// the opening of its plug-in window (which sets its program again) started; and a plug-in
// window's name box. What arrives meanwhile: clicks on the tray icon, on the close button, a
// close from outside (the taskbar's), the end of the session (the query, then the end with its
// answer), a second start that hands a project over, the card's removal, a mute clicked in
// another plug-in window, the plug-in window's own close. Nothing of it may free or replace what
// the code under the box still holds (a read of freed memory ends the program), nor start a
// second compile inside the one under the box: a click on the icon only brings the box to the
// front, the program's other windows are disabled, and what was put off runs once the box is
// answered (or is refused). Answered, the box leaves a program that lives and whose tray Exit
// ends it.
#include <CardSim.h>
#include <gtest/gtest.h>
#include <uitest/NotificationArea.h>
#include <uitest/UiTest.h>

#include <string>
#include <vector>

#include "RackOnCard.h"
#include "RackPluginWindows.h"

namespace {

using rackcard::kCardBoundMs;
using rackcard::kRackModeQuestion;
using rackprocess::CRackProcess;
using namespace rackhand;

const wchar_t kUser[] = L"VeltaphonBoxWaysIn";
const wchar_t kVstPlugin[] = L"QxTestGainEditor.dll";
// What must be answered at once is answered within this, however busy the machine.
const DWORD kAnswerBoundMs = 20000;
// A window paints what changed within this.
const DWORD kRepaintBoundMs = 10000;
// The program's work has ended when nothing changed for this long (a connect's relinks and sends
// come one after another).
const DWORD kQuietMs = 1000;
// The same after a card arrived: the program waits two seconds before it connects an arrival.
const DWORD kArrivalQuietMs = 3000;
// The caption's close button: the rightmost 39 pixels, 20 high.
const POINT kCloseButtonFromRight = {20, 10};
// A KX plug-in window's zones (client coordinates from its left and bottom).
const int kMuteZoneLeft = 32;
const int kMuteZoneWidth = 20;
const int kZoneBottom = 22;
// The program entries of a KX window's name box menu, as the arrow keys reach them.
const int kSecondProgramEntry = 3;

enum class ERaise { Undo, Redo, Editor, Opening, NameBox };
enum class EWay { TrayIcon, CloseButton, OutsideClose, LogOff, HandOver, Removal, OtherMute, OwnClose, PostedClose };

struct SCase
{
    ERaise raise;
    EWay way;
    const char* pszName;
    const wchar_t* pszShot;   // in the picture's name
};


using uitest::CentreOf;

// A small window of the test's own at the screen's bottom left: put in front of the program's
// windows, it shows whether the program brings one of them to the front again.
class CProbeWindow
{
public:
    CProbeWindow()
        : m_hWnd(CreateWindowExW(WS_EX_TOOLWINDOW, L"Static", L"", WS_POPUP | WS_VISIBLE | SS_BLACKRECT, 0,
                                 GetSystemMetrics(SM_CYSCREEN) - 40, 40, 40, NULL, NULL, GetModuleHandleW(NULL), NULL))
    {
    }
    ~CProbeWindow() { DestroyWindow(m_hWnd); }
    CProbeWindow(const CProbeWindow&) = delete;
    CProbeWindow& operator=(const CProbeWindow&) = delete;
    HWND Handle() const { return m_hWnd; }

private:
    HWND m_hWnd;
};

// Everything the card was sent so far, in records and headers.
int SentToCard(const CCardSim& sim, int nCard)
{
    const SimDspMemory memory = sim.GetDspMemory(nCard);
    return memory.nFullHeaders + memory.nPartialHeaders + memory.nTriRecords + memory.nRegRecords;
}

// The rack with the stand-ins of the card's own plug-ins, Dampfel and the effect whose registers
// do not fit, on the simulated card whose DSP is the second model.
class CBoxRig : public CPluginWindowRig
{
public:
    CBoxRig()
        : CPluginWindowRig(kUser, kVstPlugin), m_StandIns(L"KXStandIns", L"*.hdp", L"KXPlugin"),
          m_Hungry(L"KXTestEffects", L"AHungry.hdp", L"KXPlugin")
    {
    }

    // The card plugged in, the program started with its KX plug-in pane shown, the card connected
    // and the program's tray icon there.
    bool StartOnCard(const wchar_t* pszShot)
    {
        m_strShot = pszShot;
        if (m_StandIns.Count() != 5 || m_Hungry.Count() != 1)
            return Fail("the card's plug-ins placed in KXPlugin");
        SimCardConfig config;
        config.nDspCode = 3;   // the second DSP model
        if ((m_nCard = m_Sim.AddCard(config)) < 0)
            return Fail(("the card plugged in: " + rackprocess::Narrow(m_Sim.GetAddError())).c_str());
        const std::vector<HWND> iconsBefore = uitest::ShownTrayIcons();
        if (!Start(kKx, pszShot))
            return false;
        if (!uitest::WaitFor([&] { return Side() == 0; }, kCardBoundMs))
            return Fail("the card connected");
        if (!uitest::WaitFor([&] {
                for (HWND hIcon : uitest::ShownTrayIcons())
                    if (std::find(iconsBefore.begin(), iconsBefore.end(), hIcon) == iconsBefore.end())
                        m_hIcon = hIcon;
                return m_hIcon != NULL;
            }, kStartBoundMs))
            return Fail("the tray icon shown");
        // The area at the screen's bottom right, as a shell has it, where no window of the
        // program covers its icons.
        RECT rcTray = {};
        const HWND hTray = GetParent(m_hIcon);
        GetWindowRect(hTray, &rcTray);
        const POINT corner = {GetSystemMetrics(SM_CXSCREEN) - (rcTray.right - rcTray.left) - 8,
                              GetSystemMetrics(SM_CYSCREEN) - (rcTray.bottom - rcTray.top) - 8};
        SetWindowPos(hTray, NULL, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (!uitest::WaitFor([&] { return GetWindowRect(hTray, &rcTray) && rcTray.left == corner.x && rcTray.top == corner.y; },
                             kStartBoundMs))
            return Fail("the notification area moved to the screen's corner");
        return true;
    }

    // The side the program shows while a card is connected (1 VST, 0 KX), -1 without a card; -2
    // when the window does not answer.
    LRESULT Side() const
    {
        DWORD_PTR nAnswer = 0;
        if (!SendMessageTimeoutW(m_hFrame, kRackModeQuestion, 1, 0, SMTO_NORMAL, kAnswerBoundMs, &nAnswer))
            return -2;
        return static_cast<LRESULT>(nAnswer);
    }

    // Links pin 0 of each box of the chain (indexes into boxes) to pin 0 of the next.
    bool Chain(const std::vector<SBox>& boxes, const std::vector<size_t>& chain)
    {
        for (size_t i = 0; i + 1 < chain.size(); ++i)
            if (!m_pHand->Drag(ScreenOf(m_hView, boxes[chain[i]].OutPin(0)), ScreenOf(m_hView, boxes[chain[i + 1]].InPin(0))))
                return false;
        return true;
    }

    // The program's work has ended: no box the test does not know of is up (those that come are
    // answered when bAnswer, as the compiler's after a connect), its windows are enabled and the
    // card got nothing new, for a while in a row.
    bool Settled(bool bAnswer, DWORD dwQuietMs = kQuietMs)
    {
        int nSent = -1;
        ULONGLONG ullQuietSince = 0;
        return uitest::WaitFor([&] {
            const HWND hBox = ShownWindow(*m_pRack, kDialogClass, NULL, m_Known);
            if (hBox && bAnswer)
                Answer(hBox, IDOK);
            const int nNow = SentToCard(m_Sim, m_nCard);
            if (hBox || nNow != nSent || !AllEnabled() || m_pRack->HasEnded()) {
                nSent = nNow;
                ullQuietSince = GetTickCount64();
                return m_pRack->HasEnded();
            }
            return GetTickCount64() - ullQuietSince >= dwQuietMs;
        }, kCardBoundMs) && !m_pRack->HasEnded();
    }

    // The program's known windows are all enabled again (no box or transfer holds them).
    bool AllEnabled() const
    {
        for (HWND hWnd : m_Known)
            if (IsWindow(hWnd) && !IsWindowEnabled(hWnd))
                return false;
        return IsWindowEnabled(m_hFrame) != FALSE;
    }

    // The question about the unsaved project (a box with a No), once it is up; the compiler's boxes
    // that what was put off may show before it are answered meanwhile.
    HWND WaitForQuestion()
    {
        HWND hQuestion = NULL;
        uitest::WaitFor([&] {
            if (const HWND hBox = ShownWindow(*m_pRack, kDialogClass, NULL, m_Known)) {
                if (GetDlgItem(hBox, IDNO) != NULL)
                    hQuestion = hBox;
                else
                    Answer(hBox, IDOK);
            }
            return hQuestion != NULL || m_pRack->HasEnded();
        }, kStartBoundMs);
        return hQuestion;
    }

    // What a box of the program says (the text its static holds).
    static std::wstring BoxText(HWND hBox)
    {
        std::wstring text;
        for (HWND hChild = FindWindowExW(hBox, NULL, L"Static", NULL); hChild; hChild = FindWindowExW(hBox, hChild, L"Static", NULL)) {
            wchar_t szText[512] = L"";
            GetWindowTextW(hChild, szText, 512);
            text += szText;
        }
        return text;
    }

    // A box whose text holds the words, once it is up; other boxes (the compiler's) are answered
    // meanwhile.
    HWND WaitForBoxSaying(const wchar_t* pszWords)
    {
        HWND hFound = NULL;
        uitest::WaitFor([&] {
            if (const HWND hBox = ShownWindow(*m_pRack, kDialogClass, NULL, m_Known)) {
                if (BoxText(hBox).find(pszWords) != std::wstring::npos)
                    hFound = hBox;
                else
                    Answer(hBox, IDOK);
            }
            return hFound != NULL || m_pRack->HasEnded();
        }, kStartBoundMs);
        return hFound;
    }

    // A click on the tray icon with the real mouse (the left or the right button).
    bool ClickIcon(bool bRight) const
    {
        return bRight ? m_pHand->RightClick(CentreOf(m_hIcon)) : m_pHand->Click(CentreOf(m_hIcon));
    }

    // The tray menu the icon's right click shows, or null.
    HWND TrayMenu() const { return ShownWindow(*m_pRack, kMenuClass, NULL, std::vector<HWND>()); }

    // The card's removal as the system tells the KX view of it, sent now.
    bool SendRemovalNotice() const { return rackcard::SendRemovalNotice(m_hFrame, m_Sim.GetPath(m_nCard)); }

    // The pointer where no window of the program is.
    bool PointerAway() const { return m_pHand->MoveTo(POINT{GetSystemMetrics(SM_CXSCREEN) - 5, GetSystemMetrics(SM_CYSCREEN) / 2}); }

    // A KX window's mute zone as painted now.
    uitest::PngImage MuteZone(HWND hWnd) const
    {
        RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        const uitest::PngImage window = uitest::CaptureWindow(hWnd);
        RECT rc = {};
        GetClientRect(hWnd, &rc);
        POINT origin = {kMuteZoneLeft, rc.bottom - kZoneBottom};
        ClientToScreen(hWnd, &origin);
        RECT rcWindow = {};
        GetWindowRect(hWnd, &rcWindow);
        uitest::PngImage zone(kMuteZoneWidth, kMuteZoneWidth);
        for (int y = 0; y < kMuteZoneWidth; ++y)
            for (int x = 0; x < kMuteZoneWidth; ++x)
                zone.SetPixel(x, y, window.GetPixel(origin.x - rcWindow.left + x, origin.y - rcWindow.top + y));
        return zone;
    }
    POINT MutePoint(HWND hWnd) const
    {
        RECT rc = {};
        GetClientRect(hWnd, &rc);
        return ScreenOf(hWnd, POINT{kMuteZoneLeft + kMuteZoneWidth / 2, rc.bottom - kZoneBottom / 2 - 1});
    }

    // The plug-in window that is opening (made, not yet shown): a window of the program's dialog
    // class with the window's title that is none of the known ones, shown or not, other than hBox.
    HWND OpeningWindow(HWND hBox, const std::wstring& strTitle) const
    {
        struct SSearch
        {
            DWORD pid;
            HWND hBox;
            const std::vector<HWND>* pKnown;
            const std::wstring* pTitle;
            HWND hFound;
        } search = {m_pRack->ProcessId(), hBox, &m_Known, &strTitle, NULL};
        EnumWindows([](HWND hWnd, LPARAM lParam) -> BOOL {
            auto* s = reinterpret_cast<SSearch*>(lParam);
            DWORD pid = 0;
            GetWindowThreadProcessId(hWnd, &pid);
            wchar_t szClass[16] = L"", szTitle[64] = L"";
            GetClassNameW(hWnd, szClass, 16);
            GetWindowTextW(hWnd, szTitle, 64);
            if (pid != s->pid || hWnd == s->hBox || wcscmp(szClass, kDialogClass) != 0 || *s->pTitle != szTitle ||
                std::find(s->pKnown->begin(), s->pKnown->end(), hWnd) != s->pKnown->end())
                return TRUE;
            s->hFound = hWnd;
            return FALSE;
        }, reinterpret_cast<LPARAM>(&search));
        return search.hFound;
    }

    CCardSim m_Sim;
    int m_nCard = -1;
    HWND m_hIcon = NULL;

private:
    CPlacedFiles m_StandIns;
    CPlacedFiles m_Hungry;
};

// The windows a case works with: the box's own plug-in window (the editor's, the name box's), the
// other plug-in window whose mute is clicked, the effect whose window opens, and the effects' boxes.
struct SWindows
{
    HWND hOwn = NULL;
    HWND hOther = NULL;
    SBox opening = {};
    std::wstring strOpeningTitle;
};

// Runs one case: the box raised, the way in taken while it is up, the box answered.
class CCaseRunner
{
public:
    CCaseRunner(CBoxRig& rig, SWindows& windows) : m_Rig(rig), m_W(windows) {}

    void Run(const SCase& c)
    {
        SCOPED_TRACE(c.pszName);
        const std::wstring strShot = std::wstring(L"Veltaphon-boxwaysin-") + c.pszShot;
        m_Rig.m_strShot = strShot;
        ASSERT_TRUE(m_Rig.Settled(false)) << CRackProcess::StepFailed("the program's work over before the case", m_Rig.m_strShot);
        uitest::PngImage muteBefore(1, 1);
        if (c.way == EWay::OtherMute) {
            ASSERT_TRUE(m_Rig.PointerAway());
            muteBefore = m_Rig.MuteZone(m_W.hOther);
        }
        HWND hOpening = NULL;
        const HWND hBox = Raise(c.raise, hOpening);
        ASSERT_TRUE(hBox != NULL) << CRackProcess::StepFailed("the box raised", m_Rig.m_strShot);
        m_Rig.m_Known.push_back(hBox);
        const int nSent = SentToCard(m_Rig.m_Sim, m_Rig.m_nCard);

        ComeIn(c.way, hBox, hOpening);
        EXPECT_TRUE(uitest::SaveScreenshot(hBox, strShot.c_str()));
        ASSERT_FALSE(m_Rig.m_pRack->HasEnded()) << CRackProcess::StepFailed("the way in taken under the box", m_Rig.m_strShot);
        EXPECT_EQ(NULL, ShownWindow(*m_Rig.m_pRack, kDialogClass, NULL, m_Rig.m_Known))
            << "no other box came up under the box (a question, a second compile's)";
        EXPECT_EQ(nSent, SentToCard(m_Rig.m_Sim, m_Rig.m_nCard)) << "nothing went to the card under the box";
        EXPECT_TRUE(IsWindow(hBox) && IsWindowVisible(hBox)) << "the box is still up";

        ASSERT_TRUE(CGuardedRack::Answer(hBox, c.raise == ERaise::NameBox ? IDCANCEL : IDOK) &&
                    uitest::WaitFor([&] { return !IsWindow(hBox) || m_Rig.m_pRack->HasEnded(); }, kStartBoundMs))
            << CRackProcess::StepFailed("the box answered", m_Rig.m_strShot);
        m_Rig.m_Known.erase(std::find(m_Rig.m_Known.begin(), m_Rig.m_Known.end(), hBox));
        ASSERT_FALSE(m_Rig.m_pRack->HasEnded()) << CRackProcess::StepFailed("the box answered", m_Rig.m_strShot);
        AfterTheBox(c.way, hOpening, muteBefore);
        // What was put off and relinks shows the compiler's box again when the program does not fit.
        ASSERT_TRUE(m_Rig.Settled(true)) << CRackProcess::StepFailed("what was put off ran", m_Rig.m_strShot);
        EXPECT_NE(-2, m_Rig.Side()) << "the program answers";
    }

private:
    // The box up in the middle of the work that raised it.
    HWND Raise(ERaise raise, HWND& hOpening)
    {
        switch (raise) {
        case ERaise::Undo:
        case ERaise::Redo:
            if (!CPluginWindowRig::Forward(m_Rig.m_hFrame) ||
                !m_Rig.m_pHand->Chord(VK_CONTROL, raise == ERaise::Undo ? 'Z' : 'Y'))
                return NULL;
            return m_Rig.WaitForNewBox();
        case ERaise::Editor: {
            // A click right of the slider's thumb moves it a page: the editor reports the change,
            // and again when the button is released (under the box).
            const HWND hEditor = FindWindowExW(m_W.hOwn, NULL, L"QxTestPluginEditor", NULL);
            const HWND hSlider = hEditor ? FindWindowExW(hEditor, NULL, TRACKBAR_CLASSW, NULL) : NULL;
            RECT rc = {};
            if (!hSlider || !GetWindowRect(hSlider, &rc) || !CPluginWindowRig::Forward(m_W.hOwn) ||
                !m_Rig.m_pHand->Click(POINT{rc.right - 12, (rc.top + rc.bottom) / 2}))
                return NULL;
            return m_Rig.WaitForNewBox();
        }
        case ERaise::Opening: {
            // The window's second program chosen (its relink shows the box, answered) and the
            // window closed, unless an opening before did so; then opened again by a double click
            // on the effect's box: its opening sets the program again.
            if (IsWindow(m_W.hOwn)) {
                HWND hChosen = NULL;
                if (!m_Rig.ChooseMenuEntry(m_W.hOwn, kSecondProgramEntry, [&] {
                        return (hChosen = ShownWindow(*m_Rig.m_pRack, kDialogClass, NULL, m_Rig.m_Known)) != NULL;
                    }) ||
                    !CGuardedRack::Answer(hChosen, IDOK) || !uitest::WaitFor([&] { return !IsWindow(hChosen); }, kStartBoundMs) ||
                    !m_Rig.Settled(true) || !m_Rig.m_pHand->Click(ClientPoint(m_W.hOwn, 14, 10)) ||
                    !uitest::WaitFor([&] { return !IsWindow(m_W.hOwn); }, kStartBoundMs))
                    return NULL;
            }
            const POINT ptTitle = {m_W.opening.topLeft.x + m_W.opening.nWidth / 2, m_W.opening.topLeft.y + 8};
            if (!CPluginWindowRig::Forward(m_Rig.m_hFrame) || !m_Rig.m_pHand->DoubleClick(ScreenOf(m_Rig.m_hView, ptTitle)))
                return NULL;
            const HWND hBox = m_Rig.WaitForNewBox();
            hOpening = hBox ? m_Rig.OpeningWindow(hBox, m_W.strOpeningTitle) : NULL;
            return hOpening ? hBox : NULL;
        }
        case ERaise::NameBox: {
            const HWND hBox = m_Rig.MenuBox(m_W.hOwn, kStoreEntry);
            if (hBox)
                m_Rig.m_Known.erase(std::find(m_Rig.m_Known.begin(), m_Rig.m_Known.end(), hBox));
            return hBox;
        }
        }
        return NULL;
    }

    // Whether hUpper is in front of hLower (both shown).
    static bool IsAbove(HWND hUpper, HWND hLower)
    {
        for (HWND hWnd = GetTopWindow(NULL); hWnd; hWnd = GetWindow(hWnd, GW_HWNDNEXT)) {
            if (hWnd == hUpper)
                return true;
            if (hWnd == hLower)
                return false;
        }
        return false;
    }

    // The way in, taken while the box is up, and what must (not) have happened then.
    void ComeIn(EWay way, HWND hBox, HWND hOpening)
    {
        CUserHand& hand = *m_Rig.m_pHand;
        switch (way) {
        case EWay::TrayIcon:
            for (const bool bRight : {false, true}) {
                SCOPED_TRACE(bRight ? "the right button" : "the left button");
                // A window of another program in front of the box (of its band: a box over a
                // plug-in window kept on top is kept on top too), as the user left it; put there
                // again while the program still brings the box forward for the click before.
                ASSERT_TRUE(uitest::WaitFor([&] {
                    const bool bTopMost = (GetWindowLongW(hBox, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
                    SetWindowPos(m_Probe.Handle(), bTopMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                    SetWindowPos(m_Probe.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                    return IsAbove(m_Probe.Handle(), hBox);
                }, kStartBoundMs));
                ASSERT_TRUE(m_Rig.ClickIcon(bRight));
                EXPECT_TRUE(uitest::WaitFor([&] {
                    return IsAbove(hBox, m_Probe.Handle()) || m_Rig.TrayMenu() || !IsWindowVisible(m_Rig.m_hFrame);
                }, kStartBoundMs)) << "the click was taken";
                EXPECT_TRUE(IsAbove(hBox, m_Probe.Handle())) << "the click brings the box to the front";
                EXPECT_TRUE(IsWindowVisible(m_Rig.m_hFrame)) << "the window was not hidden";
                if (const HWND hMenu = m_Rig.TrayMenu()) {
                    ADD_FAILURE() << "the tray menu opened under the box";
                    PostMessageW(hMenu, WM_KEYDOWN, VK_ESCAPE, 0);
                    uitest::WaitFor([&] { return !m_Rig.TrayMenu(); }, kStartBoundMs);
                }
            }
            break;
        case EWay::CloseButton:
            ASSERT_TRUE(hand.Click(ClientPoint(m_Rig.m_hFrame, kCloseButtonFromRight.x, kCloseButtonFromRight.y)));
            EXPECT_TRUE(IsWindowVisible(m_Rig.m_hFrame)) << "the window is still there";
            break;
        case EWay::OutsideClose:
            PostMessageW(m_Rig.m_hFrame, WM_SYSCOMMAND, SC_CLOSE, 0);
            EXPECT_TRUE(hand.Answers());
            EXPECT_TRUE(IsWindowVisible(m_Rig.m_hFrame)) << "the window is still there";
            break;
        case EWay::LogOff: {
            DWORD_PTR nQuery = TRUE, nEnd = 0;
            EXPECT_TRUE(SendMessageTimeoutW(m_Rig.m_hFrame, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, kAnswerBoundMs,
                                            &nQuery))
                << "the query is answered at once";
            EXPECT_EQ(FALSE, static_cast<BOOL>(nQuery)) << "the unsaved project keeps the session";
            EXPECT_TRUE(SendMessageTimeoutW(m_Rig.m_hFrame, WM_ENDSESSION, nQuery, ENDSESSION_LOGOFF, SMTO_NORMAL, kAnswerBoundMs,
                                            &nEnd));
            EXPECT_EQ(0, m_Rig.Side()) << "the card is kept";
            break;
        }
        case EWay::HandOver: {
            m_strHandedOver = m_Rig.ProjectWithMissingPlugin(kKx);
            ASSERT_FALSE(m_strHandedOver.empty());
            CRackProcess second(L"\"" + m_strHandedOver + L"\"");
            ASSERT_TRUE(second.Started());
            EXPECT_TRUE(second.WaitForEnd()) << "the second start handed the project over and ended";
            EXPECT_TRUE(hand.Answers());
            break;
        }
        case EWay::Removal:
            // The system's notice may come before the card has gone: sent first, then the card pulled.
            EXPECT_TRUE(m_Rig.SendRemovalNotice());
            m_Rig.m_Sim.Unplug(m_Rig.m_nCard);
            EXPECT_TRUE(hand.Answers());
            EXPECT_EQ(0, m_Rig.Side()) << "the card is let go only after the box";
            break;
        case EWay::OtherMute:
            ASSERT_TRUE(hand.Click(m_Rig.MutePoint(m_W.hOther)));
            EXPECT_FALSE(IsWindowEnabled(m_W.hOther)) << "the other plug-in window is disabled under the box";
            m_Rig.PointerAway();
            break;
        case EWay::OwnClose:
            ASSERT_TRUE(hand.Click(ClientPoint(m_W.hOwn, 14, 10)));
            EXPECT_TRUE(IsWindow(m_W.hOwn)) << "the window whose editor raised the box was closed under it";
            break;
        case EWay::PostedClose:
            PostMessageW(hOpening, WM_CLOSE, 0, 0);
            EXPECT_TRUE(hand.Answers());
            EXPECT_TRUE(IsWindow(hOpening)) << "the opening window was closed under its box";
            break;
        }
    }

    // What was put off runs, or was refused, once the box is answered.
    void AfterTheBox(EWay way, HWND hOpening, const uitest::PngImage& muteBefore)
    {
        CUserHand& hand = *m_Rig.m_pHand;
        switch (way) {
        case EWay::TrayIcon:
            EXPECT_TRUE(hand.Answers());
            EXPECT_EQ(NULL, m_Rig.TrayMenu()) << "no menu after the box either";
            EXPECT_TRUE(IsWindowVisible(m_Rig.m_hFrame));
            break;
        case EWay::CloseButton:
            EXPECT_TRUE(hand.Answers());
            EXPECT_EQ(NULL, ShownWindow(*m_Rig.m_pRack, kDialogClass, NULL, m_Rig.m_Known))
                << "a click on the disabled window is not taken later";
            EXPECT_TRUE(IsWindowVisible(m_Rig.m_hFrame));
            break;
        case EWay::OutsideClose: {
            // The close comes now: its question about the unsaved project, cancelled.
            const HWND hQuestion = m_Rig.WaitForQuestion();
            ASSERT_TRUE(hQuestion != NULL) << CRackProcess::StepFailed("the close's question after the box", m_Rig.m_strShot);
            EXPECT_TRUE(uitest::SaveScreenshot(hQuestion, (m_Rig.m_strShot + L"-question").c_str()));
            ASSERT_TRUE(CGuardedRack::Answer(hQuestion, IDCANCEL) &&
                        uitest::WaitFor([&] { return !IsWindow(hQuestion); }, kStartBoundMs));
            EXPECT_TRUE(IsWindowVisible(m_Rig.m_hFrame)) << "the cancelled close keeps the program";
            break;
        }
        case EWay::LogOff:
            EXPECT_TRUE(hand.Answers());
            EXPECT_EQ(0, m_Rig.Side()) << "a session that went on keeps the card";
            EXPECT_TRUE(IsWindowVisible(m_Rig.m_hIcon)) << "and the tray icon";
            break;
        case EWay::HandOver: {
            // The hand-over comes now: the question about the unsaved project, then the read,
            // which names the plug-in it did not find.
            const HWND hQuestion = m_Rig.WaitForQuestion();
            ASSERT_TRUE(hQuestion != NULL) << CRackProcess::StepFailed("the hand-over's question after the box", m_Rig.m_strShot);
            m_Rig.m_Known.push_back(hQuestion);
            ASSERT_TRUE(CGuardedRack::ClickNo(hQuestion));
            const HWND hMissing = m_Rig.WaitForBoxSaying(L"Missing");
            ASSERT_TRUE(hMissing != NULL) << CRackProcess::StepFailed("the handed-over project read", m_Rig.m_strShot);
            PostMessageW(hMissing, WM_CLOSE, 0, 0);
            EXPECT_TRUE(uitest::WaitFor([&] { return !IsWindow(hMissing); }, kStartBoundMs));
            EXPECT_TRUE(uitest::WaitFor([&] { return !IsWindow(m_W.hOwn) && !IsWindow(m_W.hOther); }, kStartBoundMs))
                << "the project replaced, its plug-in windows closed";
            break;
        }
        case EWay::Removal:
            EXPECT_TRUE(uitest::WaitFor([&] { return m_Rig.Side() == -1; }, kCardBoundMs)) << "the card let go after the box";
            m_Rig.m_Sim.Replug(m_Rig.m_nCard);
            EXPECT_TRUE(uitest::WaitFor([&] { return m_Rig.Side() == 0; }, kCardBoundMs)) << "the card connected again";
            // The connect relinks the program, which shows the compiler's box again; an arrival
            // the program hears of while no card is connected is connected after its wait.
            EXPECT_TRUE(m_Rig.Settled(true, kArrivalQuietMs));
            break;
        case EWay::OtherMute:
            // A relink put off under the box (the editor's report) shows the compiler's box again.
            EXPECT_TRUE(m_Rig.Settled(true)) << "the windows enabled again after the box";
            EXPECT_TRUE(uitest::WaitFor([&] { return m_Rig.MuteZone(m_W.hOther) == muteBefore; }, kRepaintBoundMs))
                << "the click under the box muted nothing";
            break;
        case EWay::OwnClose:
            EXPECT_TRUE(hand.Answers());
            EXPECT_TRUE(IsWindow(m_W.hOwn)) << "a click on the disabled window is not taken later";
            break;
        case EWay::PostedClose:
            EXPECT_TRUE(uitest::WaitFor([&] { return !IsWindow(hOpening); }, kStartBoundMs))
                << "the close waited for the box and was made";
            break;
        }
    }

    CBoxRig& m_Rig;
    SWindows& m_W;
    CProbeWindow m_Probe;
    std::wstring m_strHandedOver;
};

// Runs the cases in turn, as long as the program lives.
void RunCases(CBoxRig& rig, SWindows& windows, const std::vector<SCase>& cases)
{
    CCaseRunner runner(rig, windows);
    for (const SCase& c : cases) {
        runner.Run(c);
        if (rig.m_pRack->HasEnded())
            break;
    }
}

} // namespace

// The compiler's box in the middle of a compile: the program mic -> Dampfel -> A-hungry ->
// output, whose compile always ends in it, raised by the main window's undo and redo, by the
// A-hungry effect's editor and by the opening of its window.
TEST(VeltaphonBoxWaysInTest, TheCompilersBoxHoldsOffEveryWayInUntilItIsAnswered)
{
    // In this order: undo and redo take the last link away and back in turn (the connect after
    // the removal may forget what could be redone); the editor's cases need the link, the
    // openings close the window whose editor they use, the hand-over replaces the program.
    const std::vector<SCase> cases = {
        {ERaise::Undo, EWay::TrayIcon, "an undo's compile, the tray icon clicked", L"undo-tray"},
        {ERaise::Redo, EWay::CloseButton, "a redo's compile, the close button", L"redo-closebutton"},
        {ERaise::Undo, EWay::OutsideClose, "an undo's compile, a close from outside", L"undo-outsideclose"},
        {ERaise::Redo, EWay::LogOff, "a redo's compile, a log-off", L"redo-logoff"},
        {ERaise::Editor, EWay::OwnClose, "the editor's compile, its window's close", L"editor-ownclose"},
        {ERaise::Editor, EWay::OtherMute, "the editor's compile, a mute in another window", L"editor-othermute"},
        {ERaise::Undo, EWay::OtherMute, "an undo's compile, a mute in another window", L"undo-othermute"},
        {ERaise::Redo, EWay::Removal, "a redo's compile, the card removed", L"redo-removal"},
        {ERaise::Opening, EWay::PostedClose, "the opening window's compile, a close sent to it", L"opening-close"},
        {ERaise::Opening, EWay::HandOver, "the opening window's compile, a second start's hand-over", L"opening-handover"},
    };
    CBoxRig rig;
    ASSERT_TRUE(rig.StartOnCard(L"Veltaphon-boxwaysin-compile")) << rig.Failure();
    std::vector<SBox> boxes;
    ASSERT_TRUE(rig.PlaceEffects({L"MicStandIn275", L"Dampfel", L"AHungry", L"kxlt"}, boxes))
        << "step: the microphone, Dampfel, the A-hungry effect and the output dropped; " << Describe(boxes)
        << ViewState(rig.m_hView);
    SWindows windows;
    windows.hOther = rig.OpenWindow(boxes[1], 0, L"Dampfel");
    ASSERT_TRUE(windows.hOther != NULL) << "step: Dampfel's window opened";
    windows.hOwn = rig.OpenWindow(boxes[2], 1, L"AHungry");
    ASSERT_TRUE(windows.hOwn != NULL) << "step: the A-hungry effect's window opened";
    windows.opening = boxes[2];
    wchar_t szTitle[64] = L"";
    GetWindowTextW(windows.hOwn, szTitle, 64);
    windows.strOpeningTitle = szTitle;
    // The last link makes the program the compiler cannot place.
    ASSERT_TRUE(rig.Chain(boxes, {0, 1, 2, 3})) << "step: the three links drawn";
    const HWND hFirst = rig.WaitForNewBox();
    ASSERT_TRUE(hFirst != NULL) << CRackProcess::StepFailed("the compiler's box after the last link", rig.m_strShot);
    ASSERT_TRUE(CGuardedRack::Answer(hFirst, IDOK) && uitest::WaitFor([&] { return !IsWindow(hFirst); }, kStartBoundMs));

    RunCases(rig, windows, cases);
    EXPECT_FALSE(rig.m_pRack->HasEnded()) << "the program ended, exit code 0x" << std::hex << rig.m_pRack->ExitCode();
}

// A plug-in window's name box (a new snapshot's) over the program mic -> Dampfel -> Dampfel ->
// output, which fits: the ways in meet it, and after it the tray menu's Exit ends the program.
TEST(VeltaphonBoxWaysInTest, APluginWindowsNameBoxHoldsOffEveryWayInAndTheTrayExitWorksAfterIt)
{
    const std::vector<SCase> cases = {
        {ERaise::NameBox, EWay::TrayIcon, "the name box, the tray icon clicked", L"namebox-tray"},
        {ERaise::NameBox, EWay::CloseButton, "the name box, the close button", L"namebox-closebutton"},
        {ERaise::NameBox, EWay::OutsideClose, "the name box, a close from outside", L"namebox-outsideclose"},
        {ERaise::NameBox, EWay::LogOff, "the name box, a log-off", L"namebox-logoff"},
        {ERaise::NameBox, EWay::Removal, "the name box, the card removed", L"namebox-removal"},
        {ERaise::NameBox, EWay::OtherMute, "the name box, a mute in another window", L"namebox-othermute"},
        {ERaise::NameBox, EWay::HandOver, "the name box, a second start's hand-over", L"namebox-handover"},
    };
    CBoxRig rig;
    ASSERT_TRUE(rig.StartOnCard(L"Veltaphon-boxwaysin-namebox")) << rig.Failure();
    std::vector<SBox> boxes;
    ASSERT_TRUE(rig.PlaceEffects({L"Dampfel", L"Dampfel", L"MicStandIn275", L"kxlt"}, boxes))
        << "step: Dampfel twice, the microphone and the output dropped; " << Describe(boxes) << ViewState(rig.m_hView);
    SWindows windows;
    windows.hOwn = rig.OpenWindow(boxes[0], 0, L"Dampfel");
    ASSERT_TRUE(windows.hOwn != NULL) << "step: the first Dampfel's window opened";
    windows.hOther = rig.OpenWindow(boxes[1], 1, L"Dampfel");
    ASSERT_TRUE(windows.hOther != NULL) << "step: the second Dampfel's window opened";
    ASSERT_TRUE(rig.Chain(boxes, {2, 0, 1, 3})) << "step: the three links drawn";
    ASSERT_TRUE(rig.Settled(false)) << CRackProcess::StepFailed("the program sent to the card", rig.m_strShot);

    RunCases(rig, windows, cases);
    ASSERT_FALSE(rig.m_pRack->HasEnded()) << "the program ended, exit code 0x" << std::hex << rig.m_pRack->ExitCode();

    // The tray menu by the mouse, its last entry Exit clicked: the handed-over project is unchanged
    // and nothing is asked.
    rig.m_strShot = L"Veltaphon-boxwaysin-exit";
    ASSERT_TRUE(rig.ClickIcon(true));
    HWND hMenu = NULL;
    ASSERT_TRUE(uitest::WaitFor([&] { return (hMenu = rig.TrayMenu()) != NULL; }, kStartBoundMs)) << CRackProcess::StepFailed("the tray menu", rig.m_strShot);
    EXPECT_TRUE(uitest::SaveScreenshot(hMenu, L"Veltaphon-boxwaysin-exit-menu"));
    RECT rc = {};
    GetWindowRect(hMenu, &rc);
    rig.m_pHand->Click(POINT{(rc.left + rc.right) / 2, rc.bottom - 10});   // false once the program has gone
    EXPECT_TRUE(rig.m_pRack->WaitForEnd()) << CRackProcess::StepFailed("the program ended by the tray's Exit", rig.m_strShot);
    EXPECT_EQ(0u, rig.m_pRack->ExitCode());
}

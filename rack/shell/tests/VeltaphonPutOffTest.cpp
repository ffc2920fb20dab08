// Veltaphon.exe on a heap that poisons what it frees, meeting the user's and the system's ways in
// while code of its own waits: the connect's box that says the card's DSP cannot hold the whole
// program (text 546, a resume at a rate that leaves the card less room), and the close's two
// waits that answer sent messages, the tray icon's removal and the ASIO driver's stop. What would
// replace, free or end what that code holds (the tray's menu, a close, the end of the session, a
// second start's project, the card's removal) must wait for the box or the wait, or be refused,
// and the program live on or end as asked, never reading what it freed.
#include <PrjFileBuilder.h>
#include <SimAsioConfig.h>
#include <gtest/gtest.h>
#include <uitest/NotificationArea.h>

#include <functional>
#include <string>
#include <vector>

#include "RackOnCard.h"
#include "RackUserHand.h"
#include "testsupport/SavedRegValue.h"

namespace {

using rackcard::CGuardedRackOnCard;
using rackcard::kCardBoundMs;
using rackcard::kMenuClass;
using rackcard::SendWithoutWaiting;
using rackcard::SSentAnswer;
using rackprocess::BinFolder;
using rackprocess::Narrow;
using rackprocess::CRackProcess;
using rackprocess::kStartBoundMs;

const int kPrjVersion = 200110301;
// The tray icon's callback and the entries of its menu.
const UINT kTrayNotify = WM_USER + 256;
const WPARAM kTrayIcon = 127;
const UINT kTrayExit = 22912;
const wchar_t kDialogClass[] = L"#32770";
// Dampfel's program identity; its code takes 36 instructions and two inputs of the DSP's memory.
const int kDampfelId = 314;
// Ten of them fit the card at 48 kHz (1138 lines), not at 96 kHz (310).
const int kDampfels = 10;
const int kOutputStandInId = 9100;
const uint32_t kLowRoomRate = 96000;
// A message the program answers at once, inside a box or a wait too.
const DWORD kAnswerBoundMs = 20000;

std::wstring WindowText(HWND hWnd)
{
    wchar_t szText[512] = L"";
    DWORD_PTR nLength = 0;
    SendMessageTimeoutW(hWnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(szText), SMTO_NORMAL, kAnswerBoundMs, &nLength);
    return szText;
}

// A KX project of the card's microphone through ten Dampfels to its output (the stand-ins of the
// card's own plug-ins and Dampfel from the program's plug-in folder), each link on both pins.
std::wstring WriteDampfelProject(const TestFolder& folder)
{
    struct SChainEntry
    {
        const wchar_t* pszFile;
        int nUniqueId;
    };
    std::vector<SChainEntry> chain = {{L"MicStandIn275.hdp", 275}};
    chain.insert(chain.end(), kDampfels, SChainEntry{L"Dampfel.hdp", kDampfelId});
    chain.push_back({L"kxlt.hdp", kOutputStandInId});
    std::vector<SBuiltPlugin> plugins(chain.size());
    for (size_t i = 0; i < chain.size(); ++i) {
        SBuiltPlugin& p = plugins[i];
        p.path = Narrow(BinFolder() + L"\\KXPlugin\\" + chain[i].pszFile);
        p.uniqueID = chain[i].nUniqueId;
        p.pluginID = static_cast<int32_t>(i + 1);
        p.x = static_cast<int32_t>(20 + 110 * (i % 5));
        p.y = static_cast<int32_t>(30 + 120 * (i / 5));
        p.name = Narrow(chain[i].pszFile);
        for (int32_t pin = 0; pin < 2; ++pin) {
            if (i > 0)
                p.links.push_back({0, pin, static_cast<int32_t>(i), pin});
            if (i + 1 < chain.size())
                p.links.push_back({1, pin, static_cast<int32_t>(i + 2), pin});
        }
    }
    CPrjFileBuilder b(kPrjVersion);
    b.U8(0).I32(static_cast<int32_t>(plugins.size()));
    for (const SBuiltPlugin& p : plugins)
        b.Plugin(p);
    b.I32(0).I32(0);   // no lock, no notes
    const std::wstring path = folder / L"ten dampfels.hpj";
    return TestFolder::WriteBytes(path, b.Data()) ? path : std::wstring();
}

// A VST project without effects over the card's ASIO driver.
std::wstring WriteVstProject(const TestFolder& folder, const wchar_t* pszName)
{
    CPrjFileBuilder f(kPrjVersion);
    f.U8(1).I32(0).Text("QX47 ASIO Driver").I32(10).I32(40).I32(0).I32(0).I32(400).I32(40).I32(0).I32(0);
    f.I32(0).I32(0).I32(0).I32(0);
    const std::wstring path = folder / (std::wstring(pszName) + L".spj");
    return TestFolder::WriteBytes(path, f.Data()) ? path : std::wstring();
}

// The simulated ASIO driver of the programs this test starts, with its stop held while the test
// holds it (the driver's "StopHold" events), through a configuration key of the test's own.
class CDriverStopHold
{
public:
    CDriverStopHold()
        : m_strName(L"VeltaphonPutOff." + std::to_wstring(GetCurrentProcessId())),
          m_SavedHold(HKEY_CURRENT_USER, kKey, qx47sim::kValStopHold)
    {
        SetEnvironmentVariableW(qx47sim::kSimAsioConfigKeyEnv, kKey);
        CSavedRegValue::WriteString(HKEY_CURRENT_USER, kKey, qx47sim::kValStopHold, m_strName.c_str());
    }
    ~CDriverStopHold()
    {
        LetGo();
        SetEnvironmentVariableW(qx47sim::kSimAsioConfigKeyEnv, NULL);
    }
    CDriverStopHold(const CDriverStopHold&) = delete;
    CDriverStopHold& operator=(const CDriverStopHold&) = delete;

    // The driver's next stop waits for LetGo.
    void Hold()
    {
        m_hGo = CreateEventW(NULL, TRUE, FALSE, (m_strName + qx47sim::kSimAsioStopHoldGo).c_str());
        m_hStopping = CreateEventW(NULL, TRUE, FALSE, (m_strName + qx47sim::kSimAsioStopHoldStopping).c_str());
    }
    bool WaitForStop() const
    {
        return m_hStopping && uitest::WaitFor([&] { return WaitForSingleObject(m_hStopping, 0) == WAIT_OBJECT_0; },
                                              kCardBoundMs);
    }
    void LetGo()
    {
        for (HANDLE* pEvent : {&m_hGo, &m_hStopping}) {
            if (*pEvent == NULL)
                continue;
            SetEvent(*pEvent);
            CloseHandle(*pEvent);
            *pEvent = NULL;
        }
    }

private:
    static constexpr const wchar_t* kKey = L"Software\\QX47Sim\\Asio-VeltaphonPutOff";
    std::wstring m_strName;
    CSavedRegValue m_SavedHold;
    HANDLE m_hGo = NULL;
    HANDLE m_hStopping = NULL;
};

// A window of the test's in front, so that the program's bringing its box forward shows.
class CTestFront
{
public:
    CTestFront()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(NULL);
        wc.lpszClassName = L"QX47PutOffTestFront";
        RegisterClassW(&wc);
        m_hWnd = CreateWindowExW(0, wc.lpszClassName, L"test", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, NULL, NULL, wc.hInstance,
                                 NULL);
    }
    ~CTestFront() { DestroyWindow(m_hWnd); }
    bool TakeFront() const
    {
        return uitest::WaitFor([&] {
            SetForegroundWindow(m_hWnd);
            return GetForegroundWindow() == m_hWnd;
        }, kAnswerBoundMs);
    }

private:
    HWND m_hWnd = NULL;
};

// The program as this test runs it: on the card, with the tray area played by the test and the
// driver's stop held when asked.
class CPutOffRack
{
public:
    explicit CPutOffRack(const wchar_t* pszUser)
        : m_StandIns(L"KXStandIns", L"*.hdp", L"KXPlugin"), m_Rack(pszUser)
    {
    }

    bool Start(const std::wstring& strArguments = std::wstring(), const SimCardConfig& config = SimCardConfig())
    {
        if (!m_Area.InPlace() || !m_Rack.Start(config, strArguments))
            return false;
        m_Area.Watch(m_Rack.Frame());
        return true;
    }

    // The tray icon clicked with the right button, as the notification area tells it.
    void ClickTrayIcon() const
    {
        PostMessageW(m_Rack.Frame(), kTrayNotify, kTrayIcon, WM_RBUTTONDOWN);
        PostMessageW(m_Rack.Frame(), kTrayNotify, kTrayIcon, WM_RBUTTONUP);
    }
    HWND TrayMenu() const { return m_Rack.Process().FindWindowOfClass(kMenuClass); }
    // The tray's menu closed by the key, as a user who changed their mind.
    bool CloseTrayMenu() const
    {
        return uitest::WaitFor([&] {
            if (TrayMenu() != NULL)
                uitest::SendKey(VK_ESCAPE);
            return TrayMenu() == NULL;
        }, kAnswerBoundMs);
    }
    // The tray's menu opened and its Exit, the last entry, clicked with the mouse.
    bool ExitFromTray() const
    {
        ClickTrayIcon();
        HWND hMenu = NULL;
        RECT rc = {};
        if (!uitest::WaitFor([&] { return (hMenu = TrayMenu()) != NULL; }, kAnswerBoundMs) || !GetWindowRect(hMenu, &rc))
            return false;
        const POINT ptExit = {(rc.left + rc.right) / 2, rc.bottom - 8};
        return uitest::SendButtonAt(ptExit, MOUSEEVENTF_LEFTDOWN) && uitest::SendButtonAt(ptExit, MOUSEEVENTF_LEFTUP);
    }

    // Every effect of the KX view selected and deleted with the keys: the project has changed.
    bool DeleteKxEffects() const
    {
        const rackhand::CUserHand hand(m_Rack.Frame());
        return uitest::WaitFor([&] {
            SetForegroundWindow(m_Rack.Frame());
            return GetForegroundWindow() == m_Rack.Frame();
        }, kAnswerBoundMs) && hand.Chord(VK_CONTROL, 'A') && hand.Key(VK_DELETE);
    }

    // A box of the program over its frame, once it is there.
    HWND WaitForBox() const
    {
        HWND hBox = NULL;
        uitest::WaitFor([&] {
            hBox = m_Rack.Process().FindWindowOtherThan(m_Rack.Frame());
            return hBox != NULL || m_Rack.Process().HasEnded();
        }, kCardBoundMs);
        return hBox;
    }
    HWND OtherWindow() const { return m_Rack.Process().FindWindowOtherThan(m_Rack.Frame()); }
    // Started with ten Dampfels at 48 kHz, then resumed at 96 kHz: the connect's box that cuts what
    // no longer fits; null when a step failed.
    HWND StartToTheConnectsBox(const SimCardConfig& config = SimCardConfig())
    {
        const std::wstring project = WriteDampfelProject(m_Rack.Folder());
        if (project.empty() || !Start(L"\"" + project + L"\"", config))
            return NULL;
        const HWND hFrame = m_Rack.Frame();
        CCardSim& sim = m_Rack.Sim();
        if (!uitest::WaitFor([&] { return WindowText(hFrame).find(L"ten dampfels") != std::wstring::npos; }, kCardBoundMs) ||
            m_Rack.Side() != 0)
            return NULL;
        const int nSessions = sim.GetStatus(m_Rack.Card()).nSessions;
        sim.SetDriverSampleRate(kLowRoomRate);
        PostMessageW(hFrame, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
        const HWND hBox = WaitForBox();
        return hBox && sim.GetStatus(m_Rack.Card()).nSessions > nSessions ? hBox : NULL;
    }

    // The box answered with its default button, by the key.
    static bool AnswerBox(HWND hBox)
    {
        return uitest::WaitFor([&] {
            SetForegroundWindow(hBox);
            return GetForegroundWindow() == hBox;
        }, kAnswerBoundMs) && uitest::SendKey(VK_RETURN) &&
               uitest::WaitFor([&] { return !IsWindow(hBox) || !IsWindowVisible(hBox); }, kAnswerBoundMs);
    }

    // The program ended on its own, after a No to the question whether to save the changed project
    // when the close asks it.
    bool EndSayingNo() const
    {
        const CRackProcess& process = m_Rack.Process();
        HWND hAsk = NULL;
        uitest::WaitFor([&] { return process.HasEnded() || (hAsk = process.FindWindowOfClass(kDialogClass)) != NULL; },
                        kStartBoundMs);
        if (hAsk) {
            const HWND hNo = GetDlgItem(hAsk, IDNO);
            if (!hNo || !PostMessageW(hNo, BM_CLICK, 0, 0))
                return false;
        }
        return process.WaitForEnd() && process.ExitCode() == 0;
    }
    // A close met while a transfer runs is ignored, as the user's own is: the user closes again.
    bool CloseSayingNo() const
    {
        const CRackProcess& process = m_Rack.Process();
        const HWND hFrame = m_Rack.Frame();
        for (int nTry = 0; nTry < 10; ++nTry) {
            PostMessageW(hFrame, WM_CLOSE, 0, 0);
            if (uitest::WaitFor([&] {
                    return process.HasEnded() || !IsWindow(hFrame) || process.FindWindowOfClass(kDialogClass) != NULL;
                }, 5000))
                break;
        }
        return EndSayingNo();
    }

    // A message another program sends; false when it was not answered within the bound.
    bool Send(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT* pResult = NULL) const
    {
        DWORD_PTR nResult = 0;
        const bool bAnswered = SendMessageTimeoutW(hWnd, nMessage, wParam, lParam, SMTO_NORMAL, kAnswerBoundMs, &nResult) != 0;
        if (pResult)
            *pResult = static_cast<LRESULT>(nResult);
        return bAnswered;
    }

    rackhand::CPlacedFiles m_StandIns;   // the card's own plug-ins' stand-ins beside Dampfel
    CGuardedRackOnCard m_Rack;
    uitest::HoldingNotificationArea m_Area;
};

// What a way in did while the box or the wait was up, for the checks after it.
struct SWayRecord
{
    LRESULT nQuery = -1;
    std::wstring strHandedOver;
    bool bMet = false;
};

// The ways in met inside the close's waits, each answered at once, none asking a question.
void MeetInsideTheClose(CPutOffRack& rack, SWayRecord& record)
{
    const HWND hFrame = rack.m_Rack.Frame();
    {
        SCOPED_TRACE("the card's removal");
        EXPECT_TRUE(rack.m_Rack.SendRemovalNotice());
    }
    {
        SCOPED_TRACE("a second start's hand-over");
        const std::wstring project = WriteVstProject(rack.m_Rack.Folder(), L"handed over in the close");
        CRackProcess second(L"\"" + project + L"\"");
        EXPECT_TRUE(second.Started() && second.WaitForEnd());
        record.strHandedOver = WindowText(hFrame);
    }
    {
        SCOPED_TRACE("a log-off");
        EXPECT_TRUE(rack.Send(hFrame, WM_QUERYENDSESSION, 0, 0, &record.nQuery)) << "the query was answered at once";
        EXPECT_TRUE(rack.OtherWindow() == NULL) << "the query asked the user";
        EXPECT_TRUE(rack.Send(hFrame, WM_ENDSESSION, TRUE, 0)) << "the end was answered at once";
    }
    {
        SCOPED_TRACE("a second close");
        EXPECT_TRUE(rack.Send(hFrame, WM_CLOSE, 0, 0)) << "answered at once";
        EXPECT_TRUE(rack.Send(hFrame, WM_SYSCOMMAND, SC_CLOSE, 0)) << "answered at once";
    }
    record.bMet = true;
}

} // namespace

// The program started with a KX project whose effects the user then deletes with the keys. The
// tray's Exit closes it; the close asks about the changed project (No),
// removes the tray icon and stops the ASIO driver, each a wait that answers what other programs
// send. Held there, the program meets the card's removal, a second start's project, a log-off and
// another close: each is answered at once, none asks a question again, opens the project or runs
// the close or the shut-down inside the close, and the log-off is let through (the close asked
// already). The close then goes on once: the icon goes once, the card (still there for it) is left
// in KX mode, and the program ends on its own.
TEST(VeltaphonPutOffTest, WhatArrivesInsideTheClosesWaitsWaitsForTheCloseOrIsRefused)
{
    enum class EWait { IconRemoval, DriverStop };
    const struct
    {
        const char* pszName;
        EWait eWait;
        const wchar_t* pszPicture;
    } cases[] = {
        {"inside the tray icon's removal", EWait::IconRemoval, L"Veltaphon-close-icon-removal"},
        {"inside the driver's stop", EWait::DriverStop, L"Veltaphon-close-driver-stop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CDriverStopHold stopHold;
        CPutOffRack rack(L"VeltaphonPutOffClose");
        const std::wstring project = WriteDampfelProject(rack.m_Rack.Folder());
        ASSERT_TRUE(rack.Start(L"\"" + project + L"\""));
        CCardSim& sim = rack.m_Rack.Sim();
        const int nCard = rack.m_Rack.Card();
        const HWND hFrame = rack.m_Rack.Frame();
        ASSERT_TRUE(uitest::WaitFor([&] { return WindowText(hFrame).find(L"ten dampfels") != std::wstring::npos; },
                                    kCardBoundMs)) << "the project opened";
        ASSERT_TRUE(rack.DeleteKxEffects()) << "the effects deleted";
        const int nModes = sim.CountRequests(nCard, rackcard::kModeCommand);
        const std::wstring caption = WindowText(hFrame);
        EXPECT_TRUE(uitest::SaveScreenshot(hFrame, c.pszPicture));

        SWayRecord record;
        if (c.eWait == EWait::IconRemoval)
            rack.m_Area.HoldNextRemoval([&] { MeetInsideTheClose(rack, record); });
        else
            stopHold.Hold();
        // The Exit is ignored while the deletion's transfer runs: the user chooses it again.
        HWND hAsk = NULL;
        for (int nTry = 0; nTry < 10 && hAsk == NULL; ++nTry) {
            ASSERT_TRUE(rack.ExitFromTray()) << "the tray's Exit chosen";
            uitest::WaitFor([&] { return (hAsk = rack.m_Rack.Process().FindWindowOfClass(kDialogClass)) != NULL; }, 5000);
        }
        ASSERT_TRUE(hAsk != NULL && GetDlgItem(hAsk, IDNO) != NULL) << "the close asks about the changed project";
        ASSERT_TRUE(PostMessageW(GetDlgItem(hAsk, IDNO), BM_CLICK, 0, 0)) << "the answer No";
        if (c.eWait == EWait::DriverStop) {
            ASSERT_TRUE(stopHold.WaitForStop()) << "the close stops the driver";
            MeetInsideTheClose(rack, record);
            stopHold.LetGo();
        } else {
            EXPECT_TRUE(uitest::WaitFor([&] { return rack.m_Area.Held() || rack.m_Rack.Process().HasEnded(); },
                                        kCardBoundMs)) << "the close removes the icon";
        }

        EXPECT_TRUE(record.bMet) << "the ways in met the close";
        const bool bEnded = rack.m_Rack.WaitForEnd();
        EXPECT_TRUE(bEnded) << "the close was made";
        if (!bEnded)
            continue;
        EXPECT_EQ(0u, rack.m_Rack.ExitCode()) << "the program ended on its own";
        EXPECT_EQ(1, rack.m_Area.Removals()) << "the icon went once: the close ran once, the shut-down not inside it";
        EXPECT_EQ(caption, record.strHandedOver) << "the closing program opened the handed-over project";
        EXPECT_EQ(TRUE, static_cast<BOOL>(record.nQuery)) << "the closing program refused the log-off";
        EXPECT_GT(sim.CountRequests(nCard, rackcard::kModeCommand), nModes) << "the close left the card in KX mode";
        EXPECT_EQ(0, sim.GetStatus(nCard).nRackVst);
        EXPECT_EQ(0, CGuardedRackOnCard::RackModeValue());
    }
}

// Ten Dampfels fit the card at 48 kHz; a resume after the card's rate went to 96 kHz connects it
// again with less room for the program, and the connect cuts what does not fit and says so in its
// box. With the box up the user clicks the tray icon, other programs and the system send the
// program their ways in; each waits for the box (the tray icon only brings the box forward), and
// once it is answered each does what it asks: the handed-over project opens, the session's end
// leaves the card in KX mode and lets it go, the close (asking about the changed project) ends the
// program.
TEST(VeltaphonPutOffTest, WhatArrivesUnderTheConnectsBoxWaitsForItsAnswer)
{
    enum class EWay { TrayHandOver, LogOff, CloseRemoval };
    const struct
    {
        const char* pszName;
        EWay eWay;
        const wchar_t* pszPicture;
    } cases[] = {
        {"the tray icon and a second start's project", EWay::TrayHandOver, L"Veltaphon-connect-box-tray"},
        {"a log-off", EWay::LogOff, L"Veltaphon-connect-box-logoff"},
        {"the tray's Exit, another program's close and the card's removal", EWay::CloseRemoval,
         L"Veltaphon-connect-box-close"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CPutOffRack rack(L"VeltaphonPutOffBox");
        const HWND hBox = rack.StartToTheConnectsBox();
        ASSERT_TRUE(hBox != NULL) << "the connect's box";
        CCardSim& sim = rack.m_Rack.Sim();
        const int nCard = rack.m_Rack.Card();
        const HWND hFrame = rack.m_Rack.Frame();
        EXPECT_TRUE(uitest::SaveScreenshot(hBox, c.pszPicture));

        const std::wstring handedOver = WriteVstProject(rack.m_Rack.Folder(), L"handed over under the box");
        if (c.eWay == EWay::TrayHandOver) {
            CTestFront front;
            ASSERT_TRUE(front.TakeFront());
            rack.ClickTrayIcon();
            EXPECT_TRUE(uitest::WaitFor([&] { return GetForegroundWindow() == hBox || rack.TrayMenu() != NULL; },
                                        kAnswerBoundMs));
            EXPECT_TRUE(rack.TrayMenu() == NULL) << "the tray's menu opened under the box";
            EXPECT_TRUE(GetForegroundWindow() == hBox) << "the tray icon brought the box forward";
            rack.CloseTrayMenu();
            CRackProcess second(L"\"" + handedOver + L"\"");
            EXPECT_TRUE(second.Started() && second.WaitForEnd()) << "the second start handed its project over";
        } else if (c.eWay == EWay::LogOff) {
            // The connect's cut changed the project: the query says no without asking, and a forced
            // log-off ends the session all the same.
            LRESULT nQuery = -1;
            EXPECT_TRUE(rack.Send(hFrame, WM_QUERYENDSESSION, 0, 0, &nQuery)) << "the query was answered at once";
            EXPECT_TRUE(rack.Send(hFrame, WM_ENDSESSION, TRUE, 0)) << "the end was answered at once";
        } else {
            PostMessageW(hFrame, WM_COMMAND, kTrayExit, 0);
            EXPECT_TRUE(rack.Send(hFrame, WM_CLOSE, 0, 0)) << "the close was answered at once";
            // The card pulled out: the system tells of it (the test sends the notice now, as the
            // system may), and its own notice follows.
            EXPECT_TRUE(rack.m_Rack.SendRemovalNotice()) << "the removal was answered at once";
            sim.Unplug(nCard);
        }
        EXPECT_TRUE(rack.OtherWindow() == hBox) << "a way in put up a window of its own";
        EXPECT_FALSE(rack.m_Rack.Process().HasEnded()) << "the program ended under its box";
        EXPECT_EQ(0, rack.m_Area.Removals()) << "the tray icon went under the box";
        ASSERT_TRUE(CPutOffRack::AnswerBox(hBox)) << "the box answered";

        if (c.eWay == EWay::TrayHandOver) {
            EXPECT_TRUE(uitest::WaitFor([&] {
                rack.m_Rack.CloseBoxes();
                return !rack.m_Rack.Alive() || WindowText(hFrame).find(L"handed over under the box") != std::wstring::npos;
            }, kCardBoundMs)) << rack.m_Rack.Process().StepFailed("the project opened after the box", c.pszPicture);
            ASSERT_TRUE(rack.m_Rack.Alive());
            EXPECT_EQ(1, rack.m_Rack.Side()) << "the VST side with the card";
            rack.ClickTrayIcon();
            EXPECT_TRUE(uitest::WaitFor([&] { return rack.TrayMenu() != NULL; }, kAnswerBoundMs)) << "the tray's menu after the box";
            EXPECT_TRUE(rack.CloseTrayMenu());
            EXPECT_TRUE(rack.CloseSayingNo()) << rack.m_Rack.Process().StepFailed("the close after the box", c.pszPicture);
        } else if (c.eWay == EWay::LogOff) {
            EXPECT_TRUE(uitest::WaitFor([&] { return !rack.m_Rack.Alive() || rack.m_Rack.Side() == -1; }, kCardBoundMs))
                << rack.m_Rack.Process().StepFailed("the session's end let the card go after the box", c.pszPicture);
            ASSERT_TRUE(rack.m_Rack.Alive());
            EXPECT_EQ(1, rack.m_Area.Removals()) << "the shut-down took the icon away";
            EXPECT_EQ(0, sim.GetStatus(nCard).nRackVst) << "the card left in KX mode";
            EXPECT_EQ(0, CGuardedRackOnCard::RackModeValue());
            EXPECT_TRUE(uitest::SaveScreenshot(hFrame, L"Veltaphon-connect-box-logoff-after"));
            EXPECT_TRUE(rack.CloseSayingNo());
        } else {
            ASSERT_TRUE(rack.EndSayingNo())
                << rack.m_Rack.Process().StepFailed("the close made after the box", c.pszPicture);
            EXPECT_EQ(1, rack.m_Area.Removals()) << "the close ran once";
        }
    }
}

// The connect after the resume sends the whole program to a card that stalls in the middle of it.
// The system asks whether the session may end, and the program asks whether to save the changed
// project; while that question is up another program closes the window. The question cancelled,
// the transfer still runs: the close waits for it, and once the card reads again and the transfer
// has ended, the close is made (its own question answered No), not dropped.
TEST(VeltaphonPutOffTest, ACloseMetUnderAQuestionIsMadeOnceTheTransferRunningAfterItEnded)
{
    CPutOffRack rack(L"VeltaphonPutOffTransfer");
    SimCardConfig config;
    config.nInBufferReports = 1;   // a stalled card holds one report, then takes none
    const HWND hBox = rack.StartToTheConnectsBox(config);
    ASSERT_TRUE(hBox != NULL) << "the connect's box";
    CCardSim& sim = rack.m_Rack.Sim();
    const int nCard = rack.m_Rack.Card();
    const HWND hFrame = rack.m_Rack.Frame();
    ASSERT_TRUE(CPutOffRack::AnswerBox(hBox)) << "the box answered";
    ASSERT_TRUE(uitest::WaitFor([&] { return sim.GetDspMemory(nCard).nRecordsOwed > 0; }, kCardBoundMs))
        << "the program's transfer began";
    sim.StallReading(nCard, 120000);

    SSentAnswer query;
    ASSERT_TRUE(SendWithoutWaiting(hFrame, WM_QUERYENDSESSION, 0, 0, query));
    const HWND hAsk = rack.WaitForBox();
    ASSERT_TRUE(hAsk != NULL) << "the question whether to save the project";
    EXPECT_TRUE(uitest::SaveScreenshot(hAsk, L"Veltaphon-close-under-a-question"));
    EXPECT_TRUE(rack.Send(hFrame, WM_CLOSE, 0, 0)) << "the close was answered at once";
    ASSERT_TRUE(GetDlgItem(hAsk, IDCANCEL) && PostMessageW(GetDlgItem(hAsk, IDCANCEL), BM_CLICK, 0, 0));
    ASSERT_TRUE(uitest::WaitFor([&] { return query.bCame || rack.m_Rack.Process().HasEnded(); }, kAnswerBoundMs));
    EXPECT_EQ(FALSE, static_cast<BOOL>(query.nResult)) << "the cancelled question keeps the session";
    EXPECT_FALSE(rack.m_Rack.Process().HasEnded());
    EXPECT_TRUE(rack.m_Rack.Process().FindWindowOfClass(kDialogClass) == NULL) << "the close asked during the transfer";
    EXPECT_TRUE(sim.GetDspMemory(nCard).nRecordsOwed > 0) << "the transfer still runs";

    sim.StallReading(nCard, 0);
    EXPECT_TRUE(rack.EndSayingNo()) << rack.m_Rack.Process().StepFailed("the close made after the transfer",
                                                                        L"Veltaphon-close-under-a-question");
    EXPECT_EQ(1, rack.m_Area.Removals()) << "the close ran once";
}

// Veltaphon.exe on a heap that poisons what it frees, meeting what the system sends while it waits
// for the simulated card: the card's removal or a resume from suspend while a microphone type or
// a side's mode goes to a card whose output pipe stalled, and the end of the session while a
// slow card's connect shakes hands. The program must live on, never reading what it freed, and
// end as the notice asks once the work it met has ended: the card let go (and connected again at
// its next arrival), or left in KX mode with nothing sent to it before its session existed.
#include <CardSim.h>
#include <dbt.h>
#include <gtest/gtest.h>
#include <uitest/UiTest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RackProcess.h"
#include "RackNewUser.h"

namespace {

using rackprocess::CNewUser;
using rackprocess::CRackProcess;
using rackprocess::kFrameClass;
using rackprocess::kStartBoundMs;

const wchar_t kMenuClass[] = L"#32768";
// The control panel's question which side the rack shows: 1 VST, 0 KX, -1 no card.
const UINT kRackModeQuestion = WM_USER + 110;
const int kKxViewId = 43469;
const int kVstViewId = 43470;
const int kSessionCommand = 14;
const int kInfoCommand = 130;
const int kMicCommand = 132;
const int kModeCommand = 34;  // the last step of a handshake, and the switch of a side
const int kSessionTries = 10;
// A connect or a card's request within its tries and bounds; on a busy machine much later.
const DWORD kCardBoundMs = 90000;

// The rack as a new user runs it, on the poisoning heap, with one simulated card plugged in.
class CGuardedRackOnCard
{
public:
    explicit CGuardedRackOnCard(const wchar_t* pszUser)
        : m_User(pszUser, true)
    {
    }

    // Plugs the card in, starts the program and waits until it connected the card.
    bool Start(const SimCardConfig& config)
    {
        m_nCard = m_Sim.AddCard(config);
        if (m_nCard < 0)
            return false;
        m_pRack.reset(new CRackProcess(std::wstring()));
        return m_pRack->Started() &&
               uitest::WaitFor([&] { return (m_hFrame = m_pRack->FindWindowOfClass(kFrameClass)) != NULL; }, kStartBoundMs) &&
               uitest::WaitFor([&] { return Side() != -1 && m_Sim.CountRequests(m_nCard, kModeCommand) > 0; }, kCardBoundMs);
    }

    // The side the program shows while a card is connected (1 VST, 0 KX), -1 without a card; -2
    // when the window does not answer.
    LRESULT Side() const
    {
        DWORD_PTR nAnswer = 0;
        if (!SendMessageTimeoutW(m_hFrame, kRackModeQuestion, 1, 0, SMTO_NORMAL, 20000, &nAnswer))
            return -2;
        return static_cast<LRESULT>(nAnswer);
    }

    // The side shown by its shortcut (Ctrl+4 VST, Ctrl+3 KX), typed on the keyboard.
    bool TypeSideShortcut(bool bVst) const
    {
        SetForegroundWindow(m_hFrame);
        return uitest::SendChord({VK_CONTROL, static_cast<UINT>(bVst ? '4' : '3')});
    }

    // The side shown and the card in its mode.
    bool ShowSide(bool bVst)
    {
        return TypeSideShortcut(bVst) && uitest::WaitFor([&] {
            return Side() == (bVst ? 1 : 0) && m_Sim.GetStatus(m_nCard).nRackVst == (bVst ? 1 : 0);
        }, kCardBoundMs);
    }

    // The VST view's canvas menu, opened with the right button on its empty lower middle (its
    // first entry offers the card's other microphone type).
    bool OpenCanvasMenu() const
    {
        const HWND hView = uitest::FindDescendant(m_hFrame, kVstViewId);
        RECT rc = {};
        if (!hView || !GetClientRect(hView, &rc))
            return false;
        POINT pt = {rc.right / 2, rc.bottom - 40};
        ClientToScreen(hView, &pt);
        SetForegroundWindow(m_hFrame);
        return uitest::SendButtonAt(pt, MOUSEEVENTF_RIGHTDOWN) && uitest::SendButtonAt(pt, MOUSEEVENTF_RIGHTUP) &&
               uitest::WaitFor([&] { return m_pRack->FindWindowOfClass(kMenuClass) != NULL; }, 20000);
    }

    // The open menu's first entry chosen with the keys.
    static bool ChooseFirstEntry() { return uitest::SendKey(VK_DOWN) && uitest::SendKey(VK_RETURN); }

    // The card's removal as the system tells the KX view of it (the window the program has the
    // notices sent to), sent now.
    bool SendRemovalNotice() const
    {
        const HWND hView = uitest::FindDescendant(m_hFrame, kKxViewId);
        const std::wstring path = m_Sim.GetPath(m_nCard);
        std::vector<BYTE> notice(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + (path.size() + 1) * sizeof(wchar_t));
        auto* pInterface = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(notice.data());
        pInterface->dbcc_size = static_cast<DWORD>(notice.size());
        pInterface->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        memcpy(pInterface->dbcc_name, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
        DWORD_PTR nResult = 0;
        return hView && SendMessageTimeoutW(hView, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE,
                                            reinterpret_cast<LPARAM>(pInterface), SMTO_NORMAL, kCardBoundMs, &nResult);
    }

    // Waits until the card read one more request of the command than `before`.
    bool WaitForRequest(int nCommand, int nBefore) const
    {
        return uitest::WaitFor([&] { return m_Sim.CountRequests(m_nCard, nCommand) > nBefore; }, kCardBoundMs);
    }

    // The boxes the program put up meanwhile (a refused switch says so) closed, as the user does.
    void CloseBoxes() const
    {
        for (int i = 0; i < 5; ++i) {
            const HWND hBox = m_pRack->FindWindowOtherThan(m_hFrame);
            if (!hBox)
                return;
            PostMessageW(hBox, WM_COMMAND, IDOK, 0);
            uitest::WaitFor([&] { return !IsWindow(hBox) || !IsWindowVisible(hBox); }, 20000);
        }
    }

    // The program still runs and its window answers.
    bool Alive() const { return !m_pRack->HasEnded() && Side() != -2; }

    bool CloseAndEnd() const
    {
        PostMessageW(m_hFrame, WM_CLOSE, 0, 0);
        return m_pRack->WaitForEnd();
    }
    bool WaitForEnd() const { return m_pRack->WaitForEnd(); }
    DWORD ExitCode() const { return m_pRack->ExitCode(); }

    CCardSim& Sim() { return m_Sim; }
    int Card() const { return m_nCard; }
    HWND Frame() const { return m_hFrame; }

private:
    CNewUser m_User;
    CCardSim m_Sim;
    int m_nCard = -1;
    std::unique_ptr<CRackProcess> m_pRack;
    HWND m_hFrame = NULL;
};

// The index of the first request of the command at or after `from`; the count when none.
size_t FirstOf(const std::vector<std::vector<uint8_t>>& requests, size_t from, int nCommand)
{
    for (size_t i = from; i < requests.size(); ++i)
        if (requests[i][0] == nCommand)
            return i;
    return requests.size();
}

} // namespace

// While the program's request waits for a card that read its first try and then stalled (it takes
// no report any more), the system tells of the card's removal, or of a resume from a suspend: the
// request ends within its bound, the card is let go and nothing freed is touched; plugged in
// again, the card is connected. (An unplug ends the stalled writes at once, and the system's own
// notice comes after the request has ended: the test sends the removal notice in the middle of the
// request, as the system may, then pulls the card out.)
TEST(VeltaphonCardWorkTest, ANoticeDuringARequestToAStalledCardFreesNothingTheRequestStillUses)
{
    enum class ENotice { Removal, Resume };
    const struct
    {
        const char* pszName;
        const wchar_t* pszPicture;
        bool bFromVstSide;   // the request comes from the VST side (else the side is switched to VST)
        int nCommand;        // the request's command
        ENotice eNotice;
    } cases[] = {
        {"a microphone type, the card removed", L"Veltaphon-notice-mic-type-removal", true, kMicCommand, ENotice::Removal},
        {"a microphone type, a resume", L"Veltaphon-notice-mic-type-resume", true, kMicCommand, ENotice::Resume},
        {"a side's mode, the card removed", L"Veltaphon-notice-rack-mode-removal", false, kModeCommand, ENotice::Removal},
        {"a side's mode, a resume", L"Veltaphon-notice-rack-mode-resume", false, kModeCommand, ENotice::Resume},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CGuardedRackOnCard rack(L"VeltaphonCardWork");
        SimCardConfig config;
        config.nInBufferReports = 1;   // a stalled card holds one report, then takes none
        ASSERT_TRUE(rack.Start(config));
        if (c.bFromVstSide)
            ASSERT_TRUE(rack.ShowSide(true));
        CCardSim& sim = rack.Sim();
        const int nCard = rack.Card();
        const int nSessions = sim.GetStatus(nCard).nSessions;

        // The card reads the request's first try without answering it, then stalls. The canvas
        // menu asks the card's type before it shows.
        if (c.bFromVstSide)
            ASSERT_TRUE(rack.OpenCanvasMenu());
        sim.AddFault(nCard, SimFault::Drop, -1, c.nCommand);
        const int nBefore = sim.CountRequests(nCard, c.nCommand);
        ASSERT_TRUE(c.bFromVstSide ? rack.ChooseFirstEntry() : rack.TypeSideShortcut(true));
        ASSERT_TRUE(rack.WaitForRequest(c.nCommand, nBefore)) << "the request reached the card";
        sim.StallReading(nCard, 120000);
        if (c.eNotice == ENotice::Removal) {
            EXPECT_TRUE(rack.SendRemovalNotice());
            sim.Unplug(nCard);
        } else {
            DWORD_PTR nResult = 0;
            EXPECT_TRUE(SendMessageTimeoutW(rack.Frame(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0, SMTO_NORMAL,
                                            kCardBoundMs, &nResult));
        }

        EXPECT_TRUE(uitest::WaitFor([&] {
            rack.CloseBoxes();
            return !rack.Alive() || rack.Side() == -1;
        }, kCardBoundMs));
        if (!rack.Alive()) {
            ADD_FAILURE() << "the program ended or stopped answering";
            continue;
        }
        EXPECT_EQ(-1, rack.Side()) << "the card is let go";

        sim.StallReading(nCard, 0);
        sim.ClearFaults(nCard);
        if (c.eNotice == ENotice::Resume)
            sim.Unplug(nCard);
        sim.Replug(nCard);
        EXPECT_TRUE(uitest::WaitFor([&] {
            rack.CloseBoxes();
            return !rack.Alive() || (rack.Side() != -1 && sim.GetStatus(nCard).nSessions > nSessions);
        }, kCardBoundMs)) << "the card's next arrival connects it";
        EXPECT_TRUE(rack.Alive());
        EXPECT_TRUE(uitest::SaveScreenshot(rack.Frame(), c.pszPicture));
        EXPECT_TRUE(rack.CloseAndEnd());
    }
}

// A resume on the VST side reconnects a card that lets its session go unanswered a few times; in
// that handshake the session ends (the question, then its end). The program lets the handshake
// finish, leaves the card in KX mode and lets it go; nothing reached the card before its session
// existed (the handshake's information request is the first after the session's).
TEST(VeltaphonCardWorkTest, TheSessionEndingDuringAConnectLeavesTheCardInKxModeOnceItsSessionExists)
{
    CGuardedRackOnCard rack(L"VeltaphonSessionEnd");
    ASSERT_TRUE(rack.Start(SimCardConfig()));
    ASSERT_TRUE(rack.ShowSide(true));
    CCardSim& sim = rack.Sim();
    const int nCard = rack.Card();

    sim.AddFault(nCard, SimFault::Drop, kSessionTries - 1, kSessionCommand);
    const size_t nFrom = sim.GetRequests(nCard).size();
    const int nSessionsBefore = sim.CountRequests(nCard, kSessionCommand);
    PostMessageW(rack.Frame(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    ASSERT_TRUE(rack.WaitForRequest(kSessionCommand, nSessionsBefore)) << "the connect's handshake began";

    DWORD_PTR nQueryAnswer = 0;
    ASSERT_TRUE(SendMessageTimeoutW(rack.Frame(), WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, kCardBoundMs, &nQueryAnswer));
    EXPECT_EQ(TRUE, static_cast<BOOL>(nQueryAnswer)) << "no project to ask for";
    DWORD_PTR nResult = 0;
    ASSERT_TRUE(SendMessageTimeoutW(rack.Frame(), WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, kCardBoundMs, &nResult));

    EXPECT_EQ(0, sim.GetStatus(nCard).nRackVst) << "the card is in KX mode when the session ends";
    // From the handshake's first session request on (the old connection's last words come before).
    const std::vector<std::vector<uint8_t>> requests = sim.GetRequests(nCard);
    const size_t nSession = FirstOf(requests, nFrom, kSessionCommand);
    const size_t nInfo = FirstOf(requests, nSession, kInfoCommand);
    ASSERT_LT(nInfo, requests.size()) << "the handshake read the card's information";
    for (size_t i = nSession; i < nInfo; ++i)
        EXPECT_EQ(kSessionCommand, requests[i][0]) << "request " << i - nSession << " before the session existed";
    EXPECT_TRUE(uitest::WaitFor([&] { return !rack.Alive() || rack.Side() == -1; }, kCardBoundMs)) << "the card is let go";
    ASSERT_TRUE(rack.Alive());
    EXPECT_TRUE(uitest::SaveScreenshot(rack.Frame(), L"Veltaphon-session-end-in-a-connect"));
    EXPECT_TRUE(rack.CloseAndEnd());
}

// Another program closes the window while the program's microphone-type request waits for the
// stalled card: the close is made once the request has ended, and the program ends on its own,
// never touching what the close freed.
TEST(VeltaphonCardWorkTest, ACloseDuringARequestToAStalledCardIsMadeOnceTheRequestEnded)
{
    CGuardedRackOnCard rack(L"VeltaphonCardWorkClose");
    SimCardConfig config;
    config.nInBufferReports = 1;
    ASSERT_TRUE(rack.Start(config));
    ASSERT_TRUE(rack.ShowSide(true));
    CCardSim& sim = rack.Sim();
    const int nCard = rack.Card();
    ASSERT_TRUE(rack.OpenCanvasMenu());
    sim.AddFault(nCard, SimFault::Drop, -1, kMicCommand);
    const int nBefore = sim.CountRequests(nCard, kMicCommand);
    ASSERT_TRUE(rack.ChooseFirstEntry());
    ASSERT_TRUE(rack.WaitForRequest(kMicCommand, nBefore)) << "the request reached the card";
    sim.StallReading(nCard, 120000);
    EXPECT_TRUE(uitest::SaveScreenshot(rack.Frame(), L"Veltaphon-close-in-a-request"));
    DWORD_PTR nResult = 0;
    SendMessageTimeoutW(rack.Frame(), WM_CLOSE, 0, 0, SMTO_NORMAL, kCardBoundMs, &nResult);

    ASSERT_TRUE(rack.WaitForEnd()) << "the close was made";
    EXPECT_EQ(0u, rack.ExitCode()) << "the program ended on its own";
    sim.StallReading(nCard, 0);
}

// Veltaphon.exe on a heap that poisons what it frees, meeting what the system sends while it waits
// for the simulated card: the card's removal or a resume from suspend while a microphone type or
// a side's mode goes to a card whose output pipe stalled, and the end of the session while a
// slow card's connect shakes hands or a switch of side waits for a stalled card. The program must
// live on, never reading what it freed, and do as the notice asks once the work it met has ended:
// the card let go (and connected again at its next arrival or at once after a resume), or left in
// KX mode after the work, with nothing sent to it before its session existed.
#include <gtest/gtest.h>
#include <uitest/NotificationArea.h>

#include <string>
#include <vector>

#include "RackOnCard.h"

namespace {

using rackcard::CGuardedRackOnCard;
using rackcard::kCardBoundMs;
using rackcard::kModeCommand;

const int kSessionCommand = 14;
const int kInfoCommand = 130;
const int kMicCommand = 132;
const int kSessionTries = 10;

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

// The session ends while the program's switch to the VST side waits for a card that read its first
// try and then stalled: the query is answered at once and the end waits for the switch (the end
// met inside it would send the KX mode nested, and the switch's own end would then leave the card's
// mode value at VST). Once the card reads again the switch ends, and after it the card goes into
// KX mode, "RackMode" reads 0 and the card is let go; the program lives on.
TEST(VeltaphonCardWorkTest, TheSessionEndingDuringARequestLeavesTheCardInKxModeAfterIt)
{
    uitest::HoldingNotificationArea area;
    ASSERT_TRUE(area.InPlace());
    CGuardedRackOnCard rack(L"VeltaphonSessionEndInRequest");
    SimCardConfig config;
    config.nInBufferReports = 1;
    ASSERT_TRUE(rack.Start(config));
    area.Watch(rack.Frame());
    CCardSim& sim = rack.Sim();
    const int nCard = rack.Card();
    ASSERT_EQ(0, sim.GetStatus(nCard).nRackVst) << "KX mode at start";

    const int nBefore = rack.StallTheSwitch(true);
    ASSERT_GE(nBefore, 0) << "the switch reached the card";
    DWORD_PTR nQuery = 0;
    ASSERT_TRUE(SendMessageTimeoutW(rack.Frame(), WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, kCardBoundMs, &nQuery));
    EXPECT_EQ(TRUE, static_cast<BOOL>(nQuery)) << "no project to ask for";
    // The end is sent as the system sends it; the card reads again once the program answered it or
    // began its shut-down (the tray icon goes first).
    rackcard::SSentAnswer end;
    ASSERT_TRUE(rackcard::SendWithoutWaiting(rack.Frame(), WM_ENDSESSION, TRUE, 0, end));
    EXPECT_TRUE(uitest::WaitFor([&] { return end.bCame || area.Removals() > 0 || rack.Process().HasEnded(); },
                                kCardBoundMs));
    EXPECT_EQ(0, area.Removals()) << "the shut-down ran inside the switch";
    sim.StallReading(nCard, 0);

    EXPECT_TRUE(uitest::WaitFor([&] { return !rack.Alive() || (end.bCame && rack.Side() == -1); }, kCardBoundMs))
        << "the card is let go";
    ASSERT_TRUE(rack.Alive());
    EXPECT_EQ(1, area.Removals()) << "the shut-down took the tray icon away";
    EXPECT_EQ(0, sim.GetStatus(nCard).nRackVst) << "the card in KX mode";
    EXPECT_EQ(0, CGuardedRackOnCard::RackModeValue()) << "the card's mode value";
    EXPECT_GE(sim.CountRequests(nCard, kModeCommand), nBefore + 3) << "the switch's two tries, then the KX mode";
    EXPECT_TRUE(uitest::SaveScreenshot(rack.Frame(), L"Veltaphon-session-end-in-a-request"));
    EXPECT_TRUE(rack.CloseAndEnd());
}

// A resume from a suspend while the switch to the KX side waits for a card that read its first try
// and then stalled: the switch ends once the card reads again, and then the resume connects the
// card anew; the KX side shows with the card connected and the device button naming it, as after
// a resume with nothing under way.
TEST(VeltaphonCardWorkTest, AResumeDuringARequestConnectsTheCardAgainAfterIt)
{
    CGuardedRackOnCard rack(L"VeltaphonResumeInRequest");
    SimCardConfig config;
    config.nInBufferReports = 1;
    ASSERT_TRUE(rack.Start(config));
    ASSERT_TRUE(rack.ShowSide(true));
    CCardSim& sim = rack.Sim();
    const int nCard = rack.Card();
    int nSessions = sim.GetStatus(nCard).nSessions;

    ASSERT_GE(rack.StallTheSwitch(false), 0) << "the switch reached the card";
    DWORD_PTR nResult = 0;
    EXPECT_TRUE(SendMessageTimeoutW(rack.Frame(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0, SMTO_NORMAL, kCardBoundMs,
                                    &nResult));
    sim.StallReading(nCard, 0);

    EXPECT_TRUE(uitest::WaitFor([&] {
        rack.CloseBoxes();
        return !rack.Alive() || (rack.Side() == 0 && sim.GetStatus(nCard).nSessions > nSessions);
    }, kCardBoundMs)) << "the card connected again on the KX side";
    ASSERT_TRUE(rack.Alive());
    EXPECT_EQ(0, sim.GetStatus(nCard).nRackVst);
    const uitest::PngImage afterWork = uitest::CaptureWindow(rack.Frame());
    EXPECT_TRUE(uitest::SaveScreenshot(rack.Frame(), L"Veltaphon-resume-in-a-request"));

    // A resume with nothing under way: the window shows the connected card just so.
    nSessions = sim.GetStatus(nCard).nSessions;
    ASSERT_TRUE(SendMessageTimeoutW(rack.Frame(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0, SMTO_NORMAL, kCardBoundMs,
                                    &nResult));
    EXPECT_TRUE(uitest::WaitFor([&] {
        return !rack.Alive() || (rack.Side() == 0 && sim.GetStatus(nCard).nSessions > nSessions &&
                                 uitest::CaptureWindow(rack.Frame()) == afterWork);
    }, kCardBoundMs)) << "the device button names the card as after a resume with nothing under way";
    EXPECT_TRUE(rack.CloseAndEnd());
}

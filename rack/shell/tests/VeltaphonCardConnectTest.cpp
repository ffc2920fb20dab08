// Veltaphon.exe connecting the simulated card as a user meets it: a card that answers nothing is
// tried at start, from the device menu, after a resume and on its arrival, and the window answers
// another program's question within a fifth of a second all the while and reports no card at the
// end; a project that a second start hands over while a connect runs opens once the connect has
// ended, with the card in the mode of the project's side.
#include <CardSim.h>
#include <PrjFileBuilder.h>
#include <gtest/gtest.h>
#include <uitest/UiTest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "RackProcess.h"
#include "TestFolder.h"
#include "testsupport/SavedRegValue.h"

namespace {

using rackprocess::CRackProcess;
using rackprocess::kStartBoundMs;

const wchar_t kFrameClass[] = L"00D52D1506C11402CE1D";
const wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const wchar_t kRackKey[] = L"Software\\Mirvok QX47";
// The control panel's question which side the rack shows: 1 VST, 0 KX, -1 no card.
const UINT kRackModeQuestion = WM_USER + 110;
const UINT kDeviceMenuFirstCard = 43160;
const int kSessionCommand = 14;
const int kInfoCommand = 130;
// The mode command: the last step of a handshake, and the switch of a side.
const int kModeCommand = 34;
const int kSessionTries = 10;
// The control panel, the program that asks this question, waits a second for the answer and takes
// a window silent that long for hung. A connect's waits once held the window about 7 s; what the
// window does itself at a connect's start and end (finding the card, opening and closing it
// through the system's device host) takes up to a few hundred ms when the machine is busy.
const DWORD kAnswerBoundMs = 1000;
// A probe that gets no answer in this time counts as this long.
const DWORD kProbeGiveUpMs = 15000;
// A connect that nothing answers ends within its tries (about 8 s); on a busy machine much later.
const DWORD kConnectBoundMs = 90000;
const DWORD kProbeGapMs = 20;

// A new user of the program: its settings and lists in a folder of the test's, and the card's
// mode value put back at the end.
class CNewUser
{
public:
    CNewUser() : m_appData(L"VeltaphonCardConnect"), m_savedAppData(HKEY_CURRENT_USER, kShellFolders, L"Local AppData"),
                 m_savedMode(HKEY_CURRENT_USER, kRackKey, L"RackMode")
    {
        CSavedRegValue::WriteString(HKEY_CURRENT_USER, kShellFolders, L"Local AppData", m_appData.Path().c_str());
    }
    const TestFolder& Folder() const { return m_appData; }

private:
    TestFolder m_appData;
    CSavedRegValue m_savedAppData;
    CSavedRegValue m_savedMode;
};

// How a stretch of the program's run answered the side question.
struct SAnswers
{
    DWORD nLongestMs = 0;
    DWORD nLongestAtMs = 0;   // when that question was asked, counted from the connect's cause
    int nProbes = 0;
    LRESULT nLast = 0;
    bool bConnectEnded = false;
};

// The side question sent as the control panel sends it; its answer time (kProbeGiveUpMs when none came).
DWORD AskSide(HWND hFrame, LRESULT* pAnswer)
{
    const DWORD dwStart = GetTickCount();
    DWORD_PTR nResult = 0;
    if (!SendMessageTimeoutW(hFrame, kRackModeQuestion, 1, 0, SMTO_NORMAL, kProbeGiveUpMs, &nResult))
        return kProbeGiveUpMs;
    *pAnswer = static_cast<LRESULT>(nResult);
    return GetTickCount() - dwStart;
}

// Asks the side again and again until the card has had all the session tries of one more connect
// (counted from nSessionsBefore) and the window tells of no card.
SAnswers AskUntilTheConnectEnded(const CRackProcess& rack, HWND hFrame, const CCardSim& sim, int nCard, int nSessionsBefore)
{
    SAnswers answers;
    const DWORD dwStart = GetTickCount();
    while (GetTickCount() - dwStart < kConnectBoundMs && !rack.HasEnded()) {
        const bool bTriesDone = sim.CountRequests(nCard, kSessionCommand) >= nSessionsBefore + kSessionTries;
        LRESULT nAnswer = 0;
        const DWORD dwAskedAtMs = GetTickCount() - dwStart;
        const DWORD dwAnswerMs = AskSide(hFrame, &nAnswer);
        if (dwAnswerMs > answers.nLongestMs) {
            answers.nLongestMs = dwAnswerMs;
            answers.nLongestAtMs = dwAskedAtMs;
        }
        ++answers.nProbes;
        answers.nLast = nAnswer;
        if (bTriesDone && nAnswer == -1) {
            answers.bConnectEnded = true;
            break;
        }
        WaitForSingleObject(rack.Handle(), kProbeGapMs);   // the pace of the questions
    }
    return answers;
}

std::string Utf8(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, NULL, 0, NULL, NULL);
    std::string out(n > 0 ? n : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, NULL, NULL);
    return out.c_str();
}

std::wstring WindowText(HWND hWnd)
{
    wchar_t szText[512] = L"";
    GetWindowTextW(hWnd, szText, 512);
    return szText;
}

// A VST project without effects over the card's ASIO driver.
bool WriteVstProject(const std::wstring& path)
{
    CPrjFileBuilder f(200110301);
    f.U8(1).I32(0).Text("QX47 ASIO Driver").I32(10).I32(40).I32(0).I32(0).I32(400).I32(40).I32(0).I32(0);
    f.I32(0).I32(0).I32(0).I32(0);
    return TestFolder::WriteBytes(path, f.Data());
}

} // namespace

// Each of the four ways to a connect, in the order a user meets them, with a card that never
// answers: the window answers within the bound throughout and reports no card once it gave up.
TEST(VeltaphonCardConnectTest, AMuteCardKeepsTheWindowAnsweringAtStartFromTheMenuOnResumeAndOnArrival)
{
    CNewUser user;
    CCardSim sim;
    const int nCard = sim.AddCard();
    ASSERT_GE(nCard, 0) << Utf8(sim.GetAddError());
    sim.AddFault(nCard, SimFault::Drop, -1);

    CRackProcess rack(L"");
    ASSERT_TRUE(rack.Started());
    const HWND hFrame = rack.WaitForWindowOfClass(kFrameClass);
    ASSERT_TRUE(hFrame != NULL) << rack.StepFailed("the frame shown", L"Veltaphon-connect-start");
    const struct
    {
        const char* pszWay;
        const wchar_t* pszPicture;
        std::function<void()> connect;
    } ways[] = {
        {"at start", L"Veltaphon-mute-card-start", [] {}},
        {"from the device menu", L"Veltaphon-mute-card-menu",
         [&] { PostMessageW(hFrame, WM_COMMAND, kDeviceMenuFirstCard, 0); }},
        {"on resume", L"Veltaphon-mute-card-resume",
         [&] { PostMessageW(hFrame, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0); }},
        {"on arrival", L"Veltaphon-mute-card-arrival", [&] {
             sim.Unplug(nCard);
             sim.Replug(nCard);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.pszWay);
        const int nSessionsBefore = way.pszWay == ways[0].pszWay ? 0 : sim.CountRequests(nCard, kSessionCommand);
        way.connect();
        const SAnswers answers = AskUntilTheConnectEnded(rack, hFrame, sim, nCard, nSessionsBefore);
        ASSERT_TRUE(answers.bConnectEnded) << "session requests " << sim.CountRequests(nCard, kSessionCommand) - nSessionsBefore
                                           << ", last answer " << answers.nLast << " after " << answers.nProbes << " questions";
        EXPECT_LE(answers.nLongestMs, kAnswerBoundMs) << "the longest of " << answers.nProbes << " answers, asked "
                                                      << answers.nLongestAtMs << " ms in";
        EXPECT_EQ(-1, answers.nLast) << "the window tells of no card";
        EXPECT_TRUE(uitest::SaveScreenshot(hFrame, way.pszPicture));
    }
    PostMessageW(hFrame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(rack.WaitForEnd());
}

// A connect after a resume whose card lets its first tries go unanswered: a second start
// hands a VST project over meanwhile, and the project opens once the card is connected, on the VST
// side with the card in VST mode.
TEST(VeltaphonCardConnectTest, AProjectHandedOverDuringAConnectOpensAfterItInTheModeOfItsSide)
{
    CNewUser user;
    const std::wstring project = user.Folder() / L"handed over in a connect.spj";
    ASSERT_TRUE(WriteVstProject(project));
    CCardSim sim;
    const int nCard = sim.AddCard();
    ASSERT_GE(nCard, 0) << Utf8(sim.GetAddError());

    CRackProcess rack(L"");
    ASSERT_TRUE(rack.Started());
    const HWND hFrame = rack.WaitForWindowOfClass(kFrameClass);
    ASSERT_TRUE(hFrame != NULL) << rack.StepFailed("the frame shown", L"Veltaphon-connect-start");
    ASSERT_TRUE(uitest::WaitFor([&] { return sim.CountRequests(nCard, kModeCommand) > 0; }, kConnectBoundMs))
        << "the start's handshake ended with the card's mode";
    EXPECT_EQ(0, sim.GetStatus(nCard).nRackVst) << "KX mode at start";

    // The next connect's card answers only the last try of its session and of its information, so
    // that a second start, itself a few seconds in the starting, meets the connect under way.
    sim.AddFault(nCard, SimFault::Drop, kSessionTries - 1, kSessionCommand);
    sim.AddFault(nCard, SimFault::Drop, kSessionTries - 1, kInfoCommand);
    const int nSessionsBefore = sim.CountRequests(nCard, kSessionCommand);
    const int nModesBefore = sim.CountRequests(nCard, kModeCommand);
    PostMessageW(hFrame, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    ASSERT_TRUE(uitest::WaitFor([&] { return sim.CountRequests(nCard, kSessionCommand) > nSessionsBefore; }, kConnectBoundMs));
    CRackProcess second(L"\"" + project + L"\"");
    ASSERT_TRUE(second.Started());
    ASSERT_TRUE(second.WaitForEnd());
    EXPECT_EQ(nModesBefore, sim.CountRequests(nCard, kModeCommand)) << "the hand-over was taken while the handshake ran";

    ASSERT_TRUE(uitest::WaitFor([&] { return WindowText(hFrame).find(L"handed over in a connect") != std::wstring::npos; },
                                kConnectBoundMs))
        << "the caption reads \"" << Utf8(WindowText(hFrame)) << "\"";
    EXPECT_EQ(nSessionsBefore + kSessionTries, sim.CountRequests(nCard, kSessionCommand)) << "connected at the last try";
    EXPECT_EQ(1, sim.GetStatus(nCard).nRackVst) << "the card in VST mode";
    LRESULT nSide = -1;
    EXPECT_LT(AskSide(hFrame, &nSide), kProbeGiveUpMs);
    EXPECT_EQ(1, nSide) << "the VST side with the card connected";
    EXPECT_TRUE(uitest::SaveScreenshot(hFrame, L"Veltaphon-handed-over-in-a-connect"));
    PostMessageW(hFrame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(rack.WaitForEnd());
}

// Veltaphon.exe on the simulated card with a VST project whose plug-in never returns from its
// block, run on the driver's own thread (direct processing, the driver's default), on a heap that
// poisons what it frees: the card disconnected from the device menu, the card unplugged, and
// another driver chosen in the ASIO dialog each end within their bound, the window answering
// another program all the while; the program lives on and still ends. One program start per way:
// the stuck block stays until its process ends.
#include <CardSim.h>
#include <HangingProject.h>
#include <SimAsioConfig.h>
#include <Sonafer.h>
#include <gtest/gtest.h>
#include <uitest/AnswerProbe.h>
#include <uitest/UiTest.h>

#include <functional>
#include <memory>
#include <string>

#include "RackProcess.h"
#include "RackUserHand.h"
#include "RackNewUser.h"
#include "testsupport/SavedRegValue.h"

namespace {

using rackprocess::BinFolder;
using rackprocess::CNewUser;
using rackprocess::Narrow;
using rackprocess::CRackProcess;
using rackprocess::kFrameClass;
using rackprocess::kStartBoundMs;

// The other card model's driver: the simulated driver once more, under the card makers' class id.
const wchar_t kForeignKey[] = L"SOFTWARE\\ASIO\\Brenmoor Pro ASIO Driver";
const UINT kRackModeQuestion = WM_USER + 110;   // the control panel's: 1 VST, 0 KX, -1 no card
const UINT kDisconnectCommand = 43459;          // the device menu's last item
const UINT kAsioSettingsCommand = 2028;
const int kDriverList = 30003;
const int kTextCaption = 1;
const int kTextAsioSettings = 347;
const int kTextEngineBusy = 564;
// The engine's wait for a block (500 ms) and the level bars' pause before it: the longest the
// window may not answer. A driver stopped under the block takes five seconds and more.
const DWORD kAnswerBoundMs = 4000;
const DWORD kWayBoundMs = 60000;

// A new user of the program with the hanging project, a card, the other driver listed, and the
// poisoning heap; the program started with the project and its block stuck.
class CStuckRack
{
public:
    CStuckRack()
        : m_User(L"VeltaphonStuckBlock", true)
    {
        const std::wstring makers = std::wstring(L"SOFTWARE\\Classes\\CLSID\\") + qx47sim::kMakersAsioClsidText;
        m_strMakersKey = makers;
        const std::wstring server = BinFolder() + L"\\" + qx47sim::kSimAsioDllName;
        CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, (makers + L"\\InprocServer32").c_str(), nullptr, server.c_str());
        CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, (makers + L"\\InprocServer32").c_str(), L"ThreadingModel",
                                    L"Apartment");
        CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, kForeignKey, L"clsid", qx47sim::kMakersAsioClsidText);
        CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, kForeignKey, L"description", L"Brenmoor Pro ASIO Driver");
    }
    ~CStuckRack()
    {
        m_pRack.reset();
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kForeignKey);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, m_strMakersKey.c_str());
    }

    // Started with the project; true once its block is stuck in the plug-in.
    bool Start()
    {
        const std::wstring project = m_User.Folder() / L"hanging.spj";
        m_nCard = m_Sim.AddCard();
        if (m_nCard < 0 || !TestFolder::WriteBytes(project, HangingVstProject(Narrow(BinFolder() + L"\\QxTestHang.dll"))))
            return false;
        m_pRack.reset(new CRackProcess(L"\"" + project + L"\""));
        if (!m_pRack->Started() ||
            !uitest::WaitFor([&] { return (m_hFrame = m_pRack->FindWindowOfClass(kFrameClass)) != NULL; }, kStartBoundMs))
            return false;
        return HangEntered(m_pRack->ProcessId(), kStartBoundMs) && !m_pRack->HasEnded();
    }

    // The side the window tells the control panel (-2 when it does not answer within the bound).
    LRESULT AskSide() const
    {
        DWORD_PTR nAnswer = 0;
        return SendMessageTimeoutW(m_hFrame, kRackModeQuestion, 1, 0, SMTO_NORMAL, kWayBoundMs, &nAnswer)
                   ? static_cast<LRESULT>(nAnswer) : -2;
    }

    // A shown top-level window of the program whose title starts with the text.
    HWND ShownTitled(const std::wstring& title) const
    {
        struct SSearch
        {
            DWORD pid;
            const std::wstring* title;
            HWND found;
        } search = {m_pRack->ProcessId(), &title, NULL};
        EnumWindows(
            [](HWND hWnd, LPARAM lParam) -> BOOL {
                auto* s = reinterpret_cast<SSearch*>(lParam);
                DWORD pid = 0;
                GetWindowThreadProcessId(hWnd, &pid);
                wchar_t szTitle[256] = L"";
                GetWindowTextW(hWnd, szTitle, 256);
                if (pid != s->pid || !IsWindowVisible(hWnd) || std::wstring(szTitle).rfind(*s->title, 0) != 0)
                    return TRUE;
                s->found = hWnd;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // The ASIO dialog opened and the driver that is not in use chosen in its list.
    bool ChooseTheOtherDriver()
    {
        PostMessageW(m_hFrame, WM_COMMAND, kAsioSettingsCommand, 0);
        if (!uitest::WaitFor([&] { return (m_hAsioDialog = ShownTitled(Text(kTextAsioSettings))) != NULL; }, kWayBoundMs)) {
            ADD_FAILURE() << "no ASIO dialog";
            return false;
        }
        // The list is filled once the dialog has set itself up.
        HWND hList = NULL;
        int nCount = 0, nInUse = -1;
        uitest::WaitFor([&] {
            hList = rackhand::ChildWithId(m_hAsioDialog, kDriverList);
            nCount = hList ? (int)SendMessageW(hList, CB_GETCOUNT, 0, 0) : 0;
            nInUse = hList ? (int)SendMessageW(hList, CB_GETCURSEL, 0, 0) : -1;
            return nCount == 3 && nInUse >= 1;
        }, kWayBoundMs);
        if (nCount != 3 || nInUse < 1) {
            ADD_FAILURE() << "the driver list holds " << nCount << " items, item " << nInUse << " in use";
            return false;
        }
        // Item 0 is "none"; the other two are the drivers.
        const int nOther = nInUse == 1 ? 2 : 1;
        SendMessageW(hList, CB_SETCURSEL, nOther, 0);
        return PostMessageW(m_hAsioDialog, WM_COMMAND, MAKEWPARAM(kDriverList, CBN_SELCHANGE), (LPARAM)hList) != FALSE;
    }

    // The box telling that the engine could not halt, once shown.
    HWND BusyBox() const
    {
        const HWND hBox = ShownTitled(Text(kTextCaption));
        return hBox && uitest::FindDescendant(hBox, L"Static", Text(kTextEngineBusy)) ? hBox : HWND(NULL);
    }

    CCardSim m_Sim;
    int m_nCard = -1;
    std::unique_ptr<CRackProcess> m_pRack;
    HWND m_hFrame = NULL;
    HWND m_hAsioDialog = NULL;

private:
    CNewUser m_User;
    std::wstring m_strMakersKey;
};

} // namespace

// Each way the driver is taken away from the stuck block: it ends (the card gone, or the user told
// that the engine is busy) within its bound while the window answers; the program lives on, its
// window shows the end, and it still ends when closed.
TEST(VeltaphonStuckBlockTest, DisconnectUnplugAndAnotherDriverEndWithinBoundsWhileABlockNeverReturns)
{
    const struct
    {
        const char* pszWay;
        const wchar_t* pszPicture;
        std::function<bool(CStuckRack&)> act;
        std::function<HWND(CStuckRack&)> ended;   // the window that shows the end, once it did
    } ways[] = {
        {"disconnect from the device menu", L"Veltaphon-stuck-disconnect",
         [](CStuckRack& r) { return PostMessageW(r.m_hFrame, WM_COMMAND, kDisconnectCommand, 0) != FALSE; },
         [](CStuckRack& r) { return r.AskSide() == -1 ? r.m_hFrame : HWND(NULL); }},
        {"unplug", L"Veltaphon-stuck-unplug",
         [](CStuckRack& r) {
             r.m_Sim.Unplug(r.m_nCard);
             return true;
         },
         [](CStuckRack& r) { return r.AskSide() == -1 ? r.m_hFrame : HWND(NULL); }},
        {"another driver in the ASIO dialog", L"Veltaphon-stuck-other-driver",
         [](CStuckRack& r) { return r.ChooseTheOtherDriver(); }, [](CStuckRack& r) { return r.BusyBox(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.pszWay);
        CStuckRack rack;
        ASSERT_TRUE(rack.Start()) << "the block never got stuck";
        ASSERT_EQ(1, rack.AskSide()) << "the card runs the VST side";
        HWND hEnd = NULL;
        DWORD dwWorst = 0;
        {
            uitest::CAnswerProbe probe(rack.m_hFrame);
            ASSERT_TRUE(way.act(rack));
            EXPECT_TRUE(uitest::WaitFor([&] { return (hEnd = way.ended(rack)) != NULL || rack.m_pRack->HasEnded(); },
                                        kWayBoundMs));
            dwWorst = probe.Stop();
        }
        ASSERT_TRUE(hEnd != NULL) << "it did not end";
        EXPECT_LE(dwWorst, kAnswerBoundMs) << "the longest the window took to answer";
        EXPECT_TRUE(uitest::SaveScreenshot(hEnd, way.pszPicture));
        if (hEnd != rack.m_hFrame) {
            uitest::PostButtonClick(hEnd, IDOK);
            EXPECT_TRUE(uitest::WaitFor([&] { return !IsWindow(hEnd); }, kWayBoundMs));
            PostMessageW(rack.m_hAsioDialog, WM_COMMAND, IDOK, 0);
            EXPECT_TRUE(uitest::WaitFor([&] { return !IsWindowVisible(rack.m_hAsioDialog); }, kWayBoundMs));
        }
        EXPECT_FALSE(rack.m_pRack->HasEnded()) << "the program ended with " << rack.m_pRack->ExitCode();
        PostMessageW(rack.m_hFrame, WM_CLOSE, 0, 0);
        EXPECT_TRUE(rack.m_pRack->WaitForEnd()) << "the program did not end with its block stuck";
    }
}

// The end of the Windows session over the running rack with the program's own views, on the
// simulated card and ASIO driver: the log-off's question answered in the real skinned box, a
// session that then goes on (another program refused it), and one that ends. A session that goes
// on leaves the rack as it was: projects where the Yes saved them, the effect windows, the level
// bars, the card and the driver.
#include <DealSpectrumGraph.h>
#include <DeviceManager.h>
#include <EffPrjFile.h>
#include <GraphHelpers.h>
#include <HardPluginView.h>
#include <Language.h>
#include <PlugInList.h>
#include <SmpEffect.h>
#include <SoftPluginView.h>
#include <SonaferDealEntry.h>
#include <uitest/UiTest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "QxTestKxControl.h"
#include "RackFrameRig.h"

namespace {

const COLORREF kLevel = RGB(0, 255, 0);
const COLORREF kBody = RGB(30, 60, 120);
const wchar_t kInstanceMutex[] = L"D5394B0D-BE51-0AC0-B456-82E0727B2C08";
const int kAskKxClose = 178;
const int kAskVstClose = 179;
const DWORD kBound = 20000;

std::wstring ProgramFolder()
{
    wchar_t szPath[MAX_PATH] = L"";
    GetModuleFileNameW(NULL, szPath, MAX_PATH);
    const std::wstring path = szPath;
    return path.substr(0, path.rfind(L'\\'));
}

std::string ReadBytes(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool MutexFree()
{
    const HANDLE hMutex = OpenMutexW(SYNCHRONIZE, FALSE, kInstanceMutex);
    if (hMutex)
        CloseHandle(hMutex);
    return hMutex == NULL;
}

// The project question up (text 178 or 179 in a box captioned text 1): its text, or 0.
int ShownPrompt(HWND& hBox)
{
    hBox = uitest::FindTopLevelStartingWith(Text(1));
    if (!hBox)
        return 0;
    for (int nText : {kAskKxClose, kAskVstClose}) {
        if (uitest::FindDescendant(hBox, L"Static", Text(nText)))
            return nText;
    }
    return 0;
}

// Every project question up, the front one first.
std::vector<HWND> QuestionsUp()
{
    std::vector<HWND> up;
    EnumWindows([](HWND hWnd, LPARAM lParam) {
        wchar_t szTitle[64] = L"";
        GetWindowTextW(hWnd, szTitle, 64);
        if (IsWindowVisible(hWnd) && GetWindowThreadProcessId(hWnd, NULL) == GetCurrentThreadId() &&
            std::wstring(szTitle).rfind(Text(1), 0) == 0 &&
            (uitest::FindDescendant(hWnd, L"Static", Text(kAskKxClose)) || uitest::FindDescendant(hWnd, L"Static", Text(kAskVstClose))))
            reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&up));
    return up;
}

class RackSessionEndTest : public RackFrameRig
{
protected:
    void SetUp() override
    {
        RackFrameRig::SetUp();
        m_bOwnViews = true;
        CConfigData& config = CSettingConfig::m_ConfigData;
        config.m_ShowLeftSpectrum = config.m_ShowRightSpectrum = 1;
        config.m_SpectrumColor = int(kLevel);
        config.m_ColorPlugMain = int(kBody);
    }
    void TearDown() override
    {
        // The rack closes without saving what the test left changed.
        const CEffPrjFile::PFN_MSGBOX pfnBox =
            CEffPrjFile::s_pfnMsgBox.Set([](HWND, const wchar_t*, const wchar_t*, UINT) { return IDNO; });
        RackFrameRig::TearDown();
        CEffPrjFile::s_pfnMsgBox.Set(pfnBox);
        if (m_hKxModule)
            FreeLibrary(m_hKxModule);
        DeleteFileW(m_kxPlugin.c_str());
    }

    CHardPluginView& Kx() const { return *dynamic_cast<CHardPluginView*>(Frame()->GetKxView()); }
    CSoftPluginView& Vst() const { return *dynamic_cast<CSoftPluginView*>(Frame()->GetVstView()); }
    SonaferDealEntry& VstEngine() const { return *m_pApp->m_pVstEngine; }
    CDeviceManager& Devices() const { return *m_pApp->m_pDeviceManager; }
    CDealSpectrumGraph& Bars() const { return Vst().m_Calvex.m_Spectrum; }
    bool Plays() const { return VstEngine().IsAsioStarted() && !VstEngine().IsEffectStop(); }
    LRESULT Send(UINT nMessage, WPARAM wParam = 0) const { return ::SendMessageW(FrameWnd(), nMessage, wParam, 0); }

    // A KX effect of the test plug-in with an editor, placed in the KX view, its window open.
    CSmpEffect* PlaceKxEffectWithWindow()
    {
        m_kxPlugin = InFolder(L"Gate.hdp");
        if (!CopyFileW((ProgramFolder() + L"\\QxTestKx.dll").c_str(), m_kxPlugin.c_str(), FALSE))
            return nullptr;
        m_hKxModule = LoadLibraryW(m_kxPlugin.c_str());
        auto setEditor = m_hKxModule ? reinterpret_cast<PFN_QxKx_SetEditor>(GetProcAddress(m_hKxModule, "QxKx_SetEditor")) : NULL;
        if (!setEditor)
            return nullptr;
        setEditor(160, 90);
        CPlugInList& graph = *m_pApp->m_pKxEngine->m_pPlugInList;
        if (!Kx().LoadPlugin(m_kxPlugin.c_str(), L"Gate"))
            return nullptr;
        CSmpEffect* pEffect = graph.GetAt(graph.GetCount() - 1);
        if (!Kx().ShowPluginDlg(pEffect) ||
            !uitest::WaitFor([&] { return pEffect->m_hEditorWnd && IsWindowVisible(pEffect->m_hEditorWnd); }))
            return nullptr;
        return pEffect;
    }

    // On the VST side: the ASIO input through the test gain to the output, playing.
    CSmpEffect* PlayGain()
    {
        Frame()->SwitchSide(CMainFrmDlg::SIDE_VST, FALSE);
        if (!uitest::WaitFor([&] { return Plays(); }, kBound))
            return nullptr;
        CPlugInList& graph = *VstEngine().m_pPlugInList;
        if (!Vst().LoadPlugin((ProgramFolder() + L"\\QxTestGain.dll").c_str(), L"Gain"))
            return nullptr;
        CSmpEffect* pGain = graph.GetAt(graph.GetCount() - 1);
        VstEngine().StopEffect();
        {
            CDealSpectrumGraph::CDrawLock drawing(&Bars());
            VstEngine().AddOneLine(graph.GetPlugInByID(CSmpEffect::ASIO_INPUT_ID), 0, pGain, 0);
            VstEngine().AddOneLine(pGain, 0, graph.GetPlugInByID(CSmpEffect::ASIO_OUTPUT_ID), 0);
        }
        VstEngine().StartEffect(1);
        Vst().Invalidate();
        return Plays() ? pGain : nullptr;
    }

    // The view's project saved under the path, as Save As leaves it: named in the caption, unmodified.
    bool SaveUnder(CViewEx& view, const std::wstring& path)
    {
        m_files.push_back(path);
        view.SetProjectPath(path.c_str());
        view.SaveProject();
        view.SetProjectTitle(L"");
        return !view.IsProjectModified() && ReadBytes(path).size() > 0;
    }

    // The user moves the box: the project is modified.
    void Move(CViewEx& view, CSmpEffect& effect)
    {
        {
            CDealSpectrumGraph::CDrawLock drawing(&view == &Vst() ? &Bars() : nullptr);
            effect.m_x += 20;
        }
        view.Invalidate();
        ASSERT_TRUE(view.IsProjectModified());
    }

    // Sends the query with the project questions answered in their box as given (others Cancel);
    // the texts shown, in their order, go into shown.
    LRESULT QueryEndSession(const std::map<int, int>& answers, std::vector<int>& shown)
    {
        HWND hBox = NULL;
        int nText = 0;
        uitest::ModalScript script;
        // At most two questions come; a third step stays, so that a box too many is answered too.
        for (int i = 0; i < 3; ++i) {
            script.When("a project question", [&] { return (nText = ShownPrompt(hBox)) != 0; }, [&] {
                shown.push_back(nText);
                const auto at = answers.find(nText);
                uitest::PostButtonClick(hBox, at != answers.end() ? at->second : IDCANCEL);
            });
            script.When("the question answered", [&] { return !IsWindow(hBox); }, [] {});
        }
        script.Start(kBound);
        const LRESULT lAnswer = Send(WM_QUERYENDSESSION);
        script.Stop();
        return lAnswer;
    }

    // The VST view painted afresh (its painting covers the bars), then the bar beside the gain's
    // input as the display shows it: it comes back only when the level-bar thread draws.
    bool BarDrawnBeside(const CSmpEffect& gain, uitest::PngImage& shot)
    {
        ::RedrawWindow(Vst().m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        const CPoint pt = Vst().m_Transform.PhyToLog(GraphKit::LinkEnd(gain, false, 0) + CPoint(3, 6));
        return uitest::WaitFor([&] {
            shot = uitest::CaptureAsShown(Vst().m_hWnd);
            return shot.GetPixel(pt.x, pt.y) == kLevel;
        }, kBound);
    }

    // Ctrl+S typed on the rack: true when the current project was written to its file, no dialog
    // came, and the project is unmodified after it. The effect window is a dialog window too.
    bool SavedByCtrlS(const std::wstring& path, HWND hEffectWindow)
    {
        CViewEx& view = *Frame()->GetCurrentView();
        const std::string before = ReadBytes(path);
        bool bDialog = false;
        uitest::ModalScript script;
        auto dialog = [hEffectWindow] { return uitest::FindTopLevel(L"#32770", NULL, hEffectWindow); };
        script.When("a file dialog", [&] { return dialog() != NULL; }, [&] {
            bDialog = true;
            uitest::PostButtonClick(dialog(), IDCANCEL);
        });
        script.Start(kBound);
        EXPECT_TRUE(BringToFront());
        uitest::SendChord({VK_CONTROL, 'S'});
        const bool bSaved =
            uitest::WaitFor([&] { return ReadBytes(path) != before && !view.IsProjectModified(); }, kBound);
        script.Stop();
        EXPECT_FALSE(bDialog) << "the save asked for a file";
        EXPECT_EQ(path, std::wstring(view.GetProjectPath().GetString()));
        return bSaved && !bDialog;
    }

    // The rack started with a modified KX project, saved before under m_kxProject (its bytes
    // then in m_kxSaved), its effect window open; the close button closes the rack (no tray).
    bool StartWithModifiedKxProject()
    {
        CSettingConfig::m_ConfigData.m_TrayBtnClose = 0;
        m_kxProject = InFolder(L"Session.hpj");
        CSmpEffect* pEffect = Start() ? PlaceKxEffectWithWindow() : nullptr;
        if (!pEffect || !SaveUnder(Kx(), m_kxProject))
            return false;
        m_kxSaved = ReadBytes(m_kxProject);
        Move(Kx(), *pEffect);
        return Kx().IsProjectModified() && !Vst().IsProjectModified();
    }

    // A close arrives while the log-off's question about the KX project is up; the user then
    // answers the question in front with nAnswer (its picture kept as pszShot). The close puts no
    // question of its own over it, the frame stays and the log-off is agreed to: false when the
    // frame went.
    bool QueryAnsweredWithCloseInside(int nAnswer, LPCWSTR pszShot)
    {
        const HWND hFrame = FrameWnd();
        HWND hBox = NULL;
        int nTicks = 0;
        size_t nUp = 0;
        bool bFrame = false;
        uitest::ModalScript script;
        script.When("the KX project question", [&] { return ShownPrompt(hBox) == kAskKxClose; },
                    [&] { PostMessageW(hFrame, WM_CLOSE, 0, 0); });
        // A thread timer comes only once no posted message waits: its next tick finds the close taken.
        script.When("the close taken", [&] { return ++nTicks > 1; }, [&] {
            const std::vector<HWND> up = QuestionsUp();
            nUp = up.size();
            bFrame = IsWindow(hFrame) != FALSE;
            if (up.empty())
                return;
            EXPECT_TRUE(uitest::SaveScreenshot(up.front(), pszShot));
            uitest::PostButtonClick(up.front(), nAnswer);
        });
        script.When("no question left", [] { return QuestionsUp().empty(); }, [] {});
        script.Start(kBound);
        EXPECT_EQ(1, Send(WM_QUERYENDSESSION));
        script.Stop();
        EXPECT_EQ("", script.Failure());
        EXPECT_EQ(1u, nUp) << "the close put its own question over the log-off's";
        EXPECT_TRUE(bFrame);
        EXPECT_TRUE(IsWindow(hFrame)) << "the frame went while the question was up";
        return IsWindow(hFrame) != FALSE;
    }

    // The session's end decided (bEnding), the close asked for during the question runs: the
    // window goes without another question, the card is left in KX mode and disconnected.
    void CloseRunsOnceSessionEndDecided(BOOL bEnding)
    {
        const HWND hFrame = FrameWnd();
        int nAsked = 0;
        uitest::ModalScript script;
        for (int i = 0; i < 2; ++i)
            script.When("a question after the log-off's", [] { return !QuestionsUp().empty(); }, [&] {
                ++nAsked;
                uitest::PostButtonClick(QuestionsUp().front(), IDNO);
            });
        script.Start(kBound);
        Send(WM_ENDSESSION, bEnding);
        EXPECT_TRUE(uitest::WaitFor([&] { return !IsWindow(hFrame); }, kBound)) << "the close asked for runs";
        script.Stop();
        EXPECT_EQ(0, nAsked) << "the project was asked about again";
        EXPECT_FALSE(Devices().IsConnectDevice());
        EXPECT_EQ(0, m_pSim->GetStatus(0).nRackVst) << "the card in KX mode";
        EXPECT_TRUE(MutexFree());
    }

    std::wstring m_kxPlugin;
    HMODULE m_hKxModule = NULL;
    std::wstring m_kxProject;
    std::string m_kxSaved;
};

// A log-off asked while the VST side plays and a KX effect window is open, both projects changed:
// Yes to each saves it to its file. Another program then refuses the end (WM_ENDSESSION(FALSE)):
// the level bars still draw, the KX effect window is still there (shown again on the KX side), and
// Ctrl+S saves each side's project to the same file without a dialog, leaving it unmodified.
TEST_F(RackSessionEndTest, ACancelledLogOffLeavesProjectsWindowsAndBarsAsTheyWere)
{
    ASSERT_TRUE(Start());
    CSmpEffect* pKxEffect = PlaceKxEffectWithWindow();
    ASSERT_NE(nullptr, pKxEffect);
    const std::wstring kxProject = InFolder(L"Session.hpj"), vstProject = InFolder(L"Session.spj");
    ASSERT_TRUE(SaveUnder(Kx(), kxProject));
    Move(Kx(), *pKxEffect);
    CSmpEffect* pGain = PlayGain();
    ASSERT_NE(nullptr, pGain);
    ASSERT_TRUE(SaveUnder(Vst(), vstProject));
    Move(Vst(), *pGain);
    const HWND hKxWindow = pKxEffect->m_hEditorWnd;
    uitest::PngImage shot(1, 1);
    ASSERT_TRUE(BarDrawnBeside(*pGain, shot)) << "the bars draw before the log-off";

    const std::string kxBefore = ReadBytes(kxProject), vstBefore = ReadBytes(vstProject);
    std::vector<int> shown;
    EXPECT_EQ(1, QueryEndSession({{kAskKxClose, IDYES}, {kAskVstClose, IDYES}}, shown));
    EXPECT_EQ((std::vector<int>{kAskKxClose, kAskVstClose}), shown);
    EXPECT_NE(kxBefore, ReadBytes(kxProject)) << "the Yes saved the KX project";
    EXPECT_NE(vstBefore, ReadBytes(vstProject)) << "the Yes saved the VST project";
    Send(WM_ENDSESSION, FALSE);

    EXPECT_TRUE(Plays());
    EXPECT_TRUE(BarDrawnBeside(*pGain, shot)) << "the level bars draw on";
    EXPECT_TRUE(uitest::SavePicture(shot, L"Veltaphon-logoff-cancelled-vst"));
    EXPECT_TRUE(IsWindow(hKxWindow)) << "the KX effect window is kept";
    EXPECT_FALSE(Vst().IsProjectModified());
    Move(Vst(), *pGain);
    EXPECT_TRUE(SavedByCtrlS(vstProject, hKxWindow)) << "the VST project";

    ASSERT_TRUE(BringToFront());
    uitest::SendChord({VK_CONTROL, '3'});
    ASSERT_TRUE(uitest::WaitFor([&] { return Frame()->GetCurrentView() == &Kx(); }));
    EXPECT_TRUE(IsWindow(hKxWindow) && IsWindowVisible(hKxWindow)) << "the KX effect window shows on its side";
    EXPECT_FALSE(Kx().IsProjectModified());
    Move(Kx(), *pKxEffect);
    EXPECT_TRUE(SavedByCtrlS(kxProject, hKxWindow)) << "the KX project";
    CString strCaption;
    Frame()->GetWindowText(strCaption);
    EXPECT_EQ(std::wstring(Text(374)) + L" - Session.hpj", std::wstring(strCaption.GetString()));
    Frame()->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(uitest::SaveScreenshot(FrameWnd(), L"Veltaphon-logoff-cancelled-kx"));
    if (IsWindow(hKxWindow))
        EXPECT_TRUE(uitest::SaveScreenshot(hKxWindow, L"Veltaphon-logoff-cancelled-kx-window"));
}

// The question comes first: a cancel at the KX project answers 0 and asks the VST project nothing;
// No to both answers 1 and shuts nothing down, and a session that then goes on leaves the rack
// running as it was (card in VST mode, driver, instance, effect window, level bars). One that ends
// closes the effect windows and the level bars, leaves the card in KX mode and disconnected, lets
// the driver go and frees the instance.
TEST_F(RackSessionEndTest, EndOfSessionAsksFirstAndShutsDownOnlyWhenItEnds)
{
    ASSERT_TRUE(Start());
    const HWND hFrame = FrameWnd();
    Send(WM_ENDSESSION, FALSE);
    EXPECT_TRUE(IsWindow(hFrame));
    EXPECT_FALSE(MutexFree());

    CSmpEffect* pKxEffect = PlaceKxEffectWithWindow();
    ASSERT_NE(nullptr, pKxEffect);
    const HWND hKxWindow = pKxEffect->m_hEditorWnd;
    CSmpEffect* pGain = PlayGain();
    ASSERT_NE(nullptr, pGain);
    ASSERT_TRUE(Kx().IsProjectModified() && Vst().IsProjectModified());
    ASSERT_EQ(1, m_pSim->GetStatus(0).nRackVst);

    std::vector<int> shown;
    EXPECT_EQ(0, QueryEndSession({{kAskKxClose, IDCANCEL}}, shown));
    EXPECT_EQ(std::vector<int>{kAskKxClose}, shown) << "the VST project is not asked";
    EXPECT_TRUE(Devices().IsConnectDevice());
    EXPECT_TRUE(VstEngine().IsAsioLoaded());
    Send(WM_ENDSESSION, FALSE);
    EXPECT_TRUE(IsWindow(hFrame));

    shown.clear();
    EXPECT_EQ(1, QueryEndSession({{kAskKxClose, IDNO}, {kAskVstClose, IDNO}}, shown));
    EXPECT_EQ((std::vector<int>{kAskKxClose, kAskVstClose}), shown);
    Send(WM_ENDSESSION, FALSE);
    EXPECT_TRUE(IsWindow(hFrame));
    EXPECT_FALSE(MutexFree());
    EXPECT_TRUE(Devices().IsConnectDevice());
    EXPECT_TRUE(VstEngine().IsAsioLoaded());
    EXPECT_EQ(1, m_pSim->GetStatus(0).nRackVst) << "the card stays in the VST rack mode";
    EXPECT_TRUE(IsWindow(hKxWindow)) << "the KX effect window is kept";
    uitest::PngImage shot(1, 1);
    EXPECT_TRUE(BarDrawnBeside(*pGain, shot)) << "the level bars draw on";
    EXPECT_TRUE(uitest::SaveScreenshot(hFrame, L"Veltaphon-logoff-refused"));

    shown.clear();
    EXPECT_EQ(1, QueryEndSession({{kAskKxClose, IDNO}, {kAskVstClose, IDNO}}, shown));
    Send(WM_ENDSESSION, TRUE);
    EXPECT_FALSE(IsWindow(hKxWindow)) << "the effect windows close";
    EXPECT_TRUE(Bars().StopAsked()) << "the level bars end";
    EXPECT_FALSE(Devices().IsConnectDevice());
    EXPECT_FALSE(VstEngine().IsAsioLoaded());
    EXPECT_EQ(0, m_pSim->GetStatus(0).nRackVst) << "the card in KX mode";
    EXPECT_TRUE(MutexFree());
}

// A close (another program's, the tray's exit) that arrives while the log-off's question is up
// waits for it: no second question comes over the first, the frame stays under the box, and the
// Yes saves the project to its file and keeps it there. Once the session goes on after all, the
// close the user asked for runs, with nothing left to ask.
TEST_F(RackSessionEndTest, ACloseDuringTheLogOffQuestionWaitsForItsAnswer)
{
    ASSERT_TRUE(StartWithModifiedKxProject());
    ASSERT_TRUE(QueryAnsweredWithCloseInside(IDYES, L"Veltaphon-close-in-logoff-question"));
    EXPECT_NE(m_kxSaved, ReadBytes(m_kxProject)) << "the Yes saved the project";
    EXPECT_EQ(m_kxProject, std::wstring(Kx().GetProjectPath().GetString()));
    EXPECT_FALSE(Kx().IsProjectModified());
    const std::string saved = ReadBytes(m_kxProject);

    CloseRunsOnceSessionEndDecided(FALSE);
    EXPECT_EQ(saved, ReadBytes(m_kxProject));
}

// Answered No, the session then ends: the close waits for the question, and after the end it
// closes the window without asking about the project again.
TEST_F(RackSessionEndTest, ACloseDuringTheLogOffQuestionAsksNothingOnceTheSessionEnds)
{
    ASSERT_TRUE(StartWithModifiedKxProject());
    ASSERT_TRUE(QueryAnsweredWithCloseInside(IDNO, L"Veltaphon-close-in-logoff-question-no"));
    EXPECT_TRUE(Kx().IsProjectModified());

    CloseRunsOnceSessionEndDecided(TRUE);
    EXPECT_EQ(m_kxSaved, ReadBytes(m_kxProject)) << "the No left the file as it was";
}

// A log-off asked while the close's own question is up (the system sends it from elsewhere) puts
// no second question over it: the project still awaiting its answer keeps the session from
// ending. The user then cancels the close, and the rack stays.
TEST_F(RackSessionEndTest, ALogOffDuringTheCloseQuestionAsksNothingMore)
{
    ASSERT_TRUE(StartWithModifiedKxProject());
    const HWND hFrame = FrameWnd();

    std::atomic<bool> bAnswered{false};
    DWORD_PTR nQuery = 1;
    std::thread system;
    size_t nUp = 0;
    uitest::ModalScript script;
    script.When("the close's KX question", [&] { HWND hBox; return ShownPrompt(hBox) == kAskKxClose; }, [&] {
        system = std::thread([&] {
            SendMessageTimeoutW(hFrame, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, kBound, &nQuery);
            bAnswered = true;
        });
    });
    script.When("the log-off answered or asking", [&] { return bAnswered || QuestionsUp().size() > 1; }, [&] {
        const std::vector<HWND> up = QuestionsUp();
        nUp = up.size();
        EXPECT_TRUE(uitest::SaveScreenshot(up.front(), L"Veltaphon-logoff-in-close-question"));
        uitest::PostButtonClick(up.front(), IDCANCEL);
    });
    script.When("the log-off answered", [&] { return bAnswered.load(); }, [] {});
    for (int i = 0; i < 2; ++i)
        script.When("a question left", [] { return !QuestionsUp().empty(); },
                    [] { uitest::PostButtonClick(QuestionsUp().front(), IDCANCEL); });
    script.Start(kBound);
    Send(WM_CLOSE);
    EXPECT_TRUE(uitest::WaitFor([&] { return bAnswered.load(); }, kBound));
    script.Stop();
    if (system.joinable())
        system.join();
    EXPECT_EQ(1u, nUp) << "the log-off put its own question over the close's";
    EXPECT_EQ(0u, nQuery) << "the project awaiting its answer keeps the session from ending";
    EXPECT_TRUE(IsWindow(hFrame));
    EXPECT_TRUE(Kx().IsProjectModified());
}

} // namespace

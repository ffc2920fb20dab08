// The end of the Windows session over the running rack with the program's own views, on the
// simulated card and ASIO driver: the log-off's question answered in the real skinned box, a
// session that then goes on (another program refused it), and one that ends. A session that goes
// on leaves the rack as it was: projects where the Yes saved them, the effect windows, the level
// bars, the card and the driver. The rack's own close asks the same questions; one that then
// stops leaves the projects where the Yes saved them too.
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
#include <UICommonBuilder.h>
#include <uitest/UiTest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FrameInput.h"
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

// Steps that answer up to nBoxes boxes as they come: find gives the box up and its text (0 while
// there is none); a box is answered as given for its text, cancelled otherwise, and its text goes
// into shown.
void AnswerBoxesAsGiven(uitest::ModalScript& script, int (*find)(HWND&), const std::map<int, int>& answers,
                        std::vector<int>& shown, size_t nBoxes)
{
    const auto box = std::make_shared<std::pair<HWND, int>>(HWND(NULL), 0);
    for (size_t i = 0; i < nBoxes; ++i) {
        script.When("a box", [box, find] { return (box->second = find(box->first)) != 0; }, [box, &answers, &shown] {
            shown.push_back(box->second);
            const auto at = answers.find(box->second);
            uitest::PostButtonClick(box->first, at != answers.end() ? at->second : IDCANCEL);
        });
        script.When("the box answered", [box] { return !IsWindow(box->first); }, [] {});
    }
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
        uitest::ModalScript script;
        // At most two questions come; a third step stays, so that a box too many is answered too.
        AnswerBoxesAsGiven(script, &ShownPrompt, answers, shown, 3);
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

const int kSaveFailed = 174;

// A close whose KX question is answered Yes and that then does not go on.
struct SCloseCase
{
    const char* name;
    bool bFileHeld;                // another program holds the KX project's file: its save fails
    std::map<int, int> answers;    // the boxes' answers by their texts
    std::vector<int> shown;        // the boxes that come, in order
};

void PrintTo(const SCloseCase& c, std::ostream* pOut)
{
    *pOut << c.name;
}

// The rack's own close asks the same questions; its close button clicked as the user does.
class RackCloseTest : public RackSessionEndTest, public testing::WithParamInterface<SCloseCase>
{
protected:
    // A box of the close up: a project question (178, 179) or a failed save's message (174,
    // captioned text 3); its text, or 0.
    static int CloseBox(HWND& hBox)
    {
        if (const int nText = ShownPrompt(hBox))
            return nText;
        hBox = uitest::FindTopLevelStartingWith(Text(3));
        return hBox && uitest::FindDescendant(hBox, L"Static", Text(kSaveFailed)) ? kSaveFailed : 0;
    }

    // The pointer brought to the close button and the button clicked, the boxes that come
    // answered as given (others cancelled); the texts they showed, in order, once the close is
    // over after the number of boxes expected.
    std::vector<int> CloseAnswering(const std::map<int, int>& answers, size_t nExpected)
    {
        std::vector<int> shown;
        uitest::ModalScript script;
        // A box more than expected is answered too, and shows in what is returned.
        AnswerBoxesAsGiven(script, &CloseBox, answers, shown, nExpected + 1);
        script.Start(kBound);
        EXPECT_TRUE(BringToFront());
        CRect rcFrame;
        Frame()->GetWindowRect(rcFrame);
        EXPECT_TRUE(uitest::SendMove(rcFrame.CenterPoint()));
        EXPECT_TRUE(frameinput::ClickControl(FrameWnd(), Control(UIID_CLOSE)));
        // The wait goes on only between messages: once the boxes came, the close is over.
        EXPECT_TRUE(uitest::WaitFor([&] { return shown.size() >= nExpected; }, kBound));
        uitest::WaitFor([] { return uitest::PumpPending() == 0; }, 5000);
        script.Stop();
        return shown;
    }

    std::wstring Caption() const
    {
        CString strCaption;
        Frame()->GetWindowText(strCaption);
        return strCaption.GetString();
    }
};

// Both projects changed, the rack closed with its close button and the KX project's question
// answered Yes, and the close then does not go on: cancelled at the VST project's question, or the
// KX project's file held by another program, so that its save fails. The rack stays, its caption
// naming the KX project's file, the project saved there unless the save failed, and Ctrl+S saves
// it there without a file dialog, leaving it unmodified; the next close asks about it no more.
TEST_P(RackCloseTest, AKxProjectAnsweredYesAtACloseThatStopsStaysWhereItIs)
{
    const SCloseCase& c = GetParam();
    CSettingConfig::m_ConfigData.m_TrayBtnClose = 0;
    ASSERT_TRUE(Start());
    m_kxPlugin = InFolder(L"Gate.hdp");
    ASSERT_TRUE(CopyFileW((ProgramFolder() + L"\\QxTestKx.dll").c_str(), m_kxPlugin.c_str(), FALSE));
    CPlugInList& graph = *m_pApp->m_pKxEngine->m_pPlugInList;
    ASSERT_TRUE(Kx().LoadPlugin(m_kxPlugin.c_str(), L"Gate"));
    CSmpEffect& effect = *graph.GetAt(graph.GetCount() - 1);
    const std::wstring project = InFolder(L"Closing.hpj");
    ASSERT_TRUE(SaveUnder(Kx(), project));
    ASSERT_NE(nullptr, PlayGain());
    Frame()->SwitchSide(CMainFrmDlg::SIDE_KX, FALSE);
    ASSERT_TRUE(uitest::WaitFor([&] { return Frame()->GetCurrentView() == &Kx(); }));
    ASSERT_TRUE(Vst().IsProjectModified());
    const std::wstring caption = std::wstring(Text(374)) + L" - Closing.hpj";

    Move(Kx(), effect);
    const std::string before = ReadBytes(project);
    const HANDLE hHeld = c.bFileHeld ? CreateFileW(project.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL)
                                     : INVALID_HANDLE_VALUE;
    ASSERT_EQ(c.bFileHeld, hHeld != INVALID_HANDLE_VALUE);
    EXPECT_EQ(c.shown, CloseAnswering(c.answers, c.shown.size()));
    if (hHeld != INVALID_HANDLE_VALUE)
        CloseHandle(hHeld);
    ASSERT_TRUE(IsWindow(FrameWnd()) && IsWindowVisible(FrameWnd())) << "the rack stays";
    EXPECT_EQ(c.bFileHeld, ReadBytes(project) == before) << "the Yes saved the project unless its file was held";
    EXPECT_EQ(c.bFileHeld, Kx().IsProjectModified() != 0);
    EXPECT_EQ(project, std::wstring(Kx().GetProjectPath().GetString()));
    EXPECT_EQ(caption, Caption());
    Frame()->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(uitest::SaveScreenshot(FrameWnd(), (std::wstring(L"Veltaphon-close-stopped-") + (c.bFileHeld ? L"kx-save-failed" : L"at-vst")).c_str()));

    Move(Kx(), effect);
    EXPECT_TRUE(SavedByCtrlS(project, NULL));
    EXPECT_EQ(caption, Caption());
    EXPECT_EQ(std::vector<int>{kAskVstClose}, CloseAnswering({{kAskVstClose, IDCANCEL}}, 1))
        << "the KX project saved by Ctrl+S is asked about again";
    EXPECT_TRUE(IsWindow(FrameWnd()));
}

INSTANTIATE_TEST_SUITE_P(
    Stops, RackCloseTest,
    testing::Values(SCloseCase{"VstQuestionCancelled", false, {{kAskKxClose, IDYES}, {kAskVstClose, IDCANCEL}}, {kAskKxClose, kAskVstClose}},
                    SCloseCase{"KxSaveFailed", true, {{kAskKxClose, IDYES}, {kSaveFailed, IDOK}}, {kAskKxClose, kSaveFailed}}),
    [](const testing::TestParamInfo<SCloseCase>& info) { return std::string(info.param.name); });

} // namespace

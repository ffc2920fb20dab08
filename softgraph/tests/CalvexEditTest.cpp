// What the user does through the context menu and the mouse while engine 0 streams: renaming in
// the input box with its undo, the editor-window entry of a plug-in without an editor, a drag-in
// cancelled after its plug-in left the graph, a disconnect refused while a block outlasts the
// engine's wait, a run of loads, pastes, undos and redos while the level bars draw, and a view
// closed while its level-bar thread is held.
#include "SoftCanvasFixture.h"
#include <QxTestSlow.h>
#include <UIInputDlg.h>
#include <KernelHandle.h>
#include <atomic>
#include <cstring>
#include <new>
#include "CanvasFixture.h"
#include "SkinResources.h"
#include "TestGraphHost.h"
#include "uitest/MessagePump.h"
#include "uitest/WindowCapture.h"
#include "uitest/WindowInput.h"

namespace
{
bool HasEntry(const std::vector<SMenuEntry>& menu, UINT nID)
{
    for (const SMenuEntry& e : menu)
        if (e.nID == nID)
            return true;
    return false;
}

CPoint Title(const CSmpEffect* e)
{
    return CPoint(e->m_x + 20, e->m_y + 10);
}
} // namespace

// Rename names one plug-in: with two selected the menu has no entry; with one, the entry opens the
// input box filled with the display name, a new name is one undo step that tells the main window,
// and undo (the canvas menu's entry) takes it back.
TEST_F(SoftCanvasTest, RenameThroughTheMenuAndTheInputBoxIsOneUndoStep)
{
    CSkinResources resources;
    CSmpEffect* a = DragIn(BinPath("QxTestGain.dll"), CPoint(200, 80), L"Lead");
    CSmpEffect* b = DragIn(BinPath("QxTestGain.dll"), CPoint(380, 80), L"Choir");
    ASSERT_TRUE(a && b);

    ClickBox(a);
    H().Selection().Add(CSelObj::Effect(b->m_nPlugInID));
    s_Menus.clear();
    RightClick(Title(a));
    ASSERT_EQ(1u, s_Menus.size());
    EXPECT_TRUE(HasEntry(s_Menus[0], ID_CALVEX_DELETE));
    EXPECT_FALSE(HasEntry(s_Menus[0], ID_CALVEX_RENAME)) << "two plug-ins selected";

    const std::wstring title = Text(71);
    ASSERT_FALSE(title.empty());
    const auto box = [&] { return uitest::FindTopLevel(nullptr, title.c_str()); };
    const auto edit = [&] { return GetDlgItem(box(), CUIInputDlg::kEditId); };
    const auto editText = [&] {
        wchar_t text[64] = L"";
        GetWindowTextW(edit(), text, 64);
        return std::wstring(text);
    };
    ASSERT_TRUE(Mouse().Click(CPoint(300, 400)));   // nothing selected
    ASSERT_EQ(0, H().Selection().GetCount());
    CCalvex::s_pfnTrackMenu.Set(&RecordAndTrack);
    s_Menus.clear();
    std::wstring shown;
    uitest::ModalScript script;
    ClickMenuEntry(script, ID_CALVEX_RENAME);
    script.When("the input box is up", [&] { return edit() != nullptr && GetFocus() == edit(); }, [&] {
        shown = editText();
        // Where its picture can be taken: clear of the topmost test window and of the screen's edge.
        SetWindowPos(box(), HWND_TOPMOST, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        SendMessageW(edit(), EM_SETSEL, 0, -1);
        uitest::TypeText(edit(), L"Choir Left");
    });
    // The picture once the box shows on the screen (it fades in): more than one colour.
    const auto shows = [&] {
        const uitest::PngImage shot = uitest::CaptureWindow(box());
        for (int y = 0; y < shot.Height(); y += 3)
            for (int x = 0; x < shot.Width(); x += 3)
                if (shot.GetPixel(x, y) != shot.GetPixel(0, 0))
                    return true;
        return false;
    };
    script.When("the name is typed and shown", [&] { return editText() == L"Choir Left" && shows(); }, [&] {
        EXPECT_TRUE(uitest::SaveScreenshot(box(), L"Calvex-rename"));
        uitest::PostButtonClick(box(), IDOK);
    });
    const int nSteps = H().m_pUnRedo->StepCount();
    const int n1026 = H().UndoStateMessages();
    script.Start();
    RightClick(Title(b));
    ASSERT_TRUE(uitest::WaitFor([&] { return script.Finished() && box() == nullptr; })) << script.Failure();
    ASSERT_FALSE(s_Menus.empty());
    EXPECT_TRUE(HasEntry(s_Menus[0], ID_CALVEX_RENAME)) << "one plug-in selected";
    EXPECT_EQ(L"Choir", shown);
    EXPECT_STREQ("Choir Left", b->m_szName);
    EXPECT_STREQ("Lead", a->m_szName);
    ASSERT_EQ(nSteps + 1, H().m_pUnRedo->StepCount());
    EXPECT_EQ(n1026 + 1, H().UndoStateMessages());
    const auto step = H().m_pUnRedo->CurrentStep();
    ASSERT_EQ(1u, step.size());
    ASSERT_EQ(1, (int)step[0]->m_pData->m_PluginUpdateList.GetCount());
    const SPluginUpdate& update = step[0]->m_pData->m_PluginUpdateList[0];
    EXPECT_TRUE(update.IsRename());
    EXPECT_EQ(b->m_nPlugInID, update.m_nPlugInID);
    EXPECT_STREQ("Choir", update.m_szOldName);
    EXPECT_STREQ("Choir Left", update.m_szNewName);

    uitest::ModalScript undo;
    ClickMenuEntry(undo, ID_CALVEX_UNDO);
    undo.Start();
    RightClick(CPoint(420, 400));
    EXPECT_TRUE(uitest::WaitFor([&] { return strcmp(b->m_szName, "Choir") == 0; })) << b->m_szName << undo.Failure();
}

// The editor-window entry of a plug-in without an editor says so, as a double click does, and
// opens no window.
TEST_F(SoftCanvasTest, TheEditorWindowEntryOfAPlugInWithoutAnEditorSaysSo)
{
    CSmpEffect* gain = DragInGain(CPoint(260, 60), 1.0f);
    ASSERT_NE(nullptr, gain);
    CCalvex::s_pfnTrackMenu.Set(&RecordAndTrack);
    uitest::ModalScript script;
    ClickMenuEntry(script, ID_CALVEX_EDITOR_WINDOW);
    script.Start();
    RightClick(Title(gain));
    ASSERT_TRUE(uitest::WaitFor([&] { return !s_Boxes.empty(); })) << script.Failure();
    EXPECT_EQ(std::wstring(Text(418)), s_Boxes[0].text);
    EXPECT_EQ(nullptr, gain->m_hEditorWnd);
}

// A right click during a drag-in cancels the insert; when the loaded plug-in has left the graph
// meanwhile, nothing else is taken out: the ASIO input node at entry 0 stays.
TEST_F(SoftCanvasTest, ACancelAfterTheNewPlugInLeftTheGraphDeletesNothingElse)
{
    const int nBefore = Graph().GetCount();
    CSmpEffect* pInput = Graph().GetAt(0);
    ASSERT_NE(nullptr, pInput);
    ASSERT_TRUE(PressAndDragIn(BinPath("QxTestGain.dll"), CPoint(300, 100)));
    ASSERT_EQ(nBefore + 1, Graph().GetCount()) << "loaded at the first move";
    CSmpEffect* pNew = Graph().GetAt(nBefore);

    // The graph changes under the drag: the new plug-in leaves the list (kept alive here).
    ASSERT_EQ(1, m_pEngine->StopEffect());
    Graph().m_Array.RemoveAt(nBefore);
    m_pEngine->StartEffect(1);

    ASSERT_TRUE(Mouse().RightDown());
    ASSERT_TRUE(Mouse().RightUp());
    ASSERT_TRUE(Mouse().LeftUp());
    EXPECT_EQ(nBefore, Graph().GetCount());
    EXPECT_EQ(pInput, Graph().GetAt(0)) << "entry 0 is still the input node";
    EXPECT_TRUE(In() && Out());
    EXPECT_EQ(0, H().m_pUnRedo->StepCount());

    ASSERT_EQ(1, m_pEngine->StopEffect());
    Graph().Add(pNew);   // unloaded with the graph
    m_pEngine->StartEffect(1);
}

// Disconnect and delete on the box's menu, paste on the canvas menu, and a link dropped, each
// while a block outlasts the engine's wait: each changes nothing (flags, links, effects, history)
// and says that processing could not be halted. Once blocks are short again the disconnect goes through.
TEST_F(SoftCanvasTest, ADisconnectThatCannotHaltProcessingChangesNothingAndSaysSo)
{
    CSmpEffect* slow = DragIn(BinPath("QxTestSlow.dll"), CPoint(260, 80));
    ASSERT_NE(nullptr, slow);
    DrawLink(In(), 0, slow, 0);
    DrawLink(slow, 0, Out(), 0);
    const int nSlowID = slow->m_nPlugInID;
    const auto Slow = [&] { return Graph().GetPlugInByID(nSlowID); };
    const auto links = Links();
    ASSERT_EQ(4u, links.size());
    ClickBox(slow);
    SendMessageW(H().m_View.m_hWnd, WM_COMMAND, ID_CALVEX_COPY, 0);
    ASSERT_EQ(1, H().m_Calvex.m_CopyList.GetCount());
    auto blocks = (QxTestSlow_GetBlockCountProc)(void*)GetProcAddress(GetModuleHandleW(L"QxTestSlow.dll"),
                                                                      "QxTestSlow_GetBlockCount");
    ASSERT_NE(nullptr, blocks);
    slow->EffSetParameter(0, 1.0f);   // 1000 ms a block, twice the engine's wait
    CCalvex::s_pfnTrackMenu.Set(&RecordAndTrack);
    const int nSteps = H().m_pUnRedo->StepsDone();
    const int nCount = Graph().GetCount();

    const struct
    {
        const char* name;
        UINT nID;
        bool bOnBox;   // the box's menu; else the canvas menu on an empty spot
    } cases[] = {{"disconnect", ID_CALVEX_DISCONNECT, true}, {"delete", ID_CALVEX_DELETE, true},
                 {"paste", ID_CALVEX_PASTE, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto changed = [&] {
            return Slow() == nullptr || Slow()->m_bDisconnected != 0 || Graph().GetCount() != nCount;
        };
        // The entry is chosen just after a block began; should the stop still be in time (a slow
        // machine), the command is undone and tried again.
        bool bRefused = false;
        for (int nAttempt = 0; nAttempt < 4 && !bRefused; ++nAttempt)
        {
            SCOPED_TRACE(nAttempt);
            s_Boxes.clear();
            int nBlocks = 0;
            uitest::ModalScript script;
            script.When("the context menu is up", &SoftCanvasTest::MenuShown,
                        [&] { nBlocks = blocks(Slow()->m_pEffect); });
            ClickMenuEntry(script, c.nID, [&] { return blocks(Slow()->m_pEffect) > nBlocks; });
            script.Start();
            RightClick(c.bOnBox ? Title(Slow()) : CPoint(300, 400));
            ASSERT_TRUE(uitest::WaitFor([&] { return !s_Boxes.empty() || changed(); })) << script.Failure();
            bRefused = !s_Boxes.empty();
            if (!bRefused)
            {
                H().Undo();
                ASSERT_FALSE(changed());
            }
        }
        ASSERT_TRUE(bRefused) << "no block outlasted the wait";
        EXPECT_EQ(std::wstring(Text(564)), s_Boxes[0].text);
        EXPECT_EQ(H().m_View.m_hWnd, s_Boxes[0].hOwner);
        EXPECT_FALSE(changed());
        EXPECT_EQ(links, Links());
        EXPECT_EQ(nSteps, H().m_pUnRedo->StepsDone());
    }
    {
        // A link dropped just after a block began (the pointer held on the pin until then): the
        // drop changes nothing and says so, as the commands do.
        SCOPED_TRACE("link drop");
        bool bRefused = false;
        for (int nAttempt = 0; nAttempt < 4 && !bRefused; ++nAttempt)
        {
            SCOPED_TRACE(nAttempt);
            s_Boxes.clear();
            ASSERT_TRUE(Mouse().MoveToCanvas(OutPort(*In(), 1)) && Mouse().LeftDown());
            ASSERT_TRUE(Mouse().DragToCanvas(InPort(*Slow(), 0)));
            const int nBlocks = blocks(Slow()->m_pEffect);
            ASSERT_TRUE(uitest::WaitFor([&] { return blocks(Slow()->m_pEffect) > nBlocks; }));
            ASSERT_TRUE(Mouse().LeftUp());
            ASSERT_TRUE(uitest::WaitFor([&] { return !s_Boxes.empty() || Links() != links; }));
            bRefused = !s_Boxes.empty();
            if (!bRefused)
            {
                H().Undo();
                ASSERT_EQ(links, Links());
            }
        }
        ASSERT_TRUE(bRefused) << "no block outlasted the wait";
        EXPECT_EQ(std::wstring(Text(564)), s_Boxes[0].text);
        EXPECT_EQ(H().m_View.m_hWnd, s_Boxes[0].hOwner);
        EXPECT_EQ(links, Links());
        EXPECT_EQ(nSteps, H().m_pUnRedo->StepsDone());
    }
    RenderView(H().m_View, L"Calvex-refused-edits");
    slow = Slow();

    slow->EffSetParameter(0, 0.0f);
    s_Boxes.clear();
    uitest::ModalScript script;
    ClickMenuEntry(script, ID_CALVEX_DISCONNECT);
    script.Start();
    RightClick(Title(slow));
    ASSERT_TRUE(uitest::WaitFor([&] { return slow->m_bDisconnected != 0; })) << script.Failure();
    EXPECT_TRUE(s_Boxes.empty());
    EXPECT_TRUE(Links().empty());
    const auto step = H().m_pUnRedo->CurrentStep();
    ASSERT_EQ(2u, step.size()) << "the links and the flags, one step";
    EXPECT_EQ(4, step[0]->m_pData->m_LineList.GetCount());
}

// Loads, pastes, undos and redos, a few hundred in all, while the level bars draw on the canvas:
// every change of the graph keeps the drawing pass out, and the graph stays whole.
TEST_F(SoftCanvasTest, EditsWhileTheLevelBarsDrawLeaveTheGraphWhole)
{
    CSmpEffect* gain = DragInGain(CPoint(200, 80), 1.0f);
    ASSERT_NE(nullptr, gain);
    DrawLink(In(), 0, gain, 0);
    DrawLink(gain, 0, Out(), 0);
    ClickBox(gain);
    const HWND hView = H().m_View.m_hWnd;
    SendMessageW(hView, WM_COMMAND, ID_CALVEX_COPY, 0);
    ASSERT_EQ(1, H().m_Calvex.m_CopyList.GetCount());
    const CDealSpectrumGraph& bars = H().m_Calvex.m_Spectrum;
    const int nStart = bars.PassCount();
    ASSERT_TRUE(uitest::WaitFor([&] { return bars.PassCount() > nStart + 2; })) << "the bars draw";

    const CString strGain(BinPath("QxTestGain.dll").c_str());
    const int nPasses = bars.PassCount();
    const int nRounds = 75;
    for (int i = 0; i < nRounds; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_EQ(1, H().m_Calvex.LoadPlugin(strGain, L""));
        const int nCount = Graph().GetCount();
        SendMessageW(hView, WM_COMMAND, ID_CALVEX_PASTE, 0);
        ASSERT_EQ(nCount + 1, Graph().GetCount());
        SendMessageW(hView, WM_COMMAND, ID_CALVEX_UNDO, 0);
        ASSERT_EQ(nCount, Graph().GetCount());
        SendMessageW(hView, WM_COMMAND, ID_CALVEX_REDO, 0);
        ASSERT_EQ(nCount + 1, Graph().GetCount());
        uitest::PumpPending();
    }
    EXPECT_EQ(3 + 2 * nRounds, Graph().GetCount());
    EXPECT_GT(bars.PassCount(), nPasses) << "the bars drew between the edits";
    ExpectLinksMirrored();
    RenderView(H().m_View, L"Calvex-edits-with-bars");
}

// A drawer whose thread does not end within the bound keeps its lock and handles; they go once it
// has ended.
TEST_F(SoftCanvasTest, CloseKeepsTheLockOfAThreadThatHasNotEnded)
{
    CDealSpectrumGraph& bars = H().m_Calvex.m_Spectrum;
    ASSERT_EQ(1, bars.Pause()) << "the thread rests between its turns";
    const HANDLE hThread = bars.m_hThread;
    ASSERT_NE(nullptr, hThread);
    ASSERT_NE((DWORD)-1, SuspendThread(hThread));
    bars.CloseThread();
    EXPECT_EQ(hThread, bars.m_hThread) << "the thread still runs";
    EXPECT_TRUE(bars.HoldsThreadState()) << "its lock and events stay";
    {
        CDealSpectrumGraph::CDrawLock lock(&bars);   // still a lock to take
    }
    ResumeThread(hThread);
    ASSERT_TRUE(uitest::WaitFor([&] { return WaitForSingleObject(hThread, 0) == WAIT_OBJECT_0; }));
    bars.CloseThread();
    EXPECT_EQ(nullptr, bars.m_hThread);
    EXPECT_FALSE(bars.HoldsThreadState());
}

namespace
{
// Pages of their own for one object, taken away once it is gone: a later touch faults, and the
// fault is recorded and ends the touching thread instead of the process.
class CGuardedPages
{
public:
    explicit CGuardedPages(size_t nBytes)
        : m_nBytes(nBytes), m_pBase(VirtualAlloc(nullptr, nBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))
    {
        s_pGuarded = this;
        m_hCatch = AddVectoredExceptionHandler(1, &CGuardedPages::Catch);
    }
    ~CGuardedPages()
    {
        RemoveVectoredExceptionHandler(m_hCatch);
        s_pGuarded = nullptr;
        VirtualFree(m_pBase, 0, MEM_RELEASE);
    }
    void* Base() const { return m_pBase; }
    void TakeAway() { VirtualFree(m_pBase, m_nBytes, MEM_DECOMMIT); }
    static std::atomic<int> s_nTouches;

private:
    static LONG CALLBACK Catch(EXCEPTION_POINTERS* pInfo)
    {
        const EXCEPTION_RECORD& r = *pInfo->ExceptionRecord;
        const CGuardedPages* p = s_pGuarded;
        if (p == nullptr || r.ExceptionCode != EXCEPTION_ACCESS_VIOLATION || r.NumberParameters < 2)
            return EXCEPTION_CONTINUE_SEARCH;
        const char* pAt = reinterpret_cast<const char*>(r.ExceptionInformation[1]);
        const char* pBase = static_cast<const char*>(p->m_pBase);
        if (pAt < pBase || pAt >= pBase + p->m_nBytes)
            return EXCEPTION_CONTINUE_SEARCH;
        ++s_nTouches;
        ExitThread(0xDEAD);
    }
    static CGuardedPages* s_pGuarded;
    size_t m_nBytes;
    void* m_pBase;
    PVOID m_hCatch = nullptr;
};
CGuardedPages* CGuardedPages::s_pGuarded = nullptr;
std::atomic<int> CGuardedPages::s_nTouches{0};
} // namespace

// The view closes while its level-bar thread is held (it cannot end within its bound): the
// thread, once it runs again, ends without touching the closed view's memory.
TEST_F(SoftCanvasTest, LevelBarThreadThatOutlivesItsViewTouchesNothingOfIt)
{
    m_pMouse.reset();
    m_pHost.reset();
    CGuardedPages pages(sizeof(CSoftCanvasHost));
    CSoftCanvasHost* pHost = new (pages.Base()) CSoftCanvasHost(m_pEngine);
    ASSERT_TRUE(pHost->Create(kCanvasX, kCanvasY, kCanvasCx, kCanvasCy));
    CDealSpectrumGraph& bars = pHost->m_Calvex.m_Spectrum;
    ASSERT_TRUE(uitest::WaitFor([&] { return bars.TurnCount() > 2; })) << "the thread turns";
    RenderView(pHost->m_View, L"Calvex-bars-before-close");
    ASSERT_EQ(1, bars.Pause()) << "the thread rests between its turns";
    HANDLE hThread = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), bars.m_hThread, GetCurrentProcess(), &hThread, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    const CKernelHandle thread(hThread);
    ASSERT_NE((DWORD)-1, SuspendThread(hThread));

    pHost->~CSoftCanvasHost();
    pages.TakeAway();
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hThread, 0)) << "the thread outlived the view";
    ResumeThread(hThread);
    ASSERT_TRUE(uitest::WaitFor([&] { return WaitForSingleObject(hThread, 0) == WAIT_OBJECT_0; }));
    DWORD dwCode = 0;
    GetExitCodeThread(hThread, &dwCode);
    EXPECT_EQ(0, CGuardedPages::s_nTouches.load()) << "the thread read the closed view's memory";
    EXPECT_EQ(0u, dwCode);
}

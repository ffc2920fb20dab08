// The full build's web page against the simulated WebBrowser control: start-up calls, host flags,
// window.external only for the opened origin, page functions, the context-menu rule, the
// controller outliving its page, the page manager and the web page dialog.
#include <Lumarel.h>
#include <SimWebBrowser.h>
#include <gtest/gtest.h>
#include <mshtmhst.h>
#include <uitest/UiTest.h>

#include <string>
#include <vector>

#include "FixedLanguage.h"
#include "TestFiles.h"
#include "WebOrigin.h"

namespace {

// Counted apart from the other invokes, so that page loads do not mix with the calls a script
// makes.
const DISPID kNavigateComplete2 = 252;
const UINT ID_PAGE_COPY = 41001, ID_PAGE_RELOAD = 41002;

// Returns what the simulation has logged since the last clear. The first call, without a buffer,
// gives the length without its terminator; the second fills the text.
std::wstring BrowserLog()
{
    // One character more than the length, because the second call also writes the terminating
    // null: for "Silent=1\n", 9 characters, the buffer takes 10.
    std::wstring text(SimBrowserLog(nullptr, 0) + 1, L'\0');
    SimBrowserLog(text.data(), int(text.size()));
    // Drops the null again. Left in, it would count as a character and make comparisons with
    // literals fail.
    text.resize(text.size() - 1);
    return text;
}

// The address the simulated browser shows, read with the same two calls as the log.
std::wstring Location()
{
    std::wstring text(SimBrowserLocation(nullptr, 0) + 1, L'\0');
    SimBrowserLocation(text.data(), int(text.size()));
    text.resize(text.size() - 1);
    return text;
}

// The program's sink: records names looked up, invokes (DISPID and first string argument) and
// context-menu requests; it gives the DISPID 7001 to every name.
class RecordingSink : public IDispatchEvent
{
public:
    // Logs the first name and answers for that one alone. With a count of 0 nothing is written to
    // ids, and the line is "names " with no name.
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        calls.push_back(L"names " + std::wstring(count ? names[0] : L""));
        if (count)
            ids[0] = 7001;
        return S_OK;
    }
    // A script call becomes a line such as "invoke 7001 hello". COM stores arguments last to
    // first, so rgvarg[0] is the first argument when there is a single one, as in these tests.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        // Returns before anything is logged: the tests compare calls as a whole, and a navigation
        // line among them would break that.
        if (id == kNavigateComplete2) {
            ++navigations;
            return S_OK;
        }
        std::wstring line = L"invoke " + std::to_wstring(id);
        if (params && params->cArgs > 0 && params->rgvarg[0].vt == VT_BSTR)
            line += L" " + std::wstring(params->rgvarg[0].bstrVal);
        calls.push_back(line);
        return S_OK;
    }
    // S_OK tells the browser that the host has dealt with the menu, so it shows none of its own.
    HRESULT ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override
    {
        calls.push_back(L"menu");
        return S_OK;
    }
    std::vector<std::wstring> calls;
    int navigations = 0;
};

// A hidden top-level parent that records the commands it receives.
class HostWnd : public CWnd
{
public:
    // Without WS_VISIBLE the window stays hidden. Its 600 x 400 area has room for the 400 x 300
    // page that Start puts at 10, 10.
    HostWnd()
    {
        CreateEx(0, AfxRegisterWndClass(0), L"web host", WS_POPUP | WS_CLIPCHILDREN,
                 CRect(40, 40, 640, 440), NULL, 0);
    }
    // Destroys the window while the object is still a HostWnd, before the base destructor runs.
    ~HostWnd() override { DestroyWindow(); }
    // A menu choice carries its id in the low word. TRUE marks the command as handled.
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(UINT(LOWORD(wParam)));
        return TRUE;
    }
    std::vector<UINT> commands;
};

// The page is a local of the test body, so it is gone when TearDown looks for a leftover browser.
// The host is a member and lives on until after that check.
class WebPageTest : public ::testing::Test
{
protected:
    // Runs once before the suite's first test, and once more for the WebPageDialog suite, which
    // inherits it.
    static void SetUpTestSuite()
    {
        // The simulation takes the control's class id in this prefix (scripts/register-sims does
        // the same for a whole session).
        auto registerServer = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
            GetProcAddress(GetModuleHandleW(L"QX47SimWebBrowser.dll"), "DllRegisterServer"));
        // GetModuleHandleW finds a DLL that is already loaded and does not load one. Without the
        // module or its export, the setup ends here instead of calling through null.
        ASSERT_NE(registerServer, nullptr);
        ASSERT_EQ(registerServer(), S_OK);
        // OLE must be up on this thread before a test creates the control; TearDownTestSuite
        // balances the call.
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    }
    static void TearDownTestSuite() { OleUninitialize(); }
    void SetUp() override { SimBrowserClearLog(); }
    void TearDown() override { EXPECT_FALSE(SimBrowserExists()) << "the browser outlived its page"; }
    // Starts the page on the host and waits for its two navigations (blank, then the address).
    void Start(CWebPage& page, IDispatchEvent* sink)
    {
        // Page id 0 gives the browser window the id 9000. A failing ASSERT leaves this helper, not
        // the test that called it.
        ASSERT_TRUE(page.Init(&host, CRect(10, 10, 410, 310), 0, sink));
        // Two completions, because the first belongs to about:blank; waiting for one could let a
        // test go on before its own document is open.
        ASSERT_TRUE(uitest::WaitFor([] { return SimBrowserCompletions() >= 2; }));
    }
    // Follows a link in the page and waits until the document is there.
    static void Follow(const wchar_t* url)
    {
        // Read before the link is followed, so that an earlier completion cannot satisfy the wait.
        const int before = SimBrowserCompletions();
        ASSERT_EQ(SimBrowserFollowLink(url), S_OK);
        ASSERT_TRUE(uitest::WaitFor([&] { return SimBrowserCompletions() > before; }));
    }

    HostWnd host;
};

TEST_F(WebPageTest, StartsSilentOnABlankPageThenOpensTheAddressWithoutTheCache)
{
    CWebPage page(L"help", L"http://example.test/start");
    Start(page, nullptr);
    // The order counts: Silent is set before anything is loaded. The flags 12 are 4 + 8,
    // navNoReadFromCache and navNoWriteToCache; the blank page is opened without flags.
    EXPECT_EQ(BrowserLog(), L"Silent=1\nNavigate about:blank flags=-\nNavigate http://example.test/start flags=12\n");
    EXPECT_EQ(Location(), L"http://example.test/start");
    HWND browser = GetDlgItem(host.GetSafeHwnd(), 9000);
    ASSERT_NE(browser, nullptr) << "the browser window takes id 9000 + page id";
    // IsChild accepts a descendant at any depth, so the control's window may lie several levels
    // below the one with the id.
    EXPECT_TRUE(IsChild(browser, SimBrowserWindow()));
    // Compared as a whole value: an additional flag fails as well as a missing one.
    EXPECT_EQ(SimBrowserHostFlags(), DWORD(DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO));

    page.Navigate(L"http://example.test/next");
    // Takes the text from the last Navigate line to the end of the log, which also shows that
    // nothing was logged after it.
    EXPECT_EQ(BrowserLog().substr(BrowserLog().rfind(L"Navigate")), L"Navigate http://example.test/next flags=12\n");
}

TEST_F(WebPageTest, WindowExternalReachesTheSinkOnlyFromTheOpenedOrigin)
{
    RecordingSink sink;
    CWebPage page(L"help", L"http://example.test/start");
    Start(page, &sink);
    // Start waits for completions counted by the simulation. This wait is for the sink's own
    // count, which shows that the events are passed on to it.
    ASSERT_TRUE(uitest::WaitFor([&] { return sink.navigations >= 2; })) << "events reach the program";

    EXPECT_EQ(SimBrowserCallExternal(L"notify", L"hello"), S_OK);
    // The name is looked up first, and the invoke then carries the 7001 the sink answered. The
    // outer parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(sink.calls, (std::vector<std::wstring>{L"names notify", L"invoke 7001 hello"}));

    // 80 is the default port of http, so naming it changes nothing, and the path does not count.
    Follow(L"http://example.test:80/other/page");   // same scheme, host and port
    EXPECT_EQ(SimBrowserCallExternal(L"notify", L"again"), S_OK);
    // Two lines from the first call and two more from this one.
    EXPECT_EQ(sink.calls.size(), 4u);

    sink.calls.clear();
    Follow(L"http://elsewhere.test/");
    EXPECT_EQ(SimBrowserCallExternal(L"notify", L"stolen"), S_FALSE) << "no window.external elsewhere";
    EXPECT_TRUE(sink.calls.empty());
    // Two navigations from Start and one from each Follow. Losing window.external does not
    // disconnect the event sink.
    EXPECT_EQ(sink.navigations, 4) << "browser events still arrive";
}

TEST(WebOrigin, DecidesWhichDocumentsMayReachTheProgram)
{
    const struct {
        const wchar_t* opened;
        const wchar_t* document;
        BOOL allowed;
    } cases[] = {
        {L"http://example.test/a", L"http://EXAMPLE.test/b?x#y", TRUE},
        {L"HTTP://example.test/a", L"http://example.test:80/", TRUE},
        {L"https://example.test/", L"https://example.test:443/x", TRUE},
        {L"http://example.test/", L"https://example.test/", FALSE},
        {L"http://example.test/", L"http://example.test:8080/", FALSE},
        {L"http://example.test/", L"http://example.test.evil.test/", FALSE},
        {L"http://example.test/", L"http://example.test@evil.test/", FALSE},
        {L"http://example.test/", L"about:blank", FALSE},
        {L"http://example.test/", L"javascript:alert(1)", FALSE},
        {L"about:blank", L"about:blank", FALSE},
        {L"C:\\pages\\help.html", L"file:///C:/pages/help.html", TRUE},
        {L"C:\\pages\\help.html", L"file:///C:/pages/other.html", FALSE},
        {L"C:\\pages\\help.html", L"http://example.test/", FALSE},
        {L"\\\\server\\share\\help.html", L"file://server/share/help.html", FALSE},
        {L"", L"http://example.test/", FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::wstring(c.opened) + L" <- " + c.document);
        EXPECT_EQ(CWebOrigin::MayReachProgram(c.opened, c.document), c.allowed);
    }
}

TEST_F(WebPageTest, ExecJsFunPassesTheArgumentsInTheOrderGiven)
{
    CWebPage page(L"help", L"http://example.test/");
    const wchar_t* args[] = {L"first", L"second"};
    // The page exists but has no browser yet: the call answers FALSE and leaves the page usable
    // for Start.
    EXPECT_FALSE(page.ExecJsFun(L"show", args, 2)) << "no browser before Init";
    Start(page, nullptr);
    // Removes the start-up lines, so that the comparison below sees script calls alone.
    SimBrowserClearLog();
    EXPECT_TRUE(page.ExecJsFun(L"show", args, 2));
    // An empty function name is refused before it reaches the browser: the log below holds a
    // single Script line.
    EXPECT_FALSE(page.ExecJsFun(L"", args, 2));
    EXPECT_EQ(BrowserLog(), L"Script show(first,second)\n");
}

TEST_F(WebPageTest, ControllerRefusesMalformedEvents)
{
    CWebPage page(L"help", L"http://example.test/");
    Start(page, nullptr);
    // The test holds a reference of its own to the sink and gives it back at the end.
    IDispatch* events = SimBrowserTakeEventSink();
    ASSERT_NE(events, nullptr);
    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    // NavigateComplete2 passes the browser and then the address. Stored last to first, the browser
    // is args[1] and the address args[0].
    args[1].vt = VT_BSTR;   // the browser argument must be VT_DISPATCH
    args[1].bstrVal = nullptr;
    DISPPARAMS wrongType = {args, nullptr, 2, 0};
    // The same array with a count of 1: args[1], where the browser belongs, is no longer part of
    // the call.
    DISPPARAMS tooFew = {args, nullptr, 1, 0};
    const struct {
        const char* name;
        DISPID id;
        DISPPARAMS* params;
    } cases[] = {{"null parameters", 104, nullptr},
                 {"browser of the wrong type", kNavigateComplete2, &wrongType},
                 {"one argument", kNavigateComplete2, &tooFew}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(events->Invoke(c.id, IID_NULL, 0, DISPATCH_METHOD, c.params, nullptr, nullptr, nullptr),
                  E_INVALIDARG);
    }
    events->Release();
}

// "#32768" is the window class Windows gives its menus. A menu window that exists but is not
// visible counts as no menu.
HWND PopupMenuWindow()
{
    HWND hWnd = FindWindowW(L"#32768", nullptr);
    return hWnd && IsWindowVisible(hWnd) ? hWnd : nullptr;
}

TEST_F(WebPageTest, RightClickShowsNoMenuUnlessThePageHasOne)
{
    CWebPage page(L"help", L"http://example.test/");
    Start(page, nullptr);   // the page is its own sink
    SimBrowserClearLog();
    // S_OK with an empty log: the page took the request itself and the browser's menu did not
    // open.
    EXPECT_EQ(SimBrowserRightClick(100, 100), S_OK);
    EXPECT_EQ(BrowserLog(), L"") << "no menu at all";

    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_PAGE_COPY, L"Copy");
    menu.AppendMenu(MF_STRING, ID_PAGE_RELOAD, L"Reload");
    page.SetWebPageMenu(&menu);
    // An open menu holds the call that showed it until a choice is made, so the script must be
    // started before the right click.
    uitest::ModalScript script;
    // Nothing is selected when the menu opens: the first Down selects Copy, the second Reload, and
    // Enter chooses it.
    script.When("page menu shown", [] { return PopupMenuWindow() != nullptr; }, [] {
        for (UINT vk : {VK_DOWN, VK_DOWN, VK_RETURN})
            uitest::PostKey(PopupMenuWindow(), vk);
    });
    script.Start();
    EXPECT_EQ(SimBrowserRightClick(100, 100), S_OK);
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_EQ(host.commands, std::vector<UINT>{ID_PAGE_RELOAD}) << "the choice reaches the parent";

    // The default menu wins over the page's own, which is still set. S_FALSE leaves the showing to
    // the browser, and that adds the log line.
    page.ShowDefaultMenu(TRUE);
    EXPECT_EQ(SimBrowserRightClick(100, 100), S_FALSE);
    EXPECT_EQ(BrowserLog(), L"DefaultMenu\n");
}

TEST_F(WebPageTest, ControllerOutlivingItsPageReachesNothingOfIt)
{
    RecordingSink sink;
    // On the heap, so that the page can be deleted while the test still holds its handler.
    auto* page = new CWebPage(L"help", L"http://example.test/");
    Start(*page, &sink);
    IUnknown* unknown = SimBrowserTakeUIHandler();
    ASSERT_NE(unknown, nullptr);
    IDocHostUIHandler* handler = nullptr;
    ASSERT_EQ(unknown->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&handler)), S_OK);
    // QueryInterface added a reference of its own, so handler stays valid after this release.
    unknown->Release();
    delete page;
    // Deleting the page has disconnected its event sink from the browser.
    EXPECT_EQ(SimBrowserSinks(), 0);
    sink.calls.clear();

    // What a document still holding the handler may do after its page is gone.
    POINT pt = {5, 5};
    // S_OK even without a page, so no default menu appears, and the sink is not asked.
    EXPECT_EQ(handler->ShowContextMenu(0, &pt, nullptr, nullptr), S_OK);
    // Starts as a value that is not null, so that the null below proves GetExternal wrote it.
    IDispatch* external = reinterpret_cast<IDispatch*>(1);
    handler->GetExternal(&external);
    EXPECT_EQ(external, nullptr);
    EXPECT_TRUE(sink.calls.empty());
    handler->Release();
}

// Fake pages that record whether they are shown.
class FakePage : public IPage
{
public:
    const wchar_t* GetClassName() const override { return L"FakePage"; }
    // Keeps the id also when it is told to fail.
    BOOL Init(CWnd*, const CRect&, int nID, IDispatchEvent*) override
    {
        m_nID = nID;
        return !failInit;
    }
    void Uninit() override { uninits++; }
    void Show(BOOL bShow) override { shown = bShow != FALSE; }
    void OnDestroyWindow() override {}
    bool shown = false;
    bool failInit = false;
    int uninits = 0;
};

TEST(PageManager, ShowsTheFirstPageAndTheNextWhenTheCurrentGoes)
{
    // Has no window behind it. The fake pages ignore their parent, so a pointer that is not null
    // is enough here.
    CWnd parent;
    CPageManager manager;
    EXPECT_FALSE(manager.Init(nullptr, CRect(0, 0, 10, 10)));
    ASSERT_TRUE(manager.Init(&parent, CRect(0, 0, 10, 10)));
    FakePage pages[3];
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(manager.AddPage(&pages[i]), i);
    // Adding a page twice takes no second slot; the count of 2 after the removal below confirms
    // it.
    EXPECT_EQ(manager.AddPage(&pages[1]), 1) << "a page held already keeps its id";
    EXPECT_TRUE(pages[0].shown);
    EXPECT_FALSE(pages[1].shown || pages[2].shown);

    // Ends the page once and shows the next one, as page 0 was the one on show.
    EXPECT_TRUE(manager.RemovePage(0));
    EXPECT_EQ(pages[0].uninits, 1);
    EXPECT_TRUE(pages[1].shown) << "the next page in the order added";
    EXPECT_FALSE(manager.RemovePage(0));
    EXPECT_EQ(manager.GetPageCount(), 2);
    FakePage again;
    // Pages 1 and 2 keep their ids, so the new page fills the gap at 0 instead of getting 3.
    EXPECT_EQ(manager.AddPage(&again), 0) << "the lowest free slot";
    // The pages are declared after the manager and are destroyed before it, so it must let go of
    // them here.
    manager.Uninit();
}

TEST(PageManager, RefusesATwentyFirstPageAndAPageThatFailsToStart)
{
    CWnd parent;
    CPageManager manager;
    ASSERT_TRUE(manager.Init(&parent, CRect(0, 0, 10, 10)));
    FakePage failing;
    failing.failInit = true;
    // A page whose Init fails takes no slot: the loop below still gets its ids from 0 on.
    EXPECT_EQ(manager.AddPage(&failing), -1);
    EXPECT_EQ(manager.AddPage(nullptr), -1);
    // One page more than fits; the last one meets a full manager.
    std::vector<FakePage> pages(CPageManager::kMaxPages + 1);
    for (int i = 0; i < CPageManager::kMaxPages; ++i)
        ASSERT_EQ(manager.AddPage(&pages[i]), i);
    EXPECT_EQ(manager.AddPage(&pages.back()), -1);
    // Ids run from 0 to kMaxPages - 1, so this is the first one out of range.
    EXPECT_EQ(manager.GetPageObj(CPageManager::kMaxPages), nullptr);
    manager.Uninit();
}

class WebPageDialog : public WebPageTest
{
protected:
    void SetUp() override
    {
        WebPageTest::SetUp();
        resources = CResourceManager::CreateInstance();
        // The manager is handed the address of a member. TearDown deletes the manager before the
        // members go.
        resources->SetLanguageSupporter(&language);
        ASSERT_TRUE(resources->SetResourceDLLFileName((ProgramFolder() + L"\\SkinResDefault.skn").c_str()));
    }
    void TearDown() override
    {
        CResourceManager::DeleteInstance();
        WebPageTest::TearDown();
    }
    CResourceManager* resources = nullptr;
    FixedLanguage language;
};

// Returns the first label with exactly this text, or null when there is none or the panel is null.
CUILabel* FindLabel(CUIContainer* panel, const wchar_t* text)
{
    for (int i = 0; panel && i < panel->GetCount(); ++i)
        if (auto* label = dynamic_cast<CUILabel*>(panel->GetItem(i)))
            if (label->GetText() == text)
                return label;
    return nullptr;
}

TEST_F(WebPageDialog, ShowsThePageBelowA30PixelCaptionCentredOnTheScreen)
{
    RecordingSink sink;
    auto* dlg = new CUIWebPageDlg(600, 400, L"Help", L"http://example.test/help", 1, 1, &sink);
    ASSERT_EQ(dlg->CreateModelessDlg(nullptr, SW_SHOW), 1);
    HWND hWnd = dlg->GetSafeHwnd();
    ASSERT_NE(hWnd, nullptr);
    ASSERT_TRUE(uitest::WaitFor([] { return SimBrowserCompletions() >= 2; }));

    RECT rc;
    GetWindowRect(hWnd, &rc);
    // On a 1920 x 1080 screen this gives x = (1920 - 600) / 2 = 660 and y = (1080 - 400) / 2 =
    // 340.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - 600) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - 400) / 2;
    EXPECT_EQ(CRect(rc), CRect(x, y, x + 600, y + 400));
    HWND browser = GetDlgItem(hWnd, 9000);
    ASSERT_NE(browser, nullptr);
    GetWindowRect(browser, &rc);
    // Two points, so both corners of the rectangle are converted from screen to client
    // coordinates.
    MapWindowPoints(nullptr, hWnd, reinterpret_cast<POINT*>(&rc), 2);
    // The page leaves one pixel free at the left, right and bottom (600 - 1 = 599, 400 - 1 = 399)
    // and starts right below the caption.
    EXPECT_EQ(CRect(rc), CRect(1, 30, 599, 399));
    EXPECT_EQ(dlg->GetCaptionPanel()->GetRect(), CRect(0, 0, 600, 30));
    CUILabel* title = FindLabel(dlg->GetCaptionPanel(), L"Help");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetRect(), CRect(10, 5, 105, 25));
    wchar_t text[32] = L"";
    GetWindowTextW(hWnd, text, 32);
    EXPECT_STREQ(text, L"Help");

    dlg->Navigate(L"http://example.test/more");
    EXPECT_NE(BrowserLog().find(L"Navigate http://example.test/more flags=12"), std::wstring::npos);
    // The third completion: two from the start and one from this Navigate.
    ASSERT_TRUE(uitest::WaitFor([] { return SimBrowserCompletions() >= 3; }));
    // Paints what is pending, so that the picture shows the new page.
    UpdateWindow(hWnd);
    uitest::PumpPending();
    const uitest::PngImage shot = uitest::CaptureWindow(hWnd);
    EXPECT_TRUE(uitest::SaveScreenshot(hWnd, L"Lumarel-webpage"));
    EXPECT_EQ(shot.GetPixel(300, 40), RGB(0x2E, 0x86, 0xC1)) << "the simulated page's first band";

    // The window goes first. The object stays behind with a null handle and is deleted separately.
    DestroyWindow(hWnd);   // the host dialog object goes with its window
    EXPECT_EQ(dlg->GetSafeHwnd(), nullptr);
    delete dlg;
}

}  // namespace

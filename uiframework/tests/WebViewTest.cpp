// The compact build's web view against the simulated engine: the wrapper, the page window's
// input and painting, the global script functions, the engine's start and stop with the resource
// manager, and the web dialog.
#include <Lumarel.h>
#include <WkeSim.h>
#include <gtest/gtest.h>
#include <shlobj.h>
#include <uitest/UiTest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "FixedLanguage.h"
#include "TestFiles.h"

namespace {

// Lines of a view's record that start with the prefix.
std::vector<std::wstring> EventsStarting(wke::IWebView* view, const std::wstring& prefix)
{
    // The record holds one event on each line, and the order is kept. Callers end a prefix with a
    // space where a number must match whole: "keyDown 9 " does not match a code such as 90.
    std::wistringstream in(WkeSimEvents(view));
    std::vector<std::wstring> lines;
    for (std::wstring line; std::getline(in, line);)
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
    return lines;
}

// A hidden parent, 500 x 400 in size, for views that are tested without a dialog.
class HostWnd : public CWnd
{
public:
    HostWnd()
    {
        CreateEx(0, AfxRegisterWndClass(0), L"view host", WS_POPUP | WS_CLIPCHILDREN,
                 CRect(30, 30, 530, 430), NULL, 0);
    }
    // Destroys the window while the object is still a HostWnd; a view's child window goes with it
    // at the latest.
    ~HostWnd() override { DestroyWindow(); }
};

// Creating the resource manager also starts the engine, so it comes before any view. Views belong
// to objects in the test body or to the derived fixture's dialog, which are gone when TearDown
// counts them.
class WebViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resources = CResourceManager::CreateInstance();
        resources->SetLanguageSupporter(&language);
        ASSERT_TRUE(resources->SetResourceDLLFileName((ProgramFolder() + L"\\SkinResDefault.skn").c_str()));
        // Lets MFC see messages before they are dispatched, as in a program's own loop. Dialog key
        // handling depends on this, and the keyboard test needs it in place.
        previousFilter = uitest::SetMessageFilter(&AfxPreTranslateMessage);
    }
    void TearDown() override
    {
        // The filter is put back first, so that the next test finds the one that was there before.
        uitest::SetMessageFilter(previousFilter);
        CResourceManager::DeleteInstance();
        EXPECT_EQ(WkeSimViewCount(), 0) << "every view is destroyed with its window";
    }
    CResourceManager* resources = nullptr;
    FixedLanguage language;
    uitest::MessageFilter previousFilter = nullptr;
};

TEST_F(WebViewTest, WrapperWithoutWindowDoesNothingAndASecondInitKeepsTheFirst)
{
    // No Init, hence no window and no view: the calls below must return quietly, and those with a
    // result answer null.
    CWebWrapUI idle;
    idle.LoadURL(L"http://example.test/");
    idle.GoBack();
    idle.Show(TRUE);
    EXPECT_EQ(idle.GetWebView(), nullptr);
    EXPECT_EQ(idle.RunJS(L"1+1"), nullptr);

    HostWnd host;
    CWebWrapUI wrap;
    ASSERT_TRUE(wrap.Init(L"first", CRect(0, 0, 200, 100), host.GetSafeHwnd(), 9000));
    wke::IWebView* view = wrap.GetWebView();
    ASSERT_NE(view, nullptr);
    // A second Init is refused and changes nothing: the view is the same and there is still one.
    EXPECT_FALSE(wrap.Init(L"second", CRect(0, 0, 50, 50), host.GetSafeHwnd(), 9001));
    EXPECT_EQ(wrap.GetWebView(), view);
    EXPECT_EQ(WkeSimViewCount(), 1);
    // The name given to Init becomes the window text, under which the view can be found again.
    EXPECT_EQ(CWebMgr::WebGetWebView(L"first"), view) << "the window text names the view";
    // The simulation does not compute the script. It answers with the text it was given, so
    // "ran:1+1" shows that it arrived unchanged.
    EXPECT_STREQ(wrap.RunJS(L"1+1"), L"ran:1+1");
    wrap.GoBack();   // nothing loaded before: no history to go back to
    // GoBack asks the view first whether it has a history: no goBack event is recorded.
    EXPECT_TRUE(EventsStarting(view, L"goBack").empty());
}

TEST(WebPageWndFlags, KeyAndMouseFlagWords)
{
    // The flags are two bits of lParam's high word: bit 30, key already down, becomes 0x4000, and
    // bit 24, extended key, becomes 0x100. For 0xC1000001 the high word is 0xC100; bit 31, the
    // release, is dropped and 0x4100 remains. The LONG cast extends the sign on 64 bits, as in a
    // real key release, and those upper bits must not show either.
    const struct {
        LPARAM lParam;
        UINT flags;
    } keys[] = {{0x00000001, 0}, {0x40000001, 0x4000}, {0x01000001, 0x100}, {0x41000001, 0x4100},
                {LPARAM(LONG(0xC1000001)), 0x4100}, {LPARAM(LONG(0x80000001)), 0}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.lParam);
        EXPECT_EQ(CWebPageWnd::KeyFlags(k.lParam), k.flags);
    }
    // Left, right, Shift, Control and the middle button keep their MK_ values: 0x02 + 0x04 + 0x08
    // = 0x0E. The extra button is dropped, and so is the high word, where a wheel message carries
    // its distance (0x0078 is 120).
    const struct {
        WPARAM wParam;
        UINT flags;
    } mice[] = {{MK_LBUTTON, MK_LBUTTON}, {MK_RBUTTON | MK_SHIFT | MK_CONTROL, 0x0E}, {MK_MBUTTON, MK_MBUTTON},
                {MK_XBUTTON1 | MK_LBUTTON, MK_LBUTTON}, {0x00780000 | MK_SHIFT, MK_SHIFT}};
    for (const auto& m : mice) {
        SCOPED_TRACE(m.wParam);
        EXPECT_EQ(CWebPageWnd::MouseFlags(m.wParam), m.flags);
    }
}

// Adds an open dialog to the fixture. Tests call Open themselves, and dlg stays null until they
// do.
class WebDialogTest : public WebViewTest
{
protected:
    // Returns after the first paint, so that a test starts with a view that has loaded and drawn.
    void Open(int width = 640, int height = 420)
    {
        dlg = new CUIWebDlg(width, height, L"Guide", L"http://example.test/guide", 1, 1);
        ASSERT_EQ(dlg->CreateModelessDlg(nullptr, SW_SHOW), 1);
        ASSERT_NE(dlg->GetWebView(), nullptr);
        // The view's child window, which receives the input that the tests post.
        page = GetDlgItem(dlg->GetSafeHwnd(), CUIWebDlg::kPageId);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(uitest::WaitFor([&] { return WkeSimPaints(dlg->GetWebView()) > 0; }));
    }
    void TearDown() override
    {
        // Window first, then the object, and both before the base TearDown, which deletes the
        // resource manager and expects no view to be left. The handle is null if the window has
        // already gone.
        if (dlg) {
            if (dlg->GetSafeHwnd())
                DestroyWindow(dlg->GetSafeHwnd());
            delete dlg;
        }
        WebViewTest::TearDown();
    }
    CUIWebDlg* dlg = nullptr;
    HWND page = nullptr;
};

TEST_F(WebDialogTest, ShowsTheViewBelowA30PixelCaptionCentredOnTheScreen)
{
    Open();
    HWND hWnd = dlg->GetSafeHwnd();
    wke::IWebView* view = dlg->GetWebView();
    // Compared as a whole list: the address is loaded once, not twice.
    EXPECT_EQ(EventsStarting(view, L"load"), std::vector<std::wstring>{L"load url http://example.test/guide"});
    RECT rc;
    GetWindowRect(hWnd, &rc);
    // On a 1920 x 1080 screen this gives x = (1920 - 640) / 2 = 640 and y = (1080 - 420) / 2 =
    // 330.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - 640) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - 420) / 2;
    EXPECT_EQ(CRect(rc), CRect(x, y, x + 640, y + 420));
    GetWindowRect(page, &rc);
    MapWindowPoints(nullptr, hWnd, reinterpret_cast<POINT*>(&rc), 2);
    // One pixel stays free at the left, right and bottom: 640 - 1 = 639 and 420 - 1 = 419.
    EXPECT_EQ(CRect(rc), CRect(1, 30, 639, 419));
    EXPECT_EQ(dlg->GetCaptionPanel()->GetRect(), CRect(0, 0, 640, 30));

    // From here on the view reports changes of its own, and the dialog must follow them in its
    // window text, its label and GetUrl.
    WkeSimChangeTitle(view, L"Chapter 2");
    WkeSimChangeURL(view, L"http://example.test/guide/2");
    wchar_t text[32] = L"";
    GetWindowTextW(hWnd, text, 32);
    EXPECT_STREQ(text, L"Chapter 2");
    EXPECT_STREQ(dlg->GetUrl(), L"http://example.test/guide/2");
    CUIContainer* caption = dlg->GetCaptionPanel();
    // The title label is found by its place, as the caption's last item.
    CUIControl* label = caption->GetItem(caption->GetCount() - 1);
    EXPECT_EQ(label->GetText(), CString(L"Chapter 2")) << "the title label follows the page";
    EXPECT_EQ(label->GetRect(), CRect(10, 5, 105, 25));

    UpdateWindow(hWnd);
    uitest::PumpPending();
    const uitest::PngImage shot = uitest::CaptureWindow(hWnd);
    EXPECT_TRUE(uitest::SaveScreenshot(hWnd, L"CplLumarel-webdlg"));
    // Right and bottom of a rectangle are exclusive, so the view covers x 1 to 638 and y 30 to
    // 418. These two pixels are its first and its last.
    EXPECT_EQ(shot.GetPixel(1, 30), RGB(0xFF, 0x8C, 0x00)) << "the view's frame at the area's corner";
    EXPECT_EQ(shot.GetPixel(638, 418), RGB(0xFF, 0x8C, 0x00));
    EXPECT_EQ(shot.GetPixel(10, 40), RGB(0xAE, 0xD6, 0xF1)) << "the checkerboard inside";
}

TEST_F(WebDialogTest, KeysReachTheViewOnceAndNavigationKeysStayInThePage)
{
    Open();
    wke::IWebView* view = dlg->GetWebView();
    // The keys are posted to the page, but the focus must be there too, for the check that it has
    // not moved.
    SetFocus(page);
    ASSERT_EQ(GetFocus(), page);
    // Removes what opening the dialog recorded, so that the counts below come from the posted
    // keys.
    WkeSimClearEvents(view);
    // Apart from A and Backspace, these are keys a dialog would normally take for itself: Tab and
    // the arrows move the focus, Esc closes, Enter presses the default button.
    const UINT keys[] = {'A', VK_BACK, VK_TAB, VK_ESCAPE, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN};
    for (UINT vk : keys)
        uitest::PostKey(page, vk);
    // The releases come last for each key, so nine of them mean that the presses have arrived as
    // well.
    ASSERT_TRUE(uitest::WaitFor([&] { return EventsStarting(view, L"keyUp").size() == std::size(keys); }));
    for (UINT vk : keys) {
        SCOPED_TRACE(vk);
        // Exactly one: a key handled both before and during dispatch would be recorded twice.
        EXPECT_EQ(EventsStarting(view, L"keyDown " + std::to_wstring(vk) + L" ").size(), 1u);
    }
    // A character message follows the key press. Enter's is passed on as 13, while those of Tab
    // (9) and Esc (27) are held back.
    EXPECT_EQ(EventsStarting(view, L"keyPress 13 ").size(), 1u) << "Enter also arrives as a character";
    EXPECT_TRUE(EventsStarting(view, L"keyPress 9 ").empty());
    EXPECT_TRUE(EventsStarting(view, L"keyPress 27 ").empty());
    EXPECT_EQ(GetFocus(), page) << "Tab and the arrows did not move the dialog's focus";
    EXPECT_TRUE(IsWindow(dlg->GetSafeHwnd())) << "Esc did not close the dialog";
}

TEST_F(WebDialogTest, MouseWheelAndContextMenuReachTheViewInClientCoordinates)
{
    Open();
    wke::IWebView* view = dlg->GetWebView();
    WkeSimClearEvents(view);
    // Wheel and context-menu messages carry screen coordinates, a click carries client ones. The
    // same point is needed in both forms.
    POINT screen = {40, 50};
    ClientToScreen(page, &screen);
    const LPARAM screenPos = MAKELPARAM(screen.x, screen.y);
    uitest::PostClick(page, POINT{40, 50});
    PostMessageW(page, WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, 120), screenPos);
    PostMessageW(page, WM_CONTEXTMENU, WPARAM(page), screenPos);
    // Windows sends -1, -1 when the menu is asked for from the keyboard. The pair is no position
    // and must reach the view unconverted.
    PostMessageW(page, WM_CONTEXTMENU, WPARAM(page), MAKELPARAM(-1, -1));   // from the keyboard
    // The context menus are posted last, so once both have arrived the click and the wheel have
    // been handled too.
    ASSERT_TRUE(uitest::WaitFor([&] { return EventsStarting(view, L"context").size() == 2; }));
    // Only the buttons: the display's own pointer may add moves.
    EXPECT_EQ(EventsStarting(view, L"mouse 513 "), std::vector<std::wstring>{L"mouse 513 40 50 0x1"});
    // 513 and 514 are WM_LBUTTONDOWN and WM_LBUTTONUP. On release the button is no longer down, so
    // the flags are 0.
    EXPECT_EQ(EventsStarting(view, L"mouse 514 "), std::vector<std::wstring>{L"mouse 514 40 50 0x0"});
    // One wheel step is 120, and 0x4 is MK_SHIFT. The position is back in client coordinates.
    EXPECT_EQ(EventsStarting(view, L"wheel"), std::vector<std::wstring>{L"wheel 40 50 120 0x4"});
    EXPECT_EQ(EventsStarting(view, L"context"),
              (std::vector<std::wstring>{L"context 40 50 0x0", L"context -1 -1 0x0"}));
    EXPECT_EQ(GetFocus(), page) << "a button press takes the keyboard focus";
    // The mouse is captured while the button is down, so that a release outside the page would
    // still arrive.
    EXPECT_EQ(GetCapture(), nullptr) << "the release lets the mouse go";
}

TEST_F(WebDialogTest, MinimisedPageIsNotRepaintedAndAResizeRepaintsItWhole)
{
    Open();
    HWND hWnd = dlg->GetSafeHwnd();
    wke::IWebView* view = dlg->GetWebView();
    ShowWindow(hWnd, SW_MINIMIZE);
    ASSERT_TRUE(uitest::WaitFor([&] { return IsIconic(hWnd) != FALSE; }));
    uitest::PumpPending();
    // Empties the update region, so that an invalid area found below can only come from the timer.
    ValidateRect(page, nullptr);
    WkeSimMakeDirty(view);
    // Sent, not posted: the handler has finished when the next line looks at the update region.
    SendMessageW(page, WM_TIMER, CWebPageWnd::kRepaintTimer, 0);   // the timer's tick, now
    EXPECT_FALSE(GetUpdateRect(page, nullptr, FALSE)) << "a minimised page is not invalidated";

    ShowWindow(hWnd, SW_RESTORE);
    ASSERT_TRUE(uitest::WaitFor([&] { return !IsIconic(hWnd); }));
    uitest::PumpPending();
    // Restoring paints by itself, so the count is read after those messages have been handled.
    const int before = WkeSimPaints(view);
    WkeSimMakeDirty(view);
    SendMessageW(page, WM_TIMER, CWebPageWnd::kRepaintTimer, 0);
    // The same tick as before now invalidates the page, since it is no longer minimised.
    EXPECT_TRUE(GetUpdateRect(page, nullptr, FALSE));
    ASSERT_TRUE(uitest::WaitFor([&] { return WkeSimPaints(view) > before; }));

    const int beforeResize = WkeSimPaints(view);
    MoveWindow(page, 1, 30, 300, 200, TRUE);
    ASSERT_TRUE(uitest::WaitFor([&] { return WkeSimPaints(view) > beforeResize; }));
    // The last resize counts, as minimising and restoring may have recorded others.
    EXPECT_EQ(EventsStarting(view, L"resize").back(), L"resize 300 200");
    UpdateWindow(hWnd);
    const uitest::PngImage shot = uitest::CaptureWindow(page);
    // The bottom right pixel of a 300 x 200 window. The frame colour there shows that the view was
    // drawn at its new size.
    EXPECT_EQ(shot.GetPixel(299, 199), RGB(0xFF, 0x8C, 0x00)) << "painted to the new corner";
}

// What one request to open an address passed on; null strings are kept as empty ones.
struct ShellCall
{
    std::wstring verb, file;
    INT show;
};
// Global, because the opener is a plain function pointer and has no object to record into.
std::vector<ShellCall> g_shellCalls;

// Takes the place of the shell, so that nothing is started during the test.
HINSTANCE WINAPI RecordShellOpen(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT show)
{
    g_shellCalls.push_back({verb ? verb : L"", file ? file : L"", show});
    // ShellExecute reports success with a value above 32, and 33 is the smallest of these.
    return reinterpret_cast<HINSTANCE>(33);
}

TEST_F(WebViewTest, OpenUrlOpensOnlyWebAddresses)
{
    HostWnd host;
    CWebWrapUI wrap;
    ASSERT_TRUE(wrap.Init(L"links", CRect(0, 0, 100, 100), host.GetSafeHwnd(), 9000));
    const CWebMgr::ShellOpenFn previous = CWebMgr::SetShellOpener(&RecordShellOpen);
    const struct {
        const wchar_t* url;
        bool opened;
    } cases[] = {
        {L"http://example.test/page", true},
        {L"HTTPS://Example.test/a?b=c", true},
        {L"file:///C:/windows/system32/calc.exe", false},
        {L"C:\\windows\\notepad.exe", false},
        {L"\\\\server\\share\\tool.exe", false},
        {L"notepad.exe", false},
        {L"javascript:alert(1)", false},
        {L"mailto:someone@example.test", false},
        {L"http://", false},
        {L"http:///etc/passwd", false},
        {L"http://example.test/\r\nx", false},
        {L" http://example.test/", false},
        {L"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        g_shellCalls.clear();
        const wchar_t* args[] = {c.url};
        // The page gets undefined in both cases, so the result does not tell it whether the
        // address was opened.
        EXPECT_TRUE(jsIsUndefined(WkeSimCallFunction(wrap.GetWebView(), "vkOpenUrl", 1, args)));
        ASSERT_EQ(g_shellCalls.size(), c.opened ? 1u : 0u);
        if (c.opened) {
            EXPECT_EQ(g_shellCalls[0].verb, L"open");
            // Passed on exactly as written, with its upper-case scheme.
            EXPECT_EQ(g_shellCalls[0].file, c.url);
            EXPECT_EQ(g_shellCalls[0].show, SW_SHOW);
        }
    }
    // The opener is shared by the whole process, so the previous one is put back for later tests.
    CWebMgr::SetShellOpener(previous);
}

// Finds the message box by its title, or gives null. The scripts wait on this and then act on the
// same window.
HWND PageBox()
{
    return uitest::FindTopLevel(nullptr, L"\u63d0\u793a");   // the program's text 1
}

TEST_F(WebViewTest, ConfirmIsTrueOnlyAfterOk)
{
    HostWnd host;
    CWebWrapUI wrap;
    ASSERT_TRUE(wrap.Init(L"questions", CRect(0, 0, 100, 100), host.GetSafeHwnd(), 9000));
    // Makes an action for one button. The id is copied into the inner lambda, which runs long
    // after this call has returned.
    const auto button = [](int id) { return [id](HWND box) { uitest::PostButtonClick(box, id); }; };
    // The close button is drawn by the skin and looked up as a control of the box, so the click
    // goes to the centre of its rectangle.
    const auto closeButton = [](HWND box) {
        CUIControl* close = CResourceManager::WindowMap().Get(box)->FindControlById(UIID_CLOSE);
        ASSERT_NE(close, nullptr);
        uitest::PostClick(box, close->GetRect().CenterPoint());
    };
    const struct {
        const char* name;
        std::function<void(HWND)> act;
        bool confirmed;
    } cases[] = {
        {"OK", button(IDOK), true},
        {"Cancel", button(IDCANCEL), false},
        {"Esc", [](HWND) { uitest::PostKey(GetFocus(), VK_ESCAPE); }, false},
        {"the close button", closeButton, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uitest::ModalScript script;
        // c is used by reference. That holds because confirm does not return before the box has
        // been closed, within the same turn of the loop.
        script.When("the box is up", [] { return PageBox() != nullptr; }, [&] { c.act(PageBox()); });
        script.Start();
        const wchar_t* question[] = {L"Delete the preset?"};
        const jsValue answer = WkeSimCallFunction(wrap.GetWebView(), "confirm", 1, question);
        EXPECT_TRUE(script.Finished()) << script.Failure();
        // Every way out gives a real boolean; a cancelled question is false, not undefined or
        // null.
        EXPECT_TRUE(jsIsBoolean(answer));
        EXPECT_EQ(jsIsTrue(answer), c.confirmed);
    }
    uitest::ModalScript script;
    script.Answer(L"\u63d0\u793a", IDOK);
    script.Start();
    const wchar_t* note[] = {L"Saved."};
    EXPECT_TRUE(jsIsUndefined(WkeSimCallFunction(wrap.GetWebView(), "alert", 1, note)));
    EXPECT_TRUE(script.Finished()) << script.Failure();
}

// What a page's alert shows for each kind of value: the text a browser shows.
TEST_F(WebViewTest, AlertShowsEveryValueAsABrowserDoes)
{
    HostWnd host;
    CWebWrapUI wrap;
    ASSERT_TRUE(wrap.Init(L"questions", CRect(0, 0, 100, 100), host.GetSafeHwnd(), 9000));
    // Text values are made inside a script context, so the view must exist before the table is
    // built.
    const jsExecState es = wrap.GetWebView()->globalExec();
    // Numbers follow JavaScript's own rules: the fewest digits that give the same value, plain
    // notation from 0.000001 up to below 1e21, and an exponent outside that range. Minus zero
    // loses its sign.
    const struct {
        const char* name;
        std::vector<jsValue> args;
        const wchar_t* shown;
    } cases[] = {
        {"alert(42)", {jsInt(42)}, L"42"},
        {"a fraction", {jsDouble(-1.5)}, L"-1.5"},
        {"the shortest digits", {jsDouble(0.1)}, L"0.1"},
        {"a big whole number", {jsDouble(123456789012.0)}, L"123456789012"},
        {"1e21 and up with an exponent", {jsDouble(1e21)}, L"1e+21"},
        {"a small number", {jsDouble(0.000001)}, L"0.000001"},
        {"a smaller one with an exponent", {jsDouble(1.25e-7)}, L"1.25e-7"},
        {"minus zero", {jsDouble(-0.0)}, L"0"},
        {"not a number", {jsDouble(std::nan(""))}, L"NaN"},
        {"infinity", {jsDouble(-HUGE_VAL)}, L"-Infinity"},
        {"true", {jsBoolean(true)}, L"true"},
        {"false", {jsBoolean(false)}, L"false"},
        {"null", {jsNull()}, L"null"},
        {"undefined", {jsUndefined()}, L"undefined"},
        {"a text", {jsStringW(es, L"Saved.")}, L"Saved."},
        {"no argument", {}, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Differs from an empty text, so that the case without an argument cannot pass when no box
        // came up.
        std::wstring shown = L"(no box)";
        uitest::ModalScript script;
        script.When("the box is up", [] { return PageBox() != nullptr; }, [&] {
            // The box's text, as a screen reader reads it.
            wchar_t text[64] = L"";
            GetWindowTextW(uitest::FindDescendant(PageBox(), L"Static", nullptr), text, 64);
            shown = text;
            // The loop variable is a reference, so comparing addresses picks out the first case;
            // one picture is enough.
            if (&c == &cases[0]) {
                EXPECT_TRUE(uitest::SaveScreenshot(PageBox(), L"CplLumarel-webalert"));
            }
            uitest::PostButtonClick(PageBox(), IDOK);
        });
        script.Start();
        // Passes the values with their own types, unlike the calls above that pass texts.
        const jsValue result = WkeSimCallFunctionWith(wrap.GetWebView(), "alert", int(c.args.size()), c.args.data());
        EXPECT_TRUE(script.Finished()) << script.Failure();
        EXPECT_TRUE(jsIsUndefined(result));
        EXPECT_EQ(shown, c.shown);
    }
}

// The page's prompt answered in the input box: the text as typed after OK (an empty one too),
// null after every other way out; the page's initial text arrives cut to what the box holds.
TEST_F(WebViewTest, PromptAnswersTheTextAfterOkAndNullOtherwise)
{
    HostWnd host;
    CWebWrapUI wrap;
    ASSERT_TRUE(wrap.Init(L"questions", CRect(0, 0, 100, 100), host.GetSafeHwnd(), 9000));
    const wchar_t kTitle[] = L"Preset name";
    // Looked up anew at each use, because each case opens a box of its own.
    const auto box = [&] { return uitest::FindTopLevel(nullptr, kTitle); };
    const auto edit = [&] { return GetDlgItem(box(), CUIInputDlg::kEditId); };
    // The text pointer is copied and edit is used by reference: the field is looked up when the
    // script runs, not when the table is built.
    const auto type = [&](const wchar_t* text) { return [&, text] { uitest::TypeText(edit(), text); }; };
    const auto button = [&](int id) { return [&, id] { uitest::PostButtonClick(box(), id); }; };
    const auto clear = [&] { SetWindowTextW(edit(), L""); };
    const auto closeButton = [&] {
        CUIControl* close = CResourceManager::WindowMap().Get(box())->FindControlById(UIID_CLOSE);
        ASSERT_NE(close, nullptr);
        uitest::PostClick(box(), close->GetRect().CenterPoint());
    };
    // 300 characters go in and 254 are expected back, the most the box holds.
    const std::wstring longText(300, L'n'), cutText(254, L'n');
    SetCursorPos(200, 150);   // the box opens at the pointer: wholly on the screen for its picture
    const struct {
        const char* name;
        const wchar_t* initial;
        std::function<void()> edit;
        std::function<void()> leave;
        const wchar_t* answer;   // null: the page gets null
    } cases[] = {
        {"OK answers the typed text", L"Bass", type(L"Lead 2"), button(IDOK), L"Lead 2"},
        {"OK on an emptied text answers it empty", L"Bass", clear, button(IDOK), L""},
        {"OK keeps the initial text", L"Bass", [] {}, button(IDOK), L"Bass"},
        {"an over-long initial text is cut", longText.c_str(), [] {}, button(IDOK), cutText.c_str()},
        {"Cancel answers null", L"Bass", type(L"Lead 2"), button(IDCANCEL), nullptr},
        {"Esc answers null", L"Bass", type(L"Lead 2"), [&] { uitest::PostKey(edit(), VK_ESCAPE); }, nullptr},
        {"the close button answers null", L"Bass", type(L"Lead 2"), closeButton, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring shown;
        uitest::ModalScript script;
        // Up once it has the focus: it paints and takes keys from then on.
        script.When("the box is up with the page's title", [&] { return edit() != nullptr && GetFocus() == edit(); }, [&] {
            wchar_t text[300] = L"";
            GetWindowTextW(edit(), text, 300);
            shown = text;
            c.edit();
        });
        script.Then("the answer", [&] {
            if (&c == &cases[0]) {   // the page's question with the typed answer
                EXPECT_TRUE(uitest::SaveScreenshot(box(), L"CplLumarel-webprompt"));
            }
            c.leave();
        });
        script.Start();
        const wchar_t* args[] = {kTitle, c.initial};
        const jsValue answer = WkeSimCallFunction(wrap.GetWebView(), "prompt", 2, args);
        EXPECT_TRUE(script.Finished()) << script.Failure();
        // The cut leaves "Bass" as it is and shortens the 300 characters to 254.
        EXPECT_EQ(shown, std::wstring(c.initial).substr(0, 254));
        if (c.answer == nullptr) {
            EXPECT_TRUE(jsIsNull(answer));
        } else {
            // An emptied text is still an answer and must come back as a string, not as null.
            ASSERT_TRUE(jsIsString(answer));
            EXPECT_EQ(std::wstring(jsToStringW(wrap.GetWebView()->globalExec(), answer)), c.answer);
        }
    }
}

// Set by the probe below, which is a plain function and has no object to write to.
bool g_instanceGoneAtShutdown = false;
// Runs inside the engine's shutdown and notes whether the resource manager has already gone by
// then.
void WKE_CALL ProbeShutdown() { g_instanceGoneAtShutdown = CResourceManager::GetInstance() == nullptr; }

TEST(WebEngine, StartsWithTheResourceManagerAndStopsAfterIt)
{
    // The simulation counts for the whole process, and earlier tests have started the engine too.
    // Comparing with these values makes the test independent of their number.
    const int inits = WkeSimInitCount(), shutdowns = WkeSimShutdownCount();
    CResourceManager::CreateInstance();
    CResourceManager::CreateInstance();   // the existing instance: no second start
    EXPECT_EQ(WkeSimInitCount(), inits + 1);
    wchar_t folder[MAX_PATH] = L"";
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)));
    // The engine's storage is kept in the user's local application data folder.
    EXPECT_EQ(std::wstring(WkeSimStoragePath()), std::wstring(folder) + L"\\WkeWebStorage");

    // Must be in place before DeleteInstance, which triggers the shutdown. It is taken out
    // afterwards, so that later shutdowns do not call it.
    WkeSimSetShutdownProbe(&ProbeShutdown);
    CResourceManager::DeleteInstance();
    WkeSimSetShutdownProbe(nullptr);
    EXPECT_EQ(WkeSimShutdownCount(), shutdowns + 1);
    EXPECT_TRUE(g_instanceGoneAtShutdown) << "the engine stops after the instance is deleted";
    CResourceManager::DeleteInstance();   // nothing left: the engine is not stopped twice
    EXPECT_EQ(WkeSimShutdownCount(), shutdowns + 1);
}

}  // namespace

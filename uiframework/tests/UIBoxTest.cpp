// The library's boxes: the message box's rules (buttons and icon of the flags, the size of a
// text) and real modal runs answered with posted keys and clicks, as a user would answer them.
#include <Lumarel.h>
#include <gtest/gtest.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <uitest/UiTest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "BoxOwner.h"
#include "FixedLanguage.h"
#include "MfcPrinters.h"
#include "TestFiles.h"

namespace {

// Tests the message box, the countdown box, the input box and the folder browser in two ways. The
// rule tests call the static helpers directly with tables of input and expected values. The modal
// tests first start a script of condition and action steps, then call the box, which blocks until
// an action closes it; the steps find the box by its caption, read its state into locals, and post
// the next input. Those locals are checked after the call returns, when the window is gone. The
// fixtures hold the manager, the texts and the two owner windows that such a run needs, and give
// the focus to an edit field so that its return can be checked.
const std::wstring kDefaultSkin = ProgramFolder() + L"\\SkinResDefault.skn";

#ifdef QX47_COMPACT
const wchar_t kVariant[] = L"CplLumarel";
#else
const wchar_t kVariant[] = L"Lumarel";
#endif

// The build's name leads the file name, so screenshots from the two builds do not overwrite each
// other.
std::wstring ShotName(const wchar_t* what)
{
    return std::wstring(kVariant) + L"-" + what;
}

// Border colours of the push-button picture's normal and hover looks (skins/art).
const COLORREF kNormalBorder = RGB(150, 160, 175);
// A button with the keyboard focus is expected to have this look too, not just one under the
// mouse.
const COLORREF kHoverBorder = RGB(90, 140, 200);

// ---------------------------------------------------------------------------------------------
// Pure rules

TEST(MessageBoxRules, FlagsGiveButtonsCodesDistancesAndIcon)
{
    // The right distance is from the box's right edge to the button's right edge. Counting from
    // the last button it goes 10, 100, 190: a button of 80 pixels plus a gap of 10.
    typedef std::tuple<int, int, int> B;   // text number, code, right distance
    // The button set comes from the low four bits and the icon from the next four; default-button
    // and topmost bits must change neither. Sets 7 and 15 name no buttons, so the list is empty
    // but the icon is still chosen. An icon value outside the known ones, as 0x50, falls back to
    // the information icon.
    const struct {
        UINT flags;
        std::vector<B> buttons;
        LPCWSTR icon;
    } cases[] = {
        {MB_OK, {B(4, IDOK, 10)}, IDI_INFORMATION},
        {MB_OKCANCEL | MB_ICONHAND, {B(4, IDOK, 100), B(5, IDCANCEL, 10)}, IDI_HAND},
        {MB_ABORTRETRYIGNORE | MB_ICONQUESTION, {B(468, IDABORT, 190), B(9, IDRETRY, 100), B(467, IDIGNORE, 10)}, IDI_QUESTION},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION, {B(7, IDYES, 190), B(8, IDNO, 100), B(5, IDCANCEL, 10)}, IDI_EXCLAMATION},
        {MB_YESNO | MB_ICONINFORMATION, {B(7, IDYES, 100), B(8, IDNO, 10)}, IDI_INFORMATION},
        {MB_RETRYCANCEL | MB_DEFBUTTON2 | MB_TOPMOST, {B(9, IDRETRY, 100), B(5, IDCANCEL, 10)}, IDI_INFORMATION},
        {MB_CANCELTRYCONTINUE | 0x50, {B(5, IDCANCEL, 190), B(9, IDRETRY, 100), B(469, IDCONTINUE, 10)}, IDI_INFORMATION},
        {7, {}, IDI_INFORMATION},
        {15 | MB_ICONQUESTION, {}, IDI_QUESTION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
        CUIMessageBox::Answer answers[CUIMessageBox::kMaxAnswers] = {};
        // Fills the array from the front and returns how many entries are valid; the rest of the
        // array is not looked at.
        const int count = CUIMessageBox::AnswersOf(c.flags, answers);
        std::vector<B> got;
        for (int i = 0; i < count; ++i)
            got.push_back(B(answers[i].nTextId, answers[i].nCode, answers[i].nRight));
        EXPECT_EQ(got, c.buttons);
        // The IDI_ constants are integers in pointer form, so comparing the pointers compares the
        // icons.
        EXPECT_EQ(CUIMessageBox::IconOf(c.flags), c.icon);
    }
}

TEST(MessageBoxRules, TextSizeFromTheWidthOfEachLine)
{
    const int lineHeight = 16;
    // Ten pixels a character, so a text's widths are easy to read off its lengths.
    const auto width = [](const wchar_t* line, int length) {
        // The callback gets a pointer into the text and a length, not a terminated string. It must
        // see one line at a time, without its line feed, or the width would include the break.
        EXPECT_EQ(std::wstring(line, length).find(L'\n'), std::wstring::npos);
        return 10 * length;
    };
    // These lengths sit on the limits: 30 characters are 300 pixels and just fit the narrow width,
    // 31 need the wide one, 86 are 860 pixels or exactly twice 430, and 100 are 1000 pixels, which
    // take 430 + 430 + 140.
    const std::wstring wide100(100, L'w'), wide86(86, L'w'), wide31(31, L'w'), exact30(30, L'w');
    // A text width of 300 gives a box of 355 and a width of 430 gives 485, so 55 pixels go to the
    // surroundings. The height is 120 plus one line height per line. A line feed ends a line
    // rather than starting one, so two of them alone make two lines.
    const struct {
        const char* name;
        const wchar_t* text;
        int cx, cy, lines;
    } cases[] = {
        {"a short line", L"short", 355, 120 + lineHeight, 1},
        {"exactly the narrow width", exact30.c_str(), 355, 120 + lineHeight, 1},
        {"wider than 300 fits 430", wide31.c_str(), 485, 120 + lineHeight, 1},
        {"1000 px wraps into 3", wide100.c_str(), 485, 120 + 3 * lineHeight, 3},
        {"860 px is exactly 2", wide86.c_str(), 485, 120 + 2 * lineHeight, 2},
        {"three lines", L"one\ntwo\nthree", 355, 120 + 3 * lineHeight, 3},
        {"a trailing line feed opens no line", L"one\n", 355, 120 + lineHeight, 1},
        {"empty lines count", L"\n\n", 355, 120 + 2 * lineHeight, 2},
        {"empty text", L"", 355, 120, 0},
        {"no text", nullptr, 355, 120, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CUIMessageBox::TextSize size = CUIMessageBox::MeasureText(c.text, width, lineHeight);
        EXPECT_EQ(size.cx, c.cx);
        EXPECT_EQ(size.cy, c.cy);
        EXPECT_EQ(size.nLines, c.lines);
    }
    // The width grows once: a short line after a wide one counts against 430.
    const std::wstring mixed = wide100 + L"\n" + std::wstring(35, L'w');
    // The first line takes 3 rows and the second, 350 pixels, takes one at the width of 430.
    // Measured against 300 it would take two and the total would be 5.
    const CUIMessageBox::TextSize size = CUIMessageBox::MeasureText(mixed.c_str(), width, lineHeight);
    EXPECT_EQ(size.cx, 485);
    EXPECT_EQ(size.nLines, 4);
}

// ---------------------------------------------------------------------------------------------
// Real runs

HWND Box(const wchar_t* caption)
{
    return uitest::FindTopLevel(nullptr, caption);
}

// The box once it takes keys: on a busy machine it shows before it is activated, and a key posted
// to the focus before then would go nowhere.
bool Ready(const wchar_t* caption)
{
    // GetFocus sees just the calling thread's focus, so this has to run on the thread that owns
    // the box. The focus may be on the box itself or on one of its child windows.
    const HWND box = Box(caption);
    const HWND focus = GetFocus();
    return box != NULL && focus != NULL && (focus == box || IsChild(box, focus));
}

CUIManager* ManagerOf(HWND box)
{
    // Boxes register themselves in this map while they are open, so the lookup is for use inside a
    // script step.
    return CResourceManager::WindowMap().Get(box);
}

CRect ControlRect(HWND box, int id)
{
    // A missing control is reported as a test failure and answered with an empty rectangle, so the
    // run goes on and the box can still be closed.
    CUIControl* control = ManagerOf(box)->FindControlById(id);
    EXPECT_NE(control, nullptr) << id;
    return control ? control->GetRect() : CRect();
}

void ClickControl(HWND box, int id)
{
    uitest::PostClick(box, ControlRect(box, id).CenterPoint());
}

// Control id of the skinned focus, which is separate from the native focus that GetFocus reports;
// -1 when no skinned control has it.
int FocusedId(HWND box)
{
    CUIControl* focused = ManagerOf(box)->GetFocus();
    return focused ? focused->GetID() : -1;
}

CRect WindowRect(HWND hWnd)
{
    CRect rc;
    GetWindowRect(hWnd, &rc);
    return rc;
}

// The border pixel of a skinned button's look, on the screen.
COLORREF ButtonBorder(HWND box, int id)
{
    // Takes a new picture of the window on each call, so the colour is the one on show at that
    // moment. The control's rectangle is used directly as picture coordinates, and the pixel is on
    // the top border, one to the right of the corner.
    const uitest::PngImage shot = uitest::CaptureWindow(box);
    const CRect rc = ControlRect(box, id);
    return shot.GetPixel(rc.left + 1, rc.top);
}

// Sets up what a modal box needs before it opens, and runs a box with one action and, if wanted,
// one later key.
class BoxRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manager is given the address of the language object and the handle of the main
        // window. Both are fixture members and are destroyed after TearDown, so they outlive the
        // manager.
        resources = CResourceManager::CreateInstance();
        resources->SetLanguageSupporter(&language);
        ASSERT_TRUE(resources->SetResourceDLLFileName(kDefaultSkin.c_str()));
        resources->SetMainHWND(mainWindow.Hwnd());
        // The face the Chinese programs set for their texts.
        LOGFONTW font = *resources->GetDefaultLogFont();
        lstrcpynW(font.lfFaceName, L"\u5fae\u8f6f\u96c5\u9ed1", LF_FACESIZE);
        resources->SetDefaultLogFont(font);
        resources->SetSkinImage(L"bg0020151107.png", FALSE);
        // The owner needs the foreground and its edit the focus before a box opens, because the
        // tests check that the focus returns to exactly that edit.
        SetForegroundWindow(owner.Hwnd());
        SetFocus(owner.Edit());
    }
    void TearDown() override
    {
        // Checked before the manager is deleted: a box that is still registered here did not clean
        // up when it closed.
        EXPECT_TRUE(CResourceManager::WindowMap().IsEmpty());
        CResourceManager::DeleteInstance();
    }

    // Shows the box and, once it is up, does what the user does; answers the box's result.
    // Keys go to the window with the focus, as typed keys do, once it has moved where the one
    // before sent it (typed input itself would reach whatever window another test put in front).
    struct KeyOnFocus
    {
        // The native control id to wait for, not the skinned one: IDCANCEL, for example, and not
        // 10001.
        int focusId;   // 0: no further key
        UINT vk;
    };

    int Run(UINT flags, const std::function<void(HWND box)>& act, const wchar_t* text = L"Save the changes?",
            KeyOnFocus then = {0, 0})
    {
        // The lambdas hold references to act and then. That works because UIMsgBox does not return
        // before the box has closed, so the arguments outlive the steps.
        uitest::ModalScript script;
        script.When("the box is up", [] { return Ready(kCaption); }, [&] { act(Box(kCaption)); });
        if (then.focusId)
            script.When("the focus moved", [&] { return GetDlgCtrlID(GetFocus()) == then.focusId; },
                        [&] { uitest::PostKey(GetFocus(), then.vk); });
        // Has to come before UIMsgBox, which blocks this function while the script works on the
        // box.
        script.Start();
        const int answer = UIMsgBox(owner.Hwnd(), text, kCaption, flags);
        // Catches a box that closed by itself or on the wrong input before the steps were done,
        // which the answer alone might not show.
        EXPECT_TRUE(script.Finished()) << script.Failure();
        return answer;
    }

    static constexpr const wchar_t* kCaption = L"Question";
    FixedLanguage language;
    // The two windows stand apart, so a box centred on one cannot be taken for a box centred on
    // the other.
    BoxOwner mainWindow{{0, 0, 500, 400}};      // the program's main window
    BoxOwner owner{{620, 520, 1120, 920}};      // the window that asks
    CResourceManager* resources = nullptr;
};

TEST_F(BoxRun, AnswersMouseAndKeyboardAsTheWindowsBoxDoes)
{
    // Looks up the focus when the step runs, not when the table is built; at that time the box
    // does not exist yet.
    const auto key = [](UINT vk) { return [vk](HWND) { uitest::PostKey(GetFocus(), vk); }; };
    const auto keys = [](std::vector<UINT> vks) {
        return [vks](HWND) {
            // The whole sequence goes to the window that has the focus at the start, although Tab
            // moves the focus on. "Tab, Enter" must still answer No, so the box has to judge Enter
            // by the current focus and not by the window the key was posted to.
            const HWND focus = GetFocus();   // posted in order: each runs after the one before
            for (UINT vk : vks)
                uitest::PostKey(focus, vk);
        };
    };
    const auto click = [](int id) { return [id](HWND box) { ClickControl(box, id); }; };
    const UINT yesNo = MB_YESNO | MB_ICONQUESTION;
    // Esc and the caption button give UIMB_CLOSED, while Alt+F4 gives IDCANCEL even when the box
    // has no Cancel button. Clicks use the skinned ids, such as 10005 for Yes and 10006 for No;
    // keys and the native button click lead to the same answer codes. Space on Cancel needs the
    // second step, because it is to be posted to the native button that has the focus after Tab.
    const struct {
        const char* name;
        UINT flags;
        std::function<void(HWND)> act;
        int answer;
        KeyOnFocus then;
    } cases[] = {
        {"click No", yesNo, click(10006), IDNO},
        {"click Yes", yesNo, click(10005), IDYES},
        {"Esc", yesNo, key(VK_ESCAPE), UIMB_CLOSED},
        {"the caption close button", yesNo, click(UIID_CLOSE), UIMB_CLOSED},
        {"Alt+F4", yesNo, [](HWND) { PostMessageW(GetFocus(), WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29)); }, IDCANCEL},
        {"Alt+F4 with a Cancel button", MB_YESNOCANCEL,
         [](HWND) { PostMessageW(GetFocus(), WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29)); }, IDCANCEL},
        {"Enter on the first button", yesNo, key(VK_RETURN), IDYES},
        {"Tab, Enter", yesNo, keys({VK_TAB, VK_RETURN}), IDNO},
        {"Tab, Tab, Enter", MB_ABORTRETRYIGNORE, keys({VK_TAB, VK_TAB, VK_RETURN}), IDIGNORE},
        {"Space on OK", MB_OKCANCEL, key(VK_SPACE), IDOK},
        {"Tab, Space on Cancel", MB_OKCANCEL, key(VK_TAB), IDCANCEL, {IDCANCEL, VK_SPACE}},
        {"click Try again", MB_CANCELTRYCONTINUE, click(10003), IDRETRY},
        {"click Continue", MB_CANCELTRYCONTINUE, click(10010), IDCONTINUE},
        {"no button: Enter does nothing, Esc closes", 7, keys({VK_RETURN, VK_ESCAPE}), UIMB_CLOSED},
        {"a test's answer through the native button", MB_YESNOCANCEL,
         [](HWND box) { uitest::PostButtonClick(box, IDNO); }, IDNO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.flags, c.act, L"Save the changes?", c.then), c.answer);
        EXPECT_EQ(GetFocus(), owner.Edit());   // the focus came back where it was
        // The box must be gone before the next case, which searches for the same caption.
        EXPECT_EQ(Box(kCaption), nullptr);
    }
}

TEST_F(BoxRun, TabMovesTheSkinnedFocusWithTheNativeButtons)
{
    // A snapshot of both kinds of focus and both button looks, taken once before and once after
    // Tab.
    struct Seen {
        int focus;   // the control id of the native window with the focus
        int skinned;
        COLORREF yes, no;
    } first = {}, second = {};
    CRect yes, no, window;
    // The first step posts Tab and returns; the move is seen in the second step, after the box has
    // handled the key.
    uitest::ModalScript script;
    const auto look = [](HWND box) {
        return Seen{GetDlgCtrlID(GetFocus()), FocusedId(box), ButtonBorder(box, 10005), ButtonBorder(box, 10006)};
    };
    script.When("the box is up", [] { return Ready(kCaption); },
                [&] {
                    const HWND box = Box(kCaption);
                    first = look(box);
                    yes = ControlRect(box, 10005);
                    no = ControlRect(box, 10006);
                    window = WindowRect(box);
                    uitest::PostKey(GetFocus(), VK_TAB);
                })
        .When("No has the focus", [] { return FocusedId(Box(kCaption)) == 10006; },
              [&] {
                  const HWND box = Box(kCaption);
                  // The step's condition already proved that the skinned focus is on No, so just
                  // the native focus and the looks are left to check.
                  second = look(box);
                  uitest::PostKey(GetFocus(), VK_ESCAPE);
              });
    script.Start();
    EXPECT_EQ(UIMsgBox(owner.Hwnd(), L"Overwrite the file?", kCaption, MB_YESNO | MB_ICONQUESTION), UIMB_CLOSED);
    ASSERT_TRUE(script.Finished()) << script.Failure();

    // Yes at 100 and No at 10 pixels from the right, 5 from the bottom of a 355-pixel box.
    EXPECT_EQ(window.Width(), 355);
    // In a box 355 wide, Yes covers columns 175 to 255 and No 265 to 345. Both are 25 pixels high.
    EXPECT_EQ(yes, CRect(355 - 100 - 80, window.Height() - 30, 355 - 100, window.Height() - 5));
    EXPECT_EQ(no, CRect(355 - 10 - 80, window.Height() - 30, 355 - 10, window.Height() - 5));
    // The native twins carry the answer codes; the skinned focus and its look follow them.
    EXPECT_EQ(first.focus, IDYES);
    // The skinned id 10005 pairs with the native button IDYES; the two numbers are different, so
    // mixing them up shows here.
    EXPECT_EQ(first.skinned, 10005);
    EXPECT_EQ(first.yes, kHoverBorder);
    EXPECT_EQ(first.no, kNormalBorder);
    EXPECT_EQ(second.focus, IDNO);
    EXPECT_EQ(second.yes, kNormalBorder);
    EXPECT_EQ(second.no, kHoverBorder);
    // Leaving with Esc must give the focus back just as a chosen button does.
    EXPECT_EQ(GetFocus(), owner.Edit());
}

TEST_F(BoxRun, CentredOnTheMainWindowOrInTheCompactBuildOnTheOwner)
{
    CPoint centre;
    const int answer = Run(MB_OK, [&](HWND box) {
        // Read inside the step, because the window no longer exists once Run returns. The Enter
        // that follows closes the box.
        centre = WindowRect(box).CenterPoint();
        uitest::PostKey(GetFocus(), VK_RETURN);
    });
    EXPECT_EQ(answer, IDOK);
#ifdef QX47_COMPACT
    const CPoint expected = WindowRect(owner.Hwnd()).CenterPoint();
#else
    const CPoint expected = WindowRect(mainWindow.Hwnd()).CenterPoint();
#endif
    // One pixel of slack allows for halving an odd width or height.
    EXPECT_LE(abs(centre.x - expected.x), 1) << centre.x;
    EXPECT_LE(abs(centre.y - expected.y), 1) << centre.y;
}

TEST_F(BoxRun, YesNoCancelWithTwoChineseLines)
{
    // "The project was changed." / "Save it before closing?"
    const wchar_t text[] = L"\u5de5\u7a0b\u5df2\u7ecf\u4fee\u6539\u3002\n\u5173\u95ed\u524d\u662f\u5426\u4fdd\u5b58\uff1f";
    std::wstring copy;
    int height = 0;
    const int answer = Run(
        MB_YESNOCANCEL | MB_ICONQUESTION,
        [&](HWND box) {
            wchar_t buffer[128] = L"";
            // Reads the first native Static child of the box. The expected text is 16 characters
            // long, so the buffer of 128 cannot cut it.
            GetWindowTextW(uitest::FindDescendant(box, L"Static", nullptr), buffer, 128);
            copy = buffer;
            height = WindowRect(box).Height();
            EXPECT_TRUE(uitest::SaveScreenshot(box, ShotName(L"msgbox").c_str()));
            // Answers through the native button instead of a key, so the result does not depend on
            // the focus.
            uitest::PostButtonClick(box, IDCANCEL);
        },
        text);
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(copy, text);   // the off-screen copy for screen readers
    TEXTMETRICW tm = {};
    HDC dc = GetDC(NULL);
    CFont font;
    // Measures the line height with the manager's default font, the one SetUp changed, so the
    // expected height follows the fonts of the machine.
    font.CreateFontIndirect(resources->GetDefaultLogFont());
    HGDIOBJ old = SelectObject(dc, font.GetSafeHandle());
    GetTextMetricsW(dc, &tm);
    // The font has to leave the DC before the DC is released and the CFont object deletes it.
    SelectObject(dc, old);
    ReleaseDC(NULL, dc);
    // The same 120 plus line heights as in the measuring rules, now for a window on the screen.
    EXPECT_EQ(height, 120 + 2 * tm.tmHeight);
}

TEST_F(BoxRun, CountdownShowsTheSecondsLeftAndClosesWithoutAChoice)
{
    std::vector<std::wstring> titles;
    uitest::ModalScript script;
    // Adds one step per title, so the seconds must show in the order 3, 2, 1. The title is
    // captured by value because the loop variable changes; the vector is captured by reference
    // because the results are read after the run.
    for (const wchar_t* title : {L"Closing 3s", L"Closing 2s", L"Closing 1s"})
        script.When("the next second shows", [title] { return Box(title) != NULL; },
                    [&titles, title] {
                        titles.push_back(title);
                        // The second title is on show now, so the picture is taken in the middle
                        // of the countdown.
                        if (titles.size() == 2)
                            uitest::SaveScreenshot(Box(title), ShotName(L"timerbox").c_str());
                    });
    script.Start();
    const ULONGLONG start = GetTickCount64();
    // Running out counts as closing without a choice, even though OK is the box's one button.
    EXPECT_EQ(UITimerMsgBox(owner.Hwnd(), L"The card restarts.", L"Closing", 3, MB_OK), UIMB_CLOSED);
    // Allows 100 milliseconds below three seconds, so a coarse clock or an early tick does not
    // fail the test.
    EXPECT_GE(GetTickCount64() - start, 2900u);   // three ticks of one second
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_EQ(titles.size(), 3u);
    EXPECT_EQ(GetFocus(), owner.Edit());

    // A choice made before the end is the answer.
    uitest::ModalScript answer;
    answer.Answer(L"Closing", IDOK);
    answer.Start();
    // Sixty seconds are far more than the script needs, so IDOK can come from the choice but not
    // from the time running out.
    EXPECT_EQ(UITimerMsgBox(owner.Hwnd(), L"The card restarts.", L"Closing", 60, MB_OKCANCEL), IDOK);
    EXPECT_TRUE(answer.Finished()) << answer.Failure();
}

// ---------------------------------------------------------------------------------------------
// The input box

const char kNameFilter[] = "\\:/*?\"<>|";   // what the programs forbid in names

// The result is 0 for an accepted text, or the number of the message to show: 342 for a blank text
// and 382 for a forbidden character.
TEST(InputBoxRules, ValidationComparesCharacters)
{
    // Blank means empty or made of spaces and tabs; blanks around a real name are accepted. The
    // characters noted by trail byte have 0x5C or 0x7C, the codes of the backslash and the bar, as
    // second byte in GBK, so a comparison byte by byte would refuse them wrongly. An empty or null
    // filter forbids nothing.
    const struct {
        const char* name;
        const wchar_t* text;
        BOOL allowEmpty;
        const char* filter;
        int error;
    } cases[] = {
        {"blanks refused", L" \t  ", FALSE, kNameFilter, 342},
        {"blanks allowed", L" \t  ", TRUE, kNameFilter, 0},
        {"empty refused", L"", FALSE, kNameFilter, 342},
        {"no text allowed", nullptr, TRUE, kNameFilter, 0},
        {"ASCII", L"Live set 2", FALSE, kNameFilter, 0},
        {"blanks around a name", L"  Live set  ", FALSE, kNameFilter, 0},
        {"GBK trail byte 0x5C", L"\u6dfa\u7058", FALSE, kNameFilter, 0},
        {"GBK trail byte 0x7C", L"\u6771\u5340", FALSE, kNameFilter, 0},
        {"outside the code page", L"\u266b \u0416\u0430\u0440", FALSE, kNameFilter, 0},
        {"no filter", L"a/b", FALSE, "", 0},
        {"null filter", L"a|b", FALSE, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CUIInputDlg::Validate(c.text, c.allowEmpty, c.filter), c.error);
    }
    // Puts each forbidden character in turn between two plain letters, as in "a:b", so none of
    // them can be missed in the filter.
    for (const char* f = kNameFilter; *f; ++f) {
        const wchar_t text[] = {L'a', wchar_t(*f), L'b', 0};
        SCOPED_TRACE(*f);
        EXPECT_EQ(CUIInputDlg::Validate(text, FALSE, kNameFilter), 382);
    }
}

// Of 300 characters the first 254 are kept. A null pointer clears the text instead of leaving the
// earlier one in place.
TEST(InputBoxRules, OverLongInitialTextIsCut)
{
    CUIInputDlg dlg;
    const std::wstring text(300, L'n');
    dlg.SetText(text.c_str());
    EXPECT_EQ(std::wstring(dlg.GetText()), text.substr(0, 254));
    dlg.SetText(nullptr);
    EXPECT_STREQ(dlg.GetText(), L"");
}

const wchar_t kInputTitle[] = L"Rename";

CUIControl* ErrorLabel(HWND box)
{
    // Finds the label by a point in its area, not by an id. The point (100, 90) must stay inside
    // the label, and it also lies in the area that RedPixels scans.
    return ManagerOf(box)->GetRootDlg()->FindControlByPoint(CPoint(100, 90));
}

std::wstring ErrorText(HWND box)
{
    CUIControl* label = ErrorLabel(box);
    return label ? std::wstring(label->GetText()) : L"(no label)";
}

// Pixels of the error label's red text.
int RedPixels(HWND box)
{
    const uitest::PngImage shot = uitest::CaptureWindow(box);
    int red = 0;
    // Counts pixels with strong red and weak green and blue over the label's area. The loose
    // limits also accept the softened edges of the letters.
    for (int y = 80; y < 103; ++y)
        for (int x = 60; x < 300; ++x) {
            const COLORREF c = shot.GetPixel(x, y);
            red += GetRValue(c) > 200 && GetGValue(c) < 120 && GetBValue(c) < 120;
        }
    return red;
}

HWND InputEdit(HWND box)
{
    // The native edit field, to which text and keys are posted; the skinned controls are reached
    // through ManagerOf instead.
    return GetDlgItem(box, CUIInputDlg::kEditId);
}

class InputRun : public BoxRun
{
protected:
    // Takes the box object from the caller, so a test can set it up beforehand, read its text
    // afterwards and run it more than once. It hides the fixture's other Run.
    int Run(CUIInputDlg& dlg, uitest::ModalScript& script)
    {
        // The steps search for this title, so without it no condition would come true and the box
        // would stay open.
        dlg.SetDlgTitle(kInputTitle);
        script.Start();
        const int result = dlg.DoModal(CWnd::FromHandle(owner.Hwnd()));
        EXPECT_TRUE(script.Finished()) << script.Failure();
        EXPECT_EQ(GetFocus(), owner.Edit());
        return result;
    }
    static bool Up() { return Ready(kInputTitle); }
};

TEST_F(InputRun, WaysOutAndTheTextEachLeaves)
{
    // The lParam carries a repeat count of 1 and bit 29, which marks Alt as held down; without
    // that bit the message would not look like a real Alt+F4.
    const auto altF4 = [](HWND) { PostMessageW(GetFocus(), WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29)); };
    // This is 256 bytes long, with the slash last. It must live as long as the table, which stores
    // a pointer into it.
    const std::string longFilter = std::string(255, 'x') + "/";   // the slash is cut off
    // Each case starts with "old" in the box and "Live" typed over it. Enter and Esc both leave
    // the typed text in the object, whatever the result, while the close button and Alt+F4 leave
    // the old one. A caller therefore has to look at the result before using the text. Tab and
    // Enter are both posted to the edit, yet must act on Cancel, which has the focus by then.
    const struct {
        const char* name;
        const char* filter;
        std::function<void(HWND)> act;
        int result;
        const wchar_t* text;
    } cases[] = {
        {"Enter confirms the typed text", kNameFilter, [](HWND box) { uitest::PostKey(InputEdit(box), VK_RETURN); },
         IDOK, L"Live"},
        {"a filter is cut at 255 bytes", longFilter.c_str(),
         [](HWND box) {
             uitest::TypeText(InputEdit(box), L"/");
             uitest::PostKey(InputEdit(box), VK_RETURN);
         },
         IDOK, L"Live/"},
        {"Esc cancels, the typed text stays", kNameFilter, [](HWND box) { uitest::PostKey(InputEdit(box), VK_ESCAPE); },
         IDCANCEL, L"Live"},
        {"Enter on Cancel cancels", kNameFilter,
         [](HWND box) {
             uitest::PostKey(InputEdit(box), VK_TAB);   // from the edit to the Cancel button
             uitest::PostKey(InputEdit(box), VK_RETURN);
         },
         IDCANCEL, L"Live"},
        {"the close button keeps the old text", kNameFilter, [](HWND box) { ClickControl(box, UIID_CLOSE); }, IDCANCEL,
         L"old"},
        {"Alt+F4 keeps the old text", kNameFilter, altF4, IDCANCEL, L"old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so the text and filter of the last one cannot carry over.
        CUIInputDlg dlg;
        dlg.SetText(L"old");
        dlg.SetFilter(c.filter);
        uitest::ModalScript script;
        script.When("the box is up", &Up, [&] {
            const HWND box = Box(kInputTitle);
            uitest::TypeText(InputEdit(box), L"Live");   // replaces the selected old text
            c.act(box);
        });
        EXPECT_EQ(Run(dlg, script), c.result);
        EXPECT_STREQ(dlg.GetText(), c.text);
    }
}

// One input box object asked twice (as a rename asks for each name): both runs show OK and
// Cancel, skinned and painted, with their keyboard twins, and each answers its click.
TEST_F(InputRun, OneBoxRunTwiceShowsBothButtonsBothTimes)
{
    // Declared outside the loop on purpose: controls or state left from one run would show in the
    // next.
    CUIInputDlg dlg;
    // Cancel stands between two OK runs, so a result remembered from the run before would be
    // noticed each time.
    const struct {
        const char* name;
        int clickedId;
        int result;
    } runs[] = {
        {"first run, OK", 10000, IDOK},
        {"second run, Cancel", 10001, IDCANCEL},
        {"third run, OK", 10000, IDOK},
    };
    int round = 0;
    for (const auto& r : runs) {
        SCOPED_TRACE(r.name);
        // The box opens with its corner at the cursor, so a fixed position keeps the pointer at
        // that corner and away from the buttons. Over a button it would bring the hover border.
        SetCursorPos(200, 150);
        dlg.SetText(L"Live");
        bool skinned = false, twins = false;
        COLORREF okBorder = 0, cancelBorder = 0;
        uitest::ModalScript script;
        script.When("the box is up", &Up, [&] {
            const HWND box = Box(kInputTitle);
            CUIManager* manager = ManagerOf(box);
            // Both halves of each button are looked for: the skinned control that is painted and
            // clicked, and the native twin that takes the keys.
            skinned = manager->FindControlById(10000) != nullptr && manager->FindControlById(10001) != nullptr;
            twins = GetDlgItem(box, IDOK) != NULL && GetDlgItem(box, IDCANCEL) != NULL;
            if (skinned) {
                okBorder = ButtonBorder(box, 10000);
                cancelBorder = ButtonBorder(box, 10001);
                // The number in the name keeps the pictures of the three runs apart.
                const std::wstring shot = ShotName(L"inputbox-run") + std::to_wstring(++round);
                uitest::SaveScreenshot(box, shot.c_str());
                ClickControl(box, r.clickedId);
            } else {
                // Without buttons a click has no target, so Esc ends the box; otherwise DoModal
                // would not return and the checks below would not be reached.
                uitest::PostKey(InputEdit(box), VK_ESCAPE);
            }
        });
        EXPECT_EQ(Run(dlg, script), r.result);
        EXPECT_TRUE(skinned) << "the skinned OK and Cancel are in the tree";
        EXPECT_TRUE(twins) << "their keyboard twins are in the window";
        // The focus is in the edit and the pointer elsewhere, so a painted button shows the normal
        // border. The starting value 0 would mean that no picture was taken.
        EXPECT_EQ(okBorder, kNormalBorder) << "OK is painted";
        EXPECT_EQ(cancelBorder, kNormalBorder) << "Cancel is painted";
        EXPECT_EQ(Box(kInputTitle), nullptr);
    }
}

// Goes through refusal by Enter, clearing by typing, and refusal by Space on OK. Each step waits
// for the visible effect of the one before.
TEST_F(InputRun, RefusedTextShowsWhyUntilItChanges)
{
    SetCursorPos(200, 150);
    CUIInputDlg dlg;
    dlg.SetText(L"a/b");
    dlg.SetFilter(kNameFilter);
    CRect placed;
    std::wstring error, cleared, again;
    // Starting at -1 keeps a step that did not run apart from a count of no red pixels.
    int redShown = -1, redCleared = -1;
    uitest::ModalScript script;
    script
        .When("the box is up", &Up,
              [&] {
                  const HWND box = Box(kInputTitle);
                  placed = WindowRect(box);
                  uitest::PostKey(InputEdit(box), VK_RETURN);
              })
        .When("the error shows", [] { return !ErrorText(Box(kInputTitle)).empty(); },
              [&] {
                  const HWND box = Box(kInputTitle);
                  error = ErrorText(box);
                  redShown = RedPixels(box);
                  uitest::SaveScreenshot(box, ShotName(L"inputbox").c_str());
                  // Replaces the whole refused text, as the final "x/" shows. The slash stays in
                  // it so that OK has something to refuse again.
                  uitest::TypeText(InputEdit(box), L"x/");
              })
        .When("typing cleared it", [] { return ErrorText(Box(kInputTitle)).empty(); },
              [&] {
                  // Typing must clear both the label's text and its pixels, which are checked
                  // separately in case the text goes but the old picture stays.
                  const HWND box = Box(kInputTitle);
                  cleared = ErrorText(box);
                  redCleared = RedPixels(box);
                  uitest::PostKey(GetFocus(), VK_TAB);
              })
        .When("Cancel has the focus", [] { return GetDlgCtrlID(GetFocus()) == IDCANCEL; },
              [] { uitest::PostKey(GetFocus(), VK_TAB); })
        .When("OK has the focus", [] { return GetDlgCtrlID(GetFocus()) == IDOK; },
              [] { uitest::PostKey(GetFocus(), VK_SPACE); })
        .When("Space on OK refused it too", [] { return !ErrorText(Box(kInputTitle)).empty(); },
              [&] {
                  again = ErrorText(Box(kInputTitle));
                  uitest::PostKey(GetFocus(), VK_ESCAPE);
              });
    EXPECT_EQ(Run(dlg, script), IDCANCEL);
    // The message is followed by the complete filter, so the user sees which characters are not
    // allowed.
    const std::wstring expected = std::wstring(language.GetString(382)) + L"\\:/*?\"<>|";
    EXPECT_EQ(error, expected);
    EXPECT_EQ(again, expected);
    // A modest lower limit, since the number of red pixels depends on the font and its smoothing.
    EXPECT_GT(redShown, 20);
    EXPECT_EQ(redCleared, 0);
    // The box ended with Esc after a refusal, and still the object holds the last typed text.
    EXPECT_STREQ(dlg.GetText(), L"x/");
    EXPECT_EQ(placed, CRect(200, 150, 200 + 315, 150 + 150));   // at the cursor
}

TEST_F(InputRun, BlankTextByTheEmptyRuleAndPlacementNearTheBottom)
{
    // Read from the system, so the test fits any screen height.
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    for (BOOL allowEmpty : {FALSE, TRUE}) {
        SCOPED_TRACE(allowEmpty ? "allowed" : "refused");
        // The cursor is 200 pixels above the bottom edge. The box would just fit below it, with
        // its 150 pixels, but is expected to move up already.
        SetCursorPos(300, screenHeight - 200);
        CUIInputDlg dlg;
        dlg.SetText(L"   ");
        dlg.SetAllowEmpty(allowEmpty);
        CPoint placed;
        std::wstring error;
        uitest::ModalScript script;
        script.When("the box is up", &Up, [&] {
            const HWND box = Box(kInputTitle);
            placed = WindowRect(box).TopLeft();
            uitest::PostKey(InputEdit(box), VK_RETURN);
        });
        // The second step is added just for the refusing case. When blanks are allowed, the box
        // closes on Enter and such a step would stay open in the script.
        if (!allowEmpty)
            script.When("the error shows", [] { return !ErrorText(Box(kInputTitle)).empty(); }, [&] {
                error = ErrorText(Box(kInputTitle));
                uitest::PostKey(InputEdit(Box(kInputTitle)), VK_ESCAPE);
            });
        EXPECT_EQ(Run(dlg, script), allowEmpty ? IDOK : IDCANCEL);
        EXPECT_EQ(error, allowEmpty ? L"" : language.GetString(342));
        // The blanks are neither trimmed nor dropped, in the refused case and in the accepted one.
        EXPECT_STREQ(dlg.GetText(), L"   ");
        // The top edge is 130 above the cursor while the left edge stays at it. On a screen 1080
        // high the cursor is at 880 and the box starts at 750.
        EXPECT_EQ(placed, CPoint(300, screenHeight - 200 - 130));   // moved up near the bottom
    }
}

// ---------------------------------------------------------------------------------------------
// Folder browse

TEST(FolderRules, PathGoesIntoTheBufferOnlyWhenItFits)
{
    // The size is passed in bytes: 520 bytes hold 260 characters, so 259 plus the terminating zero
    // are the longest path that fits.
    const std::wstring fits(259, L'p'), tooLong(260, L'p'), callersWorst(300, L'p');
    // Results: 0 when stored, 1 when there is no path, 3 when the buffer is too small, and -1 when
    // there is no buffer.
    const struct {
        const char* name;
        const wchar_t* path;
        UINT bytes;
        int result;
    } cases[] = {
        {"fits exactly", fits.c_str(), 520, 0},
        {"one character too many", tooLong.c_str(), 520, 3},
        {"300 characters", callersWorst.c_str(), 520, 3},
        {"no path", nullptr, 520, 1},
        {"an empty path", L"", 520, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The real buffer has 400 characters, more than the 260 the function is told about, so a
        // write past the stated end lands among the marks and not in foreign memory.
        std::vector<wchar_t> buffer(400, L'#');
        EXPECT_EQ(StoreFolderPath(c.path, buffer.data(), c.bytes), c.result);
        // On success this takes the path with its terminating zero, otherwise the first three
        // marks, which must be unchanged.
        const std::wstring held(buffer.data(), c.result == 0 ? wcslen(c.path) + 1 : 3);
        EXPECT_EQ(held, c.result == 0 ? std::wstring(c.path, wcslen(c.path) + 1) : L"###");
        EXPECT_EQ(buffer[c.result == 0 ? wcslen(c.path) + 1 : 3], L'#');   // nothing written past it
    }
    EXPECT_EQ(StoreFolderPath(L"C:\\", nullptr, 520), -1);
}

// The shell's item of a folder as the browser makes it while the user opens folder after folder:
// each level is the child that the folder above lists under that name.
PIDLIST_ABSOLUTE ItemOpenedDownTo(const std::wstring& top, const std::wstring& folder)
{
    // The caller owns the returned item and frees it with ILFree. The result is null when a level
    // cannot be opened or does not list the wanted name.
    PIDLIST_ABSOLUTE item = ILCreateFromPathW(top.c_str());
    // The index at marks the backslash after the part already opened. For top "C:\T" and folder
    // "C:\T\a\b" it starts at 4; the first round takes the name "a" and moves to 6, the second
    // takes "b" and moves to 8, the end.
    for (size_t at = top.size(); item && at < folder.size();) {
        // After the last backslash find gives npos, and the smaller of the two values is then the
        // length of the path.
        const size_t next = std::min(folder.find(L'\\', at + 1), folder.size());
        const std::wstring name = folder.substr(at + 1, next - at - 1);
        IShellFolder* parent = nullptr;
        IEnumIDList* children = nullptr;
        PIDLIST_ABSOLUTE child = nullptr;
        // When binding or listing fails, child stays null and the loop ends after the clean-up.
        // EnumObjects is compared with S_OK because S_FALSE also counts as success but comes
        // without a list.
        if (SUCCEEDED(SHBindToObject(nullptr, item, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&parent))) &&
            parent->EnumObjects(nullptr, SHCONTF_FOLDERS, &children) == S_OK) {
            PITEMID_CHILD id = nullptr;
            // Stops at the first child with the wanted name. ILCombine makes a new item, so the
            // child's own id can be freed in each round, found or not.
            while (!child && children->Next(1, &id, nullptr) == S_OK) {
                STRRET ret = {};
                wchar_t* listed = nullptr;
                if (SUCCEEDED(parent->GetDisplayNameOf(id, SHGDN_INFOLDER | SHGDN_FORPARSING, &ret)) &&
                    SUCCEEDED(StrRetToStrW(&ret, id, &listed)) && name == listed)
                    child = ILCombine(item, id);
                // Does nothing when listed is still null, as it is after a failed name query.
                CoTaskMemFree(listed);
                ILFree(id);
            }
            children->Release();
        }
        if (parent)
            parent->Release();
        // The combined child does not share memory with the item above, which can therefore go
        // before the next level is opened.
        ILFree(item);
        item = child;
        at = next;
    }
    return item;
}

// The step after the browser: the chosen folder's path goes to the caller whole when it fits the
// 260 characters the callers pass, and a folder deeper than the system's old limit is "buffer too
// small" (3), never a path cut at that limit taken for the folder (the shell here answers TRUE
// with one). With a buffer big enough for the whole path, it is stored whole or not at all.
TEST(FolderRules, ChosenFolderOfAnyDepth)
{
    ScratchFolder scratch;
    std::wstring root = scratch.Path(L"");
    // Drops the trailing backslash, because the names below are joined with one of their own.
    root.pop_back();
    const std::wstring outer = root + L"\\" + std::wstring(100, L'd');
    // Fills up to a path of exactly 200 characters whatever the length of the scratch root. The
    // root must have at most 97 characters, or the subtraction leaves no room for a name.
    const std::wstring parent = outer + L"\\" + std::wstring(200 - outer.size() - 1, L'e');
    // 200 characters, a backslash and 58 more make 259, the longest path that fits into MAX_PATH
    // with its zero.
    const std::wstring fits = parent + L"\\" + std::wstring(MAX_PATH - 1 - parent.size() - 1, L'f');
    // 200 + 1 + 100 = 301 characters, beyond MAX_PATH, though each single name is short enough.
    const std::wstring deep = parent + L"\\" + std::wstring(100, L'g');
    const std::wstring made[] = {outer, parent, fits, deep};
    // The prefix lifts the MAX_PATH limit for creating the folders. Outer folders come first in
    // the list, since CreateDirectoryW makes one level at a time.
    for (const std::wstring& folder : made)
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + folder).c_str(), NULL)) << GetLastError();
    ASSERT_EQ(fits.size(), size_t(MAX_PATH - 1));
    ASSERT_GT(deep.size(), size_t(MAX_PATH));
    // Both sizes are in bytes: 520 for the callers' 260 characters, and 604 for the 301 characters
    // of the deep path with its zero.
    const UINT kCallers = MAX_PATH * sizeof(wchar_t);
    const UINT kWhole = UINT(deep.size() + 1) * sizeof(wchar_t);
    const struct {
        const char* name;
        std::wstring folder;
        UINT bytes;
        std::vector<int> results;   // what may come back (the first where the system gives the whole path)
    } cases[] = {
        {"a short folder", parent, kCallers, {0}},
        {"a folder path of 259 characters", fits, kCallers, {0}},
        {"a folder path longer than MAX_PATH", deep, kCallers, {3}},
        {"the same in a buffer for its whole path", deep, kWhole, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The walk starts at the scratch root, which is short, and reaches the deep folder by
        // names alone, so no long path has to be parsed.
        PIDLIST_ABSOLUTE item = ItemOpenedDownTo(root, c.folder);
        ASSERT_NE(item, nullptr);
        // Exactly as large as the size passed on, and full of marks, so that an untouched buffer
        // can be recognised by its count of marks.
        std::vector<wchar_t> buffer(c.bytes / sizeof(wchar_t), L'#');
        const int result = StoreFolderOfItem(item, buffer.data(), c.bytes);
        EXPECT_TRUE(std::find(c.results.begin(), c.results.end(), result) != c.results.end()) << "result " << result;
        if (result == 0)
            EXPECT_EQ(std::wstring(buffer.data()), c.folder);
        else
            EXPECT_EQ(std::count(buffer.begin(), buffer.end(), L'#'), std::ptrdiff_t(buffer.size())) << "buffer unchanged";
        ILFree(item);
    }
    wchar_t buffer[MAX_PATH] = L"unchanged";
    // No item is treated like no path: result 1, with the buffer left alone.
    EXPECT_EQ(StoreFolderOfItem(nullptr, buffer, sizeof(buffer)), 1);
    EXPECT_STREQ(buffer, L"unchanged");
    PIDLIST_ABSOLUTE item = ILCreateFromPathW(parent.c_str());
    EXPECT_EQ(StoreFolderOfItem(item, nullptr, kCallers), -1);
    ILFree(item);
    // Innermost folders first, because RemoveDirectoryW takes only empty ones; the prefix is
    // needed again for the deep path.
    for (const std::wstring& folder : {deep, fits, parent, outer})
        RemoveDirectoryW((L"\\\\?\\" + folder).c_str());
}

// No script is running at the first call, so a dialog opened there would wait for an answer that
// never comes.
TEST_F(BoxRun, FolderBrowserCancelledOrWithoutABuffer)
{
    EXPECT_EQ(GetFolderFromDlg(owner.Hwnd(), nullptr, 520), -1);   // asks nothing

    const auto browser = [this] {
        // The class #32770 is shared by ordinary Windows dialogs, so the browser is recognised by
        // a child window that shows text 266 of the language.
        const HWND dialog = uitest::FindTopLevel(L"#32770", nullptr);
        return dialog && uitest::FindDescendant(dialog, nullptr, language.GetString(266)) ? dialog : HWND(NULL);
    };
    uitest::ModalScript script;
    script.When("the folder browser is up", [&] { return browser() != NULL; },
                [&] { uitest::PostButtonClick(browser(), IDCANCEL); });
    script.Start();
    wchar_t buffer[260] = L"unchanged";
    // Cancelling has a result of its own, 2, apart from "no path" and "too small", and must not
    // write to the buffer.
    EXPECT_EQ(GetFolderFromDlg(owner.Hwnd(), buffer, sizeof(buffer)), 2);
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_STREQ(buffer, L"unchanged");
}

} // namespace

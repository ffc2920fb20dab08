// The UI manager on a hidden window: mouse dispatch, tool tips, sizes, lifetimes of the hot,
// captured and focused controls; the window map; the standard builder and notify sink.
#include <Lumarel.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "FixedLanguage.h"
#include "LiveControls.h"
#include "MfcPrinters.h"
#include "RecordingNotify.h"
#include "TestFiles.h"
#include "TestHostWindow.h"

namespace {

// Built before main runs; the StandardWindow tests load their images from this library.
const std::wstring kDefaultSkin = ProgramFolder() + L"\\SkinResDefault.skn";

void PrintTo(const EventEntry& e, std::ostream* os)
{
    *os << e.name << ":" << e.type;
}

// A builder of a root with two buttons A (10,10,110,50) and B (200,10,300,50), logging their events.
class TwoButtonBuilder : public IUIBuilder
{
public:
    // The log is borrowed and handed on to the controls, so it must outlive both the builder and
    // the tree.
    explicit TwoButtonBuilder(std::vector<EventEntry>* log) : m_log(log) {}
    // Runs once for each build of the tree and overwrites root, a and b, so after a rebuild they
    // point to the new controls. The builder deletes nothing: once handed over, the tree is
    // released by the manager.
    void InitUI(CUIManager* manager) override
    {
        root = new LiveRoot("root", m_log);
        root->SetRect(CRect(0, 0, 500, 400));
        a = Add("A", CRect(10, 10, 110, 50));
        b = Add("B", CRect(200, 10, 300, 50));
        // The client area is 100 pixels wider and higher than the root, so a point such as (550,
        // 450) is in the window but on no control.
        manager->SetClientRect(CRect(0, 0, 600, 500));
        root->SetRect(CRect(0, 0, 500, 400));   // a smaller root: the window has room with no control
        manager->SetRootDlg(root);
        ++builds;
    }

    // These do not own the controls. After a Remove or RemoveAll they dangle until the next build,
    // and may then be compared but not followed.
    LiveRoot* root = nullptr;
    LiveButton* a = nullptr;
    LiveButton* b = nullptr;
    int builds = 0;

private:
    // The root takes over the new button, and removing it from the root deletes it.
    LiveButton* Add(const char* name, const CRect& rc)
    {
        LiveButton* button = new LiveButton(name, m_log);
        button->SetRect(rc);
        root->Add(button);
        return button;
    }
    std::vector<EventEntry>* m_log;
};

class Manager : public ::testing::Test
{
protected:
    // The sink and the builder are set before Init because Init builds the tree. On an unbound
    // manager SetUIBuilder just keeps the pointer; once bound, it builds at once.
    void SetUp() override
    {
        resources = CResourceManager::CreateInstance();
        resources->SetLanguageSupporter(&language);
        // The counter is shared by all tests in the process, so it starts from zero here and
        // TearDown judges this test alone.
        LiveRegistry::Violations() = 0;
        manager.SetNotify(&sink);
        manager.SetUIBuilder(&builder);
        manager.Init(host.Hwnd());
        // Taken after Init, as the buttons do not exist earlier. They are plain points, (60, 30)
        // and (250, 30), and stay usable after the buttons are deleted.
        inA = builder.a->GetRect().CenterPoint();
        inB = builder.b->GetRect().CenterPoint();
    }
    void TearDown() override
    {
        EXPECT_EQ(LiveRegistry::Violations(), 0) << "events reached deleted controls";
        CResourceManager::DeleteInstance();
    }

    // Asks the real window, whereas IsToolTipShown reports what the manager remembers; the two can
    // differ, as a test below shows.
    bool TipVisible() const
    {
        HWND tip = manager.GetToolTip() ? manager.GetToolTip()->GetHwnd() : NULL;
        return tip && IsWindowVisible(tip);
    }

    FixedLanguage language;
    CResourceManager* resources = nullptr;
    TestHostWindow host;
    std::vector<EventEntry> log;
    TwoButtonBuilder builder{&log};
    RecordingNotify sink;
    // Declared after the host, log, builder and sink, so it is destroyed before them and does not
    // outlive what it points to.
    CUIManager manager;
    CPoint inA, inB;
};

TEST_F(Manager, MovingFromOneControlToAnother)
{
    manager.OnMouseMove(0, inA);
    // Entering a control logs 2 and then 0 for the move itself; the control left behind logs 1.
    EXPECT_EQ(log, (std::vector<EventEntry>{{"A", 2}, {"A", 0}}));
    log.clear();
    manager.OnMouseMove(0, inB);
    // The old control is told before the new one and gets no move of its own.
    EXPECT_EQ(log, (std::vector<EventEntry>{{"A", 1}, {"B", 2}, {"B", 0}}));
    EXPECT_EQ(manager.GetHotControl(), builder.b);
}

TEST_F(Manager, LeavingTheWindowRightAfterAHoverEndsTheHotControlAndHidesTheTip)
{
    builder.a->SetToolTip(L"tip of A");
    manager.OnMouseMove(0, inA);
    manager.OnMouseHover(0, inA);
    EXPECT_TRUE(manager.IsToolTipShown());
    EXPECT_TRUE(TipVisible());
    log.clear();
    // The leave has to end the hot state by itself, as no later move will come to do it.
    manager.OnMouseLeave();   // no move between the hover and the leave
    EXPECT_EQ(log, (std::vector<EventEntry>{{"A", 1}}));
    EXPECT_EQ(manager.GetHotControl(), nullptr);
    EXPECT_FALSE(manager.IsToolTipShown());
    EXPECT_FALSE(TipVisible());
    EXPECT_FALSE(builder.a->GetMouseStateBits() & UISTATE_HOVER);
}

TEST_F(Manager, ToolTipOnlyForATextAndNotAgainUntilLeaveOrRelease)
{
    manager.OnMouseMove(0, inB);
    manager.OnMouseHover(0, inB);   // B has no tip text
    EXPECT_EQ(log.back(), (EventEntry{"B", 3}));
    EXPECT_FALSE(manager.IsToolTipShown());

    builder.a->SetToolTip(L"first");
    manager.OnMouseMove(0, inA);
    manager.OnMouseHover(0, inA);
    ASSERT_TRUE(TipVisible());
    // Hides the tip without telling the manager, which goes on counting it as shown.
    SendMessageW(manager.GetToolTip()->GetHwnd(), TTM_TRACKACTIVATE, FALSE, 0);   // gone by itself
    builder.a->SetToolTip(L"second");
    // One pixel on is still inside A, so no leave resets the tip.
    manager.OnMouseMove(0, inA + CPoint(1, 0));
    manager.OnMouseHover(0, inA + CPoint(1, 0));
    // The control gets its hover event even when no tip is put up for it.
    EXPECT_EQ(log.back(), (EventEntry{"A", 3}));
    EXPECT_FALSE(TipVisible());   // still counted as shown

    // The tip keeps its own copy of the text it shows.
    wchar_t text[64] = L"";
    TTTOOLINFOW info = {};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.hwnd = host.Hwnd();
    info.uId = reinterpret_cast<UINT_PTR>(host.Hwnd());
    info.lpszText = text;
    SendMessageW(manager.GetToolTip()->GetHwnd(), TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&info));
    // The second hover did not show the tip again, so the new text of A was not passed to it.
    EXPECT_STREQ(text, L"first");

    manager.OnLButtonDown(MK_LBUTTON, inA);
    manager.OnLButtonUp(0, inA);   // a release ends the shown tip
    manager.OnMouseHover(0, inA);
    // The press and release cleared the shown state, so a hover on the same control puts the tip
    // up again, with no leave in between.
    EXPECT_TRUE(TipVisible());
}

TEST_F(Manager, PressAndReleaseGoToTheCapturedControl)
{
    manager.OnMouseMove(0, inA);
    manager.OnLButtonDown(MK_LBUTTON, inA);
    EXPECT_EQ(manager.GetCapturedControl(), builder.a);
    // The manager takes the system's mouse capture as well, so the window keeps getting the mouse
    // outside its area.
    EXPECT_EQ(GetCapture(), host.Hwnd());
    manager.OnMouseMove(MK_LBUTTON, inB);
    log.clear();
    manager.OnLButtonUp(0, inB);
    // The release happens over B, yet goes to A, which holds the capture.
    EXPECT_EQ(log.front(), (EventEntry{"A", 5}));
    for (const EventEntry& e : log)
        EXPECT_NE(e, (EventEntry{"B", 5}));
    EXPECT_EQ(sink.Count(UIEVENT_CLICK), 0);   // released outside A
    EXPECT_EQ(manager.GetCapturedControl(), nullptr);
    // Both captures have to end on release; a leftover system capture would keep other windows
    // from getting the mouse.
    EXPECT_NE(GetCapture(), host.Hwnd());

    log.clear();
    manager.OnLButtonDown(MK_LBUTTON, CPoint(550, 450));   // beyond the root: no control at all
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(manager.GetCapturedControl(), nullptr);
    EXPECT_NE(GetCapture(), host.Hwnd());
    manager.OnLButtonUp(0, CPoint(550, 450));
    EXPECT_TRUE(log.empty());
}

TEST_F(Manager, DoubleClickAndSize)
{
    manager.OnLButtonDblClk(MK_LBUTTON, inB);
    EXPECT_EQ(log.back(), (EventEntry{"B", UIEVENT_DBLCLICK}));
    log.clear();
    manager.OnSize(SIZE_RESTORED, 640, 480);
    EXPECT_EQ(manager.GetClientRect(), CRect(0, 0, 640, 480));
    // The root alone logs the size event; A and B log nothing.
    EXPECT_EQ(log, (std::vector<EventEntry>{{"root", UIEVENT_SIZE}}));
    EXPECT_EQ(builder.root->GetRect(), CRect(0, 0, 640, 480));
    CRect rc;
    GetClientRect(host.Hwnd(), &rc);
    // The window's real client area must agree with the rectangle the manager keeps.
    EXPECT_EQ(rc, CRect(0, 0, 640, 480));
}

// Each step deletes a control the manager still refers to as hot, captured or focused, then sends
// the input that would use it. An event reaching a deleted control raises the violation count that
// TearDown checks.
TEST_F(Manager, DeletedControlsAreNeverUsedAgain)
{
    // The hot control removed, then a move.
    manager.OnMouseMove(0, inA);
    builder.root->Remove(builder.a);
    EXPECT_EQ(manager.GetHotControl(), nullptr);
    // This move would send a leave to A if the manager still held it as hot.
    manager.OnMouseMove(0, inB);
    // The captured control removed before the release.
    manager.OnLButtonDown(MK_LBUTTON, inB);
    builder.root->Remove(builder.b);
    manager.OnLButtonUp(0, inB);
    EXPECT_EQ(manager.GetCapturedControl(), nullptr);

    // The focused control deleted, then the focus moves on.
    manager.Init(host.Hwnd());   // a second Init: a fresh tree
    EXPECT_EQ(builder.builds, 2);
    builder.a->SetFocus();
    EXPECT_EQ(manager.GetFocus(), builder.a);
    manager.OnMouseMove(0, inA);
    // A is both hot and focused here, so one call has to clear both references.
    builder.root->RemoveAll();
    EXPECT_EQ(manager.GetFocus(), nullptr);
    // Moving the focus normally notifies the control that had it, and that control is deleted.
    manager.SetFocus(nullptr);
    manager.OnMouseLeave();

    // A second Init while a control is hot, captured and focused.
    manager.Init(host.Hwnd());
    builder.b->SetFocus();
    manager.OnMouseMove(0, inB);
    manager.OnLButtonDown(MK_LBUTTON, inB);
    // Init replaces the whole tree while B is hot, captured and focused; the release, move and
    // focus change that follow must start from nothing.
    manager.Init(host.Hwnd());
    manager.OnLButtonUp(0, inB);
    manager.OnMouseMove(0, inA);
    manager.SetFocus(builder.a);
    // The sink has been in place since SetUp, so this covers each focus change so far in the test.
    EXPECT_EQ(sink.Count(UIEVENT_KILLFOCUS), 0);   // no deleted control was told it lost the focus
    builder.b->SetFocus();
    EXPECT_EQ(sink.Count(UIEVENT_KILLFOCUS), 1);   // a live one is
    // A received the focus after the last Init and is still alive, so it is the one to be told
    // when B takes over.
    EXPECT_EQ(sink.Last(UIEVENT_KILLFOCUS)->sender, builder.a);
}

// A sink that rebuilds the tree from inside a click.
class RebuildingSink : public RecordingNotify
{
public:
    // The event is recorded first because SetUIBuilder deletes the tree, the sender included;
    // after that call the event's sender must not be touched. With next null it merely records.
    int Notify(tagUIEvent& event) override
    {
        RecordingNotify::Notify(event);
        if (event.Type == UIEVENT_CLICK && next)
            manager->SetUIBuilder(next);
        return 0;
    }
    CUIManager* manager = nullptr;
    IUIBuilder* next = nullptr;
};

TEST_F(Manager, BuilderExchangeAndARebuildInsideAClick)
{
    manager.SetUIBuilder(nullptr);   // changes nothing
    EXPECT_EQ(manager.GetUIBuilder(), &builder);
    EXPECT_EQ(builder.builds, 1);

    // A log of its own keeps the events of the new tree apart from those of the old one.
    std::vector<EventEntry> otherLog;
    TwoButtonBuilder other(&otherLog);
    RebuildingSink rebuilding;
    rebuilding.manager = &manager;
    rebuilding.next = &other;
    manager.SetNotify(&rebuilding);
    manager.OnMouseMove(0, inA);
    manager.OnLButtonDown(MK_LBUTTON, inA);
    manager.OnLButtonUp(0, inA);   // A's click deletes A
    EXPECT_EQ(rebuilding.Count(UIEVENT_CLICK), 1);
    EXPECT_EQ(manager.GetUIBuilder(), &other);
    EXPECT_EQ(other.builds, 1);
    EXPECT_EQ(manager.GetRootDlg(), other.root);
    EXPECT_EQ(manager.FindControlById(-1), nullptr);
    // The new tree has the same layout, so the old point hits the new B and shows that input
    // reaches the rebuilt controls.
    manager.OnMouseMove(0, inB);
    EXPECT_EQ(otherLog.back(), (EventEntry{"B", 0}));
}

// Sets a client rectangle but hands over no root, so the manager is bound to a window and has no
// tree.
class NoRootBuilder : public IUIBuilder
{
public:
    void InitUI(CUIManager* manager) override { manager->SetClientRect(CRect(0, 0, 300, 200)); }
};

TEST(ManagerWithoutTree, NoBuilderOrNoRootCrashesNothing)
{
    CResourceManager::CreateInstance();
    TestHostWindow host;
    NoRootBuilder builder;
    // The casts give both entries one type, which the braced list needs. The first pass has no
    // builder at all, the second a builder without a root.
    for (IUIBuilder* b : {static_cast<IUIBuilder*>(nullptr), static_cast<IUIBuilder*>(&builder)}) {
        // Local to the loop, so each manager is gone before the resource manager is deleted.
        CUIManager manager;
        manager.SetUIBuilder(b);
        manager.Init(host.Hwnd());
        manager.OnMouseMove(0, CPoint(10, 10));
        manager.OnMouseHover(0, CPoint(10, 10));
        manager.OnLButtonDown(MK_LBUTTON, CPoint(10, 10));
        manager.OnLButtonUp(0, CPoint(10, 10));
        manager.OnLButtonDblClk(0, CPoint(10, 10));
        manager.OnSize(0, 320, 240);
        manager.SetFocus(nullptr);
        EXPECT_EQ(manager.GetRootDlg(), nullptr);
        EXPECT_EQ(manager.FindControlById(1), nullptr);
    }
    CResourceManager::DeleteInstance();
}

// InvalidateRect with a null window handle makes Windows repaint every window, so an unbound
// manager must not pass its null handle on.
TEST(ManagerWithoutTree, InvalidateWithoutAWindowTouchesNoOtherWindow)
{
    TestHostWindow other(200, 100);
    ShowWindow(other.Hwnd(), SW_SHOWNOACTIVATE);
    UpdateWindow(other.Hwnd());
    // Empties the update region left from showing the window, so anything found below comes from
    // Invalidate.
    ValidateRect(other.Hwnd(), NULL);
    CUIManager manager;   // never bound
    manager.Invalidate();
    RECT update = {};
    EXPECT_FALSE(GetUpdateRect(other.Hwnd(), &update, FALSE));
    EXPECT_FALSE(manager.IsNeedRepaint());
}

// ---------------------------------------------------------------------------------------------
// The window map

TEST(WindowMap, OrderedByHandleWithACursorThatChangesEnd)
{
    CWindowMap map;
    // Made-up pointers and handles: the map stores and compares them but never follows them, so no
    // real windows are needed.
    CUIManager* m[4] = {reinterpret_cast<CUIManager*>(0x10), reinterpret_cast<CUIManager*>(0x20),
                        reinterpret_cast<CUIManager*>(0x30), reinterpret_cast<CUIManager*>(0x40)};
    // Deliberately out of order: added as 0x300, 0x100, 0x200, they must come back as 0x100,
    // 0x200, 0x300, that is m[1], m[2], m[0].
    HWND h[4] = {reinterpret_cast<HWND>(0x300), reinterpret_cast<HWND>(0x100), reinterpret_cast<HWND>(0x200),
                 reinterpret_cast<HWND>(0x400)};
    EXPECT_EQ(map.First(), nullptr);
    map.Add(h[0], m[0]);
    map.Add(h[1], m[1]);
    map.Add(h[2], m[2]);
    std::vector<CUIManager*> order;
    for (CUIManager* p = map.First(); p; p = map.Next())
        order.push_back(p);
    EXPECT_EQ(order, (std::vector<CUIManager*>{m[1], m[2], m[0]}));
    // Calling Next after the end keeps answering null and does not start over.
    EXPECT_EQ(map.Next(), nullptr);

    EXPECT_EQ(map.Get(h[2]), m[2]);
    EXPECT_THROW(map.Get(h[3]), std::out_of_range);

    EXPECT_EQ(map.First(), m[1]);
    // The cursor stands on 0x100. Only the value there changes, so Next goes on to 0x200.
    map.Set(h[1], m[3]);   // replaces, cursor kept
    EXPECT_EQ(map.Next(), m[2]);
    map.Remove(h[2]);      // ends the walk
    EXPECT_EQ(map.Next(), nullptr);
    EXPECT_EQ(map.First(), m[3]);
    // The walk had just restarted and two more entries follow, but adding puts the cursor at the
    // end; a caller must begin again with First.
    map.Add(h[3], m[3]);   // ends the walk
    EXPECT_EQ(map.Next(), nullptr);

    CWindowMap copy(map);
    // Three are left: 0x100, 0x300 and 0x400. Emptying the original below does not touch the copy.
    EXPECT_EQ(copy.GetCount(), 3);
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(copy.Get(h[3]), m[3]);
}

// ---------------------------------------------------------------------------------------------
// The standard builder and notify sink

class StandardWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resources = CResourceManager::CreateInstance();
        resources->SetLanguageSupporter(&language);
        // Without the skin library the builder's buttons would have no images, so a failed load
        // stops the test here.
        ASSERT_TRUE(resources->SetResourceDLLFileName(kDefaultSkin.c_str()));
    }
    void TearDown() override { CResourceManager::DeleteInstance(); }

    FixedLanguage language;
    CResourceManager* resources = nullptr;
    TestHostWindow host;
};

TEST_F(StandardWindow, CaptionButtonsFromTheSwitches)
{
    // The switches are in constructor order. The first three are resize, maximise and minimise;
    // the others add buttons 20001, 20002 and 10007. Resize adds no button. The right column is
    // each button's distance from the right edge: 10007 is 39 wide and the others 28, packed
    // without gaps, giving 0, 39, 67, 95, 123.
    const struct { const char* what; int sw[6]; std::vector<int> ids; std::vector<int> right; } cases[] = {
        {"default", {0, 0, 0, 0, 0, 1}, {10007}, {0}},
        {"all", {1, 1, 1, 1, 1, 1}, {10007, 10012, 10013, 20001, 20002}, {0, 39, 67, 95, 123}},
        {"no close, skin only", {0, 0, 0, 1, 0, 0}, {20001}, {0}},
        {"maximise and option", {1, 1, 0, 0, 1, 1}, {10007, 10012, 20002}, {0, 39, 67}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CUICommonBuilder builder(c.sw[0], c.sw[1], c.sw[2], c.sw[3], c.sw[4], c.sw[5]);
        // Checks that the default constructor equals the switches 0, 0, 0, 0, 0, 1 of this row.
        if (std::string(c.what) == "default")
            builder = CUICommonBuilder();
        // Declared after the builder, so it is destroyed first and the builder outlives it.
        CUIManager manager;
        manager.SetUIBuilder(&builder);
        manager.Init(host.Hwnd());
        EXPECT_EQ(manager.GetClientRect(), CRect(0, 0, 1000, 700));
        EXPECT_EQ(manager.IsEnableResize(), c.sw[0]);
        EXPECT_EQ(manager.IsEnableMaximize(), c.sw[1]);
        EXPECT_EQ(manager.IsEnableMinimize(), c.sw[2]);
        EXPECT_EQ(builder.GetRootDlg()->GetCaptionRect(), CRect(0, 0, 1000, 70));
        EXPECT_EQ(builder.GetCaptionPanel()->GetRect(), CRect(0, 0, 1000, 70));
        EXPECT_EQ(builder.GetCaptionPanel()->GetCount(), int(c.ids.size()));
        // Goes through every known id, not just the expected ones, so a button that should be
        // absent is noticed too.
        for (int id : {10007, 10012, 10013, 20001, 20002}) {
            const auto at = std::find(c.ids.begin(), c.ids.end(), id);
            CUIControl* button = manager.FindControlById(id);
            SCOPED_TRACE(id);
            if (at == c.ids.end()) {
                EXPECT_EQ(button, nullptr);
                continue;
            }
            ASSERT_NE(button, nullptr);
            const int right = c.right[at - c.ids.begin()], width = id == 10007 ? 39 : 28;
            // For 20002 in the last row: right is 67 and width 28, so the button spans 905 to 933.
            EXPECT_EQ(button->GetRect(), CRect(1000 - right - width, 0, 1000 - right, 20));
        }
    }
}

TEST_F(StandardWindow, MaximiseButtonLooksAndTipsPerState)
{
    CUICommonBuilder builder(1, 1, 1, 1, 1, 1);
    CUIManager manager;
    manager.SetUIBuilder(&builder);
    manager.Init(host.Hwnd());
    CUIButton* max = static_cast<CUIButton*>(manager.FindControlById(10012));
    ASSERT_NE(max, nullptr);
    EXPECT_EQ(max->GetButtonStateCount(), 2);
    EXPECT_EQ(max->GetToolTip(), CString(language.GetString(91)));
    // The look for state 1 under the mouse starts at 112 = 4 * 28, so four button widths come
    // before it in the image.
    EXPECT_EQ(max->m_buttonStates[1].hover.GetBkImageRect(), CRect(112, 0, 140, 20));
    EXPECT_NE(max->GetAttribute().GetBkImage(), nullptr);   // "maxrestore.png" of the skin library
    // The tip belongs to the state, so switching changes the text from string 91 to 92 without a
    // further call.
    max->SwitchButtonState(1);
    EXPECT_EQ(max->GetToolTip(), CString(language.GetString(92)));
    CUIControl* close = manager.FindControlById(10007);
    EXPECT_EQ(close->GetToolTip(), CString(language.GetString(90)));
    const struct { int id, text; } tips[] = {{10013, 93}, {20001, 94}, {20002, 95}};
    for (const auto& t : tips)
        EXPECT_EQ(manager.FindControlById(t.id)->GetToolTip(), CString(language.GetString(t.text))) << t.id;
}

// Records which callback ran; the results are the defaults'.
class CallbackLog : public CUICommonNotify
{
public:
    int PreTranslateMessageUI(MSG* m) override { ran = "PreTranslateMessageUI"; return CUICommonNotify::PreTranslateMessageUI(m); }
    int OnInitDialogUI() override { ran = "OnInitDialogUI"; return CUICommonNotify::OnInitDialogUI(); }
    int OnCommandUI(CUIControl* s, UINT t, UINT_PTR w, LONG_PTR l) override
    {
        ran = "OnCommandUI";
        commandType = t;
        return CUICommonNotify::OnCommandUI(s, t, w, l);
    }
    void OnActivateUI(UINT, CWnd*, BOOL) override { ran = "OnActivateUI"; }
    void PostNcDestroyUI(void*) override { ran = "PostNcDestroyUI"; }
    void OnDestroyUI() override { ran = "OnDestroyUI"; }
    void OnCtlColorUI(HDC, HWND, UINT, HBRUSH) override { ran = "OnCtlColorUI"; }
    int OnTimerUI(UINT_PTR id) override { ran = "OnTimerUI"; return CUICommonNotify::OnTimerUI(id); }
    void OnInitControlUI(CUIControl*) override { ran = "OnInitControlUI"; }

    // Stays empty when no callback ran, which is what the table expects for events that are not
    // passed on.
    std::string ran;
    UINT commandType = 0;
};

TEST_F(StandardWindow, NotifyDispatchByEventType)
{
    CUIButton skin;
    skin.SetID(20001);
    // The result depends on the callback: one that returns a value has it passed through, one that
    // returns nothing counts as 1, and an event with no callback gives 0.
    const struct { int type; CUIControl* sender; const char* callback; int result; } cases[] = {
        {UIEVENT_CLICK, &skin, "OnCommandUI", 0},   {UIEVENT_INITCONTROL, &skin, "OnInitControlUI", 1},
        {UIEVENT_TABCHANGED, &skin, "OnCommandUI", 0}, {UIEVENT_COMMAND, nullptr, "OnCommandUI", 0},
        {UIEVENT_PRETRANSLATE, nullptr, "PreTranslateMessageUI", 0}, {UIEVENT_CLOSE, nullptr, "OnCommandUI", 0},
        {UIEVENT_DESTROY, nullptr, "OnDestroyUI", 1}, {UIEVENT_POSTNCDESTROY, nullptr, "PostNcDestroyUI", 1},
        {UIEVENT_ACTIVATE, nullptr, "OnActivateUI", 1}, {UIEVENT_CTLCOLOR, nullptr, "OnCtlColorUI", 1},
        {UIEVENT_TIMER, nullptr, "OnTimerUI", 0},   {UIEVENT_KILLFOCUS, &skin, "", 0},
        {UIEVENT_MOVE, nullptr, "", 0},             {UIEVENT_MOUSEHOVER, nullptr, "", 0},
        {UIEVENT_INITDIALOG, nullptr, "OnInitDialogUI", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CallbackLog notify;
        tagUIEvent event = {};
        event.Type = c.type;
        event.pSender = c.sender;
        EXPECT_EQ(notify.Notify(event), c.result);
        EXPECT_EQ(notify.ran, c.callback);
        if (notify.ran == "OnCommandUI")
            EXPECT_EQ(notify.commandType, UINT(c.type));
    }
}

TEST_F(StandardWindow, CaptionButtonsDoNothingBeforeTheDialogIsInitialised)
{
    CUICommonBuilder builder(1, 1, 1, 0, 0, 1);
    CUIManager manager;
    manager.SetUIBuilder(&builder);
    manager.Init(host.Hwnd());
    // Shown on purpose: on a hidden window the check that it is still visible after OnCloseUI
    // would prove nothing.
    ShowWindow(host.Hwnd(), SW_SHOWNOACTIVATE);
    CallbackLog notify;
    // The sink has no manager yet, so there is no window to act on and the calls must simply
    // return.
    EXPECT_EQ(notify.OnMaximizeUI(), 0);
    notify.OnMinimizeUI();
    EXPECT_EQ(notify.OnCloseUI(), 1);
    EXPECT_FALSE(IsIconic(host.Hwnd()));
    EXPECT_FALSE(IsZoomed(host.Hwnd()));
    EXPECT_TRUE(IsWindowVisible(host.Hwnd()));   // no WM_CLOSE reached it

    tagUIEvent init = {};
    init.Type = UIEVENT_INITDIALOG;
    // The event carries the manager in wParam; from here on the sink acts on that manager's
    // window.
    init.wParam = reinterpret_cast<UINT_PTR>(&manager);
    notify.Notify(init);
    EXPECT_EQ(notify.GetUIManager(), &manager);
    // The result is 1 when the window ends up maximised and 0 when it is restored, so the same
    // call toggles.
    EXPECT_EQ(notify.OnMaximizeUI(), 1);
    EXPECT_TRUE(IsZoomed(host.Hwnd()));
    EXPECT_EQ(notify.OnMaximizeUI(), 0);   // restores
    EXPECT_FALSE(IsZoomed(host.Hwnd()));
    notify.OnMinimizeUI();
    EXPECT_TRUE(IsIconic(host.Hwnd()));
    ShowWindow(host.Hwnd(), SW_HIDE);
}

} // namespace

// The control base and the control family: the tree, hit testing, looks, painting, and the
// mouse rules of buttons, check boxes, tabs, tool bars, progress bars and the root dialog
// control. Controls live in a tree bound to a UI manager on a hidden window.
#include <Lumarel.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "DibCanvas.h"
#include "MfcPrinters.h"
#include "RecordingNotify.h"
#include "TestFiles.h"
#include "TestHostWindow.h"

namespace {

// Loaded by the fixture's SetUp for each test. The two tests that compare against the skin's
// background picture replace it with the default skin below.
const std::wstring kTestSkin = ProgramFolder() + L"\\LumarelTestSkin.dll";
const std::wstring kDefaultSkin = ProgramFolder() + L"\\SkinResDefault.skn";

// Controls that count how many of them are alive, so a test sees deletions.
template <class Base>
class Counted : public Base
{
public:
    // The count is kept per Base and is not reset between tests, so a test that reads it has to
    // destroy every control it made, or the absolute numbers in the next one no longer hold.
    Counted() { ++alive; }
    // The override compiles only because the base destructor is virtual. That is also what lets a
    // container deleting through a base pointer reach this decrement.
    ~Counted() override { --alive; }
    static int alive;
};
template <class Base>
int Counted<Base>::alive = 0;
using CountedControl = Counted<CUIControl>;

// A control whose mouse-state bits and focus a test sets directly.
class ProbeControl : public CUIControl
{
public:
    // Writes the bits and the focus flag without any mouse event, then runs OnMouseStateChanged by
    // hand, because assigning the members alone would leave the old look in force.
    void Force(UINT bits, bool focused)
    {
        m_nMouseState = bits;
        m_bFocused = focused;
        OnMouseStateChanged();
    }
};

// A control that logs the order of its paint steps.
class PaintLog : public CUIContainer
{
public:
    // The log string belongs to the test and is shared by parent and child, so their steps end up
    // in one sequence. It has to outlive the controls.
    explicit PaintLog(std::string* log, const char* name) : m_log(log), m_name(name) {}
    // Each paint step is replaced by a log entry and draws nothing. Every entry ends in a blank,
    // which is why the expected strings end in one too.
    void PaintBkColor(CDC*) override { *m_log += m_name + ".bkcolor "; }
    void PaintBkImage(CDC*) override { *m_log += m_name + ".bkimage "; }
    void PaintForeImage(CDC*) override { *m_log += m_name + ".foreimage "; }
    void PaintText(CDC*) override { *m_log += m_name + ".text "; }
    void PaintBorder(CDC*) override { *m_log += m_name + ".border "; }

private:
    std::string* m_log;
    std::string m_name;
};

// The same log for a control that is not a container, so the two painting sequences can be told
// apart in one string.
class LeafPaintLog : public CUIControl
{
public:
    explicit LeafPaintLog(std::string* log) : m_log(log) {}
    void PaintBkColor(CDC*) override { *m_log += "leaf.bkcolor "; }
    void PaintBkImage(CDC*) override { *m_log += "leaf.bkimage "; }
    void PaintForeImage(CDC*) override { *m_log += "leaf.foreimage "; }
    void PaintText(CDC*) override { *m_log += "leaf.text "; }
    void PaintBorder(CDC*) override { *m_log += "leaf.border "; }

private:
    std::string* m_log;
};

// Turns a COLORREF (0x00BBGGRR) into the canvas's pixel order (0x00RRGGBB). RGB(236, 240, 246) is
// 0x00F6F0EC as a COLORREF and comes out as 0xECF0F6.
DWORD Rgb(COLORREF c)
{
    return DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c);
}

// The resource manager (controls take their font from it) and a window-bound manager whose
// root the test fills.
class Controls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The resource manager has to exist before the first control is created, so it comes
        // before the root, and TearDown deletes it after the root.
        resources = CResourceManager::CreateInstance();
        // A fatal failure here skips the test body, but TearDown still runs. The root is then
        // still null, and deleting null does nothing.
        ASSERT_TRUE(resources->SetResourceDLLFileName(kTestSkin.c_str()));
        manager.SetNotify(&sink);
        manager.Init(host.Hwnd());   // no builder: an empty window
        root = CUIDialog::CreateObj();
        root->SetRect(CRect(0, 0, 1000, 700));
        manager.SetRootDlg(root);
    }
    void TearDown() override
    {
        // The manager lets go of the root before the root is deleted, so it is not left holding a
        // dead pointer. Deleting the root takes along whatever controls the test added to it.
        manager.SetRootDlg(nullptr);
        delete root;
        CResourceManager::DeleteInstance();
    }

    // A control of the class, added to the root at rc (the root's manager reaches it).
    template <class T>
    T* AddToRoot(const CRect& rc)
    {
        // The rectangle is set before Add, so the control already has its place when it joins the
        // tree. The root owns it from then on; the returned pointer is good until the control is
        // removed or TearDown runs.
        T* control = new T;
        control->SetRect(rc);
        root->Add(control);
        return control;
    }

    // One press and release at a client point, through the manager as the window would.
    void Click(CPoint pt)
    {
        // The move comes first because a release counts as a click only while the button has
        // hover. Without it the press and release would notify nobody.
        manager.OnMouseMove(0, pt);
        manager.OnLButtonDown(MK_LBUTTON, pt);
        manager.OnLButtonUp(0, pt);
    }

    CResourceManager* resources = nullptr;
    // Members are destroyed in reverse order, so the manager goes first, then the sink it
    // notifies, then the window it is bound to. Keep this order of declaration.
    TestHostWindow host;
    RecordingNotify sink;
    CUIManager manager;
    CUIDialog* root = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The tree

TEST_F(Controls, ContainerOwnsItsChildren)
{
    CUIContainer box;
    EXPECT_EQ(box.Add(nullptr), -1);
    // Children are allocated with new because the container deletes them. The container itself can
    // live on the stack.
    CountedControl* a = new CountedControl;
    CountedControl* b = new CountedControl;
    CountedControl* c = new CountedControl;
    EXPECT_EQ(box.Add(a), 0);
    EXPECT_EQ(box.Add(b), 1);
    EXPECT_EQ(box.Add(a), 0);   // already a child: same place, not twice
    EXPECT_EQ(box.GetCount(), 2);
    EXPECT_EQ(a->GetParent(), &box);

    // With two children the valid indexes are 0 and 1. The exception is thrown as a pointer, in
    // the MFC manner, so the expected type is a pointer as well.
    EXPECT_THROW(box.RemoveAt(2), CInvalidArgException*);
    EXPECT_EQ(box.GetCount(), 2);

    // Detach gives ownership back to the caller without deleting, so all three controls are still
    // alive. A second Detach finds no such child and returns null.
    EXPECT_EQ(box.Detach(a), a);   // handed back, alive
    EXPECT_EQ(CountedControl::alive, 3);
    EXPECT_EQ(box.Detach(a), nullptr);
    // Unlike Detach, Remove deletes the child: the count falls from 3 to 2, leaving a (detached)
    // and c (not added yet).
    box.Remove(b);
    EXPECT_EQ(CountedControl::alive, 2);
    box.Remove(a);   // not a child any more: nothing happens
    EXPECT_EQ(CountedControl::alive, 2);
    // The detached control is handed over again, so that RemoveAll deletes both a and c and the
    // count ends at 0. Otherwise a would have no owner.
    box.Add(a);
    box.Add(c);
    box.RemoveAll();
    EXPECT_EQ(CountedControl::alive, 0);
    EXPECT_EQ(box.GetCount(), 0);
}

TEST_F(Controls, OwningListNeverHoldsAControlTwiceNorANullSlot)
{
    CUIControlList list;
    CountedControl* a = new CountedControl;
    // Asks for three copies of one pointer, but only one goes in. A pointer held twice by an
    // owning list would be deleted twice.
    EXPECT_TRUE(list.InsertAt(0, a, 3));
    EXPECT_EQ(list.GetCount(), 1);
    // A repeated InsertAt reports false, while a repeated Add returns the index the control
    // already has, here 0.
    EXPECT_FALSE(list.InsertAt(1, a));
    EXPECT_EQ(list.Add(a), 0);

    CUIContainer box;
    CountedControl* b = new CountedControl;
    CountedControl* c = new CountedControl;
    box.InsertItem(0, b);
    box.InsertItem(0, b);   // present: refused
    // The box holds one child at this point, so index 10 becomes index 1. Padding up to 10 would
    // leave null entries for the walks below to run into.
    box.InsertItem(10, c);  // past the end: lands at the end, no empty slots before it
    EXPECT_EQ(box.GetCount(), 2);
    EXPECT_EQ(box.GetItem(1), c);
    // Every walk over the children survives.
    box.SetRect(CRect(0, 0, 100, 100));
    // The other child keeps its default rectangle of 20 x 20 at the origin, so only this one can
    // answer for the point (55, 55).
    c->SetRect(CRect(50, 50, 60, 60));
    EXPECT_EQ(box.FindControlByPoint(CPoint(55, 55)), c);
    // All three controls still carry the default id -1. The box is the answer because the search
    // looks at the control itself before its children.
    EXPECT_EQ(box.FindControlById(-1), &box);
    DibCanvas canvas(100, 100);
    box.OnDraw(CDC::FromHandle(canvas.Dc()));
    box.OnSize(100, 100);
    // Box and list own different controls, so both have to be emptied before the count of living
    // controls can reach 0.
    box.RemoveAll();
    list.RemoveAll();
    EXPECT_EQ(CountedControl::alive, 0);
}

TEST_F(Controls, FindByPointAndIdOverThreeLevels)
{
    // root (0,0,1000,700, id -1) > panel A (10,10,400,300, id 1) > button (20,20,120,60, id 11)
    //                                                              > panel C (200,20,390,290, id 12) > label (210,30,300,80, id 121)
    //                            > hidden panel B (500,10,900,300, id 2) > button (510,20,600,60, id 21)
    CUIPanel* a = AddToRoot<CUIPanel>(CRect(10, 10, 400, 300));
    a->SetID(1);
    CUIButton* b11 = new CUIButton;
    // Rectangles are in window coordinates at every level, not relative to the parent: the button
    // starts at (20, 20) in the window, which is 10 pixels inside the panel.
    b11->SetRect(CRect(20, 20, 120, 60));
    b11->SetID(11);
    a->Add(b11);
    CUIPanel* c = new CUIPanel;
    c->SetRect(CRect(200, 20, 390, 290));
    c->SetID(12);
    a->Add(c);
    CUILabel* l121 = new CUILabel;
    l121->SetRect(CRect(210, 30, 300, 80));
    l121->SetID(121);
    c->Add(l121);
    CUIPanel* hidden = AddToRoot<CUIPanel>(CRect(500, 10, 900, 300));
    hidden->SetID(2);
    // Only the panel is hidden; its button keeps its own visible flag. A point over both must
    // still fall through to the root, because a hidden parent takes its children out of the hit
    // test.
    hidden->SetVisible(false);
    CUIButton* b21 = new CUIButton;
    b21->SetRect(CRect(510, 20, 600, 60));
    b21->SetID(21);
    hidden->Add(b21);

    // The deepest visible control wins, and a gap between children belongs to their panel, as at
    // (150, 200). Right and bottom edges are exclusive, so (1000, 700) is already outside the
    // root.
    const struct { CPoint pt; CUIControl* expected; } points[] = {
        {CPoint(50, 40), b11},   {CPoint(250, 50), l121}, {CPoint(250, 200), c}, {CPoint(150, 200), a},
        {CPoint(550, 40), root}, {CPoint(950, 650), root}, {CPoint(1000, 700), nullptr}, {CPoint(-1, -1), nullptr},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << "point " << p.pt.x << ", " << p.pt.y);
        EXPECT_EQ(root->FindControlByPoint(p.pt), p.expected);
    }
    // The search by id ignores visibility: the hidden panel and its button are both found. The
    // root answers to -1 because it was never given an id.
    const struct { int id; CUIControl* expected; } ids[] = {
        {-1, root}, {1, a}, {11, b11}, {12, c}, {121, l121}, {2, hidden}, {21, b21}, {99, nullptr},
    };
    for (const auto& i : ids) {
        SCOPED_TRACE(testing::Message() << "id " << i.id);
        EXPECT_EQ(root->FindControlById(i.id), i.expected);
    }
    // The manager refuses negative ids.
    EXPECT_EQ(manager.FindControlById(-1), nullptr);
    EXPECT_EQ(manager.FindControlById(121), l121);
}

// ---------------------------------------------------------------------------------------------
// Looks and properties

TEST_F(Controls, LookInForceFollowsEnableMouseBitsAndFocus)
{
    enum Look { N, H, P, D };
    // One distinct colour per look, indexed by the enum, so the background colour read back tells
    // which look is in force.
    const COLORREF colours[] = {0x000001, 0x000002, 0x000003, 0x000004};
    // The rows fix the precedence: disabled beats everything, then mouse input switched off forces
    // normal, then pressed beats hover, and focus alone shows as hover. Switching the mouse off
    // leaves the bits as they are (7 stays 7), while a disabled control falls back to 1.
    const struct { bool enabled, mouse; UINT bits; bool focused; Look look; UINT bitsAfter; } cases[] = {
        {true, true, 1, false, N, 1},      {true, true, 1 | 2, false, H, 3},  {true, true, 1 | 4, false, P, 5},
        {true, true, 1 | 2 | 4, false, P, 7}, {true, true, 1, true, H, 1},     {true, false, 1 | 2 | 4, true, N, 7},
        {false, true, 1 | 2 | 4, false, D, 1}, {false, false, 1 | 2, true, D, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << " mouse " << c.mouse << " bits " << c.bits
                                        << " focused " << c.focused);
        ProbeControl control;
        control.GetState().normal.SetBkColor(colours[N]);
        control.GetState().hover.SetBkColor(colours[H]);
        control.GetState().pressed.SetBkColor(colours[P]);
        control.GetState().disabled.SetBkColor(colours[D]);
        control.EnableMouse(c.mouse);
        control.SetEnable(c.enabled);
        // The bits are forced after SetEnable, so the fall from 7 to 1 in a disabled row comes
        // from the state change that follows, not from the earlier call to SetEnable.
        control.Force(c.bits, c.focused);
        EXPECT_EQ(control.GetAttribute().GetBkColor(), colours[c.look]);
        EXPECT_EQ(control.GetMouseStateBits(), c.bitsAfter);
    }
}

TEST_F(Controls, NewControlDefaultsAndPaintsNothing)
{
    CUIControl control;
    EXPECT_TRUE(control.IsVisible());
    EXPECT_TRUE(control.IsEnable());
    EXPECT_FALSE(control.IsMouseEnable());
    EXPECT_EQ(control.GetRect(), CRect(0, 0, 20, 20));
    EXPECT_EQ(control.GetID(), -1);
    EXPECT_EQ(control.GetMouseStateBits(), 1u);
    // Windows centres text vertically only together with DT_SINGLELINE, so the two flags belong
    // together.
    EXPECT_EQ(control.GetTextAlign(), UINT(DT_SINGLELINE | DT_VCENTER));
    DibCanvas canvas(30, 30);
    control.OnDraw(CDC::FromHandle(canvas.Dc()));
    // The canvas is larger than the default 20 x 20 rectangle, so painting outside the control
    // would show as well. ASSERT stops at the first wrong pixel instead of reporting up to 900 of
    // them.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(canvas.Pixel(x, y), 0u) << x << ", " << y;
}

TEST_F(Controls, SetAttributeByName)
{
    // Each row checks the rectangle and the colour, so an attribute that is refused must leave
    // both defaults alone. The numbers of a rectangle may be parted by various characters, but
    // three numbers change nothing, and names are case sensitive. A colour is read as a decimal
    // number, so "#FF00FF" yields 0.
    const struct { const wchar_t* name; const wchar_t* value; CRect rect; COLORREF bk; } cases[] = {
        {L"Rect", L"10,20,110,40", CRect(10, 20, 110, 40), 0xFFFFFF},
        {L"Rect", L"1;2 3x4", CRect(1, 2, 3, 4), 0xFFFFFF},
        {L"Rect", L"1,2,3", CRect(0, 0, 20, 20), 0xFFFFFF},
        {L"rect", L"10,20,110,40", CRect(0, 0, 20, 20), 0xFFFFFF},
        {L"BkColor", L"255", CRect(0, 0, 20, 20), 255},
        {L"BkColor", L"#FF00FF", CRect(0, 0, 20, 20), 0},
        {L"Colour", L"255", CRect(0, 0, 20, 20), 0xFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CString(c.name).GetString() << " = " << CString(c.value).GetString());
        CUIControl control;
        control.SetAttribute(c.name, c.value);
        EXPECT_EQ(control.GetRect(), c.rect);
        EXPECT_EQ(control.GetAttribute().GetBkColor(), c.bk);
    }
    CUIControl control;
    control.SetAttribute(L"BkImage", L"image\\common\\close.png");
    // The image is looked up here with other letter case and blanks around the name, and the same
    // pointer must come back.
    EXPECT_EQ(control.GetAttribute().GetBkImage(), resources->GetImage(L" IMAGE\\COMMON\\CLOSE.PNG ", FALSE));
    // Without this check the comparison above would also pass if both lookups had failed and
    // returned null.
    EXPECT_NE(control.GetAttribute().GetBkImage(), nullptr);
    // Set by name, the colour shows only once the look draws its background.
    DibCanvas canvas(30, 30);
    control.SetAttribute(L"BkColor", L"255");
    // The picture is taken away so that the pixel below can only come from the background colour.
    control.GetAttribute().SetBkImage(static_cast<Gdiplus::Image*>(nullptr));
    control.OnDraw(CDC::FromHandle(canvas.Dc()));
    EXPECT_EQ(canvas.Pixel(5, 5), 0u);
    control.GetAttribute().EnableDrawBkColor(true);
    control.OnDraw(CDC::FromHandle(canvas.Dc()));
    // The attribute value is a COLORREF, whose lowest byte is red, so 255 appears on the canvas as
    // 0xFF0000.
    EXPECT_EQ(canvas.Pixel(5, 5), 0xFF0000u);
}

TEST_F(Controls, ControlsWithoutParentOrManagerStaySafe)
{
    // The control has no parent and no manager to pass a repaint, focus or enable change on to.
    // Most of the calls below have nothing to check afterwards; the test is that they return.
    CUIControl control;
    control.SetVisible(false);
    control.NeedRepaint(true);
    control.Invalidate();
    control.SetFocus();
    control.OnSize(100, 100);
    control.SetEnable(false);
    control.SetEnable(true);
    EXPECT_EQ(control.GetFocus(), nullptr);
    EXPECT_FALSE(control.IsFocused());
    EXPECT_EQ(control.GetRect(), CRect(0, 0, 20, 20));
}

// ---------------------------------------------------------------------------------------------
// Painting

TEST_F(Controls, PaintOrderOfControlsAndContainers)
{
    std::string log;
    PaintLog box(&log, "box");
    box.Add(new LeafPaintLog(&log));
    DibCanvas canvas(30, 30);
    box.OnDraw(CDC::FromHandle(canvas.Dc()));
    // A container paints its own background, then each child completely, and its border last, so
    // that children cannot cover it. Its own fore image and text steps are not called, unlike the
    // leaf's.
    EXPECT_EQ(log, "box.bkcolor box.bkimage leaf.bkcolor leaf.bkimage leaf.foreimage leaf.text leaf.border box.border ");
    log.clear();
    // Hiding the container silences the child too, although the child itself is still visible.
    box.SetVisible(false);
    box.OnDraw(CDC::FromHandle(canvas.Dc()));
    EXPECT_EQ(log, "");
}

TEST_F(Controls, BackgroundGradientAndBorderPixels)
{
    DibCanvas canvas(80, 60);
    CDC* dc = CDC::FromHandle(canvas.Dc());
    CUIControl control;
    control.SetRect(CRect(10, 10, 50, 40));
    ControlAttribute& look = control.GetAttribute();
    look.SetBkColor(RGB(255, 0, 0));
    look.SetBorderColor(RGB(0, 255, 0));

    // Setting a colour does not make it show; each part has its own switch. With only the border
    // switched on, the red background must not appear yet.
    look.EnableDrawBorder(true);
    control.OnDraw(dc);
    // Right and bottom are exclusive: for the rectangle (10, 10, 50, 40) the border runs through
    // column 49 and row 39, and column 50 and row 40 stay black.
    const struct { int x, y; DWORD rgb; } border[] = {
        {10, 10, 0x00FF00}, {49, 10, 0x00FF00}, {49, 39, 0x00FF00}, {10, 39, 0x00FF00}, {30, 10, 0x00FF00},
        {49, 25, 0x00FF00}, {50, 25, 0}, {30, 40, 0}, {30, 25, 0},   // inside untouched: no fill yet
    };
    for (const auto& b : border) {
        SCOPED_TRACE(testing::Message() << "border at " << b.x << ", " << b.y);
        EXPECT_EQ(canvas.Pixel(b.x, b.y), b.rgb);
    }

    look.EnableDrawBkColor(true);
    control.OnDraw(dc);
    EXPECT_EQ(canvas.Pixel(30, 25), 0xFF0000u);
    EXPECT_EQ(canvas.Pixel(49, 25), 0x00FF00u);   // the border comes last

    // The border has to go, because it would cover rows 10 and 39, the two rows where the ends of
    // the gradient are read.
    look.EnableDrawBorder(false);
    // Gradient colours are ARGB, with blue in the lowest byte, unlike the COLORREF values above.
    // The red background colour is still set and switched on, so the gradient has to take its
    // place.
    look.SetGradient(0xFF0000FF, 0xFFFFFF00, Gdiplus::LinearGradientModeVertical);   // blue to yellow (ARGB)
    look.EnableBkGradient(true);
    control.OnDraw(dc);
    // The first and last rows are interpolated and need not hold the exact end colours, so the
    // checks below use thresholds instead of equality.
    const DWORD top = canvas.Pixel(30, 10), bottom = canvas.Pixel(30, 39);
    EXPECT_GT(top & 0xFF, 0xE0u);           // blue at the top
    EXPECT_LT(top >> 16, 0x20u);
    EXPECT_GT(bottom >> 16, 0xE0u);         // yellow at the bottom
    EXPECT_LT(bottom & 0xFF, 0x20u);
}

TEST_F(Controls, PicturesStretchedOrOneToOne)
{
    // A 4 x 4 picture: left half red, right half blue.
    Gdiplus::Bitmap picture(4, 4, PixelFormat32bppARGB);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            picture.SetPixel(x, y, x < 2 ? Gdiplus::Color(255, 255, 0, 0) : Gdiplus::Color(255, 0, 0, 255));

    DibCanvas canvas(60, 40);
    CDC* dc = CDC::FromHandle(canvas.Dc());
    CUIControl control;
    control.SetRect(CRect(0, 0, 40, 30));
    // The look is given a pointer to a bitmap on the stack. The bitmap is declared before the
    // control and therefore outlives it.
    control.GetAttribute().SetBkImage(&picture);
    control.GetAttribute().SetBkImageRect(CRect(0, 0, 4, 4));
    // Stretched from 4 to 40 pixels, each picture column covers 10. The samples at x = 5 and x =
    // 35 lie in the middle of the first and last columns, far from the blended seam at 20.
    control.GetAttribute().SetStretchBkImage(true);
    control.OnDraw(dc);
    EXPECT_EQ(canvas.Pixel(5, 15), 0xFF0000u);
    EXPECT_EQ(canvas.Pixel(35, 15), 0x0000FFu);

    // 1:1 from the rectangle's corner: the picture's columns 2 and 3 only, nothing beyond them.
    DibCanvas plain(60, 40);
    control.GetAttribute().SetStretchBkImage(false);
    // The source is now 2 wide and 4 high, so unstretched it covers x 0 to 1 and y 0 to 3. Pixels
    // (0, 0) and (1, 3) are its corners; (3, 1) and (1, 5) lie just beyond it.
    control.GetAttribute().SetBkImageRect(CRect(2, 0, 4, 4));
    control.OnDraw(CDC::FromHandle(plain.Dc()));
    EXPECT_EQ(plain.Pixel(0, 0), 0x0000FFu);
    EXPECT_EQ(plain.Pixel(1, 3), 0x0000FFu);
    EXPECT_EQ(plain.Pixel(3, 1), 0u);
    EXPECT_EQ(plain.Pixel(1, 5), 0u);
}

TEST_F(Controls, EnablingUnderTheCursorShowsHover)
{
    CUIButton* button = AddToRoot<CUIButton>(CRect(100, 100, 200, 140));
    // The colours go into the saved looks of state 0 first. SwitchButtonState then brings them
    // into force, so it has to come after them.
    button->m_buttonStates[0].normal.SetBkColor(1);
    button->m_buttonStates[0].hover.SetBkColor(2);
    button->m_buttonStates[0].disabled.SetBkColor(4);
    button->SwitchButtonState(0);
    button->SetEnable(false);
    EXPECT_EQ(button->GetAttribute().GetBkColor(), 4u);
    // No mouse event is sent in this test. The hover look has to come from the real cursor
    // position, which Windows keeps in screen coordinates.
    const POINT inside = host.ToScreen(150, 120);
    // If the cursor cannot be moved, for instance without access to the input desktop, the hover
    // check would say nothing, so the test stops here.
    ASSERT_TRUE(SetCursorPos(inside.x, inside.y));
    button->SetEnable(true);
    EXPECT_EQ(button->GetAttribute().GetBkColor(), 2u);
    EXPECT_TRUE(button->GetMouseStateBits() & UISTATE_HOVER);
}

// ---------------------------------------------------------------------------------------------
// Buttons and check boxes

TEST_F(Controls, ButtonStatesAndClicks)
{
    const int E = UIEVENT_MOUSEENTER, L = UIEVENT_MOUSELEAVE, D = UIEVENT_BUTTONDOWN, U = UIEVENT_BUTTONUP;
    // A click moves the state on by one and wraps at the count: with three states two clicks end
    // at 2, with two states at 0. With one state it stays at 0, yet the click is still reported. A
    // release without hover, either left or never entered, is no click.
    const struct { const char* what; int count; bool enabled; std::vector<int> events; int state; int clicks; } cases[] = {
        {"two states, one click", 2, true, {E, D, U}, 1, 1},
        {"two states, two clicks", 2, true, {E, D, U, D, U}, 0, 2},
        {"released outside", 2, true, {E, D, L, U}, 0, 0},
        {"up without hover", 2, true, {D, U}, 0, 0},
        {"one state re-applied", 1, true, {E, D, U}, 0, 1},
        {"three states, two clicks", 3, true, {E, D, U, D, U}, 2, 2},
        {"disabled", 2, false, {E, D, U}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one sink, so the clicks of the row before must not be counted again.
        sink.records.clear();
        CUIButton* button = AddToRoot<CUIButton>(CRect(10, 10, 90, 40));
        button->SetButtonStateCount(c.count);
        button->SetEnable(c.enabled);
        for (int type : c.events) {
            tagUIEvent event = {};
            event.Type = type;
            event.pSender = type == U ? button : nullptr;
            // The events go straight to the button, past the manager's hit testing, so a row can
            // send orders that real mouse input would hardly produce, such as a press without an
            // enter.
            button->DoEvent(event);
        }
        EXPECT_EQ(button->GetButtonState(), c.state);
        EXPECT_EQ(sink.Count(UIEVENT_CLICK), c.clicks);
        if (c.clicks) {
            EXPECT_EQ(sink.Last(UIEVENT_CLICK)->sender, button);
        }
        // However the sequence ends, even outside the button or on a disabled one, no pressed bit
        // may be left behind.
        EXPECT_FALSE(button->GetMouseStateBits() & UISTATE_PRESSED);
        root->Remove(button);
    }
}

TEST_F(Controls, ButtonStateCountAndLooksPerState)
{
    CUIButton button;
    // Counts of 4 and 0 both leave the button with one state, whereas 3 is accepted below.
    button.SetButtonStateCount(4);
    EXPECT_EQ(button.GetButtonStateCount(), 1);
    button.SetButtonStateCount(0);
    EXPECT_EQ(button.GetButtonStateCount(), 1);
    button.SetButtonStateCount(3);
    button.m_buttonStates[2].normal.SetBkColor(7);
    button.SwitchButtonState(2);
    EXPECT_EQ(button.GetAttribute().GetBkColor(), 7u);
    button.SwitchButtonState(3);   // ignored
    EXPECT_EQ(button.GetButtonState(), 2);
    // State 2 no longer exists with a single state, so the button returns to state 0.
    button.SetButtonStateCount(1);
    EXPECT_EQ(button.GetButtonState(), 0);
    // Tool tips per state.
    button.SetButtonStateCount(2);
    // SwitchSaveIndex chooses the state whose tip SetToolTip writes, independently of the state on
    // show. The second tip can thus be written while state 0 is still current.
    button.SwitchSaveIndex(1);
    button.SetToolTip(L"second");
    button.SwitchSaveIndex(0);
    button.SetToolTip(L"first");
    EXPECT_EQ(button.GetToolTip(), CString(L"first"));
    button.SwitchButtonState(1);
    EXPECT_EQ(button.GetToolTip(), CString(L"second"));
}

// Fewer states make no other state the one whose tip is written: the chosen one stays chosen,
// and a tip written meanwhile is not the first state's.
TEST_F(Controls, FewerButtonStatesKeepTheStateWhoseTipIsWritten)
{
    CUIButton button;
    button.SetButtonStateCount(3);
    button.SetToolTip(L"first");
    button.SwitchSaveIndex(2);
    button.SetButtonStateCount(1);
    // The chosen state 2 lies outside the count of 1 now, yet the tip is stored there. State 0
    // keeps "first", and "third" turns up once three states exist again.
    button.SetToolTip(L"third");
    EXPECT_EQ(button.GetToolTip(), CString(L"first"));
    button.SetButtonStateCount(3);
    button.SwitchButtonState(2);
    EXPECT_EQ(button.GetToolTip(), CString(L"third"));
}

TEST_F(Controls, CheckBoxTextRightOfTheBoxAndToggledFromItsTextRectangle)
{
    CUICheckBox* box = AddToRoot<CUICheckBox>(CRect(10, 10, 150, 30));
    EXPECT_EQ(box->GetInterface(L"Tab"), nullptr);
    // GetInterface finds a control's role by name: a check box answers as a button, and gives null
    // for a name it does not serve.
    EXPECT_EQ(box->GetInterface(L"Button"), box);
    box->SetText(L"WWWWWW");
    box->GetAttribute().SetTextColor(RGB(255, 255, 255));
    DibCanvas canvas(160, 40);
    box->OnDraw(CDC::FromHandle(canvas.Dc()));
    // Starts beyond the canvas, so if no text was painted at all the upper limit below fails
    // instead of passing by accident.
    int leftmost = 1000;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 160; ++x)
            if (canvas.Pixel(x, y) != 0)
                leftmost = std::min(leftmost, x);
    // The control starts at x = 10 and keeps 16 pixels for the box, so the text may begin at 26 at
    // the earliest and 29 at the latest.
    EXPECT_GE(leftmost, 10 + 16);
    EXPECT_LT(leftmost, 10 + 16 + 4);

    // The text rectangle lies wholly outside the control's own rectangle, which ends at x = 150.
    // The click at x = 230 can reach the box only through the text rectangle; the second click, on
    // the box itself, switches it back.
    box->SetTextRect(CRect(200, 10, 260, 30));
    Click(CPoint(230, 20));
    EXPECT_EQ(box->GetButtonState(), 1);
    EXPECT_EQ(sink.Count(UIEVENT_CLICK), 1);
    Click(CPoint(20, 20));
    EXPECT_EQ(box->GetButtonState(), 0);
}

// ---------------------------------------------------------------------------------------------
// Item containers and tabs

TEST_F(Controls, ItemContainerTakesButtonsOnlyWithTheTemplateLooks)
{
    CUITab* tab = AddToRoot<CUITab>(CRect(0, 0, 300, 30));
    CUILabel* label = new CUILabel;
    // A refused control does not change hands, so the test still owns the label and deletes it
    // below.
    EXPECT_EQ(tab->Add(label), -1);
    EXPECT_EQ(tab->GetCount(), 0);
    delete label;
    CUIButton* button = new CUIButton;
    EXPECT_EQ(tab->Add(button), 0);
    // Adding a button copies the template into its saved states, and into the look in force as
    // well, as the border colour read from GetAttribute shows.
    EXPECT_EQ(button->m_buttonStates[0].normal.GetBkColor(), COLORREF(0xFCEBDA));
    EXPECT_EQ(button->m_buttonStates[0].hover.GetBkColor(), COLORREF(0xDDC4A8));
    EXPECT_EQ(button->m_buttonStates[1].pressed.GetBkColor(), COLORREF(0xFCEBDA));
    EXPECT_EQ(button->GetAttribute().GetBorderColor(), COLORREF(0xFF9933));
}

class TabLayout : public Controls
{
protected:
    int TextWidth(const wchar_t* text)
    {
        // Measured with the font the window's DC holds, so the expected widths follow the machine
        // instead of being fixed numbers. Each GetDC needs its ReleaseDC.
        HDC dc = GetDC(host.Hwnd());
        SIZE size = {};
        GetTextExtentPoint32W(dc, text, int(wcslen(text)), &size);
        ReleaseDC(host.Hwnd(), dc);
        return size.cx;
    }
};

TEST_F(TabLayout, StylesZeroToThree)
{
    const wchar_t* texts[] = {L"One", L"Second", L"Third"};
    // An item sized by its text is 6 pixels wider than the text.
    const int w0 = TextWidth(texts[0]) + 6, w1 = TextWidth(texts[1]) + 6, w2 = TextWidth(texts[2]) + 6;
    const CRect empty(0, 0, 0, 0);
    // Equal slots leave a few pixels free at the right: 3 x 132 = 396 of 400, and 3 x 12 = 36 of
    // 40. A hidden item still counts when the slot width is worked out, so style 2 keeps 132 with
    // only two items showing. In style 3 the third item would end at 150 and is cut to the bar's
    // right edge, 120. Style 4 leaves the default rectangles.
    const struct { const char* what; UINT style; int width; bool hideSecond; CRect expected[3]; } cases[] = {
        {"0, wide: text widths", 0, 400, false, {{0, 0, w0, 30}, {w0, 0, w0 + w1, 30}, {w0 + w1, 0, w0 + w1 + w2, 30}}},
        {"0, wide, hidden item takes no room", 0, 400, true, {{0, 0, w0, 30}, empty, {w0, 0, w0 + w2, 30}}},
        {"0, narrow: equal slots", 0, 40, false, {{0, 0, 12, 30}, {12, 0, 24, 30}, {24, 0, 36, 30}}},
        {"0, narrow, hidden item leaves a hole", 0, 40, true, {{0, 0, 12, 30}, empty, {24, 0, 36, 30}}},
        {"1, narrow: text widths anyway", 1, 40, false, {{0, 0, w0, 30}, {w0, 0, w0 + w1, 30}, {w0 + w1, 0, w0 + w1 + w2, 30}}},
        {"2: equal widths", 2, 400, false, {{0, 0, 132, 30}, {132, 0, 264, 30}, {264, 0, 396, 30}}},
        {"2, hidden item takes no room", 2, 400, true, {{0, 0, 132, 30}, empty, {132, 0, 264, 30}}},
        {"3: item size, clamped", 3, 120, false, {{0, 0, 50, 30}, {50, 0, 100, 30}, {100, 0, 120, 30}}},
        {"4: nothing laid out", 4, 400, false, {{0, 0, 20, 20}, {0, 0, 20, 20}, {0, 0, 20, 20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CUITab* tab = AddToRoot<CUITab>(CRect(0, 0, c.width, 30));
        tab->SetStyle(c.style);
        tab->SetItemSize(CSize(50, 30));
        for (int i = 0; i < 3; ++i)
            tab->InsertItem(i, texts[i], 100 + i, 0, nullptr);
        if (c.hideSecond)
            tab->GetItem(1)->SetVisible(false);   // lays the bar out again
        // The size passed is that of the whole root, not of the bar; the bar lays its items out
        // within its own rectangle.
        tab->OnSize(1000, 700);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(tab->GetItem(i)->GetRect(), c.expected[i]);
        }
        root->Remove(tab);
    }
}

TEST_F(Controls, TabSelectsOnButtonDownAndReportsThePreviousItem)
{
    CUITab* tab = AddToRoot<CUITab>(CRect(0, 0, 300, 30));
    tab->SetStyle(2);
    tab->InsertItem(0, L"A", 1, 0, nullptr);
    tab->InsertItem(1, L"B", 2, 0, L"tip of B");
    tab->InsertItem(2, L"C", 3, 0, nullptr);
    tab->OnSize(1000, 700);
    CUIControl* a = tab->GetItem(0);
    CUIControl* b = tab->GetItem(1);
    // Without a tip of its own an item shows its text as the tip.
    EXPECT_EQ(a->GetToolTip(), CString(L"A"));
    EXPECT_EQ(b->GetToolTip(), CString(L"tip of B"));
    // The centres are read only after OnSize has laid the items out; before that they would all
    // share the default rectangle.
    const CPoint inA = a->GetRect().CenterPoint(), inB = b->GetRect().CenterPoint();

    manager.OnMouseMove(0, inA);
    manager.OnLButtonDown(MK_LBUTTON, inA);
    // The selection changes on the press, not on the release. The sender is the new item, wParam
    // the tab and lParam the item selected before, which is 0 the first time.
    ASSERT_EQ(sink.Count(UIEVENT_TABCHANGED), 1);
    const RecordingNotify::Record* first = sink.Last(UIEVENT_TABCHANGED);
    EXPECT_EQ(first->sender, a);
    EXPECT_EQ(first->wParam, reinterpret_cast<UINT_PTR>(tab));
    EXPECT_EQ(first->lParam, 0);
    manager.OnLButtonUp(0, inA);
    EXPECT_EQ(sink.Count(UIEVENT_CLICK), 0);   // the release is swallowed
    EXPECT_EQ(tab->GetSelectedItemIndex(), 0);
    // The pressed bit outlives the release because it marks the selected tab. It moves on when
    // another tab is chosen.
    EXPECT_TRUE(a->GetMouseStateBits() & UISTATE_PRESSED);

    Click(inA);   // the selected tab again: nothing
    EXPECT_EQ(sink.Count(UIEVENT_TABCHANGED), 1);

    Click(inB);
    ASSERT_EQ(sink.Count(UIEVENT_TABCHANGED), 2);
    EXPECT_EQ(sink.Last(UIEVENT_TABCHANGED)->sender, b);
    EXPECT_EQ(sink.Last(UIEVENT_TABCHANGED)->lParam, reinterpret_cast<LONG_PTR>(a));
    EXPECT_FALSE(a->GetMouseStateBits() & UISTATE_PRESSED);
    EXPECT_TRUE(b->GetMouseStateBits() & UISTATE_PRESSED);
    EXPECT_EQ(manager.GetFocus(), b);

    // Remove deletes the item while it is selected and has the focus. The tab has to drop its
    // pointer, or GetSelectedItem would hand out a dead control.
    tab->Remove(b);   // a removed selection is forgotten
    EXPECT_EQ(tab->GetSelectedItem(), nullptr);
    EXPECT_EQ(tab->GetSelectedItemIndex(), -1);
}

TEST_F(Controls, ToolBarCutsItsStripIntoIconCells)
{
    CUIToolBar* bar = AddToRoot<CUIToolBar>(CRect(0, 0, 300, 16));
    bar->SetItemSize(CSize(16, 16));
    bar->SetIconImage(L"strip.png", L"nodot", 16);
    EXPECT_EQ(bar->GetIconCount(), 10);
    // Icon 9 is the last of the ten cells, at x = 9 x 16 = 144. Icon 10, used for the second
    // button, is one past the end and gets an empty source rectangle instead of a cell.
    bar->InsertItem(0, 9, 1, 5, L"last", nullptr);
    bar->InsertItem(1, 10, 2, 0, L"none", L"tip");
    CUIButton* last = static_cast<CUIButton*>(bar->GetItem(0));
    CUIButton* none = static_cast<CUIButton*>(bar->GetItem(1));
    EXPECT_EQ(last->m_buttonStates[0].normal.GetBkImageRect(), CRect(144, 0, 160, 16));
    EXPECT_EQ(last->m_buttonStates[0].normal.GetBkImage(), resources->GetImage(L"strip.png", FALSE));
    // The disabled look takes its icon from the second image, while the normal look uses the
    // strip.
    EXPECT_EQ(last->m_buttonStates[0].disabled.GetBkImage(), resources->GetImage(L"nodot", FALSE));
    EXPECT_EQ(none->m_buttonStates[0].normal.GetBkImageRect(), CRect(0, 0, 0, 0));
    EXPECT_EQ(last->GetButtonStateCount(), 2);
    EXPECT_EQ(none->GetButtonStateCount(), 1);
    EXPECT_EQ(last->GetToolTip(), CString(L"last"));
    EXPECT_EQ(none->GetToolTip(), CString(L"tip"));
    root->Init();   // lays the row out: item space 1 from left + 5
    // Left 0 plus 5 gives 5, and a 16 pixel item ends at 21; with the space of 1 the next one runs
    // from 22 to 38.
    EXPECT_EQ(last->GetRect(), CRect(5, 0, 21, 16));
    EXPECT_EQ(none->GetRect(), CRect(22, 0, 38, 16));
}

// ---------------------------------------------------------------------------------------------
// Progress bars

class Progress : public Controls
{
protected:
    // How many pixels of a row are mostly the fore colour (blue), in the body's x range.
    static int BlueRun(const DibCanvas& canvas, int y, int from, int to)
    {
        // Counts matching pixels, whether adjacent or not, with the end column excluded. The limit
        // on red is needed because the bar's pale back colour (173, 216, 230) has plenty of blue
        // as well; the loose limits leave room for shading.
        int n = 0;
        for (int x = from; x < to; ++x) {
            const DWORD p = canvas.Pixel(x, y);
            n += (p & 0xFF) > 0xA0 && (p >> 16) < 0x60;
        }
        return n;
    }
};

TEST_F(Progress, PercentClampingAndFill)
{
    CUIProgress bar;
    bar.SetRect(CRect(0, 0, 211, 31));   // body 200 x 30
    // Text drawn across the bar would disturb the pixel counts.
    bar.SetShowText(0);
    bar.SetRange(10, 20);
    bar.SetPos(15);
    // (15 - 10) / (20 - 10) is 50 %, so about 100 of the 200 body pixels should be blue. The
    // tolerance of 8 allows for the rounded end of the fill.
    EXPECT_EQ(bar.GetPercent(), 50);
    DibCanvas half(230, 40);
    bar.OnDraw(CDC::FromHandle(half.Dc()));
    const int blue = BlueRun(half, 15, 0, 200);
    EXPECT_NEAR(blue, 100, 8);
    EXPECT_EQ(BlueRun(half, 15, 110, 200), 0);

    bar.SetPos(30);
    EXPECT_EQ(bar.GetPos(), 20);
    EXPECT_EQ(bar.GetPercent(), 100);
    // The range is still 10 to 20 here, so 80 is first held at 20; the narrower range then pulls
    // it down to 5.
    bar.SetPos(80);
    bar.SetRange(0, 5);   // a narrower range takes the position along
    EXPECT_EQ(bar.GetPos(), 5);
    EXPECT_EQ(bar.GetPercent(), 100);
}

TEST_F(Progress, EmptyBarDrawsOnlyTheEmptyCylinderWithItsNearCap)
{
    CUIProgress bar;
    bar.SetRect(CRect(0, 0, 211, 31));
    bar.SetShowText(0);
    // The outline is switched off so that only the cylinder itself is left to be examined.
    bar.SetShowOutline(0);
    DibCanvas empty(230, 40);
    bar.OnDraw(CDC::FromHandle(empty.Dc()));
    // No position has been set, so the bar is at its start. The outermost rows are left out of the
    // check.
    for (int y = 2; y < 28; ++y)
        ASSERT_EQ(BlueRun(empty, y, 0, 220), 0) << "row " << y;
    // The near cap: the back colour (173, 216, 230) shaded by 0.4.
    const DWORD cap = empty.Pixel(5, 15);
    EXPECT_NEAR(int(cap >> 16), 120, 3);
    EXPECT_NEAR(int((cap >> 8) & 0xFF), 151, 3);
    EXPECT_NEAR(int(cap & 0xFF), 161, 3);
    // A bar with progress has no near cap there: the fill shows instead.
    bar.SetPos(50);
    DibCanvas filled(230, 40);
    bar.OnDraw(CDC::FromHandle(filled.Dc()));
    EXPECT_GT(BlueRun(filled, 15, 0, 10), 5);
}

// ---------------------------------------------------------------------------------------------
// The root dialog control

TEST_F(Controls, RootCopiesTheBackgroundAndDrawsASoftFrameUnlessMaximised)
{
    ASSERT_TRUE(resources->SetResourceDLLFileName(kDefaultSkin.c_str()));
    resources->SetSkinImage(L"bg0020151107.png", FALSE);
    root->SetRect(CRect(0, 0, 300, 200));
    // The background as the resource manager holds it. Its pixels serve as the reference, so the
    // test needs no fixed colours from the picture.
    CDC* bk = resources->GetMainDlgBkDC();
    DibCanvas canvas(300, 200);
    root->OnDraw(CDC::FromHandle(canvas.Dc()));
    const COLORREF inside = GetPixel(bk->GetSafeHdc(), 150, 100), edge = GetPixel(bk->GetSafeHdc(), 0, 100),
                   inner = GetPixel(bk->GetSafeHdc(), 1, 100);
    EXPECT_EQ(canvas.Pixel(150, 100), Rgb(inside));
    EXPECT_EQ(canvas.Pixel(2, 100), Rgb(GetPixel(bk->GetSafeHdc(), 2, 100)));
    // The outer pixel is half black, the inner half white.
    const DWORD outer = canvas.Pixel(0, 100), lighter = canvas.Pixel(1, 100);
    // The frame is blended over the background: half black gives edge / 2, half white gives (inner
    // + 255) / 2. The tolerance of 2 covers rounding.
    EXPECT_NEAR(int(outer >> 16), GetRValue(edge) / 2, 2);
    EXPECT_NEAR(int(lighter >> 16), (GetRValue(inner) + 255) / 2, 2);

    // The reference colours were read before this. Drawing onto the same canvas again must restore
    // the plain background at the two columns the frame had changed.
    ShowWindow(host.Hwnd(), SW_SHOWMAXIMIZED);
    ASSERT_TRUE(IsZoomed(host.Hwnd()));
    root->OnDraw(CDC::FromHandle(canvas.Dc()));
    EXPECT_EQ(canvas.Pixel(0, 100), Rgb(edge));
    EXPECT_EQ(canvas.Pixel(1, 100), Rgb(inner));
    ShowWindow(host.Hwnd(), SW_HIDE);
}

TEST_F(Controls, FreeAreaPressDragsTheWindowAndCaptionDoubleClickMaximises)
{
    CUIButton* button = AddToRoot<CUIButton>(CRect(10, 10, 90, 40));
    manager.OnLButtonDown(MK_LBUTTON, CPoint(50, 25));
    EXPECT_TRUE(host.NcButtonDowns().empty());   // the button took it
    manager.OnLButtonUp(0, CPoint(50, 25));
    // No child lies at this point, so the press is passed to the window as a press on its caption,
    // which is how Windows lets a window be dragged by its client area.
    manager.OnLButtonDown(MK_LBUTTON, CPoint(500, 500));
    // Fatal on purpose, since the next line reads the first element.
    ASSERT_EQ(host.NcButtonDowns().size(), 1u);
    EXPECT_EQ(host.NcButtonDowns()[0], WPARAM(HTCAPTION));
    manager.OnLButtonUp(0, CPoint(500, 500));
    (void)button;

    root->SetCaptionRect(CRect(0, 0, 1000, 70));
    // Both conditions are needed: maximising allowed and the point inside the caption, which ends
    // at y = 70. The row that maximises has to stay last, because nothing restores the window
    // between rows.
    const struct { BOOL allowed; CPoint pt; bool zoomed; } cases[] = {
        {FALSE, CPoint(500, 30), false}, {TRUE, CPoint(500, 300), false}, {TRUE, CPoint(500, 30), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "allowed " << c.allowed << " at y " << c.pt.y);
        manager.EnableMaximize(c.allowed);
        manager.OnLButtonDblClk(MK_LBUTTON, c.pt);
        EXPECT_EQ(IsZoomed(host.Hwnd()) != FALSE, c.zoomed);
    }
    ShowWindow(host.Hwnd(), SW_HIDE);
}

// ---------------------------------------------------------------------------------------------
// The picture a person looks at

TEST_F(Controls, PictureOfTheControlFamily)
{
    ASSERT_TRUE(resources->SetResourceDLLFileName(kDefaultSkin.c_str()));
    resources->SetSkinImage(L"bg0020151107.png", FALSE);
    root->SetRect(CRect(0, 0, 640, 420));

    CUIPanel* panel = AddToRoot<CUIPanel>(CRect(10, 10, 630, 60));
    panel->GetAttribute().SetBkColor(RGB(236, 240, 246));
    panel->GetAttribute().EnableDrawBorder(true);
    panel->GetAttribute().SetBorderColor(RGB(120, 130, 150));
    const wchar_t* looks[] = {L"normal", L"hover", L"pressed", L"disabled"};
    for (int i = 0; i < 4; ++i) {
        CUIButton* button = new CUIButton;
        // Buttons are 90 wide at a spacing of 100, so the second runs from x = 120 to 210.
        button->SetRect(CRect(20 + 100 * i, 18, 110 + 100 * i, 52));
        button->SetButtonStateCount(2);
        for (int s = 0; s < 2; ++s) {
            // The saved looks are filled in first; SwitchButtonState(0) further down brings them
            // into force.
            ControlState& st = button->m_buttonStates[s];
            st.EnableAllDrawBkColor(true);
            st.EnableAllDrawBorder(true);
            st.SetAllBorderColor(RGB(60, 90, 150));
            st.normal.SetBkColor(s ? RGB(200, 220, 250) : RGB(250, 250, 250));
            st.hover.SetBkColor(RGB(210, 230, 255));
            st.pressed.SetBkColor(RGB(150, 180, 230));
            st.disabled.SetBkColor(RGB(200, 200, 200));
            st.disabled.SetTextColor(RGB(130, 130, 130));
        }
        button->SetText(looks[i]);
        panel->Add(button);
        button->SwitchButtonState(0);
        tagUIEvent event = {};
        // Each look is reached as a user would reach it: the pressed button is entered before it
        // is pressed, and the last one is entered and then disabled, so the disabled look has to
        // win over hover.
        if (i >= 1) {
            event.Type = UIEVENT_MOUSEENTER;
            button->DoEvent(event);
        }
        if (i == 2) {
            event.Type = UIEVENT_BUTTONDOWN;
            button->DoEvent(event);
        }
        if (i == 3)
            button->SetEnable(false);
    }
    CUICheckBox* check = AddToRoot<CUICheckBox>(CRect(440, 18, 620, 52));
    check->SetText(L"a check box");
    check->GetAttribute().SetTextColor(RGB(30, 40, 60));

    for (UINT style = 0; style < 4; ++style) {
        CUITab* tab = AddToRoot<CUITab>(CRect(10, 70 + 32 * int(style), 330, 96 + 32 * int(style)));
        tab->SetStyle(style);
        tab->SetItemSize(CSize(70, 26));
        // Items take their looks from the template when they are inserted, so it has to be changed
        // before the loop below.
        ControlState& t = tab->GetItemTemplate();
        t.EnableAllDrawBkColor(true);
        t.EnableAllDrawBorder(true);
        t.pressed.SetBkColor(RGB(255, 255, 255));
        for (int i = 0; i < 3; ++i) {
            CString text;
            text.Format(L"style %u tab %d", style, i);
            tab->InsertItem(i, text, 200 + i, 0, nullptr);
        }
        // The items need a layout before they can be painted in place. Switching to the middle tab
        // then shows the selected look beside two plain ones.
        tab->OnSize(640, 420);
        tab->SwitchTab(1);
    }
    const int percents[] = {0, 50, 100};
    for (int i = 0; i < 3; ++i) {
        // The horizontal bars stand to the right of the tabs, and the vertical ones start at y =
        // 210, below the last tab row, which ends at 192.
        CUIProgress* h = AddToRoot<CUIProgress>(CRect(350, 70 + 40 * i, 620, 100 + 40 * i));
        h->SetPos(percents[i]);
        h->GetAttribute().SetTextColor(RGB(255, 255, 255));
        CUIProgress* v = AddToRoot<CUIProgress>(CRect(40 + 60 * i, 210, 80 + 60 * i, 400));
        v->ShowVertical(1);
        v->SetPos(percents[i]);
    }
    DibCanvas canvas(640, 420);
    root->OnDraw(CDC::FromHandle(canvas.Dc()));
    // The background came from the skin; the panel's colour is inside its border.
    EXPECT_EQ(canvas.Pixel(5, 300), Rgb(GetPixel(resources->GetMainDlgBkDC()->GetSafeHdc(), 5, 300)));
    // The point is inside the panel but below its buttons, which end at y = 52. The fill shows
    // although only the border was switched on here, so a panel draws its background by default.
    EXPECT_EQ(canvas.Pixel(15, 55), 0xECF0F6u);
#ifdef QX47_COMPACT
    // The file name differs between the two builds, so neither overwrites the other's picture.
    EXPECT_TRUE(canvas.SavePng(TestOutPath(L"CplLumarel-controls.png")));
#else
    EXPECT_TRUE(canvas.SavePng(TestOutPath(L"Lumarel-controls.png")));
#endif
}

} // namespace

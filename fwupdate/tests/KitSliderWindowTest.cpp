// The bitmap slider in the harness: posted mouse, key and wheel messages as Windows delivers
// them, the notices its parent gets, and the channel's pixels.
#include "KitWindowFixture.h"

#include "KitVariant.h"
#include "uitest/WindowInput.h"

using namespace kittest;

namespace {

typedef std::vector<std::pair<WPARAM, LPARAM>> Notes;

LPARAM At(CPoint pt)
{
    return MAKELPARAM(pt.x, pt.y);
}

void Press(CWnd& wnd, CPoint pt)
{
    wnd.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(pt));
}

void Drag(CWnd& wnd, CPoint pt)
{
    wnd.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, At(pt));
}

void Release(CWnd& wnd, CPoint pt)
{
    wnd.PostMessage(WM_LBUTTONUP, 0, At(pt));
}

void Wheel(CWnd& wnd, short delta)
{
    wnd.PostMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0);
}

void Key(CWnd& wnd, UINT vk)
{
    uitest::PostKey(wnd.m_hWnd, vk);
}

} // namespace

class SliderTest : public KitWindowTest
{
protected:
    // Waits until the harness holds n slider notices, and answers them.
    Notes WaitNotes(size_t n)
    {
        EXPECT_TRUE(uitest::WaitFor([&] { return m_dlg->m_sliderNotes.size() >= n; }));
        uitest::PumpPending();
        return m_dlg->m_sliderNotes;
    }
    CBitmapSlider& Fader() { return m_dlg->m_slider; }
    int Mid(CBitmapSlider& s) const { return s.m_bVertical ? 0 : 8; }
};

// Keys and the wheel step by the line size and always tell the parent, at the ends too.
TEST_F(SliderTest, KeysAndWheelStepAndNoticeEvenAtTheEnds)
{
    CBitmapSlider& slider = Fader();
    const WPARAM id = CKitHarnessDlg::IDC_SLIDER;
    const int start = slider.GetPos();
    slider.SetFocus();
    Key(slider, VK_RIGHT);
    Key(slider, VK_UP);
    Key(slider, VK_LEFT);
    Wheel(slider, 120);
    Notes notes = WaitNotes(4);
    EXPECT_EQ((Notes{{id, 2}, {id, 2}, {id, 2}, {id, 2}}), notes);
    EXPECT_EQ(start + 2, slider.GetPos());

    slider.SetPos(slider.m_nMax);
    Key(slider, VK_RIGHT);
    Wheel(slider, 120);
    slider.SetPos(slider.m_nMin);
    EXPECT_EQ(slider.m_nMin, slider.GetPos());
    Key(slider, VK_DOWN);
    Wheel(slider, -120);
    notes = WaitNotes(8);
    EXPECT_EQ(8u, notes.size());
    EXPECT_EQ(slider.m_nMin, slider.GetPos()) << "clamped at the minimum";
    EXPECT_EQ(DLGC_WANTARROWS, (UINT)slider.SendMessage(WM_GETDLGCODE));
}

// A disabled slider ignores mouse, keys and wheel; the enabled slider's notice that follows
// proves the ignored messages were handled by then.
TEST_F(SliderTest, DisabledSliderIgnoresInput)
{
    CBitmapSlider& off = m_dlg->m_sliderOff;
    const int pos = off.GetPos();
    off.SetFocus();
    Key(off, VK_RIGHT);
    Wheel(off, 120);
    Press(off, CPoint(5, Mid(off)));
    Drag(off, CPoint(60, Mid(off)));
    Release(off, CPoint(60, Mid(off)));
    Key(Fader(), VK_RIGHT);
    const Notes notes = WaitNotes(1);
    EXPECT_EQ((Notes{{CKitHarnessDlg::IDC_SLIDER, 2}}), notes);
    EXPECT_EQ(pos, off.GetPos());
    EXPECT_EQ(nullptr, CWnd::GetCapture());
}

#ifdef QX47_COMPACT
// A press on the thumb off its centre keeps the grip: nothing moves, and a release says only 0.
// A press beside the thumb moves its centre there at once; a drag follows the mouse.
TEST_F(SliderTest, GripJumpAndDrag)
{
    CBitmapSlider& slider = Fader();
    const WPARAM id = CKitHarnessDlg::IDC_SLIDER;
    slider.SetPos(50);
    const int centre = slider.PosToPixel(50);
    Press(slider, CPoint(centre + 3, 8));
    Release(slider, CPoint(centre + 3, 8));
    EXPECT_EQ((Notes{{id, 0}}), WaitNotes(1));
    EXPECT_EQ(50, slider.GetPos());

    m_dlg->m_sliderNotes.clear();
    const int beside = centre + 60;
    Press(slider, CPoint(beside, 8));
    EXPECT_EQ((Notes{{id, 1}}), WaitNotes(1));
    EXPECT_EQ(slider.PixelToPos(beside), slider.GetPos());
    EXPECT_EQ(slider.m_hWnd, ::GetCapture()) << "the drag holds the mouse";
    Drag(slider, CPoint(beside - 30, 8));
    Drag(slider, CPoint(-500, 8));   // far beyond the end: the thumb stops at the minimum
    Release(slider, CPoint(-500, 8));
    EXPECT_EQ((Notes{{id, 1}, {id, 1}, {id, 1}, {id, 0}}), WaitNotes(4));
    EXPECT_EQ(slider.m_nMin, slider.GetPos());
    EXPECT_EQ(nullptr, ::GetCapture());
}

// The muted fader draws the muted channel where the active one would be; beyond the thumb both
// show the plain channel. A vertical fader has its maximum at the top, its active part below.
TEST_F(SliderTest, MutedChannelAndVerticalFader)
{
    CKitHarnessDlg& dlg = *m_dlg;
    const COLORREF active = RGB(239, 184, 50), muted = RGB(150, 150, 150), plain = RGB(44, 47, 55);
    EXPECT_TRUE(ShowsColor(dlg.m_slider, CPoint(20, 8), active));
    EXPECT_TRUE(ShowsColor(dlg.m_sliderMuted, CPoint(20, 8), muted));
    EXPECT_TRUE(ShowsColor(dlg.m_slider, CPoint(170, 8), plain));
    EXPECT_TRUE(ShowsColor(dlg.m_sliderMuted, CPoint(170, 8), plain));

    CBitmapSlider& tall = dlg.m_sliderTall;
    EXPECT_EQ(tall.PosToPixel(100), 8) << "maximum at the top (thumb 16 high)";
    tall.SetPos(50);
    const int p = tall.PosToPixel(50);
    EXPECT_TRUE(ShowsColor(tall, CPoint(8, p + 15), active)) << "active part below the thumb";
    EXPECT_TRUE(ShowsColor(tall, CPoint(8, p - 15), plain));
    tall.SetFocus();
    Key(tall, VK_UP);
    WaitNotes(1);
    EXPECT_EQ(51, tall.GetPos());
    EXPECT_LT(tall.PosToPixel(51), p) << "up moves the thumb up";
}
#else
// The control panel's slider is the thumb-less progress bar: it ignores the mouse, and shows
// the active channel up to the position.
TEST_F(SliderTest, ProgressBarIgnoresTheMouseAndFillsToItsPosition)
{
    CBitmapSlider& bar = Fader();
    CRect rc;
    bar.GetClientRect(&rc);
    EXPECT_EQ(CSize(300, 10), rc.Size()) << "sized to its channel image";
    const int pos = bar.GetPos();
    Press(bar, CPoint(250, 5));
    Drag(bar, CPoint(280, 5));
    Release(bar, CPoint(280, 5));
    Key(bar, VK_LEFT);   // keys still work on an enabled bar: this notice proves the order
    EXPECT_EQ((Notes{{CKitHarnessDlg::IDC_SLIDER, 2}}), WaitNotes(1));
    EXPECT_EQ(pos - 1, bar.GetPos());

    bar.SetPos(40);
    EXPECT_TRUE(ShowsColor(bar, CPoint(100, 5), RGB(29, 194, 250)));
    EXPECT_TRUE(ShowsColor(bar, CPoint(140, 5), RGB(40, 43, 50)));
    bar.SetPos(250);
    EXPECT_EQ(100, bar.GetPos()) << "SetPos clamps";
    EXPECT_TRUE(ShowsColor(bar, CPoint(290, 5), RGB(29, 194, 250)));
}
#endif

namespace {

// A message box: a dialog window other than the harness.
HWND FindBox(HWND hHarness)
{
    return uitest::FindTopLevel(L"#32770", NULL, hHarness);
}

// Reads the text of the message box that appears, then dismisses it.
struct BoxReader
{
    std::vector<std::wstring> texts;
    uitest::ModalScript script;

    void ExpectBox(HWND hHarness)
    {
        script.When("a message box", [=] { return FindBox(hHarness) != NULL; },
                    [this, hHarness] {
                        HWND hBox = FindBox(hHarness);
                        wchar_t sz[128] = {};
                        ::GetWindowTextW(::GetDlgItem(hBox, 0xFFFF), sz, 128);
                        texts.push_back(sz);
                        ::PostMessageW(hBox, WM_COMMAND, IDOK, 0);
                    });
        script.Start();
    }
};

} // namespace

// Each failed image names itself in a message box and the loader answers false.
TEST_F(SliderTest, LoadFailuresShowTheirTexts)
{
    const HMODULE hNoImages = ::GetModuleHandleW(NULL);
    struct Case
    {
        const wchar_t* text;
        bool (*load)(CBitmapSlider&, HMODULE);
        HMODULE hSkin;
    };
    const Case cases[] = {
#ifdef QX47_COMPACT
        {L"Channe图片Load失败！", [](CBitmapSlider& s, HMODULE h) { return s.LoadChannelImages(h, L"CH_BK", NULL, NULL); },
         hNoImages},
        {L"ActiveChannel图片Load失败！",
         [](CBitmapSlider& s, HMODULE h) { return s.LoadChannelImages(h, L"CH_BK", L"NO_SUCH", NULL); }, TestSkin()},
        {L"DisableChannel图片Load失败！",
         [](CBitmapSlider& s, HMODULE h) { return s.LoadChannelImages(h, L"CH_BK", NULL, L"BROKEN"); }, TestSkin()},
        {L"Thumb图片Load失败！", [](CBitmapSlider& s, HMODULE h) { return s.LoadThumbImages(h); }, hNoImages},
        {L"ActiveThumb图片Load失败！", [](CBitmapSlider& s, HMODULE h) { return s.LoadThumbImages(h); }, TestSkin()},
#else
        {L"Channe图片Load失败！", [](CBitmapSlider& s, HMODULE h) { return s.LoadSliderImages(h); }, hNoImages},
        {L"ActiveChannel图片Load失败！", [](CBitmapSlider& s, HMODULE h) { return s.LoadSliderImages(h); },
         TestSkin()},
#endif
    };
    for (const Case& c : cases) {
        CBitmapSlider slider;
        ASSERT_TRUE(slider.Create(L"", WS_CHILD | WS_VISIBLE, CRect(400, 300, 450, 320), m_dlg.get(), 1998));
        BoxReader reader;
        reader.ExpectBox(m_dlg->m_hWnd);
        EXPECT_FALSE(c.load(slider, c.hSkin));   // returns once the box is answered
        EXPECT_TRUE(reader.script.Finished()) << reader.script.Failure();
        EXPECT_EQ(nullptr, FindBox(m_dlg->m_hWnd));
        ASSERT_EQ(1u, reader.texts.size());
        EXPECT_EQ(std::wstring(c.text), reader.texts[0]);
        slider.DestroyWindow();
    }
}

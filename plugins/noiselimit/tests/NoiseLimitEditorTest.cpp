// Dampfel's editor in a real window: opened by the host in its parent window, driven with mouse
// messages, its sliders changing the parameters and the host told through automation. Pictures of
// the window are kept in testout/ beside the test program.
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <CDrawContext.h>
#include <KxMicrocode.h>
#include <NoiseLimitEffect.h>

#include "TestHost.h"
#include "uitest/MessagePump.h"
#include "uitest/PngImage.h"
#include "uitest/WindowCapture.h"

namespace {

// Slider geometry of the editor: rows 36 pixels apart from y 18, the 10-pixel handle's left edge
// travelling from x 110 to x 218.
const int kSliderTop = 18;
const int kRowPitch = 36;
const int kHandleMin = 110;
const int kHandleRange = 108;
const int kHandleWidth = 10;

int HandleLeft(float normalized)
{
    return kHandleMin + int(std::lround(normalized * kHandleRange));
}

LPARAM At(int x, int y)
{
    return MAKELPARAM(x, y);
}

// The editor lives on this thread and is driven by messages posted to it or sent at once, so
// handling what is queued leaves it in its final state: no time needs to pass.
void Pump()
{
    uitest::PumpPending();
}

// The window's client area as top-down RGB pixels, drawn by the window itself.
std::vector<uint8_t> Capture(HWND window, int& width, int& height)
{
    RECT rc;
    GetClientRect(window, &rc);
    width = rc.right;
    height = rc.bottom;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, dib);
    PrintWindow(window, dc, PW_CLIENTONLY);
    GdiFlush();
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    auto src = static_cast<const uint8_t*>(bits);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        rgb[i * 3] = src[i * 4 + 2];
        rgb[i * 3 + 1] = src[i * 4 + 1];
        rgb[i * 3 + 2] = src[i * 4];
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);
    ReleaseDC(nullptr, screen);
    return rgb;
}

struct Picture
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* Pixel(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
    // The handle is the only blue thing in the window.
    bool IsHandle(int x, int y) const
    {
        const uint8_t* p = Pixel(x, y);
        return p[2] > p[0] + 40 && p[2] > 100;
    }
    template <class Test> int Count(int x0, int y0, int x1, int y1, Test test) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += test(Pixel(x, y));
        return n;
    }
    int DarkPixels(int x0, int y0, int x1, int y1) const
    {
        return Count(x0, y0, x1, y1, [](const uint8_t* p) { return p[0] < 90 && p[1] < 90 && p[2] < 90; });
    }
    // Pixels clearly darker than a white background, anti-aliased edges included.
    int InkPixels(int x0, int y0, int x1, int y1) const
    {
        return Count(x0, y0, x1, y1, [](const uint8_t* p) { return p[0] < 160 || p[1] < 160 || p[2] < 160; });
    }
};

// Keeps a picture in testout/ beside the test program, for a person to look at.
void Save(const Picture& p, const wchar_t* name)
{
    uitest::PngImage image(p.width, p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            image.SetPixel(x, y, RGB(p.Pixel(x, y)[0], p.Pixel(x, y)[1], p.Pixel(x, y)[2]));
    EXPECT_TRUE(image.Save((uitest::TestOutputFolder() + L"\\" + name).c_str()));
}

Picture Keep(HWND window, const wchar_t* name)
{
    Picture p;
    p.rgb = Capture(window, p.width, p.height);
    Save(p, name);
    return p;
}

// The host's window the editor opens in.
HWND CreateHostWindow()
{
    static ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
        wc.lpszClassName = L"DampfelTestHost";
        return RegisterClassW(&wc);
    }();
    if (!atom)
        return nullptr;
    return CreateWindowExW(0, L"DampfelTestHost", L"Dampfel", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN
                           | WS_VISIBLE, 40, 40, 400, 220, nullptr, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
}

class NoiseLimitEditor : public ::testing::Test
{
protected:
    // One host window for all: taking a top-level window down costs Wine a moment.
    static void SetUpTestSuite() { parent = CreateHostWindow(); }
    static void TearDownTestSuite()
    {
        DestroyWindow(parent);
        parent = nullptr;
    }

    void SetUp() override
    {
        TestHost::Reset();
        ASSERT_NE(plugin.effect(), nullptr);
        record = static_cast<const KxMicrocode*>(plugin.effect()->user);
        ASSERT_NE(parent, nullptr);
    }

    void TearDown() override
    {
        if (plugin.effect())
            plugin.Dispatch(effEditClose);
        Pump();
    }

    HWND OpenEditor()
    {
        plugin.Dispatch(effOpen);
        EXPECT_EQ(plugin.Dispatch(effEditOpen, 0, 0, parent), 1);
        Pump();
        return GetWindow(parent, GW_CHILD);
    }

    // Press at from, drag through to, release there: the messages a user's hand sends.
    void Drag(HWND frame, int row, int fromX, int toX)
    {
        int y = kSliderTop + row * kRowPitch + 9;
        PostMessageW(frame, WM_LBUTTONDOWN, MK_LBUTTON, At(fromX, y));
        PostMessageW(frame, WM_MOUSEMOVE, MK_LBUTTON, At((fromX + toX) / 2, y));
        PostMessageW(frame, WM_MOUSEMOVE, MK_LBUTTON, At(toX, y + 30)); // straying off the row
        PostMessageW(frame, WM_LBUTTONUP, 0, At(toX, y + 30));
        Pump();
    }

    int32_t Register(uint16_t id) const
    {
        for (unsigned i = 0; i < record->RegisterCount(); ++i)
            if (record->Register(i)->id == id)
                return record->Register(i)->value;
        return 0;
    }

    LoadedPlugin plugin;
    const KxMicrocode* record = nullptr;
    static HWND parent;
};

HWND NoiseLimitEditor::parent = nullptr;

} // namespace

TEST_F(NoiseLimitEditor, OpensAtItsSizeShowingTheDefaultProgram)
{
    ERect* rect = nullptr;
    ASSERT_EQ(plugin.Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 300);
    EXPECT_EQ(rect->bottom - rect->top, 130);

    HWND frame = OpenEditor();
    ASSERT_NE(frame, nullptr);
    RECT client;
    GetClientRect(frame, &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 130);

    Picture shot = Keep(frame, L"Dampfel-editor.png");
    // Handles at Gate 10/100, Rise 10/100, Fade 2000/3000.
    const float values[3] = {0.1f, 0.1f, 2000.0f / 3000.0f};
    for (int row = 0; row < 3; ++row) {
        int left = HandleLeft(values[row]);
        int y = kSliderTop + row * kRowPitch + 9;
        EXPECT_TRUE(shot.IsHandle(left + 2, y)) << "row " << row;
        EXPECT_FALSE(shot.IsHandle(left - 3, y)) << "row " << row;
        EXPECT_FALSE(shot.IsHandle(left + kHandleWidth + 2, y)) << "row " << row;
        // The name at the left and the value at the right are drawn as text.
        EXPECT_GT(shot.DarkPixels(15, 19 + row * kRowPitch, 95, 34 + row * kRowPitch), 20);
        EXPECT_GT(shot.DarkPixels(240, 19 + row * kRowPitch, 300, 34 + row * kRowPitch), 5);
    }
}

TEST_F(NoiseLimitEditor, SlidersMoveTheParametersAndAutomateTheHost)
{
    HWND frame = OpenEditor();
    ASSERT_NE(frame, nullptr);
    TestHost::Reset();

    // Gate: grabbed beside the handle, whose centre jumps to the cursor, dragged to the middle.
    Drag(frame, 0, 200, kHandleMin + kHandleRange / 2 + kHandleWidth / 2);
    EXPECT_FLOAT_EQ(plugin.effect()->getParameter(plugin.effect(), 0), 50.0f);
    EXPECT_EQ(Register(0x401), 3276800);

    // Rise: grabbed on the handle two pixels in, moved 27 pixels right: a quarter further.
    int riseLeft = HandleLeft(0.1f);
    Drag(frame, 1, riseLeft + 2, riseLeft + 2 + 27);
    float rise = plugin.effect()->getParameter(plugin.effect(), 1);
    EXPECT_NEAR(rise, 100.0f * (riseLeft + 27 - kHandleMin) / kHandleRange, 0.001f);
    EXPECT_EQ(Register(0x40A), CNoiseLimitEffect::RegisterValue(1, rise));

    // Fade: dragged past the right end stops at the maximum.
    Drag(frame, 2, 150, 290);
    EXPECT_FLOAT_EQ(plugin.effect()->getParameter(plugin.effect(), 2), 3000.0f);
    EXPECT_EQ(Register(0x40B), -14913);

    // Every change reached the host as automation in real units, the last per slider final.
    auto automated = TestHost::CallsOf(audioMasterAutomate);
    ASSERT_GE(automated.size(), 3u);
    float last[3] = {-1, -1, -1};
    for (const HostCall& c : automated) {
        ASSERT_GE(c.index, 0);
        ASSERT_LT(c.index, 3);
        last[c.index] = c.opt;
    }
    EXPECT_FLOAT_EQ(last[0], 50.0f);
    EXPECT_FLOAT_EQ(last[1], rise);
    EXPECT_FLOAT_EQ(last[2], 3000.0f);

    // The window shows the new values.
    EXPECT_EQ(plugin.Text(effGetParamDisplay, 0, 8), "50  ");
    Picture shot = Keep(frame, L"Dampfel-editor-moved.png");
    EXPECT_TRUE(shot.IsHandle(HandleLeft(0.5f) + 2, kSliderTop + 9));
    EXPECT_TRUE(shot.IsHandle(HandleLeft(1.0f) + 2, kSliderTop + 2 * kRowPitch + 9));
}

TEST_F(NoiseLimitEditor, HostChangesMoveTheSliderAndCloseRemovesTheWindow)
{
    HWND frame = OpenEditor();
    ASSERT_NE(frame, nullptr);
    plugin.effect()->setParameter(plugin.effect(), 0, 100.0f);
    Pump();
    Picture shot;
    shot.rgb = Capture(frame, shot.width, shot.height);
    EXPECT_TRUE(shot.IsHandle(HandleLeft(1.0f) + 2, kSliderTop + 9));
    // A host's change is not echoed back to it as automation.
    EXPECT_TRUE(TestHost::CallsOf(audioMasterAutomate).empty());

    plugin.Dispatch(effEditClose);
    Pump();
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
    // Parameters still work with the editor closed, and it opens again.
    plugin.effect()->setParameter(plugin.effect(), 1, 20.0f);
    EXPECT_EQ(plugin.Dispatch(effEditOpen, 0, 0, parent), 1);
    HWND first = GetWindow(parent, GW_CHILD);
    EXPECT_NE(first, nullptr);
    // Opened twice without a close, it still shows one window.
    EXPECT_EQ(plugin.Dispatch(effEditOpen, 0, 0, parent), 1);
    EXPECT_FALSE(IsWindow(first));
    HWND second = GetWindow(parent, GW_CHILD);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
}

TEST_F(NoiseLimitEditor, RefusesToOpenWithoutAParentWindow)
{
    EXPECT_EQ(plugin.Dispatch(effEditOpen, 0, 0, nullptr), 0);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
}

TEST_F(NoiseLimitEditor, SurvivesItsParentWindowGoingFirst)
{
    HWND container = CreateWindowExW(0, L"DampfelTestHost", L"", WS_CHILD | WS_VISIBLE, 0, 0, 300,
                                     130, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(container, nullptr);
    plugin.Dispatch(effOpen);
    ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, container), 1);
    HWND frame = GetWindow(container, GW_CHILD);
    ASSERT_NE(frame, nullptr);

    DestroyWindow(container); // a host tearing its window down before closing the editor
    EXPECT_FALSE(IsWindow(frame));
    plugin.effect()->setParameter(plugin.effect(), 0, 30.0f); // reaches no window
    plugin.Dispatch(effEditClose);
    EXPECT_FLOAT_EQ(plugin.effect()->getParameter(plugin.effect(), 0), 30.0f);
    EXPECT_EQ(plugin.Dispatch(effEditOpen, 0, 0, parent), 1);
}

// Every character the editor's labels and values use draws ink with the kit's font, whatever
// fonts the machine has: each one is drawn alone in its own cell and the cell must not stay blank.
TEST(NoiseLimitEditorText, EveryGlyphOfTheLabelsDrawsInk)
{
    struct Glyph { const char* gbk; const char* what; };
    const Glyph glyphs[] = {
        {"0", "0"}, {"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "5"}, {"6", "6"},
        {"7", "7"}, {"8", "8"}, {"9", "9"}, {":", "colon"}, {".", "point"}, {"-", "minus"},
        {"d", "d"}, {"B", "B"}, {"m", "m"}, {"s", "s"}, {"A", "A"}, {"z", "z"},
        {"\xD4\xEB", "noise"}, {"\xC9\xF9", "sound"}, {"\xC3\xC5", "gate"}, {"\xCF\xDE", "limit"},
        {"\xB5\xAD", "fade"}, {"\xC8\xEB", "in"}, {"\xB3\xF6", "out"}, {"\xCA\xB1", "time"},
        {"\xBC\xE4", "span"},
    };
    const int cell = 20, count = int(std::size(glyphs));
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = cell * count;
    bi.bmiHeader.biHeight = -cell;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    {
        VSTGUI::CDrawContext context(dc);
        context.setFillColor(VSTGUI::MakeCColor(255, 255, 255));
        context.fillRect(VSTGUI::CRect(0, 0, cell * count, cell));
        context.setFontColor(VSTGUI::MakeCColor(0, 0, 0));
        for (int i = 0; i < count; ++i) {
            context.drawString(glyphs[i].gbk, VSTGUI::CRect(i * cell, 0, (i + 1) * cell, cell),
                               VSTGUI::kCenterText);
            // The font the kit chose has the glyph itself: a missing one draws as a box.
            wchar_t wide[2] = {};
            MultiByteToWideChar(VSTGUI::CDrawContext::kTextCodePage, 0, glyphs[i].gbk, -1, wide, 2);
            WORD index = 0;
            GetGlyphIndicesW(dc, wide, 1, &index, GGI_MARK_NONEXISTING_GLYPHS);
            EXPECT_NE(index, 0xFFFF) << glyphs[i].what;
        }
    }
    GdiFlush();
    Picture strip;
    strip.width = cell * count;
    strip.height = cell;
    strip.rgb.resize(size_t(strip.width) * cell * 3);
    auto src = static_cast<const uint8_t*>(bits);
    for (size_t i = 0; i < size_t(strip.width) * cell; ++i)
        for (int c = 0; c < 3; ++c)
            strip.rgb[i * 3 + c] = src[i * 4 + 2 - c];
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);

    Save(strip, L"Dampfel-editor-glyphs.png");
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(glyphs[i].what);
        EXPECT_GT(strip.InkPixels(i * cell, 0, (i + 1) * cell, cell), 0);
    }
}

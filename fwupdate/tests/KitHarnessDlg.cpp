/*
 * Builds a topmost dialog full of skinned controls and logs the notices they send, so that tests
 * can compare screen pixels and messages with known values. CreateAt drives it all: creating the
 * window runs OnInitDialog, which makes the shared font, then the background is drawn into a
 * memory DC, and only then are the controls created and pointed at that DC. The same DC feeds
 * OnPaint and BackgroundAt, so the dialog, its controls and the expected colours share one source.
 * The controls keep using the lent DC and font, so both must stay alive while the window paints.
 * The message handlers only append to vectors, which the tests read after pumping messages.
 */
#include "KitHarnessDlg.h"

#include "KitTestSupport.h"
#include "KitVariant.h"

namespace {

// A blank dialog template (no controls, no font): the kit's dialogs make everything in code.
std::vector<BYTE> BlankTemplate()
{
    // The three extra WORDs are the menu, class and title fields that must follow the header; zero
    // in each means none or the default. The zeroed header also gives a control count of 0, and
    // without DS_SETFONT in the style no font fields are expected.
    std::vector<BYTE> bytes(sizeof(DLGTEMPLATE) + 3 * sizeof(WORD), 0);
    DLGTEMPLATE* pTemplate = (DLGTEMPLATE*)bytes.data();
    pTemplate->style = WS_POPUP | WS_VISIBLE;
    // A placeholder in dialog units; CreateAt sets the real size in pixels.
    pTemplate->cx = 100;
    pTemplate->cy = 100;
    return bytes;   // no menu, the default class, no title
}

const COLORREF kTextNormal = RGB(136, 154, 170);
const COLORREF kTextHot = RGB(205, 205, 205);
const COLORREF kTextDisabled = RGB(129, 129, 129);

} // namespace

BEGIN_MESSAGE_MAP(CKitHarnessDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_TRANSPARENT_STATIC_CLICK, OnStaticNotice)
    ON_MESSAGE(WM_BITMAPSLIDER_NOTIFY, OnSliderNotice)
END_MESSAGE_MAP()

CKitHarnessDlg::CKitHarnessDlg() : m_template(BlankTemplate()), m_pOldBk(NULL)
{
}

// Members are destroyed in reverse order, so the bitmap goes before the DC, and GDI will not
// delete a bitmap that is still selected. Putting the old one back frees it first. The pointer is
// still NULL if CreateAt failed or was not called.
CKitHarnessDlg::~CKitHarnessDlg()
{
    if (m_pOldBk)
        m_bkDC.SelectObject(m_pOldBk);
}

BOOL CKitHarnessDlg::CreateAt(int x, int y)
{
    if (!CreateIndirect((LPCDLGTEMPLATE)m_template.data(), NULL))
        return FALSE;
    // Above the windows of other tests sharing the display, whose pixels would spoil ours.
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, kWidth, kHeight, 0);
    // Must come before the controls: they are created visible and take their background from this
    // DC.
    PaintBackground();
    CreateButtons();
    CreateFlatButtons();
    CreateTexts();
    CreateSliders();
    // The dialog became visible before its background existed, so anything painted until now is
    // stale.
    Invalidate();
    return TRUE;
}

BOOL CKitHarnessDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The negative height asks for 12-pixel characters rather than a 12-pixel cell. Without
    // antialiasing the glyph pixels keep the plain text colour instead of blends, which lets the
    // tests find text by its colour.
    m_textFont.CreateFont(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, L"Arial");
    return TRUE;
}

// A dark blue-grey gradient crossed by lighter bands, so a control that shows its parent's
// background cannot pass for one that fills with a flat colour.
void CKitHarnessDlg::PaintBackground()
{
    CClientDC dc(this);
    m_bkDC.CreateCompatibleDC(&dc);
    // Made compatible with the window's DC, not the memory DC: a new memory DC holds a 1 x 1
    // monochrome bitmap, and a bitmap made from it would be monochrome too.
    m_bkBitmap.CreateCompatibleBitmap(&dc, kWidth, kHeight);
    m_pOldBk = m_bkDC.SelectObject(&m_bkBitmap);
    // Strips two pixels high. At the top t is 0 and the colour is (30, 36, 48); at the last strip,
    // y = 358, t is 253 and the colour is (61, 78, 98).
    for (int y = 0; y < kHeight; y += 2) {
        const int t = y * 255 / kHeight;
        m_bkDC.FillSolidRect(0, y, kWidth, 2, RGB(30 + t / 8, 36 + t / 6, 48 + t / 5));
    }
    CPen band(PS_SOLID, 6, RGB(70, 84, 104));
    CPen* pOldPen = m_bkDC.SelectObject(&band);
    // Each band runs down at 45 degrees, so starting at -kHeight covers the lower left corner as
    // well: the line from x = -360 ends at (0, 360).
    for (int x = -kHeight; x < kWidth; x += 40) {
        m_bkDC.MoveTo(x, 0);
        m_bkDC.LineTo(x + kHeight, kHeight);
    }
    // The pen must leave the DC before its destructor runs at the end of this method.
    m_bkDC.SelectObject(pOldPen);
}

// Reads the memory DC, not the screen, so the expected colour does not depend on what covers the
// window. A point outside the bitmap gives CLR_INVALID.
COLORREF CKitHarnessDlg::BackgroundAt(int x, int y) const
{
    return ::GetPixel(m_bkDC.GetSafeHdc(), x, y);
}

// Only the address is handed over, so later changes to the DC show in the button's next paint.
void CKitHarnessDlg::LendBackground(CSkinButton& button)
{
    button.m_pParentBkDC = &m_bkDC;
    button.m_bUseParentBk = TRUE;
}

// The variant's own looks: caption push buttons, a caption-less close button, check boxes and
// radio buttons from the variant's skin.
void CKitHarnessDlg::CreateButtons()
{
    const HMODULE hSkin = kittest::VariantSkin();
    const DWORD push = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    // The rectangles here are empty and give only a position; SetImages then sizes a button to its
    // image.
    m_push.Create(L"", push, CRect(20, 20, 20, 20), this, IDC_PUSH);
    m_close.Create(L"", push, CRect(140, 20, 140, 20), this, IDC_CLOSE);
    m_disabled.Create(L"", push, CRect(200, 20, 200, 20), this, IDC_DISABLED);
    m_check.Create(L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, CRect(20, 70, 20, 70), this, IDC_CHECK);
    // WS_GROUP starts a radio group that the next button, without the style, joins: checking one
    // clears the other.
    m_radioA.Create(L"", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, CRect(60, 70, 60, 70), this,
                    IDC_RADIO_A);
    m_radioB.Create(L"", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(100, 70, 100, 70), this, IDC_RADIO_B);

#ifdef QX47_COMPACT
    m_push.SetImages(hSkin, L"Btn1_N", L"Btn1_H", L"Btn1_D", NULL);
    // The normal image also serves as the disabled one, because a disabled push button without
    // such an image draws nothing.
    m_disabled.SetImages(hSkin, L"Btn1_N", L"Btn1_H", L"Btn1_D", L"Btn1_N");
    m_check.SetImagesEx(hSkin, L"Mute_N", L"Mute_H", L"Mute_D", L"Mute_N", L"Mute_D_H");
    m_push.m_nTextFormat = m_disabled.m_nTextFormat = DT_CENTER;
    m_push.SetCaption(L"VST效果");
    m_disabled.SetCaption(L"KX效果");
#else
    m_push.SetImages(hSkin, L"HotKey_Btn_N", L"HotKey_Btn_H", L"HotKey_Btn_D", L"HotKey_Btn_N");
    m_disabled.SetImages(hSkin, L"HotKey_Btn_N", L"HotKey_Btn_H", L"HotKey_Btn_D", L"HotKey_Btn_N");
    m_check.SetImagesEx(hSkin, L"Check_N", L"Check_H", L"Check_D", L"Check_N", L"Check_D_H");
    m_push.SetCaption(L"确定");
    m_disabled.SetCaption(L"应用");
#endif
    m_close.SetImages(hSkin, L"close_normal", L"close_hot", L"close_down", L"close_normal");
    // No checked-hot image is given, so a checked radio button keeps its checked image under the
    // mouse.
    m_radioA.SetImagesEx(hSkin, L"Radio_N", L"Radio_H", L"Radio_D", L"Radio_N", NULL);
    m_radioB.SetImagesEx(hSkin, L"Radio_N", L"Radio_H", L"Radio_D", L"Radio_N", NULL);

    CSkinButton* const captioned[] = {&m_push, &m_disabled};
    for (CSkinButton* pButton : captioned) {
        pButton->m_crTextNormal = kTextNormal;
        pButton->m_crTextHot = kTextHot;
        pButton->m_crTextDisabled = kTextDisabled;
        pButton->CreateDefaultFont();
    }
    // The window style makes Windows toggle the check state, but the kind is a separate setting
    // and has to be set to match it.
    m_check.m_nKind = CSkinButton::KIND_CHECK;
    m_radioA.m_nKind = m_radioB.m_nKind = CSkinButton::KIND_RADIO;
    CSkinButton* const all[] = {&m_push, &m_close, &m_disabled, &m_check, &m_radioA, &m_radioB};
    for (CSkinButton* pButton : all)
        LendBackground(*pButton);
    m_disabled.EnableWindow(FALSE);
    m_radioA.SetCheck(BST_CHECKED);
}

// Flat one-colour looks from the test skin. The check box is widened after its images are set,
// to show where each variant puts the image and whether it captions a check box.
void CKitHarnessDlg::CreateFlatButtons()
{
    const HMODULE hSkin = kittest::TestSkin();
    m_flatPush.Create(L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(20, 110, 20, 110), this, IDC_FLAT_PUSH);
    m_flatCheck.Create(L"", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(80, 110, 80, 110), this, IDC_FLAT_CHECK);
    // WS_GROUP keeps this radio button out of the earlier group, so clicking it leaves m_radioA
    // checked.
    m_flatRadio.Create(L"", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP, CRect(180, 110, 180, 110), this,
                       IDC_FLAT_RADIO);
    m_flatPush.SetImages(hSkin, L"PB_N", L"PB_H", L"PB_D", L"PB_X");
    m_flatCheck.SetImagesEx(hSkin, L"CB_N", L"CB_H", L"CB_D", L"CB_X", L"CB_DH");
    m_flatRadio.SetImagesEx(hSkin, L"CB_N", L"CB_H", L"CB_D", L"CB_X", NULL);
    m_flatCheck.m_nKind = CSkinButton::KIND_CHECK;
    m_flatRadio.m_nKind = CSkinButton::KIND_RADIO;
    // Setting images resizes the button, so doing this earlier would lose the 80-pixel width.
    m_flatCheck.SetWindowPos(NULL, 0, 0, 80, 16, SWP_NOMOVE | SWP_NOZORDER);
#ifdef QX47_COMPACT
    // Starts the caption 4 pixels to the right of the 16-pixel image.
    m_flatCheck.m_nTextMarginLeft = 20;
#endif
    CSkinButton* const flat[] = {&m_flatPush, &m_flatCheck, &m_flatRadio};
    for (CSkinButton* pButton : flat) {
        pButton->m_crTextNormal = RGB(255, 255, 255);
        pButton->m_crTextHot = RGB(255, 255, 0);
        pButton->m_pFont = &m_textFont;
        pButton->SetCaption(L"HIL");
        LendBackground(*pButton);
    }
}

void CKitHarnessDlg::CreateTexts()
{
    // Without SS_NOTIFY a static lets mouse input fall through to its parent, so hovering and
    // clicking would not reach it.
    m_hotStatic.Create(L"Hot label", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(20, 160, 160, 180), this,
                       IDC_HOT_STATIC);
    m_plainStatic.Create(L"WWWWWWWWWWWW", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(180, 160, 400, 180), this, IDC_PLAIN_STATIC);
    // Turns off the hover notices, giving the tests a static that should stay silent.
    m_plainStatic.m_bHot = FALSE;
    m_link.Create(L"http://www.example.com/qx47", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(20, 190, 300, 210), this,
                  IDC_LINK);
    // A client edge gives the edit the frame area its flat frame is drawn in.
    m_edit.CreateEx(WS_EX_CLIENTEDGE, L"EDIT", NULL, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                    CRect(20, 220, 220, 242), this, IDC_EDIT);
    CTransparentStatic* const statics[] = {&m_hotStatic, &m_plainStatic};
    for (CTransparentStatic* pStatic : statics) {
        pStatic->m_pParentBkDC = &m_bkDC;
        pStatic->SetFont(&m_textFont);
    }
    m_edit.SetFont(&m_textFont);
#ifdef QX47_COMPACT
    m_static2.Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(320, 190, 520, 210), this, IDC_STATIC2);
    m_static2.m_pParentBkDC = &m_bkDC;
    m_static2.m_pFont = &m_textFont;
    m_static2.m_nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    m_static2.SetText(L"Static2 HIL");
#endif
}

// Creates the slider and lends the background; images, orientation and position are left to
// CreateSliders.
void CKitHarnessDlg::CreateSlider(CBitmapSlider& slider, UINT nID, CPoint at)
{
    slider.Create(L"", WS_CHILD | WS_VISIBLE, CRect(at, CSize(10, 10)), this, nID);
    slider.m_pParentBkDC = &m_bkDC;
    slider.m_bUseParentBk = TRUE;
}

// The control panel has its thumb-less progress bar; the compact program has faders, one of them
// muted, one vertical, one disabled.
void CKitHarnessDlg::CreateSliders()
{
    const HMODULE hSkin = kittest::VariantSkin();
#ifdef QX47_COMPACT
    CreateSlider(m_slider, IDC_SLIDER, CPoint(20, 260));
    CreateSlider(m_sliderMuted, IDC_SLIDER_MUTED, CPoint(20, 290));
    CreateSlider(m_sliderTall, IDC_SLIDER_TALL, CPoint(240, 250));
    CreateSlider(m_sliderOff, IDC_SLIDER_OFF, CPoint(300, 260));
    // The vertical slider is left out because it needs its own channel images and margin.
    CBitmapSlider* const faders[] = {&m_slider, &m_sliderMuted, &m_sliderOff};
    for (CBitmapSlider* pSlider : faders) {
        pSlider->LoadChannelImages(hSkin, L"Channel_BK", L"Channel_Active", NULL);
        pSlider->LoadThumbImages(hSkin);
        pSlider->m_imgMuteChannel.LoadFromResource(hSkin, L"Channel_Mute");
        pSlider->SetPos(50);
    }
    m_sliderTall.LoadChannelImages(hSkin, L"SliderSmallV_BK", L"SliderSmallV_Active", NULL);
    m_sliderTall.LoadThumbImages(hSkin);
    m_sliderTall.m_bVertical = TRUE;
    m_sliderTall.m_nMarginLeft = 2;
    m_sliderTall.SetPos(100);
    m_sliderMuted.m_bMuted = TRUE;
#else
    CreateSlider(m_slider, IDC_SLIDER, CPoint(20, 260));
    CreateSlider(m_sliderOff, IDC_SLIDER_OFF, CPoint(20, 290));
    m_slider.LoadSliderImages(hSkin);
    m_sliderOff.LoadSliderImages(hSkin);
    m_slider.SetPos(40);
    m_sliderOff.SetPos(70);
#endif
    // Set through the slider's own flag; the window itself is not disabled here.
    m_sliderOff.m_bEnable = FALSE;
}

void CKitHarnessDlg::OnPaint()
{
    CPaintDC dc(this);
    dc.BitBlt(0, 0, kWidth, kHeight, &m_bkDC, 0, 0, SRCCOPY);
}

// Reports the background as erased, since OnPaint covers the whole client area; the default erase
// would only add flicker.
BOOL CKitHarnessDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

BOOL CKitHarnessDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // BN_CLICKED is 0, as is the high word of a menu command, so lParam tells them apart: it holds
    // the control's window handle, or 0 for a menu. A click on the flat push button arrives with
    // id 1007 and a handle and goes to m_clicks. Accelerators have a high word of 1 and are not
    // recorded.
    if (lParam != 0 && HIWORD(wParam) == BN_CLICKED)
        m_clicks.push_back(LOWORD(wParam));
    else if (lParam == 0 && HIWORD(wParam) == 0)
        m_commands.push_back(LOWORD(wParam));
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CKitHarnessDlg::OnStaticNotice(WPARAM wParam, LPARAM lParam)
{
    // wParam is the control's id, lParam 1 for arrival and 0 for departure. Nothing is filtered,
    // so a repeated notice shows up in the tests.
    m_hovers.emplace_back(wParam, lParam);
    return 0;
}

LRESULT CKitHarnessDlg::OnSliderNotice(WPARAM wParam, LPARAM lParam)
{
    m_sliderNotes.emplace_back(wParam, lParam);
    return 0;
}

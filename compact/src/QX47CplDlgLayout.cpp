// The compact main dialog's construction: the skin, the controls of the layout tables, the
// tooltips, painting, and which controls show while a card is (not) connected.
#include "QX47CplDlg.h"

#include "CplDlgIds.h"
#include "CplEffectValues.h"
#include "ICplDialogHost.h"
#include "IEffector.h"
#include "KitShared.h"
#include "MemoryDC.h"
#include "SEffectorSet.h"
#include "UIMsgBoxDlg.h"

namespace
{
const COLORREF kSliderFrame = RGB(0x4B, 0x4B, 0x50);
const COLORREF kBorder = RGB(0x50, 0x50, 0x50);

// Searches the array for the control with this id. Elements without a window are skipped, since
// they have no id to ask for. An unknown id asserts in a debug build; in a release build the
// caller gets the first element, so a wrong id quietly changes the wrong control.
template <class T, size_t N> T& ById(T (&controls)[N], UINT nID)
{
    for (T& control : controls)
        if (control.GetSafeHwnd() && UINT(control.GetDlgCtrlID()) == nID)
            return control;
    ASSERT(FALSE);
    return controls[0];
}
} // namespace

// Builds in order of dependence: skin and controls first, then the effector set, then the
// recording commands and the effect list, and last the state shown to the user. Each of the two
// failures asks for the program's end and returns, so the later steps never meet a missing skin or
// a set that was not initialised.
void CQX47CplDlg::BuildUI()
{
    SetWindowText(L"QX47精简版");
    ModifyStyle(0, WS_MINIMIZEBOX);
    if (!LoadSkin()) {
        FailWithoutSkin();
        return;
    }
    GetClientRect(&m_rcClient);
    // (The fonts exist already: the controls made by LoadSkin use them.)
    AddTrayIcon();

    m_pSet = new SEffectorSet();
    // On failure m_pSet stays allocated for the destructor to free, and the host is never told of
    // it.
    if (!m_pHost || !InitEffectorSet(m_hWnd, m_pHost->GetDeviceManager(), m_pHost->GetShell(), m_pSet)) {
        Quit(-1);
        return;
    }
    m_pHost->SetEffectorSet(m_pSet);
    CreateRecordCommands();
    CreateEffectList();
    // With no current effector, or one without a mode, the dialog starts in the music mode.
    if (!m_pSet->pCurrent || m_pSet->pCurrent->GetMode() == IEffector::MODE_NONE)
        LoadEffectorMode(NULL, IEffector::MODE_MUSIC, m_pSet, 0);
    if (IsCardConnected(m_pSet)) {
        ShowMicType();
        ShowByDevice(TRUE);
    } else {
        ShowByDevice(FALSE);
    }
    RefreshFromEngine();
}

void CQX47CplDlg::FailWithoutSkin()
{
    // Without SWP_NOSIZE or SWP_NOMOVE this shrinks the window to nothing at the screen's origin,
    // so no empty dialog stands behind the message.
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowSkinMsgBox(L"图片资源缺失，软件无法运行，建议重装软件！", m_hWnd);
    ShowWindow(SW_HIDE);
    Quit(0);
}

// Returns false when the skin file is absent, does not load or has no BK_Main image. In the last
// case m_hSkin is already set and shared with the host and the kit; OnDestroy releases it. The
// fonts and the background DC must exist before the controls, which are handed pointers to both.
bool CQX47CplDlg::LoadSkin()
{
    CString strSkin = CString(m_pHost ? m_pHost->GetProgramFolder() : L".") + L"\\QX47CplSkin.skn";
    if (GetFileAttributesW(strSkin) == INVALID_FILE_ATTRIBUTES)
        return false;
    // Loaded as a data file, the module only serves resources; none of its code runs.
    m_hSkin = LoadLibraryExW(strSkin, NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!m_hSkin)
        return false;
    if (m_pHost)
        m_pHost->SetSkinModule(m_hSkin);
    CreateFonts();
    // The kit's boxes (messages, about) have no parent to ask for the skin: without it they
    // would show no buttons at all.
    CKitShared::Set(m_hSkin, &m_fonts[CCplDlgLayout::FONT_SIDE]);
    if (!m_imgBackground.LoadFromResource(m_hSkin, L"BK_Main"))
        return false;
    // The window takes the size of the background image. The client rectangle is read again
    // afterwards because the background bitmap and the buttons placed from the right edge are
    // measured by it.
    SetWindowPos(NULL, 0, 0, m_imgBackground.GetWidth(), m_imgBackground.GetHeight(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(&m_rcClient);
    DrawBackground();
    CreateButtons();
    for (int c = 0; c < CCplDlgLayout::CHANNELS; ++c)
        m_strips[c].Create(this, c, m_hSkin, &m_dcBk, &m_fonts[CCplDlgLayout::FONT_14]);
    CreateLabels();
    CreateSliders();
    // The cover is made without WS_VISIBLE and put on top of its siblings; ShowCover decides when
    // it is seen.
    m_cover.Create(NULL, L"BkCover", WS_CHILD, CCplDlgLayout::Cover(), this, CplDlgId::COVER);
    ::SetWindowPos(m_cover.GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CreateTooltips();
    CRgn rgn;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // A region leaves out its right and bottom edges, hence the added 1.
    rgn.CreateRoundRectRgn(0, 0, rcWindow.Width() + 1, rcWindow.Height() + 1, 5, 4);
    // After SetWindowRgn the system owns the region; Detach keeps the CRgn destructor from
    // deleting it.
    SetWindowRgn(static_cast<HRGN>(rgn.Detach()), TRUE);
    return true;
}

// Draws the background once into a DC that lives as long as the window: OnPaint copies from it and
// the controls keep a pointer to it. m_pOldBk is kept for OnDestroy to select back.
void CQX47CplDlg::DrawBackground()
{
    CClientDC dc(this);
    m_dcBk.CreateCompatibleDC(&dc);
    m_bmpBk.CreateCompatibleBitmap(&dc, m_rcClient.Width(), m_rcClient.Height());
    m_pOldBk = m_dcBk.SelectObject(&m_bmpBk);
    m_dcBk.FillSolidRect(m_rcClient, RGB(0xF0, 0xF0, 0xF0));
    m_imgBackground.Draw(&m_dcBk, 0, 0);
}

void CQX47CplDlg::CreateFonts()
{
    // The side buttons' font is not bold: the bold face this platform maps "Arial" to has no
    // Chinese glyphs and no fallback, so their captions would draw as boxes.
    static const struct { int nHeight; int nWeight; } kFonts[CCplDlgLayout::FONT_COUNT] = {
        {18, FW_NORMAL}, {14, FW_NORMAL}, {14, FW_NORMAL}, {16, FW_NORMAL}, {12, FW_NORMAL}};
    // Row i becomes the font that the layout tables call by index i, so the rows must keep the
    // order of the FONT_ constants.
    for (int i = 0; i < CCplDlgLayout::FONT_COUNT; ++i)
        m_fonts[i].CreateFont(kFonts[i].nHeight, 0, 0, 0, kFonts[i].nWeight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
}

void CQX47CplDlg::CreateButtons()
{
    for (int i = 0; i < CCplDlgLayout::BUTTONS; ++i)
        CreateButton(i, CCplDlgLayout::kButtons[i]);
}

void CQX47CplDlg::CreateButton(int nIndex, const CCplDlgLayout::SButton& row)
{
    // Indexed by the row's nKind: 0 push button, 1 check box, 2 radio button.
    static const DWORD kStyles[] = {BS_PUSHBUTTON, BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON};
    CSkinButton& button = m_buttons[nIndex];
    // A negative x counts from the right edge: -30 in a client area 800 wide gives 770.
    const int x = row.x < 0 ? m_rcClient.right + row.x : row.x;
    button.Create(row.pszText ? row.pszText : L"", WS_CHILD | WS_VISIBLE | kStyles[row.nKind],
                  CRect(x, row.y, x + 20, row.y + 20), this, row.nID);
    button.m_nKind = row.nKind;
    button.m_pParentBkDC = &m_dcBk;
    button.m_pFont = &m_fonts[row.nFont];
    button.m_crTextNormal = button.m_crTextHot = row.crText;
    // Mode buttons build their image names from a prefix: a prefix "A" gives A_N, A_H, A_D and
    // A_Dis. Other buttons name their images in the row, four for a push button and five for the
    // other kinds.
    const CCplDlgLayout::SMode* pMode = CCplDlgLayout::ModeOf(row.nID);
    if (pMode) {
        const CString prefix(pMode->pszPrefix);
        button.SetImagesEx(m_hSkin, prefix + L"_N", prefix + L"_H", prefix + L"_D", prefix + L"_Dis", NULL);
    } else if (row.nKind == CSkinButton::KIND_PUSH) {
        button.SetImages(m_hSkin, row.pszImages[0], row.pszImages[1], row.pszImages[2], row.pszImages[3]);
    } else {
        button.SetImagesEx(m_hSkin, row.pszImages[0], row.pszImages[1], row.pszImages[2], row.pszImages[3],
                           row.pszImages[4]);
    }
    if (row.cx > 0) {
        button.SetWindowPos(NULL, 0, 0, row.cx, row.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Relies on the images being loaded above: the text starts 4 pixels right of the image, so
        // an image 16 wide gives a margin of 20.
        button.m_nTextMarginLeft = button.m_rcImage.Width() + 4;
        button.m_nTextFormat = DT_LEFT;
    } else {
        button.m_nTextFormat = DT_CENTER;
    }
    if (row.pszText)
        ShowCaption(row.nID, row.pszText);
}

void CQX47CplDlg::CreateLabels()
{
    for (int i = 0; i < CCplDlgLayout::LABELS; ++i) {
        const CCplDlgLayout::SLabel& row = CCplDlgLayout::kLabels[i];
        m_labels[i].Create(this, row.nID, row.rc, row.pszText, row.nFormat, &m_fonts[row.nFont], &m_dcBk,
                           RGB(220, 222, 228));
    }
}

void CQX47CplDlg::CreateSliders()
{
    for (int i = 0; i < CCplDlgLayout::SLIDERS; ++i) {
        const CCplDlgLayout::SSlider& row = CCplDlgLayout::kSliders[i];
        CBitmapSlider& slider = m_sliders[i];
        slider.Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(row.x, row.y, row.x + 20, row.y + 20), this,
                      row.nID);
        slider.m_pParentBkDC = &m_dcBk;
        slider.m_nMin = 0;
        // Sliders with a thumb run from 0 to 100; those without one are meters and run to
        // METER_MAX.
        slider.m_nMax = row.bThumb ? 100 : CCplDlgLayout::METER_MAX;
        slider.m_bVertical = row.bVertical;
        slider.LoadChannelImages(m_hSkin, row.pszImages[0], row.pszImages[1], row.pszImages[2]);
        if (row.bThumb)
            slider.LoadThumbImages(m_hSkin);
        // The position comes last, once the range it belongs to is set.
        slider.SetPos(row.nPos);
    }
}

void CQX47CplDlg::CreateTooltips()
{
    m_tips.Create(this, TTS_ALWAYSTIP);
    m_tips.Activate(TRUE);
    // Times are in milliseconds: a tip appears after 10 and goes after 1000. The tips see the
    // mouse only through the relay in PreTranslateMessage.
    m_tips.SetDelayTime(TTDT_INITIAL, 10);
    m_tips.SetDelayTime(TTDT_AUTOPOP, 1000);
    for (int i = 0; i < CCplDlgLayout::BUTTONS; ++i)
        if (CCplDlgLayout::kButtons[i].pszTip)
            m_tips.AddTool(&m_buttons[i], CCplDlgLayout::kButtons[i].pszTip);
    for (CCplChannelStrip& strip : m_strips)
        m_tips.AddTool(&strip.Mute(), CCplChannelStrip::MuteTip(FALSE));
}

void CQX47CplDlg::OnPaint()
{
    CPaintDC dc(this);
    if (IsIconic()) {
        const int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
        dc.DrawIcon((m_rcClient.Width() - cx + 1) / 2, (m_rcClient.Height() - cy + 1) / 2, m_hIcon);
        return;
    }
    // Everything below is drawn off screen first, so the background, frames and border appear
    // together without flicker.
    CMemoryDC mem(m_rcClient, &dc);
    mem.FillSolidRect(m_rcClient, RGB(0xF0, 0xF0, 0xF0));
    if (m_dcBk.GetSafeHdc())
        mem.BitBlt(0, 0, m_rcClient.Width(), m_rcClient.Height(), &m_dcBk, 0, 0, SRCCOPY);
    CPen framePen(PS_SOLID, 1, kSliderFrame);
    CPen* pOldPen = mem.SelectObject(&framePen);
    CGdiObject* pOldBrush = mem.SelectStockObject(NULL_BRUSH);
    // Outlines a control just outside its edge. A control spanning x 100 to 200 gives a rectangle
    // from 99 to 201; as GDI leaves out the right edge, the lines fall on 99 and 200, next to the
    // control's own pixels 100 to 199. The null brush keeps the inside untouched.
    auto frame = [&](CWnd& control) {
        if (!control.GetSafeHwnd())
            return;
        CRect rc;
        control.GetWindowRect(&rc);
        ScreenToClient(&rc);
        rc.InflateRect(1, 1);
        mem.Rectangle(rc);
    };
    for (CCplChannelStrip& strip : m_strips)
        frame(strip.Slider());
    // Only the first EFFECT_SLIDERS entries get a frame, so the effect sliders must stay at the
    // front of kSliders.
    for (int i = 0; i < CCplDlgLayout::EFFECT_SLIDERS; ++i)
        frame(m_sliders[i]);
    CPen borderPen(PS_SOLID, 1, kBorder);
    mem.SelectObject(&borderPen);
    CRect rcBorder(m_rcClient);
    rcBorder.DeflateRect(0, 0, 1, 1);
    mem.RoundRect(rcBorder, CPoint(5, 5));
    // Both pens are destroyed before mem, so they must be out of the DC by then.
    mem.SelectObject(pOldPen);
    mem.SelectObject(pOldBrush);
}

// The flag is set before the enumeration because ShowChildByDevice reads it. Without a card the
// controls and the effect list are hidden and the cover is shown; with one the controls return and
// the cover goes, but the effect list stays hidden until asked for.
void CQX47CplDlg::ShowByDevice(BOOL bPresent)
{
    m_bDevicePresent = bPresent;
    EnumChildWindows(m_hWnd, &CQX47CplDlg::ShowChildByDevice, reinterpret_cast<LPARAM>(this));
    if (!bPresent)
        HideEffectList();
    ShowCover(!bPresent);
}

BOOL CALLBACK CQX47CplDlg::ShowChildByDevice(HWND hWnd, LPARAM lParam)
{
    const CQX47CplDlg* pDlg = reinterpret_cast<const CQX47CplDlg*>(lParam);
    // EnumChildWindows also reports children of children; the parent test leaves those to their
    // own parent. Caption buttons stay as they are with or without a card, and the cover is left
    // to ShowCover because it shows in the opposite case.
    if (::GetParent(hWnd) == pDlg->m_hWnd && !CCplDlgLayout::IsCaptionButton(::GetDlgCtrlID(hWnd)) &&
        ::GetDlgCtrlID(hWnd) != CplDlgId::COVER)
        ::ShowWindow(hWnd, pDlg->m_bDevicePresent ? SW_SHOW : SW_HIDE);
    return TRUE;
}

void CQX47CplDlg::ShowCover(BOOL bShow)
{
    if (!m_cover.GetSafeHwnd())
        return;
    m_cover.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    if (bShow)
        ::SetWindowPos(m_cover.GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CQX47CplDlg::ShowMicType()
{
    int nType = -1;
    // -1 stands for an unknown type; it is set again here in case a failed read has changed nType.
    if (!ReadMicType(m_pSet, &nType))
        nType = -1;
    m_nMicType = nType;
    ShowCaption(CplDlgId::MIC_TYPE, CCplEffectValues::MicTypeName(nType));
}

// Works only once CreateButtons has made the button: before that, ById finds no window with the
// id.
CSkinButton& CQX47CplDlg::Button(UINT nID)
{
    return ById(m_buttons, nID);
}

// The window text and the button's own caption are set together so that they cannot differ.
void CQX47CplDlg::ShowCaption(UINT nID, LPCWSTR pszText)
{
    CSkinButton& button = Button(nID);
    button.SetWindowText(pszText);
    button.SetCaption(pszText);
}

CCplLabel& CQX47CplDlg::Label(UINT nID)
{
    return ById(m_labels, nID);
}

CBitmapSlider& CQX47CplDlg::Slider(UINT nID)
{
    return ById(m_sliders, nID);
}

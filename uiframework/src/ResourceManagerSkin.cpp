// CResourceManager, continued: the skin picture and the three memory DCs built from it.
#include "ResourceManager.h"
#include <PathChecks.h>
#include "SkinPainter.h"

#include <algorithm>

namespace {

const wchar_t kDefaultSkin[] = L"bg0020151107.png";
#ifdef QX47_COMPACT
const wchar_t kCompactSkin[] = L"bg0820151107.png";
#endif
// COLORREF is laid out as 0x00BBGGRR: red 0xB3, green 0xA2, blue 0x84.
const COLORREF kNoSkinColour = 0x84A2B3;
const int kNoSkinSize = 100;

// The main window's DC, released when the scope ends.
class MainWindowDC
{
public:
    // While no main window is set the handle is NULL, and GetDC gives the DC of the whole screen.
    // m_hDC is made from m_hWnd, so m_hWnd must stay declared first.
    MainWindowDC() : m_hWnd(CResourceManager::GetMainHWND()), m_hDC(::GetDC(m_hWnd)) {}
    ~MainWindowDC() { ::ReleaseDC(m_hWnd, m_hDC); }
    CDC* Get() { return CDC::FromHandle(m_hDC); }

private:
    HWND m_hWnd;
    HDC m_hDC;
};

} // namespace

// The order matters: PrepareSkinMemDC sets m_clrAverage and the skin DC, from which the background
// and the scroll atlas are then drawn. It may also replace m_szSkinImageFile, so the name is read
// again at the end to free the picture really used.
void CResourceManager::SetSkinImage(const wchar_t* pszPath, BOOL bFromFile)
{
    if (!pszPath)
        return;
    lstrcpynW(m_szSkinImageFile, pszPath, MAX_PATH);
    if (bFromFile && !FileExists(m_szSkinImageFile))
        m_szSkinImageFile[0] = L'\0';
    ::CharLowerW(m_szSkinImageFile);
    m_bSkinFromFile = bFromFile;
    PrepareSkinMemDC();
    DrawMainDlgBackground();
    PrepareScrollMemDC();
    // The memory DCs keep the pixels; the decoded picture is not needed any more.
    DeleteBitmap(m_szSkinImageFile);
}

// SetSkinImage drops the decoded picture, so a later call here loads it again. The cache owns the
// result.
CBitmap* CResourceManager::GetSkinBitmap()
{
    return m_szSkinImageFile[0] ? GetBitmap(m_szSkinImageFile, m_bSkinFromFile) : NULL;
}

COLORREF CResourceManager::GetReverseAverageColor() const
{
    // Inverts each channel by itself: an average of (10, 200, 255) gives (245, 55, 0).
    return RGB(255 - GetRValue(m_clrAverage), 255 - GetGValue(m_clrAverage), 255 - GetBValue(m_clrAverage));
}

// The bitmap is made compatible with the window's DC, not with the new memory DC, whose initial
// bitmap is monochrome. After a failure dc is empty again, which is what the callers and release
// methods test for.
bool CResourceManager::CreateMemDC(CDC& dc, CBitmap& bitmap, HGDIOBJ& hOld, int w, int h)
{
    MainWindowDC main;
    if (!dc.CreateCompatibleDC(main.Get()))
        return false;
    if (!bitmap.CreateCompatibleBitmap(main.Get(), w, h)) {
        dc.DeleteDC();
        return false;
    }
    hOld = ::SelectObject(dc.GetSafeHdc(), bitmap.GetSafeHandle());
    return true;
}

void CResourceManager::ReleaseSkinMemDC()
{
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back in
    // first.
    if (m_skinMemDC.GetSafeHdc()) {
        ::SelectObject(m_skinMemDC.GetSafeHdc(), m_hOldSkinBitmap);
        m_skinMemDC.DeleteDC();
    }
    m_skinBitmap.DeleteObject();
    m_hOldSkinBitmap = NULL;
}

void CResourceManager::PrepareSkinMemDC()
{
    ReleaseSkinMemDC();
#ifdef QX47_COMPACT
    // The compact build uses its own skin whatever name was set before.
    lstrcpynW(m_szSkinImageFile, kCompactSkin, MAX_PATH);
    m_bSkinFromFile = FALSE;
#endif
    CBitmap* pSkin = m_szSkinImageFile[0] ? GetBitmap(m_szSkinImageFile, m_bSkinFromFile) : NULL;
    if (!pSkin) {
        // The name and the flag follow the switch to the default skin, so that GetSkinBitmap and
        // the clean-up in SetSkinImage refer to the same picture.
        pSkin = GetBitmap(kDefaultSkin, FALSE);
        lstrcpynW(m_szSkinImageFile, kDefaultSkin, MAX_PATH);
        m_bSkinFromFile = FALSE;
    }
    BITMAP bm = {};
    if (!pSkin || !pSkin->GetBitmap(&bm)) {
        pSkin = NULL;
        // With no usable picture, the skin becomes a flat 100 by 100 square of the fallback
        // colour.
        bm.bmWidth = bm.bmHeight = kNoSkinSize;
    }
    m_skinSize.cx = bm.bmWidth;
    m_skinSize.cy = bm.bmHeight;
    if (!CreateMemDC(m_skinMemDC, m_skinBitmap, m_hOldSkinBitmap, bm.bmWidth, bm.bmHeight))
        return;
    if (!pSkin) {
        m_clrAverage = kNoSkinColour;
        m_skinMemDC.FillSolidRect(0, 0, bm.bmWidth, bm.bmHeight, m_clrAverage);
        return;
    }
    m_clrAverage = CSkinPainter::AverageColor(*pSkin);
    // A picture smaller than the fade width fades over its whole smaller side.
    const int nFade = std::min<int>(m_nFadeWidth, std::min<int>(bm.bmWidth, bm.bmHeight));
    CSkinPainter::PaintFaded(m_skinMemDC.GetSafeHdc(), *pSkin, nFade, m_clrAverage);
}

void CResourceManager::ReleaseMainDlgBkDC()
{
    if (m_mainDlgBkDC.GetSafeHdc()) {
        ::SelectObject(m_mainDlgBkDC.GetSafeHdc(), m_hOldBkBitmap);
        m_mainDlgBkDC.DeleteDC();
    }
    if (m_hBkDib)
        ::DeleteObject(m_hBkDib);
    m_hBkDib = NULL;
    m_hOldBkBitmap = NULL;
}

void CResourceManager::DrawMainDlgBackground()
{
    // Read anew on each call, since the screen size may have changed since the last one.
    m_nScreenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    m_nScreenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    ReleaseMainDlgBkDC();
    MainWindowDC main;
    if (!m_mainDlgBkDC.CreateCompatibleDC(main.Get()))
        return;
    m_bkInfo.bmiHeader.biWidth = m_nScreenWidth;
    m_bkInfo.bmiHeader.biHeight = m_nScreenHeight;
    void* pBits = NULL;
    m_hBkDib = ::CreateDIBSection(main.Get()->GetSafeHdc(), &m_bkInfo, DIB_RGB_COLORS, &pBits, NULL, 0);
    if (!m_hBkDib) {
        m_mainDlgBkDC.DeleteDC();
        return;
    }
    m_hOldBkBitmap = ::SelectObject(m_mainDlgBkDC.GetSafeHdc(), m_hBkDib);
    PrepareBackgroundDC(m_mainDlgBkDC, CRect(0, 0, m_nScreenWidth, m_nScreenHeight));
}

void CResourceManager::PrepareBackgroundDC(CDC& dc, const CRect& rc)
{
    // The skin is copied unscaled to the top left and the average colour fills the rest: an
    // 800x600 skin on a 1920x1080 area leaves 1120 columns to its right and 480 rows below. The
    // skin's right and bottom edges fade to this colour, so the join hardly shows.
    dc.FillSolidRect(&rc, m_clrAverage);
    if (m_skinMemDC.GetSafeHdc())
        dc.BitBlt(rc.left, rc.top, std::min<int>(rc.Width(), m_skinSize.cx), std::min<int>(rc.Height(), m_skinSize.cy),
                  &m_skinMemDC, 0, 0, SRCCOPY);
}

void CResourceManager::ReleaseScrollMemDC()
{
    if (m_scrollMemDC.GetSafeHdc()) {
        ::SelectObject(m_scrollMemDC.GetSafeHdc(), m_hOldScrollBitmap);
        m_scrollMemDC.DeleteDC();
    }
    m_scrollBitmap.DeleteObject();
    m_hOldScrollBitmap = NULL;
}

void CResourceManager::PrepareScrollMemDC()
{
    ReleaseScrollMemDC();
    if (CreateMemDC(m_scrollMemDC, m_scrollBitmap, m_hOldScrollBitmap, CSkinPainter::kAtlasWidth,
                    CSkinPainter::kAtlasHeight))
        CSkinPainter::PaintScrollAtlas(m_scrollMemDC.GetSafeHdc(), m_clrAverage);
}

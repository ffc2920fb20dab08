/*
 * Lets GDI draw into a DIB section through m_dc while m_pBits points at the same memory. InkIn and
 * SavePng both read through At, which flushes GDI's batched calls first, since pixels could
 * otherwise be read before they are drawn.
 */
#include "MemoryCanvas.h"
#include "uitest/PngImage.h"
#include "uitest/WindowCapture.h"
#include <algorithm>

MemoryCanvas::MemoryCanvas(int nWidth, int nHeight, COLORREF crBackground)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_pBits(NULL), m_pOldBitmap(NULL)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = nWidth;
    info.bmiHeader.biHeight = -nHeight;   // top-down: row 0 first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pBits = NULL;
    m_bitmap.Attach(CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &pBits, NULL, 0));
    m_pBits = (const DWORD*)pBits;
    m_dc.CreateCompatibleDC(NULL);
    m_pOldBitmap = m_dc.SelectObject(&m_bitmap);
    m_dc.FillSolidRect(0, 0, nWidth, nHeight, crBackground);
}

MemoryCanvas::~MemoryCanvas()
{
    // GDI does not delete a bitmap that is still selected into a DC.
    m_dc.SelectObject(m_pOldBitmap);
}

COLORREF MemoryCanvas::At(int x, int y) const
{
    GdiFlush();
    // Unchecked: x and y must lie inside the canvas. At 32 bits a row has no padding, and red sits
    // in the high byte, so 0x00FF8000 becomes RGB(255, 128, 0).
    DWORD px = m_pBits[y * m_nWidth + x];
    return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
}

int MemoryCanvas::InkIn(const RECT& rect, COLORREF crBackground) const
{
    int n = 0;
    // Clipped because At does not check; right and bottom are exclusive.
    for (LONG y = std::max(0L, rect.top); y < std::min((LONG)m_nHeight, rect.bottom); y++)
        for (LONG x = std::max(0L, rect.left); x < std::min((LONG)m_nWidth, rect.right); x++)
            if (At((int)x, (int)y) != crBackground)
                n++;
    return n;
}

bool MemoryCanvas::SavePng(const std::wstring& name) const
{
    uitest::PngImage image(m_nWidth, m_nHeight);
    for (int y = 0; y < m_nHeight; y++)
        for (int x = 0; x < m_nWidth; x++)
            image.SetPixel(x, y, At(x, y));
    return image.Save((uitest::TestOutputFolder() + L"\\" + name + L".png").c_str());
}

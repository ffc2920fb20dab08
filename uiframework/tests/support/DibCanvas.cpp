/*
 * Draws into memory through GDI and hands the result back as single pixels or a PNG file. The
 * constructor selects a bitmap with directly addressable memory into the DC, so drawing through
 * the DC and reading through the pointer meet in the same bytes. Both ways of reading flush GDI
 * first, since its calls may still be batched.
 */
#include "DibCanvas.h"

#include <gdiplus.h>
#include <vector>

namespace {

bool FindPngEncoder(CLSID& clsid)
{
    UINT count = 0, bytes = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0)
        return false;
    // Sized by bytes, not by count times the struct size: the strings the entries point to,
    // MimeType among them, lie in the same block.
    std::vector<BYTE> buffer(bytes);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i) {
        if (wcscmp(codecs[i].MimeType, L"image/png") == 0) {
            clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

} // namespace

DibCanvas::DibCanvas(int width, int height)
    : m_width(width), m_height(height), m_hDC(CreateCompatibleDC(NULL)), m_hBitmap(NULL),
      m_hOldBitmap(NULL), m_pBits(NULL)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;   // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    m_hBitmap = CreateDIBSection(m_hDC, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    m_pBits = static_cast<DWORD*>(bits);
    if (m_pBits)
        memset(m_pBits, 0, size_t(width) * height * 4);
    m_hOldBitmap = SelectObject(m_hDC, m_hBitmap);
}

DibCanvas::~DibCanvas()
{
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(m_hDC, m_hOldBitmap);
    DeleteObject(m_hBitmap);
    DeleteDC(m_hDC);
}

DWORD DibCanvas::Pixel(int x, int y) const
{
    GdiFlush();
    // Rows run top-down without padding at 4 bytes a pixel: with width 100, pixel (5, 2) is entry
    // 205.
    return m_pBits[size_t(y) * m_width + x] & 0x00FFFFFF;
}

void DibCanvas::CopyFromScreen(int left, int top)
{
    HDC screen = GetDC(NULL);
    BitBlt(m_hDC, 0, 0, m_width, m_height, screen, left, top, SRCCOPY);
    ReleaseDC(NULL, screen);
}

bool DibCanvas::SavePng(const std::wstring& path) const
{
    CLSID png;
    if (!FindPngEncoder(png))
        return false;
    GdiFlush();
    // The canvas's alpha bytes are not meaningful: save it as an opaque picture.
    Gdiplus::Bitmap picture(m_width, m_height, m_width * 4, PixelFormat32bppRGB,
                            reinterpret_cast<BYTE*>(m_pBits));
    return picture.Save(path.c_str(), &png, NULL) == Gdiplus::Ok;
}

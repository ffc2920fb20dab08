/*
 * Loads a picture from an "IMAGE" resource or a file into a GDI+ bitmap and draws it whole, in
 * part, stretched or as a nine-grid. The loaders pass their result to Keep, which takes ownership
 * or cleans up, and the drawing calls all end in DrawPieces. GDI+ must be running from the first
 * load until the bitmap is destroyed. An object holds one image at a time: a second load fails
 * until Destroy is called.
 */
#include "ImageEx.h"

#include <objidl.h>
#include <gdiplus.h>

#include "NineGrid.h"

namespace {

// A growable memory stream holding a copy of the resource's bytes; NULL when the resource is
// missing or memory runs out.
IStream* OpenResourceStream(HMODULE hModule, LPCTSTR pszName)
{
    HRSRC hRes = ::FindResource(hModule, pszName, _T("IMAGE"));
    if (hRes == NULL)
        return NULL;
    const DWORD cb = ::SizeofResource(hModule, hRes);
    HGLOBAL hData = ::LoadResource(hModule, hRes);
    const void* pBytes = hData ? ::LockResource(hData) : NULL;
    if (pBytes == NULL)
        return NULL;

    IStream* pStream = NULL;
    // TRUE makes the stream free its memory block at the last Release.
    if (FAILED(::CreateStreamOnHGlobal(NULL, TRUE, &pStream)))
        return NULL;
    ULONG cbWritten = 0;
    if (FAILED(pStream->Write(pBytes, cb, &cbWritten)) || cbWritten != cb) {
        pStream->Release();
        return NULL;
    }
    LARGE_INTEGER zero = {};
    // Writing left the position at the end; decoding has to start at the first byte.
    pStream->Seek(zero, STREAM_SEEK_SET, NULL);
    return pStream;
}

} // namespace

CImageEx::CImageEx() : m_rcNineGrid(0, 0, 0, 0), m_pBitmap(NULL), m_pStream(NULL)
{
}

CImageEx::~CImageEx()
{
    Destroy();
}

bool CImageEx::LoadFromResource(HMODULE hModule, LPCTSTR pszName)
{
    if (m_pBitmap)
        return false;
    IStream* pStream = OpenResourceStream(hModule, pszName);
    if (pStream == NULL)
        return false;
    return Keep(Gdiplus::Bitmap::FromStream(pStream), pStream);
}

bool CImageEx::LoadFromFile(LPCTSTR pszPath)
{
    if (m_pBitmap || pszPath == NULL || *pszPath == 0)
        return false;
    return Keep(Gdiplus::Bitmap::FromFile(pszPath), NULL);
}

// Takes over both pointers whatever the outcome. On success the stream is kept beside the bitmap,
// because GDI+ may read from it for as long as the bitmap lives; on failure both are freed here.
// pStream is NULL for files.
bool CImageEx::Keep(Gdiplus::Bitmap* pBitmap, IStream* pStream)
{
    if (pBitmap && pBitmap->GetLastStatus() == Gdiplus::Ok) {
        m_pBitmap = pBitmap;
        m_pStream = pStream;
        return true;
    }
    delete pBitmap;
    if (pStream)
        pStream->Release();
    return false;
}

void CImageEx::Destroy()
{
    // The bitmap goes before the stream it may still read from. Both pointers are reset, so a
    // second call does nothing and a new load is possible.
    delete m_pBitmap;
    m_pBitmap = NULL;
    if (m_pStream)
        m_pStream->Release();
    m_pStream = NULL;
}

bool CImageEx::IsNull() const
{
    return m_pBitmap == NULL;
}

int CImageEx::GetWidth() const
{
    return m_pBitmap ? (int)m_pBitmap->GetWidth() : 0;
}

int CImageEx::GetHeight() const
{
    return m_pBitmap ? (int)m_pBitmap->GetHeight() : 0;
}

bool CImageEx::Draw(CDC* pDC, int x, int y)
{
    // The destination size is given in pixels explicitly, so the image's stored resolution cannot
    // scale it.
    const RECT src = {0, 0, GetWidth(), GetHeight()};
    const RECT dst = {x, y, x + GetWidth(), y + GetHeight()};
    return DrawPieces(pDC, &src, &dst, 1);
}

bool CImageEx::DrawStretch(int x, int y, int nWidth, int nHeight, CDC* pDC)
{
    return DrawPartStretch(pDC, x, y, nWidth, nHeight, 0, 0, GetWidth(), GetHeight());
}

bool CImageEx::DrawRect(CDC* pDC, const RECT& rect)
{
    return DrawStretch(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, pDC);
}

bool CImageEx::DrawPart(CDC* pDC, int dx, int dy, int dw, int dh, int sx, int sy)
{
    return DrawPartStretch(pDC, dx, dy, dw, dh, sx, sy, dw, dh);
}

bool CImageEx::DrawPartStretch(CDC* pDC, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh)
{
    const RECT src = {sx, sy, sx + sw, sy + sh};
    const RECT dst = {dx, dy, dx + dw, dy + dh};
    return DrawPieces(pDC, &src, &dst, 1);
}

bool CImageEx::DrawNineGrid(CDC* pDC, int x, int y, int w, int h, int left, int top, int right, int bottom)
{
    // Stops before the cut, since without an image the width and height would be 0.
    if (IsNull())
        return false;
    const RECT margins = {left, top, right, bottom};
    const std::vector<SNineGridPiece> pieces =
        CNineGrid::Cut(GetWidth(), GetHeight(), margins, RECT{x, y, x + w, y + h});
    std::vector<RECT> src, dst;
    for (const SNineGridPiece& piece : pieces) {
        src.push_back(piece.src);
        dst.push_back(piece.dst);
    }
    return DrawPieces(pDC, src.data(), dst.data(), (int)pieces.size());
}

bool CImageEx::DrawNineGridRect(const RECT& rect, CDC* pDC)
{
    // m_rcNineGrid holds four margin widths, not the corners of a rectangle.
    return DrawNineGrid(pDC, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, m_rcNineGrid.left,
                        m_rcNineGrid.top, m_rcNineGrid.right, m_rcNineGrid.bottom);
}

// One graphics object for all pieces of a draw, in pixel units, default interpolation.
bool CImageEx::DrawPieces(CDC* pDC, const RECT* pSrc, const RECT* pDst, int nPieces)
{
    if (IsNull() || pDC == NULL)
        return false;
    Gdiplus::Graphics graphics(pDC->GetSafeHdc());
    for (int i = 0; i < nPieces; ++i) {
        // GDI+ rectangles take a width and height, while RECT holds edges, hence the subtractions.
        const Gdiplus::Rect dst(pDst[i].left, pDst[i].top, pDst[i].right - pDst[i].left, pDst[i].bottom - pDst[i].top);
        graphics.DrawImage(m_pBitmap, dst, pSrc[i].left, pSrc[i].top, pSrc[i].right - pSrc[i].left,
                           pSrc[i].bottom - pSrc[i].top, Gdiplus::UnitPixel, NULL);
    }
    // True means there was an image and a DC to draw on; the result of each DrawImage is not part
    // of the answer.
    return true;
}

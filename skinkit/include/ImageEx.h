#pragma once
// One skin image, decoded by GDI+, drawn whole, stretched, in parts or as a nine-grid onto a
// device context. Images come from a skin library (resources of the type "IMAGE", found by
// name) or from a file. GDI+ must be running (the application starts it before its first
// window).
//
// Ownership: the wrapper owns its bitmap and the stream the bitmap was decoded from; Destroy and
// the destructor free both. A wrapper holds at most one image: a load into a full wrapper fails
// and keeps what it holds, so every loader of the kit calls Destroy first.
#include "QxMfc.h"

namespace Gdiplus {
class Bitmap;
}

class CImageEx
{
public:
    CImageEx();
    virtual ~CImageEx();

    bool LoadFromResource(HMODULE hModule, LPCTSTR pszName);
    bool LoadFromFile(LPCTSTR pszPath);
    void Destroy();

    // True when no image was decoded. Decided once, at load: GDI+ resets a bitmap's status when
    // it is read, so asking it again would take a failed bitmap for a good one.
    bool IsNull() const;
    int GetWidth() const;
    int GetHeight() const;

    // Each answers false (and draws nothing) without an image.
    bool Draw(CDC* pDC, int x, int y);
    bool DrawStretch(int x, int y, int nWidth, int nHeight, CDC* pDC);
    bool DrawRect(CDC* pDC, const RECT& rect);
    bool DrawPart(CDC* pDC, int dx, int dy, int dw, int dh, int sx, int sy);
    bool DrawPartStretch(CDC* pDC, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh);
    bool DrawNineGrid(CDC* pDC, int x, int y, int w, int h, int left, int top, int right, int bottom);
    // A nine-grid into the rectangle with this image's own margins.
    bool DrawNineGridRect(const RECT& rect, CDC* pDC);

    // Nine-grid margins (left, top, right, bottom), set by whoever loads the image for nine-grid
    // drawing.
    CRect m_rcNineGrid;

private:
    CImageEx(const CImageEx&) = delete;
    CImageEx& operator=(const CImageEx&) = delete;

    // Keeps a decoded bitmap, or frees a failed one; answers whether it was kept.
    bool Keep(Gdiplus::Bitmap* pBitmap, IStream* pStream);
    bool DrawPieces(CDC* pDC, const RECT* pSrc, const RECT* pDst, int nPieces);

    Gdiplus::Bitmap* m_pBitmap;
    IStream* m_pStream;   // the bytes m_pBitmap was made from, kept while it lives
};

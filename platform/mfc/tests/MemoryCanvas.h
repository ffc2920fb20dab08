// A memory DC over a 32-bit top-down DIB section that tests draw into and read back pixel by
// pixel, and save as a PNG under testout\ for a person to look at.
#pragma once
#include "QxMfc.h"
#include <string>

class MemoryCanvas
{
public:
    MemoryCanvas(int nWidth, int nHeight, COLORREF crBackground = RGB(255, 255, 255));
    ~MemoryCanvas();

    COLORREF At(int x, int y) const;
    // Pixels of rect (clipped to the canvas) that differ from crBackground.
    int InkIn(const RECT& rect, COLORREF crBackground = RGB(255, 255, 255)) const;
    bool SavePng(const std::wstring& name) const;

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

    CBitmap m_bitmap;
    CDC m_dc;

private:
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    int m_nWidth;
    int m_nHeight;
    const DWORD* m_pBits;
    CBitmap* m_pOldBitmap;
};

#pragma once
// A 32-bit top-down DIB section selected into its own memory DC, for drawing without a window
// and reading the pixels back. Owns the DC and the bitmap; starts black.
#include <windows.h>
#include <string>

class DibCanvas
{
public:
    DibCanvas(int width, int height);
    ~DibCanvas();
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    HDC Dc() const { return m_hDC; }
    HBITMAP Bitmap() const { return m_hBitmap; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The pixel as 0x00RRGGBB (the DIB's alpha byte is left out).
    DWORD Pixel(int x, int y) const;
    // Copies the screen rectangle (left, top, canvas size) into the canvas.
    void CopyFromScreen(int left, int top);
    // Writes the canvas as a PNG file (through GDI+, which must be running); whether it worked.
    bool SavePng(const std::wstring& path) const;

private:
    int m_width;
    int m_height;
    HDC m_hDC;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOldBitmap;
    DWORD* m_pBits;
};

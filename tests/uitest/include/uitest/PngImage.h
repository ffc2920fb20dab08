// A 24-bit RGB image that can be written as a PNG file (our own small encoder over zlib).
#pragma once
#include <windows.h>
#include <cstdint>
#include <vector>

namespace uitest
{
class PngImage
{
public:
    PngImage(int nWidth, int nHeight);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    COLORREF GetPixel(int x, int y) const;
    void SetPixel(int x, int y, COLORREF color);
    bool operator==(const PngImage& other) const
    {
        return m_nWidth == other.m_nWidth && m_nHeight == other.m_nHeight && m_rgb == other.m_rgb;
    }

    // Writes the PNG file (8-bit RGB, no interlace); false when it could not be written.
    bool Save(LPCWSTR szPath) const;

private:
    int m_nWidth;
    int m_nHeight;
    std::vector<uint8_t> m_rgb;   // rows top to bottom, 3 bytes a pixel
};
} // namespace uitest

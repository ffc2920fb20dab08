/*
 * Holds a picture as packed RGB bytes and writes it as a PNG file, with zlib for the compression
 * and the checksums. Save builds the whole file in memory, from scan lines to packed data to
 * chunks, and opens the target only when that has succeeded.
 */
#include "uitest/PngImage.h"
#include <zlib.h>
#include <stdio.h>

namespace uitest
{
namespace
{
// PNG stores numbers with the high byte first: 0x01020304 goes out as 01 02 03 04.
void PutBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((uint8_t)(value >> shift));
}

// One chunk: length, type, data, and the CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char* szType, const std::vector<uint8_t>& data)
{
    PutBigEndian(out, (uint32_t)data.size());
    // Remembers where the type begins, because the checksum covers type and data but not the
    // length before them.
    size_t nTypeAt = out.size();
    out.insert(out.end(), szType, szType + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + nTypeAt, (uInt)(4 + data.size()));
    PutBigEndian(out, (uint32_t)crc);
}
} // namespace

// A negative size becomes 0, which gives an empty image that Save refuses.
PngImage::PngImage(int nWidth, int nHeight)
    : m_nWidth(nWidth > 0 ? nWidth : 0), m_nHeight(nHeight > 0 ? nHeight : 0), m_rgb((size_t)m_nWidth * m_nHeight * 3)
{
}

COLORREF PngImage::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return CLR_INVALID;
    // Rows follow each other without padding: in an image 10 wide, pixel (3, 2) starts at byte (2
    // * 10 + 3) * 3 = 69.
    const uint8_t* p = &m_rgb[((size_t)y * m_nWidth + x) * 3];
    return RGB(p[0], p[1], p[2]);
}

void PngImage::SetPixel(int x, int y, COLORREF color)
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return;
    uint8_t* p = &m_rgb[((size_t)y * m_nWidth + x) * 3];
    p[0] = GetRValue(color);
    p[1] = GetGValue(color);
    p[2] = GetBValue(color);
}

bool PngImage::Save(LPCWSTR szPath) const
{
    if (m_nWidth == 0 || m_nHeight == 0)
        return false;
    // Scan lines, each led by filter type 0 (none).
    std::vector<uint8_t> raw;
    // One byte more than the pixels for each row: a 2 x 2 image takes 2 * (2 * 3 + 1) = 14 bytes.
    raw.reserve((size_t)m_nHeight * (m_nWidth * 3 + 1));
    for (int y = 0; y < m_nHeight; y++)
    {
        raw.push_back(0);
        const uint8_t* pRow = &m_rgb[(size_t)y * m_nWidth * 3];
        raw.insert(raw.end(), pRow, pRow + (size_t)m_nWidth * 3);
    }
    // The upper bound for the packed size; compress2 replaces it with the size really used, and
    // the buffer is then cut to that.
    uLongf nPacked = compressBound((uLong)raw.size());
    std::vector<uint8_t> packed(nPacked);
    if (compress2(packed.data(), &nPacked, raw.data(), (uLong)raw.size(), Z_BEST_SPEED) != Z_OK)
        return false;
    packed.resize(nPacked);

    std::vector<uint8_t> header;
    PutBigEndian(header, (uint32_t)m_nWidth);
    PutBigEndian(header, (uint32_t)m_nHeight);
    // After bit depth and colour type come compression, filter and interlace method, all 0; with
    // the two sizes the header has 4 + 4 + 5 = 13 bytes.
    const uint8_t abRest[] = {8 /* bits */, 2 /* RGB */, 0, 0, 0};
    header.insert(header.end(), abRest, abRest + sizeof(abRest));

    static const uint8_t abSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> file(abSignature, abSignature + sizeof(abSignature));
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", {});

    FILE* pFile = _wfopen(szPath, L"wb");
    if (pFile == NULL)
        return false;
    bool bWritten = fwrite(file.data(), 1, file.size(), pFile) == file.size();
    // fclose comes first in the test so that the file is closed even after a short write; it also
    // reports bytes that could not be flushed.
    return fclose(pFile) == 0 && bWritten;
}
} // namespace uitest

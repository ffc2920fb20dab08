/*
 * Implements the bounded reads of a project file. The typed reads all go through ReadBytes, which
 * checks the range, undoes the transform and advances the position.
 */
#include "PrjByteReader.h"
#include <string.h>
#include "PrjFormat.h"

CPrjByteReader::CPrjByteReader(const std::string& bytes, size_t nStart, bool bScrambled)
    : m_bytes(bytes), m_nPos(nStart), m_bScrambled(bScrambled), m_bFailed(nStart > bytes.size())
{
}

bool CPrjByteReader::ReadBytes(void* pData, size_t nSize)
{
    if (m_bFailed || nSize > m_bytes.size() - m_nPos)
    {
        m_bFailed = true;
        memset(pData, 0, nSize);
        return false;
    }
    uint8_t* p = static_cast<uint8_t*>(pData);
    memcpy(p, m_bytes.data() + m_nPos, nSize);
    if (m_bScrambled)
        for (size_t i = 0; i < nSize; ++i)
            p[i] = PrjFormat::Transform(p[i]);
    m_nPos += nSize;
    return true;
}

int32_t CPrjByteReader::ReadInt()
{
    uint8_t b[4];
    ReadBytes(b, sizeof(b));
    // Lowest byte first: 01 02 00 00 gives 513. The unsigned casts keep the shift by 24 from
    // overflowing an int.
    return (int32_t)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24);
}

uint8_t CPrjByteReader::ReadByte()
{
    uint8_t b = 0;
    ReadBytes(&b, 1);
    return b;
}

uint16_t CPrjByteReader::ReadWord()
{
    uint8_t b[2];
    ReadBytes(b, sizeof(b));
    return (uint16_t)(b[0] | b[1] << 8);
}

float CPrjByteReader::ReadFloat()
{
    const uint32_t u = (uint32_t)ReadInt();
    float f;
    // Copies the bit pattern; a cast would convert the number instead.
    memcpy(&f, &u, sizeof(f));
    return f;
}

std::string CPrjByteReader::ReadText(int32_t nMax)
{
    const int32_t n = ReadInt();
    // Checked before allocating, so a damaged length cannot request a huge string.
    if (n < 0 || n > nMax || (size_t)n > Left())
    {
        m_bFailed = true;
        return std::string();
    }
    std::string text((size_t)n, '\0');
    ReadBytes(&text[0], (size_t)n);
    return text;
}

int32_t CPrjByteReader::ReadCount(size_t nElementSize)
{
    const int32_t n = ReadInt();
    // Dividing avoids an overflowing product: with 100 bytes left and 8 per element, 12 passes and
    // 13 fails. An element size of 0 turns this limit off.
    if (n < 0 || (nElementSize != 0 && (size_t)n > Left() / nElementSize))
    {
        m_bFailed = true;
        return 0;
    }
    return n;
}

bool CPrjByteReader::Skip(size_t nSize)
{
    if (m_bFailed || nSize > m_bytes.size() - m_nPos)
    {
        m_bFailed = true;
        return false;
    }
    // The transform works on each byte by itself, so skipped bytes need no decoding.
    m_nPos += nSize;
    return true;
}

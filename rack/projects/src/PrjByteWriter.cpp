/*
 * Appends fields to a byte string, least significant byte first; every write ends in WriteBytes,
 * the one place where the body transform is applied once it is on.
 */
#include "PrjByteWriter.h"
#include <string.h>
#include "PrjFormat.h"

void CPrjByteWriter::WriteBytes(const void* pData, size_t nSize)
{
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    for (size_t i = 0; i < nSize; ++i)
        m_bytes.push_back((char)(m_bScramble ? PrjFormat::Transform(p[i]) : p[i]));
}

void CPrjByteWriter::WriteInt(int32_t n)
{
    const uint32_t u = (uint32_t)n;
    const uint8_t b[4] = {(uint8_t)u, (uint8_t)(u >> 8), (uint8_t)(u >> 16), (uint8_t)(u >> 24)};
    WriteBytes(b, sizeof(b));
}

void CPrjByteWriter::WriteWord(uint16_t w)
{
    const uint8_t b[2] = {(uint8_t)w, (uint8_t)(w >> 8)};
    WriteBytes(b, sizeof(b));
}

void CPrjByteWriter::WriteFloat(float f)
{
    uint32_t u;
    memcpy(&u, &f, sizeof(u));
    WriteInt((int32_t)u);
}

// Stores the length, then the bytes without a NUL; a null pointer becomes an empty text of length
// 0.
void CPrjByteWriter::WriteText(const char* psz, size_t nMax)
{
    const size_t n = psz != nullptr ? strnlen(psz, nMax) : 0;
    WriteInt((int32_t)n);
    WriteBytes(psz, n);
}

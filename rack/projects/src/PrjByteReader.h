#pragma once
// Reads the fields of a project file held in memory, undoing the body transform where the
// file's version calls for it. Every read is bounded by the bytes left: a read past the end or a
// count or length beyond its limit fails the reader for good (IsFailed), and later reads deliver
// zeros, so a parser can read on and ask once at the end.
#include <stdint.h>
#include <string>

class CPrjByteReader
{
public:
    CPrjByteReader(const std::string& bytes, size_t nStart, bool bScrambled);

    bool ReadBytes(void* pData, size_t nSize);
    int32_t ReadInt();
    uint8_t ReadByte();
    uint16_t ReadWord();
    float ReadFloat();
    // A counted text of at most nMax bytes.
    std::string ReadText(int32_t nMax);
    // A count whose elements take at least nElementSize bytes each: refused when negative or when
    // the bytes left cannot hold that many elements.
    int32_t ReadCount(size_t nElementSize);
    bool Skip(size_t nSize);
    // Marks the input as damaged (a value that the format does not allow).
    void Fail() { m_bFailed = true; }

    size_t Left() const { return m_bFailed ? 0 : m_bytes.size() - m_nPos; }
    bool IsFailed() const { return m_bFailed; }

private:
    const std::string& m_bytes;
    size_t m_nPos;
    bool m_bScrambled;
    bool m_bFailed;
};

#pragma once
// Builds the bytes of a project file in memory: the plain header, then body fields stored
// through the body transform. Counted texts are cut to the field's limit, so the writer never
// produces a field that a reader refuses.
#include <stdint.h>
#include <string>

class CPrjByteWriter
{
public:
    CPrjByteWriter() : m_bScramble(false) {}

    // From here on every field goes through the body transform.
    void BeginBody() { m_bScramble = true; }
    void WriteBytes(const void* pData, size_t nSize);
    void WriteInt(int32_t n);
    void WriteByte(uint8_t b) { WriteBytes(&b, 1); }
    void WriteWord(uint16_t w);
    void WriteFloat(float f);
    void WriteText(const char* psz, size_t nMax);

    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    bool m_bScramble;
};

#pragma once
// The MD5 message digest (RFC 1321) over a stream of bytes: Update any number of times, then
// Final. One object digests one message; Reset starts a new one.
#include <stddef.h>
#include <stdint.h>

class CMd5Digest
{
public:
    static const size_t kTextSize = 33;   // 32 hexadecimal digits and a NUL

    CMd5Digest();
    void Reset();
    void Update(const void* pData, size_t nSize);
    // Pads the message, writes the 16 digest bytes as lower-case hexadecimal into szText.
    void Final(char (&szText)[kTextSize]);

private:
    void Transform(const uint8_t* pBlock);

    uint32_t m_state[4];
    uint64_t m_nBytes;
    uint8_t m_block[64];
};

#pragma once
// Reads entries of a zip archive that is held in memory (minizip over an in-memory stream): no
// file is written or read. Entry names are matched in UTF-8 without regard to case.
//
// Ownership: the archive bytes are borrowed and must outlive the reader; Close (or the
// destructor) ends the minizip handle.
#include <cstddef>
#include <cstdint>

class CZipMemoryReader {
public:
    CZipMemoryReader();
    ~CZipMemoryReader();

    bool Open(const uint8_t* pData, size_t nSize);
    void Close();
    // Makes the entry current; its unpacked size in *pnSize.
    bool Find(const char* pszNameUtf8, unsigned long long* pnSize);
    // Unpacks the current entry into the buffer; true only when exactly nSize bytes came.
    bool Read(uint8_t* pBuffer, unsigned nSize);

private:
    struct Stream {
        const uint8_t* pData;
        size_t nSize;
        size_t nPos;
    };
    Stream m_stream;
    void* m_hZip;

    CZipMemoryReader(const CZipMemoryReader&) = delete;
    CZipMemoryReader& operator=(const CZipMemoryReader&) = delete;
};

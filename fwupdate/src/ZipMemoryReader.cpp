/*
 * Lets minizip read an archive held in memory by giving it callbacks over a pointer, a size and a
 * position. Open installs them, Find selects an entry and reports its size, and Read unpacks the
 * selected entry, so the calls go in that order. The bytes are not copied and must outlive the
 * open archive.
 */
#include "ZipMemoryReader.h"

#include <cstring>

#include <unzip.h>

namespace {

struct MemoryStream {
    const uint8_t* pData;
    size_t nSize;
    size_t nPos;
};

// The "file name" minizip hands to open is the stream itself.
voidpf ZCALLBACK OpenStream(voidpf, const void* filename, int) { return const_cast<void*>(filename); }

uLong ZCALLBACK ReadStream(voidpf, voidpf stream, void* buf, uLong size)
{
    MemoryStream* s = static_cast<MemoryStream*>(stream);
    // The position never passes the size, because reads are clamped here and seeks checked below,
    // so this cannot wrap.
    const size_t left = s->nSize - s->nPos;
    const size_t n = size < left ? size : left;
    memcpy(buf, s->pData + s->nPos, n);
    s->nPos += n;
    return static_cast<uLong>(n);
}

uLong ZCALLBACK WriteStream(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellStream(voidpf, voidpf stream) { return static_cast<MemoryStream*>(stream)->nPos; }

long ZCALLBACK SeekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    MemoryStream* s = static_cast<MemoryStream*>(stream);
    unsigned long long base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        base = 0;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = s->nPos;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = s->nSize;
        break;
    default:
        return -1;
    }
    // Testing offset alone first bounds both terms by the size, so the sum cannot overflow.
    // Landing exactly on the end is allowed.
    if (offset > s->nSize || base + offset > s->nSize)
        return -1;
    s->nPos = static_cast<size_t>(base + offset);
    return 0;
}

// Nothing to release: the stream is a member of the reader, and the data is the caller's.
int ZCALLBACK CloseStream(voidpf, voidpf) { return 0; }
int ZCALLBACK ErrorOfStream(voidpf, voidpf) { return 0; }

}  // namespace

CZipMemoryReader::CZipMemoryReader() : m_stream{nullptr, 0, 0}, m_hZip(nullptr) {}

CZipMemoryReader::~CZipMemoryReader() { Close(); }

bool CZipMemoryReader::Open(const uint8_t* pData, size_t nSize)
{
    // Releases an earlier archive before m_stream, which its handle still points to, is
    // overwritten.
    Close();
    if (!pData || nSize == 0)
        return false;
    // The callbacks see the member Stream as a MemoryStream, so both need the same fields in the
    // same order; this checks the size.
    static_assert(sizeof(Stream) == sizeof(MemoryStream), "one layout for the stream");
    m_stream = Stream{pData, nSize, 0};
    zlib_filefunc64_def funcs = {};
    funcs.zopen64_file = OpenStream;
    funcs.zread_file = ReadStream;
    funcs.zwrite_file = WriteStream;
    funcs.ztell64_file = TellStream;
    funcs.zseek64_file = SeekStream;
    funcs.zclose_file = CloseStream;
    funcs.zerror_file = ErrorOfStream;
    m_hZip = unzOpen2_64(&m_stream, &funcs);
    return m_hZip != nullptr;
}

void CZipMemoryReader::Close()
{
    if (m_hZip)
        unzClose(static_cast<unzFile>(m_hZip));
    m_hZip = nullptr;
}

bool CZipMemoryReader::Find(const char* pszNameUtf8, unsigned long long* pnSize)
{
    // The 2 asks minizip for a comparison that ignores case. Success makes the entry current,
    // which is what Read opens.
    if (!m_hZip || !pszNameUtf8 || unzLocateFile(static_cast<unzFile>(m_hZip), pszNameUtf8, 2) != UNZ_OK)
        return false;
    unz_file_info64 info = {};
    if (unzGetCurrentFileInfo64(static_cast<unzFile>(m_hZip), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    *pnSize = info.uncompressed_size;
    return true;
}

bool CZipMemoryReader::Read(uint8_t* pBuffer, unsigned nSize)
{
    unzFile zip = static_cast<unzFile>(m_hZip);
    if (!zip || unzOpenCurrentFile(zip) != UNZ_OK)
        return false;
    unsigned got = 0;
    // Starts at 1 so that an empty entry, which skips the loop, does not look like a read error.
    int n = 1;
    while (got < nSize && (n = unzReadCurrentFile(zip, pBuffer + got, nSize - got)) > 0)
        got += static_cast<unsigned>(n);
    // The entry must end where its header said: one more byte would be a lie about its size.
    uint8_t extra = 0;
    const bool ended = n >= 0 && unzReadCurrentFile(zip, &extra, 1) == 0;
    // minizip reports a CRC mismatch on close, once the entry has been read to its end. The close
    // also runs after a failed read, so the entry does not stay open.
    const bool crcOk = unzCloseCurrentFile(zip) == UNZ_OK;
    return got == nSize && ended && crcOk;
}

#include "MD5.h"
#include "Md5Digest.h"

#include <stdio.h>
#include <string.h>

namespace {

const size_t kReadBlock = 4096;

// The file form's buffers live for the whole process (see the header about sharing them).
unsigned char s_readBuffer[kReadBlock];
char s_fileDigest[CMd5Digest::kTextSize];

} // namespace

char* MD5(const char* data, unsigned dataLength, char* out, unsigned outSize)
{
    if (!data || !out || outSize < CMd5Digest::kTextSize)
        return NULL;
    memset(out, 0, outSize);
    // With a length given, the text need not be terminated within it: look no further.
    const size_t length = dataLength != 0 ? strnlen(data, dataLength) : strlen(data);

    CMd5Digest digest;
    digest.Update(data, length);
    char text[CMd5Digest::kTextSize];
    digest.Final(text);
    memcpy(out, text, sizeof(text));
    return out;
}

char* MD5(const wchar_t* path)
{
    if (!path)
        return NULL;
    FILE* file = _wfopen(path, L"rb");
    if (!file)
        return NULL;
    CMd5Digest digest;
    size_t got;
    while ((got = fread(s_readBuffer, 1, kReadBlock, file)) > 0)
        digest.Update(s_readBuffer, got);
    bool failed = ferror(file) != 0;   // a digest of part of the file would be a wrong answer
    fclose(file);
    if (failed)
        return NULL;
    digest.Final(s_fileDigest);
    return s_fileDigest;
}

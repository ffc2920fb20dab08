#pragma once
// MD5 digests (RFC 1321) as 32 lower-case hexadecimal digits.
#include "LumarelExport.h"

// The digest of the text data: its first dataLength bytes, never past its NUL (0 means the whole
// text). out must hold at least 33 bytes; it is cleared and filled. Null for a null text, a null
// out or a smaller out, with nothing written.
LUMAREL_API char* MD5(const char* data, unsigned dataLength, char* out, unsigned outSize);

// The digest of a file's content, in a result buffer that the process shares: every call
// overwrites it, so calls must not overlap and a caller keeps a copy of a result it needs later.
// Null for a null path or a file that cannot be opened.
LUMAREL_API char* MD5(const wchar_t* path);

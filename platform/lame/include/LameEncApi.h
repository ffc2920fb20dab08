// Our declaration of the stream interface that "lame_enc.dll" exports (loaded at run time by the
// compact program's MP3 export). Layouts are packed to one byte, as the library expects.
#pragma once
#include <windows.h>

extern "C" {

typedef void* HBE_STREAM;
typedef unsigned long BE_ERR;

enum : BE_ERR {
    BE_ERR_SUCCESSFUL = 0,
    BE_ERR_INVALID_FORMAT = 1,
    BE_ERR_INVALID_FORMAT_PARAMETERS = 2,
    BE_ERR_NO_MORE_HANDLES = 3,
    BE_ERR_INVALID_HANDLE = 4,
    BE_ERR_BUFFER_TOO_SMALL = 5,
};

enum : DWORD { BE_CONFIG_MP3 = 0, BE_CONFIG_LAME = 256 };
enum : LONG { BE_MP3_MODE_STEREO = 0, BE_MP3_MODE_JSTEREO = 1, BE_MP3_MODE_DUALCHANNEL = 2, BE_MP3_MODE_MONO = 3 };
// Zero is a real choice here and in the VBR methods below: a zero-filled configuration asks for
// normal quality and the default method, so "none" has to be set as -1.
enum : LONG { LQP_NOPRESET = -1, LQP_NORMAL_QUALITY = 0 };
enum : LONG { VBR_METHOD_NONE = -1, VBR_METHOD_DEFAULT = 0 };

#pragma pack(push, 1)
struct BE_CONFIG_LHV1 {
    DWORD dwStructVersion;  // 1
    DWORD dwStructSize;     // sizeof(BE_CONFIG)
    DWORD dwSampleRate;
    DWORD dwReSampleRate;   // 0: the encoder decides
    LONG nMode;
    DWORD dwBitrate;
    DWORD dwMaxBitrate;
    LONG nPreset;
    DWORD dwMpegVersion;
    DWORD dwPsyModel;
    DWORD dwEmphasis;
    BOOL bPrivate;
    BOOL bCRC;
    BOOL bCopyright;
    BOOL bOriginal;
    BOOL bWriteVBRHeader;
    BOOL bEnableVBR;
    INT nVBRQuality;
    DWORD dwVbrAbr_bps;
    LONG nVbrMethod;
    BOOL bNoRes;
    BOOL bStrictIso;
    WORD nQuality;
    // Fills the structure to a fixed size: 255 - 16 - 2 = 237 bytes, after 22 four-byte fields and
    // one WORD, make 88 + 2 + 237 = 327. A new field has to be taken out of this reserve.
    BYTE btReserved[255 - 4 * sizeof(DWORD) - sizeof(WORD)];
};

struct BE_CONFIG {
    DWORD dwConfig;
    union {
        BE_CONFIG_LHV1 LHV1;
        BYTE raw[sizeof(BE_CONFIG_LHV1)];
    } format;
};
#pragma pack(pop)
// 4 bytes of dwConfig and 327 of the union; without the one-byte packing, alignment would round
// this up to 332.
static_assert(sizeof(BE_CONFIG) == 331, "the library checks dwStructSize against this size");

// These types name no calling convention, so the compiler's default applies; a build switch that
// changes the default would break calls into the library on 32-bit x86.
typedef BE_ERR (*BEINITSTREAM)(BE_CONFIG*, DWORD* samplesPerChunk, DWORD* bufferBytes, HBE_STREAM*);
typedef BE_ERR (*BEENCODECHUNK)(HBE_STREAM, DWORD samples, SHORT* pcm, BYTE* out, DWORD* outBytes);
typedef BE_ERR (*BEDEINITSTREAM)(HBE_STREAM, BYTE* out, DWORD* outBytes);
typedef BE_ERR (*BECLOSESTREAM)(HBE_STREAM);
typedef BE_ERR (*BEWRITEVBRHEADER)(LPCSTR mp3File);
typedef BE_ERR (*BEWRITEINFOTAG)(HBE_STREAM, LPCSTR mp3File);

}  // extern "C"

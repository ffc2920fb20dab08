#pragma once
// The multimedia calls the recorder and the player make, as one table: the system's by default;
// tests put a failing call in place of one (a device that refuses a reset, a full disk, a disk
// that does not answer).
#include <windows.h>
#include <mmsystem.h>

struct SWaveApi
{
    UINT (*inGetNumDevs)();
    UINT (*outGetNumDevs)();

    MMRESULT (*inOpen)(HWAVEIN*, UINT, const WAVEFORMATEX*, DWORD_PTR, DWORD_PTR, DWORD);
    MMRESULT (*inPrepareHeader)(HWAVEIN, WAVEHDR*);
    MMRESULT (*inUnprepareHeader)(HWAVEIN, WAVEHDR*);
    MMRESULT (*inAddBuffer)(HWAVEIN, WAVEHDR*);
    MMRESULT (*inStart)(HWAVEIN);
    MMRESULT (*inReset)(HWAVEIN);
    MMRESULT (*inClose)(HWAVEIN);

    MMRESULT (*outGetDevCaps)(UINT, WAVEOUTCAPSW*);
    MMRESULT (*outOpen)(HWAVEOUT*, UINT, const WAVEFORMATEX*, DWORD_PTR, DWORD_PTR, DWORD);
    MMRESULT (*outPrepareHeader)(HWAVEOUT, WAVEHDR*);
    MMRESULT (*outUnprepareHeader)(HWAVEOUT, WAVEHDR*);
    MMRESULT (*outWrite)(HWAVEOUT, WAVEHDR*);
    MMRESULT (*outReset)(HWAVEOUT);
    MMRESULT (*outClose)(HWAVEOUT);

    LONG (*fileWrite)(HMMIO, const char*, LONG);
    LONG (*fileRead)(HMMIO, char*, LONG);

    // The system's calls.
    static const SWaveApi& System();
};

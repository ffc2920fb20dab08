/*
 * Fills an SWaveApi table with thin forwarders to the Windows waveIn, waveOut and mmio calls. The
 * player and the recorder reach the device, and read or write sound data, through the table that
 * System() returns. Opening, parsing and closing the wave file go to mmio directly.
 */
#include "WaveApi.h"

namespace {

UINT InCount() { return waveInGetNumDevs(); }
UINT OutCount() { return waveOutGetNumDevs(); }

MMRESULT InOpen(HWAVEIN* h, UINT dev, const WAVEFORMATEX* fmt, DWORD_PTR cb, DWORD_PTR inst, DWORD flags)
{
    return waveInOpen(h, dev, const_cast<WAVEFORMATEX*>(fmt), cb, inst, flags);
}
MMRESULT InPrepare(HWAVEIN h, WAVEHDR* hdr) { return waveInPrepareHeader(h, hdr, sizeof(WAVEHDR)); }
MMRESULT InUnprepare(HWAVEIN h, WAVEHDR* hdr) { return waveInUnprepareHeader(h, hdr, sizeof(WAVEHDR)); }
MMRESULT InAdd(HWAVEIN h, WAVEHDR* hdr) { return waveInAddBuffer(h, hdr, sizeof(WAVEHDR)); }
MMRESULT InStart(HWAVEIN h) { return waveInStart(h); }
// Hands the pending blocks back as done, so their headers can be unprepared before the close.
MMRESULT InReset(HWAVEIN h) { return waveInReset(h); }
MMRESULT InClose(HWAVEIN h) { return waveInClose(h); }

MMRESULT OutCaps(UINT dev, WAVEOUTCAPSW* caps) { return waveOutGetDevCapsW(dev, caps, sizeof(WAVEOUTCAPSW)); }
// With WAVE_FORMAT_QUERY, h may be null: the device is only asked whether it takes the format.
MMRESULT OutOpen(HWAVEOUT* h, UINT dev, const WAVEFORMATEX* fmt, DWORD_PTR cb, DWORD_PTR inst, DWORD flags)
{
    return waveOutOpen(h, dev, const_cast<WAVEFORMATEX*>(fmt), cb, inst, flags);
}
MMRESULT OutPrepare(HWAVEOUT h, WAVEHDR* hdr) { return waveOutPrepareHeader(h, hdr, sizeof(WAVEHDR)); }
MMRESULT OutUnprepare(HWAVEOUT h, WAVEHDR* hdr) { return waveOutUnprepareHeader(h, hdr, sizeof(WAVEHDR)); }
MMRESULT OutWrite(HWAVEOUT h, WAVEHDR* hdr) { return waveOutWrite(h, hdr, sizeof(WAVEHDR)); }
MMRESULT OutReset(HWAVEOUT h) { return waveOutReset(h); }
MMRESULT OutClose(HWAVEOUT h) { return waveOutClose(h); }

LONG FileWrite(HMMIO h, const char* data, LONG n) { return mmioWrite(h, data, n); }
// Gives the bytes read, 0 at the end of the file and -1 on failure.
LONG FileRead(HMMIO h, char* data, LONG n) { return mmioRead(h, data, n); }

// Filled by position: entries with equal signatures, such as InPrepare and InAdd, could be swapped
// without a compile error.
const SWaveApi g_system = {InCount, OutCount, InOpen,  InPrepare,  InUnprepare,  InAdd,    InStart,  InReset,  InClose, OutCaps,
                           OutOpen, OutPrepare, OutUnprepare, OutWrite, OutReset, OutClose, FileWrite, FileRead};

}  // namespace

const SWaveApi& SWaveApi::System()
{
    return g_system;
}

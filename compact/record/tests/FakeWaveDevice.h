#pragma once
// A wave device in place of the system's, for the recorder's and player's logic: it keeps the
// headers handed to it in order, and the test decides when one finishes (filled with sound, for
// capture) and when a call fails. The callbacks run on the thread that calls Finish or Reset,
// as the system's run on a thread of their own. One device per process (the call table holds
// plain functions).
#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

#include "WaveApi.h"

namespace rectest {

class CFakeWaveDevice
{
public:
    CFakeWaveDevice();
    ~CFakeWaveDevice();
    const SWaveApi& Api() const { return m_api; }
    static CFakeWaveDevice& Current() { return *s_current; }

    // Capture: the oldest queued buffer gets the bytes (up to its length) and is handed back.
    bool FinishCapture(const std::vector<short>& samples);
    // Playback: the oldest queued block is handed back (as played).
    bool FinishPlayback();
    size_t Queued() const;

    // What the owner did.
    std::vector<DWORD> writtenLengths;   // lengths of the blocks queued, in order
    int resets = 0, closes = 0, opens = 0;
    UINT lastDevice = 0xFFFFFFFF;

    UINT inDevices = 2, outDevices = 2;
    // Failures to answer with.
    bool failReset = false;
    LONG fileWriteLimit = -1;   // bytes the "disk" still takes; -1 no limit
    // A disk that does not answer: while set, file writes and reads wait for the event (at most
    // two minutes), counted in fileCallsHeld while they wait.
    HANDLE fileGate = nullptr;
    std::atomic<int> fileCallsHeld{0};

private:
    static UINT InCount();
    static UINT OutCount();
    static MMRESULT OutCaps(UINT, WAVEOUTCAPSW*);
    static MMRESULT InStart(HWAVEIN);
    // The calls both kinds of device answer alike.
    template <typename H>
    static MMRESULT Open(H*, UINT, const WAVEFORMATEX*, DWORD_PTR, DWORD_PTR, DWORD);
    template <typename H>
    static MMRESULT Prepare(H, WAVEHDR*);
    template <typename H>
    static MMRESULT Unprepare(H, WAVEHDR*);
    template <typename H>
    static MMRESULT Queue(H, WAVEHDR*);
    template <typename H>
    static MMRESULT Reset(H);
    template <typename H>
    static MMRESULT Close(H);
    static LONG FileWrite(HMMIO, const char*, LONG);
    static LONG FileRead(HMMIO, char*, LONG);
    static void PassGate();

    WAVEHDR* TakeFront();
    void Callback(UINT msg, WAVEHDR* h);
    MMRESULT ResetQueue();

    static CFakeWaveDevice* s_current;
    SWaveApi m_api;
    mutable std::mutex m_mutex;
    std::deque<WAVEHDR*> m_queue;
    DWORD_PTR m_callback = 0;
    DWORD_PTR m_instance = 0;
    bool m_input = true;
};

}  // namespace rectest

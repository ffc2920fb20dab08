#pragma once
// The levels of what the simulated card played: reads the capture that the simulated ASIO driver
// writes into a named file mapping (created here first, so it outlives the driver) and measures
// the peak and RMS level of each output channel over a range of frames.
#include <windows.h>
#include <SimAsioConfig.h>
#include <string>

struct SChannelLevel
{
    double dPeak = 0.0;
    double dRms = 0.0;
};

class CCaptureLevels
{
public:
    CCaptureLevels() = default;
    ~CCaptureLevels();
    CCaptureLevels(const CCaptureLevels&) = delete;
    CCaptureLevels& operator=(const CCaptureLevels&) = delete;

    // A mapping for nFrames frames of nChannels 32-bit samples under the name.
    bool Create(const std::wstring& name, unsigned nChannels, unsigned nFrames);
    const qx47sim::SimAsioCaptureHeader* Header() const { return m_pHeader; }
    unsigned CapturedFrames() const;
    // Frames [first, first + count) of a channel, in buffers of nBlock frames, leaving out every
    // buffer in which the reference channel is all silence: a buffer the engine could not
    // process in time, or one after processing stopped, plays silence on every output, and a
    // busy machine must not change the levels of the sound that was played. False when the
    // frames were not captured or the sample type is not one this reads.
    bool Measure(unsigned nChannel, unsigned nReference, unsigned nFirst, unsigned nCount, unsigned nBlock,
                 SChannelLevel& level, unsigned& nSilentBlocks) const;

private:
    bool Sample(unsigned nFrame, unsigned nChannel, double& value) const;
    bool IsSilent(unsigned nChannel, unsigned nFirst, unsigned nCount) const;
    HANDLE m_hMapping = nullptr;
    void* m_pView = nullptr;
    const qx47sim::SimAsioCaptureHeader* m_pHeader = nullptr;
};

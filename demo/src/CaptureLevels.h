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
    // Frames [first, first + count) of a channel; false when they were not captured or the
    // sample type is not one this reads.
    bool Measure(unsigned nChannel, unsigned nFirst, unsigned nCount, SChannelLevel& level) const;

private:
    bool Sample(const unsigned char* p, double& value) const;
    HANDLE m_hMapping = nullptr;
    void* m_pView = nullptr;
    const qx47sim::SimAsioCaptureHeader* m_pHeader = nullptr;
};

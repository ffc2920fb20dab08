// SimAsioSettings.h - the simulated driver's configuration as read from its registry key
// (SimAsioConfig.h lists the values and their defaults). A plain value: the driver copies it at
// init() and keeps it unchanged while buffers exist.
#pragma once

#include <cstdint>
#include <string>

#include "AsioInterface.h"

class CSimAsioSettings {
public:
    // Reads HKCU "Software\QX47Sim\Asio" or the key named by QX47_SIM_ASIO_KEY; missing values
    // keep their defaults.
    static CSimAsioSettings Load();

    // Empty when the settings describe a driver that can run, else why not (for getErrorMessage).
    std::string Problem() const;

    int32_t inputs = 2;
    int32_t outputs = 2;
    ASIOSampleType sampleType = ASIOSTInt32LSB;
    double sampleRate = 48000.0;
    int32_t minBufferSize = 64;
    int32_t maxBufferSize = 2048;
    int32_t preferredBufferSize = 256;
    int32_t granularity = -1;
    bool freeRun = false;
    bool clockAwake = false;
    uint32_t blockLimit = 0;
    bool directProcess = true;
    bool outputReady = true;
    uint32_t signalFrequency = 1000;
    double signalLevel = 0.5;
    std::wstring inputWav;
    std::wstring captureWav;
    std::wstring captureMapping;
    uint32_t captureFrames = 0;
    uint32_t resetAfterBlocks = 0;
    bool refuseInit = false;
    bool refuseCreateBuffers = false;
    bool refuseStart = false;
    bool refuseStop = false;
    std::wstring stopHold;

    static constexpr int32_t kMaxChannels = 128;
    static constexpr int32_t kMaxBufferFrames = 65536;
};

#pragma once
// For the engine benchmarks: the simulated card's driver registered for this process and set to
// the given block size and rate with direct processing, on its real-time clock or running free.
// The configuration lasts as long as the object returned (null: the driver cannot be registered).
#include "support/SimAsio.h"
#include <cstdio>
#include <memory>

inline std::unique_ptr<CSimAsioConfig> SetUpSimDriver(int nFrames, int nRate, bool bFreeRun)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (!CSimAsioConfig::Register())
    {
        std::printf("the simulated ASIO driver cannot be registered\n");
        return nullptr;
    }
    auto config = std::make_unique<CSimAsioConfig>();
    config->Set(qx47sim::kValFreeRun, bFreeRun ? 1 : 0);
    config->Set(qx47sim::kValDirectProcess, 1);
    config->Set(qx47sim::kValPreferredBufferSize, nFrames);
    config->Set(qx47sim::kValMinBufferSize, 16);
    config->Set(qx47sim::kValSampleRate, nRate);
    return config;
}

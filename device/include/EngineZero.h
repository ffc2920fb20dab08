#pragma once
// Seam to engine 0 (the VST engine with the ASIO host, SonaferDealEntry). The device library binds
// the card's ASIO driver on it after a connect and takes it down at a disconnect. The engine
// facade is reached only through this table of calls, so the library needs nothing of the facade
// but its name. Until a table is installed every call answers 0 (no ASIO path), and connecting
// still works without audio.
//
// Who installs the table: the program that owns engine 0, once at start-up, before the first
// connect (UI thread). The table is borrowed and must outlive every device manager.
#include "DorvaneExport.h"

class SonaferDealEntry;

struct EngineZeroCalls {
    // LoadAsioDriver(driver name (ANSI), sample rate, 0) -> non-zero when loaded.
    int (*pfnLoadAsioDriver)(SonaferDealEntry* engine, const char* driverName, int sampleRate, int flags);
    int (*pfnStartAsio)(SonaferDealEntry* engine);
    int (*pfnStartEffect)(SonaferDealEntry* engine, int recompute);
    void (*pfnStopEffect)(SonaferDealEntry* engine);
    void (*pfnStopAsio)(SonaferDealEntry* engine);
    void (*pfnUnloadAsioDriver)(SonaferDealEntry* engine);
    // Non-zero while the engine has an ASIO driver loaded.
    int (*pfnHasAsioDriver)(SonaferDealEntry* engine);
};

class DORVANE_API CEngineZero {
public:
    // Installs the calls (null removes them).
    static void SetCalls(const EngineZeroCalls* calls);

    static int LoadAsioDriver(SonaferDealEntry* engine, const char* driverName, int sampleRate, int flags);
    static int StartAsio(SonaferDealEntry* engine);
    static int StartEffect(SonaferDealEntry* engine, int recompute);
    // StopEffect, StopAsio and UnloadAsioDriver when a driver is loaded.
    static void TakeDownAsio(SonaferDealEntry* engine);
};

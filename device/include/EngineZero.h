#pragma once
// Seam to engine 0 (the VST engine with the ASIO host, SonaferDealEntry). The device library binds
// the card's ASIO driver on it after a connect and takes it down at a disconnect. By default the
// calls go straight to the engine's facade, so a program that hands its engine 0 to
// CDeviceManager::Init gets the card's ASIO path without installing anything. Tests install a
// table of their own to watch or fake the engine.
//
// Who installs a table: a test, before the first connect, on the UI thread; SetCalls(nullptr)
// puts the facade's calls back. An installed table is borrowed and must stay alive while it is
// installed. Only the tests' build of the library (DORVANE_ENGINE_ZERO_SEAM) exports SetCalls;
// the shipped library exports nothing of this class.
#include "DorvaneExport.h"

class SonaferDealEntry;

struct EngineZeroCalls {
    // LoadAsioDriver(driver name (ANSI), sample rate, 0) -> non-zero when loaded.
    int (*pfnLoadAsioDriver)(SonaferDealEntry* engine, const char* driverName, int sampleRate, int flags);
    int (*pfnStartAsio)(SonaferDealEntry* engine);
    int (*pfnStartEffect)(SonaferDealEntry* engine, int recompute);
    // 1 when no block runs any more, 0 when one still runs after the engine's wait.
    int (*pfnStopEffect)(SonaferDealEntry* engine);
    void (*pfnStopAsio)(SonaferDealEntry* engine);
    void (*pfnUnloadAsioDriver)(SonaferDealEntry* engine);
    // Non-zero while the engine has an ASIO driver loaded.
    int (*pfnHasAsioDriver)(SonaferDealEntry* engine);
};

class CEngineZero {
public:
#if defined(DORVANE_ENGINE_ZERO_SEAM)
    // Installs the calls; null restores the engine facade's own.
    DORVANE_API static void SetCalls(const EngineZeroCalls* calls);
#endif

    static int LoadAsioDriver(SonaferDealEntry* engine, const char* driverName, int sampleRate, int flags);
    static int StartAsio(SonaferDealEntry* engine);
    static int StartEffect(SonaferDealEntry* engine, int recompute);
    // StopEffect, StopAsio and UnloadAsioDriver when a driver is loaded; nothing after a
    // StopEffect that answers 0 (a block stuck in a plug-in).
    static void TakeDownAsio(SonaferDealEntry* engine);
};

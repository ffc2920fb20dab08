#include "EngineZero.h"

#include <string>

#include "SonaferDealEntry.h"

namespace {

// The default calls: engine 0's own facade. Called on the UI thread, like every facade call.
int FacadeLoadAsioDriver(SonaferDealEntry* engine, const char* driverName, int sampleRate, int flags)
{
    if (!driverName)
        return 0;
    std::string name(driverName);  // the facade takes a writable name
    return engine->LoadAsioDriver(name.data(), static_cast<float>(sampleRate), flags);
}

int FacadeStartAsio(SonaferDealEntry* engine)
{
    engine->StartAsio();
    return engine->IsAsioStarted();
}

int FacadeStartEffect(SonaferDealEntry* engine, int recompute)
{
    engine->StartEffect(recompute);
    return engine->IsEffectStop() ? 0 : 1;
}

int FacadeStopEffect(SonaferDealEntry* engine) { return engine->StopEffect(); }
void FacadeStopAsio(SonaferDealEntry* engine) { engine->StopAsio(); }
void FacadeUnloadAsioDriver(SonaferDealEntry* engine) { engine->UnloadAsioDriver(); }
int FacadeHasAsioDriver(SonaferDealEntry* engine) { return engine->IsAsioLoaded(); }

const EngineZeroCalls kFacadeCalls = {FacadeLoadAsioDriver, FacadeStartAsio,     FacadeStartEffect,
                                      FacadeStopEffect,     FacadeStopAsio,      FacadeUnloadAsioDriver,
                                      FacadeHasAsioDriver};

// Read and written on the UI thread only.
const EngineZeroCalls* g_pCalls = &kFacadeCalls;

}  // namespace

#if defined(DORVANE_ENGINE_ZERO_SEAM)
void CEngineZero::SetCalls(const EngineZeroCalls* calls) { g_pCalls = calls ? calls : &kFacadeCalls; }
#endif

int CEngineZero::LoadAsioDriver(SonaferDealEntry* engine, const char* driverName, int sampleRate, int flags)
{
    if (!engine || !g_pCalls->pfnLoadAsioDriver)
        return 0;
    return g_pCalls->pfnLoadAsioDriver(engine, driverName, sampleRate, flags);
}

int CEngineZero::StartAsio(SonaferDealEntry* engine)
{
    return engine && g_pCalls->pfnStartAsio ? g_pCalls->pfnStartAsio(engine) : 0;
}

int CEngineZero::StartEffect(SonaferDealEntry* engine, int recompute)
{
    return engine && g_pCalls->pfnStartEffect ? g_pCalls->pfnStartEffect(engine, recompute) : 0;
}

// A block still running after the wait is stuck in a plug-in: the driver's stop could wait for
// that very block (for good, with some drivers), so the driver stays loaded; the engine's own end
// takes care of it within its bounds.
void CEngineZero::TakeDownAsio(SonaferDealEntry* engine)
{
    if (!engine || !g_pCalls->pfnHasAsioDriver || !g_pCalls->pfnHasAsioDriver(engine))
        return;
    if (g_pCalls->pfnStopEffect && !g_pCalls->pfnStopEffect(engine))
        return;
    if (g_pCalls->pfnStopAsio)
        g_pCalls->pfnStopAsio(engine);
    if (g_pCalls->pfnUnloadAsioDriver)
        g_pCalls->pfnUnloadAsioDriver(engine);
}

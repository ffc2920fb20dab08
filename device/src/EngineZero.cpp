#include "EngineZero.h"

namespace {

const EngineZeroCalls* g_pCalls = nullptr;

}  // namespace

void CEngineZero::SetCalls(const EngineZeroCalls* calls) { g_pCalls = calls; }

int CEngineZero::LoadAsioDriver(SonaferDealEntry* engine, const char* driverName, int sampleRate, int flags)
{
    if (!engine || !g_pCalls || !g_pCalls->pfnLoadAsioDriver)
        return 0;
    return g_pCalls->pfnLoadAsioDriver(engine, driverName, sampleRate, flags);
}

int CEngineZero::StartAsio(SonaferDealEntry* engine)
{
    return engine && g_pCalls && g_pCalls->pfnStartAsio ? g_pCalls->pfnStartAsio(engine) : 0;
}

int CEngineZero::StartEffect(SonaferDealEntry* engine, int recompute)
{
    return engine && g_pCalls && g_pCalls->pfnStartEffect ? g_pCalls->pfnStartEffect(engine, recompute) : 0;
}

void CEngineZero::TakeDownAsio(SonaferDealEntry* engine)
{
    if (!engine || !g_pCalls || !g_pCalls->pfnHasAsioDriver || !g_pCalls->pfnHasAsioDriver(engine))
        return;
    if (g_pCalls->pfnStopEffect)
        g_pCalls->pfnStopEffect(engine);
    if (g_pCalls->pfnStopAsio)
        g_pCalls->pfnStopAsio(engine);
    if (g_pCalls->pfnUnloadAsioDriver)
        g_pCalls->pfnUnloadAsioDriver(engine);
}

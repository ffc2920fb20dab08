#pragma once
// The program's side of the engine's notify contract as the tests need it: records every call
// to IAsioNotify and IVSTHostNotify in order, answers OnDriverLoading as told and hands out a
// chosen canvas origin.
#include <Sonafer.h>
#include <string>
#include <vector>

class CRecordingNotify : public IAsioNotify, public IVSTHostNotify
{
public:
    int OnDriverLoading(const char* pszDriverName, int nBufferSize) override
    {
        Record("DriverLoading(" + std::string(pszDriverName ? pszDriverName : "") + "," +
               std::to_string(nBufferSize) + ")");
        return m_nLoadingAnswer;
    }
    int OnDriverLoaded() override { return Record("DriverLoaded"); }
    int OnDriverUnloaded() override { return Record("DriverUnloaded"); }
    int OnAsioStarted() override { return Record("AsioStarted"); }
    int OnAsioStopping() override { return Record("AsioStopping"); }
    int OnEffectStarted() override { return Record("EffectStarted"); }
    int OnEffectStopping() override { return Record("EffectStopping"); }
    void GetViewOrigin(int* pX, int* pY) override
    {
        Record("GetViewOrigin");
        *pX = m_nOriginX;
        *pY = m_nOriginY;
    }
    int OnEffectLoaded(CSmpEffect* pEffect) override
    {
        m_Loaded.push_back(pEffect);
        return Record("EffectLoaded");
    }

    // The calls since the last Take, then forgets them.
    std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        calls.swap(m_Calls);
        return calls;
    }

    int m_nLoadingAnswer = 1;
    int m_nOriginX = 0;
    int m_nOriginY = 0;
    std::vector<CSmpEffect*> m_Loaded;

private:
    int Record(const std::string& call)
    {
        m_Calls.push_back(call);
        return 1;
    }
    std::vector<std::string> m_Calls;
};

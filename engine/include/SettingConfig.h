#pragma once
// Holder of the process's settings object. The object is built when the library is loaded and
// lives until the process ends.
#include "SonaferExport.h"
#include "ConfigData.h"

class SONAFER_API CSettingConfig
{
public:
    static CConfigData m_ConfigData;

    // A function-local instance created on first use.
    static CSettingConfig* GetSettingConfig();
    // The address of m_ConfigData.
    static CConfigData* GetConfigData();
};

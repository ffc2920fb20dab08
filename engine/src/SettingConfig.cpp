#include "SettingConfig.h"

// Built when the library is loaded, before any program code runs.
CConfigData CSettingConfig::m_ConfigData;

CSettingConfig* CSettingConfig::GetSettingConfig()
{
    static CSettingConfig s_SettingConfig;
    return &s_SettingConfig;
}

CConfigData* CSettingConfig::GetConfigData()
{
    return &m_ConfigData;
}

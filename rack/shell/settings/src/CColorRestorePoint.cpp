/*
 * Remembers the values of a fixed list of settings at one moment and writes them back on request,
 * matching them by index.
 */
#include "CColorRestorePoint.h"

CColorRestorePoint::CColorRestorePoint(std::vector<Setting> settings) : m_Settings(std::move(settings)) {}

void CColorRestorePoint::Take(const CConfigData& config)
{
    m_Values.clear();
    for (Setting pSetting : m_Settings)
        m_Values.push_back(config.*pSetting);
}

void CColorRestorePoint::PutBack(CConfigData& config) const
{
    for (size_t i = 0; i < m_Values.size(); ++i)
        config.*m_Settings[i] = m_Values[i];
}

#pragma once
// The values of a colour page's settings as they were when the page opened or at its last Apply,
// put back on Cancel.
#include "ConfigData.h"
#include <vector>

class CColorRestorePoint
{
public:
    typedef int CConfigData::*Setting;

    explicit CColorRestorePoint(std::vector<Setting> settings);

    void Take(const CConfigData& config);
    void PutBack(CConfigData& config) const;

private:
    std::vector<Setting> m_Settings;
    std::vector<int> m_Values;
};

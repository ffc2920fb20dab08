#include "MixerCfgStore.h"

#include "DriverAPIWrap.h"
#include "DriverPanelApp.h"

namespace {

const wchar_t kSection[] = L"Mixer";
// Cross-point kinds: 0 the PC's pairs (playback as sources, record as destinations), 1 the card's
// analog input (source) and output (destination).
const int kPcSide = 0;
const int kAnalog = 1;

}  // namespace

CMixerCfgStore::CMixerCfgStore(CDriverAPIWrap* pDriver) : m_pDriver(pDriver), m_Configs(), m_nCount(0) {}

void CMixerCfgStore::Load(LPCTSTR pszPath)
{
    m_strPath = pszPath;
    ZeroMemory(m_Configs, sizeof(m_Configs));
    m_nCount = 0;
    Read();
    // A store read from the program folder's defaults is written to the user's file.
    if (CDriverPanelApp* pApp = PanelApp())
        m_strPath = pApp->m_strConfigIni;
}

void CMixerCfgStore::Read()
{
    int nStored = static_cast<int>(::GetPrivateProfileIntW(kSection, L"count", 0, m_strPath));
    if (nStored > MAX_CONFIGS)
        nStored = MAX_CONFIGS;
    // A missing or damaged record stays zeroed in its place.
    for (int i = 0; i < nStored; ++i) {
        CString key;
        key.Format(L"%d", i);
        ::GetPrivateProfileStructW(kSection, key, &m_Configs[i], sizeof(SMixerCfg), m_strPath);
        ++m_nCount;
    }
}

void CMixerCfgStore::Save()
{
    CString value;
    value.Format(L"%d", m_nCount);
    ::WritePrivateProfileStringW(kSection, L"count", value, m_strPath);
    for (int i = 0; i < m_nCount; ++i) {
        CString key;
        key.Format(L"%d", i);
        ::WritePrivateProfileStructW(kSection, key, &m_Configs[i], sizeof(SMixerCfg), m_strPath);
    }
}

void CMixerCfgStore::SetStereo(int srcKind, int srcPair, int dstKind, int dstPair, uint8_t percent)
{
    if (!m_pDriver->HasObject())
        return;
    for (int side = 0; side < 2; ++side) {
        const SCrossPoint point = {static_cast<uint8_t>(srcKind), static_cast<uint8_t>(2 * srcPair + side),
                                   static_cast<uint8_t>(dstKind), static_cast<uint8_t>(2 * dstPair + side)};
        m_pDriver->SetCrossPointGain(percent, &point);
    }
}

void CMixerCfgStore::ClearAll()
{
    if (!m_pDriver)
        return;
    for (int a = 0; a < 3; ++a)
        SetStereo(kPcSide, a, kAnalog, 0, 0);
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            SetStereo(kPcSide, a, kPcSide, b, 0);
    SetStereo(kAnalog, 0, kAnalog, 0, 0);
    for (int b = 0; b < 3; ++b)
        SetStereo(kAnalog, 0, kPcSide, b, 0);
}

void CMixerCfgStore::ApplyDefault()
{
    if (!m_pDriver)
        return;
    ClearAll();
    for (int a = 0; a < 3; ++a)
        SetStereo(kPcSide, a, kAnalog, 0, 100);
    SetStereo(kAnalog, 0, kPcSide, 0, 100);
}

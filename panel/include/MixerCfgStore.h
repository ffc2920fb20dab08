#pragma once
// The saved mixer configurations of the [Mixer] section of "Config.ini" and the routings the card
// mixer is set to. Routings are written cross-point by cross-point through the driver wrapper;
// each write is skipped while the wrapper holds no driver object.
//
// Ownership: made and deleted by the application; the driver wrapper is borrowed from the main
// dialog. UI thread only.
#include <cstdint>

#include "QxMfc.h"

class CDriverAPIWrap;

// One saved routing: a flag per stereo cross-point (1 connected) and its name (ANSI).
struct SMixerCfg
{
    uint8_t Flags[16];
    char szName[32];
};
static_assert(sizeof(SMixerCfg) == 48);

class CMixerCfgStore
{
public:
    enum { MAX_CONFIGS = 100 };

    explicit CMixerCfgStore(CDriverAPIWrap* pDriver);

    // Reads the records of strPath, then writes to the application's current "Config.ini".
    void Load(LPCTSTR pszPath);
    void Read();
    void Save();

    // Every cross-point the routings use set to silence.
    void ClearAll();
    // The card's own routing: the three playback pairs to the analog output, the analog input
    // to the first record pair.
    void ApplyDefault();

    int GetCount() const { return m_nCount; }
    const CString& GetPath() const { return m_strPath; }

private:
    void SetStereo(int srcKind, int srcPair, int dstKind, int dstPair, uint8_t percent);

    CDriverAPIWrap* m_pDriver;  // borrowed
    SMixerCfg m_Configs[MAX_CONFIGS];
    int m_nCount;
    CString m_strPath;
};

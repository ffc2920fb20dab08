#pragma once
// The saved mixer configurations of the [Mixer] section of "Config.ini" and the routings the card
// mixer is set to. Routings are written cross-point by cross-point through the driver wrapper;
// each write is skipped while the wrapper holds no driver object. The driver answers nothing about
// a write, so after a routing every cross-point it touched is read back (at the driver's own
// resolution) and one that differs is written once more: a routing counts as set only when the
// card holds what was written; the cells it would not take are kept for the user to see.
//
// Ownership: made and deleted by the application; the driver wrapper is borrowed from the main
// dialog. UI thread only.
#include <cstdint>
#include <vector>

#include "QxMfc.h"

#include "IDriverApi.h"

class CDriverAPIWrap;

// One saved routing: a flag per stereo cross-point (1 connected) and its name (ANSI, thread code
// page, NUL-terminated).
struct SMixerCfg
{
    enum { FLAG_COUNT = 16, NAME_BYTES = 32 };
    uint8_t Flags[FLAG_COUNT];
    char szName[NAME_BYTES];
};
static_assert(sizeof(SMixerCfg) == 48);

// A cell of the mixer grid: row 0..2 the PC's playback pairs, row 3 the analog input; column 0
// the analog output, columns 1..3 the PC's record pairs.
struct SMixerCell
{
    int nRow;
    int nCol;
};

class CMixerCfgStore
{
public:
    enum { MAX_CONFIGS = 100, MAX_NAME_BYTES = SMixerCfg::NAME_BYTES - 1 };

    explicit CMixerCfgStore(CDriverAPIWrap* pDriver);

    // Reads the records of strPath, then writes to the application's current "Config.ini".
    void Load(LPCTSTR pszPath);
    void Read();
    void Save();

    // The stored form of a name: its ANSI text cut to 31 bytes without splitting a character.
    static CStringA StoredName(LPCWSTR pszName);
    // A stored name shown again as text.
    static CString ShownName(const char* pszStored);
    // The name is usable and, in its stored form, differs from every stored one (ignoring case).
    bool IsNameFree(LPCWSTR pszName) const;
    // Appends the record and saves; false when its name is taken or the store is full.
    bool Add(const SMixerCfg& cfg);
    // Removes the record at nIndex when it carries exactly this name, in its stored form or as
    // the stored one is shown; saves.
    bool Delete(LPCWSTR pszName, int nIndex);

    // Every cross-point the routings use set to silence.
    void ClearAll();
    // The card's own routing: the three playback pairs to the analog output, the analog input
    // to the first record pair. True when the card holds it; it switches no card mode.
    bool ApplyDefault();
    // The rack's routing, and a saved one; both first put the card into rack mode unless a rack
    // runs (a refused switch writes nothing). True when the card holds the routing.
    bool ApplyVstRack();
    bool Apply(int nIndex);

    // The cells the card did not take in the last routing (empty when it took it whole).
    const std::vector<SMixerCell>& GetUnheldCells() const { return m_Unheld; }

    int GetCount() const { return m_nCount; }
    const SMixerCfg& GetConfig(int nIndex) const { return m_Configs[nIndex]; }
    const CString& GetPath() const { return m_strPath; }

    // The two mono cross-points of a cell, left to left and right to right.
    static void CellCrossPoints(const SMixerCell& cell, SCrossPoint& left, SCrossPoint& right);
    // The cell that a record's flag byte stands for.
    static SMixerCell FlagCell(int nFlag);

private:
    static bool NameMatches(LPCWSTR pszName, const char* pszStored);
    bool CanWrite() const;
    void SetCell(const SMixerCell& cell, uint8_t percent);
    // Silences everything, connects the cells in order and checks the card took it.
    bool WriteRouting(const SMixerCell* pCells, int nCells);
    bool VerifyRouting(const SMixerCell* pCells, int nCells);
    bool PointHolds(const SCrossPoint& point, bool bConnected) const;
    // Rack mode on the card unless a rack runs; false when the card refused it.
    bool EnterRackMode();

    CDriverAPIWrap* m_pDriver;  // borrowed
    SMixerCfg m_Configs[MAX_CONFIGS];
    int m_nCount;
    CString m_strPath;
    std::vector<SMixerCell> m_Unheld;
};

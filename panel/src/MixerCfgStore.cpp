#include "MixerCfgStore.h"

#include <algorithm>
#include <iterator>

#include <LateBound.h>

#include "DriverAPIWrap.h"
#include "DriverPanelApp.h"

namespace {

const wchar_t kSection[] = L"Mixer";
// Cross-point kinds: 0 the PC's pairs (playback as sources, record as destinations), 1 the card's
// analog input (source) and output (destination).
const uint8_t kPcSide = 0;
const uint8_t kAnalog = 1;
const int kAnalogRow = 3;
const int kAnalogCol = 0;
const uint8_t kConnected = 100;
const uint8_t kSilent = 0;

// The order in which every cross-point is silenced: the playback pairs to the analog output, to
// the record pairs, the analog input to the analog output, to the record pairs.
const SMixerCell kClearOrder[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 2},
                                  {1, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 0}, {3, 1}, {3, 2}, {3, 3}};
// The cells of a record's flag bytes: playback pair i to record pair j at 3i + j, the playback
// pairs to the analog output, the analog input to the record pairs, the analog input through.
const SMixerCell kFlagCells[SMixerCfg::FLAG_COUNT] = {{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2},
                                                      {2, 3}, {0, 0}, {1, 0}, {2, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 0}};
const SMixerCell kDefaultRouting[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}};
const SMixerCell kVstRackRouting[] = {{0, 0}, {1, 1}, {2, 3}, {3, 2}};

bool SameCell(const SMixerCell& a, const SMixerCell& b) { return a.nRow == b.nRow && a.nCol == b.nCol; }

CString KeyOf(int i)
{
    CString key;
    key.Format(L"%d", i);
    return key;
}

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
        ::GetPrivateProfileStructW(kSection, KeyOf(i), &m_Configs[i], sizeof(SMixerCfg), m_strPath);
        // A damaged name never runs past its field.
        m_Configs[i].szName[MAX_NAME_BYTES] = '\0';
        ++m_nCount;
    }
}

void CMixerCfgStore::Save()
{
    ::WritePrivateProfileStringW(kSection, L"count", KeyOf(m_nCount), m_strPath);
    for (int i = 0; i < m_nCount; ++i)
        ::WritePrivateProfileStructW(kSection, KeyOf(i), &m_Configs[i], sizeof(SMixerCfg), m_strPath);
}

CStringA CMixerCfgStore::StoredName(LPCWSTR pszName)
{
    if (!pszName)
        return CStringA();
    // The longest run of whole characters whose ANSI form fits the field.
    for (int nChars = static_cast<int>(wcslen(pszName)); nChars > 0; --nChars) {
        // A surrogate pair is one character.
        if (IS_HIGH_SURROGATE(pszName[nChars - 1]))
            continue;
        const int nBytes = ::WideCharToMultiByte(CP_THREAD_ACP, 0, pszName, nChars, NULL, 0, NULL, NULL);
        if (nBytes <= 0 || nBytes > MAX_NAME_BYTES)
            continue;
        char buffer[SMixerCfg::NAME_BYTES] = {};
        ::WideCharToMultiByte(CP_THREAD_ACP, 0, pszName, nChars, buffer, nBytes, NULL, NULL);
        return CStringA(buffer);
    }
    return CStringA();
}

CString CMixerCfgStore::ShownName(const char* pszStored)
{
    wchar_t text[SMixerCfg::NAME_BYTES + 1] = {};
    ::MultiByteToWideChar(CP_THREAD_ACP, 0, pszStored, -1, text, SMixerCfg::NAME_BYTES);
    return text;
}

bool CMixerCfgStore::IsNameFree(LPCWSTR pszName) const
{
    if (!pszName || wcslen(pszName) > MAX_NAME_BYTES)
        return false;
    // Compared as it would be stored, so two names that keep the same bytes count as one.
    const CString candidate = ShownName(StoredName(pszName));
    for (int i = 0; i < m_nCount; ++i) {
        if (CLateBound::CompareOrdinal(candidate, -1, ShownName(m_Configs[i].szName), -1, TRUE) == CSTR_EQUAL)
            return false;
    }
    return true;
}

bool CMixerCfgStore::NameMatches(LPCWSTR pszName, const char* pszStored)
{
    // Both ways: a stored name whose bytes do not survive the code page (a character cut at the
    // field's end, a file written under another code page) matches the text it is shown as.
    return pszName && (StoredName(pszName) == pszStored || ShownName(pszStored) == pszName);
}

bool CMixerCfgStore::Add(const SMixerCfg& cfg)
{
    if (m_nCount >= MAX_CONFIGS || !IsNameFree(ShownName(cfg.szName)))
        return false;
    m_Configs[m_nCount++] = cfg;
    Save();
    return true;
}

bool CMixerCfgStore::Delete(LPCWSTR pszName, int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nCount || !NameMatches(pszName, m_Configs[nIndex].szName))
        return false;
    for (int i = nIndex; i + 1 < m_nCount; ++i)
        m_Configs[i] = m_Configs[i + 1];
    --m_nCount;
    ZeroMemory(&m_Configs[m_nCount], sizeof(SMixerCfg));
    Save();
    return true;
}

void CMixerCfgStore::CellCrossPoints(const SMixerCell& cell, SCrossPoint& left, SCrossPoint& right)
{
    const bool bAnalogIn = cell.nRow == kAnalogRow;
    const bool bAnalogOut = cell.nCol == kAnalogCol;
    const uint8_t srcKind = bAnalogIn ? kAnalog : kPcSide;
    const uint8_t src = static_cast<uint8_t>(bAnalogIn ? 0 : 2 * cell.nRow);
    const uint8_t dstKind = bAnalogOut ? kAnalog : kPcSide;
    const uint8_t dst = static_cast<uint8_t>(bAnalogOut ? 0 : 2 * (cell.nCol - 1));
    left = {srcKind, src, dstKind, dst};
    right = {srcKind, static_cast<uint8_t>(src + 1), dstKind, static_cast<uint8_t>(dst + 1)};
}

SMixerCell CMixerCfgStore::FlagCell(int nFlag) { return kFlagCells[nFlag]; }

bool CMixerCfgStore::CanWrite() const { return m_pDriver != NULL; }

void CMixerCfgStore::SetCell(const SMixerCell& cell, uint8_t percent)
{
    if (!m_pDriver->HasObject())
        return;
    SCrossPoint left, right;
    CellCrossPoints(cell, left, right);
    m_pDriver->SetCrossPointGain(percent, &left);
    m_pDriver->SetCrossPointGain(percent, &right);
}

void CMixerCfgStore::ClearAll()
{
    if (!CanWrite())
        return;
    for (const SMixerCell& cell : kClearOrder)
        SetCell(cell, kSilent);
}

bool CMixerCfgStore::WriteRouting(const SMixerCell* pCells, int nCells)
{
    ClearAll();
    for (int i = 0; i < nCells; ++i)
        SetCell(pCells[i], kConnected);
    return VerifyRouting(pCells, nCells);
}

bool CMixerCfgStore::PointHolds(const SCrossPoint& point, bool bConnected) const
{
    // The driver keeps a gain to its own resolution, so unity may read back a little off: a
    // cross-point counts as connected as soon as it reads above zero, as the grid shows it.
    return (CDriverAPIWrap::PercentOfGain(m_pDriver->GetCrossPointGain(&point)) > 0) == bConnected;
}

bool CMixerCfgStore::VerifyRouting(const SMixerCell* pCells, int nCells)
{
    if (!m_pDriver->HasObject())
        return false;
    for (const SMixerCell& cell : kClearOrder) {
        const bool bConnected = std::any_of(pCells, pCells + nCells, [&](const SMixerCell& c) { return SameCell(c, cell); });
        SCrossPoint points[2];
        CellCrossPoints(cell, points[0], points[1]);
        bool bHeld = true;
        for (const SCrossPoint& point : points) {
            if (PointHolds(point, bConnected))
                continue;
            // Written once more before it counts as refused.
            m_pDriver->SetCrossPointGain(bConnected ? kConnected : kSilent, &point);
            bHeld = PointHolds(point, bConnected) && bHeld;
        }
        if (!bHeld)
            m_Unheld.push_back(cell);
    }
    return m_Unheld.empty();
}

bool CMixerCfgStore::ApplyDefault()
{
    m_Unheld.clear();
    if (!CanWrite())
        return false;
    return WriteRouting(kDefaultRouting, static_cast<int>(std::size(kDefaultRouting)));
}

bool CMixerCfgStore::EnterRackMode()
{
    if (FindRunningRack())
        return true;
    CDriverPanelApp* pApp = PanelApp();
    return pApp && pApp->SendCardMode(1);
}

bool CMixerCfgStore::ApplyVstRack()
{
    m_Unheld.clear();
    if (!CanWrite() || !EnterRackMode())
        return false;
    return WriteRouting(kVstRackRouting, static_cast<int>(std::size(kVstRackRouting)));
}

bool CMixerCfgStore::Apply(int nIndex)
{
    m_Unheld.clear();
    if (!CanWrite() || nIndex < 0 || nIndex >= m_nCount || !EnterRackMode())
        return false;
    SMixerCell cells[SMixerCfg::FLAG_COUNT];
    int nCells = 0;
    for (int flag = 0; flag < SMixerCfg::FLAG_COUNT; ++flag) {
        if (m_Configs[nIndex].Flags[flag])
            cells[nCells++] = kFlagCells[flag];
    }
    return WriteRouting(cells, nCells);
}

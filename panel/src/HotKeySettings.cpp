/*
 * Stores the panel's key assignments in two fixed arrays, shortcuts and global hot keys, and moves
 * them between an INI file, accelerator resources and display text. Find and FindFree search whole
 * arrays, while Save and CreateAccelerators stop at the counts. After records are changed through
 * the returned pointers, Compact must therefore run before either of those.
 */
#include "HotKeySettings.h"

#include <algorithm>

namespace {

const wchar_t kShortcut[] = L"Shortcut";
const wchar_t kGlobal[] = L"GlobalHotKey";

CString KeyOf(int i)
{
    CString key;
    key.Format(L"%d", i);
    return key;
}

void WriteInt(LPCTSTR pszSection, LPCTSTR pszKey, int nValue, LPCTSTR pszIni)
{
    CString value;
    value.Format(L"%d", nValue);
    ::WritePrivateProfileStringW(pszSection, pszKey, value, pszIni);
}

// The count comes from a file and is clamped to the array size: a stored -5 becomes 0, and a value
// above MAX_RECORDS becomes MAX_RECORDS.
int ReadCount(LPCTSTR pszSection, LPCTSTR pszIni)
{
    const int nCount = static_cast<int>(::GetPrivateProfileIntW(pszSection, L"nCount", 0, pszIni));
    return std::clamp(nCount, 0, static_cast<int>(CHotKeySettings::MAX_RECORDS));
}

// Records are stored as raw bytes with their size checked on reading, so changing the layout of
// SHotKeyRecord breaks existing files. A missing key leaves the zeros that Load put there.
void ReadRecords(LPCTSTR pszSection, SHotKeyRecord* pRecords, int nCount, LPCTSTR pszIni)
{
    for (int i = 0; i < nCount; ++i)
        ::GetPrivateProfileStructW(pszSection, KeyOf(i), &pRecords[i], sizeof(SHotKeyRecord), pszIni);
}

void WriteRecords(LPCTSTR pszSection, const SHotKeyRecord* pRecords, int nCount, LPCTSTR pszIni)
{
    for (int i = 0; i < nCount; ++i)
        ::WritePrivateProfileStructW(pszSection, KeyOf(i), const_cast<SHotKeyRecord*>(&pRecords[i]), sizeof(SHotKeyRecord),
                                     pszIni);
}

// Moves the records in use to the front in their old order and zeroes the rest. With slots 0, 2
// and 5 in use, they end up in 0, 1 and 2 and the result is 3.
int CompactArray(SHotKeyRecord* pRecords)
{
    SHotKeyRecord kept[CHotKeySettings::MAX_RECORDS] = {};
    int nKept = 0;
    for (int i = 0; i < CHotKeySettings::MAX_RECORDS; ++i)
        if (pRecords[i].InUse())
            kept[nKept++] = pRecords[i];
    std::copy(kept, kept + CHotKeySettings::MAX_RECORDS, pRecords);
    return nKept;
}

// Keys whose scan code names the extended key (the arrows and the block above them, not the
// number pad's).
bool IsExtendedKey(UINT vk)
{
    // The range from VK_PRIOR to VK_DOWN covers Page Up, Page Down, End, Home and the four arrows.
    return vk == VK_RETURN || (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE || vk == VK_DIVIDE ||
           vk == VK_NUMLOCK;
}

}  // namespace

CHotKeySettings::CHotKeySettings()
    : m_ShortcutKeys(), m_nShortcutCount(0), m_GlobalHotKeys(), m_nGlobalHotKeyCount(0), m_bEnableHotKey(TRUE)
{
}

// Returns false and leaves the current settings as they are when the file does not exist.
// Otherwise everything is reset first, so nothing old survives in slots the file does not fill.
bool CHotKeySettings::Load(LPCTSTR pszIni)
{
    if (!pszIni || ::GetFileAttributesW(pszIni) == INVALID_FILE_ATTRIBUTES)
        return false;
    *this = CHotKeySettings();
    m_nShortcutCount = ReadCount(kShortcut, pszIni);
    ReadRecords(kShortcut, m_ShortcutKeys, m_nShortcutCount, pszIni);
    m_nGlobalHotKeyCount = ReadCount(kGlobal, pszIni);
    m_bEnableHotKey = ::GetPrivateProfileIntW(kGlobal, L"EnableHotKey", 1, pszIni) != 0;
    ReadRecords(kGlobal, m_GlobalHotKeys, m_nGlobalHotKeyCount, pszIni);
    return true;
}

void CHotKeySettings::Save(LPCTSTR pszIni) const
{
    WriteInt(kShortcut, L"nCount", m_nShortcutCount, pszIni);
    WriteRecords(kShortcut, m_ShortcutKeys, m_nShortcutCount, pszIni);
    WriteInt(kGlobal, L"EnableHotKey", m_bEnableHotKey ? 1 : 0, pszIni);
    WriteInt(kGlobal, L"nCount", m_nGlobalHotKeyCount, pszIni);
    WriteRecords(kGlobal, m_GlobalHotKeys, m_nGlobalHotKeyCount, pszIni);
}

void CHotKeySettings::Compact()
{
    m_nShortcutCount = CompactArray(m_ShortcutKeys);
    m_nGlobalHotKeyCount = CompactArray(m_GlobalHotKeys);
}

// Looks past the count on purpose, since newly edited records may sit there. A command of 0 would
// match an empty slot.
SHotKeyRecord* CHotKeySettings::Find(bool bGlobal, UINT nCmd)
{
    SHotKeyRecord* pRecords = bGlobal ? m_GlobalHotKeys : m_ShortcutKeys;
    for (int i = 0; i < MAX_RECORDS; ++i)
        if (pRecords[i].wCmd == nCmd)
            return &pRecords[i];
    return NULL;
}

SHotKeyRecord* CHotKeySettings::FindFree(bool bGlobal)
{
    SHotKeyRecord* pRecords = bGlobal ? m_GlobalHotKeys : m_ShortcutKeys;
    // A record that has lost its keys but still names a command is not free.
    for (int i = 0; i < MAX_RECORDS; ++i)
        if (!pRecords[i].fVirt && !pRecords[i].wKey && !pRecords[i].wCmd)
            return &pRecords[i];
    return NULL;
}

// Searches both sets, so a shortcut also clashes with a global hot key. Records of the same
// command are skipped, which lets a row be given its own keys again. Do not pass empty keys: any
// unused slot would match them.
bool CHotKeySettings::IsTakenByOther(UINT nCmd, uint8_t fVirt, uint16_t wKey) const
{
    for (const SHotKeyRecord* pRecords : {m_ShortcutKeys, m_GlobalHotKeys}) {
        for (int i = 0; i < MAX_RECORDS; ++i) {
            const SHotKeyRecord& r = pRecords[i];
            if (r.wCmd != nCmd && r.fVirt == fVirt && r.wKey == wKey)
                return true;
        }
    }
    return false;
}

// Covers the shortcut set only. Returns NULL when there is nothing to register; otherwise the
// caller owns the table and must destroy it.
HACCEL CHotKeySettings::CreateAccelerators() const
{
    ACCEL table[MAX_RECORDS] = {};
    int nEntries = 0;
    for (int i = 0; i < m_nShortcutCount; ++i) {
        if (!m_ShortcutKeys[i].InUse())
            continue;
        table[nEntries].fVirt = m_ShortcutKeys[i].fVirt;
        table[nEntries].key = m_ShortcutKeys[i].wKey;
        table[nEntries].cmd = m_ShortcutKeys[i].wCmd;
        ++nEntries;
    }
    return nEntries > 0 ? ::CreateAcceleratorTableW(table, nEntries) : NULL;
}

void CHotKeySettings::LoadDefaults(bool bGlobal, HINSTANCE hInst, UINT nResource)
{
    SHotKeyRecord* pRecords = bGlobal ? m_GlobalHotKeys : m_ShortcutKeys;
    // Cleared first, so a resource that fails to load leaves the set empty with a count of 0.
    std::fill(pRecords, pRecords + MAX_RECORDS, SHotKeyRecord{});
    int nCopied = 0;
    if (HACCEL hAccel = ::LoadAcceleratorsW(hInst, MAKEINTRESOURCEW(nResource))) {
        ACCEL table[MAX_RECORDS] = {};
        nCopied = ::CopyAcceleratorTableW(hAccel, table, MAX_RECORDS);
        for (int i = 0; i < nCopied; ++i)
            pRecords[i] = SHotKeyRecord{static_cast<uint8_t>(table[i].fVirt), 0, table[i].key, table[i].cmd};
        ::DestroyAcceleratorTable(hAccel);
    }
    (bGlobal ? m_nGlobalHotKeyCount : m_nShortcutCount) = nCopied;
}

CString CHotKeySettings::ModifierText(uint8_t fVirt)
{
    CString text;
    if (fVirt & HOTKEY_CONTROL)
        text += L"Ctrl+";
    if (fVirt & HOTKEY_SHIFT)
        text += L"Shift+";
    if (fVirt & HOTKEY_ALT)
        text += L"Alt+";
    return text;
}

CString CHotKeySettings::Format(const SHotKeyRecord& record)
{
    // GetKeyNameText expects the scan code in bits 16 to 23 and the extended flag in bit 24. The
    // Up arrow, scan code 0x48, gives 0x01480000; without the flag it would be named as the number
    // pad's 8.
    LONG lParam = static_cast<LONG>(::MapVirtualKeyW(record.wKey, MAPVK_VK_TO_VSC) << 16);
    if (IsExtendedKey(record.wKey))
        lParam |= 1 << 24;
    wchar_t name[21] = {};
    ::GetKeyNameTextW(lParam, name, 21);
    return ModifierText(record.fVirt) + name;
}

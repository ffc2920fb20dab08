#pragma once
// The panel's two small sets of key combinations, kept in "Config.ini": the shortcuts
// ([Shortcut]) that switch the card's mixing mode while the panel has the keyboard, and the
// global hot keys ([GlobalHotKey]) for the playback and recording volume. A record has the layout
// of the system's accelerator entry and is stored as a private-profile structure.
//
// UI thread only; the owner (the main dialog, or the hot-key box's working copy) holds it by value.
#include <cstdint>

#include "QxMfc.h"

// One combination: modifier flags (0x01 virtual key, 0x02 no-invert, 0x04 Shift, 0x08 Ctrl,
// 0x10 Alt), the virtual key and the command it sends.
struct SHotKeyRecord
{
    uint8_t fVirt;
    uint8_t bPad;
    uint16_t wKey;
    uint16_t wCmd;

    bool InUse() const { return fVirt != 0 && wKey != 0 && wCmd != 0; }
};
static_assert(sizeof(SHotKeyRecord) == 6 && sizeof(SHotKeyRecord) == sizeof(ACCEL));

enum : uint8_t { HOTKEY_VIRTKEY = 0x01, HOTKEY_NOINVERT = 0x02, HOTKEY_SHIFT = 0x04, HOTKEY_CONTROL = 0x08, HOTKEY_ALT = 0x10 };

class CHotKeySettings
{
public:
    enum { MAX_RECORDS = 5 };

    CHotKeySettings();

    // Reads both sections; false and nothing changed when the file does not exist.
    bool Load(LPCTSTR pszIni);
    void Save(LPCTSTR pszIni) const;
    // The in-use records of both arrays, moved to the front in their order.
    void Compact();
    // The record carrying the command in the array, or null.
    SHotKeyRecord* Find(bool bGlobal, UINT nCmd);
    // The first record of the array with no flags, key or command, or null.
    SHotKeyRecord* FindFree(bool bGlobal);
    // Another record of either array, not for nCmd, with the same flags and key.
    bool IsTakenByOther(UINT nCmd, uint8_t fVirt, uint16_t wKey) const;
    // An accelerator table of the in-use shortcuts; null when there is none. The caller destroys it.
    HACCEL CreateAccelerators() const;
    // Fills one array from an accelerator resource of the module (at most five entries).
    void LoadDefaults(bool bGlobal, HINSTANCE hInst, UINT nResource);

    // "Ctrl+", "Shift+", "Alt+" of the flags, in that order.
    static CString ModifierText(uint8_t fVirt);
    // The modifiers' text followed by the key's name.
    static CString Format(const SHotKeyRecord& record);

    SHotKeyRecord m_ShortcutKeys[MAX_RECORDS];
    int m_nShortcutCount;
    SHotKeyRecord m_GlobalHotKeys[MAX_RECORDS];
    int m_nGlobalHotKeyCount;
    BOOL m_bEnableHotKey;
};

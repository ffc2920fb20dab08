#pragma once
// One plug-in change of an edit record: a move, a rename, new parameter values, or (in a state
// record) the bypass, disconnect and mute flags before and after.
#include <string.h>
#include "FloatDataList.h"

struct SPluginUpdate
{
    enum { NAME_SIZE = 64 };

    int m_nPlugInID;
    int m_nOldX;
    int m_nOldY;
    int m_nNewX;
    int m_nNewY;
    char m_szOldName[NAME_SIZE];
    char m_szNewName[NAME_SIZE];
    int m_bNameChanged;
    CFloatDataList m_OldValues;  // index i is parameter i
    CFloatDataList m_NewValues;
    int m_nOldBypass;
    int m_nOldDisconnect;
    int m_nOldMute;
    int m_nNewBypass;
    int m_nNewDisconnect;
    int m_nNewMute;

    SPluginUpdate()
        : m_nPlugInID(-1), m_nOldX(0), m_nOldY(0), m_nNewX(0), m_nNewY(0), m_bNameChanged(0), m_nOldBypass(0),
          m_nOldDisconnect(0), m_nOldMute(0), m_nNewBypass(0), m_nNewDisconnect(0), m_nNewMute(0)
    {
        memset(m_szOldName, 0, sizeof(m_szOldName));
        memset(m_szNewName, 0, sizeof(m_szNewName));
    }
    SPluginUpdate(const SPluginUpdate&) = default;
    SPluginUpdate& operator=(const SPluginUpdate&) = default;

    // A rename or a parameter change leaves both positions at (0, 0); a move changes the position
    // or starts away from the origin. A box moved away from (0, 0) is a move too, so that it can
    // be taken back.
    int IsMove() const { return m_nOldX != 0 || m_nOldY != 0 || m_nNewX != m_nOldX || m_nNewY != m_nOldY; }
    int IsRename() const { return !IsMove() && m_bNameChanged != 0; }
    int IsParameterChange() const { return !IsMove() && m_bNameChanged == 0; }
};

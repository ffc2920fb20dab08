#pragma once
// The recording settings of "Param.ini" ([RecordCfg]): the buffer size of recording and
// playback and the names of the two wave devices, with the look-up of a device by a part of its
// name. The compact dialog reads them before it records or plays and writes them when the user
// confirms the settings.
// Threads: UI thread.
#include <QxMfc.h>

class CRecordConfig
{
public:
    enum { DEFAULT_BUFFER_SIZE = 4096, BUFFER_STEP = 1024, BUFFER_STEPS = 8, NAME_CHARS = 64 };

    CRecordConfig();
    // Missing keys take their defaults; a buffer size the settings' list cannot show (0, or not
    // a multiple of 1024 from 1024 to 8192) reads as 4096.
    void Read(LPCWSTR pszFile);
    void Write(LPCWSTR pszFile) const;

    // The index of the last name that contains pszPart, -1 when none does.
    static int LastContaining(const CStringW* pNames, int nCount, LPCWSTR pszPart);
    // The first name equal to pszName; without one, the last that contains it; -1 when none does.
    static int FindName(const CStringW* pNames, int nCount, LPCWSTR pszName);
    // The wave-input (output) device of the stored name (FindName), or -1.
    int FindInputDevice() const;
    int FindOutputDevice() const;

    int m_nBufferSize;
    CStringW m_strInName;
    CStringW m_strOutName;
};

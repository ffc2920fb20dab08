#pragma once

#include <windows.h>

// How other programs find a running compact program: its window classes and its one-instance mutex.
inline constexpr wchar_t kFrameClass[] = L"00D52D1506C11402CE1D";
inline constexpr wchar_t kDialogClass[] = L"00D52D1506C11402CE1DQX47SIMPLE";
inline constexpr wchar_t kInstanceMutex[] = L"D5394B0D-BE51-0AC0-B456-82E0727B2C08";

inline bool MutexExists()
{
    HANDLE hMutex = OpenMutexW(SYNCHRONIZE, FALSE, kInstanceMutex);
    if (hMutex)
        CloseHandle(hMutex);
    return hMutex != NULL;
}

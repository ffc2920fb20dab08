#pragma once
// One rack program at a time: the full and the compact rack share one named mutex, which the
// first program takes at start and holds until its end. UI thread of the program.
#include <windows.h>

// Takes the mutex for this process. Answers the handle now owned, or NULL when another process
// holds it, made it in the meantime, or it could not be made (a second program then only hands
// over to the first).
HANDLE TakeRackInstanceMutex(LPCWSTR pszName);

// Releases and closes a mutex that TakeRackInstanceMutex gave, and clears the handle.
void ReleaseRackInstanceMutex(HANDLE& hMutex);

#pragma once

#include <string>

// Closes a running program by the class of its top-level window and then ends one lingering
// process of a given executable name; none of it while some card is being written (the cards'
// firmware write mark), waiting up to three minutes in all for the writes to end. Runs on the shim's
// only thread and blocks it meanwhile.
class CProgramCloser
{
public:
    // False when no window of the class exists; then nothing was done.
    bool Close(const std::wstring& className, bool endProcess, const std::wstring& exeName);

private:
    // Waits while a card is marked, until kWriteWaitBoundMs after start (GetTickCount).
    static void WaitWhileCardWritten(unsigned long start);
    static void EndOtherProcess(const std::wstring& exeName);
};

#pragma once

#include <string>

// Closes a running program by the class of its top-level window and then ends one lingering
// process of a given executable name. Runs on the shim's only thread and blocks it for up to 800 ms.
class CProgramCloser
{
public:
    // False when no window of the class exists; then nothing was done.
    bool Close(const std::wstring& className, bool endProcess, const std::wstring& exeName);

private:
    static void EndOtherProcess(const std::wstring& exeName);
};

#pragma once

#include <string>

// Starts the control panel that the installer registered under the product's uninstall key,
// handing it the shim's own arguments.
class CPanelLauncher
{
public:
    // False when nothing was started: no key or value, a value that is no full path of an existing
    // program, the shim's own file, or a failed start.
    bool Start(const std::wstring& tail);

    // The registered path; false when the key or value is missing, is no text or is longer than a
    // path may be (MAX_PATH including its end).
    static bool ReadRegisteredPath(std::wstring& path);

private:
    static bool IsStartable(const std::wstring& path);
    static bool IsOwnFile(const std::wstring& path);
    static bool Run(const std::wstring& path, const std::wstring& tail);
};

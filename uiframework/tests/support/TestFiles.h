#pragma once
// Where tests put files: pictures a person can open, and scratch files.
#include <string>

// bin/testout/<name>; the folder is created when missing.
std::wstring TestOutPath(const wchar_t* name);

// The program's own folder (bin/).
std::wstring ProgramFolder();

// A scratch folder of its own under the temporary folder, emptied and removed with the object.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::wstring Path(const wchar_t* name) const { return m_path + L"\\" + name; }
    // Writes the bytes to the file (created or replaced); whether it worked.
    bool Write(const wchar_t* name, const std::string& bytes) const;

private:
    std::wstring m_path;
};

#pragma once
// A new user of Veltaphon.exe as the process tests start it: the user's data in a folder of the
// test's, the card's mode value and the program's heap options put back at the end. Made and
// destroyed on the test's thread, around the program's run.
#include <windows.h>

#include "RackProcess.h"
#include "TestFolder.h"
#include "testsupport/SavedRegValue.h"

namespace rackprocess {

class CNewUser
{
public:
    // pszUser names the folder; with bHeapFreeChecking the program's heaps fill every block they
    // free, so a read through a freed object goes astray.
    CNewUser(const wchar_t* pszUser, bool bHeapFreeChecking)
        : m_AppData(pszUser), m_SavedAppData(HKEY_CURRENT_USER, kShellFolders, L"Local AppData"),
          m_SavedMode(HKEY_CURRENT_USER, kRackKey, L"RackMode"),
          m_SavedFlag(HKEY_LOCAL_MACHINE, kProgramOptions, L"GlobalFlag")
    {
        CSavedRegValue::WriteString(HKEY_CURRENT_USER, kShellFolders, L"Local AppData", m_AppData.Path().c_str());
        if (bHeapFreeChecking)
            CSavedRegValue::WriteDword(HKEY_LOCAL_MACHINE, kProgramOptions, L"GlobalFlag", kHeapFreeChecking);
    }
    const TestFolder& Folder() const { return m_AppData; }

private:
    TestFolder m_AppData;
    CSavedRegValue m_SavedAppData;
    CSavedRegValue m_SavedMode;
    CSavedRegValue m_SavedFlag;
};

} // namespace rackprocess

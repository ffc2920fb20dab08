#pragma once
// For the process tests of the rack and compact programs: a VST project whose plug-in never
// returns from its block (QxTestHang.dll of the program folder, linked from the driver's input 0
// to its output 0), and the wait until a block of another process is stuck in it.
#include <windows.h>
#include <QxTestHang.h>
#include <uitest/UiTest.h>

#include <cwchar>
#include <string>

#include "PrjFileBuilder.h"

// The project's bytes; the plug-in's full path in the system's code page.
inline std::string HangingVstProject(const std::string& strPluginPath)
{
    SBuiltPlugin hang;
    hang.path = strPluginPath;
    hang.uniqueID = QX_TEST_HANG_UNIQUE_ID;
    hang.pluginID = 1;
    hang.x = 250, hang.y = 120;
    hang.name = "QxTestHang";
    hang.links = {{0, 0, 20000, 0}, {1, 0, 20001, 0}};
    CPrjFileBuilder f(200110301);
    f.U8(1).I32(1).Plugin(hang).Text("QX47 ASIO Driver");
    f.I32(20).I32(60).I32(1).I32(1).I32(0).I32(1).I32(0).I32(0);      // input node, its link, no entries
    f.I32(520).I32(60).I32(1).I32(0).I32(0).I32(1).I32(0).I32(0);     // output node, its link, no entries
    f.I32(0).I32(0).I32(0).I32(0);                                    // no lock, notes or marks
    return f.Data();
}

// Whether a block of the process entered the hanging plug-in (and so stays there) within the bound.
inline bool HangEntered(DWORD dwProcessId, DWORD dwBoundMs)
{
    wchar_t szEvent[64];
    std::swprintf(szEvent, 64, QX_TEST_HANG_EVENT_FORMAT, static_cast<unsigned long>(dwProcessId));
    HANDLE hEntered = NULL;
    const bool bStuck = uitest::WaitFor([&] {
        if (!hEntered)
            hEntered = OpenEventW(SYNCHRONIZE, FALSE, szEvent);
        return hEntered && WaitForSingleObject(hEntered, 0) == WAIT_OBJECT_0;
    }, dwBoundMs);
    if (hEntered)
        CloseHandle(hEntered);
    return bStuck;
}

// Shared pieces of the window tests: a window class whose own procedure records what reaches
// it (what the framework passed on to DefWindowProc), and the window map's counts.
#pragma once
#include "QxMfc.h"
#include <string>
#include <vector>

namespace wintest
{
// The class "QxProbe": its window procedure appends each message it gets to Received().
LPCWSTR ProbeClass();
std::vector<UINT>& Received();
bool WasReceived(UINT message);

struct MapCounts
{
    INT_PTR nPermanent;
    INT_PTR nTemporary;
};
MapCounts Counts();

// A template in memory: a dialog with one OK button, as a library builds its boxes.
std::vector<WORD> OneButtonTemplate(DWORD dwStyle);

// The test library with dialogs and strings, loaded once.
HMODULE TestDialogsDll();
template <typename F>
F TestDialogsExport(const char* szName)
{
    return (F)::GetProcAddress(TestDialogsDll(), szName);
}
} // namespace wintest

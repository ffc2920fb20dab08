#pragma once
// What the rack's project side asks of the program's main window. The main frame implements it
// and outlives every caller; the project objects and views call it on the UI thread.
#include <windows.h>

class IRackShell
{
public:
    // A project file was opened (with the file dialog or by path) or saved under a new name: the
    // main window puts it at the head of the recent projects (SNameList::AddFile) and then files
    // a ".hpj" or ".spj" project into the project tree of its kind.
    virtual void AddPrjFileToTree(LPCWSTR pszPath) = 0;

protected:
    ~IRackShell() = default;
};

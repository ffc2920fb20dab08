#pragma once
// The record of a project pane's entry: its display name and the project file's full path. The
// last two members travel with the record and have no use.
#include <QxMfc.h>

struct SPrjEntry
{
    CString strName;
    CString strPath;
    CString strSpare;
    int nSpare = 0;
};

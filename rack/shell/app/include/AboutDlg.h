#pragma once
// The rack's about box (dialog template 101): the program's name and version and its rights
// line, in the language table's texts. Run modally by the main menu's about command.
#include <QxMfc.h>

class CAboutDlg : public CDialog
{
public:
    // nTemplate: the box's own template, or another one with the same two lines.
    explicit CAboutDlg(UINT nTemplate = 0);

    static const wchar_t* const kVersion;

protected:
    BOOL OnInitDialog() override;
};

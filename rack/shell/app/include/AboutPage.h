#pragma once
// The about box's content as the last page of the settings dialog (template 103: the icon and the
// name, version and rights lines, without caption and buttons). The settings dialog makes it by
// its run-time class; OK, Apply and Cancel are left to the framework.
#include "AboutDlg.h"

class CAboutPage : public CAboutDlg
{
    DECLARE_DYNCREATE(CAboutPage)
public:
    CAboutPage();
};

#pragma once
// The canvas library's application object (one static instance, created when the library loads);
// it holds no state.
#include <QxMfc.h>

class CTesselApp : public CWinApp
{
public:
    CTesselApp();
    BOOL InitInstance() override;
    int ExitInstance() override;
};

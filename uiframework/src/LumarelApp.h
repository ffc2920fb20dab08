#pragma once
// The UI framework library's application object (one static instance, created when the library
// loads).
#include <QxMfc.h>

class CLumarelApp : public CWinApp
{
public:
    CLumarelApp();
    BOOL InitInstance() override;
};

#pragma once
// The library's application object: nothing beyond the framework's start-up.
#include <QxMfc.h>

class CCompilerApp : public CWinApp
{
public:
    BOOL InitInstance() override;
};

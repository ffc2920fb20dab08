#pragma once
// The hardware editor library's application object (one static instance, made when the library
// loads); it holds no state.
#include <QxMfc.h>

class CBrennetApp : public CWinApp
{
public:
    CBrennetApp();
    BOOL InitInstance() override;
};

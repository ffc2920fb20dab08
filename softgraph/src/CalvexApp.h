#pragma once
// The software editor library's application object (one static instance, made when the library
// loads); it holds no state.
#include <QxMfc.h>

class CCalvexApp : public CWinApp
{
public:
    CCalvexApp();
    BOOL InitInstance() override;
};

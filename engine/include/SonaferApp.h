#pragma once
// The engine library's application object, and the Windows version flags it sets when the
// library loads (before the settings object copies the version code).
#include <QxMfc.h>
#include "SonaferExport.h"

extern SONAFER_API int g_bIsXP;        // 5.1
extern SONAFER_API int g_bIsWin7;      // 6.1
extern SONAFER_API int g_bIsWin8;      // 6.2 and 6.3
extern SONAFER_API int g_nOSVersion;   // 1 XP, 3 Windows 7, 4 Windows 8 and 8.1, 0 any other

class CSonaferApp : public CWinApp
{
public:
    CSonaferApp();
    BOOL InitInstance() override;
};

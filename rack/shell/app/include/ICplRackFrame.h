#pragma once
// The two operations of the hidden rack frame that open a project in the compact build. The
// frame implements it; UI thread.
#include <windows.h>

class ICplRackFrame
{
public:
    enum { SIDE_VST = 0, SIDE_KX = 1 };
    // Makes the side's view current; quiet 1 suppresses messages and the full resend.
    virtual void SwitchSide(int nSide, int bQuiet) = 0;
    // The current view opens the project, reading it again when it has it open: 1 opened, 0
    // refused.
    virtual int OpenPrjFile(LPCWSTR pszPath) = 0;

protected:
    ~ICplRackFrame() = default;
};

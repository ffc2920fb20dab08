#pragma once
// Closes the main frame of an application object started inside a test program as the user
// would, and waits for its window to go; the caller then ends the application (ExitInstance).
#include <gtest/gtest.h>
#include <uitest/UiTest.h>

#include "MainFrmDlg.h"
#include "VeltaphonApp.h"

inline void CloseRackFrame(CVeltaphonApp& app)
{
    const HWND hFrame = app.m_pMainFrame ? app.m_pMainFrame->GetSafeHwnd() : NULL;
    if (!hFrame)
        return;
    PostMessageW(hFrame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(uitest::WaitFor([&] { return !IsWindow(hFrame); }));
}

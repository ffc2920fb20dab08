#pragma once
// Waits for the start of an application object started inside a test program to finish (the card's
// connection and the start project come after the window's first paint), and closes its main frame
// as the user would, waiting for its window to go; the caller then ends the application
// (ExitInstance).
#include <gtest/gtest.h>
#include <uitest/UiTest.h>

#include "MainFrmDlg.h"
#include "VeltaphonApp.h"

inline bool WaitForRackStart(CVeltaphonApp& app)
{
    CMainFrmDlg* pFrame = app.m_pMainFrame;
    return pFrame && uitest::WaitFor([pFrame] { return pFrame->IsStartDone() != FALSE; });
}

inline void CloseRackFrame(CVeltaphonApp& app)
{
    const HWND hFrame = app.m_pMainFrame ? app.m_pMainFrame->GetSafeHwnd() : NULL;
    if (!hFrame)
        return;
    PostMessageW(hFrame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(uitest::WaitFor([&] { return !IsWindow(hFrame); }));
}

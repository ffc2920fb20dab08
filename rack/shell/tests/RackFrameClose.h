#pragma once
// Waits for the start of an application object started inside a test program to finish (the card's
// connection and the start project come after the window's first paint), and closes its main frame
// as the user would, waiting for its window to go; the caller then ends the application
// (ExitInstance).
#include <gtest/gtest.h>
#include <uitest/UiTest.h>

#include "DeviceManager.h"
#include "MainFrmDlg.h"
#include "VeltaphonApp.h"

inline bool WaitForRackStart(CVeltaphonApp& app)
{
    CMainFrmDlg* pFrame = app.m_pMainFrame;
    return pFrame && uitest::WaitFor([pFrame] { return pFrame->IsStartDone() != FALSE; });
}

// The frame, as with every command, does nothing with a close while a transfer to the card runs,
// and the last edit's download can still be running (on two busy cores for seconds). So the close
// is posted once no transfer runs, and again when a transfer was seen before the window went.
inline void CloseRackFrame(CVeltaphonApp& app)
{
    const HWND hFrame = app.m_pMainFrame ? app.m_pMainFrame->GetSafeHwnd() : NULL;
    if (!hFrame)
        return;
    CDeviceManager* pManager = app.m_pDeviceManager;
    bool bClosePending = false;
    EXPECT_TRUE(uitest::WaitFor([&] {
        if (!IsWindow(hFrame))
            return true;
        if (pManager && pManager->m_RealTimeSender.IsSending())
            bClosePending = false;
        else if (!bClosePending)
            bClosePending = PostMessageW(hFrame, WM_CLOSE, 0, 0) != FALSE;
        return false;
    }));
}

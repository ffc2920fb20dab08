// Front door of the window-test support: include this one header.
//
//   uitest::WaitFor([&] { return dlg.m_hWnd != NULL; });          // pumps while it waits
//   uitest::PostKey(::GetFocus(), VK_TAB);
//   uitest::SaveScreenshot(hWnd, L"MyDialog");                     // bin/testout/MyDialog.png
//
//   uitest::ModalScript script;                                     // steps inside DoModal
//   script.When("dialog is up", [&] { return dlg.m_hWnd != NULL; }, [&] { uitest::PostKey(::GetFocus(), VK_RETURN); });
//   script.Start();
//   EXPECT_EQ(IDOK, dlg.DoModal());
//   EXPECT_TRUE(script.Finished()) << script.Failure();
#pragma once
#include "uitest/MessagePump.h"
#include "uitest/WindowInput.h"
#include "uitest/ModalScript.h"
#include "uitest/PngImage.h"
#include "uitest/WindowCapture.h"
#include "uitest/GlyphCheck.h"
#include "uitest/ButtonInk.h"
#include "uitest/WaitReport.h"

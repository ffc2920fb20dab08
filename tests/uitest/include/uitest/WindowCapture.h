// Screenshots of windows: what is on the screen inside the window's rectangle (BitBlt from the
// screen; PrintWindow gives blank images under Wine). The window is brought to the top and
// repainted first; while another program's window lies over it (tests run side by side on one
// screen) the capture waits, within the default bound, for it to go.
#pragma once
#include <windows.h>
#include "uitest/PngImage.h"
#include <string>

namespace uitest
{
PngImage CaptureWindow(HWND hWnd);
// The folder screenshots go to: "testout" beside the test program, created when missing.
std::wstring TestOutputFolder();
// Captures hWnd into <TestOutputFolder>\<szName>.png; false when nothing could be written.
bool SaveScreenshot(HWND hWnd, LPCWSTR szName);
} // namespace uitest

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
// What the screen shows inside the window's rectangle now, without the repaint: for what a window
// draws once and takes away at its next paint (a tip under the pointer). Waits, within the
// default bound, while another program's window lies over it.
PngImage CaptureAsShown(HWND hWnd);
// The whole screen as it is now, whatever lies where: what the display showed when a step failed.
PngImage CaptureScreen();
// The folder screenshots go to: "testout" beside the test program, created when missing.
std::wstring TestOutputFolder();
// Captures hWnd into <TestOutputFolder>\<szName>.png; false when nothing could be written.
// A window that has not painted yet is one colour (black under Xvfb): the capture is taken again,
// within the default bound, until it is not; a picture that stays one colour is saved as it is,
// fails the running test and answers false.
bool SaveScreenshot(HWND hWnd, LPCWSTR szName);
// Saves a picture already taken (CaptureAsShown) as SaveScreenshot does; a picture of one colour
// is saved, fails the running test and answers false.
bool SavePicture(const PngImage& image, LPCWSTR szName);
// Whether every pixel of the image has the same colour (an empty image counts as one colour).
bool IsOneColour(const PngImage& image);
// Saves a picture that its test wants to be a single colour (a window filled with one colour on
// purpose) and marks it so, for the check over the test output folder that no picture is blank.
bool SaveOneColourPicture(const PngImage& image, LPCWSTR szName);
} // namespace uitest

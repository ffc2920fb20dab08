#pragma once
// The double-buffered paint of an effect view: the main window's background picture continued
// under the view, the settings' background gradient over it, then the view's canvas, and only
// the update rectangle copied to the window. Both effect views paint through it.
#include <QxMfc.h>
#include <functional>

class CUILinearGradient;

class CViewBackdrop
{
public:
    // Paints the window's update region (BeginPaint/EndPaint inside); nothing when the update
    // rectangle or the client area is empty. header: the view's 24-bit bitmap header, which takes
    // the enlarged client size; paintCanvas draws the canvas on the memory context.
    static void Paint(HWND hWnd, BITMAPINFOHEADER& header, CUILinearGradient& gradient,
                      const std::function<void(CDC*)>& paintCanvas);
    // The 24-bit header the views start with (its width and height are set at each paint).
    static void InitHeader(BITMAPINFOHEADER& header);
};
